// The cloud levels of a level: worlds of cloud tiles loaded beside the terrain
// (the level file lists them), drawn as transparent layers around the camera
// while the TRANSPARENT CLOUDS option is on, and the fog of passing through
// one, which the hardware layer draws at most once a frame.
#pragma once

#include <cstdint>

constexpr int MAX_CLOUD_LEVELS = 3;  // the terrain and up to three cloud worlds
struct CloudLevel {
    std::int32_t world;        // world index of the cloud world
    std::int32_t drawWorld;    // world drawn for the level
    std::int32_t drawLow;      // lowest and highest camera altitude at which the level is drawn
    std::int32_t drawHigh;
    std::int32_t altitude;     // the level's altitude
    std::int32_t thickness;    // the level's base is altitude - thickness
    char name[21];
};
// Filled from the level file (the level reader sets the count and the names).
extern CloudLevel CloudLevels[MAX_CLOUD_LEVELS];
extern int CloudLevelCount;

// Loads every cloud level's world ("Unable to load cloud world %s").
void LoadCloudLevels();
// The scene's cloud layers (TRANSPARENT CLOUDS on).
void DrawCloudLevels();
// The cloud-layer passage effect: fog drawn while the camera is inside a cloud
// level. The hardware layer runs it at most once a frame (flash-clouds option).
void DrawCloudFog();
// Distance in 8-foot units from (x, z) to the centre of tile (tileX, tileZ).
std::int32_t DistanceToTileCentre(std::int32_t x, std::int32_t z, std::int32_t tileX, std::int32_t tileZ);
// The cloud cover 0-255 at (x, z) in 8-foot units of a cloud level's world,
// the drift added to x: 255 on a cloud tile, fading over the next 1024 units.
int CloudCoverAt(std::int32_t x, std::int32_t y, std::int32_t z, const CloudLevel& level, std::int32_t drift);
// The clouds' drift in 8-foot units: 25 a second of the game clock.
std::int32_t CloudDrift();
// The cover DrawCloudFog computed last (0 when it drew nothing).
extern int CloudFogCover;
