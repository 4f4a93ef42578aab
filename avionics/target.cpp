/*
 * Picks and tracks the player's target each frame. SelectTargetingMode turns the HUD mode and the
 * selected station's weapon into a TargetingMode. CycleTarget steps CurrentTarget through the
 * current shoot list over the object kinds that mode allows. UpdateCurrentTarget resolves that id
 * to a position pointer (or the pod or assigned point), drops it when masked and writes the
 * player's air or ground target. UpdateShootTarget then uses that pointer, the contact flags,
 * EMCON and the HUD projection to decide whether it becomes ShootTarget. Masking tests for planes
 * and ground units are paced by per-object counters, about one test every 20 calls.
 */
#include "avionics/target.h"

#include <algorithm>
#include <cmath>

#include "ai/flightquery.h"
#include "avionics/avionics.h"
#include "avionics/contacts.h"
#include "avionics/pod.h"
#include "avionics/shootlist.h"
#include "avionics/views.h"
#include "cockpit/hudvars.h"
#include "cockpit/hudweapon.h"
#include "cockpit/huddisp.h"
#include "cockpit/shootcue.h"
#include "cockpit/symbols.h"
#include "cockpit/zoom.h"
#include "flight/dogfight.h"
#include "flight/planetype.h"
#include "render/wipe.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

std::uint8_t TargetingMode = 0;
ObjectId CurrentTarget = -1;
// Points at the tracked position: a mobile's pos, an object record or the pod or assigned point;
// null when nothing is tracked.
IntVector* CurrentTargetObject = nullptr;
// Keeps the list or tanker id even when a static is redirected to the pod point or masking drops
// the target; modes 5 and 12 leave it -1.
ObjectId ResolvedTargetId = -1;
// Equals CurrentTargetObject once UpdateShootTarget accepts the target for a shot, else null.
IntVector* ShootTarget = nullptr;
ObjectId NearestTankerId = -1;

namespace {

constexpr std::uint8_t HUD_AA = 3;
constexpr std::uint8_t HUD_AG = 4;
constexpr std::uint8_t HUD_REF = 6;
constexpr std::uint8_t FLIGHT_PATROLLING = 21;
// A selectedStation at or above this means no station, so selectedWeapon reports weapon 0.
constexpr int NO_STATION = 20;
constexpr std::int32_t KIND_ANY = SHOOT_ANY_CLASS;

enum : std::uint8_t {
    W_CANNON = 1, W_M61 = 2, W_GSH30 = 3, W_AIM9X = 4, W_ASRAAM = 5, W_AIM120C = 6, W_AIM120R = 7, W_S225 = 8,
    W_AGM65G = 15, W_AGM84A = 17, W_AGM88 = 20, W_JDAM = 28, W_GBU24 = 29, W_LAU68 = 43,
};

// Masking counters: one per plane slot and one per ground unit, started at
// index mod 21 on the first test of the run.
std::uint8_t planeMaskCounters[MAX_PLANES];
std::uint8_t unitMaskCounters[MAX_GBASED];
bool maskCountersStarted = false;
// Segments whose two ends both have y at or below this bound count as clear without a terrain
// test.
constexpr std::int32_t HIGH_POINT = -LOS_CLEAR_HEIGHT;

std::uint8_t selectedWeapon(const Plane& player) {
    return player.selectedStation < NO_STATION ? player.stations[player.selectedStation].weaponType : 0;
}

// The kinds tried in order to find the current target's node; count 0: no stepping.
int kindList(std::uint8_t mode, std::int32_t kinds[4]) {
    // The cannon mode steps like ground mode 3 under the air-to-ground HUD and like air mode 0
    // otherwise.
    if (mode == 6) mode = hudmode == HUD_AG ? 3 : 0;
    switch (mode) {
    case 0:
    case 1:
        kinds[0] = OBJECT_PLANE;
        return 1;
    case 3:
    case 9:
        // Kinds are tried in order, so a ground unit's node wins over a plane node with the same
        // identifier.
        kinds[0] = OBJECT_GBASED, kinds[1] = OBJECT_SAM, kinds[2] = OBJECT_SHIP, kinds[3] = OBJECT_PLANE;
        return 4;
    case 4:
        // KIND_ANY matches a node of any class, so a target of another class is still found last.
        kinds[0] = OBJECT_GBASED, kinds[1] = OBJECT_SAM, kinds[2] = OBJECT_SHIP, kinds[3] = KIND_ANY;
        return 4;
    case 10:
        kinds[0] = OBJECT_SHIP;
        return 1;
    case 11:
        kinds[0] = OBJECT_GBASED, kinds[1] = OBJECT_SAM, kinds[2] = OBJECT_SHIP;
        return 3;
    // The pod (5), assigned-point (12) and refuelling modes have no list to step.
    default:
        return 0;
    }
}

void step(bool forward) {
    // The refuelling mode has no list; stepping picks the nearest patrolling tanker again.
    if (TargetingMode == 8) {
        FindNearestTanker();
        return;
    }
    std::int32_t kinds[4];
    const int count = kindList(TargetingMode, kinds);
    if (count == 0) return;
    ShootListNode* node = nullptr;
    // The node stays null when CurrentTarget is -1 or not in the list under any tried kind.
    for (int i = 0; i < count && node == nullptr; ++i) node = FindShootListNode(CurrentTarget, kinds[i]);
    ShootListNode* next = forward ? NextShootListNode(node) : PrevShootListNode(node);
    // Running off an end retries from null, so the list wraps; an unfound current target already
    // stepped from null above.
    if (node != nullptr && next == nullptr) next = forward ? NextShootListNode(nullptr) : PrevShootListNode(nullptr);
    // An empty result clears the target to -1.
    CurrentTarget = next != nullptr ? static_cast<ObjectId>(next->identifier) : -1;
}

std::uint8_t playerSideAllegiance() {
    const Plane* player = GetPlane(PlayerPlaneId);
    return player != nullptr ? player->allegiance : PlayerAllegiance;
}

// The eye of the sight tests: the current camera in 8-foot units.
IntVector eyePoint() { return {CameraEye.x >> 8, CameraEye.y >> 8, CameraEye.z >> 8}; }

// IsLineOfSightBlocked takes no arguments and reads the segment set just before it.
int testSight(const IntVector& eye, const IntVector& point) {
    SetCurrentSegment(eye.x, eye.y, eye.z, point.x, point.y, point.z);
    return IsLineOfSightBlocked();
}

// The counter rule: 0 or 21 tests now; otherwise count down, masked above 20.
int countedMask(std::uint8_t& counter, const IntVector& point) {
    // Worked: a blocked test sets 40, the next 19 calls count 39 down to 21 reporting masked, and
    // the call finding 21 tests again; a clear test sets 20, 20 calls count down to 0 reporting
    // clear, and the call finding 0 tests.
    if (counter != 0 && counter != 21) {
        counter = static_cast<std::uint8_t>(counter - 1);
        return counter > 20 ? 1 : 0;
    }
    const IntVector eye = eyePoint();
    if (eye.y <= HIGH_POINT && point.y <= HIGH_POINT) {
        counter = 20;
        return 0;
    }
    const int blocked = testSight(eye, point);
    counter = blocked ? 40 : 20;
    return blocked;
}

// Example: y 0x1400 with units 2 gives 20 - 2 = 18; x and z are only shifted.
IntVector raised(const IntVector& world, std::int32_t units) { return {world.x >> 8, (world.y >> 8) - units, world.z >> 8}; }

bool contactFlags(std::uint8_t& flags) {
    if (CurrentTarget == -1) return false;
    // No target or no contact returns false and leaves flags untouched.
    const Contact* contact = FindContact(CurrentTarget, GetObjectSubclass(CurrentTarget));
    if (contact == nullptr) return false;
    flags = contact->flags;
    return true;
}

bool radarOrClose(std::uint8_t flags) { return (flags & (CONTACT_RADAR | CONTACT_SHORT_RANGE)) != 0; }

}  // namespace

void ResetTargetState() {
    TargetingMode = 0;
    CurrentTarget = -1;
    CurrentTargetObject = nullptr;
    ResolvedTargetId = -1;
    ShootTarget = nullptr;
    NearestTankerId = -1;
}

// The next IsTargetMasked call reseeds every counter to its index mod 21.
void ResetTargetMasking() { maskCountersStarted = false; }

void SetCurrentTarget(ObjectId id) {
    CurrentTarget = id;
    CurrentTargetObject = GetObject(id);
}

void SelectTargetingMode() {
    const Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr) return;
    const std::uint8_t w = selectedWeapon(*player);
    switch (hudmode) {
    case HUD_AA:
        // Under the air-to-air HUD only the cannon (6) and the AIM120C, AIM120R and S225 (1) leave
        // mode 0.
        if (w == W_CANNON)
            TargetingMode = 6;
        else if (w == W_AIM120C || w == W_AIM120R || w == W_S225)
            TargetingMode = 1;
        else
            TargetingMode = 0;  // M61, GSH30, AIM9X, ASRAAM and every other
        break;
    case HUD_AG:
        switch (w) {
        case W_CANNON: TargetingMode = 6; break;
        // The AGM65G takes mode 4 with LANTIRNMODE set, else the pod-point mode 5 like the GBU24.
        case W_AGM65G: TargetingMode = LANTIRNMODE ? 4 : 5; break;
        case W_AGM84A: TargetingMode = 10; break;
        case W_AGM88: TargetingMode = 11; break;
        case W_JDAM: TargetingMode = 12; break;
        case W_GBU24: TargetingMode = 5; break;
        case W_LAU68: TargetingMode = 9; break;
        default: TargetingMode = 3; break;
        }
        break;
    case HUD_REF:
        TargetingMode = 8;
        break;
    default:
        TargetingMode = TARGETING_NONE;
        break;
    }
}

void CycleTarget() { step(true); }
void CyclePreviousTarget() { step(false); }

// Walks slots circularly from start + 1, wrapping past highestPlaneId to 0, and returns the first
// live plane of an active flight that passes the filter: 1 drops enemies of the player's side, 2
// drops allies, any other value keeps all. Gives up with -1 after planeCount slots; start -1
// begins at slot 0.
ObjectId NextPlaneOfSide(ObjectId start, int filter) {
    const std::uint8_t side = playerSideAllegiance();
    const int highest = highestPlaneId;
    int slot = start;
    for (int examined = 0; examined < planeCount; ++examined) {
        slot = slot >= highest ? 0 : slot + 1;
        const Plane* plane = GetPlane(static_cast<ObjectId>(slot));
        if (plane == nullptr || (plane->status & PLANE_DEAD)) continue;
        const Flight* flight = GetFlight(plane->flight);
        if (flight == nullptr || !flight->active) continue;
        if (filter == 1 && AreEnemies(flight->allegiance, side)) continue;
        if (filter == 2 && AreAllied(flight->allegiance, side)) continue;
        return static_cast<ObjectId>(slot);
    }
    return -1;
}

ObjectId FindNearestTanker() {
    NearestTankerId = -1;
    if (GetPlane(PlayerPlaneId) == nullptr) return -1;
    const IntVector eye = eyePoint();
    std::int64_t best = 0;
    // Visits each non-enemy plane once, keeping the patrolling tanker nearest the camera.
    const ObjectId first = NextPlaneOfSide(-1, 1);
    ObjectId id = first;
    while (id != -1) {
        const Plane* plane = GetPlane(id);
        const Flight* flight = plane != nullptr ? GetFlight(plane->flight) : nullptr;
        if (plane->typeRow != nullptr && plane->typeRow->role == ROLE_TANKER && flight != nullptr &&
            flight->mode == FLIGHT_PATROLLING) {
            // Units of 2048 feet; the squares are summed in 64 bits.
            const std::int64_t dx = (plane->pos.x >> 16) - (eye.x >> 8);
            // eye is already shifted by 8, so shifting again puts it on the same >> 16 scale as
            // plane->pos.
            const std::int64_t dy = (plane->pos.y >> 16) - (eye.y >> 8);
            const std::int64_t dz = (plane->pos.z >> 16) - (eye.z >> 8);
            const std::int64_t d = dx * dx + dy * dy + dz * dz;
            // The first qualifying tanker is taken whatever best holds; <= lets a later tanker at
            // equal distance win.
            if (NearestTankerId == -1 || d <= best) {
                best = d;
                NearestTankerId = id;
            }
        }
        id = NextPlaneOfSide(id, 1);
        // The walk is circular, so it stops on coming back to the first plane.
        if (id == first) break;
    }
    return NearestTankerId;
}

// UpdateShootTarget reads the CurrentTargetObject this leaves, so it must run after this.
void UpdateCurrentTarget() {
    // This step runs under the previous TargetingMode, since the mode is selected again below.
    if (CurrentTargetObject == nullptr) CycleTarget();
    Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr) return;
    ResolvedTargetId = -1;
    SelectTargetingMode();
    player->airTarget = -1;
    player->groundTarget = -1;
    // Cleared so that any path below that resolves nothing ends in the no-target exit.
    CurrentTargetObject = nullptr;
    ObjectId resolved = -1;
    std::uint8_t mode = TargetingMode;
    if (mode == 6) mode = hudmode == HUD_AG ? 3 : 0;
    switch (mode) {
    case 0:
    case 1:
        // A freshly stepped target is resolved only on the next update.
        if (CurrentTarget == -1) {
            CycleTarget();
            break;
        }
        // An air target is kept only while it is still a plane node of the list and has a mobile
        // record.
        if (FindShootListNode(CurrentTarget, OBJECT_PLANE) != nullptr && GetMobile(CurrentTarget) != nullptr) {
            CurrentTargetObject = &GetMobile(CurrentTarget)->pos;
            resolved = ResolvedTargetId = CurrentTarget;
        } else {
            CurrentTarget = -1;
        }
        break;
    case 3:
    case 9:
    case 4:
    case 10:
    case 11:
        if (CurrentTarget == -1) {
            CycleTarget();
            break;
        }
        if (FindShootListNode(CurrentTarget, KIND_ANY) != nullptr && GetObject(CurrentTarget) != nullptr) {
            CurrentTargetObject = GetObject(CurrentTarget);
            resolved = ResolvedTargetId = CurrentTarget;
            // Modes 4, 10 and 11 aim at statics through the pod: the designated point moves onto
            // the static and the pod point becomes the resolved id.
            if (mode != 3 && mode != 9 && GetObjectClass(CurrentTarget) == OBJECT_STATIC) {
                SetDesignatedPointOnTarget(CurrentTargetObject->x, CurrentTargetObject->y, CurrentTargetObject->z);
                CurrentTargetObject = GetObject(POD_POINT_ID);
                resolved = POD_POINT_ID;
            }
        } else {
            CurrentTarget = -1;
        }
        break;
    case 5:
        // Only a designated pod point is a target here; CurrentTarget is left as it is.
        if (PodState.control & POD_DESIGNATED) {
            CurrentTargetObject = GetObject(POD_POINT_ID);
            resolved = POD_POINT_ID;
        }
        break;
    case 8:
        // CycleTarget runs FindNearestTanker in this mode, so the tanker resolves on the next
        // update.
        if (NearestTankerId == -1) {
            CycleTarget();
        } else if (Plane* tanker = GetPlane(NearestTankerId)) {
            CurrentTargetObject = &tanker->pos;
            resolved = ResolvedTargetId = CurrentTarget = NearestTankerId;
        }
        break;
    case 12: {
        const Flight* flight = GetFlight(player->flight);
        if (flight != nullptr && flight->assignedTargetId != -1) {
            CurrentTargetObject = GetObject(ASSIGNED_POINT_ID);
            resolved = CurrentTarget = ASSIGNED_POINT_ID;
        }
        break;
    }
    default:
        break;
    }
    if (CurrentTargetObject == nullptr) {
        player->airCombatState = 0;
        return;
    }
    // The pod and assigned points are never masked; everything else goes through IsTargetMasked.
    if (resolved != POD_POINT_ID && resolved != ASSIGNED_POINT_ID && IsTargetMasked(resolved)) {
        player->airTarget = -1;
        CurrentTargetObject = nullptr;
        player->airCombatState = 0;
        return;
    }
    // Any class other than plane, ground unit or static leaves both player targets at -1.
    const ObjectClass objectClass = GetObjectClass(resolved);
    if (objectClass == OBJECT_PLANE)
        player->airTarget = resolved;
    else if (objectClass == OBJECT_GBASED || objectClass == OBJECT_STATIC)
        player->groundTarget = resolved;
}

// The comparison is strict: HudLaunchRange 500 and maxRange 1200 give a limit of 1200, so a viewer
// distance of 0x40000 (1024 after >> 8) is in range.
int IsTargetInWeaponRange(ObjectId id) {
    const Plane* player = GetPlane(PlayerPlaneId);
    const IntVector* target = GetObject(id);
    if (player == nullptr || target == nullptr) return 0;
    // The larger of the selected weapon's maximum range and the launch range
    // the HUD computed this frame, both in 8-foot units.
    std::int64_t limit = HudLaunchRange;
    // With no row for the weapon only HudLaunchRange counts.
    if (const WeaponType* row = GetWeaponTypeRow(selectedWeapon(*player)))
        limit = std::max<std::int64_t>(limit, row->maxRange);
    return (ViewerDistance(*target) >> 8) < limit ? 1 : 0;
}

void UpdateShootTarget() {
    ShootTarget = nullptr;
    const Plane* player = GetPlane(PlayerPlaneId);
    IntVector* target = CurrentTargetObject;
    if (player == nullptr || target == nullptr) return;
    std::int32_t hudX = 0, hudY = 0;
    bool onHud = ProjectWorldPoint(*target, hudX, hudY) != 0 && IsInHudWindow(hudX, hudY);
    // The flight model takes world (z, x, y) scaled to metres; the difference is the line from the
    // player to the target.
    const Vector3 targetMetres{target->z * WORLD_UNITS_TO_METRES, target->x * WORLD_UNITS_TO_METRES,
                               target->y * WORLD_UNITS_TO_METRES};
    const Vector3 toTarget{targetMetres.x - player->fmPosition.x, targetMetres.y - player->fmPosition.y,
                           targetMetres.z - player->fmPosition.z};
    const double offBoresight = AngleOffNose(player, toTarget);
    const bool zoomed = DoCockpitZoom(255, 2) == 4;
    const bool inside = IsInsideView() != 0;
    const bool outsideOrZoomed = !inside || zoomed;
    std::uint8_t flags = 0;
    const bool hasContact = contactFlags(flags);
    // Off the HUD, the bearing marker is drawn only in the unzoomed cockpit view, and only for
    // classes other than planes and ground units or for targets whose contact carries one of these
    // flags.
    if (!onHud && CurrentTarget != -1) {
        const ObjectClass c = GetObjectSubclass(CurrentTarget);
        const bool known = (c != OBJECT_PLANE && c != OBJECT_GBASED) ||
                           (hasContact && (flags & (CONTACT_RADAR | CONTACT_RWR | CONTACT_SHORT_RANGE | CONTACT_UNUSED_08 |
                                                    CONTACT_EMITTER)));
        if (inside && !zoomed && known) {
            Vector3 body{};
            // The transpose turns the world-frame line into the body frame; atan2(y, z) gives its
            // bearing around the nose.
            TransposeMulVector(body, toTarget, player->orientation);
            hudDrawBearingMarker(std::atan2(body.y, body.z));
        }
    }
    // A target out of weapon range counts as off the HUD for the boxes below.
    if (onHud && !IsTargetInWeaponRange(CurrentTarget)) onHud = false;
    const std::uint8_t emcon = EMCON;
    // This switch uses the unmapped mode, so the cannon has its own case 6 here.
    switch (TargetingMode) {
    case 0: {
        const int station = player->selectedStation;
        const bool bay4Closed = !(player->flags & PLANE_FLAG_SIDE_BAY_4);
        const bool bay5Closed = !(player->flags & PLANE_FLAG_SIDE_BAY_5);
        // Station 4 or 5 with its side bay closed, or any station above 5, gives no shot in mode
        // 0.
        if ((station == 4 && bay4Closed) || (station == 5 && bay5Closed) || station > 5) {
            SaveHudOrigin();
        } else if (outsideOrZoomed) {
            // Outside or zoomed views accept the target at once; beyond 3π/8 (67.5 degrees) off
            // the nose nothing is drawn and no shot is set.
            ShootTarget = target;
        } else if (offBoresight >= 3.0 * 3.14159265358979323846 / 8.0) {
        } else if (onHud) {
            // The designator box makes the target the shoot target once it lands on it.
            DrawHudDesignatorBox(hudX, hudY);
        } else {
            DrawHudSearchBox();
        }
        // A contact with neither radar nor short-range flags vetoes the shot; a target with no
        // contact keeps what was set above.
        if (hasContact && !radarOrClose(flags)) ShootTarget = nullptr;
        break;
    }
    case 1:
        if (hasContact && radarOrClose(flags) && emcon >= 3) ShootTarget = target;
        break;
    case 3:
    case 9:
        break;
    case 4:
    case 10: {
        const ObjectClass c = GetObjectSubclass(CurrentTarget);
        // With no contact only statics and the pod point qualify; short-range contacts always do;
        // radar contacts need EMCON 5 for ground units and SAMs and 4 for ships; contacts with
        // neither flag never do.
        if (!hasContact) {
            if (c == OBJECT_STATIC || CurrentTarget == POD_POINT_ID) ShootTarget = target;
        } else if (flags & CONTACT_SHORT_RANGE) {
            ShootTarget = target;
        } else if (flags & CONTACT_RADAR) {
            if (c == OBJECT_GBASED || c == OBJECT_SAM) {
                if (emcon == 5) ShootTarget = target;
            } else if (c == OBJECT_SHIP) {
                if (emcon >= 4) ShootTarget = target;
            } else {
                ShootTarget = target;
            }
        }
        break;
    }
    case 5:
    case 12:
        ShootTarget = target;
        break;
    case 6:
        if (hudmode == HUD_AA) ShootTarget = target;
        break;
    case 11:
        if (hasContact) ShootTarget = target;
        break;
    // Mode 8 and any other mode need a radar or short-range contact.
    default:
        if (hasContact && radarOrClose(flags)) ShootTarget = target;
        break;
    }
}

int IsTargetMasked(ObjectId id) {
    if (!maskCountersStarted) {
        maskCountersStarted = true;
        // Seeding by index mod 21 spreads the tests of many objects over different calls.
        for (int i = 0; i < MAX_PLANES; ++i) planeMaskCounters[i] = static_cast<std::uint8_t>(i % 21);
        for (int i = 0; i < MAX_GBASED; ++i) unitMaskCounters[i] = static_cast<std::uint8_t>(i % 21);
    }
    if (id == -1) return 0;
    const ObjectClass objectClass = GetObjectClass(id);
    if (objectClass == OBJECT_PLANE) {
        const Plane* plane = GetPlane(id);
        if (plane == nullptr) return 1;
        // Planes are sighted 2 units above their position and ground units 1; a missing record
        // counts as masked.
        return countedMask(planeMaskCounters[id], raised(plane->pos, 2));
    }
    if (objectClass == OBJECT_GBASED) {
        const GBased* unit = GetGBased(id);
        if (unit == nullptr) return 1;
        // Ground unit counters are indexed from FIRST_GBASED_ID.
        return countedMask(unitMaskCounters[id - FIRST_GBASED_ID], raised(unit->pos, 1));
    }
    // Other classes skip the counters and are tested on every call; a missing record counts as
    // clear.
    const IntVector* record = GetObject(id);
    if (record == nullptr) return 0;
    const IntVector eye = eyePoint();
    const IntVector point = raised(*record, 2);
    if (eye.y <= HIGH_POINT && point.y <= HIGH_POINT) return 0;
    return testSight(eye, point);
}

// Returns 1 when the segment from position (shifted by 8) to the object raised 1 unit is clear; a
// missing object or position gives 0, and the masking counters are never used.
int HasLineOfSight(ObjectId id, const IntVector* position) {
    const IntVector* object = GetObject(id);
    if (object == nullptr || position == nullptr) return 0;
    const IntVector from{position->x >> 8, position->y >> 8, position->z >> 8};
    return testSight(from, raised(*object, 1)) ? 0 : 1;
}

int TargetTracking() { return CurrentTargetObject != nullptr ? 1 : 0; }
// Both read state left by the last UpdateCurrentTarget and UpdateShootTarget.
int TargetLocked() { return ShootTarget != nullptr ? 1 : 0; }
