/*
 * Draws the radar scope backgrounds the tactical MFD pages draw under their contacts. The forward
 * scope is a 750-unit arc and a 375-unit half-range circle about the player at (0, 350); the
 * circular scope is two circles of 400 and 200 about the centre. Both turn their compass ticks
 * with the player's heading so the scope reads heading-up. The point tables are built once, on
 * first use by either the draw functions or the getters. MFD detail 0 draws the grid alone, and
 * detail 2 adds the labels, the heading box and the range numbers. DrawLaunchZone ends by drawing
 * the aim point.
 */
#include "cockpit/scopes.h"

#include <cmath>
#include <cstdio>

#include "avionics/avionics.h"
#include "avionics/target.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "cockpit/hudweapon.h"
#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "cockpit/symbols.h"
#include "core/fixmath.h"
#include "render/font.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/predict.h"
#include "sim/wpalien.h"

namespace {

// Palette colour of every scope line and label.
constexpr int SCOPE = 17;
constexpr int ARC_SIDE = 25;
constexpr int HALF_POINTS = 50;
constexpr std::int32_t ORIGIN_Y = 350;
// 3640 of the 65536-unit circle is 20 degrees right of up, where both scopes print their range
// labels.
constexpr Angle LABEL_ANGLE = 3640;

ForwardScopeTables forward;
bool forwardBuilt = false;
CircleTable* outerCircle = nullptr;
CircleTable* innerCircle = nullptr;
std::int32_t circularFull[2], circularHalf[2];
bool circularBuilt = false;

// Takes unsigned angles so the loops can pass their sums straight in; sine and cosine are scaled
// so 32768 is one.
std::int32_t sin16(std::uint32_t a) { return sineOf(static_cast<Angle>(a)); }
std::int32_t cos16(std::uint32_t a) { return cosineOf(static_cast<Angle>(a)); }

Angle playerHeading() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    // With no player plane the scopes draw north-up.
    return plane != nullptr ? plane->heading : 0;
}

void buildForwardScopeTables() {
    // Arc points every 436 units, so the 25th point lies at 10464 units, about 57.5 degrees. Each
    // side is mirrored into the left table.
    for (int k = 0; k < ARC_SIDE; ++k) {
        const std::uint32_t a = static_cast<std::uint32_t>(k) * 436;
        // Dividing by 16384 doubles the radius and the later halving rounds it, leaving radius
        // 750. For example, sin 16384 (one half) gives 750 and then (750 + 1) / 2 = 375.
        const std::int32_t x = ((sin16(a) * 750 / 16384) + 1) / 2;
        const std::int32_t y = ORIGIN_Y - ((cos16(a) * 750 / 16384) + 1) / 2;
        forward.arcRight[k][0] = x;
        forward.arcRight[k][1] = y;
        forward.arcLeft[k][0] = -x;
        forward.arcLeft[k][1] = y;
    }
    // 50 points 1310 apart go round the whole circle (49 × 1310 = 64190), radius 375 about the
    // origin.
    for (int k = 0; k < HALF_POINTS; ++k) {
        const std::uint32_t a = static_cast<std::uint32_t>(k) * 1310;
        forward.half[k][0] = ((sin16(a) * 750 / 32768) + 1) / 2;
        forward.half[k][1] = ORIGIN_Y - ((cos16(a) * 750 / 32768) + 1) / 2;
    }
    forward.fullLabel[0] = sin16(LABEL_ANGLE) * 750 / 32768;
    forward.fullLabel[1] = ORIGIN_Y - cos16(LABEL_ANGLE) * 750 / 32768;
    forward.halfLabel[0] = forward.fullLabel[0] / 2;
    // The half label lies on the same 20-degree ray at half the radius.
    forward.halfLabel[1] = ORIGIN_Y - (cos16(LABEL_ANGLE) * 750 / 32768) / 2;
    forwardBuilt = true;
}

void buildCircularScopeTables() {
    // Circles are made only while the pointers are null, so a rebuild reuses them.
    if (outerCircle == nullptr) outerCircle = mfdMakeCircle(400, 50);
    if (innerCircle == nullptr) innerCircle = mfdMakeCircle(200, 50);
    circularFull[0] = sin16(LABEL_ANGLE) * 400 / 32768;
    // Negated because up is negative y, matching alongY about a centre of 0.
    circularFull[1] = -(cos16(LABEL_ANGLE) * 400 / 32768);
    circularHalf[0] = circularFull[0] / 2;
    circularHalf[1] = circularFull[1] / 2;
    circularBuilt = true;
}

// A text moved left by half its width (rounded up) from the point.
void printCentred(std::int32_t x, std::int32_t y, const char* text) {
    if (CurrentFont() == nullptr) return;
    mfdSetTextPos(x, y);
    // Rounds half the width up: a text 7 wide moves 4 left.
    MoveTextPos(-((GetTextWidth(text) + 1) / 2), 0);
    Print(text);
}

void printRange(const std::int32_t point[2], std::int32_t value) {
    if (CurrentFont() == nullptr) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    mfdSetTextPos(point[0], point[1]);
    PrintBoxedCentred(180, text);
}

void drawRanges(const std::int32_t full[2], const std::int32_t half[2], std::int32_t range) {
    SetTextColour(SCOPE);
    printRange(full, range);
    printRange(half, range >> 1);
}

void drawForwardScopeGrid(MFD* mfd) {
    // Below full detail every other table point is joined, which halves the lines.
    const int step = mfd->detail == 2 ? 1 : 2;
    for (int j = step; j < ARC_SIDE; j += step) {
        mfdDrawLine(SCOPE, forward.arcRight[j][0], forward.arcRight[j][1], forward.arcRight[j - step][0],
                    forward.arcRight[j - step][1]);
        mfdDrawLine(SCOPE, forward.arcLeft[j][0], forward.arcLeft[j][1], forward.arcLeft[j - step][0],
                    forward.arcLeft[j - step][1]);
    }
    int last = 0;
    // last ends at the final index the step reaches (48 with step 2, 49 with step 1); the line
    // after it closes the circle back to point 0.
    for (int j = step; j < HALF_POINTS; j += step) {
        mfdDrawLine(SCOPE, forward.half[j][0], forward.half[j][1], forward.half[j - step][0],
                    forward.half[j - step][1]);
        last = j;
    }
    mfdDrawLine(SCOPE, forward.half[0][0], forward.half[0][1], forward.half[last][0], forward.half[last][1]);
    mfdPlot(SCOPE, 0, ORIGIN_Y);
}

// A point at radius r along a about the centre (cx, cy).
std::int32_t alongX(std::uint32_t a, std::int32_t r) { return (sin16(a) * r) >> 15; }
std::int32_t alongY(std::uint32_t a, std::int32_t r, std::int32_t cy) { return cy - ((cos16(a) * r) >> 15); }

}  // namespace

const ForwardScopeTables& GetForwardScopeTables() {
    if (!forwardBuilt) buildForwardScopeTables();
    return forward;
}

void GetCircularScopeLabels(std::int32_t full[2], std::int32_t half[2]) {
    if (!circularBuilt) buildCircularScopeTables();
    full[0] = circularFull[0];
    full[1] = circularFull[1];
    half[0] = circularHalf[0];
    half[1] = circularHalf[1];
}

void DrawForwardScope(std::int32_t range, MFD* mfd, std::uint8_t style) {
    if (mfd == nullptr) return;
    if (!forwardBuilt) buildForwardScopeTables();
    drawForwardScopeGrid(mfd);
    if (mfd->detail == 0) return;
    const int s = style == 1 ? 10 : 30;
    // Starting at minus the heading makes tick 0 point at north on a heading-up scope.
    std::uint32_t a = 0xFFFFu - playerHeading();
    // Style 1 labels every third 10-degree tick; style 0 labels every 30-degree tick, so labels
    // always fall on 30-degree multiples.
    const int perLabel = 30 / s;
    int counter = 0;
    SetTextColour(SCOPE);
    // s × 182 approximates s degrees in 65536-unit angles (65536 / 360 ≈ 182.04).
    for (int i = 0; i < 360 / s; ++i, a = (a + static_cast<std::uint32_t>(s) * 182) & 0xFFFF) {
        const bool labelHere = counter == 0;
        // The counter advances before the visibility test, so skipped ticks still keep the labels
        // in step.
        if (++counter >= perLabel) counter = 0;
        // Only ticks within 0x2AA8 (about 60 degrees) either side of up fall on the arc.
        if (!(a < 0x2AA8 || a > 0xD548)) continue;
        const char* letter = i == 0 ? "N" : i == 90 / s ? "E" : i == 180 / s ? "S" : i == 270 / s ? "W" : nullptr;
        // Cardinal ticks reach in to 700 and odd ticks to 720, so the tick lengths alternate.
        const std::int32_t inner = letter != nullptr ? 700 : (i & 1) ? 720 : 710;
        mfdDrawLine(SCOPE, alongX(a, 748), alongY(a, 748, ORIGIN_Y), alongX(a, inner), alongY(a, inner, ORIGIN_Y));
        if (mfd->detail != 2 || !labelHere) continue;
        char text[8];
        if (letter != nullptr)
            std::snprintf(text, sizeof text, "%s", letter);
        else
            std::snprintf(text, sizeof text, "%2d", s * i / 10);
        SetTextColour(SCOPE);
        printCentred(alongX(a, 680), alongY(a, 680, ORIGIN_Y), text);
    }
    if (mfd->detail == 2) {
        DrawHeadingBox();
        drawRanges(forward.fullLabel, forward.halfLabel, range);
    }
}

void DrawCircularScope(std::int32_t range, MFD* mfd) {
    if (mfd == nullptr) return;
    if (!circularBuilt) buildCircularScopeTables();
    mfdDrawCircle(SCOPE, 0, 0, outerCircle);
    mfdDrawCircle(SCOPE, 0, 0, innerCircle);
    mfdPlot(SCOPE, 0, 0);
    if (mfd->detail == 0) return;
    std::uint32_t a = 0xFFFFu - playerHeading();
    // 0x1554 is about 30 degrees, giving 12 ticks round the circle; only the four cardinal ticks
    // are labelled.
    for (int i = 0; i < 12; ++i, a = (a + 0x1554) & 0xFFFF) {
        const char* letter = i == 0 ? "N" : i == 3 ? "E" : i == 6 ? "S" : i == 9 ? "W" : nullptr;
        const std::int32_t inner = letter != nullptr ? 350 : (i & 1) ? 370 : 360;
        mfdDrawLine(SCOPE, alongX(a, 398), alongY(a, 398, 0), alongX(a, inner), alongY(a, inner, 0));
        if (mfd->detail == 2 && letter != nullptr) {
            SetTextColour(SCOPE);
            printCentred(alongX(a, 330), alongY(a, 330, 0), letter);
        }
    }
    if (mfd->detail == 2) {
        DrawHeadingBox();
        drawRanges(circularFull, circularHalf, range);
    }
}

void DrawHeadingBox() {
    // Resets the viewport and clip to the whole MFD, so the box at the top is drawn even from a
    // scope drawn inside a smaller window.
    mfdSetViewport(-500, 499, -500, 499);
    mfdSetClip(-500, 499, -500, 499);
    SetTextColour(254);
    char text[16];
    // A heading of 16384 gives (16384 × 360) >> 16 = 90, printed "090".
    std::snprintf(text, sizeof text, "%03ld", static_cast<long>((std::int64_t{playerHeading()} * 360) >> 16));
    printCentred(0, -475, text);
    mfdDrawBox(SCOPE, -50, -495, 50, -455);
    mfdDrawLine(SCOPE, 0, -455, 0, -400);
}

void DrawLaunchZone(MFD* mfd) {
    SetTextColour(254);
    mfdSetViewport(-500, 499, -500, 499);
    mfdSetClip(-500, 499, -500, 499);
    if (CurrentTarget < 0 || GetObject(CurrentTarget) == nullptr) return;
    const std::int64_t M = HudWeaponMinRange, L = HudLaunchRange;
    // The circle's centre is the middle of the band between the weapon's minimum range and its
    // launch range, placed up the scope by mid × 750 / scale.
    const std::int64_t half = (L - M) / 2;
    const std::int64_t mid = M + half;
    const std::int64_t scale = radarRangeScale;
    // An empty band with the target on it, or no range scale: no circle.
    if (scale > 0) {
        // Above 2^20 both values lose their low 12 bits before the scaling.
        const std::int64_t y = mid > 1048576 ? (scale >> 12) != 0 ? (mid >> 12) * 750 / (scale >> 12) : 0
                                             : mid * 750 / scale;
        // Target distance is converted by 683 into the same units as the ranges.
        const double d = TARGETDIST * 683.0;
        const double spread = std::fabs(static_cast<double>(mid) - d) + static_cast<double>(half);
        if (spread != 0.0) {
            // The radius is half² × 750 / (scale × (|mid − d| + half)). With the target at mid it
            // is the band's half-width on the scope; a target further from mid shrinks it.
            const double r = static_cast<double>(half) / spread * static_cast<double>(half) * 750.0 /
                             static_cast<double>(scale);
            mfdDrawCircle(254, 0, static_cast<std::int32_t>(ORIGIN_Y - y), mfdScratchCircle(truncate32(r), 64));
        }
    }
    DrawAimPoint(mfd);
}

void DrawAimPoint(MFD*) {
    if (ShootTarget == nullptr || CurrentTarget < 0 || GetObject(CurrentTarget) == nullptr) return;
    if (GetObjectClass(CurrentTarget) != OBJECT_PLANE) return;
    // The lead point is drawn only for planes inside the launch range, with the distance converted
    // by the same 683 factor as the launch zone.
    if (!(static_cast<double>(HudLaunchRange) > TARGETDIST * 683.0)) return;
    std::int16_t point[2];
    if (FindTargetLeadPoint(point)) hudDrawMarker(point[0], point[1]);
}
