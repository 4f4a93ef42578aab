/*
 * Runs the smart-view camera director through one shared DirectorState. ChooseSubject, with
 * ChooseGroupSubject, ranks flights and ground groups by activity priority and distance and sets
 * Parent. RefreshRoleObjects fills the related roles: weapon, targets, threats, wingman and
 * scenery point. ChooseSet picks a shot set from those roles or a special event, and ChooseStep
 * picks the first step whose roles and distances fit and sets the view. UpdateSmartView runs each
 * frame. ST times the step against StepTime and ET times the subject against Budget, and each
 * timer re-chooses the step or the subject when it runs out.
 */
#include "avionics/director.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "acmi/acmi.h"
#include "ai/commsmenu.h"
#include "avionics/aid.h"
#include "avionics/demo.h"
#include "avionics/letterbox.h"
#include "avionics/viewobjects.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "hwacl/hwacl.h"
#include "input/controls.h"
#include "missions/mdlwords.h"
#include "cockpit/avm.h"
#include "net/level_pending.h"
#include "render/font.h"
#include "render/gameprint.h"
#include "render/logbase.h"
#include "render/textwin.h"
#include "render/ss.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/newmiss.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/typenames.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

DirectorState Director;
// The option RechooseOption drew last; it draws up to ten times to avoid repeating it.
std::uint8_t LastOption = 255;
std::uint8_t DemoRunning = 0;
// Ticks left for the "NO OBJECT OF THAT FILTER TYPE" line; DrawFilterTexts counts it down by
// FrameTicks.
std::int16_t NoObjectTimer = 0;
// Supershape handle of the emblem. 0 means not loaded, so ToggleSmartView loads it on its next
// start.
std::int16_t LogoShape = 0;
// Scratch header that gives a static element a position. objectOf and RefreshRoleObjects both
// overwrite it, so any pointer to it shows the last element written.
ObjectHeader GroundTargetPosition{};
// Scratch header for sceneryPosition's camera point; SceneTrackPoint receives the second point of
// a CAMERA_TRACK block.
ObjectHeader ScenePosition{};
IntVector SceneTrackPoint{};

namespace {

constexpr std::uint8_t AI_MODE_DOGFIGHTING = 10;
// dropIfBeyond multiplies its limits in feet by this before comparing with ExactDistance.
constexpr std::uint32_t FEET = 32;
std::uint32_t LastHitClock = 0;
// Keeps the first hit from being measured against a LastHitClock of 0.
bool HitClockSet = false;

// Largest absolute axis difference, clamped to 32 bits, used to rank candidates. Example: deltas
// (3, -7, 2) give 7.
std::uint32_t boxDistance(const ObjectHeader& a, const ObjectHeader& b) {
    const std::int64_t d = Max3(std::llabs(std::int64_t{a.pos.x} - b.pos.x), std::llabs(std::int64_t{a.pos.y} - b.pos.y),
                                std::llabs(std::int64_t{a.pos.z} - b.pos.z));
    return d > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(d);
}

// Null when the reference is missing or the object lies beyond limit feet of it.
ObjectHeader* dropIfBeyond(const ObjectHeader* reference, ObjectHeader* object, std::uint32_t limitFeet) {
    if (reference == nullptr) return nullptr;
    // A null object passes through as null; only a present object beyond the limit is dropped.
    if (object != nullptr && ExactDistance(*reference, *object) > limitFeet * FEET) return nullptr;
    return object;
}

Flight* flightAt(std::int16_t index) {
    // Bounded by both numflights and max_flights, and null while the flight table is not
    // allocated.
    if (FlightRecords == nullptr || index < 0 || index >= numflights || index >= max_flights) return nullptr;
    return &FlightRecords[index];
}
// A flight can be watched only when it is active, in a non-zero mode and has at least one member.
bool flightWatchable(const Flight* f) { return f != nullptr && f->active && f->mode != 0 && f->memberCount > 0; }

Group* groupAt(std::int16_t index) {
    if (index < 0 || index >= numGroups || index >= MAX_GROUPS) return nullptr;
    return GroupSlots[index];
}
bool groupWatchable(const Group* g) { return g != nullptr && g->active && g->memberCount > 0; }

bool allegiancePasses(std::uint8_t allegiance) {
    // AllegianceFilter 0, or any value past 3, lets every side through.
    switch (Director.AllegianceFilter) {
    case 1: return IsPlayerAlly(allegiance) != 0;
    case 2: return IsPlayerEnemy(allegiance) != 0;
    case 3: return IsPlayerNeutral(allegiance) != 0;
    default: return true;
    }
}

// The header of a plane, ground unit or weapon id; a static element's
// position goes through GroundTargetPosition.
ObjectHeader* objectOf(ObjectId id) {
    if (id < 0) return nullptr;
    // Id ranges: below FIRST_GBASED_ID are planes, up to FIRST_STATIC_ID ground units, and static
    // elements from there on.
    if (id < FIRST_GBASED_ID) return GetPlane(id);
    if (id < FIRST_STATIC_ID) {
        if (GBased* unit = GetGBased(id)) return unit;
        return nullptr;
    }
    // A static element comes back as the shared GroundTargetPosition, so a later call replaces
    // what an earlier caller holds.
    if (const Static* element = GetStatic(id)) {
        GroundTargetPosition = ObjectHeader{};
        GroundTargetPosition.pos = element->pos;
        GroundTargetPosition.id = id;
        GroundTargetPosition.objectClass = OBJECT_STATIC;
        return &GroundTargetPosition;
    }
    return nullptr;
}

// A pointer range test on the Weapons array, so only weapon records qualify, whatever their
// objectClass says.
bool isWeaponRecord(const ObjectHeader* o) { return o >= &Weapons[0] && o < &Weapons[MAX_WEAPONS]; }

const char* typeName(const ObjectHeader* o) {
    if (o == nullptr) return "";
    if (isWeaponRecord(o)) return GetWeaponTypeName(static_cast<const Weapon*>(o)->type);
    // The header must be the very record GetPlane returns for its id before it is cast to Plane;
    // the ground-unit case below checks the same way.
    if (o->objectClass == OBJECT_PLANE && GetPlane(o->id) == o) {
        const int type = static_cast<const Plane*>(o)->type;
        return type < PLANE_TYPE_NAME_COUNT ? PlaneTypeNames[type] : "";
    }
    if (o->id >= FIRST_GBASED_ID && o->id < FIRST_STATIC_ID && GetGBasedSlot(o->id) == o) {
        const int type = static_cast<const GBased*>(o)->unitType;
        return type < UNIT_TYPE_NAME_COUNT ? UnitTypeNames[type] : "";
    }
    return "";
}

ObjectHeader* roleObject(int role) {
    switch (role) {
    case SHOT_ROLE_PARENT: return Director.Parent;
    case SHOT_ROLE_CHILD: return Director.Child;
    case SHOT_ROLE_TARGET: return Director.Target;
    case SHOT_ROLE_GTARGET: return Director.GTarget;
    case SHOT_ROLE_WINGMAN: return Director.Wingman;
    case SHOT_ROLE_THREAT: return Director.Threat;
    case SHOT_ROLE_MTHREAT: return Director.MThreat;
    case SHOT_ROLE_SSPOS: return Director.SSPos;
    default: return nullptr;
    }
}

// The caption of a role's object; second objects get "- " in front.
void caption(char* out, int role, bool second) {
    // The parent case builds its "- " in the format string instead of using lead. A wingman of a
    // ground subject is captioned BUDDY, and unknown roles give empty text.
    const char* lead = second ? "- " : "";
    const char* name = typeName(roleObject(role));
    const bool groundWingman = Director.ParentIsGroup != 0;
    switch (role) {
    case SHOT_ROLE_PARENT: std::snprintf(out, DIRECTOR_TEXT_SIZE, second ? "- %s" : "%s", name); break;
    case SHOT_ROLE_CHILD: std::snprintf(out, DIRECTOR_TEXT_SIZE, "%sWEAPON (%s)", lead, name); break;
    case SHOT_ROLE_TARGET: std::snprintf(out, DIRECTOR_TEXT_SIZE, "%sTARGET (%s)", lead, name); break;
    case SHOT_ROLE_GTARGET: std::snprintf(out, DIRECTOR_TEXT_SIZE, "%sGROUND TARGET", lead); break;
    case SHOT_ROLE_WINGMAN:
        std::snprintf(out, DIRECTOR_TEXT_SIZE, groundWingman ? "%sBUDDY (%s)" : "%sWINGMAN (%s)", lead, name);
        break;
    case SHOT_ROLE_THREAT:
    case SHOT_ROLE_MTHREAT: std::snprintf(out, DIRECTOR_TEXT_SIZE, "%sTHREAT (%s)", lead, name); break;
    case SHOT_ROLE_SSPOS: std::snprintf(out, DIRECTOR_TEXT_SIZE, "%sGROUND POSITION", lead); break;
    default: out[0] = 0; break;
    }
}

const ShotOptions* currentOptions() {
    // Set 255 marks a special event, whose options live in SpecialEvents[EventIndex]. Other sets
    // index ShotSets by Block (0 for flights, 1 for ground groups) and by Set.
    if (Director.Set == 255) {
        return Director.EventIndex < AID_SPECIAL_EVENTS ? &SpecialEvents[Director.EventIndex].Options : nullptr;
    }
    if (Director.Set >= AID_ROLES || Director.Block >= AID_BLOCKS) return nullptr;
    return &ShotSets[Director.Block][Director.Set];
}

const StepRecord* stepRecord(std::uint8_t index) {
    if (index >= AID_STEP_RECORDS) return nullptr;
    // Event steps share one table; other steps are looked up per block.
    if (Director.Set == 255) return &EventStepRecords[index];
    return Director.Block < AID_BLOCKS ? &StepRecords[Director.Block][index] : nullptr;
}

std::uint8_t drawOption(std::uint16_t draw, const ShotOptions* options) {
    // No options gives option 0. Example: a draw of 37 with 5 options gives option 2.
    const int count = options ? options->OptionCount : 0;
    return count > 0 ? static_cast<std::uint8_t>(draw % count) : 0;
}

void setBudget(int spread, int base) {
    // Budget in ticks is base plus a multiple of 50 below spread. Example: setBudget(30, 1500)
    // gives 1500 to 2950.
    Director.Budget = static_cast<std::uint32_t>((Random15() / 16 % spread) * 50 + base);
}

void clearRoleObjects() {
    Director.Child = Director.Target = Director.GTarget = Director.Threat = nullptr;
    Director.MThreat = Director.Wingman = Director.SSPos = nullptr;
}

// A scenery camera position of the terrain tile under the subject, or null.
ObjectHeader* sceneryPosition(const ObjectHeader& subject) {
    // Tiles are 1 << 19 units wide. x0 and z0 are the tile's corner. Example: pos.x 1,300,000
    // gives tile column 2 and x0 1,048,576.
    const std::int16_t tile = GetTileShape(0, subject.pos.x >> 19, subject.pos.z >> 19);
    if (tile < 0) return nullptr;
    const std::int64_t x0 = subject.pos.x & ~0x7FFFF, z0 = subject.pos.z & ~0x7FFFF;
    // Each point is three int16 values scaled by 256 and offset by half a tile (262144) from the
    // corner. Example: v[0] 10 gives x0 + 2560 + 262144. memcpy reads them without alignment
    // assumptions.
    auto readPoint = [&](const std::uint8_t* block, int k, IntVector& out) {
        std::int16_t v[3];
        std::memcpy(v, block + k * 6, sizeof v);
        out.x = static_cast<std::int32_t>(x0 + v[0] * 256 + 262144);
        out.y = v[1] * 256;
        out.z = static_cast<std::int32_t>(z0 + v[2] * 256 + 262144);
    };
    ScenePosition = ObjectHeader{};
    ScenePosition.id = -1;
    ScenePosition.objectClass = OBJECT_STATIC;
    std::size_t size = 0;
    const std::int16_t numbersId = ssGetBlockId("CAMERA_NUMBERS");
    // A set with CAMERA_NUMBERS draws one of n fixed points. Otherwise the first two points of
    // CAMERA_TRACK give an eye and a track point.
    if (numbersId != 0) {
        const std::uint8_t* numbers = ssFindBlock(tile, numbersId, &size);
        if (numbers == nullptr || size < 2) return nullptr;
        std::int16_t n;
        std::memcpy(&n, numbers, sizeof n);
        if (n < 1) return nullptr;
        const int k = Random15() / 16 % n;
        const std::uint8_t* points = ssFindBlock(tile, ssGetBlockId("CAMERA_POS"), &size);
        // The block must hold all n 6-byte points, so the drawn k lies inside it.
        if (points == nullptr || size < static_cast<std::size_t>(n) * 6) return nullptr;
        readPoint(points, k, ScenePosition.pos);
        return &ScenePosition;
    }
    const std::uint8_t* track = ssFindBlock(tile, ssGetBlockId("CAMERA_TRACK"), &size);
    if (track == nullptr || size < 12) return nullptr;
    readPoint(track, 0, ScenePosition.pos);
    readPoint(track, 1, SceneTrackPoint);
    return &ScenePosition;
}

// Weapons of these types are left out of RefreshRoleObjects' scan.
bool skippedWeaponType(int type) { return type == 1 || type == 75 || type == 76 || type >= 81; }

Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

}  // namespace

std::uint32_t ExactDistance(std::int64_t dx, std::int64_t dy, std::int64_t dz) {
    // Squares are summed in double so 64-bit deltas cannot overflow an integer. Zero distance
    // reports 1, and huge distances saturate at 0xFFFFFFFF. Example: (3, 4, 0) gives 5.
    const double sum = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + static_cast<double>(dz) * dz;
    if (sum < 1.0) return 1;
    const double root = std::sqrt(sum);
    return root >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(root);
}

std::uint32_t ExactDistance(const ObjectHeader& a, const ObjectHeader& b) {
    return ExactDistance(std::int64_t{a.pos.x} - b.pos.x, std::int64_t{a.pos.y} - b.pos.y,
                         std::int64_t{a.pos.z} - b.pos.z);
}

std::uint8_t ManoeuvreActivityCode(int s) {
    // Four manoeuvre ranges map to activity codes, and everything else gives 9. Examples: 5 gives
    // 50, 12 gives 56, 30 gives 73, 38 gives 77, and 9, 27, 33-36 and anything above 39 give 9.
    if (s >= 1 && s <= 8) return static_cast<std::uint8_t>(s + 45);
    if (s >= 10 && s <= 26) return static_cast<std::uint8_t>(s + 44);
    if (s >= 28 && s <= 32) return static_cast<std::uint8_t>(s + 43);
    if (s >= 37 && s <= 39) return static_cast<std::uint8_t>(s + 39);
    return 9;
}

std::uint8_t FlightActivityCode(const Flight& flight) {
    const int m = flight.mode;
    // A dogfighting flight takes its leader's manoeuvre code: 8 when the lead slot is empty, 9
    // when the leader record is missing.
    if (m == AI_MODE_DOGFIGHTING) {
        if (flight.members[0] == -1) return 8;
        const Plane* leader = GetPlane(flight.members[0]);
        return ManoeuvreActivityCode(leader ? leader->manoeuvre : 0);
    }
    // Other modes 1-31 map to codes 0-30, and any other mode to 8.
    if (m >= 1 && m <= 31) return static_cast<std::uint8_t>(m - 1);
    return 8;
}

std::uint8_t GroupActivityCode(const Group& group) {
    // Group modes 2-15 map to codes 32-45; every other mode gives 31.
    return group.mode >= 2 && group.mode <= 15 ? static_cast<std::uint8_t>(group.mode + 30) : 31;
}

void ResetSmartView() {
    Director.Active = Director.ObjectFilter = Director.AllegianceFilter = Director.Hold = 0;
    Director.BrowseDirection = 0;
    Director.ST = Director.StepTime = 0;
    Director.ShotRole1 = Director.ShotRole2 = Director.Priority = 0;
    // Activity 255 means no activity, which nothing compares equal to.
    Director.Activity = 255;
    ReleaseDirectorObjects();
    ResetDemoState();
}

void ReleaseDirectorObjects() {
    // Without its objects the director does not run: the next flight's
    // demonstration starts it afresh (ToggleSmartView).
    Director.Active = 0;
    Director.Parent = nullptr;
    // The emblem's instance goes with the level's supershapes: the next
    // start creates it again.
    LogoShape = 0;
    clearRoleObjects();
    Director.ShotObject1 = Director.ShotObject2 = nullptr;
}

int IsSmartViewActive() { return Director.Active == 1 ? 1 : 0; }

// Three passes, each overriding the last when it finds a member. First the first existing member.
// Then, for a static target, the usable member nearest it. Then, in a dogfight, the usable
// non-player member nearest its own air target. Parent stays null when the flight or every member
// is missing.
void PickFlightMember(std::int16_t index) {
    const Flight* flight = flightAt(index);
    Director.Parent = nullptr;
    if (flight == nullptr) return;
    auto take = [](Plane* plane, ObjectId id) {
        Director.Parent = plane;
        Director.ParentId = Director.MemberId = id;
    };
    // This pass takes the first member GetPlane returns, without checking free or dead status.
    for (ObjectId id : flight->members) {
        if (Plane* plane = GetPlane(id)) {
            take(plane, id);
            break;
        }
    }
    auto usable = [](const Plane* p) { return p != nullptr && !(p->status & (PLANE_FREE | PLANE_DEAD)); };
    if (flight->assignedTargetKind == TARGET_STATIC) {
        if (const Static* element = GetStatic(flight->assignedTargetId)) {
            ObjectHeader at{};
            at.pos = element->pos;
            std::uint32_t best = 0xFFFFFFFFu;
            bool any = false;
            for (ObjectId id : flight->members) {
                Plane* plane = GetPlane(id);
                if (!usable(plane)) continue;
                const std::uint32_t d = boxDistance(*plane, at);
                // Strict < keeps the earlier member of two at equal distance.
                if (!any || d < best) take(plane, id), best = d, any = true;
            }
        }
    }
    if (flight->mode == AI_MODE_DOGFIGHTING) {
        std::uint32_t best = 0xFFFFFFFFu;
        bool any = false;
        for (ObjectId id : flight->members) {
            Plane* plane = GetPlane(id);
            // The player's own plane is never picked as a dogfight subject.
            if (id == PlayerPlaneId || !usable(plane)) continue;
            const Plane* target = GetPlane(plane->airTarget);
            if (target == nullptr) continue;
            const std::uint32_t d = boxDistance(*plane, *target);
            if (!any || d < best) take(plane, id), best = d, any = true;
        }
    }
}

namespace {

// The unit after the browsed one in the browse direction (wrapping at the
// ends) that `watchable` accepts; the browsed one itself when no other is.
template <typename Watchable>
int browseNext(int step, int count, Watchable watchable) {
    // Walks at most count steps, wrapping at both ends. It stops at the first watchable unit or on
    // coming back to the start. Example: with count 4, UnitIndex 3 and step 1, it tries 0, then 1,
    // then 2, then 3 again.
    int index = Director.UnitIndex;
    for (int walked = 0; walked < count; ++walked) {
        index += step;
        if (index < 0) index = count - 1;
        if (index >= count) index = 0;
        if (watchable(index) || index == Director.UnitIndex) break;
    }
    return index;
}

}  // namespace

// Three paths. Held without browsing keeps the held group's first unit. Browsing moves to the next
// watchable group. Otherwise every group is ranked by activity priority, with the unit-to-target
// distance as the tie-break for ranked codes. The chosen group then gives a random member as
// Parent.
void ChooseGroupSubject() {
    if (Director.Hold == 1 && Director.BrowseDirection == 0) {
        // A held flight subject is left alone, and this path does not set the budget.
        if (Director.ParentIsGroup != 1) return;
        setBudget(30, 1500);
        const Group* group = groupAt(Director.UnitIndex);
        const ObjectId first = group ? group->members[0] : -1;
        ObjectHeader* unit = GetGBased(first);
        // Only a change of unit starts a fly-to; an unchanged subject keeps its shot.
        if (unit != Director.Parent) {
            Director.Parent = unit;
            Director.MemberId = Director.ParentId = first;
            Director.FlyToPending = 1;
            Director.ParentIsGroup = 1;
            Director.Block = 1;
        }
        return;
    }
    int chosen = -1;
    std::uint8_t code = 255;
    if (Director.BrowseDirection != 0) {
        if (Director.ParentIsGroup != 1) return;
        Director.ET = 0;
        // BrowseDirection 2 steps forward and any other non-zero value backward. It is cleared
        // here so a browse runs once.
        const int step = Director.BrowseDirection == 2 ? 1 : -1;
        Director.BrowseDirection = 0;
        const int count = numGroups < MAX_GROUPS ? numGroups : MAX_GROUPS;
        if (count <= 0) return;
        const int index = browseNext(step, count, [](int i) { return groupWatchable(groupAt(static_cast<std::int16_t>(i))); });
        const Group* group = groupAt(static_cast<std::int16_t>(index));
        if (group != nullptr) chosen = index, code = GroupActivityCode(*group);
    } else {
        Director.ET = 0;
        // Starting from the current Priority means only an activity at least as important can take
        // over.
        std::uint8_t bestPriority = Director.Priority;
        std::int64_t bestDistance = 0x7FFFFFFF;
        const int count = numGroups < MAX_GROUPS ? numGroups : MAX_GROUPS;
        for (int i = 0; i < count; ++i) {
            const Group* group = groupAt(static_cast<std::int16_t>(i));
            if (!groupWatchable(group) || !allegiancePasses(group->allegiance)) continue;
            std::uint8_t c = GroupActivityCode(*group);
            bool ranked = false;
            std::int64_t d = 0;
            // Codes 33-37 need the first unit's current target. A group whose target is missing is
            // skipped.
            if (c >= 33 && c <= 37) {
                const GBased* unit = GetGBased(group->members[0]);
                const IntVector* target = unit && unit->target != -1 ? GetObject(unit->target) : nullptr;
                if (target == nullptr) continue;
                ObjectHeader at{};
                at.pos = *target;
                d = boxDistance(*unit, at);
                // Within 192000 the group is ranked by distance; farther away it falls back to
                // code 31 and its priority.
                if (d <= 192000) ranked = true;
                else c = 31;
            }
            // Equal priority passes, so a later group replaces an earlier one of the same priority
            // unless it is ranked and farther.
            if (c >= ACTIVITY_PRIORITIES || ActivityPriority[c] < bestPriority) continue;
            if (ranked && d > bestDistance) continue;
            chosen = i;
            code = c;
            bestPriority = ActivityPriority[c];
            if (ranked) bestDistance = d;
        }
    }
    if (chosen >= 0) {
        const Group* group = groupAt(static_cast<std::int16_t>(chosen));
        const int units = group->memberCount < GROUP_MEMBERS ? group->memberCount : GROUP_MEMBERS;
        // A random member. If GetGBased fails for the drawn slot, Parent does not change.
        const int k = units > 0 ? Random15() % units : 0;
        if (GBased* unit = GetGBased(group->members[k])) {
            Director.Parent = unit;
            Director.ParentId = Director.MemberId = group->members[k];
            Director.Activity = code;
            Director.Priority = code < ACTIVITY_PRIORITIES ? ActivityPriority[code] : 0;
            Director.UnitIndex = static_cast<std::int16_t>(chosen);
            Director.ParentIsGroup = 1;
            Director.Block = 1;
            Director.FlyToPending = 1;
        }
    }
    // The budget is set even when no group was chosen.
    setBudget(30, 1500);
}

// ObjectFilter 0 is all, 1 aircraft, 2 ground based, 3 your mission and 4 your flight. Groups are
// tried for 0 and 2, and only 2 stops after them.
void ChooseSubject() {
    if (Director.ObjectFilter == 0 || Director.ObjectFilter == 2) ChooseGroupSubject();
    if (Director.ObjectFilter == 2) return;
    if (Director.Hold == 1 && Director.BrowseDirection == 0) {
        if (Director.ParentIsGroup == 1) return;
        setBudget(30, 1500);
        // With AwacsCommand, a held flight re-picks its member, and a new member starts a fly-to.
        if (AwacsCommand) {
            ObjectHeader* before = Director.Parent;
            PickFlightMember(Director.UnitIndex);
            if (Director.Parent != before) {
                Director.FlyToPending = 1;
                Director.ParentIsGroup = 0;
                Director.Block = 0;
            }
        }
        return;
    }
    int chosen = -1;
    std::uint8_t code = 255;
    const int count = numflights < max_flights ? numflights : max_flights;
    if (Director.BrowseDirection != 0) {
        if (Director.ParentIsGroup == 1) return;
        Director.ET = 0;
        const int step = Director.BrowseDirection == 2 ? 1 : -1;
        Director.BrowseDirection = 0;
        if (count <= 0 || FlightRecords == nullptr) return;
        const int index = browseNext(step, count, [](int i) { return flightWatchable(flightAt(static_cast<std::int16_t>(i))); });
        const Flight* flight = flightAt(static_cast<std::int16_t>(index));
        if (flight != nullptr) chosen = index, code = FlightActivityCode(*flight);
    } else {
        Director.ET = 0;
        // With filter 0 this starts from the Priority the group pass left, so a flight replaces a
        // chosen group only at equal or higher priority.
        std::uint8_t bestPriority = Director.Priority;
        std::uint32_t bestDistance = 0xFFFFFFFFu;
        const Plane* player = playerPlane();
        const Flight* playerFlight = player ? flightAt(player->flight) : nullptr;
        for (int i = 0; i < count; ++i) {
            const Flight* flight = flightAt(static_cast<std::int16_t>(i));
            if (!flightWatchable(flight) || !allegiancePasses(flight->allegiance)) continue;
            if (Director.ObjectFilter == 3 && (playerFlight == nullptr || flight->mission != playerFlight->mission))
                continue;
            if (Director.ObjectFilter == 4 && flight != playerFlight) continue;
            std::uint8_t c = FlightActivityCode(*flight);
            if (c >= ACTIVITY_PRIORITIES || ActivityPriority[c] < bestPriority) continue;
            const Plane* leader = GetPlane(flight->members[0]);
            bool ranked = false;
            std::uint32_t d = 0;
            auto staticTarget = [&](bool& drop) -> const Static* {
                drop = false;
                if (flight->assignedTargetKind != TARGET_STATIC) return nullptr;
                const Static* element = GetStatic(flight->assignedTargetId);
                if (leader == nullptr || element == nullptr) drop = true;
                return element;
            };
            auto distanceTo = [&](const IntVector& pos) {
                ObjectHeader at{};
                at.pos = pos;
                return boxDistance(*leader, at);
            };
            bool drop = false;
            // Code 9 is a dogfight. Without an air target the flight ranks at a fixed 2528000. A
            // target within 3200000 ranks at a fixed 2496000, so it beats target-less fights. A
            // farther target becomes code 62, ranked by its real distance, and a vanished target
            // becomes code 8.
            if (c == 9) {
                if (leader == nullptr) continue;
                if (leader->airTarget == -1) {
                    ranked = true, d = 2528000;
                } else if (const Plane* target = GetPlane(leader->airTarget)) {
                    d = boxDistance(*leader, *target);
                    ranked = true;
                    if (d < 3200000) d = 2496000;
                    else c = 62;
                } else {
                    c = 8;
                }
            } else if (c == 11) {
                if (leader != nullptr) {
                    const GBased* target = leader->groundTarget != -1 ? GetGBased(leader->groundTarget) : nullptr;
                    if (target == nullptr) c = 8;
                    else if ((d = boxDistance(*leader, *target)) < 960000) ranked = true;
                }
            } else if (c == 12) {
                const Static* element = staticTarget(drop);
                if (drop) continue;
                if (element != nullptr) {
                    d = distanceTo(element->pos);
                    if (d <= 2560000) ranked = true;
                    else c = 8;
                }
            } else if (c == 13) {
                // Code 13 needs the leader's ground target and is always ranked by its distance.
                const GBased* target = leader && leader->groundTarget != -1 ? GetGBased(leader->groundTarget) : nullptr;
                if (target == nullptr) continue;
                d = boxDistance(*leader, *target);
                ranked = true;
            } else {
                const Static* element = staticTarget(drop);
                if (drop) continue;
                if (element != nullptr) {
                    d = distanceTo(element->pos);
                    // Any other code is promoted to 12 and ranked when a static assigned target
                    // lies nearer than 1600000.
                    if (d < 1600000) c = 12, ranked = true;
                }
            }
            // The priority is checked again because the code may have changed above.
            if (c >= ACTIVITY_PRIORITIES || ActivityPriority[c] < bestPriority) continue;
            // Among ranked candidates the nearer wins. Unranked candidates ignore distance and do
            // not move bestDistance.
            if (ranked && d > bestDistance) continue;
            chosen = i;
            code = c;
            bestPriority = ActivityPriority[c];
            if (ranked) bestDistance = d;
        }
    }
    if (chosen >= 0) {
        ObjectHeader* before = Director.Parent;
        PickFlightMember(static_cast<std::int16_t>(chosen));
        // An unchanged Parent keeps its Activity, Priority and current shot.
        if (Director.Parent != before) {
            Director.ParentIsGroup = 0;
            Director.Block = 0;
            Director.Priority = code < ACTIVITY_PRIORITIES ? ActivityPriority[code] : 0;
            Director.Activity = code;
            Director.UnitIndex = static_cast<std::int16_t>(chosen);
            Director.FlyToPending = 1;
        }
    }
    // Code 12 gets a budget of 500-950 ticks, others 1000-1950. With filter 0 this replaces the
    // group pass's budget unless a path above returned first.
    if (code == 12) setBudget(10, 500);
    else setBudget(20, 1000);
}

int CheckActivityChange() {
    std::uint8_t code = Director.Activity;
    // A ground subject recomputes its group's code. A flight subject uses the flight's code, or in
    // a dogfight the watched plane's own manoeuvre. If neither is found, Activity is kept.
    if (Director.ParentIsGroup) {
        if (const Group* group = groupAt(Director.UnitIndex)) code = GroupActivityCode(*group);
    } else if (const Flight* flight = flightAt(Director.UnitIndex)) {
        code = FlightActivityCode(*flight);
        if (flight->mode == AI_MODE_DOGFIGHTING) {
            if (const Plane* subject = GetPlane(Director.ParentId)) code = ManoeuvreActivityCode(subject->manoeuvre);
        }
    }
    // Codes ChooseSubject remapped by distance, such as 62, are not reproduced here, so such a
    // subject reports a change at its next step end.
    if (code == Director.Activity) return 0;
    Director.Activity = code;
    Director.Priority = code < ACTIVITY_PRIORITIES ? ActivityPriority[code] : 0;
    return 1;
}

int RefreshRoleObjects() {
    ObjectHeader *child = nullptr, *target = nullptr, *gtarget = nullptr, *threat = nullptr;
    ObjectHeader *mthreat = nullptr, *wingman = nullptr, *sspos = nullptr;
    ObjectHeader* const subject = Director.Parent;
    bool ended = false;
    // The walk stops after MAX_WEAPONS records even if the live chain continues.
    auto walkWeapons = [&](auto&& each) {
        int walked = 0;
        for (Weapon* w = FirstLiveWeapon(); w != nullptr && walked < MAX_WEAPONS; w = NextLiveWeapon(w), ++walked) {
            if (!skippedWeaponType(w->type)) each(w);
        }
    };
    if (!Director.ParentIsGroup) {
        const Plane* plane = GetPlane(Director.ParentId);
        const Flight* flight = plane ? flightAt(plane->flight) : nullptr;
        if (plane != nullptr && subject == plane) {
            // A plane whose air target is its own flight leader gets no target from it.
            if (flight == nullptr || plane->airTarget != flight->members[0])
                target = dropIfBeyond(subject, GetPlane(plane->airTarget), 80000);
            walkWeapons([&](Weapon* w) {
                if (w->launcher == Director.ParentId) {
                    // When several weapons of the subject are live, the last one scanned becomes
                    // Child. Its target decides whether Target or GTarget is kept, measured from
                    // the weapon.
                    child = w;
                    if (w->target >= 0 && w->target < FIRST_GBASED_ID) {
                        target = dropIfBeyond(w, GetPlane(w->target), 50000);
                        gtarget = nullptr;
                    } else if (w->target >= FIRST_STATIC_ID) {
                        gtarget = dropIfBeyond(w, objectOf(w->target), 50000);
                        target = nullptr;
                    }
                }
                // The last weapon aimed at the subject within 50000 feet becomes MThreat.
                if (w->target == Director.ParentId) mthreat = dropIfBeyond(subject, w, 50000);
            });
            if (gtarget == nullptr) {
                if (plane->groundTarget != -1) gtarget = dropIfBeyond(subject, objectOf(plane->groundTarget), 50000);
                // A static assigned target within 10000 feet replaces the ground target found
                // above.
                if (flight && flight->assignedTargetKind == TARGET_STATIC) {
                    if (const Static* element = GetStatic(flight->assignedTargetId)) {
                        GroundTargetPosition = ObjectHeader{};
                        GroundTargetPosition.pos = element->pos;
                        GroundTargetPosition.id = flight->assignedTargetId;
                        GroundTargetPosition.objectClass = OBJECT_STATIC;
                        gtarget = dropIfBeyond(subject, &GroundTargetPosition, 10000);
                    }
                }
            }
            if (plane->threatScore > 0.2f) threat = dropIfBeyond(subject, GetPlane(plane->threatPlane), 20000);
            if (flight && flight->memberCount > 1) {
                // The wingman is the leader, or member two when the subject leads.
                const ObjectId other = plane->id == flight->members[0] ? flight->members[1] : flight->members[0];
                wingman = GetPlane(other);
            }
            sspos = sceneryPosition(*subject);
            // Status bit 1 or death clears every role, but the subject itself stays.
            if (plane->status & (1u | PLANE_DEAD)) {
                child = target = gtarget = threat = mthreat = wingman = sspos = nullptr;
            }
        }
        // The subject is ended when its plane is gone, free or dead, or its flight is no longer
        // watchable.
        if (plane == nullptr || (plane->status & (PLANE_FREE | PLANE_DEAD)) || !flightWatchable(flight)) ended = true;
    } else {
        const GBased* unit = GetGBased(Director.ParentId);
        const Group* group = groupAt(Director.UnitIndex);
        if (unit != nullptr && subject == unit) {
            walkWeapons([&](Weapon* w) {
                if (w->launcher == Director.ParentId) child = w;
                if (w->target == Director.ParentId) mthreat = dropIfBeyond(subject, w, 50000);
            });
            if (unit->target != -1) {
                // A static target goes to GTarget within 20000 feet; other targets go to Target
                // within 80000.
                if (GetObjectClass(unit->target) == OBJECT_STATIC)
                    gtarget = dropIfBeyond(subject, objectOf(unit->target), 20000);
                else
                    target = dropIfBeyond(subject, objectOf(unit->target), 80000);
            }
            if (group && group->memberCount > 1) {
                const ObjectId other = unit->id == group->members[0] ? group->members[1] : group->members[0];
                wingman = GetGBased(other);
            }
        }
        if (unit == nullptr || (unit->status & (GBASED_DESTROYED | GBASED_FREE)) || !groupWatchable(group)) ended = true;
    }
    // Compared before storing, so the result says whether any role changed since the last refresh.
    const bool changed = child != Director.Child || target != Director.Target || gtarget != Director.GTarget ||
                         threat != Director.Threat || mthreat != Director.MThreat || wingman != Director.Wingman ||
                         sspos != Director.SSPos;
    // ET past Budget makes UpdateSmartView choose a new subject at the end of the current step.
    if (ended) Director.ET = static_cast<std::uint16_t>(Director.Budget + 1);
    Director.Child = child;
    Director.Target = target;
    Director.GTarget = gtarget;
    Director.Threat = threat;
    Director.MThreat = mthreat;
    Director.Wingman = wingman;
    Director.SSPos = sspos;
    return changed ? 1 : 0;
}

void ChooseSet() {
    // A special event whose Code equals the current Activity wins outright and marks Set 255.
    for (int e = 0; e < AID_SPECIAL_EVENTS; ++e) {
        if (SpecialEvents[e].Code == Director.Activity) {
            Director.Set = 255;
            Director.EventIndex = static_cast<std::uint8_t>(e);
            Director.Option = drawOption(Random15() / 16, &SpecialEvents[e].Options);
            return;
        }
    }
    std::uint8_t set = 0;
    // Otherwise the role with the highest RolePriority from 10 down to 0 that has an object wins.
    // Within one level the highest-numbered role wins, because later roles overwrite. If none has
    // an object, Set is 0.
    for (int level = 10; level >= 0 && set == 0; --level) {
        for (int role = SHOT_ROLE_PARENT; role <= SHOT_ROLE_SSPOS; ++role) {
            if (RolePriority[role] == level && roleObject(role) != nullptr) set = static_cast<std::uint8_t>(role);
        }
    }
    Director.Set = set;
    Director.EventIndex = 255;
    Director.Option = drawOption(Random15() / 16, currentOptions());
}

void RechooseOption() {
    const ShotOptions* options = currentOptions();
    // Up to ten draws to differ from LastOption; with one option the repeat is unavoidable.
    for (int i = 0; i < 10; ++i) {
        Director.Option = drawOption(Random15(), options);
        if (Director.Option != LastOption) break;
    }
    LastOption = Director.Option;
}

namespace {
// Each step role must be one of the pair's two roles, or 0 for any. The distance must lie strictly
// above DistMin and, unless DistMax is 0, strictly below DistMax. Example: with DistMin 1000, a
// distance of 1000 fails and 1001 passes.
bool stepFits(int a, int b, const StepRecord& s, std::uint32_t d) {
    return (s.Role1 == a || s.Role1 == b || s.Role1 == 0) && (s.Role2 == a || s.Role2 == b || s.Role2 == 0) &&
           d > static_cast<std::uint32_t>(s.DistMin) &&
           (s.DistMax == 0 || d < static_cast<std::uint32_t>(s.DistMax));
}
}  // namespace

void ChooseStep() {
    struct Pair {
        std::uint8_t a, b;
        ObjectHeader *from, *to;
    };
    // The role numbers in each pair are what stepFits compares with the step's Role1 and Role2;
    // from and to give the distance.
    const Pair pairs[] = {
        {1, 2, Director.Parent, Director.Child},   {1, 3, Director.Parent, Director.Target},
        {1, 4, Director.Parent, Director.GTarget}, {1, 5, Director.Parent, Director.Wingman},
        {1, 6, Director.Parent, Director.Threat},  {1, 7, Director.Parent, Director.MThreat},
        {1, 8, Director.Parent, Director.SSPos},   {2, 3, Director.Child, Director.Target},
        {2, 4, Director.Child, Director.GTarget},
    };
    std::uint32_t distances[9];
    bool present[9];
    for (int i = 0; i < 9; ++i) {
        present[i] = pairs[i].from != nullptr && pairs[i].to != nullptr;
        distances[i] = present[i] ? ExactDistance(*pairs[i].from, *pairs[i].to) : 0;
    }
    const ShotOptions* options = currentOptions();
    const StepRecord* chosen = nullptr;
    std::uint8_t chosenIndex = 0;
    if (options != nullptr && Director.Option < AID_OPTIONS) {
        // The option's steps are tried in order up to AID_END. The first that fits wins, and a
        // parent-only step fits with no distance test.
        for (int k = 0; k < AID_OPTION_STEPS && chosen == nullptr; ++k) {
            const std::uint8_t index = options->Steps[Director.Option][k];
            if (index == AID_END) break;
            const StepRecord* step = stepRecord(index);
            if (step == nullptr) continue;
            bool fits = step->Role1 == SHOT_ROLE_PARENT && step->Role2 == SHOT_ROLE_NONE;
            for (int i = 0; i < 9 && !fits; ++i) fits = present[i] && stepFits(pairs[i].a, pairs[i].b, *step, distances[i]);
            if (fits) chosen = step, chosenIndex = index;
        }
    }
    // When nothing fits, the director falls back to a parent-only shot of 100 ticks in view 32.
    if (chosen == nullptr) {
        Director.ShotObject1 = Director.Parent;
        Director.ShotRole1 = SHOT_ROLE_PARENT;
        caption(Director.FocusText, SHOT_ROLE_PARENT, false);
        Director.ShotObject2 = nullptr;
        Director.ShotRole2 = 0;
        Director.SecondText[0] = 0;
        Director.StepIndex = 0;
        Director.StepTime = 100;
        Director.ST = 0;
        SetView(32);
        return;
    }
    Director.ShotObject1 = roleObject(chosen->Role1);
    caption(Director.FocusText, chosen->Role1, false);
    Director.ShotObject2 = roleObject(chosen->Role2);
    caption(Director.SecondText, chosen->Role2, true);
    Director.ST = 0;
    Director.ShotRole1 = chosen->Role1;
    Director.ShotRole2 = chosen->Role2;
    Director.StepTime = chosen->Time;
    Director.StepIndex = chosenIndex;
    // A step whose View is AID_END keeps the current view.
    if (chosen->View == AID_END) return;
    const ObjectHeader* subject = Director.Parent;
    // A ground subject whose unitType is 32 or above always gets view 35 instead of the step's
    // view.
    const bool ship = Director.ParentIsGroup && subject != nullptr && GetGBased(subject->id) == subject &&
                      static_cast<const GBased*>(subject)->unitType >= 32;
    SetView(ship ? 35 : chosen->View);
}

// Clears the roles and shows only the subject. StepIndex 255 is what DrawDemoOverlay reads as the
// fly-to event.
void FlyToSubject() {
    clearRoleObjects();
    Director.FlyToPending = 0;
    Director.ST = 0;
    Director.ShotObject1 = Director.Parent;
    Director.ShotRole1 = SHOT_ROLE_PARENT;
    std::snprintf(Director.FocusText, DIRECTOR_TEXT_SIZE, "%s", typeName(Director.Parent));
    Director.ShotRole2 = 0;
    Director.ShotObject2 = nullptr;
    Director.SecondText[0] = 0;
    Director.StepTime = 300;
    Director.StepIndex = 255;
    // Without hwacl the fly-to is view 30 for 300 ticks. With it the camera snaps to an offset of
    // +300000 x and -300000 y from the subject, sets view 44, then view 30, for 180 ticks.
    if (!hwaclRunning()) {
        SetView(30);
        return;
    }
    Director.StepTime = 180;
    CameraRecord& camera = CurrentCameraRecord();
    camera.FollowSubject = 1;
    camera.Snap = 1;
    camera.Subject = Director.Parent;
    if (const ObjectHeader* p = Director.Parent) {
        camera.Eye = IntVector{p->pos.x + 300000, p->pos.y - 300000, p->pos.z};
        camera.EyeTarget = camera.Eye;
    }
    SetView(44);
    // PENDING: the hardware's random fade between the two shots (StartRandomFade).
    SetView(30);
}

void ToggleSmartView() {
    // Switching off needs a player plane to return to view 0; without one the director stays on.
    if (Director.Active == 1) {
        if (playerPlane() != nullptr) {
            Director.Active = 0;
            SetView(0);
        }
        return;
    }
    if (PlayState == PLAY_STATE_ACMI) return;
    if (LogoShape == 0) {
        LogoShape = ssLoad("logo");
        // A handle of -1 is fatal.
        if (LogoShape == -1) {
            FatalError("Bad handle on Logo");
            return;
        }
    }
    SetLetterboxRows();
    // Outside AWACS play, a start clears time warp in single-player games and drops hold and both
    // filters.
    if (PlayState != PLAY_STATE_AWACS) {
        if (!NetGameActive && PassTimeWarp) TimeWarpRequest = 0;
        Director.Hold = Director.ObjectFilter = Director.AllegianceFilter = 0;
    }
    CloseCommsMenu();
    Director.Parent = nullptr;
    Director.Active = 1;
    Director.ST = Director.ET = 1;
    Director.StepTime = 0;
    Director.FilterTextTimer = 100;
    Director.Activity = ACTIVITY_NONE;
    Director.Budget = 0;
    NoObjectTimer = 0;
    Director.Priority = 0;
    ChooseSubject();
    // With no subject and no AwacsCommand, the level ends and recording stops. With AwacsCommand
    // the director runs on with a null Parent.
    if (Director.Parent == nullptr) {
        // Nothing watched before stays in the roles of a new start.
        clearRoleObjects();
        if (!AwacsCommand) {
            Director.Active = 0;
            LevelEnd = 1;
            StopACMIRecording();
            return;
        }
    }
    ChooseSet();
    ChooseStep();
    if (Director.FlyToPending == 1) FlyToSubject();
    CameraRecord& camera = CurrentCameraRecord();
    if (const ObjectHeader* p = Director.Parent) {
        camera.Eye = IntVector{p->pos.x, p->pos.y - 300000, p->pos.z};
        camera.EyeTarget = camera.Eye;
        camera.Subject = Director.Parent;
    }
    // The final view 32 replaces whatever ChooseStep or FlyToSubject set.
    camera.FollowSubject = camera.FollowTarget = camera.SubjectValid = camera.Snap = 1;
    camera.Target = nullptr;
    SetView(32);
}

void UpdateSmartView() {
    if (CheckDemoTime()) return;
    CameraRecord& camera = CurrentCameraRecord();
    camera.Subject = Director.ShotObject1;
    camera.Target = Director.ShotObject2;
    // Time warp halves the ticks. Example: FrameTicks 5 gives 2.
    const int t = PassTimeWarp ? FrameTicks / 2 : FrameTicks;
    // Hold freezes ET, so the budget never runs out while held; ST still times the step.
    if (Director.Hold != 1) Director.ET = static_cast<std::uint16_t>(Director.ET + t);
    Director.ST = static_cast<std::uint16_t>(Director.ST + t);
    // When the watched weapon dies, its shot slot passes to Target: view 44, or 34 when there is
    // no target, for 500 ticks.
    if (Director.Child != nullptr && isWeaponRecord(Director.Child) &&
        (static_cast<const Weapon*>(Director.Child)->flags & WEAPON_DEAD)) {
        const bool first = Director.Child == Director.ShotObject1;
        const bool second = Director.Child == Director.ShotObject2;
        if (first || second) {
            Director.Child = nullptr;
            if (first) Director.ShotObject1 = Director.Target, Director.ShotRole1 = SHOT_ROLE_TARGET;
            else Director.ShotObject2 = Director.Target, Director.ShotRole2 = SHOT_ROLE_TARGET;
            Director.ST = 0;
            Director.StepTime = 500;
            SetView(Director.Target ? 44 : 34);
        }
    }
    if (PlayState != PLAY_STATE_AWACS && Director.Parent != nullptr) {
        // Zero Budget and Priority make the next step end choose a fresh subject of any priority.
        auto lose = [] {
            Director.Hold = 0;
            Director.Budget = 0;
            Director.Priority = 0;
            Director.Activity = ACTIVITY_NONE;
        };
        if (!Director.ParentIsGroup) {
            const Plane* plane = GetPlaneSlot(Director.ParentId);
            if (plane == Director.Parent && (plane->status & PLANE_DEAD)) lose();
            // An unwatchable flight also ends the current step at once through StepTime 0.
            if (!flightWatchable(flightAt(Director.UnitIndex))) lose(), Director.StepTime = 0;
        } else {
            const GBased* unit = GetGBasedSlot(Director.ParentId);
            if (unit == Director.Parent && (unit->status & GBASED_DESTROYED)) lose();
        }
    }
    // Within budget, each step end refreshes the roles. A change in activity or roles picks a new
    // set; otherwise a new option of the same set is drawn, and then a new step.
    if (Director.ET < Director.Budget) {
        if (Director.ST > Director.StepTime) {
            const int activity = CheckActivityChange();
            const int roles = RefreshRoleObjects();
            if (activity || roles) ChooseSet();
            else RechooseOption();
            ChooseStep();
        }
        return;
    }
    if (Director.ST <= Director.StepTime) return;
    Director.Priority = 0;
    ObjectHeader* old = Director.Parent;
    Director.Parent = nullptr;
    ChooseSubject();
    // When no new subject is found, the old one stays. Priority is already 0, so the next frame
    // tries again.
    if (Director.Parent == nullptr) {
        Director.Parent = old;
        return;
    }
    ChooseSet();
    ChooseStep();
    if (Director.FlyToPending == 1) FlyToSubject();
}

void WatchSubjectHit(ObjectId id) {
    if (Director.Active != 1 || Director.Parent == nullptr || Director.Parent->id != id) return;
    const std::uint32_t clock = TickClock ? TickClock() : 0;
    // At most one cut per 50 ticks of the tick clock.
    if (HitClockSet && clock - LastHitClock < 50) return;
    HitClockSet = true;
    LastHitClock = clock;
    Director.ShotObject1 = Director.Parent;
    Director.ShotRole1 = SHOT_ROLE_PARENT;
    Director.ShotObject2 = nullptr;
    Director.ShotRole2 = 0;
    Director.ST = 0;
    static const struct {
        int view;
        std::uint16_t time;
    } shots[5] = {{34, 400}, {35, 400}, {44, 300}, {47, 300}, {50, 300}};
    // One of five view and time pairs drawn at random.
    const auto& shot = shots[Random15() % 5];
    Director.StepTime = shot.time;
    SetView(shot.view);
}

void ToggleHoldObject() {
    if (Director.Hold == 1) {
        Director.Hold = 0;
        Director.Budget = 0;  // a new subject at the end of the shot
    } else {
        Director.Hold = 1;
    }
}

// Moves to another member of the watched flight or group and holds it. Demonstrations ignore it.
void DirectorBrowseMember(int step) {
    if (DemoRunning) return;
    ObjectId found = -1;
    ObjectHeader* unit = nullptr;
    if (Director.ParentIsGroup == 1) {
        const Group* group = groupAt(Director.UnitIndex);
        if (group == nullptr) return;
        const int units = group->memberCount < GROUP_MEMBERS ? group->memberCount : GROUP_MEMBERS;
        int slot = 0;
        while (slot < units && group->members[slot] != Director.MemberId) ++slot;
        const int next = slot + step;
        // Past either end of the group the walk would reach another group's
        // unit: the group's first unit is watched instead.
        found = slot < units && next >= 0 && next < units ? group->members[next] : group->members[0];
        unit = GetGBased(found);
    } else {
        const Flight* flight = flightAt(Director.UnitIndex);
        if (flight == nullptr) return;
        int slot = 0;
        while (slot < FLIGHT_MEMBERS && flight->members[slot] != Director.MemberId) ++slot;
        // If MemberId is not in the flight, the walk starts from the last slot going forward or
        // the first slot going back.
        if (slot == FLIGHT_MEMBERS) slot = step > 0 ? FLIGHT_MEMBERS - 1 : 0;
        for (int walked = 1; walked < FLIGHT_MEMBERS; ++walked) {
            // Wraps in both directions. Example: with 4 slots, slot 3 and step 1 reach slot 0, and
            // slot 0 with step -1 reaches slot 3.
            const int at = ((slot + step * walked) % FLIGHT_MEMBERS + FLIGHT_MEMBERS) % FLIGHT_MEMBERS;
            Plane* plane = GetPlane(flight->members[at]);
            if (plane != nullptr && !(plane->status & (PLANE_FREE | PLANE_DEAD))) {
                found = flight->members[at];
                unit = plane;
                break;
            }
        }
    }
    if (unit == nullptr) return;
    Director.Parent = unit;
    Director.ParentId = Director.MemberId = found;
    // Zero Budget and StepTime send the next UpdateSmartView to its subject choice as soon as ST
    // passes 0.
    Director.Budget = 0;
    Director.StepTime = 0;
    Director.Hold = 1;
}

void DirectorBrowseFlight(int direction) {
    // Sets Hold and BrowseDirection, which ChooseSubject consumes once at the next subject choice;
    // both filters are reset to all.
    Director.Hold = 1;
    Director.BrowseDirection = static_cast<std::uint8_t>(direction);
    Director.ObjectFilter = 0;
    Director.AllegianceFilter = 0;
    Director.Budget = 0;
    Director.StepTime = 0;
}

namespace {
// A first press only brings the menu up; further presses step the filter.
void stepFilter(std::uint8_t& filter, int count) {
    if (DemoRunning) return;
    // FilterTextTimer at 0 or above means the filter text is showing. A press while it shows steps
    // the filter and releases hold; every press shows it for 80 ticks.
    if (Director.FilterTextTimer >= 0) {
        filter = static_cast<std::uint8_t>((filter + 1) % count);
        Director.Hold = 0;
    }
    Director.FilterTextTimer = 80;
    NoObjectTimer = 0;
}
}  // namespace

void CycleObjectFilter() { stepFilter(Director.ObjectFilter, 5); }

void CycleAllegianceFilter() {
    if (DemoRunning) return;
    // With the director off, this key cycles the browse type instead.
    if (!Director.Active) {
        CycleBrowseType();
        return;
    }
    stepFilter(Director.AllegianceFilter, 4);
}

void DrawFilterTexts() {
    if (DemoRunning) return;
    if (Director.Hold == 1) GamePrintf(12, 2, 10, 1, "CURRENT OBJECT HELD");
    // While the no-object line shows, the filter text is hidden and its timer does not run.
    if (NoObjectTimer != 0) {
        NoObjectTimer = static_cast<std::int16_t>(NoObjectTimer > FrameTicks ? NoObjectTimer - FrameTicks : 0);
        GamePrintf(12, 2, 100, 1, "NO OBJECT OF THAT FILTER TYPE");
        return;
    }
    if (Director.FilterTextTimer < 0) return;
    Director.FilterTextTimer = static_cast<std::int16_t>(Director.FilterTextTimer - FrameTicks);
    // When the filter text times out, the subject is chosen again under the new filters. The old
    // subject stays when none is found, and ACTIVITY_NONE afterwards shows the no-object line for
    // 200 ticks.
    if (Director.FilterTextTimer < 0) {
        Director.Priority = 0;
        Director.Activity = ACTIVITY_NONE;
        Director.ST = Director.ET = 1;
        Director.Budget = 0;
        Director.StepTime = 0;
        ObjectHeader* old = Director.Parent;
        Director.Parent = nullptr;
        ChooseSubject();
        if (Director.Parent == nullptr) Director.Parent = old;
        ChooseSet();
        ChooseStep();
        if (Director.FlyToPending == 1) {
            Director.ET = Director.ST = 0;
            FlyToSubject();
        }
        if (Director.Activity == ACTIVITY_NONE) NoObjectTimer = 200;
    }
    GamePrintf(12, 2, 30, 1, "SMART VIEW FILTER");
    GamePrintf(12, 2, 50, 1, "OBJECTS - F10");
    static const char* const objects[5] = {"ALL", "AIRCRAFT", "GROUND BASED", "YOUR MISSION", "YOUR FLIGHT"};
    // Colour 254 highlights the selected filter.
    for (int i = 0; i < 5; ++i) GamePrintf(i == Director.ObjectFilter ? 254 : 16, 2, 58 + 8 * i, 1, "%s", objects[i]);
    GamePrintf(12, 2, 108, 1, "ALLEGIANCE - F11");
    static const char* const sides[4] = {"ALL", "ALLY", "ENEMY", "NEUTRAL"};
    for (int i = 0; i < 4; ++i) GamePrintf(i == Director.AllegianceFilter ? 254 : 16, 2, 116 + 8 * i, 1, "%s", sides[i]);
    GamePrintf(12, 2, 160, 1, "HOLD VIEWED OBJECT - F9");
}

namespace {

// The smart view's caption lines are upper-cased whole.
void upperCase(char* text) {
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

const char* missionTypeName(std::int16_t mission) {
    const Mission* record = GetMission(mission);
    return record && record->role >= 0 && record->role < MISSION_TYPE_NAMES ? MissionTypeNames[record->role] : "";
}

// "FOCUS:" with what the subject is and its relation to the player; empty
// when the subject is no plane or ground unit of the stores.
void focusLine(char* out, std::size_t size) {
    // Expects a non-null Parent; DrawDemoOverlay checks it first.
    out[0] = 0;
    const ObjectHeader* subject = Director.Parent;
    std::uint8_t allegiance = 0;
    int used = -1;
    if (subject->objectClass == OBJECT_PLANE && GetPlane(subject->id) == subject) {
        const Plane* plane = static_cast<const Plane*>(subject);
        static const char* const places[FLIGHT_MEMBERS] = {"LEAD", "TWO", "THREE", "FOUR"};
        const char* place = "";
        const char* missionType = "";
        const char* role = "";
        if (const Flight* flight = flightAt(plane->flight)) {
            for (int k = 0; k < FLIGHT_MEMBERS; ++k)
                if (flight->members[k] == plane->id) place = places[k];
            missionType = missionTypeName(flight->mission);
            if (flight->role >= 0 && flight->role < FLIGHT_ROLE_NAMES) role = FlightRoleNames[flight->role];
        }
        used = std::snprintf(out, size, "FOCUS:%s %s (%s - %s)", typeName(plane), place, missionType, role);
        allegiance = plane->allegiance;
    } else if (subject->id >= FIRST_GBASED_ID && subject->id < FIRST_STATIC_ID && GetGBasedSlot(subject->id) == subject) {
        const GBased* unit = static_cast<const GBased*>(subject);
        const Group* group = GetGroup(unit->group);
        used = std::snprintf(out, size, "FOCUS:%s (%s)", typeName(unit), group ? missionTypeName(group->mission) : "");
        allegiance = unit->allegiance;
    }
    if (used < 0) return;
    const std::uint8_t side = GetAllegianceSide(allegiance);
    // Side 2 is neutral, the player's side is an ally, and any other side is an enemy.
    const char* relation = side == 2 ? "NEUTRAL" : static_cast<std::int32_t>(side) == PlayerSide ? "ALLY" : "ENEMY";
    const std::size_t length = std::strlen(out);
    std::snprintf(out + length, size - length, " %s", relation);
    upperCase(out);
}

// The network player flying the subject plane: the first in the game whose
// plane it is; null when none.
const NetPlayer* subjectNetPlayer() {
    const ObjectHeader* subject = Director.Parent;
    if (!NetGameActive || subject->objectClass != OBJECT_PLANE || GetPlane(subject->id) != subject) return nullptr;
    for (const NetPlayer& player : NetPlayers)
        if (player.status > 1 && player.planeId == subject->id) return &player;
    return nullptr;
}

}  // namespace

void DrawDemoOverlay() {
    if (PlayState == PLAY_STATE_AWACS || Director.Parent == nullptr) return;
    // A screen size of 0 falls back to 320 by 200.
    const std::int32_t width = CurrentScreenSize.width > 0 ? CurrentScreenSize.width : 320;
    const std::int32_t height = CurrentScreenSize.height > 0 ? CurrentScreenSize.height : 200;
    SetTextWindow(0, width - 1, 0, height - 1);
    // Letterbox bars are filled in colour 0 above LetterboxTop + 1 and from LetterboxBottom - 2
    // down.
    if (LetterboxOff == 0 && CurrentDrawTable != nullptr && CurrentDrawTable->fillRect != nullptr) {
        CurrentDrawTable->fillRect(0, 0, 0, width - 1, LetterboxTop + 1);
        CurrentDrawTable->fillRect(0, 0, LetterboxBottom - 2, width - 1, height - 1);
    }
    DrawFilterTexts();
    // A demonstration shows only DEMO_CAPTION.
    if (DemoRunning) {
        BitmapFont* font = GameFont(ScreenSizeShift());
        if (font == nullptr) return;
        SetFont(font);
        SetTextColour(254);
        SetTextPos(10, 20);
        Printf("%s", DEMO_CAPTION);
        return;
    }
    GamePrintf(12, 1, 10, 1, "SMART VIEW");
    if (Director.StepIndex == 255) {
        GamePrintf(16, 1, 16, 1, "EVENT: FLY TO NEW PRIMARY OBJECT");
    } else {
        const char* activity = Director.Activity < ACTIVITY_CODES ? ActivityTexts[Director.Activity] : "";
        GamePrintf(16, 1, 16, 1, "EVENT:%s", activity);
    }
    char focus[128];
    focusLine(focus, sizeof focus);
    if (focus[0]) GamePrintf(16, 1, 22, 1, "%s", focus);
    if (const NetPlayer* player = subjectNetPlayer()) {
        char name[NET_TEXT_SIZE];
        std::snprintf(name, sizeof name, "%s", player->name);
        upperCase(name);
        GamePrintf(12, 1, 28, 1, "%s", name);
    }
}

namespace {

// The area a map object of class 4, 12 or 23 stands for; null when none.
const SSTarget* lookAtArea(int objectClass, const void* object) {
    switch (objectClass) {
    case LOOK_AT_TARGET_AREA: return static_cast<const SSTarget*>(object);
    case LOOK_AT_AIRBASE: return GetTargetArea(static_cast<const Airbase*>(object)->area);
    case LOOK_AT_PORT: return GetTargetArea(static_cast<const Port*>(object)->area);
    default: return nullptr;
    }
}

// An element of the area drawn at random, drawn again while it is a special
// point of kind 252 or 254, at most count + 1 draws (the last one is kept
// whatever it is); -1 when the area has no element in the store.
ObjectId drawAreaElement(const SSTarget& area) {
    const int count = area.elementCount;
    // An area with no elements, no static store or a negative first element gives -1.
    if (count == 0 || StaticElements == nullptr || area.firstElement < 0) return -1;
    const Static* element = nullptr;
    for (int draw = 0; draw <= count; ++draw) {
        const std::int64_t index = std::int64_t{area.firstElement} + Random15() % count;
        // A drawn index past StaticCount gives -1.
        element = index < StaticCount ? &StaticElements[index] : nullptr;
        if (element == nullptr) return -1;
        if (element->kind != 252 && element->kind != ELEMENT_KIND_SAM_AA) break;
    }
    return element->id;
}

}  // namespace

// Planes and ground units become the held subject, and ToggleSmartView restarts the director on
// them. Areas, airbases and ports switch the director off and point the watch camera at a random
// element in view 34. Any other class is fatal.
void LookAtObject(int objectClass, void* object) {
    if (objectClass == LOOK_AT_PLANE) {
        Plane* plane = static_cast<Plane*>(object);
        if (plane == nullptr) return;
        const Flight* flight = flightAt(plane->flight);
        Director.UnitIndex = plane->flight;
        Director.ParentId = plane->id;
        // MemberId becomes the flight's leader, not the chosen plane, so member browsing starts
        // from the leader.
        Director.MemberId = flight ? flight->members[0] : plane->id;
        Director.Parent = plane;
        Director.ParentIsGroup = 0;
        Director.Block = 0;
    } else if (objectClass == LOOK_AT_GROUND_UNIT) {
        GBased* unit = static_cast<GBased*>(object);
        if (unit == nullptr) return;
        Director.Parent = unit;
        Director.UnitIndex = unit->group;
        Director.ParentId = Director.MemberId = unit->id;
        Director.ParentIsGroup = 1;
        Director.Block = 1;
    } else if (objectClass == LOOK_AT_TARGET_AREA || objectClass == LOOK_AT_AIRBASE || objectClass == LOOK_AT_PORT) {
        // The director is off before any early return here, so an area with no element leaves it
        // off.
        Director.Active = 0;
        const SSTarget* area = object ? lookAtArea(objectClass, object) : nullptr;
        if (area == nullptr) return;
        ObjectHeader* element = objectOf(drawAreaElement(*area));
        if (element == nullptr) return;
        CameraRecord& camera = CurrentCameraRecord();
        camera.Subject = element;
        camera.Snap = 1;
        SetView(34);
        RandomiseWatchCamera();
        return;
    } else {
        FatalError("Unkown Object Class: %d", objectClass);
        return;
    }
    Director.Hold = 1;
    Director.Active = 0;
    // Active 0 makes ToggleSmartView start rather than stop. It clears Parent, so the choice
    // survives through UnitIndex. When Hold survives (AWACS play), ChooseSubject's held path
    // re-picks a member of that flight or group.
    ToggleSmartView();
}
