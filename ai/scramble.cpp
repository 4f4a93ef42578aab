#include "ai/scramble.h"

#include <algorithm>
#include <cstdio>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "campaign/airbaseman.h"
#include "campaign/rank.h"
#include "campaign/war_pending.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "gui/drawutil.h"
#include "gui/frontloop.h"
#include "gui/level_pending.h"
#include "gui/mapzoom.h"
#include "missions/mdlwords.h"
#include "planner/icons.h"
#include "planner/mapview.h"
#include "render/line2d.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"

std::int16_t ScrambleTargets[SCRAMBLE_TARGETS] = {-1, -1, -1, -1};
std::int32_t ScrambleAnswer = 0;
std::uint8_t (*ScrambleFrontEndStep)(int, char**) = UpdateFrontEnd;

namespace {

constexpr int WAR_ROOM_SCREEN = 53;
constexpr std::uint8_t SIDE_OUT_OF_WAR = 6;
// The map's whole theatre, and the margin (tiles) around a scramble's zoom.
constexpr std::int32_t THEATRE = 400;
constexpr int SCREEN_TEXT = 254;
constexpr int CROSS_ARM = 4;  // pixels
// The screen's layout: labels at x 10, their values after a colon at 150,
// lines 20 apart from y 20; the icon cells are 16 pixels.
constexpr int LABEL_X = 10, VALUE_X = 150, FIRST_LINE = 20, LINE_STEP = 20;
constexpr int SCREEN_WIDTH = 400, ICON_CELL = 16;
const char* const PLANE_ICON = "ALLY PLANE";

struct Scan {
    std::int16_t main = -1;  // the flight the scramble is due against
    int intruders = 0;       // planes of the enemy flights within 17 tiles
};

// Step 2: the enemy flights about the base, the close ones listed.
Scan scanIntruders(std::uint8_t side, std::int32_t baseNorth, std::int32_t baseEast) {
    Scan scan;
    int listed = 0;
    for (std::int16_t id = 0; id < numflights; ++id) {
        const Flight* flight = GetFlight(id);
        if (!flight || flight->memberCount == 0 || flight->mode == AI_BLANK || flight->mode == AI_WAITING_IN_HANGAR)
            continue;
        if (!IsAllegianceOnSide(flight->allegiance) ||
            SideRelation[side][GetAllegianceSide(flight->allegiance)] != RELATION_ENEMY)
            continue;
        const std::int64_t dn = std::int64_t(MetresToTile(flight->pos[0])) - baseNorth;
        const std::int64_t de = std::int64_t(MetresToTile(flight->pos[1])) - baseEast;
        const std::int64_t d2 = dn * dn + de * de;
        if (d2 > SCRAMBLE_WATCH) continue;
        scan.intruders += flight->memberCount;
        const bool due = d2 <= SCRAMBLE_DUE;
        if (due) scan.main = id;
        // The first three watched flights are listed, and a flight the
        // scramble is due against may take the fourth slot; each flight once.
        if (listed < 3 || (due && listed < SCRAMBLE_TARGETS)) ScrambleTargets[listed++] = id;
        if (listed == SCRAMBLE_TARGETS) break;
    }
    return scan;
}

// The map zoomed to the base and the listed flights (tiles; the map's y runs
// from the north edge of the theatre).
void zoomToScramble(const Airbase& base, MapView* view) {
    if (!view) return;
    std::int32_t x0 = MetresToTile(base.position[1]), x1 = x0;
    std::int32_t y0 = THEATRE - MetresToTile(base.position[0]), y1 = y0;
    for (std::int16_t id : ScrambleTargets) {
        const Flight* flight = GetFlight(id);
        if (!flight) continue;
        const std::int32_t x = MetresToTile(flight->pos[1]), y = THEATRE - MetresToTile(flight->pos[0]);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    ZoomMapToRect(x0, y0, x1, y1, view);
}

// A tile position (north, east metres) in the map gadget's pixels.
void gadgetPoint(const MapView* view, double north, double east, std::int16_t* x, std::int16_t* y) {
    MapToGadgetXY(view, static_cast<std::int16_t>(MetresToTile(east)),
                  static_cast<std::int16_t>(THEATRE - MetresToTile(north)), x, y);
}

// The screen over the war room's map: the base's cross, a line from it to
// each listed target, the texts and the rating's plane icons.
void drawScrambleScreen(int airbase, const Airbase& base, const ScrambleOffer& offer) {
    const MapView* view = GetWarRoomMapView();
    if (!view) return;
    std::int16_t bx = 0, by = 0;
    gadgetPoint(view, base.position[0], base.position[1], &bx, &by);
    DrawLine2D(SCREEN_TEXT, 0, bx - CROSS_ARM, by - CROSS_ARM, bx + CROSS_ARM, by + CROSS_ARM);
    DrawLine2D(SCREEN_TEXT, 0, bx - CROSS_ARM, by + CROSS_ARM, bx + CROSS_ARM, by - CROSS_ARM);
    for (std::int16_t id : ScrambleTargets) {
        const Flight* flight = GetFlight(id);
        if (!flight) continue;
        std::int16_t tx = 0, ty = 0;
        gadgetPoint(view, flight->pos[0], flight->pos[1], &tx, &ty);
        DrawLine2D(SCREEN_TEXT, 0, bx, by, tx, ty);
    }
    for (const ScrambleText& t : ScrambleScreenTexts(airbase, offer))
        PrintShadowed(SCREEN_TEXT, t.x, t.y, "%s", t.text.c_str());
    const int icon = FindIconName(PLANE_ICON);
    if (icon < 0) return;
    for (const ScrambleIcon& i : ScrambleScreenIcons(offer)) DrawIcon(nullptr, i.x, i.y, icon, nullptr, 0, 0);
}

// Step 6: the player answers on the scramble screen; taking it starts the
// player's scramble sortie at once.
void offerToPlayer(int airbase, const Airbase& base, std::int16_t main, int intruders) {
    const ScrambleOffer offer = MakeScrambleOffer(GetAirbasePackagePlanes(airbase, 0), intruders);
    ShowTitleBar("Scramble!");
    zoomToScramble(base, GetWarRoomMapView());
    drawScrambleScreen(airbase, base, offer);
    ScrambleAnswer = 0;
    while (ScrambleAnswer == 0)
        if (ScrambleFrontEndStep(0, nullptr)) break;  // the front end closes: declined
    if (ScrambleAnswer == 1) {
        LaunchScrambleMission(airbase, main, 1);
        BackupCampaignBlocks();
        ScrambleSortie = CampaignSortie{};
        ScrambleSortie.airbase = static_cast<std::int16_t>(airbase);
        ScrambleSortie.playerRole = 2;
        ScrambleSortie.missionType = 22;
        ScrambleSortie.target = main;
        ScrambleSortie.playerFlight = 0;
        std::snprintf(ScrambleSortie.description, sizeof ScrambleSortie.description, "%s", "Scramble!");
        ScrambleSortie.planes = offer.planes;
        ScrambleSortie.value = offer.score;
        CurrentSortie = &ScrambleSortie;
        StartCampaignMission();
        return;
    }
    LaunchScrambleMission(airbase, main, 0);
    if (MapView* view = GetWarRoomMapView()) ZoomMapToRect(0, 0, THEATRE, THEATRE, view);
}

}  // namespace

ScrambleOffer MakeScrambleOffer(int available, int intruders) {
    ScrambleOffer offer{};
    offer.intruders = intruders;
    offer.planes = std::max(1, std::min(available, intruders / 4));
    offer.score = offer.planes * intruders * 3;
    return offer;
}

std::vector<ScrambleText> ScrambleScreenTexts(int airbase, const ScrambleOffer& offer) {
    std::vector<ScrambleText> texts;
    char line[128];
    texts.push_back({LABEL_X, FIRST_LINE, "Scramble!", true});
    texts.push_back({LABEL_X, FIRST_LINE + LINE_STEP, "INTERCEPT AND DESTROY:", false});
    int y = FIRST_LINE + 2 * LINE_STEP;
    for (std::int16_t id : ScrambleTargets) {
        const Flight* flight = GetFlight(id);
        if (!flight) continue;
        const char* type = flight->planeType < PLANE_TYPE_NAME_COUNT ? PlaneTypeNames[flight->planeType] : "";
        const char* callsign = flight->callsign < CALLSIGN_NAME_COUNT ? CallsignNames[flight->callsign] : "";
        std::snprintf(line, sizeof line, "%s x %d - %s %d", type, int(flight->memberCount), callsign,
                      int(flight->callsignNumber));
        texts.push_back({LABEL_X, y, line, false});
        y += LINE_STEP;
    }
    // The labels and their values after a colon; the rating's planes are
    // icons drawn after its colon (ScrambleScreenIcons).
    texts.push_back({LABEL_X, y, "Rating", false});
    texts.push_back({VALUE_X, y, ":", false});
    y += LINE_STEP;
    texts.push_back({LABEL_X, y, "Mission Score", false});
    std::snprintf(line, sizeof line, ": %d", offer.score);
    texts.push_back({VALUE_X, y, line, false});
    y += LINE_STEP;
    const std::int32_t rating = CampaignWar.ratingScore;
    const bool promotion = GetCampaignRank(rating + offer.score) > GetCampaignRank(rating);
    texts.push_back({LABEL_X, y, "Possible Promotion", false});
    texts.push_back({VALUE_X, y, promotion ? ": Yes" : ": No", false});
    y += LINE_STEP;
    const char* name = GetAirbaseName(airbase);
    texts.push_back({LABEL_X, y, "Take Off", false});
    std::snprintf(line, sizeof line, ": %s", name ? name : "");
    texts.push_back({VALUE_X, y, line, false});
    return texts;
}

std::vector<ScrambleIcon> ScrambleScreenIcons(const ScrambleOffer& offer) {
    std::vector<ScrambleIcon> icons;
    int listed = 0;
    for (std::int16_t id : ScrambleTargets) listed += GetFlight(id) != nullptr;
    // The rating's line follows the target lines; the text's top is the
    // line's y, the icon is centred on its cell.
    const int y = FIRST_LINE + (2 + listed) * LINE_STEP + ICON_CELL / 2;
    const int first = VALUE_X + ICON_CELL;  // the colon's cell left free
    for (int i = 0; i < offer.planes; ++i) {
        const int x = first + i * ICON_CELL + ICON_CELL / 2;
        if (x + ICON_CELL / 2 > SCREEN_WIDTH) break;
        icons.push_back({x, y});
    }
    return icons;
}

void CheckAirbaseScramble(int airbase) {
    for (std::int16_t& target : ScrambleTargets) target = -1;
    const Airbase* base = GetAirbase(airbase);
    if (!base || !IsAllegianceOnSide(base->allegiance)) return;
    const std::uint8_t side = GetAllegianceSide(base->allegiance);
    if (side >= 7 || SideWarMode[side] == SIDE_OUT_OF_WAR) return;
    AirbaseWar* record = GetAirbaseRecord(airbase);
    if (!record) return;
    const Scan scan = scanIntruders(side, MetresToTile(base->position[0]), MetresToTile(base->position[1]));
    std::int32_t& timer = record->countdown[0];
    if (scan.main == -1) {
        timer = -1;
        return;
    }
    const AirbaseZoneRecord& zone = AirbaseZoneTable[record->zone < AIRBASE_ZONES ? record->zone : 1];
    if (timer > 0) timer -= static_cast<std::int32_t>(GameTimeDiff(&record->lastUpdate, &GameClock));
    if (timer > 0) return;
    timer = zone.interval[0] * 60;
    if (record->active[0] >= zone.limit[0] || record->effectiveDamage >= SCRAMBLE_READINESS) return;
    ++record->active[0];
    if (side == PlayerSide && WarRoomScrambleAlert && CurrentGuiWindowCode == WAR_ROOM_SCREEN)
        offerToPlayer(airbase, *base, scan.main, scan.intruders);
    else
        LaunchScrambleMission(airbase, scan.main, 0);
}
