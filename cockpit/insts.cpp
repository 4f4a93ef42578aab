/*
 * Fills the HUD's shared per-frame variables and draws the HUD parts that code draws itself: the
 * velocity vector, the terrain cue pen, the range ring, and the full-view and internal cockpit
 * layouts. PreprocessHud writes globals such as the VSI text, the weapon name and the HUD window,
 * which later drawing reads. Each layout calls drawHud and then mfdDraw passes; FullViewHUD sets
 * CockpitPanelOffset to zero while it draws and puts it back before it returns. DrawSegmentBar
 * builds its ring table on its first call. The reset functions put the HUD mode and cockpit
 * globals back to their starting values.
 */
#include "cockpit/insts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "avionics/avionics.h"
#include "avionics/target.h"
#include "avionics/viewobjects.h"
#include "avionics/views.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hud.h"
#include "cockpit/huddisp.h"
#include "cockpit/hudvars.h"
#include "cockpit/mfdview.h"
#include "cockpit/movmap.h"
#include "cockpit/symbols.h"
#include "cockpit/tacpages.h"
#include "cockpit/zoom.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "flight/fmodel.h"
#include "flight/sysdamage.h"
#include "flight/terprom_pending.h"
#include "hwacl/hwacl.h"
#include "input/controls.h"
#include "input/keycmds.h"
#include "missions/gameopts.h"
#include "planner/level_pending.h"
#include "render/gameprint.h"
#include "render/logbase.h"
#include "render/textwin.h"
#include "render/shapeint.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/overlays.h"
#include "sim/predict.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

std::uint8_t HudDisplayFlag = 1;
std::uint8_t VelocityVectorFlag = 0;
std::uint8_t HudViewPanelShown = 0;
std::int16_t CockpitPanelOffset[2] = {28, 0};

namespace {

constexpr int SEGMENTS = 20;
constexpr std::uint8_t HUD_AA = 3;
bool segmentTableBuilt = false;
// Pixel offsets from the ring's centre, radius 18 outside and 16 inside, with y negated so that
// segment 0 points up the screen.
std::int32_t segmentOuter[SEGMENTS][2];
std::int32_t segmentInner[SEGMENTS][2];

// The directions of the range ring: segment 0 straight up, clockwise.
void BuildSegmentBarTable() {
    for (int i = 0; i < SEGMENTS; ++i) {
        // Each step is 0xFFFF/20 angle units; i=5 gives 16383, a quarter turn, where x = sine is
        // largest and y is 0, so the segments run clockwise on screen.
        const Angle a = static_cast<Angle>(i * 0xFFFF / SEGMENTS);
        const std::int32_t s = sineOf(a), c = cosineOf(a);
        segmentOuter[i][0] = (18 * s) >> 15;
        segmentOuter[i][1] = -((18 * c) >> 15);
        segmentInner[i][0] = (16 * s) >> 15;
        segmentInner[i][1] = -((16 * c) >> 15);
    }
    segmentTableBuilt = true;
}

// The HUD program of the current screen mode.
void drawHud() { mfdDrawHud(GameRezMode, FrameTicks); }
// Every MFD into its map page (the screen layouts' pass).
void drawLayouts() { mfdDraw(-1, nullptr, nullptr); }

// The HUD needs both its key flag and a working damaged-system check; either one failing hides
// every layout's HUD pass.
bool hudShown() { return HudDisplayFlag && IsDamagedSystemWorking(); }

}  // namespace

void PreprocessHud() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    AIRBRAKE = (plane->status & PLANE_BRAKE_SHOWN) ? 1 : 0;
    GEAR = (plane->status & PLANE_GEAR_WANTED) ? 1 : 0;
    MACHSPEED = PlayerFlightModel.mach;
    GLEVEL = PlayerFlightModel.pilotLoadFactor;
    hdg = static_cast<std::int16_t>(plane->heading);
    // World y points down: a negative down velocity climbs. A speed that
    // rounds to zero prints without a sign.
    const double feet = -plane->fmWorldVelocity.z * 3.2808;
    // Rounding is checked first so that a tiny speed never prints as "+0" or "-0". For example, z
    // = 0.1 m/s gives -0.33 feet, which rounds to 0 and prints "VSI 0", while z = -1 gives 3.28
    // and prints "VSI +3".
    if (std::nearbyint(feet) == 0.0)
        std::snprintf(VSISTRING, sizeof VSISTRING, "VSI 0");
    else if (plane->fmWorldVelocity.z < 0.0f)
        std::snprintf(VSISTRING, sizeof VSISTRING, "VSI +%0.0lf", feet);
    else
        std::snprintf(VSISTRING, sizeof VSISTRING, "VSI %0.0lf", feet);
    // Masking with 7 keeps the index inside the eight colour entries.
    HUDCOL = static_cast<std::uint8_t>(HudColours[HUDCOLIX & 7] & 0xFF);
    AIRSPEED = hudTruncate(plane->fmSpeed * MPS_TO_KNOTS);
    // The window is the origin plus or minus half the HUD size, in the order left, right, top,
    // bottom; origin x 320 with width 200 gives 220 to 420.
    const std::int32_t hw = HudDrawState.hudWidth / 2, hh = HudDrawState.hudHeight / 2;
    HudWindow[0] = HudDrawState.originX - hw;
    HudWindow[1] = HudDrawState.originX + hw;
    HudWindow[2] = HudDrawState.originY - hh;
    HudWindow[3] = HudDrawState.originY + hh;
    // Without a selected station both weapon texts keep their last values; a weapon type with no
    // name clears both.
    if (plane->selectedStation < NO_STATION) {
        const WeaponType* row = GetWeaponTypeRow(plane->stations[plane->selectedStation].weaponType);
        if (row != nullptr && row->name != nullptr) {
            std::snprintf(WEAPNAME, sizeof WEAPNAME, "%d %s", GetSelectedWeaponCount(), row->name);
        } else {
            WEAPNAME[0] = '\0';
            WEAPNUM[0] = '\0';
        }
    }
}

void DoTerprom() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    // The climb angle is clamped to about 81 degrees so that tan stays finite; at the limit tan is
    // about 6.3, which moves y about 63,000 units.
    const double angle = std::clamp(GetTerrainClimbAngle(), -1.41371669412, 1.41371669412);
    const double h = plane->heading * ANGLE_TO_RADIANS;
    // The cue point is 10000 units ahead along the heading; the climb angle lifts it by
    // subtracting from y, because world y points down.
    const std::int64_t x = plane->pos.x + static_cast<std::int64_t>(10000.0 * std::sin(h));
    const std::int64_t y = plane->pos.y - static_cast<std::int64_t>(10000.0 * std::tan(angle));
    const std::int64_t z = plane->pos.z + static_cast<std::int64_t>(10000.0 * std::cos(h));
    // The projection takes 1/65536 of the 8-foot unit, wrapping as the engine's coordinates do.
    const auto fine = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8); };
    std::int16_t screen[2] = {0, 0};
    ProjectPoint(screen, fine(x), fine(y), fine(z));
    SetHudPenFromScreen(screen[0], screen[1]);
}

void DoVVector() {
    // Decluttered HUDs show no flight path marker and no gun cue.
    if (DECLUTTER) return;
    if (GetPlane(PlayerPlaneId) == nullptr) return;
    std::int16_t p[2] = {0, 0};
    GetFlightPathMarkerPoint(p);
    const std::int32_t x = p[0], y = p[1];
    const int c = HudColour;
    // A diamond with half-size 4 and wings from 4 to 12 pixels on each side.
    mfdDrawLine(c, x - 4, y, x, y - 4);
    mfdDrawLine(c, x, y - 4, x + 4, y);
    mfdDrawLine(c, x + 4, y, x, y + 4);
    mfdDrawLine(c, x, y + 4, x - 4, y);
    mfdDrawLine(c, x - 4, y, x - 12, y);
    mfdDrawLine(c, x + 4, y, x + 12, y);
    // The airbrake ticks show only while FLASH is below 25, so they blink as FLASH cycles.
    if (AIRBRAKE && FLASH < 25) {
        mfdDrawLine(c, x - 2, y - 2, x - 8, y - 8);
        mfdDrawLine(c, x + 2, y - 2, x + 8, y - 8);
    }
    // In targeting mode 9, and in mode 6 outside the air-to-air HUD, only the marker is drawn and
    // there is no aiming cross.
    if (TargetingMode == 9 || (TargetingMode == 6 && hudmode != HUD_AA)) return;
    std::int32_t bx = 0, by = 0;
    GetHudCuePoint(bx, by);
    mfdDrawLine(c, bx - 4, by, bx - 2, by);
    mfdDrawLine(c, bx + 4, by, bx + 2, by);
    mfdDrawLine(c, bx, by - 4, bx, by - 2);
    mfdDrawLine(c, bx, by + 4, bx, by + 2);
    // Two small chevrons join the cross's horizontal arms to its vertical ones.
    for (const std::int32_t sx : {bx - 2, bx + 2}) {
        mfdDrawLine(c, sx, by, bx, by - 2);
        mfdDrawLine(c, sx, by, bx, by + 2);
    }
}

void UpdateHudViewPanel(int setting) {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr || plane->shape < 0) return;  // no shape instance to run sequences on
    // The flag means each sequence runs once per change, not once per call; setting 2, like 0,
    // counts as leaving 1.
    if (setting == 1 && !HudViewPanelShown) {
        ssRunSequence(plane->shape, 35);
        HudViewPanelShown = 1;
    } else if (setting != 1 && HudViewPanelShown) {
        ssRunSequence(plane->shape, 36);
        HudViewPanelShown = 0;
    }
}

void ResetHudToAirToAir() {
    CurrentTargetObject = nullptr;
    ShootTarget = nullptr;
    HUDCOL = static_cast<std::uint8_t>(HudColours[HUDCOLIX & 7] & 0xFF);
    hudmode = HUD_AA;
    std::snprintf(MODENAME, sizeof MODENAME, "%s", " AA HUD");
    SHOWCUE = 0;
    std::snprintf(CUETEXT, sizeof CUETEXT, "%s", "SHOOT");
    DECLUTTER = 0;
    // Out of the refuelling mode: no tanker in contact range until the
    // cockpit pass finds one again.
    PlayerControlState.flags &= static_cast<std::uint8_t>(~CONTROL_TANKER_IN_RANGE);
    ResetImpactPredictor();
}

void ResetCockpitState() {
    CockpitPanelOffset[0] = 28;
    CockpitPanelOffset[1] = 0;
    HudDisplayFlag = 1;
    PULLUP = 0;
    InstrumentSelection = 0;
    // The keys' state starts afresh: no trigger press held over from the last
    // flight, no view name or padlock notice still counting down.
    TriggerLatch = 0;
    ViewNameTimer = 0;
    BrowseTypeTimer = 0;
    BrowseInfoTimer = 0;
    DoCockpitZoom(0xFF, 6);
}

void InternalFullHUD() {
    if (!hudShown()) return;
    drawHud();
    drawLayouts();
    // The side MFDs are drawn at GameRezMode + 4 only when no instrument is zoomed and the
    // in-flight map is closed.
    if (hudViewSetting != 0 && InstrumentSelection == 0 && !InFlightMapOpen) {
        mfdDraw(GameRezMode + 4, "left", nullptr);
        mfdDraw(GameRezMode + 4, "centre", nullptr);
    }
}

void FullViewHUD() {
    ZoomedScreenIndex = GameRezMode;
    // The HUD is drawn only when the zoom query with code 2 returns 0.
    if (hudShown() && DoCockpitZoom(0xFF, 2) == 0) drawHud();
    // There is no early return between here and the restore, so the panel offset always comes
    // back.
    const std::int16_t saved[2] = {CockpitPanelOffset[0], CockpitPanelOffset[1]};
    CockpitPanelOffset[0] = CockpitPanelOffset[1] = 0;
    drawLayouts();
    // The moving map follows the map centre at the display commands' zoom.
    if (GetPlane(PlayerPlaneId) != nullptr) UpdateMovingMap(MapCentreX, MapCentreZ, radarRange, 0);
    // This is cleared every frame and set again only when a zoomed instrument is drawn alone
    // below.
    calibrationTarget = nullptr;
    if (hudViewSetting == 2 && InstrumentSelection == 0 && !InFlightMapOpen) {
        mfdDraw(GameRezMode + 4, "left", nullptr);
        mfdDraw(GameRezMode + 4, "centre", nullptr);
    }
    // A selected instrument picks the zoom spec of its own name. When the code-2 query returns 4,
    // the screen is restored and that one MFD is drawn and becomes the calibration target;
    // otherwise the layouts are redrawn only when the MFD-update option is on.
    if (const ZoomInstrument* instrument = FindZoomInstrument(InstrumentSelection)) {
        mfdSelectZoomSpec(GameRezMode, instrument->name, nullptr);
        DoCockpitZoom(instrument->index, 5);
        if (DoCockpitZoom(instrument->index, 2) == 4) {
            hwaclRestoreScreen();
            mfdDraw(GameRezMode, instrument->name, nullptr);
            calibrationTarget = mfdFindMFD(instrument->name);
        } else if (GameOptions[OPTION_UPDATE_MFDS]) {
            drawLayouts();
        }
    } else {
        // With no instrument selected, the "fullout" spec is used and the layouts are redrawn only
        // when the option asks for it.
        mfdSelectZoomSpec(GameRezMode, "fullout", nullptr);
        if (DoCockpitZoom(0xFF, 2) != 0) DoCockpitZoom(0xFF, 1);
        if (GameOptions[OPTION_UPDATE_MFDS]) drawLayouts();
    }
    CockpitPanelOffset[0] = saved[0];
    CockpitPanelOffset[1] = saved[1];
}

void DrawSpeedAltText() {
    // The whole screen is the text window, so the two lines at y 170 and 180 are never clipped by
    // an earlier window.
    SetTextWindow(0, Logbase.width - 1, 0, Logbase.height - 1);
    // An "R" suffix marks ALTMODE.
    if (ALTMODE)
        GamePrintf(254, 0, 170, 1, "ALT: %ldR", static_cast<long>(ALTITUDE));
    else
        GamePrintf(254, 0, 170, 1, "ALT: %ld", static_cast<long>(ALTITUDE));
    const Plane* plane = GetPlane(PlayerPlaneId);
    const double speed = plane != nullptr ? plane->fmSpeed : 0.0;
    // Below Mach 1 the speed shows in knots; from Mach 1 up it shows the Mach number with two
    // decimals.
    if (PlayerFlightModel.mach < 1.0)
        GamePrintf(254, 0, 180, 1, "%s: %.0f KT", "SPEED", speed * MPS_TO_KNOTS);
    else
        GamePrintf(254, 0, 180, 1, "%s: M %.2lf", "SPEED", PlayerFlightModel.mach);
}

void DrawSegmentBar(std::int32_t x, std::int32_t y, int percent) {
    if (!segmentTableBuilt) BuildSegmentBarTable();
    const int c = HUDCOL;
    // Each segment is 5 percent: 47 gives 9 lit segments, and 100 gives 20, which also closes the
    // ring.
    const int lit = percent * SEGMENTS / 100;
    mfdPlot(c, x, y);
    // The top tick from the outer to the inner radius is always drawn as the ring's zero mark.
    mfdDrawLine(c, x + segmentOuter[0][0], y + segmentOuter[0][1], x + segmentInner[0][0], y + segmentInner[0][1]);
    int last = 0;
    for (int i = 1; i < SEGMENTS; ++i) {
        // Lit segments draw the inner arc from point i-1 to point i; unlit even segments leave a
        // dot at point i-1, so the unlit part shows as dots.
        if (i <= lit) {
            mfdDrawLine(c, x + segmentInner[i - 1][0], y + segmentInner[i - 1][1], x + segmentInner[i][0],
                        y + segmentInner[i][1]);
            last = i;
        } else if (i % 2 == 0) {
            mfdPlot(c, x + segmentInner[i - 1][0], y + segmentInner[i - 1][1]);
        }
    }
    if (lit == SEGMENTS)
        mfdDrawLine(c, x + segmentInner[19][0], y + segmentInner[19][1], x + segmentInner[0][0], y + segmentInner[0][1]);
    // A radial tick marks where the lit arc ends; a ring with nothing lit has no end tick.
    if (last != 0)
        mfdDrawLine(c, x + segmentOuter[last][0], y + segmentOuter[last][1], x + segmentInner[last][0],
                    y + segmentInner[last][1]);
}

void GetTargetRangeAndHudPos(std::int16_t point[2], int& percent) {
    const Plane* player = GetPlane(PlayerPlaneId);
    const Plane* target = GetPlane(CurrentTarget);
    if (player == nullptr || target == nullptr) return;
    // Shifting each coordinate right by 8 before subtracting keeps the squared sum small.
    const std::int64_t dx = (player->pos.x >> 8) - (target->pos.x >> 8);
    const std::int64_t dy = (player->pos.y >> 8) - (target->pos.y >> 8);
    const std::int64_t dz = (player->pos.z >> 8) - (target->pos.z >> 8);
    // The cap is 800 squared, so the root is at most 800 and percent at most 100; a range of 400
    // gives 50.
    const std::int64_t d2 = std::min<std::int64_t>(dx * dx + dy * dy + dz * dz, 640000);
    percent = static_cast<int>(std::int64_t{IntSqrt(static_cast<std::uint32_t>(d2))} * 100 / 800);
    // The aim point is -1, -1 when the gun impact prediction fails.
    if (!PredictGunImpact(CurrentTarget, point)) point[0] = point[1] = -1;
}

bool ProjectHudPoint(std::int16_t point[2], std::int32_t x, std::int32_t y, std::int32_t z) {
    const IntVector& eye = CurrentCameraRecord().EyeCoarse;
    std::int64_t d[3] = {std::int64_t{x} - eye.x, std::int64_t{y} - eye.y, std::int64_t{z} - eye.z};
    // Each pass divides every offset by 16, which keeps the direction: dx 0x50000 becomes 0x5000
    // and then 0x500. Adding the eye back gives a point on the same line of sight that fits the
    // projector.
    while (std::llabs(d[0]) >= 0x4000 || std::llabs(d[1]) >= 0x4000 || std::llabs(d[2]) >= 0x4000)
        for (std::int64_t& v : d) v >>= 4;
    return mfdProjectPoint(point, static_cast<std::int32_t>(d[0] + eye.x), static_cast<std::int32_t>(d[1] + eye.y),
                           static_cast<std::int32_t>(d[2] + eye.z));
}
