/*
 * Custom combat keeps a ten-slot record whose entries are threaded into two doubly linked lists
 * inside one array: the mission list from `first` and the free list from `firstFree`. The screen's
 * edit calls act on the `edited` entry and keep CustomScreenChoices in step. SetupCustomCombat
 * copies the record to CustomFlownDetails, finds the enemy country from the location's grid
 * square, has CustomWriter build the PDL, UDL and MDL texts, saves them, reads the PDL and, in a
 * network game, exchanges the record before launching the flight and showing the debrief. The
 * summary lines read the flown copy, and Encode and Decode convert the record to and from 465
 * little-endian bytes.
 */
#include "missions/custom.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "acmi/acmi.h"
#include "core/fatal.h"
#include "core/startup.h"
#include "core/windebug.h"
#include "flight/planetype.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/level_pending.h"
#include "gui/msgbox.h"
#include "missions/callsign.h"
#include "missions/desctext.h"
#include "missions/mdlwords.h"
#include "missions/readmdl.h"
#include "missions/readpdl.h"
#include "net/customnet_pending.h"
#include "net/input_pending.h"
#include "net/level_pending.h"
#include "net/netcustom.h"
#include "net/netmsg.h"
#include "planner/mapview.h"
#include "platform/paths.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/objects.h"
#include "sim/sides.h"
#include "sim/typenames.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

CustomCombatDetails CustomDetails;
CustomCombatDetails CustomFlownDetails;
// Kind aircraft, two of them, Medium range and altitude, Air weapons; lastType starts each kind at
// the first type its range in CustomTypeList allows: the player's type 5, ground vehicle 0, ship
// 32.
CustomChoices CustomScreenChoices{CUSTOM_AIRCRAFT, 2, 1, 1, CUSTOM_AIR, {CUSTOM_PLAYER_TYPE, 0, 32}};
std::uint8_t CustomCombatActive = 0;
// Filled by SetPlaneAllocationOrder; a network client whose LocalCommsId sits in slot s flies
// plane id s + 1.
std::int32_t CustomPlaneAllocationOrder[CUSTOM_ALLOCATION_SLOTS] = {};
std::uint8_t CustomReturnScreen = 0;

// Indexed by location (Desert, Sea, Hills); callers clamp anything above Hills to row 2 first.
const std::int32_t CustomLocationSquares[3][2] = {{50, 50}, {150, 300}, {172, 58}};
const std::int32_t CustomHours[3] = {12, 18, 0};
const std::int32_t CustomRanges[4] = {1, 5, 20, 10};
const std::int32_t CustomAltitudes[4] = {1000, 10000, 20000, 15000};

namespace {

// The default CustomWarning; passes on the message box's result, 1 meaning OK.
int warningBox(const char* text, int kind) {
    return ShowMessageBox(text, "Warning!", GuiBitmapFonts[GUI_MESSAGE_FONT], static_cast<std::uint8_t>(kind));
}

constexpr int NET_STATUS_JOINED = 2;   // a player at the set-up screens
constexpr int NET_STATUS_LOADING = 3;  // a player whose mission is loading
constexpr int SCREEN_MP_DEBRIEF_RETURN = 45;
constexpr int SCREEN_DEBRIEF_RETURN = 48;

// One is drawn at random for each ground or ship group with Random15() % 10.
const char* const CustomFormations[10] = {
    "WEDGE",       "FORWARD_WEDGE", "COLUMN",          "LATERAL_COLUMN", "IN_DEPTH",
    "WIDE_IN_DEPTH", "RIGHT_ECHELON", "LEFT_ECHELON", "FORWARD_ECHELON", "COIL",
};

bool validIndex(std::int32_t i) { return i >= 0 && i < CUSTOM_ENTRIES; }

// The entries of the mission list in order, at most ten (a damaged list never loops).
template <typename Visit>
void forEachEntry(const CustomCombatDetails& details, Visit visit) {
    std::int32_t i = details.first;
    // With ten slots, ten steps visit every listed entry once; the step cap stops a cycle of next
    // links, and an index of -1 or out of range ends the walk.
    for (int steps = 0; validIndex(i) && steps < CUSTOM_ENTRIES; ++steps) {
        const CustomEntry& entry = details.entries[i];
        visit(entry);
        i = entry.next;
    }
}

// Counts enemy entries on the mission list; DeleteCustomEntry refuses to remove the last one.
int enemyEntries(const CustomCombatDetails& details) {
    int count = 0;
    forEachEntry(details, [&](const CustomEntry& e) { count += e.side == CUSTOM_ENEMY; });
    return count;
}

// ---- the file writer ---------------------------------------------------------

struct CustomWriter {
    // Accumulates the three texts in memory and holds the details by reference, so the record must
    // outlive the writer. flight and plane run across every mission (planes start at 1, flights at
    // 0), group and unit number the ground groups, and enemyTotal sums enemy counts for the score.
    CustomWriter(const CustomCombatDetails& d, const char* e, std::uint8_t index) : details(d), enemy(e), enemyIndex(index) {}
    const CustomCombatDetails& details;
    const char* enemy;  // the enemy allegiance's name
    std::uint8_t enemyIndex;  // its country, for the call signs
    std::string pdl, udl, mdl, success;
    int flight = 0, plane = 1, mission = 0, group = 0, unit = FIRST_GBASED_ID, enemyTotal = 0;

    // A location outside the three is written as Hills.
    int loc() const { return details.location <= CUSTOM_HILLS ? int{details.location} : int{CUSTOM_HILLS}; }

    // Random (3) may land on any of the four slots, including the fourth that no menu choice
    // names; a value above 3 falls back to slot 0. Example: range 1 gives CustomRanges[1] = 5.
    std::int32_t pick(const std::int32_t (&table)[4], std::uint8_t choice) {
        return table[choice == CUSTOM_RANDOM ? Random15() % 4 : (choice < 4 ? choice : 0)];
    }

    // Builds the success condition term by term: the first term gets the "IF " prefix and callers
    // pass "& ..." formats for later ones, giving e.g. "IF FLIGHT_KILL 2 & GROUP_KILL 0 \".
    void term(const char* format, int number) {
        if (success.empty()) success = "IF ";
        AppendFormatted(success, format, number);
    }

    // Both waypoints share the location's z; the advantage decides which side of the centre x each
    // side starts and ends on. Example at Hills (x 172) with Medium range (r 5): advantage You
    // sends allies 167→172 and enemies 172→177, while None brings allies 167→172 and enemies
    // 177→172 to meet.
    void waypoints(const CustomEntry& entry) {
        const std::int32_t x = CustomLocationSquares[loc()][0];
        const std::int32_t z = CustomLocationSquares[loc()][1];
        const std::int32_t r = pick(CustomRanges, entry.range);
        const std::int32_t a = pick(CustomAltitudes, entry.altitude);
        const bool allied = entry.side == CUSTOM_ALLIED;
        std::int32_t from, to;
        switch (details.advantage) {
        case CUSTOM_ADV_YOU:
            from = allied ? x - r : x;
            to = allied ? x : x + r;
            break;
        case CUSTOM_ADV_ENEMY:
            from = allied ? x : x - r;
            to = allied ? x + r : x;
            break;
        default:  // None, and any value outside the three
            from = allied ? x - r : x + r;
            to = x;
            break;
        }
        // Each flight is spread by 120 per flight number in the third field and 100 ft of altitude
        // per flight number; odd-numbered flights also get 100 in the fourth field. Example:
        // flight 2 at Medium altitude passes at 10200.
        const int offsetZ = (flight & 1) ? 100 : 0;
        AppendFormatted(mdl, "WAYPOINT 0 PASS %d %d %d %d %d \r\n", from, z, 120 * flight, offsetZ, a + 100 * flight);
        AppendFormatted(mdl, "WAYPOINT 1 PASS %d %d %d %d %d \r\n", to, z, 120 * flight, offsetZ, a + 100 * flight);
    }

    void flightOf(const CustomEntry& entry) {
        const bool allied = entry.side == CUSTOM_ALLIED;
        // A type outside the name table falls back to the player's type; allied call signs use
        // country 0, enemy ones the enemy's country.
        const int type = entry.type >= 0 && entry.type < PLANE_TYPE_NAME_COUNT ? entry.type : CUSTOM_PLAYER_TYPE;
        int callsign = ChooseCallsign(type, allied ? 0 : enemyIndex);
        if (callsign < 0 || callsign >= CALLSIGN_NAME_COUNT) callsign = 0;
        AppendFormatted(mdl, "FLIGHT %d %s %s AIR_INTERCEPT \r\n", flight, CallsignNames[callsign], PlaneTypeNames[type]);
        // Only planes of role 1 or 2 get a WEAPONS line; Guns writes none, and Air loads apply
        // only to types below 64.
        const std::uint8_t role = type < PLANE_TYPE_COUNT ? PlaneTypeTable[type].role : 0;
        if (role == 1 || role == 2) {
            if (entry.weapons == CUSTOM_AIR && type < 64) mdl += "WEAPONS STANDARD A2A1 \r\n";
            if (entry.weapons == CUSTOM_GROUND_WEAPONS) mdl += "WEAPONS STANDARD AFD1 \r\n";
            if (entry.weapons == CUSTOM_CUSTOM_LOADS) {
                mdl += "WEAPONS CUSTOM \r\n";
                // Stores are named by their keywords, which the mission reader
                // matches (some rows' display names differ or hold a blank).
                for (int station = 0; station < CUSTOM_STATIONS; ++station) {
                    const std::uint8_t load = entry.loads[station];
                    // A station is written only when its load is nonzero, inside the keyword table
                    // and has a weapon row; the rest stay empty.
                    if (load != 0 && load < WEAPON_KEYWORD_COUNT && GetWeaponTypeRow(load))
                        AppendFormatted(mdl, "PYLON %d %s \r\n", station, WeaponKeywords[load]);
                }
            }
        }
        waypoints(entry);
        // The count is clamped to 1-4 because i indexes WingPositionNames. plane keeps counting
        // across flights, so an allied flight of two takes planes 1 and 2 and the next flight
        // starts at 3. The UDL names allied planes Q71 whatever the entry's type.
        const int number = entry.number < 1 ? 1 : entry.number > 4 ? 4 : entry.number;
        for (int i = 0; i < number; ++i, ++plane) {
            if (allied)
                AppendFormatted(udl, "PLANE Q71 %d USA 0 0 0 OK \r\n", plane);
            else
                AppendFormatted(udl, "PLANE %s %d %s 0 0 0 OK \r\n", PlaneTypeNames[type], plane, enemy);
            AppendFormatted(mdl, "ASSIGN_PLANES %d %s \r\n", plane, WingPositionNames[i]);
        }
        mdl += "ENDFLIGHT \r\n";
        // The next flight's number, which write() already put into its FLIGHT_KILL term before
        // calling here.
        ++flight;
    }


    void groupOf(const CustomEntry& entry) {
        const std::uint8_t kind = GetUnitTypeKind(entry.type);
        // Trains and unknown kinds are skipped before any counter moves, so they leave no gap in
        // group, unit or mission numbers.
        if (kind == OBJECT_TRAIN || kind >= OBJECT_CLASS_NAMES) return;  // the type lists offer no trains
        const std::int32_t r = pick(CustomRanges, entry.range);
        const std::int32_t x = CustomLocationSquares[loc()][0];
        const std::int32_t z = CustomLocationSquares[loc()][1];
        const char* formation = CustomFormations[Random15() % 10];
        // Groups are spread along x by half their number and odd groups by 500 in the next field.
        // Example: Desert (x 50), Long range (r 20), group 3: X = 71, offset 500.
        const std::int32_t X = x + r + group / 2;
        const int offset = (group & 1) ? 500 : 0;
        if (entry.kind == CUSTOM_SHIPS) {
            AppendFormatted(mdl, "MISSION %d SHIP %s GB_DEFAULT \r\n", mission, enemy);
            AppendFormatted(mdl, "GROUP %d NAME %s SAILING \r\n", group, formation);
            AppendFormatted(mdl, "WAYPOINT 0 %d %d %d 0 GOTO \r\n", X, z, offset);
            AppendFormatted(mdl, "WAYPOINT 1 %d %d 0 0 GOTO \r\n", x + r, z);
        } else {
            const bool sam = kind == OBJECT_SAM;
            AppendFormatted(mdl, "MISSION %d %s %s GB_DEFAULT \r\n", mission, sam ? "SAM" : "GBASED", enemy);
            AppendFormatted(mdl, "GROUP %d NAME %s WAITING \r\n", group, formation);
            AppendFormatted(mdl, sam ? "WAYPOINT 0 %d %d %d 0 WAIT \r\n" : "WAYPOINT 0 %d %d %d 1 WAIT \r\n", X, z, offset);
        }
        const int number = entry.number < 1 ? 1 : entry.number > 4 ? 4 : entry.number;
        for (int i = 0; i < number; ++i, ++unit) {
            AppendFormatted(udl, "GBASED %s %d %s OK \r\n", UnitTypeNames[entry.type], unit, enemy);
            // The first unit opens the ASSIGN_GBASED line and the rest are appended with a space;
            // the line ends with the ENDGROUP text below.
            AppendFormatted(mdl, i == 0 ? "ASSIGN_GBASED %d" : " %d", unit);
        }
        mdl += "\r\nENDGROUP\r\nENDMISSION\r\n";
        // Each group adds a GROUP_KILL term for its number before group and mission are
        // incremented; group terms end in a backslash and line break, flight terms in a space.
        term(success.empty() ? "GROUP_KILL %d \\\r\n" : "& GROUP_KILL %d \\\r\n", group);
        ++group;
        ++mission;
    }

    // The order is fixed: players and world first, then every allied flight in mission 0, then
    // enemy aircraft, then ground or ship groups, so allied flights take the lowest flight and
    // plane numbers.
    void write() {
        // In a network game each joined or loading slot n gets a PLAYER line with plane n + 1;
        // otherwise a single player flies plane 1.
        if (NetGameActive) {
            for (int n = 0; n < NET_PLAYERS; ++n)
                if (NetPlayers[n].status == NET_STATUS_JOINED || NetPlayers[n].status == NET_STATUS_LOADING)
                    AppendFormatted(pdl, "PLAYER %d %d USA \r\n", n, n + 1);
        } else {
            pdl += "PLAYER 0 1 USA \r\n";
        }
        // A time of day above 2 uses the 12:00 slot.
        AppendFormatted(pdl, "WORLD_TIME 06/05/2015 %02d:00:00 \r\n", CustomHours[details.timeOfDay < 3 ? details.timeOfDay : 0]);
        pdl += "WORLD RED1000 \r\nWEATHER FINE \r\n";

        mdl += "MISSION 0 PLANE USA CAP \r\n";
        forEachEntry(details, [&](const CustomEntry& e) {
            if (e.side == CUSTOM_ALLIED) flightOf(e);
        });
        mdl += "ENDMISSION \r\n";
        // Mission 0 is the allied CAP, so enemy missions start at 1; flightOf never changes
        // mission.
        mission = 1;

        // position counts every list entry, whatever its side or kind, and a new enemy CAP mission
        // opens when an enemy aircraft entry comes four or more entries after the last opening.
        // Example: enemy aircraft at list places 1 and 3 share a mission; one at place 5 opens the
        // next.
        int position = 5;
        bool open = false;
        forEachEntry(details, [&](const CustomEntry& e) {
            if (e.side == CUSTOM_ENEMY && e.kind == CUSTOM_AIRCRAFT) {
                // Adds the entry's stored number, not the 1-4 clamp that flightOf applies.
                enemyTotal += e.number;
                if (position > 4) {
                    if (open) mdl += "ENDMISSION \r\n";
                    AppendFormatted(mdl, "MISSION %d PLANE %s CAP \r\n", mission++, enemy);
                    open = true;
                    position = 1;
                }
                term(success.empty() ? "FLIGHT_KILL %d " : "& FLIGHT_KILL %d ", flight);
                flightOf(e);
            }
            ++position;
        });
        if (open) mdl += "ENDMISSION \r\n";

        // Ground groups are written only on land and ships only at sea; mismatched entries are
        // dropped here without a message, which CheckCustomTerrain warns about beforehand.
        const bool sea = details.location == CUSTOM_SEA;
        forEachEntry(details, [&](const CustomEntry& e) {
            if (e.side != CUSTOM_ENEMY) return;
            if ((e.kind == CUSTOM_GROUND && !sea) || (e.kind == CUSTOM_SHIPS && sea)) {
                enemyTotal += e.number;
                groupOf(e);
            }
        });
    }
};

// Any result other than Done ends the program with the given message.
void saveOrFail(const char* name, const std::string& text, const char* message) {
    if (plat::replaceFile(plat::hostPath(name, true), text.data(), text.size()) != plat::ReplaceResult::Done)
        FatalError("%s", message);
}

}  // namespace

// A function pointer so the rule functions can be run without a message box.
int (*CustomWarning)(const char* text, int kind) = warningBox;

// ---- the entry list ----------------------------------------------------------

void ResetCustomEntries() {
    // Every entry goes on the free list in index order 0→9 with next -1 at the tail, and the
    // mission list, edited entry and options return to their starting values.
    CustomCombatDetails& d = CustomDetails;
    for (int i = 0; i < CUSTOM_ENTRIES; ++i) {
        CustomEntry& e = d.entries[i];
        e = CustomEntry{};
        e.next = i + 1 < CUSTOM_ENTRIES ? i + 1 : -1;
        e.prev = i > 0 ? i - 1 : 0;
        e.index = i;
    }
    d.first = -1;
    d.firstFree = 0;
    d.edited = -1;
    d.location = CUSTOM_HILLS;
    d.advantage = CUSTOM_ADV_NONE;
    d.timeOfDay = 0;
}

int AddCustomEntry(std::uint8_t kind, std::int32_t type, std::uint8_t side) {
    CustomCombatDetails& d = CustomDetails;
    // An empty free list means all ten entries are in use.
    if (!validIndex(d.firstFree)) {
        CustomWarning("The maximum enemy groups have already been assigned to this mission", 1);
        return -1;
    }
    // Pops the head of the free list; the new head's prev becomes -1 because it now starts that
    // list.
    const std::int32_t index = d.firstFree;
    CustomEntry& e = d.entries[index];
    d.firstFree = e.next;
    if (validIndex(d.firstFree)) d.entries[d.firstFree].prev = -1;
    // Appended at the end of the mission list.
    std::int32_t last = -1;
    // Walks the mission list to its tail; an empty list makes the new entry the first.
    forEachEntry(d, [&](const CustomEntry& walked) { last = walked.index; });
    e.prev = last;
    e.next = -1;
    if (last == -1)
        d.first = index;
    else
        d.entries[last].next = index;
    d.edited = index;
    e.side = side;
    // Old loads from a previous use of the slot are cleared; count, range, altitude and weapons
    // come from the screen's current choices, while kind, type and side come from the caller.
    std::memset(e.loads, 0, sizeof e.loads);
    const CustomChoices& c = CustomScreenChoices;
    e.kind = kind;
    e.type = type;
    e.number = c.number;
    e.range = c.range;
    e.altitude = c.altitude;
    e.weapons = c.weapons;
    return index;
}

void DeleteCustomEntry() {
    CustomCombatDetails& d = CustomDetails;
    // An invalid edited index also gets this warning.
    if (!validIndex(d.edited) || d.entries[d.edited].side != CUSTOM_ENEMY) {
        CustomWarning("You cannot delete allied flights.", 1);
        return;
    }
    // Needs at least two enemy entries, so one always remains after the delete.
    if (enemyEntries(d) <= 1) {
        CustomWarning("You need at least one enemy mobile in the custom mission.", 1);
        return;
    }
    CustomEntry& e = d.entries[d.edited];
    const std::int32_t next = e.next, prev = e.prev;
    // Without a previous entry, the list head moves to the next one.
    if (validIndex(prev)) d.entries[prev].next = next; else d.first = next;
    if (validIndex(next)) d.entries[next].prev = prev;
    // The removed entry is pushed onto the head of the free list.
    e.next = d.firstFree;
    e.prev = -1;
    if (validIndex(d.firstFree)) d.entries[d.firstFree].prev = e.index;
    d.firstFree = e.index;
    // Because another enemy entry remains, at least one neighbour is valid and the edited index
    // stays on a listed entry.
    d.edited = validIndex(next) ? next : prev;
}

void SetCustomEntryKind(std::uint8_t kind) {
    CustomCombatDetails& d = CustomDetails;
    if (!validIndex(d.edited) || kind > CUSTOM_SHIPS) return;
    CustomEntry& e = d.entries[d.edited];
    // Allied entries stay aircraft: asking for another kind warns, and the screen's kind snaps
    // back to aircraft.
    if (e.side == CUSTOM_ALLIED) {
        if (kind != CUSTOM_AIRCRAFT) CustomWarning("Allied planes must be Q71s in custom missions", 1);
        CustomScreenChoices.kind = CUSTOM_AIRCRAFT;
        return;
    }
    CustomScreenChoices.kind = kind;
    // Switching kind clears loads, downgrades custom loads to Guns on both the entry and the
    // screen, and restores the last type chosen for the new kind.
    if (e.kind == kind) return;
    e.kind = kind;
    std::memset(e.loads, 0, sizeof e.loads);
    if (e.weapons == CUSTOM_CUSTOM_LOADS) e.weapons = CUSTOM_GUNS;
    if (CustomScreenChoices.weapons == CUSTOM_CUSTOM_LOADS) CustomScreenChoices.weapons = CUSTOM_GUNS;
    e.type = CustomScreenChoices.lastType[kind];
}

void SetCustomEntryCount(int number) {
    CustomCombatDetails& d = CustomDetails;
    // Counts outside 1-4 are ignored without a message.
    if (!validIndex(d.edited) || number < 1 || number > 4) return;
    CustomEntry& e = d.entries[d.edited];
    if (NetGameActive && e.side == CUSTOM_ALLIED) {
        CustomWarning("You cannot change the number of allied planes", 1);
        return;
    }
    e.number = number;
    CustomScreenChoices.number = static_cast<std::uint8_t>(number);
}

// Only enemy entries can change type; an invalid edited index gets the same warning.
void SelectCustomType(std::int32_t type) {
    CustomCombatDetails& d = CustomDetails;
    if (!validIndex(d.edited) || d.entries[d.edited].side != CUSTOM_ENEMY) {
        CustomWarning("Allied planes must be Q71s in custom missions", 1);
        return;
    }
    CustomEntry& e = d.entries[d.edited];
    // Remembers the type for the entry's kind so a new entry or a kind switch reuses it; a kind
    // above ships uses slot 0.
    CustomScreenChoices.lastType[e.kind <= CUSTOM_SHIPS ? e.kind : 0] = type;
    e.type = type;
    // Loads belong to the old type, so they are cleared, and aircraft on custom loads fall back to
    // Guns.
    std::memset(e.loads, 0, sizeof e.loads);
    if (e.kind == CUSTOM_AIRCRAFT && e.weapons == CUSTOM_CUSTOM_LOADS) {
        e.weapons = CUSTOM_GUNS;
        CustomScreenChoices.weapons = CUSTOM_GUNS;
    }
}

int CustomTypeList(std::uint8_t kind, std::int32_t (&types)[CUSTOM_TYPE_LIST_MAX]) {
    int count = 0;
    if (kind == CUSTOM_AIRCRAFT) {
        // The wider aircraft range is offered only in the "aliens" level outside lobby mode; type
        // 37 is left out either way. Example: the usual list holds 63 types.
        const bool aliens = strcasecmp(LevelDirName, "aliens") == 0 && LobbyMode == 0;
        const int last = aliens ? PLANE_TYPE_NAME_COUNT : 64;
        for (int t = 0; t < last; ++t)
            if (t != 37) types[count++] = t;
    } else if (kind == CUSTOM_GROUND) {
        for (int t = 0; t < 32; ++t)
            if (GetUnitTypeKind(t) != OBJECT_TRAIN) types[count++] = t;
    } else if (kind == CUSTOM_SHIPS) {
        for (int t = 32; t < UNIT_TYPE_NAME_COUNT; ++t) types[count++] = t;
    }
    return count;
}

int CheckCustomTerrain() {
    const bool sea = CustomDetails.location == CUSTOM_SEA;
    const char* warning = nullptr;
    // Only the first mismatched entry is reported.
    forEachEntry(CustomDetails, [&](const CustomEntry& e) {
        if (warning) return;
        if (sea && e.kind == CUSTOM_GROUND) warning = "This is a sea based mission. Ground vehicles selected will be ignored";
        if (!sea && e.kind == CUSTOM_SHIPS) warning = "This is a land based mission. Ships selected will be ignored";
    });
    if (!warning) return 1;
    // A kind 2 box asks OK or Cancel: 1 to fly on with the entry ignored, 0 to stay.
    return CustomWarning(warning, 2) == 1 ? 1 : 0;
}

// ---- the files -----------------------------------------------------------------

void WriteCustomMission(const CustomCombatDetails& details, std::uint8_t enemyAllegiance, const char* pdlName,
                        const char* udlName, const char* mdlName) {
    // An allegiance out of range gives an empty enemy name in every line.
    const char* enemy = enemyAllegiance < NUM_ALLEGIANCES ? AllegianceNames[enemyAllegiance] : "";
    CustomWriter w(details, enemy, enemyAllegiance);
    w.write();
    AppendFormatted(w.pdl, "MDL_FILE %s \r\n", mdlName);
    AppendFormatted(w.pdl, "UDL_FILE %s \r\n", udlName);
    w.pdl += "PROT NATO USA \r\n";
    AppendFormatted(w.pdl, "PROT ARAB_COALITION %s \r\n", enemy);
    w.pdl += "ALLMAT \r\nALLY  ENEMY \r\nENEMY ALLY  \r\n";
    w.pdl += "COMPLETION_CONDITION \r\n";
    w.pdl += "IF_NOT PLAYER_DEAD THEN DISPLAY CENTER 15 10 FAILED 1 QUIT_MENU 1 \r\n";
    // Without an enemy flight or group there is no success condition, only the failure line.
    if (!w.success.empty()) {
        w.pdl += w.success;
        w.pdl += "THEN DISPLAY CENTER 15 10 SUCCESS 1 QUIT_MENU 1 \r\n";
    }
    w.pdl += "END_COMPLETION \r\n";
    // 50 points per enemy aircraft or unit counted by write(). Example: three enemy planes and two
    // vehicles score 250.
    AppendFormatted(w.pdl, "MISSION_SCORE %d \r\n", 50 * w.enemyTotal);
    saveOrFail(pdlName, w.pdl, "ERROR: Unable to create custom PDL file");
    saveOrFail(udlName, w.udl, "ERROR: Unable to create custom UDL file");
    saveOrFail(mdlName, w.mdl, "ERROR: Unable to create custom MDL file");
}

void SetupCustomCombat(const CustomCombatDetails& details) {
    // Copied first so the summary lines and EndCustomCombat refer to what is being flown, not to
    // later edits.
    CustomFlownDetails = details;
    CustomCombatActive = 1;
    SetDefaultMissionFiles();
    GameMode = GAME_MODE_CUSTOM;
    const int location = details.location <= CUSTOM_HILLS ? int{details.location} : int{CUSTOM_HILLS};
    // The enemy is whichever country's border holds the location's square; a square inside no
    // border is fatal.
    const std::uint8_t enemy =
        GetAllegianceAt(CustomLocationSquares[location][0], CustomLocationSquares[location][1]);
    if (enemy >= NUM_ALLEGIANCES) {
        FatalError("Custom combat location (%d, %d) lies inside no border", CustomLocationSquares[location][0],
                   CustomLocationSquares[location][1]);
        return;
    }
    WriteCustomMission(details, enemy, "custom.pdl", "custom.udl", "custom.mdl");
    // The PDL names the MDL and UDL files, so all three must be written before this read.
    ReadPDL("custom.pdl");
    if (NetGameActive) {
        // A client takes its plane id from the slot holding its non-zero comms id; if several
        // slots match, the last one wins.
        if (!NetIsHost)
            for (int slot = 0; slot < CUSTOM_ALLOCATION_SLOTS; ++slot)
                if (CustomPlaneAllocationOrder[slot] == LocalCommsId && LocalCommsId != 0)
                    PlayerPlaneId = static_cast<ObjectId>(slot + 1);
        std::snprintf(KdlFileName, sizeof KdlFileName, "%s", "custom.pdl");
        std::snprintf(MpScenarioName, sizeof MpScenarioName, "%s", "custom");
        LoadRuduDescription();
        for (NetPlayer& player : NetPlayers)
            if (player.status == NET_STATUS_JOINED) player.status = NET_STATUS_LOADING;
        if (NetIsHost) {
            // The host sends the allocation order and the record; every machine then sends block
            // 0.
            SendNetPlaneAllocationOrder();
            SendNetBlock(0);
            SendNetCustomcombatDetails(CustomDetails);
        }
        SendNetBlock(0);
    }
    CustomReturnScreen = NetGameActive ? SCREEN_MP_DEBRIEF_RETURN : SCREEN_DEBRIEF_RETURN;
    DropGuiEvent();
    ClearMapEventMarks();
    BeginACMIMission("", "Custom Combat");
    // The debrief is shown once LaunchGame returns.
    LaunchGame(FrontEndWordCount, FrontEndWords);
    if (NetGameActive)
        ShowNetDebrief();
    else
        ShowDebrief();
}

void EndCustomCombat() {
    CustomCombatActive = 0;
    // With first at -1 the flown record lists no entries, and CountCustomEntries then reports 1.
    CustomFlownDetails.first = -1;
}

void SetPlaneAllocationOrder(const std::int32_t order[CUSTOM_ALLOCATION_SLOTS]) {
    for (int i = 0; i < CUSTOM_ALLOCATION_SLOTS; ++i) CustomPlaneAllocationOrder[i] = order[i];
}

// ---- summary texts ---------------------------------------------------------------

std::string FormatCustomLocation() {
    static const char* const names[3] = {"Desert", "Sea", "Hills"};
    const std::uint8_t l = CustomFlownDetails.location;
    // A location out of range shows an empty name.
    return std::string("<c=g>Location:</c>\t\t") + (l < 3 ? names[l] : "");
}

std::string FormatCustomAdvantage() {
    static const char* const names[3] = {"You", "Enemy", "None"};
    const std::uint8_t a = CustomFlownDetails.advantage;
    // An advantage out of range shows as None.
    return std::string("<c=g>Advantage:</c>\t\t") + (a < 3 ? names[a] : names[CUSTOM_ADV_NONE]);
}

std::string FormatCustomEnemy(int row) {
    const CustomCombatDetails& d = CustomFlownDetails;
    // row is an entry index, not a list position; the free list's head and any index outside 0-9
    // give an empty line.
    if (row < 0 || row >= CUSTOM_ENTRIES || row == d.firstFree) return "";
    // Only entries of the flown list have a line; a free one holds stale choices.
    bool listed = false;
    forEachEntry(d, [&](const CustomEntry& e) { listed = listed || e.index == row; });
    if (!listed) return "";
    const CustomEntry& e = d.entries[row];
    std::string name;
    if (e.kind == CUSTOM_AIRCRAFT)
        name = e.type >= 0 && e.type < PLANE_TYPE_NAME_COUNT ? PlaneTypeNames[e.type] : "";
    else
        name = e.type >= 0 && e.type < 256 ? GetGBVTypeName(static_cast<std::uint8_t>(e.type)) : "";
    char count[96];
    std::snprintf(count, sizeof count, "%d x %s", e.number, name.c_str());
    std::string weapons;
    if (e.kind == CUSTOM_AIRCRAFT) {
        static const char* const kinds[4] = {"Guns", "Air", "Ground", "Custom"};
        // Only aircraft get a weapons text: Guns alone for Guns or an unknown value, otherwise
        // "Guns, " plus the choice. Example: Air gives "Guns, Air".
        weapons = e.weapons == CUSTOM_GUNS || e.weapons > 3 ? "Guns" : std::string("Guns, ") + kinds[e.weapons];
    }
    const char* side = e.side == CUSTOM_ALLIED ? "Ally" : "Enemy";
    char text[256];
    // Row 0 has no number in its label; other rows show their index, e.g. "Mobile (2):".
    if (row == 0)
        std::snprintf(text, sizeof text, "<c=g>%s:</c>\t\t%s %s %s", "Mobile", side, count, weapons.c_str());
    else
        std::snprintf(text, sizeof text, "<c=g>%s (%d):</c>\t\t%s %s %s", "Mobile", row, side, count, weapons.c_str());
    return text;
}

int CountCustomEntries() {
    int count = 0;
    forEachEntry(CustomFlownDetails, [&](const CustomEntry&) { ++count; });
    // An empty list still counts as one line.
    return count < 1 ? 1 : count;
}

// ---- the record's bytes ----------------------------------------------------------

void EncodeCustomCombatDetails(const CustomCombatDetails& d, std::uint8_t (&out)[CUSTOM_DETAILS_BYTES]) {
    out[0] = d.location;
    out[1] = d.advantage;
    out[2] = d.timeOfDay;
    for (int i = 0; i < CUSTOM_ENTRIES; ++i) {
        const CustomEntry& e = d.entries[i];
        // Each entry takes 45 bytes from offset 3: five 32-bit fields, five single bytes and the
        // 20 loads, so the ten entries end at byte 452 and the three list indices fill 453-464.
        // Negative indices go out as their two's-complement bits.
        std::uint8_t* p = out + 3 + i * CUSTOM_ENTRY_BYTES;
        writeLe32(p, static_cast<std::uint32_t>(e.next));
        writeLe32(p + 4, static_cast<std::uint32_t>(e.prev));
        writeLe32(p + 8, static_cast<std::uint32_t>(e.type));
        writeLe32(p + 12, static_cast<std::uint32_t>(e.number));
        writeLe32(p + 16, static_cast<std::uint32_t>(e.index));
        p[20] = e.side;
        p[21] = e.range;
        p[22] = e.altitude;
        p[23] = e.weapons;
        p[24] = e.kind;
        std::memcpy(p + 25, e.loads, CUSTOM_STATIONS);
    }
    writeLe32(out + 453, static_cast<std::uint32_t>(d.first));
    writeLe32(out + 457, static_cast<std::uint32_t>(d.firstFree));
    writeLe32(out + 461, static_cast<std::uint32_t>(d.edited));
}

const char* DecodeCustomCombatDetails(ByteReader& in, CustomCombatDetails* out) {
    // Decodes into a local record so *out is left unchanged when any check fails.
    CustomCombatDetails d{};
    d.location = in.u8();
    d.advantage = in.u8();
    d.timeOfDay = in.u8();
    for (CustomEntry& e : d.entries) {
        e.next = static_cast<std::int32_t>(in.u32le());
        e.prev = static_cast<std::int32_t>(in.u32le());
        e.type = static_cast<std::int32_t>(in.u32le());
        e.number = static_cast<std::int32_t>(in.u32le());
        e.index = static_cast<std::int32_t>(in.u32le());
        e.side = in.u8();
        e.range = in.u8();
        e.altitude = in.u8();
        e.weapons = in.u8();
        e.kind = in.u8();
        in.copy(e.loads, CUSTOM_STATIONS);
    }
    d.first = static_cast<std::int32_t>(in.u32le());
    d.firstFree = static_cast<std::int32_t>(in.u32le());
    d.edited = static_cast<std::int32_t>(in.u32le());
    // A read past the end is checked only after all fields, before any value is trusted.
    if (in.failed()) return "short record";
    if (d.location > CUSTOM_HILLS) return "location";
    if (d.advantage > CUSTOM_ADV_NONE) return "advantage";
    if (d.timeOfDay > 2) return "time of day";
    // Every index must be -1 or 0-9.
    auto index = [](std::int32_t i) { return i >= -1 && i < CUSTOM_ENTRIES; };
    if (!index(d.first) || !index(d.firstFree) || !index(d.edited)) return "list index";
    // The mission list: each entry once, linked both ways, and well formed.
    bool seen[CUSTOM_ENTRIES] = {};
    std::int32_t previous = -1;
    for (std::int32_t i = d.first; i != -1;) {
        if (!validIndex(i) || seen[i]) return "entry list";
        seen[i] = true;
        const CustomEntry& e = d.entries[i];
        // Each entry's own index must match its slot and its prev must name the entry walked
        // before it. Example: with first 2, entry 2 must hold index 2 and prev -1.
        if (e.index != i || e.prev != previous || !index(e.next)) return "entry list";
        if (e.kind > CUSTOM_SHIPS || e.side > CUSTOM_ENEMY) return "entry kind";
        const bool typeOk = e.kind == CUSTOM_AIRCRAFT ? e.type >= 0 && e.type < PLANE_TYPE_NAME_COUNT
                            : e.kind == CUSTOM_GROUND ? e.type >= 0 && e.type < 32
                                                      : e.type >= 32 && e.type < UNIT_TYPE_NAME_COUNT;
        if (!typeOk) return "entry type";
        if (e.number < 1 || e.number > 4) return "entry count";
        if (e.range > 3 || e.altitude > 3 || e.weapons > 3) return "entry choice";
        for (std::uint8_t load : e.loads)
            if (load > 120) return "entry load";
        previous = i;
        i = e.next;
    }
    // The edited entry must be on the mission list, and the free list's head must not be; the rest
    // of the free list is not walked.
    if (d.edited != -1 && !seen[d.edited]) return "edited entry";
    if (d.firstFree != -1 && seen[d.firstFree]) return "free list";
    *out = d;
    return nullptr;
}
