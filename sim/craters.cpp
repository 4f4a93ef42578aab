/*
 * Keeps three circular rings of crater records, each record preloading one supershape instance per
 * crater type, so placing a crater only moves the ring's head, positions the record and picks the
 * instance to show. CreateCraterRings must run before PlaceCrater or DrawCraters do anything;
 * FreeCraterRings unloads the instances still live under the type names they were loaded with. An
 * impact's crater type comes from CraterHits, chosen by the ground's colour class, which
 * ProbeTileColour finds by drawing the tile from above into a tiny software bitmap. DrawCraters
 * shows the placed records near the camera, and ShakeFromImpact raises the camera shake the nearer
 * an impact falls.
 */
#include "sim/craters.h"

#include <cstdio>

#include <cstring>

#include "avionics/views.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "net/net_pending.h"
#include "hwacl/tables.h"
#include "render/camshake_pending.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "sim/gamestate.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/world.h"

// The rings start zeroed with null heads and no records, so PlaceCrater drops every crater and
// DrawCraters draws nothing until CreateCraterRings runs.
CraterRing BombCraters = {}, CannonCraters = {}, ShellCraters = {};
// Every hit type starts at -1, so impacts leave no crater until the level fills the table.
CraterHitTypes CraterHits = NO_CRATER_HITS;

namespace {

// The type names the rings were built with: a new level's engine start
// forgets every instance, so only those still live are given back.
char ringTypeNames[MAX_CRATER_TYPES][16] = {};

// Record i links to i + 1 and the last wraps to the first; types without a name keep instance -1.
// The head starts at the last record, so the first placement uses record 0: with count 3 the head
// is records[2] and PlaceCrater advances to records[0]. A count of 0 or less leaves the ring
// zeroed with a null head.
void buildRing(CraterRing& ring, int count, int typeCount, const char* const* typeNames) {
    ring = {};
    if (count <= 0) return;
    ring.records = static_cast<CraterRecord*>(AllocMem(sizeof(CraterRecord) * static_cast<std::size_t>(count)));
    ring.count = count;
    for (int i = 0; i < count; ++i) {
        CraterRecord& r = ring.records[i];
        r = CraterRecord{};
        r.current = -1;
        for (auto& instance : r.instances) instance = -1;
        for (int t = 0; t < typeCount && t < MAX_CRATER_TYPES; ++t)
            if (typeNames && typeNames[t]) r.instances[t] = ssLoad(typeNames[t]);
        r.next = &ring.records[(i + 1) % count];
    }
    ring.head = &ring.records[count - 1];
}

// An instance number is unloaded only while the shape system still reports it live under the type
// name it was loaded with, since a new level's engine start forgets every instance.
void freeRing(CraterRing& ring) {
    for (int i = 0; i < ring.count; ++i)
        for (int t = 0; t < MAX_CRATER_TYPES; ++t) {
            const std::int16_t instance = ring.records[i].instances[t];
            if (instance >= 0 && ssIsLiveInstance(instance, ringTypeNames[t])) ssUnload(instance);
        }
    FreeMem(ring.records);
    ring = {};
}

// Any kind other than RING_CANNON or RING_SHELL selects the bomb ring.
CraterRing& ringOf(int ringKind) {
    if (ringKind == RING_CANNON) return CannonCraters;
    if (ringKind == RING_SHELL) return ShellCraters;
    return BombCraters;
}

std::int32_t magnitude(std::int32_t v) { return v < 0 ? -v : v; }

}  // namespace

// Any earlier rings are freed first. Names are copied into 16-byte slots, so at most 15 characters
// are kept; a slot at or past typeCount, or with a null name, gets an empty name and no instances.
void CreateCraterRings(int bombs, int cannons, int typeCount, const char* const* typeNames) {
    FreeCraterRings();
    for (int t = 0; t < MAX_CRATER_TYPES; ++t)
        std::snprintf(ringTypeNames[t], sizeof ringTypeNames[t], "%s",
                      typeNames && t < typeCount && typeNames[t] ? typeNames[t] : "");
    buildRing(BombCraters, bombs, typeCount, typeNames);
    buildRing(CannonCraters, cannons, typeCount, typeNames);
    buildRing(ShellCraters, SHELL_CRATERS, typeCount, typeNames);
}

void FreeCraterRings() {
    freeRing(BombCraters);
    freeRing(CannonCraters);
    freeRing(ShellCraters);
    CraterHits = NO_CRATER_HITS;
}

void PlaceCrater(const std::int32_t* point, int type, int ringKind) {
    if (type < 0 || type >= MAX_CRATER_TYPES) return;
    CraterRing& ring = ringOf(ringKind);
    if (!ring.head) return;
    // The record the head moves to must hold this type, else nothing changes.
    CraterRecord* r = ring.head->next;
    if (r->instances[type] < 0) return;
    // The head moves only after the type check, so a rejected crater leaves the ring order
    // unchanged; with N records the N + 1th crater reuses the first one's record.
    ring.head = r;
    const Angle* slope = GetTerrainSlope(IntVector{point[0], point[1], point[2]});
    r->x = point[0];
    r->z = point[2];
    // y is stored as the negated ground height, as y is negative above sea level; a negative
    // TerrainWorld falls back to world 0.
    r->y = -GetGroundHeight(TerrainWorld >= 0 ? TerrainWorld : 0, point[0], point[2]);
    // Without slope data the crater lies flat, all three angles 0.
    r->slope = slope ? static_cast<std::int16_t>(slope[0]) : 0;
    r->direction = slope ? static_cast<std::int16_t>(slope[1]) : 0;
    r->roll = slope ? static_cast<std::int16_t>(slope[2]) : 0;
    r->current = r->instances[type];
    ssRunSequence(r->current, 0);
}

void AddCrater(const std::int32_t* point, int type, int ringKind) {
    // The message goes out before local placement, even when PlaceCrater will then drop the
    // crater.
    if (NetGameActive) SendNetAddCrater(point, type, ringKind);
    PlaceCrater(point, type, ringKind);
}

void PlaceCameraCrater(const std::int16_t* offsets, const std::int16_t*, std::int16_t type) {
    // CameraEye is in world units and >> 8 gives 8-foot units: an eye x of 0x12300 plus an offset
    // of 5 gives 291 + 5 = 296.
    const std::int32_t point[3] = {(CameraEye.x >> 8) + offsets[0], (CameraEye.y >> 8) + offsets[1],
                                   (CameraEye.z >> 8) + offsets[2]};
    PlaceCrater(point, type, RING_BOMB);
}

// Shape sequences that place craters reach PlaceCameraCrater through this hook.
void InstallCraterCallback() { SuperShapeHooks.addCrater = PlaceCameraCrater; }

// The bands do not overlap, so their order does not matter; 0, which the probe returns when
// nothing was drawn, falls to GROUND_NONE.
GroundClass GroundColourClass(int colour) {
    if (colour >= 176 && colour <= 223) return GROUND_HARD;
    if ((colour >= 32 && colour <= 63) || (colour >= 80 && colour <= 111) || (colour >= 160 && colour <= 175) ||
        (colour >= 224 && colour <= 239))
        return GROUND_SOFT;
    if (colour >= 112 && colour <= 127) return GROUND_WATER;
    return GROUND_NONE;
}

void AddGroundCrater(std::int32_t x, std::int32_t y, std::int32_t z) {
    // The colour lookup takes world units as they are, while the crater point is shifted to 8-foot
    // units; every class but water, none included, uses craftHitGround.
    const bool water = GroundColourClass(GetGroundColour(x, y, z)) == GROUND_WATER;
    const std::int32_t point[3] = {x >> 8, y >> 8, z >> 8};
    AddCrater(point, water ? CraterHits.craftHitWater : CraterHits.craftHitGround, RING_BOMB);
}

// Any impact kind other than IMPACT_OBJECT or IMPACT_TILE_OBJECT is handled as a ground hit.
int ChooseImpactCrater(const Weapon* weapon, int ringKind, int impactKind) {
    if (impactKind == IMPACT_OBJECT) return ringKind == RING_CANNON ? CraterHits.cannonHit : -1;
    const IntVector& pos = weapon->pos;
    if (impactKind == IMPACT_TILE_OBJECT) {
        if (ringKind == RING_CANNON) return CraterHits.cannonHit;
        ShakeFromImpact(pos.x >> 8, pos.y >> 8, pos.z >> 8);
        return CraterHits.missileHit;
    }
    // >> 19 is >> 8 to 8-foot units, then >> 11 for tiles of 2048 of those units.
    const std::int16_t cell = GetTileShape(TerrainWorld >= 0 ? TerrainWorld : 0, pos.x >> 19, pos.z >> 19);
    // No tile shape under the weapon: no crater.
    if (cell == -1) return -1;
    const GroundClass ground = GroundColourClass(ProbeTileColour(cell, pos.x >> 8, pos.y >> 8, pos.z >> 8));
    return GroundImpactCrater(ground, ringKind, pos.x >> 8, pos.y >> 8, pos.z >> 8);
}

// Unclassified ground gives cannonHitGround whatever the ring kind. Shells read index 1 of the
// missile pairs and bombs index 0; only a bomb on land shakes the camera, not one landing in
// water.
int GroundImpactCrater(GroundClass ground, int ringKind, std::int32_t x, std::int32_t y, std::int32_t z) {
    if (ground == GROUND_NONE) return CraterHits.cannonHitGround;
    if (ringKind == RING_CANNON)
        return ground == GROUND_HARD ? CraterHits.cannonHitConcrete
                                     : (ground == GROUND_WATER ? CraterHits.cannonHitWater : CraterHits.cannonHitGround);
    if (ringKind == RING_SHELL)
        return ground == GROUND_HARD ? CraterHits.missileHitConcrete[1]
                                     : (ground == GROUND_WATER ? CraterHits.missileHitWater[1] : CraterHits.missileHitGround[1]);
    if (ground == GROUND_WATER) return CraterHits.missileHitWater[0];
    ShakeFromImpact(x, y, z);
    return ground == GROUND_HARD ? CraterHits.missileHitConcrete[0] : CraterHits.missileHitGround[0];
}

// Range is tested per axis, a cube around the eye: 8192 eight-foot units for bombs, 4096 for
// cannon and shells. Cannon craters are drawn without the ground's angles.
void DrawCraters() {
    const std::int32_t eye[3] = {CameraEye.x >> 8, CameraEye.y >> 8, CameraEye.z >> 8};
    struct Pass {
        CraterRing* ring;
        std::int32_t range;
        bool rotated;
    } passes[] = {{&BombCraters, 8192, true}, {&CannonCraters, 4096, false}, {&ShellCraters, 4096, true}};
    for (const Pass& pass : passes)
        for (int i = 0; i < pass.ring->count; ++i) {
            const CraterRecord& r = pass.ring->records[i];
            // A record never placed, or cleared by FreeCraters, shows nothing.
            if (r.current == -1) continue;
            if (magnitude(r.x - eye[0]) >= pass.range || magnitude(r.y - eye[1]) >= pass.range ||
                magnitude(r.z - eye[2]) >= pass.range)
                continue;
            if (pass.rotated) ssSetAngles(r.current, r.slope, r.direction, r.roll);
            // The << 16 goes through unsigned so negative coordinates shift without signed
            // overflow.
            ssDraw(r.current, static_cast<std::int32_t>(static_cast<std::uint32_t>(r.x) << 16),
                   static_cast<std::int32_t>(static_cast<std::uint32_t>(r.y) << 16),
                   static_cast<std::int32_t>(static_cast<std::uint32_t>(r.z) << 16));
        }
}

// Only hides the craters: the records keep their instances and the ring its head, so placement
// goes on from where it was.
void FreeCraters() {
    for (CraterRing* ring : {&BombCraters, &CannonCraters, &ShellCraters})
        for (int i = 0; i < ring->count; ++i) ring->records[i].current = -1;
}

// The distance is the largest axis difference in 8-foot units; the shake falls linearly from 100
// at the eye to 0 at 250 or beyond, so d = 50 gives (250 - 50) * 100 / 250 = 80. It only ever
// raises the current level.
void ShakeFromImpact(std::int32_t x, std::int32_t y, std::int32_t z) {
    std::int32_t d = magnitude(x - (CameraEye.x >> 8));
    if (magnitude(y - (CameraEye.y >> 8)) > d) d = magnitude(y - (CameraEye.y >> 8));
    if (magnitude(z - (CameraEye.z >> 8)) > d) d = magnitude(z - (CameraEye.z >> 8));
    std::int32_t level = (250 - (d < 250 ? d : 250)) * 100 / 250;
    if (level > 100) level = 100;
    if (level > CameraShakeLevel) SetCameraShake(static_cast<std::int16_t>(level));
}

// The tile comes from world 0 whatever TerrainWorld holds, unlike ChooseImpactCrater.
int GetGroundColour(std::int32_t x, std::int32_t y, std::int32_t z) {
    const std::int16_t cell = GetTileShape(0, x >> 19, z >> 19);
    return ProbeTileColour(cell, x >> 8, y >> 8, z >> 8);
}

namespace {

constexpr int PROBE_SIZE = 7;                     // pixels a side; the centre pixel is read
constexpr int PROBE_CENTRE = PROBE_SIZE / 2;
constexpr std::int32_t PROBE_TILE_SIZE = 2048;    // 8-foot units
constexpr std::int32_t PROBE_EYE_HEIGHT = 256;    // 8-foot units above the point
constexpr Angle PROBE_LOOK_DOWN = 0xC000;

// 8-foot units to 16.16 fixed point, shifted as unsigned so negative values stay defined.
std::int32_t toFixed(std::int32_t units) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(units) << 16); }

}  // namespace

int ProbeTileColour(std::int16_t cell, std::int32_t x, std::int32_t y, std::int32_t z) {
    // The probe rasterises in software into its own target, whichever back
    // end draws the screen; without the software set there is nothing to see.
    if (cell < 0 || !SoftwareFrameTable.enterBitmap || !SoftwareDrawTable.polygon[0]) return 0;
    // Every piece of view state the probe changes is saved here and put back after the read.
    const EyePoint eye = EyePosition;
    const Angle angles[3] = {ViewAngles[0], ViewAngles[1], ViewAngles[2]};
    const ProjectionCentreRecord centre = ProjectionCentre;
    const ClipWindowRecord window = ClipWindow;
    DrawTable* const drawTable = CurrentDrawTable;
    FrameTable* const frameTable = CurrentFrameTable;
    CurrentDrawTable = &SoftwareDrawTable;
    CurrentFrameTable = &SoftwareFrameTable;

    // Zeroed so that pixels the shape does not cover read as 0.
    std::uint8_t pixels[PROBE_SIZE * PROBE_SIZE] = {};
    PushLogbase();
    SetLogbase(pixels, PROBE_SIZE, PROBE_SIZE);
    SetViewAngles(PROBE_LOOK_DOWN, 0, 0);
    SetProjectionCentre(PROBE_CENTRE, PROBE_CENTRE);
    SetClipWindow(0, PROBE_SIZE - 1, 0, PROBE_SIZE - 1);
    // The tile is drawn at the origin, the eye above the point inside it.
    SetEyePosition(toFixed((x & (PROBE_TILE_SIZE - 1)) - PROBE_TILE_SIZE / 2), toFixed(y - PROBE_EYE_HEIGHT),
                   toFixed((z & (PROBE_TILE_SIZE - 1)) - PROBE_TILE_SIZE / 2));
    // The list is emptied before and flushed right after the single shape, so only the tile
    // reaches the 7 x 7 target.
    ClearDrawList();
    ssDrawKind60(cell, 0, 0, 0);
    FlushDrawList();
    // Read before PopLogbase, while pixels is still the target.
    const int colour = pixels[PROBE_CENTRE * PROBE_SIZE + PROBE_CENTRE];
    PopLogbase();

    CurrentDrawTable = drawTable;
    CurrentFrameTable = frameTable;
    EyePosition = eye;
    SetViewAngles(angles[0], angles[1], angles[2]);
    SetProjectionCentre(centre.x, centre.y);
    SetClipWindow(window.left, window.right, window.top, window.bottom);
    return colour;
}
