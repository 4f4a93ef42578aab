// Craters: three rings of reusable crater records (bombs, cannon, shells)
// that weapon impacts, crashes, network messages and shape sequences fill,
// each record holding one supershape instance per crater type; drawn near
// the camera. The level description sizes the rings and names the crater
// types of each kind of hit. Also the camera shake of an impact.
#pragma once

#include <cstdint>

struct Weapon;

constexpr int MAX_CRATER_TYPES = 43;
constexpr int SHELL_CRATERS = 15;
// Records a bomb or cannon ring may hold; more from a level file is fatal.
constexpr int MAX_CRATER_RECORDS = 1000;
// Ring kinds the callers pass: the cannon ring, the shell ring, the bomb ring
// (any other value; 80 by convention).
constexpr int RING_CANNON = 1;
constexpr int RING_SHELL = 78;
constexpr int RING_BOMB = 80;
// Impact kinds of ChooseImpactCrater.
constexpr int IMPACT_OBJECT = 1;
constexpr int IMPACT_GROUND = 2;
constexpr int IMPACT_TILE_OBJECT = 3;

struct CraterRecord {
    std::int32_t x, y, z;                          // 8-foot units; y = ground level
    std::int16_t slope, direction, roll;           // binary angles of the ground
    std::int16_t current;                          // instance shown, -1 none
    std::int16_t instances[MAX_CRATER_TYPES];      // one per crater type, -1 none
    CraterRecord* next;
};
struct CraterRing {
    CraterRecord* records;  // count records linked in a circle
    int count;
    CraterRecord* head;     // the record used last
};
extern CraterRing BombCraters, CannonCraters, ShellCraters;

// The crater types of the level's hit keywords (-1: the level gives none).
// The missile keywords hold two: bombs and missiles, then shells.
struct CraterHitTypes {
    std::int16_t cannonHit, cannonHitGround, cannonHitConcrete, cannonHitWater;
    std::int16_t craftHitGround, craftHitWater, missileHit;
    std::int16_t missileHitGround[2], missileHitConcrete[2], missileHitWater[2];
    // Kept as the level file gives them; no impact reads them yet.
    std::int16_t craftHitBuilding, missileHitSecond;
    std::int16_t bombHit, bombHitGround, bombHitConcrete, bombHitWater;
};
// Every hit type -1.
constexpr CraterHitTypes NO_CRATER_HITS = {-1, -1, -1, -1, -1, -1, -1, {-1, -1}, {-1, -1}, {-1, -1},
                                           -1, -1, -1, -1, -1, -1};
extern CraterHitTypes CraterHits;

// Builds the rings (bombs, cannon, SHELL_CRATERS shells), each record with an
// instance of every named crater type (typeCount at most 43).
void CreateCraterRings(int bombs, int cannons, int typeCount, const char* const* typeNames);
// Unloads every instance and frees the rings; the hit types become -1.
void FreeCraterRings();

// Places a crater of a type (0-42) on the ground at the point (8-foot units),
// reusing the oldest record of the ring. A type outside 0-42 or without an
// instance (as -1 from a level lacking the hit keyword, or a peer's message)
// is dropped.
void PlaceCrater(const std::int32_t* point, int type, int ringKind);
// Sends the crater to the other players in a network game, then places it.
void AddCrater(const std::int32_t* point, int type, int ringKind);
// A crater at the camera plus three offsets (8-foot units) in the bomb ring;
// the shape interpreter's crater callback. The angles are not used.
void PlaceCameraCrater(const std::int16_t* offsets, const std::int16_t* angles, std::int16_t type);
void InstallCraterCallback();
// The crater of an aircraft hitting the ground at (x, y, z) (world units).
void AddGroundCrater(std::int32_t x, std::int32_t y, std::int32_t z);
// The crater type of a weapon impact, -1 for none.
int ChooseImpactCrater(const Weapon* weapon, int ringKind, int impactKind);
// The colour class of a ground colour index (GROUND_*).
enum GroundClass { GROUND_NONE, GROUND_HARD, GROUND_SOFT, GROUND_WATER };
GroundClass GroundColourClass(int colour);
// The crater type of a ground impact by the ground's class and the ring kind;
// a bomb or missile on land shakes the camera from the point (8-foot units).
int GroundImpactCrater(GroundClass ground, int ringKind, std::int32_t x, std::int32_t y, std::int32_t z);
// Draws the craters within range of the camera.
void DrawCraters();
// Removes every crater (the records stay).
void FreeCraters();
// Raises the camera shake for an impact at (x, y, z) (8-foot units).
void ShakeFromImpact(std::int32_t x, std::int32_t y, std::int32_t z);

// Colour index of the ground seen from straight above: of world 0's tile
// under (x, y, z) (world units), and of a cell at (x, y, z) (8-foot units).
int GetGroundColour(std::int32_t x, std::int32_t y, std::int32_t z);
// The probe draws the cell's shape, looking straight down from above the
// point, into a 7 x 7 target of its own with the software set and reads the
// centre pixel: 0 where nothing was drawn there, for a cell of -1, and without
// the software set or the shape renderer. It empties the 3D draw list and puts
// the view, the eye and the windows back as it found them: callers run it
// outside a frame's drawing.
int ProbeTileColour(std::int16_t cell, std::int32_t x, std::int32_t y, std::int32_t z);
