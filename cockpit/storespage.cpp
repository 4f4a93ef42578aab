/*
 * Draws the weapons and stores MFD page for the player's plane or a chosen member of his flight,
 * and handles clicks on its store and gun boxes. DrawWeaponsPage fills a PageContext with the
 * player, the shown plane and its id, whether the page is the player's own, and the MFD. It then
 * calls the section drawers in a fixed order, with the plan outline and title drawn last, over the
 * boxes. Store boxes register hot areas with the box as id and the station as user value, and
 * StoreBoxClick reads these back to set the player's selected station and HUD mode.
 * stationHighlight links drawing and clicks: a click sets the highlighted box, and a change of
 * selected station between drawings puts it back on box 0.
 */
#include "cockpit/storespage.h"

#include <algorithm>
#include <cstdio>

#include "ai/flightquery.h"
#include "avionics/avionics.h"
#include "cockpit/buttons.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "cockpit/mfdview.h"
#include "cockpit/symbols.h"
#include "core/gametime.h"
#include "flight/sysdamage.h"
#include "input/controls.h"
#include "missions/gameopts.h"
#include "render/font.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

// Starts zeroed: station 0, box 0, previous 0.
StationHighlightRecord stationHighlight = {};
// Starts with no ticks, frame colour 12 and text colour 254; drawFireWarning swaps the two
// colours.
FireWarningBlink FireBlink = {0, 12, 254};

namespace {

// Origin of the plan outline: hook offsets are added to it, and the gun box is centred on it.
constexpr std::int32_t PLAN_X = 0, PLAN_Y = 155;
// Side of each store box in page units; drawStoreBox places the boxes by their offsets from the
// hook.
constexpr int STORE_BOX = 24;
// Weapon types the page asks HasWeapon about: this one picks the drop-tank gauge, DECOY_STORE the
// DECOY box and its station count.
constexpr std::uint8_t FUEL_STORE = 69;
constexpr std::uint8_t DECOY_STORE = 74;
// mfdDrawTextBox skips its fill when given 200, so boxes with this value show only their frame and
// text.
constexpr int NO_FILL = 200;
// The box colour before any hook's weapon class set one.
constexpr int FIRST_STORE_COLOUR = 16;

// Indexed by wing position 0 to 3, as read from flightSlot or wingmanIndex.
const char* const PositionNames[4] = {"LEAD", "TWO", "THREE", "FOUR"};

// The member's weapons the page lists, in this order, with their colours.
struct ListedWeapon {
    std::uint8_t type;
    const char* name;
    int colour;
};
// The first three entries are listed in colour 16 and the rest in 14; an entry appears only when
// SumWeaponCount finds at least one station carrying its type.
constexpr ListedWeapon WingmanWeapons[] = {
    {4, "AIM9X", 16},   {6, "AIM120C", 16}, {7, "AIM120R", 16}, {15, "AGM65G", 14}, {16, "AGM65H", 14},
    {17, "AGM84A", 14}, {18, "AGM84E", 14}, {20, "AGM88", 14},  {28, "JDAM", 14},   {29, "GBU24", 14},
    {36, "MK82R", 14},  {37, "MK82F", 14},  {38, "MK83F", 14},  {43, "LAU68", 14},  {46, "MK20", 14},
};

// What one drawing shows.
struct PageContext {
    // Never null during a drawing: DrawWeaponsPage returns first when the player's plane is
    // missing.
    Plane* player;
    // The player's plane, or the chosen flight member's; choosePlane sets it.
    Plane* shown;
    ObjectId shownId;
    // True only when the shown plane is the player's; it decides the hot areas, the bay lowering
    // and which sections are drawn.
    bool own;
    MFD* mfd;
};

bool fontReady() { return CurrentFont() != nullptr; }

void printAt(std::int32_t x, std::int32_t y, const char* text) { mfdPrintAt(x, y, text); }

void printRightAligned(std::int32_t x, std::int32_t y, const char* text) { mfdPrintRightAligned(x, y, text); }

void printCentred(std::int32_t x, std::int32_t y, const char* text) {
    // mfdDrawCentredText also checks for a font, so without one nothing is printed.
    if (fontReady()) mfdDrawCentredText(x, y, text);
}

void textBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, int frame, int fill,
             int textColour, const char* line1, const char* line2 = nullptr) {
    // The list ends at the first null, so with no second line only line1 is printed, and with
    // line1 null none is.
    const char* lines[3] = {line1, line2, nullptr};
    mfdDrawTextBox(x, y, width, height, frame, fill, textColour, lines);
}

std::uint8_t weaponClassOf(std::uint8_t type) {
    const WeaponType* row = GetWeaponTypeRow(type);
    // A type without a row counts as class 0, which selectForHud and drawStores both leave alone.
    return row != nullptr ? row->weaponClass : 0;
}

// Class 1 sets HUD mode 3 and " AA HUD", class 2 mode 4 and " AG HUD"; any other class leaves both
// as they were.
void selectForHud(std::uint8_t weaponClass) {
    if (weaponClass == 1) {
        hudmode = 3;
        std::snprintf(MODENAME, sizeof MODENAME, "%s", " AA HUD");
    } else if (weaponClass == 2) {
        hudmode = 4;
        std::snprintf(MODENAME, sizeof MODENAME, "%s", " AG HUD");
    }
}

// The shown plane: the player's, or the chosen member of his flight; a
// member that is gone puts the page back on the player's own plane.
// False (no title this time) after such a fall-back.
bool choosePlane(PageContext& page) {
    // Starts on the player's own plane, so every early return below leaves the own page.
    page.shown = page.player;
    page.shownId = PlayerPlaneId;
    if (wingmanIsSelf) return true;
    const Flight* flight = GetFlight(page.player->flight);
    ObjectId member = -1;
    // The index is checked against FLIGHT_MEMBERS before the member array is read; with no flight
    // or an index out of range, member stays -1.
    if (flight != nullptr && wingmanIndex >= 0 && wingmanIndex < FLIGHT_MEMBERS) member = flight->members[wingmanIndex];
    if (Plane* plane = GetPlane(member)) {
        page.shown = plane;
        page.shownId = member;
        return true;
    }
    // Falls back to the own page and sets the index to the player's own wing position, read the
    // same way drawTitle reads a member's.
    wingmanIsSelf = 1;
    wingmanIndex = (page.player->flightSlot & WING_POSITION_MASK) >> WING_POSITION_SHIFT;
    return false;
}

// ---- store boxes -----------------------------------------------------------------------------

void drawStoreBox(const PageContext& page, const SymbolHook* hook, int colour, int part) {
    // Hook offsets are relative to the plan origin.
    const std::int32_t hx = PLAN_X + hook->x, hy = PLAN_Y + hook->y;
    const int station = hook->value;
    const int half = STORE_BOX / 2;
    std::int32_t x1 = 0, y1 = 0;
    int box = part;
    // Part 3 is a lone store centred on the hook; 0 the left box, 1 the right, 2 the one below.
    // For a hook at (0, 0), part 0 spans x -42 to -18 and y -12 to 12, and part 2 spans x -12 to
    // 12 and y 18 to 42.
    switch (part) {
    case 3: x1 = hx - half; y1 = hy - half; break;
    case 0: x1 = hx - 42; y1 = hy - half; break;
    case 1: x1 = hx + 18; y1 = hy - half; break;
    case 2: x1 = hx - half; y1 = hy + 18; break;
    default: {
        // A weapon bay: the pylon, then the store, lowered while the player's
        // selected station hangs in the open bay.
        const bool lowered = page.own && station == page.player->selectedStation &&
                             (page.player->flags & PLANE_FLAG_MAIN_BAY) != 0;
        // The pylon runs 20 units below the hook, or 60 when lowered, and the store box hangs from
        // its end.
        const std::int32_t t = hy + (lowered ? 60 : 20);
        mfdDrawBox(colour, hx - 6, hy, hx + 6, t);
        x1 = hx - half;
        y1 = t;
        // A bay store always counts as box 0 for the highlight and its hot area.
        box = 0;
        break;
    }
    }
    const std::int32_t x2 = x1 + STORE_BOX, y2 = y1 + STORE_BOX;
    // Filled only when this hook's station is the shown plane's selected station and this box is
    // the highlighted one.
    if (station == page.shown->selectedStation && box == stationHighlight.box)
        mfdFillBox(colour, x1, y1, x2, y2);
    else
        mfdDrawBox(colour, x1, y1, x2, y2);
    // Only the player's own page gets clickable boxes: the hot area's id is the box and its user
    // value the station.
    if (page.own) mfdAddHotArea(box, x1, x2, y1, y2, station, StoreBoxClick, page.mfd);
}

void drawStores(const PageContext& page) {
    const SymbolGroup* group = BaySymbols.outline;
    if (group == nullptr) return;
    // The colour carries over from one hook to the next: a station whose weapon class is neither 1
    // nor 2 keeps the previous hook's colour.
    int colour = FIRST_STORE_COLOUR;
    for (const SymbolHook* hook = group->hooks; hook != nullptr; hook = hook->next) {
        // The symbol file is data: a hook naming no station is left out.
        if (hook->value < 0 || hook->value >= PLANE_STATIONS) continue;
        const WeaponStation& station = page.shown->stations[hook->value];
        const std::uint8_t weaponClass = weaponClassOf(station.weaponType);
        if (weaponClass == 1) colour = 16;
        if (weaponClass == 2) colour = 14;
        const std::uint16_t count = static_cast<std::uint16_t>(station.count);
        // A kind 1 (bay) hook shows a single lowered-or-raised store when loaded; any other hook
        // shows one box for one store, the left and lower boxes for two, and all three for three
        // or more.
        if (hook->kind == 1) {
            if (count > 0) drawStoreBox(page, hook, colour, 4);
            continue;
        }
        if (count == 0) continue;
        if (count == 1) {
            drawStoreBox(page, hook, colour, 3);
            continue;
        }
        drawStoreBox(page, hook, colour, 0);
        drawStoreBox(page, hook, colour, 2);
        if (count >= 3) drawStoreBox(page, hook, colour, 1);
    }
}

// ---- gun, fuel, counters ------------------------------------------------------------------------

void drawGunBox(const PageContext& page) {
    const std::int32_t rounds = page.shown->stations[GUN_STATION].count;
    // The full load the quarter colour compares against: 515 at realism option 3 when no network
    // game runs, 1760 otherwise. With 1760, 400 rounds is below 440 and shows colour 13.
    const std::int32_t full = GameOptions[OPTION_REALISM] == 3 && !NetGameActive ? 515 : 1760;
    // The frame is bright only when the gun is the player's selected station on his own page.
    const int frame = page.own && page.player->selectedStation == GUN_STATION ? 254 : 20;
    char text[24];
    std::snprintf(text, sizeof text, "GUN--%d", static_cast<int>(rounds));
    textBox(PLAN_X, PLAN_Y, 250, 55, frame, GetQuarterColour(full, rounds), 254, text);
    // The gun's hot area is added whether or not the page is the player's own; it covers the 250
    // by 55 box centred on the plan origin.
    mfdAddHotArea(0, PLAN_X - 125, PLAN_X + 125, PLAN_Y - 27, PLAN_Y + 27, GUN_STATION, GunBoxClick, page.mfd);
}

// Shown when no external fuel is left but a drop tank is carried: a box filled with 180 and DROP
// stacked letter by letter.
void drawDropTankGauge(std::int32_t x, std::int32_t y, const BarGauge* gauge) {
    const char* lines[] = {"D", "R", "O", "P", nullptr};
    mfdDrawTextBox(x + gauge->width / 2, y + gauge->height / 2, gauge->width, gauge->height, gauge->frame, 180,
                   gauge->frame, lines);
    // The two marks of a marked gauge, without its bar.
    mfdDrawLine(gauge->frame, x - 20, y + gauge->height / 2, x, y + gauge->height / 2);
    mfdDrawLine(gauge->frame, x - 20, y + (gauge->height / 4) * 3, x, y + (gauge->height / 4) * 3);
}

void drawFuelGauges(const PageContext& page) {
    if (FuelGaugeExternal == nullptr || FuelGaugeInternal == nullptr) return;
    const double fuel = page.shown->fuel;
    const std::int32_t capacity = truncate32(FuelCapacityInternal);
    // Fuel up to the internal capacity fills the internal gauge, and only the rest counts as
    // external. With capacity 10000 and fuel 12500, internal is 10000 and external 2500.
    const std::int32_t internal = std::min(truncate32(fuel), capacity);
    const std::int32_t external = truncate32(fuel - FuelCapacityInternal);
    SetTextColour(254);
    // With no external fuel, a carried drop tank shows the DROP gauge; otherwise an empty gauge
    // framed as usual with fill colour 13.
    if (external > 0)
        mfdDrawMarkedBarGauge(-460, -300, GetQuarterColour(truncate32(FuelCapacityExternal), external), external,
                              FuelGaugeExternal);
    else if (HasWeapon(page.shownId, FUEL_STORE))
        drawDropTankGauge(-460, -300, FuelGaugeExternal);
    else
        mfdDrawMarkedBarGauge(-460, -300, 13, 0, FuelGaugeExternal);
    mfdDrawMarkedBarGauge(-365, -300, GetQuarterColour(capacity, internal), internal, FuelGaugeInternal);
    SetTextColour(254);
    printAt(-460, -328, "EXT");
    printAt(-365, -328, "INT");
    printAt(-430, 20, "FUEL");
}

void drawCounters(const PageContext& page) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(page.shown->decoys[0]));
    // Chaff and flares are coloured against 50 as a full load: 10 is below 12 and shows 13, 20 is
    // below 25 and shows 23.
    textBox(-400, 380, 158, 90, 20, GetQuarterColour(50, page.shown->decoys[0]), 254, "CHAFF", number);
    std::snprintf(number, sizeof number, "%d", static_cast<int>(page.shown->decoys[1]));
    textBox(-203, 380, 158, 90, 20, GetQuarterColour(50, page.shown->decoys[1]), 254, "FLARE", number);
    // The DECOY box appears only when a station carries the decoy store, and shows the number of
    // such stations, not a count of decoys.
    if (HasWeapon(page.shownId, DECOY_STORE)) {
        std::snprintf(number, sizeof number, "%d", CountStationsWithWeapon(page.shownId, DECOY_STORE));
        textBox(-6, 380, 158, 90, 20, NO_FILL, 254, "DECOY", number);
    }
}

void drawAirbrakeBox(const PageContext& page) {
    // With the brake status bit set, the label sits in a box filled with 13; otherwise it is
    // printed alone.
    if (page.shown->status & PLANE_BRAKE_SHOWN) {
        textBox(0, 470, 270, 40, 13, 13, 254, "AIRBRAKES");
        return;
    }
    SetTextColour(254);
    printCentred(0, 470, "AIRBRAKES");
}

void drawFlightList(const PageContext& page) {
    const Flight* flight = GetFlight(page.player->flight);
    if (flight == nullptr) return;
    // Members are listed top down from y -328, 50 units apart; empty slots take no row, so rows
    // close up.
    std::int32_t y = -328;
    for (int i = 0; i < FLIGHT_MEMBERS; ++i) {
        const Plane* member = GetPlane(flight->members[i]);
        if (member == nullptr) continue;
        // Each name takes the colour of that member's average damage.
        SetTextColour(GetAverageDamageColour(flight->members[i]));
        printRightAligned(470, y, PositionNames[(member->flightSlot & WING_POSITION_MASK) >> WING_POSITION_SHIFT]);
        y += 50;
    }
}

// ---- the player's own page --------------------------------------------------------------------------

std::int16_t dialValue(double value) {
    const std::int32_t v = truncate32(value);
    return static_cast<std::int16_t>(v > INT16_MAX ? INT16_MAX : (v < INT16_MIN ? INT16_MIN : v));
}

void drawThrustDials(const PageContext& page) {
    std::int16_t values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (page.own) {
            const EngineControlState& engine = PlayerControlState.engines[i];
            // An engine that is off reads 0. For values 0.5 and 0, 100 × 0.5 + 1 gives 51, which
            // the next line shows as 50.
            values[i] = engine.on ? dialValue(100.0 * engine.values[0] + 40.0 * engine.values[1] + 1.0) : 0;
            if (values[i] == 51) values[i] = 50;
        } else {
            values[i] = dialValue(140.0 * page.shown->throttle + 1.0);
        }
    }
    std::uint8_t text = 0, fill = 0;
    if (engineDial != nullptr) {
        // Systems 8 and 9 give each dial's damage colour; the dials are drawn only once engineDial
        // exists, but the numbers and THRUST label are printed regardless.
        GetSystemDamageColour(page.shownId, 8, text, fill);
        mfdDrawDial(fill, -160, -300, values[0], engineDial);
        GetSystemDamageColour(page.shownId, 9, text, fill);
        mfdDrawDial(fill, 160, -300, values[1], engineDial);
    }
    SetTextColour(14);
    char number[16];
    std::snprintf(number, sizeof number, "%hd", values[0]);
    printCentred(-160, -340, number);
    std::snprintf(number, sizeof number, "%hd", values[1]);
    printCentred(160, -340, number);
    printCentred(0, -340, "THRUST");
}

void drawRangeBox(const PageContext& page) {
    // Range = fuel / rate × fmSpeed × 0.0005394, truncated; a rate of zero or below, or a result
    // outside 1 to 9999, shows "--".
    const double rate = PlayerControlState.fuelRate;
    const double fuel = page.shown->fuel;
    std::int32_t n = -1;
    if (rate > 0) {
        const std::int32_t miles = truncate32(fuel / rate * page.shown->fmSpeed * 0.0005394);
        if (miles > 0 && miles < 10000) n = miles;
    }
    char text[16];
    if (n < 0)
        std::snprintf(text, sizeof text, "--");
    else
        std::snprintf(text, sizeof text, "%d", static_cast<int>(n));
    // Low fuel (below 100) colours the box by range: 13 below 50, 23 below 100, else 15. "--"
    // counts as -1, so low fuel with no range shows 13; fuel of 100 or more always shows 15.
    int fill = 15;
    if (n < 50 && fuel < 100)
        fill = 13;
    else if (n < 100 && fuel < 100)
        fill = 23;
    textBox(399, -90, 180, 75, 20, fill, 254, text);
    printAt(309, -15, "RANGE");
}

void drawFireWarning(const PageContext& page) {
    // Ticks only pass while the page is drawn; at 13 or more they reset to 0, dropping the excess,
    // and the colours swap.
    FireBlink.ticks += FrameTicks;
    if (FireBlink.ticks >= 13) {
        FireBlink.ticks = 0;
        const std::uint8_t frame = FireBlink.frame;
        FireBlink.frame = FireBlink.text;
        FireBlink.text = frame;
    }
    // The blink runs every drawing, but the FIRE box appears only while the shown plane's fire
    // warning is on.
    if (IsFireWarningOn(page.shownId)) textBox(400, -400, 160, 80, FireBlink.frame, FireBlink.frame, FireBlink.text, "FIRE");
}

void drawFireModeBox(const PageContext& page) {
    const std::uint8_t station = page.player->selectedStation;
    // A selected station out of range counts as empty, and an empty one shows CANNON and SINGLE
    // FIRE whatever it is.
    const std::int16_t count = station < PLANE_STATIONS ? page.player->stations[station].count : 0;
    char name[48] = "CANNON";
    char mode[48] = "SINGLE FIRE";
    if (count != 0) {
        std::snprintf(name, sizeof name, "%s", GetWeaponTypeName(page.player->stations[station].weaponType));
        // The gun always shows single fire. The ripple delay is shown as fireDelay × 0.02 seconds,
        // so 10 ticks prints 0.2.
        if (station != GUN_STATION && FIREMODE == 1)
            std::snprintf(mode, sizeof mode, "RIPPLE %d -- %0.1f SEC", static_cast<int>(fireNumber), fireDelay * 0.02);
        else if (station != GUN_STATION && FIREMODE == 2)
            std::snprintf(mode, sizeof mode, "SALVO %d", static_cast<int>(fireNumber));
    }
    textBox(0, -90, 540, 140, 20, NO_FILL, 254, name, mode);
}

void drawWingmanStores(const PageContext& page) {
    std::int32_t y = -328;
    char text[48];
    for (const ListedWeapon& weapon : WingmanWeapons) {
        const int count = SumWeaponCount(page.shown, weapon.type);
        // -1 means no station carries the type; a type carried with a count of 0 is still listed.
        if (count == -1) continue;
        SetTextColour(weapon.colour);
        std::snprintf(text, sizeof text, "%s %d", weapon.name, count);
        printCentred(0, y, text);
        y += 50;
    }
}

void drawPlanOutline(const PageContext& page) {
    std::uint8_t text = 0, colour = 0;
    // System 2's damage colour tints the outline; 180, the colour mfdDrawPageBackground fills
    // with, becomes 20 so the outline stays visible.
    GetSystemDamageColour(page.shownId, 2, text, colour);
    if (colour == 180) colour = 20;
    // The bay doors follow the player's own plane, even when a member's page is shown.
    const std::uint16_t bays = page.player->flags;
    if (BaySymbols.outline != nullptr) mfdDrawShapes(colour, BaySymbols.outline->shapes, PLAN_X, PLAN_Y);
    const SymbolGroup* middle = (bays & PLANE_FLAG_MAIN_BAY) ? BaySymbols.midBayOpen : BaySymbols.midBayClosed;
    if (middle != nullptr) mfdDrawShapes(colour, middle->shapes, PLAN_X, PLAN_Y);
    if (BaySymbols.leftBay != nullptr)
        mfdDrawShapes((bays & PLANE_FLAG_SIDE_BAY_5) ? colour : 17, BaySymbols.leftBay->shapes, PLAN_X, PLAN_Y);
    if (BaySymbols.rightBay != nullptr)
        mfdDrawShapes((bays & PLANE_FLAG_SIDE_BAY_4) ? colour : 17, BaySymbols.rightBay->shapes, PLAN_X, PLAN_Y);
}

void drawTitle(const PageContext& page) {
    SetTextColour(254);
    char text[32];
    if (page.own) {
        // The own page names the player by wingmanIndex; the & 3 keeps the index inside the four
        // names.
        std::snprintf(text, sizeof text, "%s", PositionNames[wingmanIndex & 3]);
    } else {
        // The member's wing position; the wing number bits are cleared once
        // a plane joins a flight and would name every member "LEAD".
        std::snprintf(text, sizeof text, "WINGMAN %s",
                      PositionNames[(page.shown->flightSlot & WING_POSITION_MASK) >> WING_POSITION_SHIFT]);
    }
    printCentred(0, -480, text);
}

}  // namespace

int GetQuarterColour(std::int32_t full, std::int32_t value) {
    // Integer thresholds: with full 50 and value 20, 20 is not below 12 but is below 25, so the
    // colour is 23.
    if (value < full / 4) return 13;
    if (value < full / 2) return 23;
    return 15;
}

int SumWeaponCount(const Plane* plane, std::uint8_t type) {
    if (plane == nullptr) return -1;
    int sum = -1;
    for (const WeaponStation& station : plane->stations) {
        if (station.weaponType != type) continue;
        // The first matching station starts the sum at 0, so a type carried with no rounds sums to
        // 0 rather than -1.
        sum = (sum < 0 ? 0 : sum) + station.count;
    }
    return sum;
}

void DrawWeaponsPage(MFD* mfd) {
    if (mfd->detail == 0) return;
    PageContext page{GetPlane(PlayerPlaneId), nullptr, -1, false, mfd};
    if (page.player == nullptr) return;
    // The background sets the viewport and clears the page before anything else is drawn.
    mfdDrawPageBackground(mfd);
    // Returns at once once built; the gauges are sized from the player's plane type.
    BuildFuelGauges();
    const bool titled = choosePlane(page);
    page.own = page.shown == page.player;
    // A new selected station highlights its first box again.
    stationHighlight.station = page.shown->selectedStation;
    if (stationHighlight.station != stationHighlight.previous) stationHighlight.box = 0;
    stationHighlight.previous = stationHighlight.station;

    drawStores(page);
    drawGunBox(page);
    drawFuelGauges(page);
    drawCounters(page);
    drawAirbrakeBox(page);
    drawFlightList(page);
    if (page.own) {
        drawThrustDials(page);
        drawRangeBox(page);
        drawFireWarning(page);
        drawFireModeBox(page);
    } else {
        drawWingmanStores(page);
    }
    drawPlanOutline(page);
    if (titled) drawTitle(page);
}

// State 0 is the button being up, which does nothing.
void StoreBoxClick(std::int32_t, std::int32_t, std::int32_t state, HotArea* area, MFD*) {
    Plane* player = GetPlane(PlayerPlaneId);
    if (state == 0 || player == nullptr || area == nullptr) return;
    const std::int32_t station = area->user;
    if (station < 0 || station >= PLANE_STATIONS) return;
    // Setting previous as well keeps the next drawing from putting the highlight back on box 0.
    stationHighlight.station = stationHighlight.previous = station;
    // Written directly: the station keys' selection rules are not run.
    player->selectedStation = static_cast<std::uint8_t>(station);
    selectForHud(weaponClassOf(player->stations[station].weaponType));
    // The clicked box becomes the highlighted one: 0 left or bay, 1 right, 2 below.
    stationHighlight.box = area->id;
}

void GunBoxClick(std::int32_t, std::int32_t, std::int32_t state, HotArea*, MFD*) {
    Plane* player = GetPlane(PlayerPlaneId);
    if (state == 0 || player == nullptr) return;
    stationHighlight.station = stationHighlight.previous = GUN_STATION;
    player->selectedStation = GUN_STATION;
    // The gun always puts the HUD in class 1 mode.
    selectForHud(1);
}
