/*
 * Draws the player's HUD symbols: the cue point, waypoint cross, gun and bomb cues, fuel gauges,
 * heading bar and weapon range scale. GetHudCuePoint turns the shared HudCueOffset by the plane's
 * attitude and projects it to a screen point; most displays then draw around that point or the HUD
 * origin. The mode displays set the shared flags WEAPARM, SHOWCUE, TARGETLOCK and HUDTEXT as they
 * go. ResetHUDCues must run before the bombing ring can appear, because it is the only place the
 * ring tables are made. HudDisplayTable lets each display be looked up by its name.
 */
#include "cockpit/huddisp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/taxi.h"
#include "avionics/approach.h"
#include "avionics/avionics.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "avionics/views.h"
#include "cockpit/hud.h"
#include "cockpit/hudvars.h"
#include "cockpit/hudweapon.h"
#include "cockpit/insts.h"
#include "cockpit/ladders.h"
#include "cockpit/mfdview.h"
#include "cockpit/scopes.h"
#include "cockpit/shootcue.h"
#include "cockpit/symbols.h"
#include "core/vecmath.h"
#include "flight/dogfight.h"
#include "flight/planetype.h"
#include "render/font.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/predict.h"
#include "sim/stations.h"
#include "sim/terrain.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sound/betty.h"

// Offset ahead of the plane in its own frame; ResetHUDCues restores these values and
// GetHudCuePoint rewrites element 0 from the camera's look direction.
std::int32_t HudCueOffset[3] = {0, 80, 16640};
// The screen point from the most recent GetHudCuePoint call that found a player plane.
std::int32_t HudCuePoint[2] = {0, 0};
std::int16_t DesignatorPoint[2] = {0, 0};
// Both rings are made only by ResetHUDCues, with radii 80 and 74 and 64 points; drawBombingCues
// skips the ring while either is null.
CircleTable* BombRingOuter = nullptr;
CircleTable* BombRingInner = nullptr;
// Written only when DrawHUDShootList gets as far as its angle test, so it can hold a value from an
// earlier frame.
double ShootTargetOffNose = 0.0;

namespace {

// Values of hudmode that DrawHudGunCues branches on.
constexpr std::uint8_t MASTER_AA = 3;
constexpr std::uint8_t MASTER_AG = 4;
constexpr std::uint8_t WEAPON_TYPE_NONE_SHOWN = 29;  // a station type the shoot list never shows
constexpr std::uint8_t STATION_GUN = 19;
// Weapon ids passed to PredictWeaponImpact.
constexpr int PREDICT_CANNON = 1;
constexpr int PREDICT_LAU68 = 43;
constexpr double PI = 3.14159265358979323846;

int hudColour() { return HUDCOL; }

// Saturates rather than wraps, so a far-off impact point still gives a fall line running toward
// the window edge.
std::int16_t clamp16(std::int64_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX));
}

// Clip rectangle and viewport are set to the same box so later drawing is both clipped to it and
// placed in it.
void setWindows(std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2) {
    mfdSetClip(x1, x2, y1, y2);
    mfdSetViewport(x1, x2, y1, y2);
}

// The player's flight and its current waypoint index, or null.
const Flight* playerFlight(const Plane* plane) {
    // Returns null for an out-of-range waypoint index, so callers can index
    // waypoints[currentWaypoint] without checking it again.
    const Flight* flight = plane != nullptr ? GetFlight(plane->flight) : nullptr;
    if (flight == nullptr || flight->currentWaypoint >= FLIGHT_WAYPOINTS) return nullptr;
    return flight;
}

// Returns 0 when no station is selected (index at or past NO_STATION).
std::uint8_t selectedType(const Plane& plane) {
    return plane.selectedStation < NO_STATION ? plane.stations[plane.selectedStation].weaponType : 0;
}

// The bombing cues of targeting mode 3: the fall line through the impact
// point, its cross bar, the release triangle and the waypoint's X, and the
// lower part of the bombing ring around the cue point.
void drawBombingCues(const Plane& plane) {
    SetHudWindows();
    const Flight* flight = playerFlight(&plane);
    std::int16_t p[2];
    // Nothing to place the fall line on without a station or a projected impact.
    if (plane.selectedStation >= NO_STATION || !PredictBombImpactPoint(selectedType(plane), p)) return;
    // Top and bottom rows of the HUD window, half its height either side of the origin.
    const std::int32_t top = HudDrawState.originY - (HudDrawState.hudHeight >> 1);
    const std::int32_t bottom = HudDrawState.originY + (HudDrawState.hudHeight >> 1);
    // Vertical offsets from the impact point to the window top and bottom are turned by the roll,
    // so the fall line leans with the bank and spans the whole window height.
    SetRotation2D(plane.roll);
    std::int16_t a[2], b[2];
    Rotate2D(a, 0, clamp16(top - p[1]));
    Rotate2D(b, 0, clamp16(bottom - p[1]));
    mfdDrawLine(hudColour(), p[0] + a[0], p[1] + a[1], p[0] + b[0], p[1] + b[1]);
    // A 14-pixel cross bar through the impact point, turned by the same roll.
    Rotate2D(a, -7, 0);
    Rotate2D(b, 7, 0);
    mfdDrawLine(hudColour(), p[0] + a[0], p[1] + a[1], p[0] + b[0], p[1] + b[1]);
    if (flight != nullptr) {
        const Waypoint& w = flight->waypoints[flight->currentWaypoint];
        std::int16_t wp[2];
        // The waypoint is placed on the terrain beneath it.
        if (ProjectHudPoint(wp, w.x, -GetGroundHeight(0, w.x, w.z), w.z)) {
            const std::int32_t s = sineOf(plane.roll), c = cosineOf(plane.roll);
            // Slides the release triangle sideways by the height gap times tan(roll), keeping it
            // on the rolled fall line; for example a 40-pixel gap at a sine/cosine ratio of 0.5
            // gives 20 pixels. Wings level gives 0, and a zero cosine is kept from the division.
            const std::int64_t shift = c != 0 ? std::int64_t{p[1] - wp[1]} * s / c : 0;
            const std::int32_t bx = static_cast<std::int32_t>(p[0] + shift), by = p[1];
            std::int16_t t0[2], t1[2], t2[2];
            // Triangle with its apex 8 pixels up and a base 8 wide, all turned by the roll.
            Rotate2D(t0, 0, -8);
            Rotate2D(t1, 4, 0);
            Rotate2D(t2, -4, 0);
            mfdDrawLine(hudColour(), bx + t0[0], by + t0[1], bx + t1[0], by + t1[1]);
            mfdDrawLine(hudColour(), bx + t1[0], by + t1[1], bx + t2[0], by + t2[1]);
            mfdDrawLine(hudColour(), bx + t2[0], by + t2[1], bx + t0[0], by + t0[1]);
            mfdDrawLine(hudColour(), wp[0] - 10, wp[1] - 10, wp[0] + 10, wp[1] + 10);
            mfdDrawLine(hudColour(), wp[0] - 10, wp[1] + 10, wp[0] + 10, wp[1] - 10);
        }
    }
    std::int32_t x = 0, y = 0;
    GetHudCuePoint(x, y);
    const std::int32_t left = HudDrawState.originX - (HudDrawState.hudWidth >> 1);
    const std::int32_t right = HudDrawState.originX + (HudDrawState.hudWidth >> 1);
    // The whole 110 by 100 box below the cue point must fit inside the HUD window; otherwise the
    // ring is skipped entirely, not trimmed.
    if (x - 55 < left || x + 55 > right || y < top || y + 100 > bottom) return;
    if (BombRingOuter == nullptr || BombRingInner == nullptr) return;
    // Clipping to the rows y through y+100 leaves only that half of the ring visible.
    setWindows(x - 55, x + 55, y, y + 100);
    mfdDrawCircle(hudColour(), x, y, BombRingOuter);
    // Seven ticks at points 23, 26 … 41 join the outer and inner rings; this needs at least 42
    // points in each table.
    for (int i = 23; i <= 41; i += 3)
        mfdDrawLine(HudColour, x + BombRingOuter->points[i][0], y + BombRingOuter->points[i][1],
                    x + BombRingInner->points[i][0], y + BombRingInner->points[i][1]);
}

}  // namespace

// Window centred on the HUD origin; halving by shift drops the odd pixel of an odd width or
// height.
void SetHudWindows() {
    const std::int32_t hw = HudDrawState.hudWidth >> 1, hh = HudDrawState.hudHeight >> 1;
    setWindows(HudDrawState.originX - hw, HudDrawState.originX + hw, HudDrawState.originY - hh,
               HudDrawState.originY + hh);
}

// Safe to call repeatedly: the rings are made only while null, so existing tables are kept.
void ResetHUDCues() {
    HudCueOffset[0] = 0;
    HudCueOffset[1] = 80;
    HudCueOffset[2] = 16640;
    ResetApproach();
    SaveHudOrigin();
    if (BombRingOuter == nullptr) BombRingOuter = mfdMakeCircle(80, 64);
    if (BombRingInner == nullptr) BombRingInner = mfdMakeCircle(74, 64);
}

// Drops the pointers only; the next ResetHUDCues makes new tables.
void ForgetBombRings() {
    BombRingOuter = nullptr;
    BombRingInner = nullptr;
}

// Leaves x and y untouched when there is no player plane. Otherwise it sets the sideways offset
// from the camera, turns the offset by pitch, heading and roll, adds it to the plane position,
// projects the result and stores it in HudCuePoint.
void GetHudCuePoint(std::int32_t& x, std::int32_t& y) {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    const CameraRecord& camera = CurrentCameraRecord();
    // View 0 follows 0.8 of the look heading, view 1 centres the cue, and view 2 or a camera with
    // Location 0 keeps the previous sideways offset.
    if (camera.ViewNumber == 0) {
        // The int16 cast makes the heading signed, so the scaling keeps its sign; for example
        // 0xF000 becomes -4096, then -3276.
        const Angle a = static_cast<Angle>(static_cast<std::int32_t>(0.8 * static_cast<std::int16_t>(camera.LookHeading)));
        HudCueOffset[0] = -(sineOf(a) >> 2);
    } else if (camera.ViewNumber == 1) {
        HudCueOffset[0] = 0;
    } else if (camera.Location != 0 && camera.ViewNumber != 2) {
        Angle look[2];
        GetLookAngles(camera.SubjectPos, camera.SubjectAngles, camera.TargetPos, look);
        HudCueOffset[0] = -(sineOf(look[1]) >> 2);
    }
    SetCurrentMatrix(1, plane->pitch, plane->heading, plane->roll);
    IntVector turned{};
    TransformByCurrentMatrix(turned, HudCueOffset[0], HudCueOffset[1], HudCueOffset[2]);
    // 1/256 world units, wrapping as the projection's 32-bit coordinates do.
    const auto at = [](std::int32_t pos, std::int32_t offset) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(pos) * 256u + static_cast<std::uint32_t>(offset >> 8));
    };
    std::int16_t point[2] = {-1, -1};
    // If the matrix leaves the offset unturned, the z offset 16640 adds 16640 >> 8 = 65 to pos.z *
    // 256.
    mfdProjectPointLong(point, at(plane->pos.x, turned.x), at(plane->pos.y, turned.y), at(plane->pos.z, turned.z));
    x = point[0];
    y = point[1];
    HudCuePoint[0] = x;
    HudCuePoint[1] = y;
}

// The world point is in 1/256 units, so it is shifted to the eye's coarse units before the
// difference is taken. Returns 1 when the projection reports the point shown, else 0.
int ProjectWorldPoint(const IntVector& world, std::int32_t& hudX, std::int32_t& hudY) {
    const IntVector& eye = CurrentCameraRecord().EyeCoarse;
    std::int64_t d[3] = {std::int64_t{world.x >> 8} - eye.x, std::int64_t{world.y >> 8} - eye.y,
                         std::int64_t{world.z >> 8} - eye.z};
    // If any axis reaches 0x4000, all three are divided by 16. This pulls the point toward the eye
    // along the same line, keeping its direction while the projection's inputs stay in range; for
    // example (0x8000, 0, 0x100) becomes (0x800, 0, 0x10).
    if (std::llabs(d[0]) >= 0x4000 || std::llabs(d[1]) >= 0x4000 || std::llabs(d[2]) >= 0x4000)
        for (std::int64_t& v : d) v >>= 4;
    std::int16_t point[2] = {0, 0};
    const bool shown = mfdProjectPoint(point, static_cast<std::int32_t>(d[0] + eye.x),
                                       static_cast<std::int32_t>(d[1] + eye.y), static_cast<std::int32_t>(d[2] + eye.z));
    hudX = point[0];
    hudY = point[1];
    return shown ? 1 : 0;
}

// Bounds are inclusive on all four sides.
int IsInHudWindow(std::int32_t x, std::int32_t y) {
    const std::int32_t hw = HudDrawState.hudWidth >> 1, hh = HudDrawState.hudHeight >> 1;
    return x >= HudDrawState.originX - hw && x <= HudDrawState.originX + hw && y >= HudDrawState.originY - hh &&
           y <= HudDrawState.originY + hh;
}

void SaveHudOrigin() {
    DesignatorPoint[0] = HudDrawState.originX;
    DesignatorPoint[1] = HudDrawState.originY;
}

// A 20-pixel X on the ground beneath the current waypoint; nothing is drawn when there is no valid
// waypoint or it does not project.
void DrawHudWaypointCross() {
    SetHudWindows();
    const Flight* flight = playerFlight(GetPlane(PlayerPlaneId));
    if (flight == nullptr) return;
    const Waypoint& w = flight->waypoints[flight->currentWaypoint];
    std::int16_t p[2];
    if (!ProjectHudPoint(p, w.x, -GetGroundHeight(0, w.x, w.z), w.z)) return;
    mfdDrawLine(hudColour(), p[0] - 10, p[1] - 10, p[0] + 10, p[1] + 10);
    mfdDrawLine(hudColour(), p[0] + 10, p[1] - 10, p[0] - 10, p[1] + 10);
}

// Range bar, a centre dot, and an 8-pixel dash on each side with a 4-pixel gap.
void DrawHudImpactPipper(const std::int16_t point[2], int range) {
    DrawSegmentBar(point[0], point[1], range);
    mfdPlot(hudColour(), point[0], point[1]);
    mfdDrawLine(hudColour(), point[0] - 12, point[1], point[0] - 4, point[1]);
    mfdDrawLine(hudColour(), point[0] + 12, point[1], point[0] + 4, point[1]);
}

// Walks the GunSight ring buffer from the newest point back, joining successive samples only when
// both project. It returns false with nothing drawn when there are no frames; otherwise point gets
// the oldest sample visited, whether or not it was shown.
bool DrawHudBulletTrail(std::int16_t point[2]) {
    const std::int32_t count = std::min(GunSight.validFrames, GUN_SIGHT_POINTS);
    if (count <= 0 || GunSight.frame <= 0) return false;
    // Keeps the trail to about 50 samples; for example 120 valid frames give a step of 3 and 40
    // samples.
    const std::int32_t step = count / 50 + 1;
    std::int16_t previous[2] = {0, 0};
    bool previousShown = false;
    for (std::int32_t back = 0; back < count; back += step) {
        // C++ % keeps the dividend's sign, so a negative result is wrapped back into the buffer on
        // the next line.
        const std::int32_t index = static_cast<std::int32_t>((GunSight.frame - 1 - back) % GUN_SIGHT_POINTS);
        const IntVector& p = GunSight.points[index < 0 ? index + GUN_SIGHT_POINTS : index];
        std::int16_t at[2] = {0, 0};
        // Buffer points are coarse, so they are shifted into the 1/256 units mfdProjectPointLong
        // takes, through unsigned to wrap rather than overflow.
        const bool shown = mfdProjectPointLong(at, static_cast<std::int32_t>(static_cast<std::uint32_t>(p.x) << 8),
                                               static_cast<std::int32_t>(static_cast<std::uint32_t>(p.y) << 8),
                                               static_cast<std::int32_t>(static_cast<std::uint32_t>(p.z) << 8));
        if (shown && previousShown) mfdDrawLine(hudColour(), previous[0], previous[1], at[0], at[1]);
        previous[0] = at[0];
        previous[1] = at[1];
        previousShown = shown;
    }
    point[0] = previous[0];
    point[1] = previous[1];
    return true;
}

// Air-to-air needs a current target and puts its range bar at the end of the bullet trail;
// air-to-ground shows the cannon pipper unless the prediction returns range 0.
void DrawHudGunCues() {
    SetHudWindows();
    if (hudmode == MASTER_AA) {
        if (GetPlane(CurrentTarget) == nullptr) return;
        std::int16_t aim[2];
        int range = 0;
        GetTargetRangeAndHudPos(aim, range);
        std::int16_t end[2];
        if (DrawHudBulletTrail(end)) DrawSegmentBar(end[0], end[1], range);
    } else if (hudmode == MASTER_AG) {
        std::int16_t p[2];
        const int range = PredictWeaponImpact(PREDICT_CANNON, p, 4);
        if (range != 0) DrawHudImpactPipper(p, range);
    }
}

// Targeting modes other than 0, 1 and 6 leave WEAPARM as it was.
void A2ATrackingDisplay() {
    if (GetPlane(PlayerPlaneId) == nullptr) return;
    CollectHudSymbols();
    DrawHudWaypointCross();
    switch (TargetingMode) {
    case 0:
        WEAPARM = 1;
        DrawAimPoint(nullptr);
        break;
    case 1:
        // Mode 1 arms only at EMCON 3 or higher.
        WEAPARM = EMCON >= 3 ? 1 : 0;
        DrawAimPoint(nullptr);
        break;
    case 6:
        WEAPARM = 1;
        DrawHudGunCues();
        break;
    default: break;
    }
}

// Arms in every targeting mode, though only modes 3, 6 and 9 draw a cue.
void A2GTargettingDisplay() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    CollectHudSymbols();
    DrawHudWaypointCross();
    WEAPARM = 1;
    switch (TargetingMode) {
    case 3: drawBombingCues(*plane); break;
    case 6: DrawHudGunCues(); break;
    case 9: {
        std::int16_t p[2];
        const int range = PredictWeaponImpact(PREDICT_LAU68, p, 9);
        if (range != 0) DrawHudImpactPipper(p, range);
        break;
    }
    default: break;
    }
}

// Disarms and hides the shoot cue; the approach cues are drawn before the waypoint cross.
void HUDILSDisplay() {
    if (GetPlane(PlayerPlaneId) == nullptr) return;
    WEAPARM = 0;
    DrawIlsApproachCues();
    DrawHudWaypointCross();
    SHOWCUE = 0;
}

// Shows DISCONNECTED unless the plane is in the refuelling AI mode.
void HUDRefuelDisplay() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    WEAPARM = 0;
    CollectHudSymbols();
    const char* text = "DISCONNECTED";
    // At capacity 10000, fuel 9700 shows FUEL IN and 9701 shows CONNECTED.
    if (plane->aiMode == AI_REFUELLING) text = plane->fuel <= 0.97 * CalcFuelCapacity(plane) ? "FUEL IN" : "CONNECTED";
    std::snprintf(HUDTEXT, sizeof HUDTEXT, "%s", text);
    DrawHudWaypointCross();
    SHOWCUE = 0;
}

void HUDNavigationDisplay() {
    if (GetPlane(PlayerPlaneId) == nullptr) return;
    WEAPARM = 0;
    std::snprintf(HUDTEXT, sizeof HUDTEXT, "%s", "ON ROUTE");
    DrawHudWaypointCross();
    SHOWCUE = 0;
}

void HUDFuelDisplay() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    SHOWCUE = 0;
    const std::int32_t ox = HudDrawState.originX, oy = HudDrawState.originY;
    for (const std::int32_t left : {ox - 85, ox - 75}) {
        mfdDrawBox(HudColour, left, oy + 25, left + 5, oy + 65);
        mfdDrawLine(HudColour, left - 2, oy + 45, left, oy + 45);
        mfdDrawLine(HudColour, left - 2, oy + 55, left, oy + 55);
    }
    SetTextColour(HudColour);
    mfdSetTextPos(ox - 85, oy + 20);
    HudTextOut("E");
    mfdSetTextPos(ox - 75, oy + 20);
    HudTextOut("I");
    // A capacity of 0 shows the gauge empty rather than dividing by it.
    std::int32_t external = oy + 65, internal = oy + 65;
    const PlaneTypeData* type = plane->typeRow;
    const double internalFuel = type != nullptr ? type->internalFuel : 0.0;
    // Once fuel exceeds the internal capacity, the internal gauge reads full and the surplus is
    // shown against two wing tanks plus the centre tank, capped at full.
    if (plane->fuel > internalFuel) {
        const double tanks = type != nullptr ? 2.0 * type->wingTankFuel + type->centreTankFuel : 0.0;
        // For example internal 5000, wing 1000 and centre 2000 give tanks of 4000; fuel 7000 fills
        // half, 19 pixels, so the line is at oy+46.
        if (tanks > 0.0) external = oy + 65 - static_cast<std::int32_t>(std::min(1.0, (plane->fuel - internalFuel) / tanks) * 38.0);
        internal = oy + 27;
    } else if (internalFuel > 0.0) {
        // Negative fuel clamps to empty; fuel above internal is taken by the branch above, so the
        // ratio stays at or under 1.
        internal = oy + 65 - static_cast<std::int32_t>(std::max(0.0, plane->fuel / internalFuel) * 38.0);
    }
    mfdDrawLine(HudColour, ox - 85, external, ox - 80, external);
    mfdDrawLine(HudColour, ox - 75, internal, ox - 70, internal);
}

// Ring around the cue point in targeting modes 0 and 1, sized by where the target sits in the band
// from HudWeaponMinRange to HudLaunchRange.
void DrawShootCircle() {
    if (GetPlane(PlayerPlaneId) == nullptr) return;
    if (TargetingMode != 0 && TargetingMode != 1) return;
    std::int32_t x = 0, y = 0;
    GetHudCuePoint(x, y);
    const double distance = TARGETDIST * 683.0;
    const std::int64_t L = HudLaunchRange, M = HudWeaponMinRange;
    // No ring without a target or at or beyond launch range.
    if (CurrentTarget == -1 || distance >= static_cast<double>(L)) return;
    const std::int64_t half = (L - M) / 2;
    if (half <= 0) return;  // an empty band has no ring
    // Radius 60 at mid-band, falling to 20 at either edge; for example L 10000 and M 2000 give
    // half 4000, and distance 4000 gives (4000 − 2000) × 40 / 4000 + 20 = 40.
    const double r = (static_cast<double>(half) - std::fabs(static_cast<double>(M + half) - distance)) * 40.0 /
                         static_cast<double>(half) + 20.0;
    // Well short of the band the radius drops to zero or below, and no ring is drawn.
    if (!(r > 0.0)) return;
    mfdDrawCircle(hudColour(), x, y, mfdScratchCircle(static_cast<std::int32_t>(r), 64));
}

// Vertical range scale right of the HUD origin, with a launch-range mark, a chevron at the
// target's distance and its shoot-list number. When the shot conditions hold it locks the target
// and shows the cue.
void DrawHUDShootList() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    // Lock is cleared every frame; it is set again only by the angle test at the end.
    TARGETLOCK = 0;
    const std::uint8_t type = selectedType(*plane);
    // This type returns before SHOWCUE is cleared, so the cue keeps its earlier value.
    if (type == WEAPON_TYPE_NONE_SHOWN) return;
    SHOWCUE = 0;
    if (CurrentTarget == -1 || CurrentTargetObject == nullptr || plane->selectedStation >= NO_STATION) return;
    const WeaponType* row = GetWeaponTypeRow(type);
    const std::int64_t launch = HudLaunchRange;
    const std::int64_t max = std::max<std::int64_t>(launch, row != nullptr ? row->maxRange : 0);
    const std::int64_t min = HudWeaponMinRange;
    const std::int32_t ox = HudDrawState.originX, oy = HudDrawState.originY;
    setWindows(ox + 10, ox + 70, oy - 5, oy + 85);
    // Without a band (max not above min) neither mark can be placed.
    if (max <= min) return;
    // Screen y grows downward, so a larger launch range puts the mark higher; for example max
    // 10000, min 2000 and launch 8000 give oy+40.
    const std::int64_t mark = oy + 75 - 35 * launch / (max - min);
    mfdDrawLine(HudColour, ox + 50, static_cast<std::int32_t>(mark), ox + 50, oy + 75);
    mfdDrawLine(HudColour, ox + 47, static_cast<std::int32_t>(mark), ox + 53, static_cast<std::int32_t>(mark));
    mfdDrawLine(HudColour, ox + 47, oy + 75, ox + 53, oy + 75);
    SetTextColour(HudColour);
    // The chevron uses the same 35 pixels per band as the mark (70 / 2); with the numbers above,
    // distance 4000 sits 17 pixels up at oy+58.
    const double distance = TARGETDIST * 682.0;
    const std::int64_t marker =
        oy + 75 - static_cast<std::int64_t>(70.0 * distance / (static_cast<double>(max - min) * 2.0));
    // Clamped so a very distant target cannot overflow the 32-bit screen coordinate.
    const std::int32_t my = static_cast<std::int32_t>(std::clamp<std::int64_t>(marker, INT16_MIN, INT16_MAX));
    mfdDrawChevron(HudColour, ox + 50, my, -8, 4, 1);
    int position = GetShootListPosition(CurrentTarget, GetObjectSubclass(CurrentTarget));
    // A position of 0 is shown as 1.
    if (position == 0) position = 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", position);
    mfdSetTextPos(ox + 42, my + 4);
    // The number is right-aligned to end at ox+42.
    MoveTextPos(-GetTextWidth(text), 0);
    HudTextOut(text);
    // A lock needs the shoot-list target to be the current one, the chevron below the launch mark
    // (closer than launch range), a station other than 19, and a distance above the minimum.
    if (ShootTarget != CurrentTargetObject || marker <= mark || plane->selectedStation == STATION_GUN ||
        !(distance > static_cast<double>(min)))
        return;
    const IntVector& t = *CurrentTargetObject;
    // Target axes are taken in z, x, y order into the flight-model frame, with coarse units scaled
    // by 2.4384.
    const Vector3 toTarget{(t.z >> 8) * 2.4384 - plane->fmPosition.x, (t.x >> 8) * 2.4384 - plane->fmPosition.y,
                           (t.y >> 8) * 2.4384 - plane->fmPosition.z};
    ShootTargetOffNose = AngleOffNose(plane, toTarget);
    // Within 22.5 degrees of the nose the target locks, the cue shows and a spoken warning is
    // queued.
    if (ShootTargetOffNose < PI / 8.0) {
        TARGETLOCK = 1;
        SHOWCUE = 1;
        SayBettyWarning(9, 15);
    }
}

// Compass strip 106 pixels above the cue point, with a caret for the steering bearing and a marker
// for the leg's track. Either symbol is pinned to an edge when it falls off the strip.
void Q71hudDoHeadingBar() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    std::int32_t cx = 0, cy = 0;
    GetHudCuePoint(cx, cy);
    constexpr std::int32_t HALF = 66, SPACING = 50, LABELS = 9;
    const std::int32_t y = cy - 106;
    // The window is 132 by 40 pixels, held inside a 640 by 400 screen.
    setWindows(std::clamp(cx - HALF, 0, 639), std::clamp(cx + HALF, 0, 639), std::clamp(y - 20, 0, 399),
               std::clamp(y + 20, 0, 399));
    // Binary angle to tenths of a degree; for example hdg 0x4000 gives 900, or 90.0 degrees.
    const std::int32_t tenths = (hdg * 3600) >> 16;
    // Labels are 10 degrees and 50 pixels apart; for example 925 tenths shifts the strip left by
    // 25 × 50 / 100 = 12 pixels.
    const std::int32_t offset = -((tenths % 100) * SPACING / 100);
    // Labels count tens of degrees, starting four left of the current one; a negative start wraps
    // by 36.
    std::int32_t label = tenths / 100 - 4;
    if (label < 0) label += 36;

    const Flight* flight = playerFlight(plane);
    // While taxiing, the steering bearing comes from the taxi route, converted from radians to a
    // binary angle.
    if (plane->onGround && plane->aiMode == AI_TAXIING) {
        steerBearing = static_cast<std::uint16_t>(static_cast<std::int64_t>(GetPlayerTaxiBearing() * 65536.0 / (2.0 * PI)));
    }
    std::uint16_t track = steerBearing;
    // Airborne with a previous waypoint, the track marker follows the leg from that waypoint to
    // the current one; otherwise it sits on the steering bearing.
    if (!(plane->onGround && plane->aiMode == AI_TAXIING) && flight != nullptr && flight->currentWaypoint > 0) {
        const Waypoint& from = flight->waypoints[flight->currentWaypoint - 1];
        const Waypoint& to = flight->waypoints[flight->currentWaypoint];
        track = BinaryAtan2(to.x - from.x, to.z - from.z);
    }
    const std::int32_t steerTenths = (std::int32_t{steerBearing} * 3600) >> 16;
    const std::int32_t trackTenths = (std::int32_t{track} * 3600) >> 16;
    // Maps tenths to the label shown, with 0 shown as 36.
    const auto tens = [](std::int32_t t) { return t / 100 == 0 ? 36 : t / 100; };

    mfdDrawLine(hudColour(), cx, y + 6, cx, y + 16);
    bool caretDrawn = false, trackDrawn = false;
    for (std::int32_t i = 0; i < LABELS; ++i) {
        const std::int32_t x = cx + offset + (i - 4) * SPACING;
        char text[8];
        std::snprintf(text, sizeof text, "%hd", static_cast<short>(label == 0 ? 36 : label));
        SetTextColour(HudColour);
        mfdSetTextPos(x, y);
        MoveTextPos(-(GetTextWidth(text) >> 1), 0);
        HudTextOut(text);
        mfdDrawLine(HudColour, x, y + 6, x, y + 10);
        // A single pixel marks the 5-degree point between labels.
        mfdFillRect(HudColour, x + 25, y + 6, x + 25, y + 6);
        const std::int32_t shown = label == 0 ? 36 : label;
        // The caret is placed by the tenths within its label, and only if it lands within 61
        // pixels of the centre.
        if (i >= 1 && shown == tens(steerTenths)) {
            const std::int32_t sx = x + (steerTenths % 100) * SPACING / 100;
            if (sx > cx - 61 && sx < cx + 61) {
                mfdDrawLine(hudColour(), sx, y + 10, sx + 4, y + 16);
                mfdDrawLine(hudColour(), sx, y + 10, sx - 4, y + 16);
                caretDrawn = true;
            }
        }
        if (i >= 1 && shown == tens(trackTenths)) {
            const std::int32_t tx = x + (trackTenths % 100) * SPACING / 100;
            if (tx > cx - 61 && tx < cx + 61) {
                mfdDrawLine(hudColour(), tx, y - 20, tx, y - 12);
                mfdDrawLine(hudColour(), tx - 4, y - 20, tx - 4, y - 16);
                mfdDrawLine(hudColour(), tx + 4, y - 20, tx + 4, y - 16);
                trackDrawn = true;
            }
        }
        // Labels wrap from 35 to 0.
        label = label == 35 ? 0 : label + 1;
    }
    // Negative when the steering bearing lies clockwise of the heading by less than half a turn;
    // for example hdg 0x1000 and steer 0x2000 give −0x1000.
    const bool turnRight = static_cast<std::int16_t>(static_cast<std::uint16_t>(hdg) - steerBearing) < 0;
    // An off-strip caret is pinned at the edge on the turning side.
    if (!caretDrawn) {
        if (turnRight) {
            const std::int32_t x = cx + HALF - 5;
            mfdDrawLine(hudColour(), x, y + 10, x + 4, y + 16);
            mfdDrawLine(hudColour(), x, y + 10, cx + HALF - 9, y + 16);
        } else {
            const std::int32_t x = cx - HALF + 5;
            mfdDrawLine(hudColour(), x, y + 10, x + 4, y + 16);
            mfdDrawLine(hudColour(), x, y + 10, cx - HALF + 1, y + 16);
        }
    }
    if (!trackDrawn) {
        // An off-strip track marker goes to the edge on the steering side, not the track's own
        // side.
        const std::int32_t tx = turnRight ? cx + 61 : cx - 61;
        mfdDrawLine(hudColour(), tx, y - 20, tx, y - 12);
        mfdDrawLine(hudColour(), tx - 4, y - 20, tx - 4, y - 16);
        mfdDrawLine(hudColour(), tx + 4, y - 20, tx + 4, y - 16);
    }
    // Ends the strip's clipping.
    HudUnclip();
}

// The names CALL accepts, in this order (the record stores index + 1).
HudDisplayFunction HudDisplayTable[HUD_DISPLAYS + 1] = {
    {"DoLadders", DoLadders},
    {"DoTerprom", DoTerprom},
    {"DoVVector", DoVVector},
    {"PreprocessHud", PreprocessHud},
    {"A2ATrackingDisplay", A2ATrackingDisplay},
    {"A2GTargettingDisplay", A2GTargettingDisplay},
    {"HUDILSDisplay", HUDILSDisplay},
    {"HUDRefuelDisplay", HUDRefuelDisplay},
    {"HUDNavigationDisplay", HUDNavigationDisplay},
    {"HUDFuelDisplay", HUDFuelDisplay},
    {"Q71hudDoHeadingBar", Q71hudDoHeadingBar},
    {"DrawShootCircle", DrawShootCircle},
    {"DrawHUDShootList", DrawHUDShootList},
    {nullptr, nullptr},
};
