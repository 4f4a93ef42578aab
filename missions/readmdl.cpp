/*
 * Reads a mission description (".MDL") file into missions, flights, ground groups and multiplayer
 * team starts. READMDL resets the reader state in mdl and runs the keyword table; a MISSION line
 * then reads its own lines until ENDMISSION, inside which FLIGHT...ENDFLIGHT and GROUP...ENDGROUP
 * blocks are filled by WAYPOINT, PYLON, WEAPONS and ASSIGN_* lines. ENDFLIGHT arms the planes and
 * sets the flight's start waypoint, position, heading and mode; ASSIGN_GBASED places ground units
 * in formation. Outside a campaign, mission, flight and group numbers must start at 0 and rise by
 * one. Afterwards, flights aimed at empty groups lose their target.
 */
#include "missions/readmdl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/routetime.h"
#include "ai/waypoint.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/parser.h"
#include "flight/planetype.h"
#include "gui/briefing_pending.h"
#include "missions/descparse.h"
#include "missions/mdlwords.h"
#include "missions/readpdl.h"
#include "net/mpsetup_pending.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/explosion.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Missions built by the latest read, by kind: READMDL zeroes both and each ENDMISSION adds one to
// the flight or group count by the mission's target type.
std::int16_t MdlFlightMissions = 0;
std::int16_t MdlGroupMissions = 0;

namespace {

// Altitudes in the file are feet and are stored negated in metres, since the world's up is
// negative: 1000 feet becomes -304.8.
constexpr double FEET_TO_METRES = 0.3048;
constexpr double UNIT_METRES = 2.4384;  // one 8-foot unit
// The target type held before the first MISSION line sets one.
constexpr std::uint8_t NO_TYPE = 26;
// pendingKind's value for no target chosen; FLIGHT, GROUP and ENDFLIGHT put it back so an attack
// line never leaks into the next block.
constexpr std::uint8_t NO_TARGET_KIND = 255;

// The reader's state for one file: where it is in the MISSION/FLIGHT/GROUP nesting, the mission
// fields gathered until ENDMISSION, the target picked by ATTACK lines waiting for ASSIGN_PLANES,
// and the last numbers for the sequence checks.
struct MdlState {
    char file[DESC_FILE_NAME_SIZE];
    std::int16_t mission;
    std::uint8_t targetType;
    std::uint8_t allegiance;
    std::int16_t role;
    std::uint8_t extra;
    // The flight or group numbers of the mission in declaration order, -1 for unused slots; passed
    // whole to CreateMission at ENDMISSION.
    std::int16_t members[MISSION_MEMBERS];
    // Counts closed blocks: FLIGHT and GROUP write their number at this index but only ENDFLIGHT
    // and ENDGROUP advance it.
    std::int16_t memberCount;
    std::int16_t flight;
    std::int16_t group;
    std::int16_t waypointCount;
    // The last waypoint number read in the current flight or group; -1 before its first, so the
    // first must be 0.
    std::int32_t lastWaypoint;
    std::uint8_t pendingKind;
    std::int16_t pendingTarget;
    // The mobile or static element the next ASSIGN_PLANES gives its member; reset to -1 after each
    // member.
    ObjectId memberTarget;
    // Share of full fuel from FUEL, applied at ENDFLIGHT; FLIGHT resets it to 1.0, so FUEL must
    // follow FLIGHT.
    double fuelFraction;
    // From CURRENT_WAYPOINT; ENDFLIGHT uses it outside a campaign.
    std::int32_t currentWaypoint;
    // CAMP_POS values: [0] and [1] a position in tiles, [2] an altitude, [3] the current waypoint
    // in a campaign.
    std::int32_t campPos[4];
    // Whether a mission, flight or group number has been seen, so the first one can be required to
    // be 0.
    bool missionBegun, flightBegun, groupBegun;
    std::int32_t lastMission, lastFlight, lastGroup;
    bool inMission, inFlight, inGroup, unitsAssigned;
    // How many flights this file gave each call sign, indexed like CallsignNames.
    std::uint8_t callsignUse[CALLSIGN_NAME_COUNT];
};
MdlState mdl;
// The open team survives the end of a file until its END_TEAM.
int currentTeam = -1;

// Campaign mode relaxes the numbering, reuse and allegiance checks and takes flight positions from
// CAMP_POS.
bool campaign() { return GameMode == GAME_MODE_CAMPAIGN; }
int line(Parser* parser) { return static_cast<int>(parser->lineNumber); }
void requireWord(Parser* parser) { descRequireWord(parser, "CFG", mdl.file); }
void noMoreArgs(Parser* parser) { descNoMoreArgs(parser, mdl.file); }

// Each need* check returns false after reporting, so the handler stops even if FatalError comes
// back.
bool needMission(Parser* parser) {
    if (mdl.inMission) return true;
    FatalError("Command given can only be used in mission declaration (line %d):\n%s", line(parser), parser->line);
    return false;
}
bool needFlight(Parser* parser) {
    if (!needMission(parser)) return false;
    // flight >= 0 is checked too, so currentFlight in a handler behind needFlight has a real
    // number to look up.
    if (mdl.inFlight && mdl.flight >= 0) return true;
    FatalError("Command given can only be used in flight declaration (line %d):\n%s", line(parser), parser->line);
    return false;
}
bool needGroup(Parser* parser) {
    if (!needMission(parser)) return false;
    if (mdl.inGroup && mdl.group >= 0) return true;
    FatalError("Command given can only be used in group declaration (line %d):\n%s", line(parser), parser->line);
    return false;
}

// On a miss this reports the message and returns 0, so a caller that carries on gets the table's
// first word.
int matchOrFail(Parser* parser, const char* const* table, int count, const char* message) {
    requireWord(parser);
    const int index = MatchWordIn(table, count, parser->token);
    if (index < 0) FatalError(message, parser->token, line(parser));
    return index < 0 ? 0 : index;
}

std::uint8_t readAllegiance(Parser* parser) {
    return static_cast<std::uint8_t>(matchOrFail(parser, AllegianceNames, NUM_ALLEGIANCES,
                                                 "Failed to read Allegiance %s from mission file - line %d"));
}

// No range check here: GetFlightSlot decides what a bad number gives, and the flight handlers use
// it only behind needFlight.
Flight* currentFlight() { return GetFlightSlot(mdl.flight); }
Group* currentGroup() {
    // Null without a group number, outside max_groups or before the group store exists, so the
    // group handlers can simply return.
    if (mdl.group < 0 || mdl.group >= max_groups || !GroupRecords) return nullptr;
    return GroupSlots[mdl.group];
}

// ---- targets -----------------------------------------------------------------

void onAttackPlaneGroup(Parser* parser) {
    // Only records the target; it reaches the flight when the next ASSIGN_PLANES copies it, and
    // FLIGHT and ENDFLIGHT reset it.
    mdl.pendingKind = TARGET_FLIGHT;
    mdl.pendingTarget = static_cast<std::int16_t>(ParseInt(parser));
}
void onAttackGbasedGroup(Parser* parser) {
    mdl.pendingKind = TARGET_GROUP;
    mdl.pendingTarget = static_cast<std::int16_t>(ParseInt(parser));
}

void onAssignPlanes(Parser* parser) {
    // ASSIGN_PLANES <plane id> <wing position> and then optionally ATTACK_MOBILE <id> or
    // ATTACK_STATIC <square x> <square z> <offset x> <offset z>.
    if (!needFlight(parser)) return;
    Flight* flight = currentFlight();
    mdl.unitsAssigned = true;
    const ObjectId id = static_cast<ObjectId>(ParseInt(parser));
    const int position = matchOrFail(parser, WingPositionNames, WING_POSITION_NAME_COUNT,
                                     "Failed to read unit name %s from mission file - line %d");
    char positionName[PMAX_TOKEN_LENGTH + 1];
    // Copied because the tokens read next overwrite parser->token, and the taken-position message
    // below needs the name.
    std::snprintf(positionName, sizeof positionName, "%s", parser->token);
    ParseNextToken(parser);
    if (std::strcmp(parser->token, "ATTACK_MOBILE") == 0) {
        const ObjectId target = static_cast<ObjectId>(ParseInt(parser));
        const bool isPlane = GetPlane(target) != nullptr;
        const GBased* unit = GetGBased(target);
        if (!isPlane && !unit) {
            FatalError("Invalid mobile number line in MDL file, line %d", line(parser));
            return;
        }
        const std::uint8_t k = mdl.pendingKind;
        // When the pending kind is one of the ground object classes the mobile must be a ground
        // unit; for any other kind it must be a plane.
        const bool wantsGround = k == OBJECT_GBASED || k == OBJECT_SAM || k == OBJECT_SHIP || k == OBJECT_TRAIN;
        if (wantsGround ? !unit : !isPlane) {
            FatalError("Valid Mobile number is not right target class in MDL, line %d", line(parser));
            return;
        }
        mdl.memberTarget = target;
    } else if (std::strcmp(parser->token, "ATTACK_STATIC") == 0) {
        std::int32_t v[4];
        for (std::int32_t& value : v) value = ParseInt(parser);
        std::int16_t area = -1;
        ObjectId element = -1;
        if (!GetStaticID(v[0], v[1], v[2], v[3], &area, &element)) {
            FatalError("Unable to find Target X:%d Z:%d Xoff:%d Zoff:%d,\nin MDL file line %d%s", static_cast<int>(v[0]),
                       static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]), line(parser),
                       TargetAreaSource(area).c_str());
            return;
        }
        // A static target replaces any earlier ATTACK_* choice: its area becomes the flight's
        // target and its element this member's own.
        mdl.pendingTarget = area;
        mdl.pendingKind = TARGET_STATIC;
        mdl.memberTarget = element;
    } else if (parser->token[0] != '\0') {
        FatalError("Phrase %s not reconised in MDL line %d", parser->token, line(parser));
        return;
    }
    Plane* plane = GetPlane(id);
    if (!plane) {
        FatalError("Invalid mobile number in AssignPlane");
        return;
    }
    SetWingPosition(*plane, position);
    // Outside a campaign a plane may join only one flight; the flight number is then written
    // before the position and type checks.
    if (plane->flight != -1 && !campaign()) {
        FatalError("Plane %d is being put into a flight twice, MDL line %d", static_cast<int>(id), line(parser));
        return;
    }
    plane->flight = mdl.flight;
    if (flight->members[position] != -1) {
        FatalError("Wing Position %s is already taken by plane %d, MDL line %d", positionName,
                   static_cast<int>(flight->members[position]), line(parser));
        return;
    }
    if (plane->type != flight->planeType) {
        FatalError("Incompatable plane type %s, Flight type is %s, MDL line %d",
                   plane->type < PLANE_TYPE_NAME_COUNT ? PlaneTypeNames[plane->type] : "?",
                   flight->planeType < PLANE_TYPE_NAME_COUNT ? PlaneTypeNames[flight->planeType] : "?", line(parser));
        return;
    }
    // The flight's target is rewritten from the pending one for every member, so the last
    // ASSIGN_PLANES of the flight decides it.
    flight->members[position] = id;
    ++flight->memberCount;
    ++flight->membersAtLoad;
    const std::uint8_t kind = mdl.pendingKind;
    flight->targetKind = kind;
    flight->assignedTargetKind = kind;
    flight->targetId = mdl.pendingTarget;
    flight->assignedTargetId = mdl.pendingTarget;
    flight->memberTargets[position] = mdl.memberTarget;
    // Cleared so the next member gets no element of its own unless its line names one.
    mdl.memberTarget = -1;
    // Objective planes matching this id take the flight's call sign and number.
    for (int i = 0; i < ObjectivePlaneCount; ++i)
        if (ObjectivePlaneFlights[i].id == id) {
            ObjectivePlaneFlights[i].callsign = flight->callsign;
            ObjectivePlaneFlights[i].number = flight->callsignNumber;
        }
}

// ---- ground units --------------------------------------------------------------

IntVector placeOffset(const FormationPlace& place, Angle heading, std::int32_t spacing) {
    // Rotates a formation place's offset by the negated heading and scales it by spacing: x =
    // (offsetX * m[0] + offsetZ * m[6]) * spacing >> 7, and z likewise from m[2] and m[8]; y stays
    // 0.
    FixedMatrix m;
    SetIdentityMatrix(m);
    RotateMatrixY(m, static_cast<Angle>(-heading));
    // The products are formed in 64 bits so they cannot overflow before the shift by 7 divides
    // them by 128.
    const std::int64_t x = ((place.offsetX * static_cast<std::int64_t>(m.m[0]) +
                             place.offsetZ * static_cast<std::int64_t>(m.m[6])) * spacing) >> 7;
    const std::int64_t z = ((place.offsetX * static_cast<std::int64_t>(m.m[2]) +
                             place.offsetZ * static_cast<std::int64_t>(m.m[8])) * spacing) >> 7;
    return IntVector{static_cast<std::int32_t>(x), 0, static_cast<std::int32_t>(z)};
}

void setGroupPosition(Group* group, std::int32_t x, std::int32_t z) {
    group->pos[0] = x;
    group->pos[1] = 0;
    group->pos[2] = z;
    group->posMetres[0] = z * UNIT_METRES;
    group->posMetres[1] = x * UNIT_METRES;
    group->posMetres[2] = 0.0;
}

void placeLeader(Group* group, GBased* leader) {
    // Puts the group's first member at its current waypoint. On a FOLLOW_ROUTE waypoint whose
    // ground route has at least two points it starts at the route's first point heading for the
    // second; otherwise it stands on the waypoint and heads for the next one when that is a
    // different waypoint.
    GroupWaypoint* waypoint = group->currentWaypoint;
    if (!waypoint) return;  // no route: the leader stays where the unit file put it
    setGroupPosition(group, waypoint->x, waypoint->z);
    bool onRoute = false;
    if (waypoint->task == GB_FOLLOW_ROUTE && AssignGroupRoute(group->id) && group->groundRoute.count > 1) {
        const auto& points = group->groundRoute.points;
        leader->pos.x = points[0][0];
        leader->pos.z = points[0][1];
        group->heading = BinaryAtan2Scaled(points[1][0] - points[0][0], points[1][1] - points[0][1]);
        group->mode = FOLLOWING_ROUTE;
        leader->mode = FOLLOWING_ROUTE;
        onRoute = true;
    }
    if (!onRoute) {
        // Units use coordinates 256 times finer than the group's, so a waypoint x of 1000 puts the
        // leader at 256000.
        leader->pos.x = static_cast<std::int32_t>(static_cast<std::int64_t>(group->pos[0]) * 256);
        leader->pos.z = static_cast<std::int32_t>(static_cast<std::int64_t>(group->pos[2]) * 256);
        const GroupWaypoint* next = NextGroupWaypoint(group->route, waypoint);
        if (next && next != waypoint)
            group->heading = BinaryAtan2Scaled(next->x - waypoint->x, next->z - waypoint->z);
    }
    if (waypoint->task == GB_WAIT) leader->speed = 0;
    leader->heading = group->heading;
    // y is the negated ground height, since up is negative in world coordinates.
    leader->pos.y = -GetGroundHeightFine(0, leader->pos.x, leader->pos.z);
}

void placeFollower(Group* group, GBased* leader, GBased* unit, int slot) {
    // Places a member at its formation offset from the leader, so the leader (slot 0) must already
    // be placed; without a formation table the unit stays where it was.
    const FormationPlace* places = GetGBasedFormation(group->formation);
    if (!places) return;
    const IntVector offset = placeOffset(places[slot], group->heading, GroupSpacing(group));
    unit->pos.x = static_cast<std::int32_t>(static_cast<std::int64_t>(leader->pos.x) + offset.x);
    unit->pos.z = static_cast<std::int32_t>(static_cast<std::int64_t>(leader->pos.z) + offset.z);
    unit->pos.y = -GetGroundHeightFine(0, unit->pos.x, unit->pos.z);
    unit->heading = group->heading;
    const GBVType* row = GetGBVType(unit->unitType);
    if (row && row->turretCount > 0 && unit->turrets) {
        // A convoy's turrets point as in a column whatever its formation.
        const FormationPlace* turretPlaces = mdl.role == MROLE_GB_CONVOY ? GetGBasedFormation(COLUMN) : places;
        // Turret heading is the group heading plus the place's turret offset, taken from the
        // column table for a convoy mission whatever its formation.
        unit->turrets[0].heading = static_cast<Angle>(group->heading + turretPlaces[slot].turretOffset);
    }
    // A member on a WAIT waypoint starts stopped, as the leader does.
    if (group->currentWaypoint && group->currentWaypoint->task == GB_WAIT) unit->speed = 0;
}

void onAssignGbased(Parser* parser) {
    // ASSIGN_GBASED lists up to GROUP_MEMBERS unit ids; the first value below FIRST_GBASED_ID ends
    // the list. The member list is cleared first, so a second ASSIGN_GBASED replaces the first
    // rather than adding to it.
    if (!needGroup(parser)) return;
    Group* group = currentGroup();
    if (!group) return;
    mdl.unitsAssigned = true;
    for (ObjectId& member : group->members) member = -1;
    group->memberCount = 0;
    for (int slot = 0; slot < GROUP_MEMBERS; ++slot) {
        const ObjectId id = static_cast<ObjectId>(ParseInt(parser));
        if (id < FIRST_GBASED_ID) break;
        GBased* unit = GetGBased(id);
        if (!unit) {
            FatalError("Invalid mobile number in AssignGBased");
            return;
        }
        if (unit->allegiance != mdl.allegiance) {
            FatalError("Alleg mismatch: GBASED(%d) MDL:%s UDL:%s", static_cast<int>(id),
                       mdl.allegiance < NUM_ALLEGIANCES ? AllegianceNames[mdl.allegiance] : "?",
                       unit->allegiance < NUM_ALLEGIANCES ? AllegianceNames[unit->allegiance] : "?");
            return;
        }
        // Unit types 32 and up are ships and need a SHIP mission; types 0-31 need a ground, SAM or
        // train mission.
        if (unit->unitType >= 32 && mdl.targetType != OBJECT_SHIP) {
            FatalError("A Ship is not being assigned to a ship mission, in MDL line %d", line(parser));
            return;
        }
        if (unit->unitType < 32 && mdl.targetType != OBJECT_GBASED && mdl.targetType != OBJECT_SAM &&
            mdl.targetType != OBJECT_TRAIN) {
            FatalError("A Gbased is not being assigned to a Gbased mission, in MDL line %d", line(parser));
            return;
        }
        group->members[slot] = id;
        ++group->memberCount;
        unit->group = group->id;
        unit->formationSlot = static_cast<std::uint8_t>(slot);
        const GBVType* row = GetGBVType(unit->unitType);
        // Starts at two thirds of the type's top speed by integer division: a top speed of 30
        // gives 20, of 31 gives 20.
        unit->speed = row ? 2 * row->maxSpeed / 3 : 0;
        unit->mode = group->mode;
        unit->heading = 0;
        // Units are placed only for a formation inside the valid range; otherwise they keep the
        // positions the unit file gave them.
        if (group->formation > NO_FORMATION && group->formation < NUM_FORMATIONS) {
            if (slot == 0) {
                placeLeader(group, unit);
            } else if (GBased* leader = GetGBased(group->members[0])) {
                placeFollower(group, leader, unit, slot);
            }
        }
    }
}

std::uint16_t degreesToAngle(std::uint16_t degrees) {
    // Degrees to a 16-bit binary angle: 0.017453292 converts to radians and 10430.3783505 (65536 /
    // 2 pi) to angle units, truncating, so 90 gives 16383 and 360 gives 65535; the mask keeps the
    // low 16 bits.
    const std::int64_t angle = static_cast<std::int64_t>(degrees * 0.017453292 * 10430.3783505);
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(angle) & 0xFFFFu);
}

void onAngle(Parser* parser) {
    // ANGLE gives one heading in degrees for each member that exists, in slot order; a SAM turns
    // its turret, anything else its hull.
    Group* group = currentGroup();
    if (!group) return;
    for (ObjectId id : group->members) {
        GBased* unit = GetGBased(id);
        if (!unit) continue;
        const Angle heading = degreesToAngle(static_cast<std::uint16_t>(ParseInt(parser)));
        if (unit->objectClass == OBJECT_SAM) {
            if (unit->turrets) unit->turrets[0].heading = heading;
        } else {
            unit->heading = heading;
        }
    }
}

void onMunit(Parser* parser) {
    // MUNIT gives one round count per turret of each existing member, in slot order; SAM members
    // also get random hull and turret headings.
    Group* group = currentGroup();
    if (!group) return;
    for (ObjectId id : group->members) {
        GBased* unit = GetGBased(id);
        if (!unit) continue;
        const GBVType* row = GetGBVType(unit->unitType);
        const int turrets = row && unit->turrets ? row->turretCount : 0;
        for (int t = 0; t < turrets; ++t) unit->turrets[t].rounds = static_cast<std::int16_t>(ParseInt(parser));
        if (unit->objectClass == OBJECT_SAM) {
            unit->heading = static_cast<Angle>(Random15() % 0xffff);
            const Angle turret = static_cast<Angle>(Random15() % 0xffff);
            if (unit->turrets) unit->turrets[0].heading = turret;
        }
    }
}

// ---- waypoints -----------------------------------------------------------------

bool nextWaypointNumber(Parser* parser) {
    // 0 restarts the numbering at any point; any other number must follow the last one, so after 3
    // only 0 or 4 is accepted.
    const std::int32_t n = ParseInt(parser);
    if (n != 0 && n != mdl.lastWaypoint + 1) {
        FatalError("Waypoint in not in sequential order in MDL file, line %d", line(parser));
        return false;
    }
    mdl.lastWaypoint = n;
    return true;
}

void flightWaypoint(Parser* parser) {
    // A flight WAYPOINT is <number> <task> and then an airbase name for TAKEOFF or LAND, or
    // <square x> <square z> <offset x> <offset z> <altitude in feet>, followed by the time.
    Flight* flight = currentFlight();
    // The array is checked before the number is read, so a full flight is reported even for a
    // number that is out of order.
    if (mdl.waypointCount >= FLIGHT_WAYPOINTS) {
        FatalError("Waypoint array full for flight %d", static_cast<int>(mdl.flight));
        return;
    }
    if (!nextWaypointNumber(parser)) return;
    const std::uint8_t task = ReadWaypointTask(parser);
    Waypoint& w = flight->waypoints[mdl.waypointCount];
    std::int32_t squareX = 0, squareZ = 0, offsetX = 0, offsetZ = 0;
    double altitude = 0.0;
    // TAKEOFF and LAND use the airbase's target-area tile with zero offsets, i.e. the tile's
    // centre once MapGridToWorld adds 1024.
    if (task == TASK_TAKEOFF || task == TASK_LAND) {
        requireWord(parser);
        const int airbase = FindAirbaseByName(parser->token);
        const Airbase* record = GetAirbase(airbase);
        const SSTarget* area = record ? GetTargetArea(record->area) : nullptr;
        if (airbase < 0 || !area) {
            FatalError("Airbase Name %s not reconised in MDL line %d", parser->token, line(parser));
            return;
        }
        squareX = area->tileX;
        squareZ = area->tileZ;
        // The allied check is skipped for civilian missions, in arcade mode and in a campaign.
        const bool checked = mdl.role != MROLE_CIVILLIAN && GameMode != GAME_MODE_ARCADE && !campaign();
        if (checked && !AreAllied(record->allegiance, mdl.allegiance)) {
            FatalError(task == TASK_TAKEOFF ? "Flight %d is being placed at enemy or neutral airbase, line %d in MDL file"
                                            : "Flight %d to land at enemy or neutral airbase, line %d in MDL file",
                       static_cast<int>(mdl.flight), line(parser));
            return;
        }
        if (task == TASK_TAKEOFF) {
            flight->homeAirbase = static_cast<std::uint8_t>(airbase);
        } else {
            flight->landAirbase = static_cast<std::uint8_t>(airbase);
            flight->landState = 0;
            // A LAND with no TAKEOFF before it also makes the landing base the home base.
            if (flight->homeAirbase == AIRBASE_NONE) flight->homeAirbase = static_cast<std::uint8_t>(airbase);
        }
    } else {
        squareX = ParseInt(parser);
        squareZ = ParseInt(parser);
        offsetX = ParseInt(parser);
        offsetZ = ParseInt(parser);
        altitude = ParseInt(parser) * -FEET_TO_METRES;
    }
    GameTime time;
    ReadMissionTime(parser, &time);
    w.z = MapGridToWorld(squareZ, offsetZ);
    w.x = MapGridToWorld(squareX, offsetX);
    const bool strike = task >= TASK_FIRST_STRIKE && task <= TASK_LAST_STRIKE;
    // Takeoff waypoints, and strike waypoints given altitude 0, sit 3 metres above the ground: a
    // ground height of 100 gives -(100 * 2.4384) - 3 = -246.84.
    if (task == TASK_TAKEOFF || (strike && altitude == 0.0))
        altitude = -(GetGroundHeight(0, w.x, w.z) * UNIT_METRES) - 3.0;
    if (task == TASK_LAND) altitude = 0.0;
    w.altitude = static_cast<float>(altitude);
    w.day = time.day;
    w.hour = time.hour;
    w.minute = time.minute;
    w.second = time.second;
    w.task = task;
    w.speedFactor = 1.0f;
    // work holds the bearing from the previous waypoint, atan2 of the x and z differences in
    // radians; the first waypoint has none and gets 0.
    if (mdl.waypointCount == 0) {
        w.work = 0.0f;
    } else {
        const Waypoint& previous = flight->waypoints[mdl.waypointCount - 1];
        w.work = static_cast<float>(std::atan2(static_cast<double>(w.x) - previous.x,
                                               static_cast<double>(w.z) - previous.z));
    }
    ++mdl.waypointCount;
}

void groupWaypoint(Parser* parser) {
    // A group WAYPOINT is <number> <square x> <square z> <offset x> <offset z> <task>, then a time
    // for a long-range attack or one token that is skipped.
    Group* group = currentGroup();
    if (!group) return;
    if (!nextWaypointNumber(parser)) return;
    const std::int32_t n = mdl.lastWaypoint;
    const std::int32_t squareX = ParseInt(parser);
    const std::int32_t squareZ = ParseInt(parser);
    std::int32_t offsetX = ParseInt(parser);
    std::int32_t offsetZ = ParseInt(parser);
    const std::uint8_t task = static_cast<std::uint8_t>(matchOrFail(
        parser, GroundTaskNames, GB_TASK_NAME_COUNT, "Failed to read gb waypoint task %s from mission file - line %d"));
    // Number 0 starts a new route and later numbers append to it, so a group's first waypoint must
    // be 0.
    if (n == 0) {
        group->route = StartGroupWaypointRoute();
        group->currentWaypoint = nullptr;
    }
    GameTime time{0, -1, -1, -1, -1};
    if (task == GB_LONG_RANGE_ATTACK) {
        // AssignGroupStaticTarget may rewrite the offsets through the pointers, so they are
        // converted to world positions only afterwards.
        AssignGroupStaticTarget(group->id, squareX, squareZ, &offsetX, &offsetZ);
        ReadMissionTime(parser, &time);
    } else {
        ParseNextToken(parser);
    }
    AddGroupWaypointToList(group->route, static_cast<std::int16_t>(n), task, MapGridToWorld(squareX, offsetX), 0,
                           MapGridToWorld(squareZ, offsetZ), -1, time);
    // The route index is range-checked before GroupRoutes is read; only waypoint 0 sets the
    // current waypoint.
    if (n == 0 && group->route >= 0 && group->route < GROUP_ROUTE_SLOTS)
        group->currentWaypoint = GroupRoutes[group->route];
}

void onWaypoint(Parser* parser) {
    // The same keyword serves both blocks: an open flight wins over an open group, and outside
    // both it is fatal.
    if (!needMission(parser)) return;
    if (mdl.inFlight && mdl.flight >= 0) return flightWaypoint(parser);
    if (mdl.inGroup && mdl.group >= 0) return groupWaypoint(parser);
    FatalError("Command given can only be used in flight declaration (line %d):\n%s", line(parser), parser->line);
}

void onCurrentWaypoint(Parser* parser) {
    // Outside a campaign ENDFLIGHT starts the flight at this waypoint; a campaign uses CAMP_POS
    // instead.
    if (!needFlight(parser)) return;
    mdl.currentWaypoint = ParseInt(parser);
}

// ---- loads ---------------------------------------------------------------------

void onPylon(Parser* parser) {
    // PYLON <station> <weapon> inside a flight, or in a package's load file; stations run 0-19.
    if (!needFlight(parser)) return;
    ParseNextToken(parser);
    char station[PMAX_TOKEN_LENGTH + 1];
    std::snprintf(station, sizeof station, "%s", parser->token);
    const std::int32_t index = static_cast<std::int32_t>(std::strtol(station, nullptr, 0));
    const int type = matchOrFail(parser, WeaponKeywords, WEAPON_KEYWORD_COUNT,
                                 "Failed to read weapon type %s from package file - line %d");
    if (index < 0 || index >= 20) {
        FatalError("MDL file error %s at line %d\nToo many Pylons", station, line(parser));
        return;
    }
    // A later PYLON for the same station replaces the earlier weapon.
    currentFlight()->pylonLoad[index] = static_cast<std::uint8_t>(type);
}

// The only keyword a package's load file may use.
ParseKeyword PylonKeywords[] = {{"PYLON", onPylon}, {nullptr, nullptr}};

void onPackageError(Parser* parser) {
    FatalError("MDL file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

void LoadMdlWeaponPackage(const char* package) {
    // Two files are read: cfg\weapons\<plane>.pak, whose lines name a package followed by its load
    // file, and then that load file, whose PYLON lines fill the current flight's stations.
    const Flight* flight = currentFlight();
    const char* planeName = flight->planeType < PLANE_TYPE_NAME_COUNT ? PlaneTypeNames[flight->planeType] : "?";
    // Below the base directory (with KBT unset, the program's folder).
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "cfg\\weapons\\%s.pak", planeName);
    char pakPath[DataPathMax];
    MakeBasePath(pakPath, relative);
    if (dosFileSize(pakPath) == 0) {
        FatalError("ERROR: Unable to find package file - %s for plane %s", pakPath, planeName);
        return;
    }
    const DosHandle pak = dosOpen(pakPath);
    if (pak == -1) {
        FatalError("ERROR: Unable to open package file - %s for plane %s", pakPath, planeName);
        return;
    }
    char loadName[PMAX_TOKEN_LENGTH + 1] = {};
    {
        ParserFile open{pak, ParseNew(pak)};
        ParseReadLine(open.parser);
        // An empty first line means the .pak file has no packages at all.
        if (open.parser->line[0] == '\0') {
            FatalError("Unable to find package %s for plane %s line %d", package, planeName,
                       static_cast<int>(open.parser->lineNumber));
            return;
        }
        // Compares the first token of each line with the package name; on a match the line's next
        // token is the load file's name, and reaching the end of the file without one is fatal.
        for (;;) {
            ParseNextToken(open.parser);
            if (std::strcmp(open.parser->token, package) == 0) {
                ParseNextToken(open.parser);
                std::snprintf(loadName, sizeof loadName, "%s", open.parser->token);
                break;
            }
            ParseReadLine(open.parser);
            if (open.parser->line[0] == '\0') {
                FatalError("Could not identify package file %s\nin readmdl", package);
                return;
            }
        }
    }
    std::snprintf(relative, sizeof relative, "cfg\\weapons\\%s", loadName);
    char loadPath[DataPathMax];
    MakeBasePath(loadPath, relative);
    // The load name is rejected when it is empty, when descUnsafeName flags it, or when its file
    // has size 0.
    if (loadName[0] == '\0' || descUnsafeName(loadName) || dosFileSize(loadPath) == 0) {
        FatalError("ERROR: Unable to find mission file - %s", loadPath);
        return;
    }
    const DosHandle load = dosOpen(loadPath);
    if (load == -1) {
        FatalError("ERROR: Unable to open package file - %s", loadPath);
        return;
    }
    ParseKeywordFile(load, PylonKeywords, onPackageError, [](Parser* parser) {
        FatalError("Unknown command \"%s\" in package file - line %d", parser->token,
                   static_cast<int>(parser->lineNumber));
    });
}

void onWeapons(Parser* parser) {
    // WEAPONS STANDARD <package> loads a package from the plane type's files; WEAPONS CUSTOM
    // leaves the stations to PYLON lines; any other word is fatal.
    if (!needFlight(parser)) return;
    requireWord(parser);
    if (std::strcmp(parser->token, "STANDARD") == 0) {
        requireWord(parser);
        if (MatchWordIn(WeaponPackageNames, WEAPON_PACKAGE_NAME_COUNT, parser->token) < 0) {
            FatalError("Package %s could not be identified in mission file - line %d", parser->token, line(parser));
            return;
        }
        char package[PMAX_TOKEN_LENGTH + 1];
        std::snprintf(package, sizeof package, "%s", parser->token);
        LoadMdlWeaponPackage(package);
    } else if (std::strcmp(parser->token, "CUSTOM") != 0) {
        FatalError("MDL file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
    }
}

void onFuel(Parser* parser) {
    const std::int32_t percent = ParseInt(parser);
    // 0 and anything above 100 mean a full tank; otherwise percent / 100, so 60 gives 0.6.
    mdl.fuelFraction = (percent == 0 || percent > 100) ? 1.0 : percent * 0.01;
}

void onHomeLandBase(Parser* parser) {
    // The numbers are stored as airbase indices unchecked; they overwrite what TAKEOFF or LAND
    // waypoints set if they come later.
    const std::int32_t home = ParseInt(parser);
    const std::int32_t land = ParseInt(parser);
    if (Flight* flight = currentFlight()) {
        flight->homeAirbase = static_cast<std::uint8_t>(home);
        flight->landAirbase = static_cast<std::uint8_t>(land);
    }
}

void onCampData(Parser* parser) {
    // Plane missions read a word and a byte into the mission record; convoy groups read x, z,
    // route progress and one unused value; other missions read nothing.
    if (mdl.targetType == OBJECT_PLANE) {
        const std::int32_t word = ParseInt(parser);
        const std::int32_t byte = ParseInt(parser);
        if (Mission* mission = GetMission(mdl.mission)) {
            mission->campWord = static_cast<std::int16_t>(word);
            mission->campByte = static_cast<std::uint8_t>(byte);
        }
        return;
    }
    if (mdl.role != MROLE_GB_CONVOY) return;
    const std::int32_t x = ParseInt(parser);
    const std::int32_t z = ParseInt(parser);
    const std::int32_t progress = ParseInt(parser);
    ParseInt(parser);  // the second route byte has no field of its own yet
    Group* group = currentGroup();
    if (!group) return;
    // x and z come 256 times finer than group coordinates: 256000 becomes 1000.
    setGroupPosition(group, x >> 8, z >> 8);
    group->groundPoint = static_cast<std::uint8_t>(progress);
    // A convoy with no ground route is set waiting.
    if (!AssignGroupRoute(group->id)) SetGroupMode(group->id, WAITING);
}

void onCampPos(Parser* parser) {
    // CAMP_POS takes four values in the order of mdl.campPos; ENDFLIGHT uses them only in a
    // campaign.
    for (std::int32_t& value : mdl.campPos) value = ParseInt(parser);
}

// ---- flights -------------------------------------------------------------------

void rangeFatal(Parser* parser, const char* what, std::int32_t n, int limit) {
    // The limit shown is the one the caller passes, which may be wider than the check that failed.
    FatalError("%s number %d is outside 0-%d in readmdl, line %d", what, static_cast<int>(n), limit, line(parser));
}

void onFlight(Parser* parser) {
    // FLIGHT <number> <call sign> <plane type> <role>. The attack and fuel state is reset before
    // the target-type check, so even a refused FLIGHT clears it.
    if (mdl.inFlight) {
        FatalError("Error in READMDL : Invalid redeclarion of FLIGHT, line %d", line(parser));
        return;
    }
    if (!needMission(parser)) return;
    mdl.group = -1;
    mdl.pendingKind = NO_TARGET_KIND;
    mdl.pendingTarget = -1;
    mdl.memberTarget = -1;
    mdl.unitsAssigned = false;
    mdl.inGroup = false;
    mdl.inFlight = true;
    mdl.fuelFraction = 1.0;
    if (mdl.targetType != OBJECT_PLANE) {
        FatalError("Error in READMDL : Invalid Unit Type for flight");
        return;
    }
    const std::int32_t n = ParseInt(parser);
    // The number must fit both WORLD_FLIGHTS and max_flights.
    if (n < 0 || n >= WORLD_FLIGHTS || n >= max_flights) return rangeFatal(parser, "Flight", n, WORLD_FLIGHTS - 1);
    if (!campaign()) {
        if (!mdl.flightBegun && n != 0) {
            FatalError("All flight numbers must start at zero");
            return;
        }
        if (mdl.flightBegun && n != mdl.lastFlight + 1) {
            FatalError("Flight numbers are not in sequential order in readmdl, line %d", line(parser));
            return;
        }
        const Flight* existing = GetFlightSlot(static_cast<std::int16_t>(n));
        if (existing && existing->memberCount > 0) {
            FatalError("Flight number is already in use in readmdl, line %d", line(parser));
            return;
        }
    }
    // memberCount counts closed blocks only, so a FLIGHT or GROUP is refused once the mission's
    // member slots are all used.
    if (mdl.memberCount >= MISSION_MEMBERS) {
        FatalError("To many groups/flights in mission MAX is 4  in readmdl, line %d", line(parser));
        return;
    }
    mdl.flightBegun = true;
    mdl.lastFlight = n;
    mdl.flight = static_cast<std::int16_t>(n);
    // The number is recorded in the mission's member list before its block is closed; ENDFLIGHT
    // then advances the count.
    mdl.members[mdl.memberCount] = mdl.flight;
    const std::int16_t callsign = ReadFlightCallSign(parser);
    const std::uint8_t type = ReadMdlPlaneType(parser);
    const std::int16_t role = static_cast<std::int16_t>(matchOrFail(
        parser, FlightRoleWords, FLIGHT_ROLE_NAME_COUNT, "Failed to read flight role %s from mission file - line %d"));
    noMoreArgs(parser);
    mdl.waypointCount = 0;
    mdl.lastWaypoint = -1;
    mdl.currentWaypoint = 0;
    // CreateFlight clears the whole record, so the fields set below must come after it.
    CreateFlight(mdl.mission, mdl.flight, type, role, mdl.allegiance, callsign);
    if (callsign >= 0 && callsign < CALLSIGN_NAME_COUNT) ++mdl.callsignUse[callsign];
    Flight* flight = currentFlight();
    flight->homeAirbase = AIRBASE_NONE;
    flight->landAirbase = AIRBASE_NONE;
    // Objective flights with this number take its call sign and number.
    for (int i = 0; i < ObjectiveFlightCount; ++i)
        if (ObjectiveFlights[i].id == n) {
            ObjectiveFlights[i].callsign = callsign;
            ObjectiveFlights[i].number = flight->callsignNumber;
        }
}

std::uint8_t territoryCallAt(const Flight* flight) {
    // A territory code for the flight's position: 11 for a helicopter; otherwise by the owner of
    // the tile under it, enemy 1 at the key waypoint and 5 elsewhere, neutral 2 and 3, and 9 for
    // own, allied or unowned ground.
    if (flight->planeType < PLANE_TYPE_COUNT && PlaneTypeTable[flight->planeType].role == ROLE_HELICOPTER) return 11;
    // pos[1] is the x axis because positions are stored swapped; metres over 2.4384 give world
    // units and >> 11 gives the 2048-unit tile, so 4994 metres becomes 2048 units and tile 1.
    const std::int32_t tileX = static_cast<std::int32_t>(flight->pos[1] / UNIT_METRES) >> 11;
    const std::int32_t tileZ = static_cast<std::int32_t>(flight->pos[0] / UNIT_METRES) >> 11;
    const std::uint8_t owner = GetAllegianceAt(tileX, tileZ);
    if (owner >= NUM_ALLEGIANCES) return 9;  // over no border
    const bool atKey = flight->currentWaypoint == flight->keyWaypoint;
    if (AreEnemies(owner, flight->allegiance)) return atKey ? 1 : 5;
    if (AreNeutral(owner, flight->allegiance)) return atKey ? 2 : 3;
    return 9;
}

void onEndFlight(Parser* parser) {
    // Closes a flight: arms and fuels its planes, fixes the waypoint count and key waypoint, picks
    // the start waypoint, position, heading, mode and speed, then links the formation and lights.
    if (!needFlight(parser)) return;
    Flight* flight = currentFlight();
    if (!mdl.unitsAssigned) {
        FatalError("No units were assigned in this Flight/Group in MDL, line %d", line(parser));
        return;
    }
    for (ObjectId id : flight->members) {
        if (id == -1) continue;
        Plane* plane = GetPlane(id);
        if (!plane) {
            // In a campaign a member whose plane is missing is passed over silently.
            if (!campaign())
                FatalError("Cant find a/c %d in flight %d (line %d):\n%s", static_cast<int>(id),
                           static_cast<int>(mdl.flight), line(parser), parser->line);
            continue;
        }
        ArmPlane(plane, mdl.flight);
        plane->selectedStation = GetFirstWeaponStation(id);
        UpdateFuelCapacity(plane);
        // Fuel is scaled by the FUEL share after the capacity update: 8000 with FUEL 60 becomes
        // 4800.
        plane->fuel = static_cast<float>(plane->fuel * mdl.fuelFraction);
    }
    flight->waypointCount = static_cast<std::uint8_t>(mdl.waypointCount);
    flight->keyWaypoint = static_cast<std::uint8_t>(FindKeyWaypoint(flight));
    CalcWaypointLegLengths(flight);
    // The start waypoint comes from CAMP_POS[3] in a campaign and CURRENT_WAYPOINT otherwise; a
    // flight with no waypoints still accepts 0.
    const std::int32_t current = campaign() ? mdl.campPos[3] : mdl.currentWaypoint;
    const int limit = mdl.waypointCount > 0 ? mdl.waypointCount : 1;
    if (current < 0 || current >= limit) {
        FatalError("Current waypoint %d is outside the %d waypoints of flight %d, MDL line %d", static_cast<int>(current),
                   static_cast<int>(mdl.waypointCount), static_cast<int>(mdl.flight), line(parser));
        return;
    }
    flight->currentWaypoint = static_cast<std::uint8_t>(current);
    const Waypoint* waypoints = flight->waypoints;
    if (campaign() && (mdl.campPos[0] != 0 || mdl.campPos[1] != 0)) {
        // A campaign position is given in tiles of 2048 units of 2.4384 metres: tile 3 gives
        // 14981.5296 metres; the altitude is taken as given.
        flight->pos[0] = mdl.campPos[0] * 2048.0 * UNIT_METRES;
        flight->pos[1] = mdl.campPos[1] * 2048.0 * UNIT_METRES;
        flight->pos[2] = mdl.campPos[2];
    } else {
        // A campaign without a CAMP_POS position starts at waypoint 0, not at its current
        // waypoint.
        const Waypoint& start = campaign() ? waypoints[0] : waypoints[current];
        flight->pos[0] = start.z * UNIT_METRES;
        flight->pos[1] = start.x * UNIT_METRES;
        flight->pos[2] = start.altitude;
    }
    // The flight's fuel is the first present member's fuel after the scaling above.
    for (ObjectId id : flight->members)
        if (const Plane* leader = GetPlane(id)) {
            flight->fuel = flight->startFuel = leader->fuel;
            break;
        }
    // Nothing burnt yet: the first activation gives the members their own fuel.
    flight->fuelAtDeactivation = flight->fuel;
    const std::uint8_t task = waypoints[current].task;
    const bool cruising = mdl.waypointCount == 0 || task != TASK_TAKEOFF;
    // A flight whose start waypoint is a takeoff waits in the hangar; any other, or one with no
    // waypoints, starts cruising.
    flight->mode = cruising ? AI_CRUISING : AI_WAITING_IN_HANGAR;
    flight->heading = 0.0f;
    if (cruising && mdl.waypointCount > 1) {
        // Heads toward the next waypoint, or at the last waypoint along the leg from the one
        // before it; atan2 of the x and z differences in radians.
        const bool last = current == mdl.waypointCount - 1;
        const Waypoint& from = last ? waypoints[current - 1] : waypoints[current];
        const Waypoint& to = last ? waypoints[current] : waypoints[current + 1];
        flight->heading = static_cast<float>(std::atan2(static_cast<double>(to.x) - from.x,
                                                        static_cast<double>(to.z) - from.z));
    }
    // A task that does not wait for arrival starts at once, except PASS and task numbers outside
    // the table.
    if (cruising && mdl.waypointCount > 0 && task != TASK_PASS && task < WAYPOINT_TASK_NAME_COUNT &&
        WaypointTaskStartsOnArrival[task] == 0)
        StartFlightWaypointTask(flight);
    if (cruising) flight->speed = flight->predictSpeed = static_cast<float>(RouteTimingSpeed(flight, flight->pos[2]));
    flight->predictHeading = flight->heading;
    // routeWork is 2 for a cruising flight and 1 for one waiting in the hangar, matching the mode
    // chosen above.
    flight->routeWork = cruising ? 2 : 1;
    LinkFlightFormation(flight);
    flight->lastUpdate = GameClock;
    flight->targetWork = -1;
    ChooseFlightStrikeWeapon(mdl.flight);
    SwitchFlightLightsOn(flight);
    flight->territoryCall = territoryCallAt(flight);
    ClearFlightTargetList(flight);
    // The block is closed and the pending target cleared, so the next FLIGHT starts with no
    // target.
    mdl.inFlight = false;
    noMoreArgs(parser);
    mdl.pendingKind = NO_TARGET_KIND;
    ++mdl.memberCount;
}

// ---- groups --------------------------------------------------------------------

void onGroup(Parser* parser) {
    // GROUP <number> <name> [formation] [mode] [role]; the pending target is cleared before the
    // redeclaration check, and a missing word leaves its default of column, waiting or no role.
    mdl.pendingKind = NO_TARGET_KIND;
    mdl.unitsAssigned = false;
    if (mdl.inGroup) {
        FatalError("Error in READMDL : Invalid redeclarion of GROUP, line %d", line(parser));
        return;
    }
    if (!needMission(parser)) return;
    mdl.inGroup = true;
    mdl.inFlight = false;
    const std::int32_t n = ParseInt(parser);
    if (n < 0 || n >= max_groups) return rangeFatal(parser, "Group", n, max_groups - 1);
    if (!campaign()) {
        if (!mdl.groupBegun && n != 0) {
            FatalError("All group numbers must start at zero");
            return;
        }
        if (mdl.groupBegun && n != mdl.lastGroup + 1) {
            FatalError("Group numbers are not in sequential order in readmdl, line %d", line(parser));
            return;
        }
        if (GroupRecords && GroupSlots[n] && GroupSlots[n]->memberCount > 0) {
            FatalError("Group number %d is already in use in readmdl, line %d", static_cast<int>(n), line(parser));
            return;
        }
    }
    if (mdl.memberCount >= MISSION_MEMBERS) {
        FatalError("To many groups/flights in mission MAX is 4  in readmdl, line %d", line(parser));
        return;
    }
    const std::uint8_t t = mdl.targetType;
    // Groups belong only to ground, SAM, ship and train missions.
    if (t != OBJECT_GBASED && t != OBJECT_SAM && t != OBJECT_SHIP && t != OBJECT_TRAIN) {
        FatalError("Error in READMDL : Invalid Unit Type for mission");
        return;
    }
    mdl.groupBegun = true;
    mdl.lastGroup = n;
    mdl.group = static_cast<std::int16_t>(n);
    mdl.members[mdl.memberCount] = mdl.group;
    mdl.lastWaypoint = -1;
    ParseNextToken(parser);  // the name: the first member's type names the group
    std::uint8_t formation = COLUMN, mode = WAITING, role = ROLE_NONE;
    ParseNextToken(parser);
    if (parser->token[0]) formation = ParseFormationName(parser->token);
    ParseNextToken(parser);
    if (parser->token[0]) {
        const int m = MatchWordIn(GroupModeNames, GROUP_MODE_NAME_COUNT, parser->token);
        if (m < 0) {
            FatalError("Unable to match group mode %s", parser->token);
            return;
        }
        // NONE becomes WAITING; any other mode is stored as its word's index.
        mode = static_cast<std::uint8_t>(m == GMODE_NONE ? WAITING : m);
    }
    ParseNextToken(parser);
    if (parser->token[0]) role = MatchGBasedRole(parser->token);
    // The name is left empty here; ENDGROUP fills it from the first member's unit type.
    CreateGroup(mdl.mission, mdl.group, mdl.allegiance, formation, mode, role, "");
}

void onEndGroup(Parser* parser) {
    // A group with no ASSIGN_GBASED or no members is fatal.
    if (!needGroup(parser)) return;
    Group* group = currentGroup();
    if (!mdl.unitsAssigned || !group || group->memberCount == 0) {
        FatalError("No units were assigned in this Flight/Group in MDL, line %d", line(parser));
        return;
    }
    const GBased* first = GetGBased(group->members[0]);
    const GBVType* row = first ? GetGBVType(first->unitType) : nullptr;
    if (row) {
        std::size_t n = 0;  // the type name, cut to the group's name field
        // Copies the type name up to one byte short of the field, so the terminator always fits.
        for (; n + 1 < sizeof group->name && row->name[n]; ++n) group->name[n] = row->name[n];
        group->name[n] = '\0';
    }
    for (int i = 0; i < ObjectiveGroupCount; ++i)
        if (ObjectiveGroups[i].group == mdl.group && first) ObjectiveGroups[i].unitType = first->unitType;
    mdl.inGroup = false;
    noMoreArgs(parser);
    ++mdl.memberCount;
}

// ---- missions ------------------------------------------------------------------

void onEndMission(Parser* parser) {
    // ENDMISSION builds the mission from the fields gathered since MISSION, with its member list
    // in declaration order.
    if (!needMission(parser)) return;
    mdl.inMission = false;
    noMoreArgs(parser);
    CreateMission(mdl.mission, mdl.targetType, mdl.allegiance, mdl.role, mdl.members, mdl.extra);
    if (mdl.targetType == OBJECT_PLANE)
        ++MdlFlightMissions;
    else
        ++MdlGroupMissions;
}

void onMission(Parser* parser) {
    // MISSION <number> <target class> <allegiance> <role>, and for a ground mission an optional
    // formation kept in extra.
    if (mdl.inMission) {
        FatalError("Error in READMDL : Invalid redeclarion of MISSION, line %d", line(parser));
        return;
    }
    mdl.inMission = true;
    mdl.inFlight = mdl.inGroup = false;
    for (std::int16_t& member : mdl.members) member = -1;
    mdl.memberCount = 0;
    const std::int32_t n = ParseInt(parser);
    if (n < 0 || n >= max_missions) return rangeFatal(parser, "Mission", n, max_missions - 1);
    if (!campaign()) {
        if (!mdl.missionBegun && n != 0) {
            FatalError("All mission numbers must start at zero");
            return;
        }
        if (mdl.missionBegun && n != mdl.lastMission + 1) {
            FatalError("Mission numbers are not in sequential order in readmdl, line %d", line(parser));
            return;
        }
        const Mission* existing = GetMission(static_cast<std::int16_t>(n));
        if (existing && existing->targetType != MISSION_FREE) {
            FatalError("Mission number is already in use in readmdl, line %d", line(parser));
            return;
        }
    }
    mdl.missionBegun = true;
    mdl.lastMission = n;
    mdl.mission = static_cast<std::int16_t>(n);
    mdl.targetType = static_cast<std::uint8_t>(matchOrFail(parser, ObjectClassNames, OBJECT_CLASS_NAMES,
                                                           "Failed to read target type %s from mission file - line %d"));
    mdl.allegiance = readAllegiance(parser);
    mdl.role = static_cast<std::int16_t>(matchOrFail(parser, MissionRoleNames, MISSION_ROLE_NAME_COUNT,
                                                     "Failed to read mission role %s from mission file - line %d"));
    mdl.extra = 0;
    if (mdl.targetType == OBJECT_GBASED) {
        ParseNextToken(parser);
        if (parser->token[0]) mdl.extra = ParseFormationName(parser->token);
    }
    // The mission reads its own lines until ENDMISSION clears inMission, so the keywords inside it
    // are dispatched here by ParseNextKeyword on the same parser; reaching the end of the file
    // first is fatal.
    while (mdl.inMission) {
        ParseReadLine(parser);
        if (parser->line[0] == '\0') {
            FatalError("Reached end of file before ENDMISSION in mission file \"%s\" ", mdl.file);
            return;
        }
        if (!ParseNextKeyword(parser)) {
            FatalError("Unknown command \"%s\" in mission file - line %d", parser->token, line(parser));
            return;
        }
    }
}

// ---- teams ---------------------------------------------------------------------

bool needTeam(const char* message) {
    // The team must be a valid colour index opened by TEAM.
    if (currentTeam >= 0 && currentTeam < NET_TEAMS) return true;
    FatalError("%s", message);
    return false;
}

void onTeam(Parser* parser) {
    // TEAM <colour> <allegiance>; nesting is refused, and END_TEAM must close the team before
    // another opens.
    if (currentTeam != -1) {
        FatalError("TEAM label used inside TEAM definition");
        return;
    }
    currentTeam = matchOrFail(parser, TeamColourNames, TEAM_COLOUR_NAME_COUNT,
                              "Failed to read team colour %s from mission file - line %d");
    TeamStarts[currentTeam].allegiance = readAllegiance(parser);
}

void onEndTeam(Parser*) { currentTeam = -1; }

void onLocation(Parser* parser) {
    // LOCATION ON_GROUND <airbase> gives start mode 0; otherwise <x tile> <z tile> <altitude in
    // feet> gives start mode 1 with the position in metres.
    if (!needTeam("LOCATION used outside TEAM definition")) return;
    TeamStart& team = TeamStarts[currentTeam];
    requireWord(parser);
    if (std::strcmp(parser->token, "ON_GROUND") == 0) {
        requireWord(parser);
        const int airbase = FindAirbaseByName(parser->token);
        if (airbase < 0) {
            FatalError("Airbase Name %s not reconised in MDL line %d", parser->token, line(parser));
            return;
        }
        team.startMode = 0;
        team.airbase = static_cast<std::uint8_t>(airbase);
        return;
    }
    team.startMode = 1;
    team.x = ParseInt(parser) * 2048.0 * UNIT_METRES;
    team.z = ParseInt(parser) * 2048.0 * UNIT_METRES;
    team.altitude = -ParseInt(parser) * FEET_TO_METRES;
}

bool addTeamTarget(Parser* parser, TeamStart& team, const TeamTarget& target) {
    // Fatal once the team holds TEAM_TARGETS targets; the caller stops on false.
    if (team.targetCount >= TEAM_TARGETS) {
        FatalError("Too many targets for team %s in MDL file line %d", TeamColourNames[currentTeam], line(parser));
        return false;
    }
    team.targets[team.targetCount++] = target;
    return true;
}

void onTarget(Parser* parser) {
    // TARGET <square x> <square z> <offset x> <offset z> adds the static element at that spot,
    // keeping the four values with it.
    if (!needTeam("TARGET used outside TEAM definition")) return;
    std::int32_t v[4];
    for (std::int32_t& value : v) value = ParseInt(parser);
    std::int16_t area = -1;
    ObjectId element = -1;
    if (!GetStaticID(v[0], v[1], v[2], v[3], &area, &element)) {
        FatalError("Unable to find Target X:%d Z:%d Xoff:%d Zoff:%d,\nin MDL file line %d%s", static_cast<int>(v[0]),
                   static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]), line(parser),
                   TargetAreaSource(area).c_str());
        return;
    }
    addTeamTarget(parser, TeamStarts[currentTeam], TeamTarget{v[0], v[1], v[2], v[3], element, area});
}

void onTargetAirbase(Parser* parser) {
    // Adds every static element in the named airbase's target area with zero grid values, stopping
    // at the store's end or when the team's targets are full.
    if (!needTeam("TARGET_AIRBASE used outside TEAM definition")) return;
    requireWord(parser);
    const Airbase* airbase = GetAirbase(FindAirbaseByName(parser->token));
    const SSTarget* area = airbase ? GetTargetArea(airbase->area) : nullptr;
    if (!area || !StaticElements) return;  // an unknown airbase adds nothing
    for (int i = 0; i < area->elementCount; ++i) {
        const std::int32_t index = area->firstElement + i;
        if (index < 0 || index >= StaticCount) break;
        const TeamTarget target{0, 0, 0, 0, StaticElements[index].id, airbase->area};
        if (!addTeamTarget(parser, TeamStarts[currentTeam], target)) return;
    }
}

// The handlers for both the top level and the lines inside a MISSION, ended by the null entry.
ParseKeyword MdlKeywords[] = {
    {"ASSIGN_PLANES", onAssignPlanes},
    {"ASSIGN_GBASED", onAssignGbased},
    {"ATTACK_PLANE_GROUP", onAttackPlaneGroup},
    {"ATTACK_GBASED_GROUP", onAttackGbasedGroup},
    {"ENDMISSION", onEndMission},
    {"FLIGHT", onFlight},
    {"ENDFLIGHT", onEndFlight},
    {"GROUP", onGroup},
    {"ENDGROUP", onEndGroup},
    {"MISSION", onMission},
    {"PYLON", onPylon},
    {"WAYPOINT", onWaypoint},
    {"WEAPONS", onWeapons},
    {"CURRENT_WAYPOINT", onCurrentWaypoint},
    {"TEAM", onTeam},
    {"END_TEAM", onEndTeam},
    {"LOCATION", onLocation},
    {"TARGET", onTarget},
    {"TARGET_AIRBASE", onTargetAirbase},
    {"ANGLE", onAngle},
    {"FUEL", onFuel},
    {"CAMP_DATA", onCampData},
    {"CAMP_POS", onCampPos},
    {"HOME_LAND_BASE", onHomeLandBase},
    {"MUNIT", onMunit},
    {nullptr, nullptr},
};

// Called by the parser for a line it cannot split into tokens.
void onParseError(Parser* parser) {
    FatalError("MDL file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
}

}  // namespace

std::int32_t MapGridToWorld(std::int32_t square, std::int32_t offset) {
    // Tile and offset to world units: square * 2048 + 1024 + offset, clamped to 0-819200; square 3
    // with offset 100 gives 7268, and square 0 with offset 0 the tile's centre 1024.
    const std::int64_t value = static_cast<std::int64_t>(square) * 2048 + 1024 + offset;
    if (value < 0) return 0;
    if (value > 819200) return 819200;
    return static_cast<std::int32_t>(value);
}

bool GetStaticID(std::int32_t squareX, std::int32_t squareZ, std::int32_t offsetX, std::int32_t offsetZ,
                 std::int16_t* area, ObjectId* element) {
    // Finds the target area at the tile, then the element whose position, shifted down by 8,
    // equals the area's own tile plus the offsets. A missing area is fatal here; a missing element
    // returns false with area already set, and the callers report it.
    const std::int16_t index = GetTargetAreaAtTile(squareX, squareZ);
    const SSTarget* record = GetTargetArea(index);
    if (index < 0 || !record) {
        if (TargetListFileName()[0])
            FatalError("No Target Area at X:%d Z:%d in GetStaticID (areas of %s)", static_cast<int>(squareX),
                       static_cast<int>(squareZ), TargetListFileName());
        else
            FatalError("No Target Area at X:%d Z:%d in GetStaticID", static_cast<int>(squareX), static_cast<int>(squareZ));
        return false;
    }
    *area = index;
    const std::int32_t x = MapGridToWorld(record->tileX, offsetX);
    const std::int32_t z = MapGridToWorld(record->tileZ, offsetZ);
    for (int i = 0; i < record->elementCount && StaticElements; ++i) {
        const std::int32_t e = record->firstElement + i;
        if (e < 0 || e >= StaticCount) break;
        const Static& s = StaticElements[e];
        if ((s.pos.x >> 8) == x && (s.pos.z >> 8) == z) {
            *element = static_cast<ObjectId>(FIRST_STATIC_ID + e);
            return true;
        }
    }
    return false;
}

int FindAirbaseByName(const char* name) {
    // Compares ASCII letters without regard to case, against the target area's name when the
    // airbase has one and its own name otherwise; the first match wins.
    auto equalUpper = [](const char* a, const char* b) {
        for (; *a && *b; ++a, ++b) {
            const char ca = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
            const char cb = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
            if (ca != cb) return false;
        }
        return *a == *b;
    };
    const int count = GetAirbaseCount();
    for (int i = 0; i < count; ++i) {
        const Airbase* airbase = GetAirbase(i);
        if (!airbase) continue;
        const SSTarget* area = GetTargetArea(airbase->area);
        if (equalUpper(name, area ? area->name : airbase->name)) return i;
    }
    return -1;
}

std::uint8_t GetUnitTypeKind(int unitType) {
    // The listed types are SAMs and type 9 a train; other types 0-31 are ground units, 32-67
    // ships, and anything else gives 255.
    switch (unitType) {
    case 6: case 7: case 12: case 14: case 18: case 19: case 20: case 22: case 23: case 24: case 27:
        return OBJECT_SAM;
    case 9: return OBJECT_TRAIN;
    default: break;
    }
    if (unitType >= 32 && unitType <= 67) return OBJECT_SHIP;
    if (unitType >= 0 && unitType <= 31) return OBJECT_GBASED;
    return 255;
}

void CreateFlight(std::int16_t mission, std::int16_t id, std::uint8_t planeType, std::int16_t role,
                  std::uint8_t allegiance, std::int16_t callsign) {
    // Resets flight slot id to a fresh record owned by the host in a co-op network game, with no
    // members, targets, escorts or airbases.
    Flight* flight = GetFlightSlot(id);
    if (!flight) {
        FatalError("Invalid flight number %d in CreateFlight", static_cast<int>(id));
        return;
    }
    // Take the number off the free stack, keeping the order of the others.
    for (int i = 0; i < numflightsfree; ++i)
        if (FlightFreeStack[i] == id) {
            // Taking the number out of the free stack shifts the later entries down, so the others
            // keep their order.
            for (int j = i; j + 1 < numflightsfree; ++j) FlightFreeStack[j] = FlightFreeStack[j + 1];
            FlightFreeStack[--numflightsfree] = FREE_INDEX;
            break;
        }
    *flight = Flight{};
    flight->ownerNetId = (NetGameActive && CoopGame == 1) ? HostNetId : 0;
    flight->callsign = callsign;
    flight->callsignNumber = static_cast<std::uint8_t>(id);
    flight->allegiance = allegiance;
    flight->planeType = planeType;
    flight->role = role;
    flight->mission = mission;
    flight->id = id;
    flight->slot = id;
    flight->active = 0;
    flight->deviceFitted = planeType < PLANE_TYPE_COUNT ? PlaneTypeTable[planeType].deviceByte : 0;
    for (ObjectId& member : flight->members) member = -1;
    for (ObjectId& target : flight->memberTargets) target = -1;
    flight->targetKind = TARGET_NONE;
    flight->targetId = -1;
    flight->assignedTargetKind = TARGET_NONE;
    flight->assignedTargetId = -1;
    flight->escortedFlight = flight->tankerFlight = flight->attackerFlight = -1;
    flight->radarOn = 1;
    flight->routeWork = 1;
    flight->targetWork = -1;
    flight->homeAirbase = flight->landAirbase = AIRBASE_NONE;
    for (FlightContact& contact : flight->contacts) contact.plane = -1;
    // numflights grows by one per call and at least to id + 1, but never past WORLD_FLIGHTS - 1:
    // from 2 with id 5 it becomes 3, then 6.
    if (numflights < WORLD_FLIGHTS - 1) ++numflights;
    if (numflights <= id && id < WORLD_FLIGHTS - 1) numflights = static_cast<std::int16_t>(id + 1);
}

void CreateGroup(std::int16_t mission, std::int16_t id, std::uint8_t allegiance, std::uint8_t formation,
                 std::uint8_t mode, std::uint8_t role, const char* name) {
    // Resets group slot id to a fresh record; it is fatal if a ground mission already lists this
    // number. kind comes from mdl.targetType, so it is meaningful only while READMDL runs.
    if (id < 0 || id >= max_groups || !GroupRecords || !GroupSlots[id]) {
        FatalError("Invalid group number %d in CreateGroup", static_cast<int>(id));
        return;
    }
    if (MissionRecords)
        for (int m = 0; m < max_missions; ++m) {
            const Mission& record = MissionRecords[m];
            if (record.targetType == MISSION_FREE || record.targetType == OBJECT_PLANE) continue;
            for (std::int16_t member : record.members)
                if (member == id) {
                    FatalError("Group free but not free!");
                    return;
                }
        }
    Group* group = GroupSlots[id];
    *group = Group{};
    group->ownerNetId = (NetGameActive && CoopGame == 1) ? HostNetId : 0;
    group->id = id;
    group->allegiance = allegiance;
    group->formation = formation;
    group->mode = group->prevMode = mode;
    group->mission = mission;
    group->role = role;
    std::snprintf(group->name, sizeof group->name, "%s", name);
    group->kind = mdl.targetType;
    group->active = 0;
    group->mapShown = 1;
    for (ObjectId& member : group->members) member = -1;
    group->battleIndex = NO_BATTLE;
    group->battleTargetKind = BATTLE_NONE;
    group->battleTarget = -1;
    group->attackerFlight = -1;
    group->route = -1;
    group->attackWork = -1;
    group->lastUpdate = GameClock;
    // numGroups becomes the larger of numGroups + 1 and id + 1, capped at max_groups: 4 with id 2
    // gives 5.
    const std::int16_t next = static_cast<std::int16_t>(numGroups + 1 > id + 1 ? numGroups + 1 : id + 1);
    numGroups = next > max_groups ? static_cast<std::int16_t>(max_groups) : next;
}

std::int16_t ReadFlightCallSign(Parser* parser) {
    // A call sign's index in CallsignNames; an unknown word is fatal and gives 0.
    return static_cast<std::int16_t>(matchOrFail(parser, CallsignNames, CALLSIGN_NAME_COUNT,
                                                 "Failed to read flight call sign %s from mission file - line %d"));
}

std::uint8_t ReadMdlPlaneType(Parser* parser) {
    requireWord(parser);
    // An unknown type is fatal and gives 0, the table's first type.
    const int type = MatchWordIn(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, parser->token);
    if (type < 0) {
        FatalError("Defined plane type is not recognised: \"%s\" at line %d\nMDL file: \"%s\"", parser->token,
                   line(parser), mdl.file);
        return 0;
    }
    return static_cast<std::uint8_t>(type);
}

std::uint8_t ReadWaypointTask(Parser* parser) {
    // An unknown task is fatal and gives 0, the first task.
    return static_cast<std::uint8_t>(matchOrFail(parser, WaypointTaskNames, WAYPOINT_TASK_NAME_COUNT,
                                                 "Failed to read waypoint task %s from mission file - line %d"));
}

std::uint8_t ReadUnitName(Parser* parser) {
    // An unknown position is fatal and gives 0, the first wing position.
    return static_cast<std::uint8_t>(matchOrFail(parser, WingPositionNames, WING_POSITION_NAME_COUNT,
                                                 "Failed to read unit name %s from mission file - line %d"));
}

void ReadMissionTime(Parser* parser, GameTime* time) {
    // Takes a token of exactly 8 characters as HH:MM:SS; any other length gives a time with -1
    // fields and the token is used up. After a time, the next token is always consumed, and if it
    // is DAY the one after it is the day.
    ParseNextToken(parser);
    if (std::strlen(parser->token) != 8) {
        *time = GameTime{0, -1, -1, -1, -1};
        return;
    }
    int hour = 0, minute = 0, second = 0;
    std::sscanf(parser->token, "%d:%d:%d", &hour, &minute, &second);
    // The hour is shifted by MissionHourShift and wrapped into 0-23: 23 shifted by 3 gives 2, and
    // 1 shifted by -5 gives 20.
    const int shifted = ((hour + MissionHourShift) % 24 + 24) % 24;
    *time = GameTime{0, static_cast<std::int16_t>(shifted), static_cast<std::int16_t>(minute),
                     static_cast<std::int16_t>(second), 0};
    ParseNextToken(parser);
    if (std::strcmp(parser->token, "DAY") != 0) return;
    ParseNextToken(parser);
    if (parser->token[0] == '\0') {
        FatalError("Unable to find DAY field in readmdl, line %d", line(parser));
        return;
    }
    time->day = static_cast<std::int16_t>(std::strtol(parser->token, nullptr, 10));
}

void CheckFlightTargetGroups() {
    // Outside a campaign, a flight aimed at a flight with no members is fatal; a flight aimed at a
    // group that is out of range or empty loses its target instead.
    if (!FlightRecords) return;
    for (int id = 0; id < numflights && id < max_flights; ++id) {
        Flight& flight = FlightRecords[id];
        if (flight.memberCount == 0) continue;
        if (flight.targetKind == TARGET_FLIGHT && !campaign()) {
            const Flight* target = GetFlightSlot(flight.targetId);
            if (!target || target->memberCount == 0)
                FatalError("Invalid target group number %d for flight %d", static_cast<int>(flight.targetId), id);
        } else if (flight.targetKind == TARGET_GROUP) {
            const bool inStore = flight.targetId >= 0 && flight.targetId < max_groups && GroupRecords;
            if (!inStore || !GroupSlots[flight.targetId] || GroupSlots[flight.targetId]->memberCount == 0) {
                flight.targetKind = TARGET_NONE;
                flight.targetId = -1;
                for (ObjectId& target : flight.memberTargets) target = -1;
            }
        }
    }
}

int READMDL(const char* path) {
    // Resets the whole reader state before anything is checked, so the counts are zeroed even for
    // a rejected path.
    std::snprintf(mdl.file, sizeof mdl.file, "%s", path);
    mdl.mission = 0;
    mdl.flight = mdl.group = -1;
    mdl.waypointCount = 0;
    mdl.lastWaypoint = -1;
    mdl.missionBegun = mdl.flightBegun = mdl.groupBegun = false;
    mdl.targetType = NO_TYPE;
    mdl.allegiance = ALLEGIANCE_NONE;
    mdl.inMission = mdl.inFlight = mdl.inGroup = mdl.unitsAssigned = false;
    mdl.pendingKind = NO_TARGET_KIND;
    mdl.pendingTarget = -1;
    mdl.memberTarget = -1;
    mdl.fuelFraction = 1.0;
    for (std::int32_t& value : mdl.campPos) value = 0;
    std::memset(mdl.callsignUse, 0, sizeof mdl.callsignUse);
    MdlFlightMissions = MdlGroupMissions = 0;
    // The test is case-sensitive: the path must contain ".MDL" in upper case.
    if (!std::strstr(path, ".MDL")) {
        FatalError("%s is not a mdl file", path);
        return 1;
    }
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find mission file - %s", path);
        return 1;
    }
    const DosHandle handle = dosOpen(path);
    if (handle == -1) {
        FatalError("ERROR: Unable to open mission file - %s", path);
        return 1;
    }
    const bool whole = ParseKeywordFile(handle, MdlKeywords, onParseError, [](Parser* parser) {
        FatalError("Unknown command \"%s\" in mission file - line %d", parser->token,
                   static_cast<int>(parser->lineNumber));
    });
    // The target check runs only when the parser read the whole file.
    if (!whole) return 1;
    CheckFlightTargetGroups();
    // 1 is returned on every path; faults are reported only through FatalError.
    return 1;
}
