/*
 * Builds and draws the player's landing approach. UpdateApproach follows the player flight's home
 * airbase and runway and calls BuildApproachRecord only when either changes; that fills the single
 * record Approach.records[0][0] with the runway's centre, half sizes, heading, near end and a
 * glide-path start point. DrawIlsApproachCues reads that record every frame to set the speed and
 * glide-path cue words and to draw boxes along the line from runway end to glide start, and
 * DrawRunwayDebug outlines the runway from it. ResetApproach clears the airbase so the next update
 * rebuilds.
 */
#include "avionics/approach.h"

#include <cmath>
#include <cstdio>

#include "ai/flightquery.h"
#include "cockpit/dispcmd.h"
#include "cockpit/huddisp.h"
#include "cockpit/hudvars.h"
#include "cockpit/insts.h"
#include "cockpit/mfdview.h"
#include "flight/planetype.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/shapeint.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

ApproachState Approach = {nullptr, -1, -1, nullptr, 0, {}};

namespace {

// The runway rows' metres in 8-foot units, at the precision the approach uses.
constexpr double RUNWAY_METRES_TO_UNITS = 0.410105;
// A terrain tile's side in world units; adding half of it reaches a tile's centre.
constexpr std::int32_t TILE = 2048;
// A full turn of 65536 angle units over 2 pi radians, truncated: a heading of pi/2 gives 16383.
constexpr double ANGLE_UNITS_PER_RADIAN = 10430.0;
// The glide-path cue's band of pitch to the runway end (16-bit angle units):
// 496 is 2.72 degrees, 596 is 3.27 degrees.
constexpr std::int32_t GLIDE_LOW = 496;
constexpr std::int32_t GLIDE_HIGH = 596;
// The frames ride at least this far above the ground (8-foot units: 80 feet).
constexpr std::int32_t FRAME_CLEARANCE = 10;

// Halves round away from zero.
std::int32_t roundToInt(double v) { return static_cast<std::int32_t>(std::lround(v)); }

const SSTarget* approachArea() {
    return Approach.airbase != nullptr ? GetTargetArea(Approach.airbase->area) : nullptr;
}

// snprintf cuts the text to the buffer and always ends it with a terminator.
void setCue(char* word, std::size_t size, const char* text) { std::snprintf(word, size, "%s", text); }

void drawScreenLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    // DrawClippedLine draws from GlobalLine, so the record is filled first.
    GlobalLine.line = LineRecord{static_cast<std::int16_t>(HUDCOL), static_cast<std::int16_t>(x0),
                                 static_cast<std::int16_t>(y0), static_cast<std::int16_t>(x1),
                                 static_cast<std::int16_t>(y1)};
    DrawClippedLine();
}

}  // namespace

void ResetApproach() {
    // Clearing the airbase makes the next UpdateApproach's comparison fail, so the record is
    // rebuilt; the runway index is left as it was.
    Approach.airbase = nullptr;
    Approach.runways = nullptr;
    Approach.runwayCount = 0;
}

void UpdateApproach() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    // No plane or flight leaves the previous approach as it stands.
    if (plane == nullptr) return;
    const Flight* flight = GetFlight(plane->flight);
    if (flight == nullptr) return;
    const Airbase* airbase = GetAirbase(flight->homeAirbase);
    // No airbase (255) or one outside the store: no approach.
    if (airbase == nullptr) {
        Approach.runwayCount = 0;
        return;
    }
    // The record is rebuilt only when the airbase or the runway changes.
    if (airbase == Approach.airbase && flight->runway == Approach.runway) return;
    Approach.airbaseIndex = flight->homeAirbase;
    Approach.airbase = airbase;
    // A missing template leaves runways null, so BuildApproachRecord gives no approach.
    Approach.runways = airbase->templ != nullptr ? airbase->templ->runways : nullptr;
    Approach.runway = flight->runway;
    BuildApproachRecord();
}

void BuildApproachRecord() {
    // Zeroed first so that every early return below leaves no approach.
    Approach.runwayCount = 0;
    const AirbaseTemplate* templ = Approach.airbase != nullptr ? Approach.airbase->templ : nullptr;
    const SSTarget* area = approachArea();
    if (Approach.runways == nullptr || templ == nullptr || area == nullptr) return;
    // A runway the template does not have gives no approach.
    if (Approach.runway < 0 || Approach.runway >= templ->runwayCount || Approach.runway >= MAX_RUNWAYS) return;
    // The template's runway count, though only the current runway's record is filled.
    Approach.runwayCount = templ->runwayCount;
    const AirbaseRunway& row = Approach.runways[Approach.runway];
    ApproachRecord& r = Approach.records[0][0];
    // For example a 3000-metre runway gives 3000 x 0.410105 / 2 = 615.16, stored as 615 units.
    const std::int32_t halfLength = roundToInt(row.length * RUNWAY_METRES_TO_UNITS / 2);
    r.halfLength = static_cast<std::int16_t>(halfLength);
    r.halfWidth = static_cast<std::int16_t>(roundToInt(row.width * RUNWAY_METRES_TO_UNITS / 2));
    r.centre[0] = roundToInt(area->tileX * TILE + row.xOffset * RUNWAY_METRES_TO_UNITS + TILE / 2);
    r.centre[2] = roundToInt(area->tileZ * TILE + row.zOffset * RUNWAY_METRES_TO_UNITS + TILE / 2);
    // The record's Y is the negated ground height, so a smaller Y is higher.
    r.centre[1] = -GetGroundHeight(0, r.centre[0], r.centre[2]);
    const double heading = GetRunwayHeading(static_cast<std::uint8_t>(Approach.airbaseIndex), Approach.runway);
    r.heading = static_cast<Angle>(static_cast<std::uint32_t>(roundToInt(heading * ANGLE_UNITS_PER_RADIAN)));
    // With this rotation the vector (0, halfLength) turns into the offset from the centre to the
    // runway end along the heading.
    SetRotation2D(static_cast<Angle>(0x8000 - r.heading));
    std::int16_t d[2];
    Rotate2D(d, 0, r.halfLength);
    r.runwayEnd[0] = r.centre[0] + d[0];
    r.runwayEnd[1] = r.centre[1];
    r.runwayEnd[2] = r.centre[2] + d[1];
    // The glide path starts four half-lengths (two runway lengths) beyond that end, raised by that
    // distance times GLIDE_SLOPE_TAN / 32768; a halfLength of 615 puts it 2460 units out.
    Rotate2D(d, 0, static_cast<std::int16_t>(4 * halfLength));
    r.glideStart[0] = r.runwayEnd[0] + d[0];
    r.glideStart[1] = r.runwayEnd[1] - 4 * halfLength * GLIDE_SLOPE_TAN / 32768;
    r.glideStart[2] = r.runwayEnd[2] + d[1];
    // A 20-unit vector along the same rotated axis, by which the frames' corners are offset.
    Rotate2D(r.step, 0, 20);
}

bool GetApproachAirbasePosition(std::int32_t& x, std::int32_t& z) {
    const SSTarget* area = Approach.runwayCount > 0 ? approachArea() : nullptr;
    if (area == nullptr) {
        x = z = 0;
        return false;
    }
    // The centre of the airbase's tile; with no approach both are 0 and the result false.
    x = area->tileX * TILE + TILE / 2;
    z = area->tileZ * TILE + TILE / 2;
    return true;
}

const char* ApproachSpeedCue(double speed, double stall) {
    // With a stall speed of 100: 210 is FAST, 140 is SLOW, 150 and 200 are EVEN.
    return speed > 2.0 * stall ? "FAST" : speed < 1.5 * stall ? "SLOW" : "EVEN";
}

const char* GlidePathCue(Angle pitch) {
    // Signed: a runway end above the plane (a pitch past half a turn) is a low approach.
    const std::int32_t p = static_cast<std::int16_t>(pitch);
    // For example 550 reads LEVEL, and 0xFF00, signed -256, reads LOW.
    return p > GLIDE_HIGH ? "HIGH" : p < GLIDE_LOW ? "LOW" : "LEVEL";
}

void GetApproachFramePoint(int k, std::int32_t p[3]) {
    const ApproachRecord& r = Approach.records[0][0];
    // k = 0 is the runway end and k = 5 the glide start; the product is taken before the division
    // by 5.
    for (int i = 0; i < 3; ++i) p[i] = r.runwayEnd[i] + k * (r.glideStart[i] - r.runwayEnd[i]) / 5;
    const std::int32_t ceiling = -GetGroundHeight(0, p[0], p[2]) - FRAME_CLEARANCE;
    // A point lower than the clearance is raised to it: with ground height 100 the ceiling is
    // -110, so a Y of -105 becomes -110.
    if (p[1] > ceiling) p[1] = ceiling;
}

void DrawIlsApproachCues() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr || Approach.airbase == nullptr || !ilsMarkers) return;
    SetHudWindows();
    // The cue words are cleared before the early returns, so no stale cue stays on the ground or
    // out of range.
    SPEEDSTRING[0] = '\0';
    ALTSTRING[0] = '\0';
    if (Approach.runwayCount == 0 || plane->onGround) return;
    const double north = plane->fmPosition.x - Approach.airbase->position[0];
    const double east = plane->fmPosition.y - Approach.airbase->position[1];
    // Only the horizontal distance to the airbase is checked.
    if (std::sqrt(north * north + east * east) > APPROACH_CUE_RANGE) return;

    // Compared at the flight model's float precision, so that a speed of
    // exactly 1.5 or 2 stall speeds reads "EVEN".
    const double stall = static_cast<float>(GetStallSpeed(APPROACH_REFERENCE_TYPE, plane->fmPosition.z));
    setCue(SPEEDSTRING, sizeof SPEEDSTRING, ApproachSpeedCue(plane->fmSpeed, stall));

    const ApproachRecord& r = Approach.records[0][0];
    const IntVector a = {r.runwayEnd[0], r.runwayEnd[1], r.runwayEnd[2]};
    // The position shifted right by 8 to the record's scale.
    const IntVector eye = {plane->pos.x >> 8, plane->pos.y >> 8, plane->pos.z >> 8};
    Angle angles[2];
    GetDirectionAngles(angles, a, eye);
    setCue(ALTSTRING, sizeof ALTSTRING, GlidePathCue(angles[0]));

    for (int k = 0; k < APPROACH_FRAMES; ++k) {
        std::int32_t p[3];
        GetApproachFramePoint(k, p);
        const std::int32_t corners[4][3] = {{p[0] - r.step[0], p[1] - FRAME_CLEARANCE, p[2] - r.step[1]},
                                            {p[0] + r.step[0], p[1] - FRAME_CLEARANCE, p[2] + r.step[1]},
                                            {p[0] + r.step[0], p[1] + FRAME_CLEARANCE, p[2] + r.step[1]},
                                            {p[0] - r.step[0], p[1] + FRAME_CLEARANCE, p[2] - r.step[1]}};
        std::int16_t s[4][2];
        bool shown = true;
        // A frame is drawn only if all four corners project and fall inside the HUD window;
        // otherwise the whole frame is skipped.
        for (int c = 0; c < 4 && shown; ++c)
            shown = ProjectHudPoint(s[c], corners[c][0], corners[c][1], corners[c][2]) && IsInHudWindow(s[c][0], s[c][1]);
        if (!shown) continue;
        // The (c + 1) % 4 index joins the last corner back to the first.
        for (int c = 0; c < 4; ++c) mfdDrawLine(HUDCOL, s[c][0], s[c][1], s[(c + 1) % 4][0], s[(c + 1) % 4][1]);
    }
}

void DrawRunwayDebug() {
    if (CurrentDrawTable != nullptr && CurrentDrawTable->printText6)
        CurrentDrawTable->printText6(HUDCOL, 0, 0, "RUNWAY DEBUG");
    if (Approach.airbase == nullptr) return;
    for (int n = 0; n < Approach.runwayCount && n < APPROACH_RUNWAYS; ++n) {
        const ApproachRecord& r = Approach.records[n][0];
        // Only the current approach's record is filled; the others hold no runway.
        if (r.halfLength == 0 && r.halfWidth == 0) continue;
        SetRotation2D(static_cast<Angle>(-r.heading));
        const std::int16_t signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        std::int16_t s[4][2];
        bool shown = true;
        for (int c = 0; c < 4 && shown; ++c) {
            std::int16_t d[2];
            // The corners lie half a width across and half a length along the runway from its
            // centre.
            Rotate2D(d, static_cast<std::int16_t>(signs[c][0] * r.halfWidth),
                     static_cast<std::int16_t>(signs[c][1] * r.halfLength));
            shown = ProjectPointInt(s[c], r.centre[0] + d[0], r.centre[1], r.centre[2] + d[1]) != 0;
        }
        if (!shown) continue;
        for (int c = 0; c < 4; ++c) drawScreenLine(s[c][0], s[c][1], s[(c + 1) % 4][0], s[(c + 1) % 4][1]);
    }
}
