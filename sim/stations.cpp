/*
 * Picks the weapon station a plane should use and keeps the stores' mass and drag in step with
 * what it carries, over the 20-entry stations array that every search reads and that the mass code
 * updates. Searches scan stations in index order, skip empty stations and pods (often decoys too),
 * and pass their pick through the twin rule, which can swap station 0-3 for its partner. The
 * stepping functions start from the player's selected station, close an open side bay first, and
 * fall back to the gun. When that fallback runs, it also overwrites the cannon row's class in the
 * shared weapon type table.
 */
#include "sim/stations.h"

#include <cstddef>

#include "core/bytes.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

namespace {

// Twins: 0 and 1, 2 and 3 are symmetric pairs.
constexpr std::uint8_t twinTable[20] = {1, 0, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// The air-to-air preference list: AIM120R, AIM120C, AIM9X, the gun.
constexpr std::uint8_t airToAirPreference[] = {WEAPON_TYPE_AIM120R, WEAPON_TYPE_AIM120C, WEAPON_TYPE_AIM9X,
                                               WEAPON_TYPE_CANNON};
// A rocket pod adds the drag of at most this many rockets.
constexpr int POD_DRAG_ROCKETS = 3;
// Only stations 0 to DRAG_STATIONS-1 add to the player's stores drag, in both CalcStoresMass and
// RemoveStoresMass.
constexpr int DRAG_STATIONS = 4;

bool isPod(std::uint8_t type) { return type == WEAPON_TYPE_LASER_POD || type == WEAPON_TYPE_TIALD_POD; }
bool isPodOrDecoy(std::uint8_t type) { return isPod(type) || type == WEAPON_TYPE_DECOY; }

// 0xFF stands for a type with no table row, so such a type never matches a real class.
std::uint8_t classOf(std::uint8_t type) {
    const WeaponType* row = GetWeaponTypeRow(type);
    return row ? row->weaponClass : 0xFF;
}
std::uint8_t seekerOf(std::uint8_t type) {
    const WeaponType* row = GetWeaponTypeRow(type);
    return row ? row->seeker : 0xFF;
}

// The twin rule: a station 0-3 whose twin carries the same type with more rounds gives the twin.
std::uint8_t applyTwin(const Plane& plane, std::uint8_t station) {
    if (station >= 4) return station;
    const WeaponStation& s = plane.stations[station];
    const WeaponStation& t = plane.stations[twinTable[station]];
    return t.weaponType == s.weaponType && t.count > s.count ? twinTable[station] : station;
}

Plane* playerPlane() { return GetPlane(PlayerPlaneId); }

// The gun ends a class search: it takes the class asked for.
std::uint8_t gunTakesClass(std::uint8_t weaponClass) {
    WeaponTypeTable[WEAPON_TYPE_CANNON].weaponClass = weaponClass;
    return GUN_STATION;
}

// Scans stations 0-19 in order. A non-empty non-pod station matches on class, or on being the
// cannon when gunToo is set. With no match the gun station is returned, even when the plane has no
// gun rounds; only a missing plane gives NO_STATION.
std::uint8_t findByClass(ObjectId id, std::uint8_t weaponClass, bool gunToo) {
    const Plane* plane = GetPlane(id);
    if (!plane) return NO_STATION;
    for (std::uint8_t s = 0; s < 20; ++s) {
        const WeaponStation& st = plane->stations[s];
        if (st.count <= 0 || isPodOrDecoy(st.weaponType)) continue;
        if (classOf(st.weaponType) == weaponClass || (gunToo && st.weaponType == WEAPON_TYPE_CANNON))
            return applyTwin(*plane, s);
    }
    return GUN_STATION;
}

}  // namespace

// Out-of-range stations come back unchanged, negatives included.
int TwinStation(int station) { return station >= 0 && station < 20 ? twinTable[station] : station; }

// Unlike the class searches, this does not skip pods or decoys and does not apply the twin rule,
// so it returns the lowest-numbered match.
std::uint8_t FindStationWithWeapon(ObjectId id, std::uint8_t type) {
    const Plane* plane = GetPlane(id);
    if (!plane) return NO_STATION;
    for (std::uint8_t s = 0; s < 20; ++s)
        if (plane->stations[s].weaponType == type && plane->stations[s].count > 0) return s;
    return NO_STATION;
}

int HasWeapon(ObjectId id, std::uint8_t type) { return FindStationWithWeapon(id, type) != NO_STATION ? 1 : 0; }

int CountStationsWithWeapon(ObjectId id, std::uint8_t type) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 0;
    int count = 0;
    for (const WeaponStation& s : plane->stations)
        if (s.weaponType == type && s.count > 0) ++count;
    return count;
}

// Returns the first armed non-pod, non-decoy station in index order, after the twin rule. The gun
// station 19 is reached only when 0-18 are all empty.
std::uint8_t GetFirstWeaponStation(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane) return NO_STATION;
    for (std::uint8_t s = 0; s < 20; ++s) {
        const WeaponStation& st = plane->stations[s];
        if (st.count > 0 && !isPodOrDecoy(st.weaponType)) return applyTwin(*plane, s);
    }
    return NO_STATION;
}

std::uint8_t FindAirToAirStation(ObjectId id) { return findByClass(id, WEAPON_CLASS_AIR, false); }
std::uint8_t FindGroundAttackStation(ObjectId id) { return findByClass(id, WEAPON_CLASS_GROUND, true); }

// An invalid selection is reset to the gun and reported as NO_STATION without searching. Otherwise
// the search runs from the station after the selection (from 0 when the gun is selected) up to 18.
// It skips the selected type, pods and decoys, and any station that is not the lowest armed
// station of its type, so each type is offered once. With no candidate, the gun takes the class.
std::uint8_t SelectNextPlayerWeapon(int weaponClass) {
    Plane* plane = playerPlane();
    if (!plane) return NO_STATION;
    const std::uint8_t selected = plane->selectedStation;
    if (selected >= NO_STATION) {
        plane->selectedStation = GUN_STATION;
        return NO_STATION;
    }
    CloseSideBays();
    const std::uint8_t selectedType = plane->stations[selected].weaponType;
    for (int s = selected == GUN_STATION ? 0 : selected + 1; s < GUN_STATION; ++s) {
        const WeaponStation& st = plane->stations[s];
        if (st.count <= 0 || classOf(st.weaponType) != weaponClass || st.weaponType == selectedType ||
            isPodOrDecoy(st.weaponType))
            continue;
        if (FindStationWithWeapon(plane->id, st.weaponType) != s) continue;  // not the type's first station
        return applyTwin(*plane, static_cast<std::uint8_t>(s));
    }
    return gunTakesClass(static_cast<std::uint8_t>(weaponClass));
}

// Unlike SelectNextPlayerWeapon, this neither skips the selected type nor skips decoys, and the
// same type can repeat across stations.
std::uint8_t SelectNextStationByClass(std::uint8_t weaponClass) {
    Plane* plane = playerPlane();
    if (!plane || plane->selectedStation >= NO_STATION) return NO_STATION;
    CloseSideBays();
    const std::uint8_t selected = plane->selectedStation;
    for (int s = selected == GUN_STATION ? 0 : selected + 1; s < GUN_STATION; ++s) {
        const WeaponStation& st = plane->stations[s];
        if (st.count > 0 && classOf(st.weaponType) == weaponClass && !isPod(st.weaponType))
            return applyTwin(*plane, static_cast<std::uint8_t>(s));
    }
    return gunTakesClass(weaponClass);
}

// This steps around all 20 stations, the gun included, wrapping past 19 back to 0. Example: with
// station 18 selected, the order is 19, 0, 1 … 17. When nothing else matches, the selected station
// itself is returned if it is armed and has the seeker; otherwise NO_STATION.
std::uint8_t SelectNextStationBySeeker(std::uint8_t seeker) {
    Plane* plane = playerPlane();
    if (!plane || plane->selectedStation >= NO_STATION) return NO_STATION;
    CloseSideBays();
    const std::uint8_t selected = plane->selectedStation;
    const std::uint8_t selectedType = plane->stations[selected].weaponType;
    for (int step = 1; step < 20; ++step) {
        const int s = (selected + step) % 20;
        const WeaponStation& st = plane->stations[s];
        if (st.count > 0 && st.weaponType != selectedType && !isPod(st.weaponType) && seekerOf(st.weaponType) == seeker)
            return applyTwin(*plane, static_cast<std::uint8_t>(s));
    }
    const WeaponStation& own = plane->stations[selected];
    if (own.count > 0 && seekerOf(own.weaponType) == seeker) return applyTwin(*plane, selected);
    return NO_STATION;
}

std::uint8_t SelectNextStationSameWeapon(std::uint8_t weaponClass) {
    Plane* plane = playerPlane();
    if (!plane || plane->selectedStation >= NO_STATION) return NO_STATION;
    CloseSideBays();
    const std::uint8_t selected = plane->selectedStation;
    const std::uint8_t selectedType = plane->stations[selected].weaponType;
    // From the gun there is no gun to fall back to, so this path returns NO_STATION instead.
    const bool fromGun = selected == GUN_STATION;
    for (int s = fromGun ? 0 : selected + 1; s < GUN_STATION; ++s) {
        const WeaponStation& st = plane->stations[s];
        if (st.count > 0 && st.weaponType == selectedType && classOf(st.weaponType) == weaponClass &&
            !isPod(st.weaponType))
            return applyTwin(*plane, static_cast<std::uint8_t>(s));
    }
    return fromGun ? NO_STATION : gunTakesClass(weaponClass);
}

std::uint8_t SelectNextAirToAirStation() {
    const Plane* plane = playerPlane();
    if (!plane || plane->selectedStation >= NO_STATION) return NO_STATION;
    const std::uint8_t selectedType = plane->stations[plane->selectedStation].weaponType;
    // first ends at the selected type's position in the list; if that type is not in the list it
    // stays at the list size. The outer loop then never runs and the result is NO_STATION. The
    // search starts at the selected type itself, so an armed station of that type can be returned
    // again.
    std::size_t first = sizeof airToAirPreference;
    for (std::size_t i = 0; i < sizeof airToAirPreference; ++i)
        if (airToAirPreference[i] == selectedType) first = i;
    for (std::size_t i = first; i < sizeof airToAirPreference; ++i) {
        for (std::uint8_t s = 0; s < 20; ++s) {
            const WeaponStation& st = plane->stations[s];
            if (st.weaponType == airToAirPreference[i] && st.count > 0) return applyTwin(*plane, s);
        }
    }
    return NO_STATION;
}

// Gun rounds are counted only at station 19. For any other selection, every station with the
// selected type adds its count, whether or not it is the selected station.
int GetSelectedWeaponCount() {
    const Plane* plane = playerPlane();
    if (!plane || plane->selectedStation >= NO_STATION) return 0;
    if (plane->selectedStation == GUN_STATION) return plane->stations[GUN_STATION].count;
    const std::uint8_t type = plane->stations[plane->selectedStation].weaponType;
    int count = 0;
    for (const WeaponStation& s : plane->stations)
        if (s.weaponType == type) count += s.count;
    return count;
}

IntVector GetStationOffset(const Plane* plane, int station) {
    if (!plane || plane->type != PLAYER_PLANE_TYPE || station < 0 || station >= NO_STATION || plane->shape < 0)
        return IntVector{0, 0, 0};
    std::size_t size = 0;
    const std::uint8_t* block = ssFindNamedBlock("PYLONS", plane->shape, &size);
    if (!block) return IntVector{0, 0, 0};
    // The PYLONS block holds six-byte entries of three little-endian int16s. The gun reads entry 0
    // and station n reads entry n+2; for example station 3 skips 5·6 = 30 bytes. A block too short
    // for the entry fails the reader and gives (0, 0, 0).
    const int entry = station == GUN_STATION ? 0 : station + 2;
    ByteReader in(block, size);
    in.skip(static_cast<std::size_t>(entry) * 6);
    const std::int16_t x = in.s16le(), y = in.s16le(), z = in.s16le();
    if (in.failed()) return IntVector{0, 0, 0};
    return IntVector{x, y, z};
}

void CloseSideBays() {
    Plane* plane = playerPlane();
    if (!plane) return;
    // Only one bay is closed per call, station 5's taking precedence; each runs its own shape
    // sequence and clears its flag.
    if (plane->flags & PLANE_FLAG_SIDE_BAY_5) {
        ssRunSequence(plane->shape, 44);
        plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_SIDE_BAY_5);
    } else if (plane->flags & PLANE_FLAG_SIDE_BAY_4) {
        ssRunSequence(plane->shape, 46);
        plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_SIDE_BAY_4);
    }
}

// Mass is the count times the row's mass, summed over all stations; for the player it is rebuilt
// from scratch, drag included. A LAU68 station with, say, 7 rockets adds the drag of only 3.
void CalcStoresMass(Plane* plane) {
    if (!plane) return;
    float mass = 0;
    for (const WeaponStation& s : plane->stations)
        if (const WeaponType* row = GetWeaponTypeRow(s.weaponType)) mass += static_cast<float>(s.count) * row->mass;
    plane->storesMass = mass;
    if (plane->id != PlayerPlaneId) return;
    double drag = 0;
    for (int st = 0; st < DRAG_STATIONS; ++st) {
        const WeaponStation& s = plane->stations[st];
        const WeaponType* row = GetWeaponTypeRow(s.weaponType);
        if (!row) continue;
        int count = s.count;
        if (s.weaponType == WEAPON_TYPE_LAU68 && count > POD_DRAG_ROCKETS) count = POD_DRAG_ROCKETS;
        drag += count * static_cast<double>(row->storeDrag);
    }
    PlayerState.storesDrag = drag;
}

// n is not checked against the station's count; negative results are clamped to 0.
void RemoveStoresMass(Plane* plane, int station, int n) {
    if (!plane || station < 0 || station >= NO_STATION) return;
    const WeaponStation& s = plane->stations[station];
    const WeaponType* row = GetWeaponTypeRow(s.weaponType);
    if (!row) return;
    plane->storesMass -= static_cast<float>(n) * row->mass;
    if (plane->storesMass < 0) plane->storesMass = 0;
    if (plane->id != PlayerPlaneId || station >= DRAG_STATIONS) return;
    int dragCount = n;
    // A pod's drag counted at most 3 rockets: only those below 3 left take drag off.
    if (s.weaponType == WEAPON_TYPE_LAU68) {
        // Worked example: with 1 rocket on the station and n = 4, the limit is 2, so only two
        // rockets' drag is removed.
        const int limit = POD_DRAG_ROCKETS - s.count;
        if (dragCount > limit) dragCount = limit;
        if (dragCount < 0) dragCount = 0;
    }
    PlayerState.storesDrag -= dragCount * static_cast<double>(row->storeDrag);
    if (PlayerState.storesDrag < 0) PlayerState.storesDrag = 0;
}
