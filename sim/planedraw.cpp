#include "sim/planedraw.h"

#include <cstdlib>
#include <utility>

#include "avionics/views.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "render/drawlist.h"
#include "render/globshape.h"
#include "render/logbase.h"
#include "render/shaperend.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/mainloop.h"
#include "sim/planeupdate.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

std::int16_t DecoyShape = -1;
OwnPlaneDrawCopy OwnPlaneDrawn = {};
// No level statement fills the override list yet: it starts empty.
LevelPaletteSet LevelPalettes = [] {
    LevelPaletteSet set{};
    for (auto& entry : set.overrides) entry[0] = PALETTE_OVERRIDE_END;
    return set;
}();
PlaneShapeDrawFn PlaneShapeDrawRedirect = nullptr;

namespace {

constexpr double ANGLE_FACTOR_SURFACE = 10430.06004055038;
constexpr double ANGLE_FACTOR_DOOR = 10430.3783505;
constexpr std::int64_t DECOY_TRAIL = -3000;  // world units along the plane's nose axis
constexpr int LAST_PART_SLOT = 48;
constexpr int SHARED_FIRST = 41, SHARED_LAST = 46;
constexpr int COCKPIT_SEQUENCE = 127;  // hides the outside of the own plane in the cockpit
constexpr std::int16_t NET_DRAW_COUNTDOWN_RESET = 15;

enum Component { PITCH = 0, HEADING = 1 };

// One moving part: the deflection it follows (1-11; 0 none), its sign, the
// factor to a 16-bit angle, the share of the gap it closes per tick and the
// angle it turns.
struct PartRule {
    int deflection;
    double sign;
    double factor;
    double rate;
    Component component;
};

constexpr PartRule partRule(int slot) {
    switch (slot) {
    case 21: return {1, 1.0, ANGLE_FACTOR_SURFACE, 0.14, PITCH};
    case 22: return {2, 1.0, ANGLE_FACTOR_SURFACE, 0.14, PITCH};
    case 23: return {1, 1.0, ANGLE_FACTOR_SURFACE, 0.08, PITCH};
    case 24: return {2, 1.0, ANGLE_FACTOR_SURFACE, 0.08, PITCH};
    case 25: return {3, 1.0, ANGLE_FACTOR_SURFACE, 0.08, PITCH};
    case 26: return {4, 1.0, ANGLE_FACTOR_SURFACE, 0.08, PITCH};
    case 27: return {7, 1.0, ANGLE_FACTOR_SURFACE, 0.14, PITCH};
    case 28: return {8, 1.0, ANGLE_FACTOR_SURFACE, 0.14, PITCH};
    case 29: return {9, 1.0, ANGLE_FACTOR_SURFACE, 0.14, PITCH};
    case 30: return {10, 1.0, ANGLE_FACTOR_SURFACE, 0.14, PITCH};
    case 31: return {5, -1.0, ANGLE_FACTOR_SURFACE, 0.14, HEADING};
    case 32: return {6, -1.0, ANGLE_FACTOR_SURFACE, 0.14, HEADING};
    default: break;
    }
    if (slot >= 39 && slot <= 48) return {11, 1.0, ANGLE_FACTOR_DOOR, 0.08, PITCH};
    return {0, 0.0, 0.0, 0.0, PITCH};  // 33-36: drawn unrotated
}

// The smoothed angles by slot; slots 41-46 all use the entry of 41.
std::int16_t partAngles[LAST_PART_SLOT + 1] = {};

int angleIndex(int slot) { return (slot >= SHARED_FIRST && slot <= SHARED_LAST) ? SHARED_FIRST : slot; }

// Moves the part's angle toward its target by rate x ticks / (4 x warp + 1)
// of the gap, at most the whole gap: from 8 ticks a frame (a slow machine, a
// long network frame) the uncapped step would swing past the target and, for
// larger counts, diverge.
void advancePart(int slot, const PartRule& rule) {
    const double value = PlayerState.deflections[rule.deflection - 1] * rule.sign;
    const auto target = static_cast<std::int16_t>(truncToInt32(value * rule.factor));
    std::int16_t& angle = partAngles[angleIndex(slot)];
    double step = rule.rate * FrameTicks / (4.0 * (TimeWarp ? 1 : 0) + 1.0);
    if (step > 1.0) step = 1.0;
    angle = static_cast<std::int16_t>(angle + truncToInt32((target - angle) * step));
}

template <int Slot>
void planePartCallback(std::int16_t instance) {
    constexpr PartRule rule = partRule(Slot);
    const Plane* player = GetPlane(PlayerPlaneId);
    std::int16_t angles[3] = {0, 0, 0};
    if (player && instance == player->shape && rule.deflection != 0) {
        advancePart(Slot, rule);
        angles[rule.component] = partAngles[angleIndex(Slot)];
    }
    RotateShapeMatrix(angles);
    DrawGlobalShape(Slot);
}

template <int First, int... Offsets>
void installFrom(std::integer_sequence<int, Offsets...>) {
    ((ShapeCallbacks[First + Offsets] = planePartCallback<First + Offsets>), ...);
}

bool nearEye(const Plane& plane, std::int32_t x, std::int32_t z) {
    return std::llabs(static_cast<std::int64_t>(plane.pos.x) - x) <= PLANE_NEAR_RANGE &&
           std::llabs(static_cast<std::int64_t>(plane.pos.z) - z) <= PLANE_NEAR_RANGE;
}

bool inSight(const Plane& plane, std::int32_t x, std::int32_t y, std::int32_t z) {
    SetCurrentSegment(x >> 8, y >> 8, z >> 8, plane.pos.x >> 8, plane.pos.y >> 8, plane.pos.z >> 8);
    return !IsLineOfSightBlocked();
}

// The engine's 16.16 position of a world position: world units x 256, kept
// in 32 bits as the engine's wrapping units.
std::int32_t engineUnits(std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8); }

void drawInstance(std::int16_t instance, Angle pitch, Angle heading, Angle roll, std::int32_t x, std::int32_t y,
                  std::int32_t z, bool own) {
    const std::int16_t angles[3] = {static_cast<std::int16_t>(pitch), static_cast<std::int16_t>(heading),
                                    static_cast<std::int16_t>(roll)};
    if (PlaneShapeDrawRedirect) {
        PlaneShapeDrawRedirect(instance, angles, engineUnits(x), engineUnits(y), engineUnits(z), own);
        return;
    }
    ssSetAngles(instance, angles[0], angles[1], angles[2]);
    if (own)
        ssDrawKind64(instance, engineUnits(x), engineUnits(y), engineUnits(z));
    else
        ssDraw(instance, engineUnits(x), engineUnits(y), engineUnits(z));
}

}  // namespace

std::int16_t GetPlanePartAngle(int slot) {
    return slot >= 0 && slot <= LAST_PART_SLOT ? partAngles[angleIndex(slot)] : std::int16_t{0};
}

void ResetPlanePartAngles() {
    for (std::int16_t& angle : partAngles) angle = 0;
}

void InstallPlanePartCallbacks() {
    installFrom<21>(std::make_integer_sequence<int, 16>{});  // 21-36
    installFrom<39>(std::make_integer_sequence<int, 10>{});  // 39-48
}

void DrawPlaneShape(Plane* plane) {
    if (!plane) return;
    drawInstance(plane->shape, plane->pitch, plane->heading, plane->roll, plane->pos.x, plane->pos.y, plane->pos.z,
                 plane->id == PlayerPlaneId);
}

void DrawPlanes(std::int32_t eyeX, std::int32_t eyeY, std::int32_t eyeZ) {
    if (NetGameActive) {
        NetDrawCountdown = static_cast<std::int16_t>(NetDrawCountdown - FrameTicks);
        if (NetDrawCountdown < 0) NetDrawCountdown = NET_DRAW_COUNTDOWN_RESET;
    }
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlightSlot(id);
        if (!flight || !flight->active) continue;
        for (int slot = 0; slot < flight->memberCount && slot < FLIGHT_MEMBERS; ++slot) {
            Plane* plane = GetPlane(flight->members[slot]);
            if (!plane || !nearEye(*plane, eyeX, eyeZ)) continue;
            if (plane->id == PlayerPlaneId) {
                OwnPlaneDrawn.pos = {engineUnits(plane->pos.x), engineUnits(plane->pos.y),
                                     engineUnits(plane->pos.z)};
                OwnPlaneDrawn.angles[0] = plane->pitch;
                OwnPlaneDrawn.angles[1] = plane->heading;
                OwnPlaneDrawn.angles[2] = plane->roll;
                if (!IsInsideView()) {
                    if (!(plane->status & (PLANE_DEAD | PLANE_FREE))) SetPlaneNationalMarkings(plane);
                } else {
                    ssRunSequence(plane->shape, COCKPIT_SEQUENCE);
                }
            }
            if (inSight(*plane, eyeX, eyeY, eyeZ)) DrawPlaneShape(plane);
        }
    }
}

void DrawPlanesInSubView(std::int32_t eyeX, std::int32_t eyeY, std::int32_t eyeZ) {
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlightSlot(id);
        if (!flight || !flight->active) continue;
        for (int slot = 0; slot < FLIGHT_MEMBERS; ++slot) {
            Plane* plane = GetPlane(flight->members[slot]);
            if (!plane || !nearEye(*plane, eyeX, eyeZ)) continue;
            if (plane->id == PlayerPlaneId && IsInsideView()) continue;
            if (inSight(*plane, eyeX, eyeY, eyeZ)) DrawPlaneShape(plane);
        }
    }
}

void DrawTowedDecoy() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!PlayerState.decoyOut || DecoyShape == -1 || !plane) return;
    FixedMatrix m;
    SetIdentityMatrix(m);
    RotateMatrixY(m, plane->heading);
    RotateMatrixX(m, plane->pitch);
    RotateMatrixZ(m, plane->roll);
    // The third column is the plane's nose axis in world axes (1.15).
    const auto trail = [](std::int32_t element) {
        return static_cast<std::int32_t>((static_cast<std::int64_t>(element) * DECOY_TRAIL) >> 15);
    };
    drawInstance(DecoyShape, plane->pitch, plane->heading, plane->roll, plane->pos.x + trail(m.m[2]),
                 plane->pos.y + trail(m.m[5]), plane->pos.z + trail(m.m[8]), false);
}

void LoadDecoyShape() { DecoyShape = ssLoad("fzdecoy"); }

void SetViewFromCamera() {
    const CameraRecord& camera = CurrentCameraRecord();
    const std::int32_t width = CurrentScreenSize.width > 0 ? CurrentScreenSize.width : 800;
    const std::int32_t height = CurrentScreenSize.height > 0 ? CurrentScreenSize.height : 600;
    // The camera keeps its view centre in a 320 x 200 frame: the middle
    // column and its HUD centre row.
    const std::int32_t centreX = 160 * width / 320;
    const std::int32_t centreY = camera.HUDCenter * height / 200;
    SetProjectionCentre(centreX, centreY);
    SetViewRect(0, static_cast<std::int16_t>(width - 1), 0, static_cast<std::int16_t>(height - 1),
                static_cast<std::int16_t>(centreY));
    std::int32_t top = 0, bottom = height - 1;
    if (CockpitPanelShown) CockpitPanelRows(height, &top, &bottom);
    SetClipWindow(0, width - 1, top, bottom);
    SetTextWindow(0, width - 1, top, bottom);
}

void ResetPalettes() {
    // PENDING: the cockpit's counter byte (50) and its clock's time difference
    // are the cockpit's set-up state, not built yet.
    LevelPalettes.source.rgb[0][0] = LevelPalettes.source.rgb[0][1] = LevelPalettes.source.rgb[0][2] = 0;
    for (auto& colour : LevelPalettes.working.rgb) {
        colour[0] = 63;
        colour[1] = 0;
        colour[2] = 63;
    }
    LevelPalettes.display = LevelPalettes.source;
    ApplyPaletteOverrides();
}

void ApplyPaletteOverrides() {
    // A list without its end mark stops at its last entry instead of reading
    // past it.
    for (const auto& entry : LevelPalettes.overrides) {
        if (entry[0] == PALETTE_OVERRIDE_END) break;
        for (int c = 0; c < 3; ++c) LevelPalettes.working.rgb[entry[0]][c] = entry[1 + c];
    }
}
