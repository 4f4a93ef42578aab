/*
 * Keeps the ground-group records and their waypoint routes, and moves each group either as one
 * abstract point or, near the player's plane, by following its leader unit. GroupSlots maps ids to
 * records that AllocGroupStore allocates in one block; routes are doubly linked waypoint lists in
 * GroupRoutes. UpdateGroup handles one group per call: time skips and inactive groups go through
 * MoveAbstractGroup, which steps pos toward a waypoint, battle position or ground-route point,
 * while active groups run activeStep, which copies the leader's position and switches modes at
 * waypoints. Crossing the activation distance makes ActivateGroup place the units on the ground;
 * SetGroupMode copies each mode change to the live members and, in a network game, sends it.
 */
#include "sim/groups.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ai/turretai.h"
#include "campaign/campaign_pending.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "flight/gbdrive.h"
#include "net/commain.h"
#include "net/netgb_pending.h"
#include "sim/explosion.h"
#include "sim/gamestate.h"
#include "sim/groundrules.h"
#include "sim/newmiss.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// One block of count + 1 records from AllocGroupStore, released as a whole by FreeGroupStore,
// which also nulls every slot pointer into it.
Group* GroupRecords = nullptr;
// Slots beyond the allocated count stay null, so groupRecord can return null for an id that is in
// range.
Group* GroupSlots[MAX_GROUPS] = {};
std::int16_t numGroups = 0;
GroupWaypoint* GroupRoutes[GROUP_ROUTE_SLOTS] = {};

namespace {

// Grid targets in AdvanceGroupWaypoint and abstract moves are clamped to 0..MAP_LIMIT on x and z.
constexpr std::int32_t MAP_LIMIT = 819200;  // 8-foot units across the world
// Mission role whose member groups ActivateGroup lines up in a column behind the mission's first
// group.
constexpr std::int16_t GB_CONVOY_ROLE = 27;
// Column spacing in leader-position units, which are 256 to an 8-foot unit (activeStep shifts them
// right by 8); the k-th following group stands k * gap back, so 1536 for k = 1 and 3072 for k = 2.
constexpr std::int32_t CONVOY_GAP = 1536;
constexpr std::int32_t TRAIN_CONVOY_GAP = 2560;

// Compared against GroupWaypoint::waitUntil by arriveAtWaypoint and by the RETREATING case of
// activeStep.
int timeOfDay = 0;  // seconds of the day, taken at the start of each UpdateGroup

bool campaignMode() { return GameMode == GAME_MODE_CAMPAIGN; }

// The record of an id in use, whether or not it has members.
Group* groupRecord(std::int16_t id) {
    // Unlike GetGroup, returns the record even with no members, and returns null for a slot that
    // was never allocated.
    if (id < 0 || id >= numGroups || id >= MAX_GROUPS) return nullptr;
    return GroupSlots[id];
}

// Tests a square, not a circle: both axis distances must be strictly under bound. With bound 16,
// waypoint (100, 200) and group (110, 190) match. The 64-bit difference keeps extreme file
// coordinates from overflowing.
bool within(const GroupWaypoint* w, const Group* group, std::int32_t bound) {
    return std::llabs(static_cast<std::int64_t>(w->x) - group->pos[0]) < bound &&
           std::llabs(static_cast<std::int64_t>(w->z) - group->pos[2]) < bound;
}

// posMetres is stored in z, x, y order, so index 0 comes from pos[2] and index 1 from pos[0].
void setMetresFromPos(Group* group) {
    group->posMetres[0] = group->pos[2] * EIGHT_FEET_IN_METRES;
    group->posMetres[1] = group->pos[0] * EIGHT_FEET_IN_METRES;
    group->posMetres[2] = group->pos[1] * EIGHT_FEET_IN_METRES;
}

// Every group of the group's mission (the group alone without a mission).
template <typename Visit>
void forEachMissionGroup(Group* group, Visit visit) {
    // Members whose id has no record are skipped; a mission that does not target groups leaves the
    // group to be visited alone.
    const Mission* mission = GetMission(group->mission);
    if (!mission || mission->targetType != OBJECT_GROUP) {
        visit(group);
        return;
    }
    for (std::int16_t id : mission->members)
        if (Group* member = groupRecord(id)) visit(member);
}

// Sets the mode of every group of the mission together, so a convoy stops or drives as one.
void missionMode(Group* group, std::uint8_t mode) {
    forEachMissionGroup(group, [mode](Group* g) { SetGroupMode(g->id, mode); });
}

// members[0] is the leader; the type is null when the leader or its type lookup is missing.
const GBVType* leaderType(const Group* group, const GBased** leaderOut) {
    const GBased* leader = GetGBased(group->members[0]);
    if (leaderOut) *leaderOut = leader;
    return leader ? GetGBVType(leader->unitType) : nullptr;
}

// At a reached waypoint: WAIT waypoints hold until their time and end the
// route without one; others advance while there is a next waypoint.
void arriveAtWaypoint(Group* group) {
    GroupWaypoint* w = group->currentWaypoint;
    if (!w) return;
    // A waitUntil of -1 holds indefinitely. Otherwise the hold ends only once timeOfDay passes it
    // strictly: with waitUntil 3600, the group still holds at 3600 and moves on at 3601. While
    // holding, the mode is left as it is.
    if (w->task == GB_WAIT) {
        if (w->waitUntil == -1) SetGroupMode(group->id, WAITING);
        else if (timeOfDay > w->waitUntil) {
            if (w->next) AdvanceGroupWaypoint(group);
            else SetGroupMode(group->id, WAITING);
        }
        return;
    }
    if (w->next) AdvanceGroupWaypoint(group);
    else SetGroupMode(group->id, WAITING);
}

// The viewpoint that activates groups, in flight-model metres.
// PENDING: the camera object, the external view point of play state 4 and the
// planes of other flying network players come with the views and the player
// roster; until then the player's plane alone activates groups.
bool viewpointMetres(Vector3& out) {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return false;
    GetObjectMetres(*plane, out);
    return true;
}

double viewDistance(const Group* group) {
    Vector3 view;
    // Without a player plane the distance is HUGE_VAL, so no group activates and every active one
    // deactivates.
    if (!viewpointMetres(view)) return HUGE_VAL;
    // Uses only the first two metre components, which setMetresFromPos fills from z and x, so
    // height plays no part.
    return std::hypot(group->posMetres[0] - view.x, group->posMetres[1] - view.y);
}

bool shouldActivate(const Group* group) {
    // In play state 6 nothing activates, and shouldDeactivate drops every active group back to
    // abstract.
    if (PlayState == 6) return false;
    // Together with shouldDeactivate this gives hysteresis: a group at 130000 m keeps whichever
    // state it had, because it activates below 120000 and deactivates only from 140000 on.
    return viewDistance(group) < GROUP_ACTIVATE_METRES;
}

bool shouldDeactivate(const Group* group) {
    if (PlayState == 6) return true;
    return viewDistance(group) >= GROUP_DEACTIVATE_METRES;
}

// The formation offset of a place turned by a heading and spaced, world units.
IntVector placeOffset(const FormationPlace& place, Angle heading, std::int32_t spacing) {
    // The place offsets are rotated by the negated heading through the Y-rotation matrix, scaled
    // by spacing and shifted right by 7; the 64-bit products keep the intermediate from
    // overflowing. The returned y is 0, because callers set height from the ground.
    FixedMatrix m;
    SetIdentityMatrix(m);
    RotateMatrixY(m, static_cast<Angle>(-heading));
    const std::int64_t x = ((place.offsetX * static_cast<std::int64_t>(m.m[0]) +
                             place.offsetZ * static_cast<std::int64_t>(m.m[6])) * spacing) >> 7;
    const std::int64_t z = ((place.offsetX * static_cast<std::int64_t>(m.m[2]) +
                             place.offsetZ * static_cast<std::int64_t>(m.m[8])) * spacing) >> 7;
    return IntVector{static_cast<std::int32_t>(x), 0, static_cast<std::int32_t>(z)};
}

void clearFirstTurretTarget(GBased* unit) {
    const GBVType* type = GetGBVType(unit->unitType);
    // Done only when the type has turrets and the unit has a turret array.
    if (type && type->turretCount > 0 && unit->turrets) unit->turrets[0].target = -1;
}

// Declared here because UpdateGroup calls it before its definition in the second anonymous
// namespace.
void activeStep(Group* group);

}  // namespace

// ---- store ----

void AllocGroupStore(int count) {
    // Any earlier store is released first, so every Group pointer held from it becomes invalid.
    FreeGroupStore();
    const std::size_t records = static_cast<std::size_t>(count + 1);
    GroupRecords = static_cast<Group*>(AllocMem(sizeof(Group) * records));
    if (!GroupRecords) {
        FatalError("Unable to allocate groups in groups");
        return;
    }
    // Only the first MAX_GROUPS records get a slot. With count 10, slots 0-10 point into the block
    // and the rest stay null.
    for (std::size_t i = 0; i < records && i < static_cast<std::size_t>(MAX_GROUPS); ++i) GroupSlots[i] = &GroupRecords[i];
    ResetGroupStore();
}

void ResetGroupStore() {
    // Every record is zeroed and mission alone is set to -1; the creator of a group fills in the
    // other fields.
    for (Group* group : GroupSlots) {
        if (!group) continue;
        std::memset(static_cast<void*>(group), 0, sizeof(Group));
        group->mission = -1;
    }
    // The records stay allocated; only the ids are released.
    numGroups = 0;
}

void FreeGroupRoutes() {
    for (GroupWaypoint*& head : GroupRoutes) {
        for (GroupWaypoint* w = head; w;) {
            // The next pointer is read before the node is freed.
            GroupWaypoint* next = w->next;
            FreeMem(w);
            w = next;
        }
        head = nullptr;
    }
}

void FreeGroupStore() {
    FreeMem(GroupRecords);
    GroupRecords = nullptr;
    for (Group*& slot : GroupSlots) slot = nullptr;
    numGroups = 0;
}

Group* GetGroup(std::int16_t id) {
    Group* group = groupRecord(id);
    // Stricter than groupRecord: the group needs at least one live member, and its leader id must
    // be a ground unit.
    if (!group || group->memberCount <= 0) return nullptr;
    if (GetObjectClass(group->members[0]) != OBJECT_GBASED) return nullptr;
    return group;
}

// ---- waypoint routes ----

std::int16_t StartGroupWaypointRoute() {
    // A slot stays empty until a waypoint is appended, so two calls without an
    // AddGroupWaypointToList in between return the same index.
    for (int i = 0; i < GROUP_ROUTE_SLOTS; ++i)
        if (!GroupRoutes[i]) return static_cast<std::int16_t>(i);
    FatalError("StartGroupWaypointRoute() - Too many waypoints");
    return -1;
}

void AddGroupWaypointToList(std::int16_t route, std::int16_t number, std::uint8_t task, std::int32_t x, std::int32_t y,
                            std::int32_t z, std::int32_t waitUntil, const GameTime& time) {
    if (route < 0 || route >= GROUP_ROUTE_SLOTS) {
        FatalError("AddGroupWaypointToList() - ID out of currently specified range");
        return;
    }
    auto* w = static_cast<GroupWaypoint*>(AllocMem(sizeof(GroupWaypoint)));
    *w = GroupWaypoint{x, y, z, task, waitUntil, nullptr, nullptr, number, time};
    // Appending walks to the tail, so building a route of n waypoints costs O(n²) steps.
    GroupWaypoint* last = GroupRoutes[route];
    if (!last) {
        GroupRoutes[route] = w;
        return;
    }
    while (last->next) last = last->next;
    last->next = w;
    // The back link is what PrevGroupWaypoint and the RETREATING walk follow.
    w->prev = last;
}

GroupWaypoint* NextGroupWaypoint(std::int16_t route, GroupWaypoint* waypoint) {
    if (route < 0 || route >= GROUP_ROUTE_SLOTS) return nullptr;
    // Wraps around: for route A→B→C, a null waypoint and C both give A, so a route loops.
    if (!waypoint || !waypoint->next) return GroupRoutes[route];
    return waypoint->next;
}

GroupWaypoint* PrevGroupWaypoint(std::int16_t route, GroupWaypoint* waypoint) {
    if (route < 0 || route >= GROUP_ROUTE_SLOTS) return nullptr;
    // Does not wrap to the tail: the first waypoint has no prev, so from A the result is A itself,
    // and a retreat stops at the route's start.
    if (!waypoint || !waypoint->prev) return GroupRoutes[route];
    return waypoint->prev;
}

void FreeGroupRoute(std::int16_t id) {
    Group* group = groupRecord(id);
    // A group without a valid route slot is left unchanged.
    if (!group || group->route < 0 || group->route >= GROUP_ROUTE_SLOTS) return;
    for (GroupWaypoint* w = GroupRoutes[group->route]; w;) {
        GroupWaypoint* next = w->next;
        FreeMem(w);
        w = next;
    }
    GroupRoutes[group->route] = nullptr;
    group->route = -1;
    group->currentWaypoint = nullptr;  // it pointed into the released list
}

void AdvanceGroupWaypoint(Group* group) {
    // Uses the wrap of NextGroupWaypoint, so advancing past the last waypoint returns to the
    // first.
    GroupWaypoint* w = NextGroupWaypoint(group->route, group->currentWaypoint);
    group->currentWaypoint = w;
    if (!w || (w->task != GB_DEPLOY && w->task != GB_ATTACK)) return;
    std::int32_t offsetX = 0, offsetZ = 0;
    const std::int32_t squareX = w->x / TILE_EIGHT_FEET, squareZ = w->z / TILE_EIGHT_FEET;
    // On success the waypoint is moved onto the target square's centre plus the returned offset,
    // and the group starts attacking statics.
    if (AssignGroupStaticTarget(group->id, squareX, squareZ, &offsetX, &offsetZ)) {
        const auto grid = [](std::int32_t square, std::int32_t offset) {
            // For square 3 and offset 10 the result is 3 * TILE_EIGHT_FEET + TILE_EIGHT_FEET / 2 +
            // 10, clamped to 0..MAP_LIMIT and computed in 64 bits to avoid overflow.
            const std::int64_t v = static_cast<std::int64_t>(square) * TILE_EIGHT_FEET + TILE_EIGHT_FEET / 2 + offset;
            return static_cast<std::int32_t>(v < 0 ? 0 : v > MAP_LIMIT ? MAP_LIMIT : v);
        };
        w->x = grid(squareX, offsetX);
        w->z = grid(squareZ, offsetZ);
        SetGroupMode(group->id, ATTACKING_STATICS);
    } else {
        // The waypoint is rewritten for good; its loaded waitUntil then decides the hold, and -1
        // makes the group wait indefinitely.
        w->task = GB_WAIT;
    }
}

// ---- modes and members ----

void SetGroupMode(std::int16_t id, std::uint8_t mode) {
    Group* group = groupRecord(id);
    // Setting the mode it already has does nothing, and nothing is sent over the network.
    if (!group || group->mode == mode) return;
    // Groups outside any ground-war battle get the plain forms of the matrix modes.
    if (group->battleIndex == NO_BATTLE) {
        if (mode == MATRIX_ATTACKING_VEHICLES) mode = ATTACKING_VEHICLES;
        else if (mode == MATRIX_RETREATING) mode = RETREATING;
    }
    if (group->prevMode != group->mode) group->prevMode = group->mode;
    group->mode = mode;
    if (NetGameActive) SendNetGroup(id);
    // Only the first memberCount slots are touched, so destroyed members keep their old mode.
    for (int i = 0; i < group->memberCount && i < GROUP_MEMBERS; ++i)
        if (GBased* unit = GetGBased(group->members[i])) unit->mode = mode;
}

void RepackGroupMembers(std::int16_t id) {
    Group* group = groupRecord(id);
    if (!group) return;
    // Campaign SAM groups keep their member order and count unchanged.
    if (campaignMode() && group->kind == OBJECT_SAM) return;
    ObjectId old[GROUP_MEMBERS];
    // Taken as a snapshot because the loops below overwrite members.
    std::memcpy(old, group->members, sizeof old);
    for (ObjectId& member : group->members) member = -1;
    int n = 0;
    // Live units come first, in their old order, and their formation slots are renumbered; ids
    // whose record is missing are dropped. Example: [A, B destroyed, C, -1 …] becomes [A, C, B, -1
    // …] with memberCount 2 and B in slot 2.
    for (ObjectId member : old) {
        GBased* unit = GetGBased(member);
        if (!unit || (unit->status & GBASED_DESTROYED)) continue;
        unit->formationSlot = static_cast<std::uint8_t>(n);
        group->members[n++] = member;
    }
    const int live = n;
    for (ObjectId member : old) {
        GBased* unit = GetGBased(member);
        if (!unit || !(unit->status & GBASED_DESTROYED)) continue;
        unit->burnTimer = 0;
        unit->formationSlot = static_cast<std::uint8_t>(n);
        group->members[n++] = member;
    }
    group->memberCount = static_cast<std::int16_t>(live);
    // Reset so activeStep recomputes it, since it checks the line of fire only while the value is
    // 0.
    group->lineOfFire = 0;
    // The group is removed from the kill list and from known-enemy knowledge.
    if (live == 0) {
        RemoveGroupKillItem(id);
        // A group with no live member is no longer anyone's known enemy.
        ForgetKnownGroup(id);
    }
}

// ---- update ----

void UpdateGroup(std::int16_t id, double, int skipping) {
    // Refreshed on every call, before any early return.
    GameTimeOfDaySeconds(&timeOfDay, &GameClock);
    if (!GroupRecords || id < 0 || id >= MAX_GROUPS || !GroupSlots[id]) {
        FatalError("Group %d failed", static_cast<int>(id));
        return;
    }
    Group* group = GroupSlots[id];
    // In a network game only the owning machine moves the group; the others rely on what the owner
    // sends.
    if (NetGameActive && group->ownerNetId != CommsInfo.localId) return;
    // A group with no live members is neither moved nor updated in knowledge, and nothing about it
    // is sent.
    if (group->memberCount <= 0) return;
    const std::uint8_t wasActive = group->active;
    if (group->mode != GMODE_NONE) {
        // During a time skip even active groups move abstractly, and activation is not checked.
        if (skipping) {
            MoveAbstractGroup(group);
            return;
        }
        if (group->active) {
            activeStep(group);
            if (shouldDeactivate(group)) group->active = 0;
        } else {
            MoveAbstractGroup(group);
            if (shouldActivate(group)) {
                group->active = 1;
                // The abstract move runs first, so ActivateGroup places the units from the freshly
                // updated position.
                ActivateGroup(group);
            }
        }
    }
    UpdateGroupKnowledge(id);
    if (NetGameActive) {
        const std::int32_t now = static_cast<std::int32_t>(GetMsClock());
        // A send is forced when the group switched between active and abstract, or when more than
        // NET_GROUND_UPDATE_INTERVAL ms have passed since the last send.
        if (wasActive != group->active || now - group->lastNetSend > NET_GROUND_UPDATE_INTERVAL) {
            group->lastNetSend = now;
            SendNetGroup(id);
        }
    }
}

void MoveAbstractGroup(Group* group) {
    // lastUpdate advances only when a move is made, so elapsed grows between moves and the step
    // grows with it.
    const int elapsed = static_cast<int>(GameTimeDiff(&group->lastUpdate, &GameClock));
    if (elapsed < 5) return;
    group->lastUpdate = GameClock;
    const GBased* leader = nullptr;
    const GBVType* type = leaderType(group, &leader);
    if (!leader) {
        FatalError("Null GBased");
        return;
    }
    if (GroupIsArmed(group->id) && leader->objectClass != OBJECT_SAM) RunGroupRules(group->id);

    std::int32_t destX = 0, destZ = 0;
    bool onRoute = false;
    switch (group->mode) {
    case DRIVING:
    case ATTACKING_STATICS:
    case DEFENDING_STATIC:
        // A waypoint mode without a current waypoint ends in WAITING.
        if (!group->currentWaypoint) {
            SetGroupMode(group->id, WAITING);
            return;
        }
        destX = group->currentWaypoint->x;
        destZ = group->currentWaypoint->z;
        break;
    case ATTACKING_VEHICLES:
    case MATRIX_ATTACKING_VEHICLES:
    case MATRIX_RETREATING:
        destX = group->battlePos[0];
        destZ = group->battlePos[2];
        break;
    case FOLLOWING_ROUTE: {
        if (group->missionSlot != 0) return;  // the mission's first group leads the others
        GroupWaypoint* w = group->currentWaypoint;
        // A DEPLOY or ATTACK waypoint switches every group of the mission to DRIVING, which then
        // drives to the waypoint itself.
        if (w && (w->task == GB_DEPLOY || w->task == GB_ATTACK)) {
            missionMode(group, DRIVING);
            return;
        }
        if (w && within(w, group, 257)) {
            // Every group of the mission advances its waypoint together, keeping the whole convoy
            // on the same waypoint.
            if (w->next) forEachMissionGroup(group, [](Group* g) { AdvanceGroupWaypoint(g); });
            else missionMode(group, WAITING);
            return;
        }
        // An exhausted ground route is replaced. If no new route can be found, the whole mission
        // waits.
        if (group->groundPoint >= group->groundRoute.count) {
            if (!AssignGroupRoute(group->id)) {
                missionMode(group, WAITING);
                return;
            }
        }
        // Ground-route points are shifted right by 8, the same scaling activeStep applies to the
        // leader's position.
        destX = group->groundRoute.points[group->groundPoint][0] >> 8;
        destZ = group->groundRoute.points[group->groundPoint][1] >> 8;
        onRoute = true;
        break;
    }
    default: return;
    }

    // Example: maxSpeed 10 and elapsed 5 give 10 / 2 * 50 * 5 = 1250, so step8 is 4 eight-foot
    // units. Any step under 256 would move the group 0 units, so no move is made.
    const std::int64_t step = type ? static_cast<std::int64_t>(type->maxSpeed / 2 * 50.0 * elapsed) : 0;
    if (step < 256) return;
    const std::int64_t step8 = step / 256;
    // A destination read from a file can lie anywhere in 32 bits; no point of
    // the map is 2^30 units away, so clamping keeps the squares in 64 bits
    // without changing which side of the step a destination lies on.
    const auto limited = [](std::int64_t d) { return d < -(1 << 30) ? -(1 << 30) : d > (1 << 30) ? (1 << 30) : d; };
    const std::int64_t dx = limited(static_cast<std::int64_t>(destX) - group->pos[0]);
    const std::int64_t dz = limited(static_cast<std::int64_t>(destZ) - group->pos[2]);
    // Within reach the group lands exactly on the destination. With step8 4, dx 3 and dz 2, 9 + 4
    // ≤ 16 applies.
    if (dx * dx + dz * dz <= step8 * step8) {
        group->pos[0] = destX;
        group->pos[2] = destZ;
        setMetresFromPos(group);
        // On a ground route the next point, or a newly assigned route, is copied to every group of
        // the mission; with neither, the mission waits.
        if (onRoute) {
            if (group->groundPoint + 1 < group->groundRoute.count) {
                const std::uint8_t next = static_cast<std::uint8_t>(group->groundPoint + 1);
                forEachMissionGroup(group, [next](Group* g) { g->groundPoint = next; });
            } else if (AssignGroupRoute(group->id)) {
                const GroundRoute route = group->groundRoute;
                forEachMissionGroup(group, [&route](Group* g) {
                    g->groundRoute = route;
                    g->groundPoint = 0;
                });
            } else {
                missionMode(group, WAITING);
            }
        } else if (group->mode == DRIVING || group->mode == SAILING || group->mode == ATTACKING_STATICS ||
                   group->mode == DEFENDING_STATIC) {
            arriveAtWaypoint(group);
        }
        return;
    }
    // The heading is recomputed only when both offsets are non-zero; otherwise the previous
    // heading is kept for this step.
    if (dx != 0 && dz != 0) group->heading = BinaryAtan2(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dz));
    // The sine and cosine values are scaled by 32768; x follows the sine and z the cosine of the
    // heading.
    const std::int64_t x = group->pos[0] + step8 * sineOf(group->heading) / 32768;
    const std::int64_t z = group->pos[2] + step8 * cosineOf(group->heading) / 32768;
    group->pos[0] = static_cast<std::int32_t>(x < 0 ? 0 : x > MAP_LIMIT ? MAP_LIMIT : x);
    group->pos[2] = static_cast<std::int32_t>(z < 0 ? 0 : z > MAP_LIMIT ? MAP_LIMIT : z);
    setMetresFromPos(group);
}

namespace {

void activeStep(Group* group) {
    const GBased* leader = GetGBased(group->members[0]);
    if (!leader) {
        FatalError("Null GBased");
        return;
    }
    // The leader's coordinates are shifted right by 8 into 8-foot units, and the metres are stored
    // in z, x, y order.
    group->pos[0] = leader->pos.x >> 8;
    group->pos[1] = leader->pos.y >> 8;
    group->pos[2] = leader->pos.z >> 8;
    group->posMetres[0] = WORLD_UNITS_TO_METRES * leader->pos.z;
    group->posMetres[1] = WORLD_UNITS_TO_METRES * leader->pos.x;
    group->posMetres[2] = WORLD_UNITS_TO_METRES * leader->pos.y;
    if (GroupIsArmed(group->id) && leader->objectClass != OBJECT_SAM) RunGroupRules(group->id);
    UpdateGroupLights(group);

    GroupWaypoint* w = group->currentWaypoint;
    switch (group->mode) {
    case DRIVING:
    case ATTACKING_STATICS:
    case SAILING:
    case DEFENDING_STATIC: {
        if (!w) return;
        // Ships and trains always try for a ground route. Other units do so only when a
        // FOLLOW_ROUTE waypoint is more than 1024 units away on some axis.
        const bool shipOrTrain = group->kind == OBJECT_SHIP || group->kind == OBJECT_TRAIN;
        if ((w->task == GB_FOLLOW_ROUTE && !within(w, group, 1024)) || shipOrTrain) {
            if (AssignGroupRoute(group->id)) {
                SetGroupMode(group->id, FOLLOWING_ROUTE);
                return;
            }
        }
        if (w->task == GB_DEPLOY && within(w, group, 32)) {
            SetGroupMode(group->id, WAITING);
            return;
        }
        // The thresholds nest: within 1024 the group forms a lateral column, within 512 it attacks
        // statics, and within 64 it has arrived. Nearer positions therefore trigger all of the
        // outer steps as well.
        if (w->task == GB_ATTACK && group->battleTargetKind == BATTLE_STATIC) {
            // Computed only while it is 0; RepackGroupMembers clears it.
            if (group->lineOfFire == 0) group->lineOfFire = static_cast<std::uint8_t>(CheckLineOfFire(group->id));
            if (within(w, group, 1024)) group->formation = LATERAL_COLUMN;
            if (within(w, group, 512)) SetGroupMode(group->id, ATTACKING_STATICS);
            if (within(w, group, 64)) group->arrived = 1;
        }
        if (within(w, group, 16)) arriveAtWaypoint(group);
        return;
    }
    case FOLLOWING_ROUTE: {
        if (w && (w->task == GB_DEPLOY || w->task == GB_ATTACK)) {
            SetGroupMode(group->id, DRIVING);
            return;
        }
        // 256 here against 257 in the abstract move; within is strict, so the two reach-tests
        // differ by one unit.
        if (w && within(w, group, 256)) {
            if (w->next) AdvanceGroupWaypoint(group);
            else missionMode(group, WAITING);
            return;
        }
        if (HasTileRoutes(group) && group->groundPoint < group->groundRoute.count) {
            const std::int32_t px = group->groundRoute.points[group->groundPoint][0] >> 8;
            const std::int32_t pz = group->groundRoute.points[group->groundPoint][1] >> 8;
            // A point counts as reached within 10 units on both axes. After the last point a new
            // route is tried, and without one the mission waits.
            if (std::abs(px - group->pos[0]) < 10 && std::abs(pz - group->pos[2]) < 10) {
                if (group->groundPoint + 1 < group->groundRoute.count) ++group->groundPoint;
                else if (!AssignGroupRoute(group->id)) missionMode(group, WAITING);
            }
            return;
        }
        // Without tile routes or with the route exhausted, the whole mission waits.
        missionMode(group, WAITING);
        return;
    }
    case RETREATING:
        // Arrival needs both axes within 4 units, inclusive.
        if (!w || std::llabs(static_cast<std::int64_t>(w->x) - group->pos[0]) > 4 ||
            std::llabs(static_cast<std::int64_t>(w->z) - group->pos[2]) > 4)
            return;
        if (w->task == GB_WAIT && w->waitUntil == -1) SetGroupMode(group->id, WAITING);
        else if (w->task == GB_WAIT && timeOfDay <= w->waitUntil) return;
        else group->currentWaypoint = PrevGroupWaypoint(group->route, w);
        return;
    case MATRIX_ATTACKING_VEHICLES:
    case MATRIX_RETREATING:
        if (group->battleTarget == -1) return;
        // Arrival at the battle position needs both axes within 2 units, inclusive.
        if (std::llabs(static_cast<std::int64_t>(group->battlePos[0]) - group->pos[0]) <= 2 &&
            std::llabs(static_cast<std::int64_t>(group->battlePos[2]) - group->pos[2]) <= 2)
            group->arrived = 1;
        group->lineOfFire = static_cast<std::uint8_t>(CheckLineOfFire(group->id));
        return;
    case ATTACKING_VEHICLES:
        group->lineOfFire = static_cast<std::uint8_t>(CheckLineOfFire(group->id));
        return;
    default: return;
    }
}

}  // namespace

void ActivateGroup(Group* group) {
    GBased* leader = GetGBased(group->members[0]);
    if (!leader) {
        FatalError("GBased failed");
        return;
    }
    const GBVType* leaderRow = GetGBVType(leader->unitType);
    if (leaderRow && leaderRow->turretCount > 0) {
        clearFirstTurretTarget(leader);
        SetTurretShapeSequence(leader->id, 0);
    }
    // posMetres[1] holds x and posMetres[0] holds z, so they are swapped back into the leader's x
    // and z.
    leader->pos.x = truncToInt32(METRES_TO_WORLD_UNITS * group->posMetres[1]);
    leader->pos.z = truncToInt32(METRES_TO_WORLD_UNITS * group->posMetres[0]);
    leader->pos.y = -GetGroundHeightFine(0, leader->pos.x, leader->pos.z);
    leader->heading = group->heading;

    if (group->formation > NO_FORMATION && group->formation < NUM_FORMATIONS) {
        const FormationPlace* places = GetGBasedFormation(group->formation);
        const std::int32_t spacing = GroupSpacing(group);
        const bool waiting = group->currentWaypoint && group->currentWaypoint->task == GB_WAIT;
        // Slot 0 is the leader, placed above; the others go to their formation place relative to
        // it.
        for (int slot = 1; slot < GROUP_MEMBERS; ++slot) {
            GBased* unit = GetGBased(group->members[slot]);
            if (!unit) continue;
            const IntVector offset = placeOffset(places[slot], group->heading, spacing);
            unit->pos.x = static_cast<std::int32_t>(static_cast<std::int64_t>(leader->pos.x) + offset.x);
            unit->pos.z = static_cast<std::int32_t>(static_cast<std::int64_t>(leader->pos.z) + offset.z);
            unit->pos.y = -GetGroundHeightFine(0, unit->pos.x, unit->pos.z);
            unit->heading = group->heading;
            const GBVType* row = GetGBVType(unit->unitType);
            if (row && row->turretCount > 0 && unit->turrets)
                unit->turrets[0].heading = static_cast<Angle>(group->heading + places[slot].turretOffset);
            // Units stand still while waiting, when they are SAMs, or when they have no type row;
            // otherwise they start at two thirds of their maximum speed, so a maxSpeed of 30 gives
            // 20.
            unit->speed = (waiting || unit->objectClass == OBJECT_SAM || !row) ? 0 : 2 * row->maxSpeed / 3;
            clearFirstTurretTarget(unit);
        }
        // A group with a formation skips SAM-site placement and convoy layout.
        return;
    }
    if (campaignMode() && group->kind == OBJECT_SAM) {
        PlaceGroupOnSamSite(group->id);
        return;
    }
    const Mission* mission = GetMission(group->mission);
    // Only convoy missions that target groups are laid out in a column.
    if (!mission || mission->role != GB_CONVOY_ROLE || mission->targetType != OBJECT_GROUP) return;
    Group* first = groupRecord(mission->members[0]);
    if (!first) return;
    const GBased* leadgb = GetGBased(first->members[0]);
    if (!leadgb) {
        FatalError("Null leadgb");
        return;
    }
    const std::int32_t gap = first->kind == OBJECT_TRAIN ? TRAIN_CONVOY_GAP : CONVOY_GAP;
    for (int k = 1; k < MISSION_MEMBERS; ++k) {
        Group* other = groupRecord(mission->members[k]);
        if (!other) continue;
        GBased* otherLeader = GetGBased(other->members[0]);
        if (!otherLeader) continue;
        // Example: on a non-train convoy, group k = 2 stands 3072 units behind the first group's
        // leader, measured against the first group's heading, and takes that leader's height.
        const std::int64_t back = static_cast<std::int64_t>(k) * gap;
        otherLeader->pos.x = static_cast<std::int32_t>(leadgb->pos.x - back * sineOf(first->heading) / 32768);
        otherLeader->pos.z = static_cast<std::int32_t>(leadgb->pos.z - back * cosineOf(first->heading) / 32768);
        otherLeader->pos.y = leadgb->pos.y;
        otherLeader->heading = first->heading;
        // The ground route and point are copied so that the followers drive the same road as the
        // first group.
        other->groundRoute = first->groundRoute;
        other->groundPoint = first->groundPoint;
        // The abstract position is rebuilt from the placed leader, with the same scaling as
        // activeStep.
        other->pos[0] = otherLeader->pos.x >> 8;
        other->pos[1] = otherLeader->pos.y >> 8;
        other->pos[2] = otherLeader->pos.z >> 8;
        other->posMetres[0] = WORLD_UNITS_TO_METRES * otherLeader->pos.z;
        other->posMetres[1] = WORLD_UNITS_TO_METRES * otherLeader->pos.x;
        other->posMetres[2] = WORLD_UNITS_TO_METRES * otherLeader->pos.y;
    }
}

// ---- queries ----

double DistanceToGroup(const double point[3], std::int16_t id) {
    const Group* group = groupRecord(id);
    // An unknown id gives 0, the same value as a point on the group.
    if (!group) return 0.0;
    // Only the first two components are compared, which for the group hold z and x, so the
    // distance is horizontal.
    return std::hypot(point[0] - group->posMetres[0], point[1] - group->posMetres[1]);
}

double BearingToGroup(const double point[3], std::int16_t id) {
    const Group* group = groupRecord(id);
    if (!group) return 0.0;
    return std::atan2(group->posMetres[1] - point[1], group->posMetres[0] - point[0]);
}

int GroupIsArmed(std::int16_t id) {
    const Group* group = groupRecord(id);
    if (!group) {
        FatalError("Null group");
        return 0;
    }
    // All slots are checked, so a destroyed member that stays in the array after a repack still
    // counts as armed.
    for (ObjectId member : group->members) {
        const GBased* unit = GetGBased(member);
        if (unit && GetGBVTypeRole(unit->unitType) != GBV_UNARMED) return 1;
    }
    return 0;
}

ObjectId NextUnitInGroup(std::int16_t id, ObjectId unit) {
    const Group* group = groupRecord(id);
    if (!group) return -1;
    const ObjectId next = GetNextGBased(unit);
    const GBased* record = GetGBased(next);
    // When the following ground unit belongs to another group or cannot be found, the result wraps
    // to the leader.
    if (record && record->group == id) return next;
    return group->members[0];
}

ObjectId PrevUnitInGroup(std::int16_t id, ObjectId unit) {
    const Group* group = groupRecord(id);
    if (!group) return -1;
    const ObjectId prev = GetPrevGBased(unit);
    const GBased* record = GetGBased(prev);
    if (record && record->group == id) return prev;
    // Wraps to the last live member, or to slot 0 when memberCount is 0.
    const int last = group->memberCount > 0 ? group->memberCount - 1 : 0;
    return group->members[last < GROUP_MEMBERS ? last : GROUP_MEMBERS - 1];
}
