/*
 * Turns the live missions back into mission description text, using the keywords and word tables
 * that the mission reader matches. A plane mission writes its flights: header, pylons, waypoints,
 * position, bases, targets, members and fuel. Any other mission writes its ground groups: route,
 * members, ammunition and convoy data. The whole text is built in one string and only then
 * replaces the file. Any value with no name reports a fatal error and throws Unnamed, which
 * WriteMdlFile catches so that it gives up without writing. writeFlight also copies each flight's
 * assigned target into its current target fields.
 */
#include "missions/writemdl.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/fatal.h"
#include "core/vecmath.h"
#include "missions/desctext.h"
#include "missions/mdlwords.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/newmiss.h"
#include "sim/objects.h"
#include "sim/sides.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

// Grid squares per metre: 1 / (2048 x 8 feet in metres).
constexpr double METRES_TO_SQUARES = 0.0002002465756233398;
constexpr double METRES_TO_FEET = 3.2808;
// A group's route list is walked at most this far (a damaged list never loops forever).
constexpr int GROUP_ROUTE_WALK_LIMIT = 1000;

// The writer stops at the first value without a name: the fatal report does
// not return in the game, and in tests it unwinds out of the writer.
struct Unnamed {};

// Returns table[value] when value is in range and the entry is not null. Otherwise it reports
// owner, id, what and value and throws, so callers never receive a null name.
const char* nameOf(const char* const* table, int count, int value, const char* owner, int id, const char* what) {
    if (value >= 0 && value < count && table[value]) return table[value];
    FatalError("%s %d has no name for %s %d in writemdl", owner, id, what, value);
    throw Unnamed{};
}

// "hh:mm:ss", with " DAY n" when the day is set; "" without an hour.
std::string flightTime(const Waypoint& w) {
    if (w.hour == -1) return "";
    char text[64];
    if (w.day != 0)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d DAY %d", w.hour, w.minute, w.second, w.day);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", w.hour, w.minute, w.second);
    return text;
}

// The square (value >> 11) and the offset from the square's centre.
void splitGrid(std::int32_t value, std::int32_t& square, std::int32_t& offset) {
    // Squares are 2048 units wide, and the offset is measured from the square's centre. For
    // example, 5000 gives square 2 and offset 5000 - 4096 - 1024 = -120, and 3072 gives square 1
    // and offset 0.
    square = value >> 11;
    offset = value - square * 2048 - 1024;
}

const char* airbaseName(std::uint8_t airbase, int flight) {
    const Airbase* record = GetAirbase(airbase);
    if (record) return record->name;
    FatalError("Flight %d has no name for airbase %d in writemdl", flight, airbase);
    throw Unnamed{};
}

void writeWaypoint(std::string& text, const Flight& flight, int index) {
    const Waypoint& w = flight.waypoints[index];
    const char* task = nameOf(WaypointTaskNames, WAYPOINT_TASK_NAME_COUNT, w.task, "Flight", flight.id, "task");
    const std::string time = flightTime(w);
    // Take-off and landing waypoints are written by airbase name instead of by position; only the
    // take-off waypoint carries a time.
    if (w.task == TASK_TAKEOFF) {
        AppendFormatted(text, "\nWAYPOINT %d %s \"%s\" %s", index, task, airbaseName(flight.homeAirbase, flight.id),
               time.c_str());
        return;
    }
    if (w.task == TASK_LAND) {
        AppendFormatted(text, "\nWAYPOINT %d %s \"%s\"", index, task, airbaseName(flight.landAirbase, flight.id));
        return;
    }
    std::int32_t squareX, squareZ, offsetX, offsetZ;
    splitGrid(w.x, squareX, offsetX);
    splitGrid(w.z, squareZ, offsetZ);
    // Feet above sea level, halves rounded away from zero.
    const long feet = std::lround(-(static_cast<double>(w.altitude) * METRES_TO_FEET));
    // The altitude is negated before conversion, so a stored -1000 m is written as 3281 feet
    // (3280.8, rounded).
    AppendFormatted(text, "\nWAYPOINT %d %s %d %d %d %d %ld %s", index, task, squareX, squareZ, offsetX, offsetZ, feet,
           time.c_str());
}

// The leader's fuel as a whole percentage of its capacity; 0 when the
// capacity is unknown (the reader then fills the tanks).
int leaderFuelPercent(const Flight& flight) {
    // The leader is the first member that GetPlane finds; empty slots are skipped, and a flight
    // with no plane gives 0.
    for (ObjectId id : flight.members) {
        const Plane* leader = GetPlane(id);
        if (!leader) continue;
        // The capacity is what filling the tanks gives, worked out on a copy.
        Plane full = *leader;
        UpdateFuelCapacity(&full);
        const double capacity = full.fuel;
        if (capacity <= 0.0) return 0;
        // The percentage is truncated: 750 of 1000 gives 75.
        return static_cast<int>(leader->fuel * 100.0 / capacity);
    }
    return 0;
}

void writeMemberTarget(std::string& text, const Flight& flight, int slot) {
    const ObjectId target = flight.memberTargets[slot];
    // A flight or group target is written by id only while that plane or unit exists. A static
    // target is written as its grid position, and any other kind writes nothing.
    if (flight.targetKind == TARGET_FLIGHT || flight.targetKind == TARGET_GROUP) {
        if (GetPlane(target) || GetGBased(target)) AppendFormatted(text, " ATTACK_MOBILE %d", target);
    } else if (flight.targetKind == TARGET_STATIC) {
        const Static* element = GetStatic(target);
        if (!element) return;
        std::int16_t squareX, squareZ, offsetX, offsetZ;
        SplitWorldCoord(element->pos.x, squareX, offsetX);
        SplitWorldCoord(element->pos.z, squareZ, offsetZ);
        AppendFormatted(text, " ATTACK_STATIC %d %d %d %d", squareX, squareZ, offsetX, offsetZ);
    }
}

void writeFlight(std::string& text, Flight& flight) {
    // Restores the assigned target into the current fields, which the target lines below and
    // writeMemberTarget read. This changes the flight itself, which is why it takes a non-const
    // reference.
    flight.targetKind = flight.assignedTargetKind;
    flight.targetId = flight.assignedTargetId;
    // A flight made without a call sign is written with the first one.
    const int callsign = flight.callsign == -1 ? 0 : flight.callsign;
    AppendFormatted(text, "\nFLIGHT %d %s %s %s", flight.id,
           nameOf(CallsignNames, CALLSIGN_NAME_COUNT, callsign, "Flight", flight.id, "call sign"),
           nameOf(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, flight.planeType, "Flight", flight.id, "plane type"),
           nameOf(FlightRoleWords, FLIGHT_ROLE_NAME_COUNT, flight.role, "Flight", flight.id, "role"));
    bool loaded = false;
    for (std::uint8_t load : flight.pylonLoad) loaded = loaded || load != 0;
    // Without any load, the whole block is left out; inside the block, empty stations are skipped.
    if (loaded) {
        text += "\nWEAPONS CUSTOM";
        for (int station = 0; station < 20; ++station) {
            const std::uint8_t load = flight.pylonLoad[station];
            if (load == 0) continue;
            // By keyword, which the mission reader matches: some rows' display
            // names differ from it or hold a blank.
            const char* weapon = load < WEAPON_KEYWORD_COUNT && GetWeaponTypeRow(load) ? WeaponKeywords[load] : nullptr;
            if (!weapon || !*weapon) {
                FatalError("Flight %d has no name for weapon type %d in writemdl", flight.id, load);
                throw Unnamed{};
            }
            AppendFormatted(text, "\nPYLON %d %s", station, weapon);
        }
        text += "\n";
    }
    // At most FLIGHT_WAYPOINTS waypoints are written, whatever the count says.
    const int waypoints = flight.waypointCount < FLIGHT_WAYPOINTS ? flight.waypointCount : FLIGHT_WAYPOINTS;
    for (int i = 0; i < waypoints; ++i) writeWaypoint(text, flight, i);
    // The first two position values are written as grid squares, and the third as it is, followed
    // by the current waypoint index.
    AppendFormatted(text, "\nCAMP_POS %d %d %d %d", static_cast<int>(flight.pos[0] * METRES_TO_SQUARES),
           static_cast<int>(flight.pos[1] * METRES_TO_SQUARES), static_cast<int>(flight.pos[2]),
           flight.currentWaypoint);
    AppendFormatted(text, "\nHOME_LAND_BASE %d %d", flight.homeAirbase, flight.landAirbase);
    // A target id of -1 writes no flight-level target line.
    if (flight.targetId != -1) {
        if (flight.targetKind == TARGET_GROUP) AppendFormatted(text, "\nATTACK_GBASED_GROUP %d", flight.targetId);
        if (flight.targetKind == TARGET_FLIGHT) AppendFormatted(text, "\nATTACK_PLANE_GROUP %d", flight.targetId);
    }
    for (int slot = 0; slot < FLIGHT_MEMBERS; ++slot) {
        // Only slots with an existing plane are written, each with its slot's wing position name,
        // so a plane in slot 2 keeps that slot's name even when slot 1 is empty.
        if (!GetPlane(flight.members[slot])) continue;
        AppendFormatted(text, "\nASSIGN_PLANES %d %s", flight.members[slot], WingPositionNames[slot]);
        writeMemberTarget(text, flight, slot);
    }
    // The newline after FUEL and the one before ENDFLIGHT leave a blank line between the two.
    AppendFormatted(text, "\nFUEL %d\n", leaderFuelPercent(flight));
    text += "\nENDFLIGHT\n";
}

const char* groupName(const Group& group) {
    if (group.name[0]) return group.name;
    // A group named by nothing would shift the words after it: take its
    // first member's type name, as the reader names a group.
    const GBased* first = GetGBased(group.members[0]);
    if (first && first->unitType < UNIT_TYPE_NAME_COUNT) return UnitTypeNames[first->unitType];
    return "GROUP";
}

void writeGroup(std::string& text, const Group& group, const Mission& mission) {
    AppendFormatted(text, "\nGROUP %d %s %s %s", group.id, groupName(group),
           nameOf(FormationNames, NUM_FORMATIONS, group.formation, "Group", group.id, "formation"),
           nameOf(GroupModeNames, GROUP_MODE_NAME_COUNT, group.mode, "Group", group.id, "mode"));
    // A route index outside the slot range gives no waypoints.
    const GroupWaypoint* head =
        group.route >= 0 && group.route < GROUP_ROUTE_SLOTS ? GroupRoutes[group.route] : nullptr;
    int index = 0;
    // A route may be circular, so the walk stops at a null next pointer, on returning to the head,
    // or after GROUP_ROUTE_WALK_LIMIT waypoints.
    for (const GroupWaypoint* w = head; w && index < GROUP_ROUTE_WALK_LIMIT; w = w->next) {
        std::int32_t squareX, squareZ, offsetX, offsetZ;
        splitGrid(w->x, squareX, offsetX);
        splitGrid(w->z, squareZ, offsetZ);
        AppendFormatted(text, "\nWAYPOINT %d %d %d %d %d %s", index, squareX, squareZ, offsetX, offsetZ,
               nameOf(GroundTaskNames, GB_TASK_NAME_COUNT, w->task, "Group", group.id, "waypoint task"));
        // Only hours above 0 write a time, so a waypoint at hour 0 is written without one; seconds
        // are reduced mod 60.
        if (w->time.hour > 0)
            AppendFormatted(text, " %02d:%02d:%02d", w->time.hour, w->time.minute, w->time.second % 60);
        ++index;
        if (w->next == head) break;
    }
    text += "\nASSIGN_GBASED";
    for (ObjectId id : group.members)
        if (id != -1) AppendFormatted(text, " %d", id);
    // Writes one round count per turret for every unit that has a type row and turret data, in
    // member order; the line keeps a trailing space.
    text += "\nMUNIT ";
    for (ObjectId id : group.members) {
        const GBased* unit = GetGBased(id);
        const GBVType* row = unit ? GetGBVType(unit->unitType) : nullptr;
        if (!row || !unit->turrets) continue;
        for (int t = 0; t < row->turretCount; ++t) AppendFormatted(text, "%d ", unit->turrets[t].rounds);
    }
    // Convoy missions also record the first member's position and the group's ground point; the
    // fourth value is always 0.
    if (mission.role == MROLE_GB_CONVOY) {
        const GBased* first = GetGBased(group.members[0]);
        // The reader keeps only the first of the two route-progress bytes.
        AppendFormatted(text, "\nCAMP_DATA %d %d %d %d", first ? first->pos.x : 0, first ? first->pos.z : 0, group.groundPoint,
               0);
    }
    text += "\nENDGROUP";
}

bool flightHasPlanes(std::int16_t id) {
    const Flight* flight = id >= 0 ? GetFlightSlot(id) : nullptr;
    if (!flight) return false;
    for (ObjectId member : flight->members)
        if (GetPlane(member)) return true;
    return false;
}

// A group counts as alive whenever GetGroup finds it; its members are not checked.
bool groupHasUnits(std::int16_t id) { return GetGroup(id) != nullptr; }

bool isGroupClass(std::uint8_t type) {
    return type == OBJECT_GBASED || type == OBJECT_SAM || type == OBJECT_SHIP || type == OBJECT_TRAIN;
}

void writeMission(std::string& text, int number, const Mission& mission) {
    AppendFormatted(text, "\nMISSION %d %s %s %s", number,
           nameOf(ObjectClassNames, OBJECT_CLASS_NAMES, mission.targetType, "Mission", number, "target type"),
           nameOf(AllegianceNames, NUM_ALLEGIANCES, mission.allegiance, "Mission", number, "allegiance"),
           nameOf(MissionRoleNames, MISSION_ROLE_NAME_COUNT, mission.role, "Mission", number, "role"));
    // Plane missions list their flights and then CAMP_DATA; every other class lists its groups.
    if (mission.targetType == OBJECT_PLANE) {
        for (std::int16_t member : mission.members)
            if (flightHasPlanes(member)) writeFlight(text, *GetFlightSlot(member));
        AppendFormatted(text, "\nCAMP_DATA %d %d", mission.campWord, mission.campByte);
    } else {
        for (std::int16_t member : mission.members)
            if (groupHasUnits(member)) writeGroup(text, *GetGroup(member), mission);
    }
    text += "\nENDMISSION\n";
}

}  // namespace

void WriteMdlFile(const char* path) {
    std::string text;
    try {
        for (int number = 0; number < max_missions; ++number) {
            const Mission* mission = GetMission(static_cast<std::int16_t>(number));
            // Missing and free slots are skipped. A class that is neither planes nor a ground
            // class stops the write before the file is touched.
            if (!mission || mission->targetType == MISSION_FREE) continue;
            const bool planes = mission->targetType == OBJECT_PLANE;
            if (!planes && !isGroupClass(mission->targetType)) {
                FatalError("Mission Class cannot be identified in writemdl\nMission %d", number);
                return;
            }
            bool alive = false;
            // A mission is written only when at least one member flight has a plane, or at least
            // one member group exists.
            for (std::int16_t member : mission->members)
                alive = alive || (planes ? flightHasPlanes(member) : groupHasUnits(member));
            if (alive) writeMission(text, number, *mission);
        }
    } catch (const Unnamed&) {
        return;
    }
    // The file is replaced in one call with the complete text; any result other than Done is
    // reported as fatal.
    if (plat::replaceFile(plat::hostPath(path, true), text.data(), text.size()) != plat::ReplaceResult::Done)
        FatalError("Unable to open file %s in writemdl", path);
}

// Returns an empty string when the variable is not set.
std::string GetEnvOrEmpty(const char* name) {
    const char* value = plat::environmentValue(name);
    return value ? value : "";
}
