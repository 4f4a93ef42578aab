/*
 * Keeps a ranked target list for each weapon type the player's plane carries, in fixed headers
 * whose nodes all come from one shared free pool. CurrentShootList points at the selected header,
 * or at an empty header when none is selected, and every node operation acts on it. BuildShootList
 * gathers candidates according to the selected station's weapon and the HUD mode, scoring each
 * one. FillShootList then lists them best first and makes the top one the current target. Toggle
 * and prune edit the selected list in place. ResetShootLists creates the lists, and a list must be
 * selected before it is built or edited.
 */
#include "avionics/shootlist.h"

#include <cmath>

#include "ai/flightquery.h"
#include "ai/zones.h"
#include "avionics/avionics.h"
#include "avionics/contacts.h"
#include "avionics/target.h"
#include "cockpit/hudvars.h"
#include "flight/dogfight.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/planequery.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

ShootListNode ShootListNodes[SHOOT_LIST_NODES] = {};
ShootListHeader ShootListHeaders[SHOOT_LISTS] = {};
std::int8_t ShootListWeaponMap[SHOOT_WEAPON_TYPES] = {};
std::int32_t ShootListsInUse = 0;
std::int32_t CurrentShootListIndex = -1;
ShootCandidate ShootCandidates[SHOOT_CANDIDATES] = {};
std::int32_t ShootCandidateCount = 0;

namespace {

// The empty header that CurrentShootList points to when no list is selected, so list code never
// sees a null header; its capacity of 0 keeps it empty.
ShootListHeader noList = {nullptr, 0, 0};
// One free chain shared by the nodes of every list; ResetShootLists builds it.
ShootListNode* freeNodes = nullptr;

constexpr std::uint8_t HUD_AA = 3;
constexpr std::uint8_t HUD_AG = 4;
constexpr int GUN_STATION = 19;
// A selectedStation of 20 or more means no station; stations run from 0 to 19, and the gun is on
// 19.
constexpr int NO_STATION = 20;
constexpr double TWO_DEGREES = 0.03490658504;
constexpr double FIVE_DEGREES = 0.0872664626;
constexpr double PI = 3.14159265358979323846;

enum : std::uint8_t {
    W_CANNON = 1, W_M61 = 2, W_GSH30 = 3, W_AIM9X = 4, W_AIM120C = 6, W_AIM120R = 7, W_AGM65G = 15, W_AGM65H = 16,
    W_AGM84A = 17, W_AGM88 = 20, W_MK82R = 36, W_MK82F = 37, W_MK83F = 38, W_LAU68 = 43, W_MK20 = 46,
};

// A contact counts as seen when radar, short-range or emitter detection holds it.
constexpr std::uint8_t SEEN = CONTACT_RADAR | CONTACT_SHORT_RANGE | CONTACT_EMITTER;

const Plane* playerWithStation(std::uint8_t& weapon) {
    const Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr || player->selectedStation >= NO_STATION) return nullptr;
    weapon = player->stations[player->selectedStation].weaponType;
    return player;
}

bool isAirDefenceType(std::uint8_t unitType) {
    const std::uint8_t role = GetGBVTypeRole(unitType);
    return role == GBV_SURFACE_TO_AIR || role == GBV_ALL_ROLES;
}

// Ids are compared by their low 16 bits, as in the other id matches of this file.
bool isCandidate(std::int32_t identifier) {
    for (int i = 0; i < ShootCandidateCount; ++i)
        if (static_cast<std::int16_t>(ShootCandidates[i].identifier) == static_cast<std::int16_t>(identifier)) return true;
    return false;
}

// Candidates beyond SHOOT_CANDIDATES are dropped; each score is taken once, when the candidate is
// gathered.
void addCandidate(std::int32_t identifier) {
    if (ShootCandidateCount >= SHOOT_CANDIDATES) return;
    const auto id = static_cast<ObjectId>(identifier);
    const std::int32_t objectClass = GetObjectSubclass(id);
    ShootCandidates[ShootCandidateCount++] = {identifier, objectClass, ScoreTarget(identifier, objectClass)};
}

Vector3 metresOf(const ObjectHeader& header) {
    Vector3 at{};
    GetObjectMetres(header, at);
    return at;
}

Vector3 difference(const Vector3& to, const Vector3& from) { return {to.x - from.x, to.y - from.y, to.z - from.z}; }

// x = (d + k - b) / 100, floored at 0, and the score is 30000 / (x + 1). A bonus b that reaches d
// + k gives the top score of 30000; scores fall with distance but never go negative. Example: d
// 10000, k 20000 and b 13000 give x 170 and 30000 / 171, which is 175.
std::int32_t scoreOf(double d, double k, double b) {
    double x = (d + k - b) * 0.01;
    if (x < 0.0) x = 0.0;
    return truncate32(30000.0 / (x + 1.0));
}

// Allied planes score 0. Grounded targets use k 20000, with 4000 when no missile is on the way and
// 9000 or 4000 when within 2 or 5 degrees of the nose. Disabled or dead targets get no bonus and k
// 40000.
std::int32_t scorePlaneTarget(ObjectId id) {
    const Plane* player = GetPlane(PlayerPlaneId);
    const Plane* target = GetPlane(id);
    if (player == nullptr || target == nullptr || IsPlayerAlly(target->allegiance)) return 0;
    const double offNose = AngleOffNose(player, difference(target->fmPosition, player->fmPosition));
    const double d = GetPlaneRange(PlayerPlaneId, id);
    double b = 0.0;
    if (target->onGround) {
        b = target->incomingMissile == nullptr ? 4000.0 : 0.0;
        if (offNose < TWO_DEGREES)
            b += 9000.0;
        else if (offNose < FIVE_DEGREES)
            b += 4000.0;
        return scoreOf(d, 20000.0, b);
    }
    if (target->status & (PLANE_DISABLED | PLANE_DEAD)) return scoreOf(d, 40000.0, 0.0);
    // Airborne: 10000 with no incoming missile, 4000 per threat rating point, up to about 31416 as
    // the target's nose turns onto the player (pi minus that angle, times 10000), and 20000 or
    // 7000 for the nose cone. Example: no missile, rating 2, target nose on the player, player 1
    // degree off nose gives b 69415; at d 30000, x is 5.85 and the score 4379.
    b = target->incomingMissile == nullptr ? 10000.0 : 0.0;
    if (target->typeRow != nullptr) b += 4000.0 * target->typeRow->threatRating;
    const double playerOffTargetNose = AngleOffNose(target, difference(player->fmPosition, target->fmPosition));
    b = std::trunc(b + (PI - playerOffTargetNose) * 10000.0);
    if (offNose < TWO_DEGREES)
        b += 20000.0;
    else if (offNose < FIVE_DEGREES)
        b += 7000.0;
    return scoreOf(d, 40000.0, b);
}

std::int32_t scoreGroundTarget(ObjectId id) {
    const Plane* player = GetPlane(PlayerPlaneId);
    const GBased* unit = GetGBased(id);
    if (player == nullptr || unit == nullptr) return 0;
    double b = 0.0;
    // Air defence units: allies score 0; otherwise the base is 10000 when their turret targets the
    // player, 8500 when they engage air targets and 8000 else. Other units get neither this base
    // nor the ally check.
    if (isAirDefenceType(unit->unitType)) {
        if (IsPlayerAlly(unit->allegiance)) return 0;
        b = IsGBasedTurretTargeting(id, PlayerPlaneId) ? 10000.0 : IsGBasedEngagingAir(unit) ? 8500.0 : 8000.0;
    }
    if (unit->incomingMissile == nullptr) b += 4000.0;
    const double offNose = AngleOffNose(player, difference(metresOf(*unit), player->fmPosition));
    if (offNose < TWO_DEGREES)
        b += 9000.0;
    else if (offNose < FIVE_DEGREES)
        b += 4000.0;
    // The ground range is scaled by 2.4384 before the same formula is applied with k 20000.
    const double d = GetGroundRange(unit, player->pos) * 2.4384;
    return scoreOf(d, 20000.0, b);
}

// The contacts outside the air-to-air gun, by list: planes on the ground,
// every ground unit, air defence and ships unless allied and side-checked,
// list 5 whole; list 4 and lists above 5 skipped.
void gatherGroundContacts() {
    for (int i = ContactCount - 1; i >= 0; --i) {
        const Contact& c = ContactPool[i];
        if (!(c.flags & SEEN)) continue;
        switch (c.list) {
        case 0: {
            const Plane* plane = GetPlane(c.identifier);
            if (plane != nullptr && plane->onGround) addCandidate(c.identifier);
            break;
        }
        case 1:
        case 5:
            addCandidate(c.identifier);
            break;
        case 2:
        case 3:
            if (!NeedsSideCheck(c.identifier) || !IsPlayerAlly(static_cast<std::uint8_t>(c.allegiance)))
                addCandidate(c.identifier);
            break;
        default:
            break;
        }
    }
}

// The caller must make sure the player plane exists, since it is read here without a check;
// BuildShootList does this through playerWithStation.
void gatherGunTargets() {
    if (hudmode != HUD_AA) {
        gatherGroundContacts();
        return;
    }
    const Plane* player = GetPlane(PlayerPlaneId);
    // The zone cell comes from bits 24-27 of x and z; the 3x3 block around it is scanned, and
    // cells that return null are skipped.
    const int row = (player->pos.x >> 24) & 15;
    const int column = (player->pos.z >> 24) & 15;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int col = column - 1; col <= column + 1; ++col) {
            const FlightZoneCell* cell = GetFlightZone(r, col);
            if (cell == nullptr) continue;
            for (const Flight* flight = cell->head; flight != nullptr; flight = NextZonedFlight(flight)) {
                if (!flight->active || IsPlayerAlly(flight->allegiance)) continue;
                for (ObjectId id : flight->members) {
                    const Plane* plane = GetPlane(id);
                    if (plane == nullptr || id == PlayerPlaneId || isCandidate(id)) continue;
                    // A plane with a contact record qualifies only when seen. A plane without one
                    // qualifies when it is within 11000 of the player's fmPosition and not masked.
                    if (const Contact* contact = FindContact(id, CONTACT_PLANES)) {
                        if (contact->flags & SEEN) addCandidate(id);
                        continue;
                    }
                    const Vector3 d = difference(plane->fmPosition, player->fmPosition);
                    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < 11000.0 && !IsTargetMasked(id)) addCandidate(id);
                }
            }
        }
}

// Airborne, seen, non-allied planes from contact list 0.
void gatherAirMissileTargets() {
    for (int i = ContactCount - 1; i >= 0; --i) {
        const Contact& c = ContactPool[i];
        if (c.list != 0 || !(c.flags & SEEN) || IsPlayerAlly(static_cast<std::uint8_t>(c.allegiance))) continue;
        const Plane* plane = GetPlane(c.identifier);
        if (plane != nullptr && !plane->onGround) addCandidate(c.identifier);
    }
}

// Seen contacts from list 3; allied ones are dropped only when NeedsSideCheck asks for the check.
void gatherShipTargets() {
    for (int i = ContactCount - 1; i >= 0; --i) {
        const Contact& c = ContactPool[i];
        if (c.list != 3 || !(c.flags & SEEN)) continue;
        if (NeedsSideCheck(c.identifier) && IsPlayerAlly(static_cast<std::uint8_t>(c.allegiance))) continue;
        addCandidate(c.identifier);
    }
}

// Non-allied ground units of an air-defence role in lists 2 or 3, seen or on the RWR.
void gatherRadarSiteTargets() {
    for (int i = ContactCount - 1; i >= 0; --i) {
        const Contact& c = ContactPool[i];
        if (IsPlayerAlly(static_cast<std::uint8_t>(c.allegiance))) continue;
        const GBased* unit = GetGBased(c.identifier);
        if (unit == nullptr || !(c.flags & (SEEN | CONTACT_RWR))) continue;
        if ((c.list == 2 || c.list == 3) && isAirDefenceType(unit->unitType)) addCandidate(c.identifier);
    }
}

// 1 when the target suits the weapon for a toggle.
bool suitsWeapon(std::uint8_t weapon, ObjectId id, ObjectClass c) {
    switch (weapon) {
    case W_CANNON:
    case W_M61:
    case W_GSH30:
        return true;
    case W_AIM9X:
    case W_AIM120C:
    case W_AIM120R:
        return c == OBJECT_PLANE;
    case W_AGM65G:
    case W_AGM65H:
    case W_LAU68:
        // Classes 1 to 5, or a plane on the ground.
        if (c >= 1 && c <= 5) return true;
        if (c == OBJECT_PLANE) {
            const Plane* plane = GetPlane(id);
            return plane != nullptr && plane->onGround;
        }
        return false;
    case W_AGM84A:
        return c == OBJECT_SHIP;
    case W_AGM88: {
        if (c != OBJECT_SAM && c != OBJECT_SHIP) return false;
        const GBased* unit = GetGBased(id);
        // A unit that no longer resolves still counts as suited.
        return unit == nullptr || isAirDefenceType(unit->unitType);
    }
    default:
        return false;
    }
}

}  // namespace

ShootListHeader* CurrentShootList = &noList;

// The order of the reset: nodes are chained into the free list, headers and the weapon map are
// cleared, the selection is dropped, the counts are zeroed, and lists are built for the current
// player if one exists.
void ResetShootLists() {
    for (int i = 0; i < SHOOT_LIST_NODES; ++i) {
        ShootListNodes[i] = ShootListNode{};
        ShootListNodes[i].next = i + 1 < SHOOT_LIST_NODES ? &ShootListNodes[i + 1] : nullptr;
        ShootListNodes[i].prev = i > 0 ? &ShootListNodes[i - 1] : nullptr;
    }
    freeNodes = &ShootListNodes[0];
    for (ShootListHeader& header : ShootListHeaders) header = ShootListHeader{};
    for (std::int8_t& entry : ShootListWeaponMap) entry = -1;
    SelectShootList(-1);
    ShootListsInUse = 0;
    ShootCandidateCount = 0;
    if (GetPlane(PlayerPlaneId) != nullptr) CreateShootLists();
}

// Adds to the lists already in use and clears none, so it relies on ResetShootLists zeroing them
// first. Lists are handed out in weapon-type order, one per type found on any of the 20 stations,
// until SHOOT_LISTS are used. An AGM88 on a station other than the gun station gives
// SHOOT_LIST_AGM88_CAPACITY.
void CreateShootLists() {
    const Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr) return;
    for (int w = 0; w < SHOOT_WEAPON_TYPES && ShootListsInUse < SHOOT_LISTS; ++w) {
        bool carried = false;
        bool agm88OffGun = false;
        for (int s = 0; s < 20; ++s) {
            if (player->stations[s].weaponType != w) continue;
            carried = true;
            if (w == W_AGM88 && s != GUN_STATION) agm88OffGun = true;
        }
        if (!carried) continue;
        ShootListHeader& header = ShootListHeaders[ShootListsInUse];
        header = ShootListHeader{nullptr, agm88OffGun ? SHOOT_LIST_AGM88_CAPACITY : SHOOT_LIST_CAPACITY, 0};
        ShootListWeaponMap[w] = static_cast<std::int8_t>(ShootListsInUse++);
    }
}

void SelectShootList(int index) {
    if (index >= 0 && index < SHOOT_LISTS) {
        CurrentShootListIndex = index;
        CurrentShootList = &ShootListHeaders[index];
    } else {
        CurrentShootListIndex = -1;
        // The empty header is zeroed again on each deselection so it stays empty.
        noList = ShootListHeader{nullptr, 0, 0};
        CurrentShootList = &noList;
    }
}

// The AIM9X shares the cannon's list in air-to-air mode; in every other mode the unguided bombs,
// the rocket pod and the MK20 share it. A type without a list maps to -1, which selects none.
// Example: the MK82F in air-to-ground mode, with the cannon on list 0, selects list 0.
void SelectShootListForWeapon(int weaponType) {
    if (weaponType < 0 || weaponType >= SHOOT_WEAPON_TYPES) {
        SelectShootList(-1);
        return;
    }
    int w = weaponType;
    if (hudmode == HUD_AA) {
        if (w == W_AIM9X) w = W_CANNON;
    } else if (w == W_MK82R || w == W_MK82F || w == W_MK83F || w == W_LAU68 || w == W_MK20) {
        w = W_CANNON;
    }
    SelectShootList(ShootListWeaponMap[w]);
}

void SelectShootListWeapon() {
    const Plane* player = GetPlane(PlayerPlaneId);
    if (player == nullptr) return;
    if (player->selectedStation >= NO_STATION) {
        SelectShootList(-1);
        return;
    }
    SelectShootListForWeapon(player->stations[player->selectedStation].weaponType);
}

// The node must belong to the current list, whose head and count are updated; it returns to the
// shared free chain.
void RemoveShootListNode(ShootListNode* node) {
    if (node == nullptr) return;
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        CurrentShootList->head = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    node->prev = nullptr;
    node->next = freeNodes;
    freeNodes = node;
    --CurrentShootList->count;
}

namespace {

// Walks the whole list to its tail; null when the list is empty.
ShootListNode* lastNode() {
    ShootListNode* node = CurrentShootList->head;
    while (node != nullptr && node->next != nullptr) node = node->next;
    return node;
}

// With no list selected nothing is taken. A full list first drops its tail, which after a fill is
// the lowest-ranked entry. The node is counted but left unlinked for the caller.
ShootListNode* takeNode(std::int32_t identifier, std::int32_t objectClass) {
    if (CurrentShootListIndex < 0) return nullptr;
    if (CurrentShootList->count >= CurrentShootList->capacity) RemoveShootListNode(lastNode());
    ShootListNode* node = freeNodes;
    if (node == nullptr) return nullptr;
    freeNodes = node->next;
    *node = ShootListNode{nullptr, nullptr, objectClass, identifier};
    ++CurrentShootList->count;
    return node;
}

}  // namespace

ShootListNode* AppendShootListNode(std::int32_t identifier, std::int32_t objectClass) {
    ShootListNode* node = takeNode(identifier, objectClass);
    if (node == nullptr) return nullptr;
    // Searched after takeNode, so any eviction has already shortened the list.
    ShootListNode* last = lastNode();
    if (last == node) last = nullptr;  // the list was empty
    if (last == nullptr) {
        CurrentShootList->head = node;
    } else {
        last->next = node;
        node->prev = last;
    }
    return node;
}

ShootListNode* InsertShootListNode(std::int32_t identifier, std::int32_t objectClass) {
    ShootListNode* node = takeNode(identifier, objectClass);
    if (node == nullptr) return nullptr;
    node->next = CurrentShootList->head;
    if (node->next != nullptr) node->next->prev = node;
    CurrentShootList->head = node;
    return node;
}

// Empties the list from the tail; the head check ends the loop if the count and the links
// disagree.
void ClearShootList() {
    while (CurrentShootList->count > 0 && CurrentShootList->head != nullptr) RemoveShootListNode(lastNode());
}

// Candidates depend on the selected station's weapon; other weapons gather none, so the fill
// leaves the list empty. With no player or no selected station, the list is left as it was.
void BuildShootList() {
    ShootCandidateCount = 0;
    std::uint8_t weapon = 0;
    if (playerWithStation(weapon) == nullptr) return;
    switch (weapon) {
    case W_CANNON: case W_M61: case W_GSH30: case W_AIM9X: case W_MK82R: case W_MK82F: case W_MK83F: case W_LAU68:
    case W_MK20:
        gatherGunTargets();
        break;
    case W_AIM120C: case W_AIM120R:
        gatherAirMissileTargets();
        break;
    case W_AGM65G: case W_AGM65H:
        gatherGroundContacts();
        break;
    case W_AGM84A:
        gatherShipTargets();
        break;
    case W_AGM88:
        gatherRadarSiteTargets();
        break;
    default:
        break;
    }
    FillShootList();
}

// Selection by repeated maximum, at most the list's capacity times; the first pick also becomes
// the current target. Example: scores 300, 900 and 500 with capacity 2 list 900, then 500. With no
// list selected the capacity is 0, so nothing is listed and the target stays as it was.
void FillShootList() {
    ClearShootList();
    int rounds = ShootCandidateCount < CurrentShootList->capacity ? ShootCandidateCount : CurrentShootList->capacity;
    for (int round = 0; round < rounds; ++round) {
        int best = -1;
        for (int i = 0; i < ShootCandidateCount; ++i)
            if (ShootCandidates[i].score >= 0 && (best < 0 || ShootCandidates[i].score > ShootCandidates[best].score))
                best = i;
        if (best < 0) break;
        AppendShootListNode(ShootCandidates[best].identifier, ShootCandidates[best].objectClass);
        // A taken candidate leaves the running (scores are never negative),
        // so candidates of equal score are each taken once.
        ShootCandidates[best].score = -1;
        if (round == 0) SetCurrentTarget(static_cast<ObjectId>(ShootCandidates[best].identifier));
    }
}

// A listed target at the head is toggled off; a listed target further down moves to the head; an
// unlisted one is inserted at the head, dropping the tail when the list is full. A moved or
// inserted target becomes current.
void ToggleShootListTarget(ObjectId identifier) {
    std::uint8_t weapon = 0;
    if (playerWithStation(weapon) == nullptr) return;
    const ObjectClass c = GetObjectSubclass(identifier);
    if (!suitsWeapon(weapon, identifier, c)) return;
    if (ShootListNode* node = FindShootListNode(identifier, c)) {
        const bool first = node == CurrentShootList->head;
        RemoveShootListNode(node);
        if (first) return;
    }
    InsertShootListNode(identifier, c);
    SetCurrentTarget(identifier);
}

// Planes go when they no longer resolve, when grounded in air-to-air mode, or when airborne in
// air-to-ground mode; other modes keep them. Units go once destroyed with their burn timer run
// out, while a unit that no longer resolves stays. Static objects are never pruned.
void PruneShootList() {
    ShootListNode* node = CurrentShootList->head;
    while (node != nullptr) {
        ShootListNode* following = node->next;  // read before the node may go
        const auto id = static_cast<ObjectId>(node->identifier);
        bool remove = false;
        if (node->objectClass == OBJECT_PLANE) {
            const Plane* plane = GetPlane(id);
            if (plane == nullptr)
                remove = true;
            else if (hudmode == HUD_AA)
                remove = plane->onGround != 0;
            else if (hudmode == HUD_AG)
                remove = plane->onGround == 0;
        } else if (node->objectClass != OBJECT_STATIC) {
            const GBased* unit = GetGBased(id);
            remove = unit != nullptr && (unit->status & GBASED_DESTROYED) && unit->burnTimer == 0;
        }
        if (remove) RemoveShootListNode(node);
        node = following;
    }
}

// SHOOT_ANY_CLASS matches a node of any class.
ShootListNode* FindShootListNode(std::int32_t identifier, std::int32_t objectClass) {
    for (ShootListNode* node = CurrentShootList->head; node != nullptr; node = node->next)
        if ((objectClass == SHOOT_ANY_CLASS || node->objectClass == objectClass) &&
            static_cast<std::int16_t>(node->identifier) == static_cast<std::int16_t>(identifier))
            return node;
    return nullptr;
}

// Null starts at the head, and PrevShootListNode's null starts at the tail, so the list can be
// cycled either way.
ShootListNode* NextShootListNode(ShootListNode* node) { return node != nullptr ? node->next : CurrentShootList->head; }

ShootListNode* PrevShootListNode(ShootListNode* node) { return node != nullptr ? node->prev : lastNode(); }

// Position counted from 1; 0 when absent. No class wildcard applies here.
int GetShootListPosition(std::int32_t identifier, std::int32_t objectClass) {
    int position = 1;
    for (ShootListNode* node = CurrentShootList->head; node != nullptr; node = node->next, ++position)
        if (node->objectClass == objectClass &&
            static_cast<std::int16_t>(node->identifier) == static_cast<std::int16_t>(identifier))
            return position;
    return 0;
}

// Class 0 is scored as a plane and classes 1, 2, 3 and 5 as ground units; any other class scores
// 0.
std::int32_t ScoreTarget(std::int32_t identifier, std::int32_t objectClass) {
    const auto id = static_cast<ObjectId>(identifier);
    switch (objectClass) {
    case 0:
        return scorePlaneTarget(id);
    case 1:
    case 2:
    case 3:
    case 5:
        return scoreGroundTarget(id);
    default:
        return 0;
    }
}

// Ids below FIRST_GBASED_ID are planes, and airborne ones need the check. Among ground units, SAMs
// need it, ships need it unless their unit type is 60 to 67, and other or missing units do not.
int NeedsSideCheck(ObjectId identifier) {
    if (identifier < FIRST_GBASED_ID) {
        const Plane* plane = GetPlane(identifier);
        return plane != nullptr && !plane->onGround ? 1 : 0;
    }
    const GBased* unit = GetGBased(identifier);
    if (unit == nullptr) return 0;
    const ObjectClass c = GetObjectSubclass(identifier);
    if (c == OBJECT_SAM) return 1;
    if (c == OBJECT_SHIP) return unit->unitType >= 60 && unit->unitType <= 67 ? 0 : 1;
    return 0;
}
