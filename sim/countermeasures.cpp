#include "sim/countermeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/fatal.h"
#include "core/gametime.h"
#include "flight/fmodel.h"
#include "missions/gameopts.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netspoof.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/planequery.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double DEGREES_TO_RADIANS = PI / 180.0;
constexpr double CLASS3_CHANCE_SCALE = 0.6;
constexpr double MAX_CROSS_SECTION = 9.0;
constexpr int PLAYER_CHAFF_CHANCE = 6;
constexpr int CHAFF_INDEX = 0, FLARE_INDEX = 1;  // Plane::decoys
// ConsiderCountermeasures: distances in world units >> 16.
constexpr std::int32_t CONSIDER_RANGE = 32, CONSIDER_NEAR = 9;
constexpr int CONSIDER_NEAR_ODDS = 50, CONSIDER_FAR_ODDS = 200;
constexpr int LURE_ODDS_TICKS = 200;

struct Direction {
    double n, e, d;
};
double dot(Direction a, Direction b) { return a.n * b.n + a.e * b.e + a.d * b.d; }
double angleBetweenUnits(Direction a, Direction b) { return std::acos(std::clamp(dot(a, b), -1.0, 1.0)); }
// The direction of flight of a heading and flight-path angle (up positive).
Direction flightDirection(double heading, double gamma) {
    return {std::cos(gamma) * std::cos(heading), std::cos(gamma) * std::sin(heading), -std::sin(gamma)};
}
// The unit vector from one world point to another in (north, east, down);
// the differences in 64 bits, since either point may lie anywhere on the map.
bool unitBetween(const IntVector& from, const IntVector& to, Direction* out) {
    const double n = static_cast<double>(static_cast<std::int64_t>(to.z) - from.z);
    const double e = static_cast<double>(static_cast<std::int64_t>(to.x) - from.x);
    const double d = static_cast<double>(static_cast<std::int64_t>(to.y) - from.y);
    const double len = std::sqrt(n * n + e * e + d * d);
    if (len <= 0) return false;
    *out = {n / len, e / len, d / len};
    return true;
}
// The larger horizontal axis distance between two world points (64 bits).
std::int64_t largerAxis(const IntVector& a, const IntVector& b) {
    return std::max(std::llabs(static_cast<std::int64_t>(a.x) - b.x), std::llabs(static_cast<std::int64_t>(a.z) - b.z));
}
// A weapon's direction of flight from its header's angles (pitch nose down positive).
Direction weaponDirection(const Weapon& weapon) {
    return flightDirection(static_cast<Angle>(weapon.heading) * ANGLE_TO_RADIANS,
                           -static_cast<std::int16_t>(weapon.pitch) * ANGLE_TO_RADIANS);
}
double seekerLimitOf(const Weapon& weapon) {
    const WeaponType* row = GetWeaponTypeRow(weapon.type);
    return row ? row->seekerLimit * DEGREES_TO_RADIANS : 0.0;
}
std::uint8_t seekerOf(const Weapon& weapon) {
    const WeaponType* row = GetWeaponTypeRow(weapon.type);
    return row ? row->seeker : std::uint8_t{SEEKER_NONE};
}
// A live incoming missile of the plane, or null.
Weapon* incomingOf(const Plane& plane) {
    Weapon* missile = plane.incomingMissile;
    if (!missile || !missile->live || (missile->flags & WEAPON_DEAD)) return nullptr;
    return missile;
}
bool isPlayerPlane(const Plane& plane) { return PlayerPlaneId >= 0 && plane.id == PlayerPlaneId; }
bool isOfPlayerFlight(const Plane& plane) {
    return !isPlayerPlane(plane) && PlayerFlightId >= 0 && plane.flight == PlayerFlightId;
}
// The realism table applies in single play and in co-operative network games.
bool realismScales() { return !NetGameActive || CoopGame; }

// The flare factor of the player's plane: 0.5 with the engines off, else 1.8
// less the mean engine speed of the two engines the plane hands to the model
// (a hot engine outshines the flare).
double playerFlareFactor() {
    const EngineRecord& left = PlayerFlightModel.engines[0];
    const EngineRecord& right = PlayerFlightModel.engines[1];
    if (!left.running && !right.running) return 0.5;
    const double power = std::clamp((left.spool + right.spool) / 2.0, 0.0, 1.0);
    return 1.8 - power;
}

// The plane may drop at all: it exists, flies and its type carries countermeasures.
Plane* dropper(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane || plane->onGround || !CanUseCountermeasures(plane->type)) return nullptr;
    return plane;
}

// Realism factors by who drops: [row][column], columns realism 1, 2, 3, other.
// Chaff has one factor for 3 and any other level.
constexpr double CHAFF_SCALE[3][4] = {{8.0, 2.0, 1.1, 1.1}, {7.0, 5.0, 3.0, 3.0}, {0.25, 0.9, 1.1, 1.1}};
constexpr double FLARE_SCALE[3][4] = {{6.0, 1.5, 0.9, 1.0}, {8.0, 6.0, 4.0, 4.0}, {0.25, 0.6, 0.8, 0.8}};

int launchCartridge(ObjectId id, int chance, std::uint8_t seeker) {
    Plane* plane = GetPlane(id);
    if (!plane) return 0;
    chance = scaleDropChance(*plane, chance, seeker);
    if (chance < 0) return 0;
    const std::uint8_t type = seeker == SEEKER_IR ? WEAPON_TYPE_FLARE : WEAPON_TYPE_CHAFF;
    const Vector3& v = plane->fmWorldVelocity;
    const double flightPath = std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y));  // down positive, as the header's pitch
    Weapon* cartridge = CreateWeapon(plane->pos.x, plane->pos.y, plane->pos.z,
                                     static_cast<Angle>(static_cast<std::int32_t>(flightPath * RADIANS_TO_ANGLE)),
                                     plane->heading, 0, plane->speed, type, -1, id, 0);
    const ObjectId decoy = cartridge ? cartridge->permanentId : ObjectId{-1};
    const int spoofed = SpoofMissile(chance, id, seeker, decoy);
    if (NetGameActive) {
        SendNetLaunchSpoof(chance, id, seeker, decoy);
        SendNetBlock(0);
    }
    // The returns refill the player's plane: another plane's cartridge is not one of them.
    if (GameMode == GAME_MODE_ARCADE && isPlayerPlane(*plane)) QueueStoreReturn(type);
    return spoofed;
}

void dropCartridge(ObjectId id, std::uint8_t seeker) {
    Plane* plane = dropper(id);
    if (!plane) return;
    std::int16_t& stock = plane->decoys[seeker == SEEKER_IR ? FLARE_INDEX : CHAFF_INDEX];
    if (stock <= 0) return;
    const int chance = seeker == SEEKER_IR ? flareDropChance(*plane) : chaffDropChance(*plane);
    if (seeker == SEEKER_IR) LaunchFlare(id, chance);
    else LaunchChaff(id, chance);
    --stock;
}

// The missile returns to the plane it was launched at.
void returnToLaunchTarget(Weapon* missile, Plane* plane) {
    missile->target = missile->launchTarget;
    missile->flags &= static_cast<std::uint8_t>(~WEAPON_DECOYED);
    plane->incomingMissile = missile;
}

// Per pass true with probability FrameTicks / odds.
bool rollTicksIn(int odds) { return static_cast<int>(Random15() % odds) < FrameTicks; }

}  // namespace

void GetPlaneAnglesRad(const Plane* plane, double* heading, double* pitch, double* roll) {
    if (heading) *heading = static_cast<Angle>(plane->heading) * ANGLE_TO_RADIANS;
    if (pitch) *pitch = -static_cast<std::int16_t>(plane->pitch) * ANGLE_TO_RADIANS;
    if (roll) *roll = -static_cast<std::int16_t>(plane->roll) * ANGLE_TO_RADIANS;
}

int flareDropChance(const Plane& plane) {
    const Weapon* missile = incomingOf(plane);
    if (!missile || largerAxis(missile->pos, plane.pos) > COUNTERMEASURE_RANGE) return 0;
    double heading = 0, pitch = 0;
    GetPlaneAnglesRad(&plane, &heading, &pitch, nullptr);
    Direction toPlane{};
    double theta = 0;
    if (unitBetween(missile->pos, plane.pos, &toPlane)) theta = angleBetweenUnits(toPlane, flightDirection(heading, pitch));
    double chance;
    if (isPlayerPlane(plane)) chance = 1.0 + playerFlareFactor() * theta * 3.819718634193078;
    else chance = 1.0 + theta * 5.729577951289617 * 2.0;
    return std::min(static_cast<int>(chance), 100);
}

int chaffDropChance(const Plane& plane) {
    const Weapon* missile = incomingOf(plane);
    if (!missile || largerAxis(missile->pos, plane.pos) > COUNTERMEASURE_RANGE) return 0;
    if (isPlayerPlane(plane)) return PLAYER_CHAFF_CHANCE;
    const double c = plane.type < PLANE_TYPE_COUNT ? std::min<double>(PlaneTypeTable[plane.type].radarCrossSection,
                                                                      MAX_CROSS_SECTION)
                                                   : MAX_CROSS_SECTION;
    const int chance = static_cast<int>((10.0 - c) * 3.0);
    return chance < 0 ? 0 : chance;
}

int scaleDropChance(const Plane& plane, int chance, std::uint8_t seeker) {
    if (realismScales()) {
        int row = -1;
        if (isPlayerPlane(plane)) row = 0;
        else if (isOfPlayerFlight(plane)) row = 1;
        else if (const Weapon* missile = incomingOf(plane)) row = PlayerPlaneId >= 0 && missile->launcher == PlayerPlaneId ? 2 : -1;
        else return -1;  // another plane with nothing coming drops nothing
        if (row >= 0) {
            const int realism = GetRealismOption();
            const int column = realism >= 1 && realism <= 3 ? realism - 1 : 3;
            const double factor = seeker == SEEKER_IR ? FLARE_SCALE[row][column] : CHAFF_SCALE[row][column];
            chance = static_cast<int>(chance * factor);
        }
    }
    return std::clamp(chance, 0, 100);
}

void DropFlare(ObjectId plane) { dropCartridge(plane, SEEKER_IR); }
void DropChaff(ObjectId plane) { dropCartridge(plane, SEEKER_RADAR); }
int LaunchFlare(ObjectId plane, int chance) { return launchCartridge(plane, chance, SEEKER_IR); }
int LaunchChaff(ObjectId plane, int chance) { return launchCartridge(plane, chance, SEEKER_RADAR); }

int SpoofMissile(int chance, ObjectId target, std::uint8_t seeker, ObjectId decoy) {
    const std::int32_t here = NetGameActive ? CommsInfo.localId : 0;
    int spoofed = 0;
    for (Weapon* weapon = FirstLiveWeapon(); weapon; weapon = NextLiveWeapon(weapon)) {
        if ((weapon->flags & WEAPON_DEAD) || weapon->owner != here || weapon->target != target) continue;
        const WeaponType* row = GetWeaponTypeRow(weapon->type);
        if (!row || row->seeker != seeker) continue;
        if (row->weaponClass == WEAPON_CLASS_HEAVY) chance = static_cast<int>(chance * CLASS3_CHANCE_SCALE);
        int r;
        do r = Random15() % 100;
        while (r == 0);
        if (r >= chance) continue;
        if (decoy == -1) FatalError("SpoofMissile: NULL target_ID\n");
        weapon->target = decoy;
        weapon->flags |= WEAPON_DECOYED;
        ++spoofed;
    }
    return spoofed;
}

void ConsiderCountermeasures(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    Weapon* missile = incomingOf(*plane);
    if (!missile || (missile->modeFlags & WEAPON_MODE_INTERCEPT)) return;
    const std::int32_t dx = std::abs((missile->pos.x >> 16) - (plane->pos.x >> 16));
    const std::int32_t dz = std::abs((missile->pos.z >> 16) - (plane->pos.z >> 16));
    const std::int32_t d = std::max(dx, dz);
    if (d > CONSIDER_RANGE) return;
    const int odds = d < CONSIDER_NEAR ? CONSIDER_NEAR_ODDS : CONSIDER_FAR_ODDS;
    if (static_cast<int>(Random15() % odds) > FrameTicks || !WeaponClosesOnPlane(missile, plane)) return;
    const std::uint8_t seeker = seekerOf(*missile);
    if (seeker == SEEKER_IR) DropFlare(id);
    else if (seeker == SEEKER_RADAR) DropChaff(id);
}

Vector3 LureMissilesToDecoy(Weapon* decoy, const Vector3& position, double speed, double gamma, double heading) {
    Plane* plane = GetPlane(decoy->launcher);
    Weapon* missile = plane ? incomingOf(*plane) : nullptr;
    if (missile && missile->target == plane->id) {
        // A long network frame may count more than 200 ticks: the odds stay at least 1.
        const int ticks = FrameTicks > 0 ? FrameTicks : 1;
        const int odds = std::max(LURE_ODDS_TICKS / ticks, 1);
        Direction sight{};
        if (Random15() % odds == 1 && unitBetween(missile->pos, plane->pos, &sight) &&
            angleBetweenUnits(weaponDirection(*missile), sight) < seekerLimitOf(*missile)) {
            missile->target = decoy->permanentId;
            missile->flags |= WEAPON_DECOYED;
        }
    }
    // It holds its heading and levels out: the aim lies one second of flight
    // ahead, 10 m lower for each radian of climb and 1 m above the level line.
    const double along = speed * std::cos(gamma);
    return Vector3{position.x + along * std::cos(heading), position.y + along * std::sin(heading),
                   position.z + 10.0 * gamma - 1.0};
}

void CheckDecoyedMissile(Weapon* missile, const Vector3& position, const Vector3& direction) {
    Plane* plane = GetPlane(missile->launchTarget);
    if (!plane) return;
    const double n = plane->pos.z * WORLD_UNITS_TO_METRES - position.x;
    const double e = plane->pos.x * WORLD_UNITS_TO_METRES - position.y;
    const double d = plane->pos.y * WORLD_UNITS_TO_METRES - position.z;
    const double len = std::sqrt(n * n + e * e + d * d);
    if (len > 0) {
        const double angle = angleBetweenUnits({direction.x, direction.y, direction.z}, {n / len, e / len, d / len});
        if (angle >= seekerLimitOf(*missile)) {
            // Out of sight of its launch target it keeps chasing the decoy.
            missile->flags &= static_cast<std::uint8_t>(~WEAPON_DECOYED);
            return;
        }
    }
    // The decoy by its local id: the spoof stored that id whoever dropped it.
    const Weapon* decoy = GetWeapon(missile->target);
    if (NetGameActive && decoy && decoy->owner != plane->owner) decoy = nullptr;
    if (!decoy) {
        if (NetGameActive) returnToLaunchTarget(missile, plane);
        return;
    }
    if (decoy->phaseTicks > DECOY_BURNOUT_TICKS) return;
    bool returns;
    if (IsHumanPlane(plane->id)) returns = RollReacquireChance();
    else if (isOfPlayerFlight(*plane)) returns = rollTicksIn(300);
    else returns = rollTicksIn(100);
    if (returns) returnToLaunchTarget(missile, plane);
}

bool RollReacquireChance() {
    int odds = 250;
    if (NetGameActive) {
        odds = 200;
    } else {
        switch (GetRealismOption()) {
        case 1: odds = 500; break;
        case 2: odds = 200; break;
        case 3: odds = 50; break;
        default: break;
        }
    }
    return rollTicksIn(odds);
}
