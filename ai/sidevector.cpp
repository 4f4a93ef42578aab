// The sides' AWACS and JSTARS services: which plane serves each side, and
// the steps that vector the side's fighters onto intruding flights (AWACS)
// and its ground-attack flights onto hostile ground groups (JSTARS).
#include "ai/sideserv.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/radio.h"
#include "ai/zones.h"
#include "core/lists.h"
#include "core/vecmath.h"
#include "flight/planetype.h"
#include "planner/awacs.h"
#include "planner/visibility_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

namespace {

// Least gap, in seconds, before NextContactToReport picks the same AWACS contact again; the JSTARS
// interval below plays the same part for group contacts.
constexpr double AWACS_REPORT_INTERVAL = 180.0;   // s
constexpr double JSTARS_REPORT_INTERVAL = 600.0;  // s
// fastestFlightTo compares squared times against the square of this cap, so 900 s becomes 810000.
constexpr double MAX_INTERCEPT_SECONDS = 900.0;
// Bit tested in the flight and group visibility masks; without it AWACS calls kind 266 and JSTARS
// sends nobody.
constexpr std::uint16_t IDENTIFIED = 0x20;
constexpr int AIR_TO_AIR_CLASS = 1;
constexpr double PI_ = 3.14159265358979323846;

// The report time of each JSTARS contact, beside the side's known-group node:
// a node that names another group than last noted is a new contact (due at once).
struct GroupReport {
    std::int16_t group = -1;
    GameTime lastReport{};
};
// One report per known-group node slot of each side; InitSideJstars clears them all.
GroupReport GroupReports[MAX_SIDES][KNOWN_GROUPS_PER_SIDE];

GroupReport& reportOf(int side, const KnownGroupNode& node) {
    // The node's position in the side's node array picks its report, so node must lie inside
    // KnownGroups[side].nodes.
    const std::ptrdiff_t index = &node - KnownGroups[side].nodes;
    GroupReport& report = GroupReports[side][index];
    // A slot now naming a different group has been reused: its time is zeroed so
    // NextGroupContactToReport treats it as due at once.
    if (report.group != node.group) {
        report.group = node.group;
        ClearGameTime(&report.lastReport);
    }
    return report;
}

bool sideIsValid(int side) { return side >= 0 && side < SIDE_COUNT; }

// The leader of the side's first airborne patrol flight of the mission role.
ObjectId findSidePlane(int side, std::int16_t role) {
    // Missions are scanned in table order, so the first matching mission with an airborne patrol
    // flight decides.
    if (!MissionRecords) return -1;
    for (std::int16_t m = 0; m < numMissions; ++m) {
        const Mission& mission = MissionRecords[m];
        if (mission.allegiance == MISSION_FREE || mission.role != role || GetAllegianceSide(mission.allegiance) != side)
            continue;
        for (std::int16_t id : mission.members) {
            if (id < 0 || id >= max_flights) continue;
            const Flight* flight = GetFlightSlot(id);
            // Airborne means mode at least AI_CRUISING; only a patrol-role flight with members
            // counts, and its leader is returned.
            if (flight && flight->mode >= AI_CRUISING && flight->role == FROLE_HVA_PATROL && flight->memberCount > 0)
                return flight->members[0];
        }
    }
    return -1;
}

void registerPlane(ObjectId id, SideServiceRecord* records, std::uint8_t& count) {
    const Plane* plane = GetPlane(id);
    const Flight* flight = plane ? GetFlightSlot(plane->flight) : nullptr;
    if (flight) {
        const std::uint8_t side = GetAllegianceSide(flight->allegiance);
        // Only the first airborne plane of a side takes the service; a later one, or one still on
        // the ground, waits until a replace or vector step picks it through
        // FindSideAwacs/FindSideJstars.
        if (side < SIDE_COUNT && records[side].plane == -1 && flight->mode >= AI_CRUISING) {
            records[side].plane = id;
            records[side].lastService = GameClock;
        }
    }
    // The count rises even when the plane or flight lookup fails or the side already has a plane.
    ++count;
}

double secondsSince(const GameTime& time) { return GameTimeDiff(&time, &GameClock); }

bool insideSideBorders(int side, double north, double east) {
    const std::int32_t tileEast = MetresToTile(east);
    const std::int32_t tileNorth = MetresToTile(north);
    for (int allegiance = 0; allegiance < NUM_ALLEGIANCES; ++allegiance) {
        if (!SideMembership[side][allegiance]) continue;
        const Border* border = FindBorder(static_cast<std::uint8_t>(allegiance));
        // Border rows are counted from the map's top, so the north tile is flipped; a point inside
        // the border of any allegiance belonging to the side counts.
        if (border && IsInsideBorder(tileEast, GetMapTilesHigh() - tileNorth, border)) return true;
    }
    return false;
}

// Unlinks the node from the used list and pushes it onto the free list's head; lastReport is left
// as it was, and AddSideContact resets it on reuse.
void removeContact(SideContactList& list, ContactNode* node) {
    if (node->previous) node->previous->next = node->next;
    else list.used = node->next;
    if (node->next) node->next->previous = node->previous;
    node->previous = nullptr;
    node->next = list.freeList;
    if (list.freeList) list.freeList->previous = node;
    list.freeList = node;
    node->contact = nullptr;
}

// Kind 173 from the service plane to the interceptor flight.
void callOff(int senderClass, ObjectId sender, const Flight& serviceFlight, const Flight& interceptor) {
    SendRadioMessage(173, PackMessageData(4, senderClass, sender, OBJECT_FLIGHT, interceptor.id),
                     PackAvMessageData(3, interceptor.callsign, interceptor.callsignNumber,
                                       serviceFlight.callsignNumber));
}

// Sorts an angle into eight 45° sectors centred on multiples of π/4: 0 gives 8.5 → 8 & 7 = 0, π/2
// gives 10.5 → 10 & 7 = 2, and −π/8 is the lower edge of sector 0.
int octant(double radians) { return static_cast<int>((radians + 2.125 * PI_) * 4.0 / PI_) & 7; }

}  // namespace

void InitSideJstars() {
    JstarsPlaneCount = 0;
    for (SideServiceRecord& record : SideJstars) record.plane = -1;
    // With every report reset to group −1, reportOf zeroes each time on first use, so known groups
    // start out due.
    for (auto& side : GroupReports)
        for (GroupReport& report : side) report = GroupReport{};
}

ObjectId FindSideAwacs(int side) { return findSidePlane(side, MROLE_AWACS_PATROL); }
ObjectId FindSideJstars(int side) { return findSidePlane(side, MROLE_JSTARS_PATROL); }

// Weak: the stores' tests record the registrations instead.
__attribute__((weak)) void RegisterSideAwacs(ObjectId id) { registerPlane(id, SideAwacs, AwacsPlaneCount); }
__attribute__((weak)) void RegisterSideJstars(ObjectId id) { registerPlane(id, SideJstars, JstarsPlaneCount); }

void ReplaceSideAwacs(ObjectId id) {
    for (int side = 0; side < SIDE_COUNT; ++side) {
        if (SideAwacs[side].plane != id) continue;
        SideAwacs[side].plane = FindSideAwacs(side);
        if (side == PlayerSide) {
            const std::int16_t flight = FindAwacsFlight();
            // The player's command flight changes only when FindAwacsFlight finds one; otherwise
            // the old value stays.
            if (flight != AWACS_NONE) AwacsCommandFlight = flight;
        }
    }
    // One decrement per call however many sides the plane served, and never below zero.
    if (AwacsPlaneCount > 0) --AwacsPlaneCount;
    // Command from the map ends with the player side's last AWACS.
    if (!IsAwacsAlive() && (AwacsCommand || PlayState == PLAY_STATE_AWACS)) CloseAwacsMap();
}

void ReplaceSideJstars(ObjectId id) {
    for (int side = 0; side < SIDE_COUNT; ++side)
        if (SideJstars[side].plane == id) SideJstars[side].plane = FindSideJstars(side);
    if (JstarsPlaneCount > 0) --JstarsPlaneCount;
}

Flight* NextContactToReport(std::uint8_t allegiance) {
    const std::uint8_t side = GetAllegianceSide(allegiance);
    if (!sideIsValid(side)) return nullptr;
    for (ContactNode* node = AwacsContacts[side].used; node; node = node->next) {
        Flight* contact = static_cast<Flight*>(node->contact);
        // Contacts that already have an interceptor are passed over while attackerFlight is set.
        if (!contact || contact->attackerFlight != -1) continue;
        // An all-zero lastReport marks a contact never reported, due at once; otherwise it is due
        // after 180 s. The first due node is stamped with GameClock and returned, so each call
        // yields at most one contact.
        const bool due = node->lastReport.day == 0 && node->lastReport.hour == 0 && node->lastReport.minute == 0 &&
                         node->lastReport.second == 0 && node->lastReport.tick == 0;
        if (!due && secondsSince(node->lastReport) <= AWACS_REPORT_INTERVAL) continue;
        node->lastReport = GameClock;
        return contact;
    }
    return nullptr;
}

void DropContactsOutsideBorders(std::uint8_t allegiance) {
    const std::uint8_t side = GetAllegianceSide(allegiance);
    if (!sideIsValid(side)) return;
    SideContactList& list = AwacsContacts[side];
    const Plane* awacs = GetPlane(SideAwacs[side].plane);
    const Flight* awacsFlight = awacs ? GetFlightSlot(awacs->flight) : nullptr;
    // next is read first because removeContact relinks the node onto the free list.
    for (ContactNode* node = list.used; node;) {
        ContactNode* next = node->next;
        Flight* contact = static_cast<Flight*>(node->contact);
        // A null contact, or one neither airborne nor holding members, is dropped without a border
        // test; any other is kept only while inside a border of the side.
        const bool tested = contact && (contact->mode >= AI_CRUISING || contact->memberCount > 0);
        if (!tested || !insideSideBorders(side, contact->pos[0], contact->pos[1])) {
            removeContact(list, node);
            const Flight* interceptor = contact ? GetFlight(contact->attackerFlight) : nullptr;
            // The interceptor is released only if it belongs to this side; the kind 173 call also
            // needs a service flight with a leader.
            if (interceptor && GetAllegianceSide(interceptor->allegiance) == side) {
                contact->attackerFlight = -1;
                if (awacsFlight && awacsFlight->members[0] != -1)
                    callOff(OBJECT_AWACS, awacsFlight->members[0], *awacsFlight, *interceptor);
            }
        }
        node = next;
    }
}

namespace {

// The side's flight to send at a point (north, east, m): within the 5 x 5
// zone cells round it, of the flight role, cruising or patrolling, on a
// mission of the mission role. `closingSpeed` (candidate, north and east
// offsets from it to the point) gives the speed it closes at, m/s; 0 or less
// rules it out. The flight that needs the least time, below the cap, wins;
// -1 none.
template <typename ClosingSpeed>
std::int16_t fastestFlightTo(double north, double east, std::uint8_t side, int role, int missionRole,
                             ClosingSpeed closingSpeed) {
    // Rows come from the east coordinate and columns from the north one; the search reaches two
    // cells each way, so a farther flight is never considered.
    const int row = zoneIndexOfMetres(east);
    const int column = zoneIndexOfMetres(north);
    double best = MAX_INTERCEPT_SECONDS * MAX_INTERCEPT_SECONDS;
    std::int16_t found = -1;
    for (int r = row - 2; r <= row + 2; ++r)
        for (int c = column - 2; c <= column + 2; ++c) {
            const FlightZoneCell* cell = GetFlightZone(r, c);
            for (const Flight* candidate = cell ? cell->head : nullptr; candidate;
                 candidate = NextZonedFlight(candidate)) {
                if (GetAllegianceSide(candidate->allegiance) != side || candidate->role != role) continue;
                if (candidate->mode != AI_CRUISING && candidate->mode != AI_PATROLLING) continue;
                if (candidate->mission < 0 || candidate->mission >= numMissions || !MissionRecords ||
                    MissionRecords[candidate->mission].role != missionRole)
                    continue;
                const double dn = north - candidate->pos[0], de = east - candidate->pos[1];
                const double speed = closingSpeed(*candidate, dn, de);
                if (speed <= 0.0) continue;
                // Squared travel time: 60000 m at 200 m/s scores 90000 (300 s), under the 810000
                // cap; the lowest score so far keeps its flight.
                const double score = (dn * dn + de * de) / (speed * speed);
                if (score < best) {
                    best = score;
                    found = candidate->id;
                }
            }
        }
    return found;
}

}  // namespace

std::int16_t FindInterceptorFlight(const Flight& contact, std::uint8_t allegiance) {
    return fastestFlightTo(contact.pos[0], contact.pos[1], GetAllegianceSide(allegiance), FROLE_AIR_INTERCEPT, MROLE_CAP,
                           [&contact](const Flight& candidate, double dn, double de) {
                               if (candidate.members[0] == -1 ||
                                   !FindWeaponOfClass(candidate.members[0], AIR_TO_AIR_CLASS))
                                   return 0.0;
                               if (candidate.id == PlayerFlightId && PlayerState.replyTimer != 0) return 0.0;
                               // The contact's ground speed, weighted by the cosine of (π − track)
                               // less the bearing from candidate to contact, plus three quarters
                               // of the candidate's top speed: with 250 and 300 m/s it ranges from
                               // 475 down to −25, and −25 rules the candidate out.
                               return contact.groundSpeed * std::cos((PI_ - contact.track) - std::atan2(de, dn)) +
                                      0.75 * GetPlaneMaxSpeed(&candidate);
                           });
}

__attribute__((weak)) void AwacsVectorFlight(ObjectId awacsPlane) {
    const Plane* plane = GetPlane(awacsPlane);
    const Flight* awacs = plane ? GetFlightSlot(plane->flight) : nullptr;
    if (!awacs) return;
    const std::uint8_t side = GetAllegianceSide(awacs->allegiance);
    if (!sideIsValid(side)) return;
    // A service plane not airborne gives up the post: the side takes its first airborne AWACS
    // patrol leader, or −1, and nothing is reported this step.
    if (awacs->mode < AI_CRUISING) {
        SideAwacs[side].plane = FindSideAwacs(side);
        return;
    }
    // While AwacsCommand is set, the player's side gets no automatic vectoring.
    if (AwacsCommand && side == PlayerSide) return;
    // Dropping runs before picking, so NextContactToReport never returns a contact about to leave
    // the list.
    DropContactsOutsideBorders(awacs->allegiance);
    Flight* contact = NextContactToReport(awacs->allegiance);
    if (!contact) return;
    if (!NetGameActive)
        SendRadioMessage(135, PackMessageData(4, OBJECT_AWACS, awacsPlane, OBJECT_FLIGHT, contact->id),
                         PackAvMessageData(3, awacs->callsign, awacs->callsignNumber, 0));
    // Unidentified contacts get kind 266; identified ones get 172 if enemy, 171 if neutral, and a
    // friendly contact ends the step without a call.
    int kind = 266;
    if (GetFlightVisibility(contact->id, awacs->allegiance) & IDENTIFIED) {
        if (AreEnemies(contact->allegiance, awacs->allegiance)) kind = 172;
        else if (AreNeutral(contact->allegiance, awacs->allegiance)) kind = 171;
        else return;
    }
    const Flight* fighter = GetFlight(FindInterceptorFlight(*contact, awacs->allegiance));
    if (!fighter) return;
    const double dn = contact->pos[0] - fighter->pos[0], de = contact->pos[1] - fighter->pos[1];
    const double bearing = std::atan2(de, dn);
    // Bearing to the nearest 5°: π/72 is half a step and 2π keeps it positive, so 0 gives 72.5 →
    // 360 % 360 = 0 and −π/2 gives 54.5 → 270.
    const int degrees = (static_cast<int>((bearing + 2.0 * PI_ + PI_ / 72.0) * 36.0 / PI_) * 5) % 360;
    // Truncated: 3000 m north and 4000 m east give 5000 × 0.0005394 = 2.697, sent as 2.
    const int range = static_cast<int>(Hypot(dn, de) * 0.0005394);
    const int subsonic = contact->mach < 1.0f ? 1 : 0;
    // Also truncated: a pos[2] of 3200 gives 3047.6 × 3.2808 × 0.001 ≈ 9.998, sent as 9; abs keeps
    // it non-negative.
    const int angels = std::abs(static_cast<int>((contact->pos[2] - 152.4) * 3.2808 * 0.001));
    const int heading = octant(contact->track);
    // The identify call has nine values and names the AWACS flight's leader as sender; intercept
    // and shadow add the contact's plane type and name awacsPlane.
    if (kind == 266) {
        SendRadioMessage(kind, PackMessageData(5, OBJECT_AWACS, awacs->members[0], OBJECT_FLIGHT, fighter->id, contact->id),
                         PackAvMessageData(9, fighter->callsign, fighter->callsignNumber, awacs->callsignNumber,
                                           octant(bearing), degrees, range, subsonic, angels, heading));
    } else {
        SendRadioMessage(kind, PackMessageData(5, OBJECT_AWACS, awacsPlane, OBJECT_FLIGHT, fighter->id, contact->id),
                         PackAvMessageData(10, fighter->callsign, fighter->callsignNumber, awacs->callsignNumber,
                                           octant(bearing), contact->planeType, degrees, range, subsonic, angels,
                                           heading));
    }
}

std::int16_t NextGroupContactToReport(std::uint8_t allegiance) {
    const std::uint8_t side = GetAllegianceSide(allegiance);
    if (!sideIsValid(side)) return -1;
    for (ListNode* n = KnownGroups[side].head; n; n = n->next) {
        const KnownGroupNode& node = *reinterpret_cast<const KnownGroupNode*>(n);
        const Group* group = GetGroup(node.group);
        // Groups under attack are passed over; reportOf may zero the slot's time first if it now
        // names another group.
        if (!group || group->attackerFlight != -1) continue;
        GroupReport& report = reportOf(side, node);
        const GameTime& t = report.lastReport;
        // Due when never reported or more than 600 s ago; the first due group in list order is
        // stamped and returned.
        const bool due = t.day == 0 && t.hour == 0 && t.minute == 0 && t.second == 0 && t.tick == 0;
        if (!due && secondsSince(t) <= JSTARS_REPORT_INTERVAL) continue;
        report.lastReport = GameClock;
        return node.group;
    }
    return -1;
}

void DropGroupContactsOutsideBorders(std::uint8_t allegiance) {
    const std::uint8_t side = GetAllegianceSide(allegiance);
    if (!sideIsValid(side)) return;
    const Plane* jstars = GetPlane(SideJstars[side].plane);
    const Flight* jstarsFlight = jstars ? GetFlightSlot(jstars->flight) : nullptr;
    for (ListNode* n = KnownGroups[side].head; n;) {
        // next is taken first because RemoveKnownGroup may unlink this node.
        ListNode* next = n->next;
        const std::int16_t id = reinterpret_cast<const KnownGroupNode*>(n)->group;
        Group* group = GetGroup(id);
        // A group that no longer exists, or lies outside every border of the side, leaves the
        // known list; its attack flight, if of this side, is released and called off with kind
        // 173.
        if (!group || !insideSideBorders(side, group->posMetres[0], group->posMetres[1])) {
            RemoveKnownGroup(side, id);
            const Flight* attacker = group ? GetFlight(group->attackerFlight) : nullptr;
            if (attacker && GetAllegianceSide(attacker->allegiance) == side) {
                group->attackerFlight = -1;
                if (jstarsFlight && jstarsFlight->members[0] != -1)
                    callOff(OBJECT_JSTARS, jstarsFlight->members[0], *jstarsFlight, *attacker);
            }
        }
        n = next;
    }
}

std::int16_t FindGroupAttackFlight(const Group& group, std::uint8_t allegiance) {
    return fastestFlightTo(group.posMetres[0], group.posMetres[1], GetAllegianceSide(allegiance),
                           FROLE_GROUND_INTERCEPT, MROLE_CAS,
                           [](const Flight& candidate, double, double) { return 0.75 * GetPlaneMaxSpeed(&candidate); });
}

void JstarsVectorFlight(ObjectId jstarsPlane) {
    const Plane* plane = GetPlane(jstarsPlane);
    const Flight* jstars = plane ? GetFlightSlot(plane->flight) : nullptr;
    if (!jstars) return;
    const std::uint8_t side = GetAllegianceSide(jstars->allegiance);
    if (!sideIsValid(side)) return;
    // A JSTARS plane not airborne hands the post to the side's first airborne JSTARS patrol leader
    // and reports nothing.
    if (jstars->mode < AI_CRUISING) {
        SideJstars[side].plane = FindSideJstars(side);
        return;
    }
    if (AwacsCommand && side == PlayerSide) return;
    DropGroupContactsOutsideBorders(jstars->allegiance);
    const Group* group = GetGroup(NextGroupContactToReport(jstars->allegiance));
    if (!group) return;
    // Only an identified enemy group is attacked; a rejected group was still stamped, so it waits
    // 600 s before another try.
    if (!(GetGroupVisibility(group->id, jstars->allegiance) & IDENTIFIED) ||
        !AreEnemies(group->allegiance, jstars->allegiance))
        return;
    const Flight* attacker = GetFlight(FindGroupAttackFlight(*group, jstars->allegiance));
    if (!attacker) return;
    SendRadioMessage(188, PackMessageData(5, OBJECT_AWACS, jstars->members[0], OBJECT_FLIGHT, attacker->id, group->id),
                     PackAvMessageData(5, attacker->callsign, attacker->callsignNumber, jstars->callsignNumber, 0, 1));
}
