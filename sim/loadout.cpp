/*
 * Fills a plane's stations from its flight's pylon load and keeps the rest of the loadout in step.
 * ArmPlane sets the counts, gun rounds and decoys, then calls SetStoreShapes and CalcStoresMass,
 * which read those counts. The release code calls UpdateStationShapeAfterRelease to swap the shown
 * store and tally shots. The class queries resolve station types through the weapon type table.
 * CalcFuelCapacity feeds both UpdateFuelCapacity and ClampFuelToCapacity.
 */
#include "sim/loadout.h"

#include <cstring>

#include "avionics/avionics.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "missions/gameopts.h"
#include "net/planelife_pending.h"
#include "render/globshape.h"
#include "render/shapetab.h"
#include "sim/collev.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

// -1 means not loaded; SetStoreShapes loads it the first time it sees a player plane.
std::int16_t Q71PylonShape = -1;

namespace {

constexpr int SHOWN_STATIONS = 14;  // stations 0-13 have LOCAL_GLOBALS entries
constexpr std::uint8_t ROCKET_POD_30 = 43;
constexpr std::uint8_t ROCKET_POD_19 = 44;
constexpr std::uint8_t ROCKET_POD_20 = 45;
constexpr std::uint8_t ECM_POD = 73;
// Gun rounds: the larger load for the player, the smaller for every other plane and for a
// hard-realism player without the extra-cannon option.
constexpr std::int16_t PLAYER_GUN_ROUNDS = 1760;
constexpr std::int16_t GUN_ROUNDS = 515;

bool noGunType(std::uint8_t type) { return type == 50 || type == 52 || (type >= 54 && type <= 60); }

std::int16_t ownShape(const WeaponType* row, int n) { return row ? row->ownShapes[n - 1] : -1; }

int classOf(std::uint8_t weaponType) {
    const WeaponType* row = GetWeaponTypeRow(weaponType);
    return row ? row->weaponClass : -1;
}

}  // namespace

void ArmPlane(Plane* plane, std::int16_t flightId) {
    const Flight* flight = GetFlightSlot(flightId);
    if (!plane || !flight) return;
    const bool player = plane->type == PLAYER_PLANE_TYPE;
    for (int station = 0; station < PLANE_STATIONS; ++station) {
        WeaponStation& s = plane->stations[station];
        s.weaponType = flight->pylonLoad[station];
        // Every station starts with one store; the player's first four stations then take their
        // count from the type's bay counts, and the switch overrides type 0 and rocket pods.
        s.count = 1;
        if (player && station < 4) {
            const WeaponType* row = GetWeaponTypeRow(s.weaponType);
            // Two bits per station: with bayCounts 0x24, station 0 gets 0, station 1 gets 1 and
            // station 2 gets 2.
            s.count = static_cast<std::int16_t>(row ? (row->bayCounts >> (2 * station)) & 3 : 0);
        }
        switch (s.weaponType) {
        case 0: s.count = 0; break;
        case ROCKET_POD_30: s.count = 30; break;
        case ROCKET_POD_19: s.count = 19; break;
        case ROCKET_POD_20: s.count = 20; break;
        default: break;
        }
    }
    // The gun station is always the cannon, whatever the pylon load put there, so its rounds are
    // set after the loop.
    WeaponStation& gun = plane->stations[GUN_STATION];
    gun.weaponType = WEAPON_TYPE_CANNON;
    // Only a single-player or co-operative player gets the player load; in other network games the
    // player gets the common count.
    if (noGunType(plane->type)) {
        gun.count = 0;
    } else if (player && (!NetGameActive || CoopGame)) {
        const bool hard = GameOptions[OPTION_REALISM] == 3 && !GameOptions[OPTION_MORE_CANNON_ON_HARD];
        gun.count = hard ? GUN_ROUNDS : PLAYER_GUN_ROUNDS;
    } else {
        gun.count = GUN_ROUNDS;
    }
    const std::uint8_t realism = GameOptions[OPTION_REALISM];
    // Decoys per dispenser: realism 3 gives 50, 2 gives 100, anything else 150.
    const std::int16_t decoys = realism == 3 ? 50 : realism == 2 ? 100 : 150;
    plane->decoys[0] = decoys;
    plane->decoys[1] = decoys;
    SetStoreShapes(plane);
    CalcStoresMass(plane);
}

void SelectPlayerStation(std::uint8_t station) {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    plane->selectedStation = station;
    // The avionics hook is optional; without it only the station changes.
    if (AvionicsModule.selectShootListWeapon) AvionicsModule.selectShootListWeapon();
    const int left = GetSelectedWeaponCount();
    // fireNumber is capped to what the new station holds: 4 with 2 left becomes 2.
    if (fireNumber > left) fireNumber = static_cast<std::int16_t>(left);
}

void RearmPlayerFlight() {
    Plane* player = GetPlane(PlayerPlaneId);
    if (!player) return;
    Flight* flight = GetFlightSlot(player->flight);
    // Calls each on every listed member that has a plane, bounded by FLIGHT_MEMBERS; does nothing
    // without a flight.
    auto members = [&](auto&& each) {
        if (!flight) return;
        for (int i = 0; i < flight->memberCount && i < FLIGHT_MEMBERS; ++i)
            if (Plane* member = GetPlane(flight->members[i])) each(member);
    };
    if (GameOptions[OPTION_REARM_WINGMEN] && flight)
        members([&](Plane* member) { ArmPlane(member, player->flight); });
    else
        ArmPlane(player, player->flight);
    hudmode = 3;
    std::strncpy(MODENAME, " AA HUD", sizeof MODENAME - 1);
    SelectPlayerStation(FindAirToAirStation(PlayerPlaneId));
    // Fuel is refilled for all the flight's members whether or not the option rearmed them.
    members([](Plane* member) { UpdateFuelCapacity(member); });
    player->status &= static_cast<std::uint16_t>(~PLANE_BRAKE_WANTED);
    player->status |= PLANE_DRAG_CHUTE;
    PlayerState.releaseAccum = 0.0;
}

std::int16_t PlayerStoreShape(std::uint8_t weaponType, int station, int count) {
    const WeaponType* row = GetWeaponTypeRow(weaponType);
    if (!row || count <= 0) return -1;
    // Stations 4 and up show own shape 3; on stations 0-3 the count picks the rack: 3 or more (or
    // a 30-rocket pod) shape 7, 2 shape 6, 1 shape 2.
    if (station >= 4) return ownShape(row, 3);
    if (weaponType == ROCKET_POD_30 || count >= 3) return ownShape(row, 7);
    if (count == 2) return ownShape(row, 6);
    return ownShape(row, 2);
}

void SetStoreShapes(Plane* plane) {
    if (!GameOptions[OPTION_SHOW_WEAPONS] || !plane || (plane->status & PLANE_FREE)) return;
    const bool player = plane->type == PLAYER_PLANE_TYPE;
    if (player && Q71PylonShape == -1) Q71PylonShape = LoadShape("q71pylon");
    for (int station = 0; station < SHOWN_STATIONS; ++station) {
        // Each shown station is cleared first, so an emptied station shows nothing.
        ssSetLocalGlobal(plane->shape, -1, station);
        const WeaponStation& s = plane->stations[station];
        if (s.count == 0 || s.weaponType == 0 || s.weaponType == WEAPON_TYPE_CANNON) continue;
        const WeaponType* row = GetWeaponTypeRow(s.weaponType);
        if (!row) continue;
        if (!player) {
            ssSetLocalGlobal(plane->shape, row->storeShape, station);
            continue;
        }
        // Bay stations 0-3 also set the pylon shape in local globals 14-17.
        if (station < 4) ssSetLocalGlobal(plane->shape, Q71PylonShape, 14 + station);
        const std::int16_t shape = PlayerStoreShape(s.weaponType, station, s.count);
        if (shape != -1) ssSetLocalGlobal(plane->shape, shape, station);
    }
}

void UpdateStationShapeAfterRelease(std::int16_t planeId, int station) {
    Plane* plane = GetPlane(planeId);
    if (!plane || station < 0 || station >= PLANE_STATIONS) return;
    // Other planes simply lose the station's shape, whatever is left on it.
    if (plane->type != PLAYER_PLANE_TYPE) {
        ssSetLocalGlobal(plane->shape, -1, station);
        return;
    }
    const WeaponStation& s = plane->stations[station];
    const WeaponType* row = GetWeaponTypeRow(s.weaponType);
    auto setIfHandle = [&](int n) {
        const std::int16_t shape = ownShape(row, n);
        if (shape != -1) ssSetLocalGlobal(plane->shape, shape, station);
    };
    // The player's shape follows the count left after the release: own shape 1 at 0, 5 at 1, 6 at
    // 2, and unchanged at 3 or more.
    if (station < 4) {
        if (s.count == 0)
            setIfHandle(1);
        else if (s.count == 1)
            setIfHandle(5);
        else if (s.count == 2)
            setIfHandle(6);
    } else if (station < 6) {
        // Stations 4-5 show own shape 1; of the rest, 6-13 are cleared and 14 and up keep theirs.
        setIfHandle(1);
    } else if (station < SHOWN_STATIONS) {
        ssSetLocalGlobal(plane->shape, -1, station);
    }
    // The fired tally is keyed on the selected station's type; a selection outside the stations
    // reads type 0.
    const std::uint8_t selectedType =
        plane->selectedStation < PLANE_STATIONS ? plane->stations[plane->selectedStation].weaponType : 0;
    // Offline, a cannon release adds 5 to the tally; anything else adds 1.
    if (planeId == PlayerPlaneId && GetWeaponTypeRow(selectedType))
        PlayerTally.fired[selectedType] = static_cast<std::int16_t>(
            PlayerTally.fired[selectedType] + ((selectedType == WEAPON_TYPE_CANNON && !NetGameActive) ? 5 : 1));
    int team = 0, slot = 0;
    // Network games also credit the net player who owns the plane, by the released station's type.
    if (NetGameActive && GetWeaponTypeRow(s.weaponType) && FindNetPlayerOfPlane(planeId, &team, &slot))
        CountNetPlayerWeaponFired(team, slot, s.weaponType);
}

int FindWeaponOfClass(ObjectId id, int weaponClass) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 0;
    for (int station = 0; station < GUN_STATION; ++station) {
        const WeaponStation& s = plane->stations[station];
        // The first matching type is returned, so station order decides between two types of one
        // class.
        if (s.count > 0 && classOf(s.weaponType) == weaponClass) return s.weaponType;
    }
    return 0;
}

int FindFlightWeaponOfClass(std::int16_t flightId, int weaponClass) {
    const Flight* flight = GetFlightSlot(flightId);
    if (!flight) return 0;
    for (int i = 0; i < flight->memberCount && i < FLIGHT_MEMBERS; ++i) {
        if (flight->members[i] == -1) continue;
        if (const int type = FindWeaponOfClass(flight->members[i], weaponClass)) return type;
    }
    return 0;
}

int CountWeaponsOfClass(ObjectId id, int weaponClass) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 0;
    std::int16_t sum = 0;
    for (int station = 0; station < GUN_STATION; ++station) {
        const WeaponStation& s = plane->stations[station];
        if (classOf(s.weaponType) == weaponClass) sum = static_cast<std::int16_t>(sum + s.count);
    }
    return sum;
}

int HasGroundWeapons(const Plane* plane) {
    if (!plane) return 0;
    // Unlike the class queries, this scans every station, the gun's included.
    for (const WeaponStation& s : plane->stations)
        if (s.count > 0 && classOf(s.weaponType) == WEAPON_CLASS_GROUND) return 1;
    return 0;
}

int FlightHasGroundWeapons(std::int16_t flightId) {
    const Flight* flight = GetFlightSlot(flightId);
    if (!flight) return 0;
    for (int i = 0; i < flight->memberCount && i < FLIGHT_MEMBERS; ++i)
        if (HasGroundWeapons(GetPlane(flight->members[i]))) return 1;
    return 0;
}

double CalcFuelCapacity(const Plane* plane) {
    if (!plane || plane->type >= PLANE_TYPE_COUNT) return 0.0;
    const PlaneTypeData& row = PlaneTypeTable[plane->type];
    double capacity = row.internalFuel;
    // Each tank kind is added once when any station carries it, wing tanks as a pair: internal
    // 3000, centre 1000 and wing 800 give 5600 with both.
    if (FindStationWithWeapon(plane->id, WEAPON_TYPE_CENTRE_FUEL) != PLANE_STATIONS) capacity += row.centreTankFuel;
    if (FindStationWithWeapon(plane->id, WEAPON_TYPE_WING_FUEL) != PLANE_STATIONS) capacity += 2.0 * row.wingTankFuel;
    return capacity;
}

void UpdateFuelCapacity(Plane* plane) {
    if (plane) plane->fuel = static_cast<float>(CalcFuelCapacity(plane));
}

int ClampFuelToCapacity(Plane* plane) {
    if (!plane) return 0;
    const double capacity = CalcFuelCapacity(plane);
    if (plane->fuel <= capacity) return 0;
    plane->fuel = static_cast<float>(capacity);
    return 1;
}

void InitPlaneEcm(ObjectId id) {
    Plane* plane = GetPlaneSlot(id);
    if (!plane || plane->type >= PLANE_TYPE_COUNT) return;
    // Starts from the type's jammer strength; an ECM pod on any station adds 2.
    plane->ecmStrength = PlaneTypeTable[plane->type].jammerStrength;
    if (FindStationWithWeapon(id, ECM_POD) == PLANE_STATIONS) return;
    plane->ecmStrength = static_cast<std::uint8_t>(plane->ecmStrength + 2);
    // Only the plane in wing position 0 adds 2 to its flight's deviceFitted.
    if (GetWingPosition(*plane) == 0)
        if (Flight* flight = GetFlightSlot(plane->flight))
            flight->deviceFitted = static_cast<std::uint8_t>(flight->deviceFitted + 2);
}

int CanUseCountermeasures(std::uint8_t type) { return (type == 38 || (type >= 61 && type <= 65)) ? 0 : 1; }
