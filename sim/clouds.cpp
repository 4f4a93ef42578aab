#include "sim/clouds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "avionics/views.h"
#include "cockpit/zoom.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "missions/level_pending.h"
#include "sim/gamestate.h"
#include "sim/loadstatus.h"
#include "sim/terrain.h"
#include "sim/world.h"

CloudLevel CloudLevels[MAX_CLOUD_LEVELS] = {};
int CloudLevelCount = 0;
int CloudFogCover = 0;

namespace {

constexpr std::int32_t TILE_UNITS = 2048;  // a tile in 8-foot units (2^19 world units)
int fogHoldFrames = 0;

void cloudProgress(int percent, int) { ReportLoadProgress(percent); }

// The cloud worlds the last LoadCloudLevels loaded, by name. Every read of a
// level colour file (each hour's, at each time-of-day change) makes its
// layers afresh with no world: a layer finds its world here by name, and a
// layer whose world was never loaded is not drawn.
struct LoadedCloudWorld {
    char name[sizeof(CloudLevel::name)];
    int world;
};
LoadedCloudWorld loadedWorlds[MAX_CLOUD_LEVELS];
int loadedWorldCount = 0;

bool isLoadedWorld(int world) { return Worlds != nullptr && world > 0 && world < WorldCount; }

// The world a layer draws and fogs with, or -1.
int cloudWorldOf(const CloudLevel& level) {
    if (isLoadedWorld(level.drawWorld)) return level.drawWorld;
    for (int i = 0; i < loadedWorldCount && i < MAX_CLOUD_LEVELS; ++i)
        if (std::strcmp(loadedWorlds[i].name, level.name) == 0 && isLoadedWorld(loadedWorlds[i].world))
            return loadedWorlds[i].world;
    return -1;
}

// The camera's altitude in 8-foot units, positive up.
std::int32_t cameraAltitude() { return -(CameraEye.y >> 8); }

std::int32_t wrap(std::int32_t value, std::int32_t size) {
    if (size <= 0) return value;
    const std::int32_t r = value % size;
    return r < 0 ? r + size : r;
}

}  // namespace

void LoadCloudLevels() {
    if (CloudLevelCount <= 0) return;
    const int count = CloudLevelCount > MAX_CLOUD_LEVELS ? MAX_CLOUD_LEVELS : CloudLevelCount;
    ShowLoadStatus("LOADING CLOUD LEVELS", 0, count, 20);
    loadedWorldCount = 0;
    for (int i = 0; i < count; ++i) {
        char relative[DataPathMax];
        std::snprintf(relative, sizeof relative, "lev\\%s", CloudLevels[i].name);
        char path[DataPathMax];
        MakeBasePath(path, relative);
        const int world = LoadWorldFiles(path, cloudProgress);
        // World 0 is the terrain, so a cloud world is never 0; a negative
        // index is a failed load as well.
        if (world <= 0) FatalError("Unable to load cloud world %s", CloudLevels[i].name);
        CloudLevels[i].world = world;
        CloudLevels[i].drawWorld = world;
        LoadedCloudWorld& loaded = loadedWorlds[loadedWorldCount++];
        std::snprintf(loaded.name, sizeof loaded.name, "%s", CloudLevels[i].name);
        loaded.world = world;
    }
}

std::int32_t CloudDrift() {
    int seconds = 0;
    GameTimeOfDaySeconds(&seconds, &GameClock);
    return static_cast<std::int32_t>(GameClock.tick * 0.5 + seconds * 25.0);
}

void DrawCloudLevels() {
    if (!GetTransparentCloudsOption()) return;
    const std::int32_t drift = CloudDrift();
    const std::int32_t altitude = cameraAltitude();
    const int count = CloudLevelCount > MAX_CLOUD_LEVELS ? MAX_CLOUD_LEVELS : CloudLevelCount;
    for (int i = count - 1; i >= 0; --i) {
        const CloudLevel& level = CloudLevels[i];
        if (altitude < level.drawLow || altitude > level.drawHigh) continue;
        const int world = cloudWorldOf(level);
        // The layer's tiles lie at its altitude (stored negated: y points down).
        if (world > 0) DrawCloudLayer(world, CameraEye.x >> 8, CameraEye.z >> 8, level.altitude, drift, 0);
    }
    UseWorld(0);
}

std::int32_t DistanceToTileCentre(std::int32_t x, std::int32_t z, std::int32_t tileX, std::int32_t tileZ) {
    const double dx = static_cast<double>(tileX) * TILE_UNITS + TILE_UNITS / 2 - x;
    const double dz = static_cast<double>(tileZ) * TILE_UNITS + TILE_UNITS / 2 - z;
    return static_cast<std::int32_t>(std::sqrt(dx * dx + dz * dz));
}

int CloudCoverAt(std::int32_t x, std::int32_t, std::int32_t z, const CloudLevel& level, std::int32_t drift) {
    std::int32_t width = TILE_UNITS;
    std::int32_t height = TILE_UNITS;
    if (Worlds && level.world >= 0 && level.world < WorldCount) {
        width = Worlds[level.world].width * TILE_UNITS;
        height = Worlds[level.world].height * TILE_UNITS;
    }
    x = wrap(static_cast<std::int32_t>(static_cast<std::int64_t>(x) + drift), width);
    z = wrap(z, height);
    const std::int32_t tileX = x / TILE_UNITS;
    const std::int32_t tileZ = z / TILE_UNITS;
    if (GetTileShape(level.world, tileX, tileZ) != -1) return 255;
    std::int32_t nearest = TILE_UNITS;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            if (GetTileShape(level.world, tileX + dx, tileZ + dz) == -1) continue;
            const std::int32_t d = DistanceToTileCentre(x, z, tileX + dx, tileZ + dz);
            if (d < nearest) nearest = d;
        }
    if (nearest >= TILE_UNITS) return 0;
    return (TILE_UNITS - (nearest > 1024 ? nearest : 1024)) >> 2;
}

void DrawCloudFog() {
    const std::uint8_t zoom = DoCockpitZoom(255, 2);
    CloudFogCover = 0;
    if (ViewSuspended || AwacsMapShown || FogOff) return;
    if (zoom >= 4) {
        fogHoldFrames = 3;
        return;
    }
    if (fogHoldFrames > 0) {
        --fogHoldFrames;
        return;
    }
    const std::int32_t altitude = cameraAltitude();
    const int count = CloudLevelCount > MAX_CLOUD_LEVELS ? MAX_CLOUD_LEVELS : CloudLevelCount;
    for (int i = 0; i < count; ++i) {
        CloudLevel level = CloudLevels[i];
        // The level's altitude is stored negated (y down); the camera's is up.
        const std::int32_t height = -level.altitude;
        if (std::abs(height - altitude) > 256) continue;
        level.world = cloudWorldOf(level);
        if (level.world < 0) continue;
        int cover = CloudCoverAt(CameraEye.x >> 8, CameraEye.y >> 8, CameraEye.z >> 8, level, CloudDrift());
        const std::int32_t top = height + 128;
        const std::int32_t base = height - level.thickness - 128;
        if (altitude > top) cover = cover * (128 - (altitude - top)) / 128;
        if (altitude < base) cover = cover * (128 - (base - altitude)) / 128;
        if (cover < 0) cover = 0;
        CloudFogCover = cover;
        // PENDING: the engine's cloud-fog drawing (camera position with the
        // drift, angles and cover) has no service yet; the cover is kept.
        return;
    }
}
