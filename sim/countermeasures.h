// Countermeasures: flares against infra-red seekers, chaff against radar
// seekers and the player's towed decoy. A drop creates a short-lived
// cartridge (weapon type 75 flare or 76 chaff) and gives every missile of the
// matching seeker that homes on the plane a chance to switch to it (it is
// spoofed, flag WEAPON_DECOYED, its launch target kept); a spoofed missile may
// return to its real target when the cartridge burns out. Callers: the
// display commands (the player's drops), the AI's missile-threat step
// (ConsiderCountermeasures), the weapon flight step (the towed decoy's lure
// and aim, the decoyed missile's check) and the spoof message's receiver.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

struct Plane;
struct Weapon;

// Beyond this many world units (27 km) on the larger horizontal axis between
// missile and plane a drop has no chance against the missile.
constexpr std::int32_t COUNTERMEASURE_RANGE = 2834645;
// A spoofed missile may return only once its cartridge has this many ticks
// (1/50 s) or fewer left in its step.
constexpr std::int16_t DECOY_BURNOUT_TICKS = 55;

// One flare or chaff drop from the plane: nothing for a missing plane, a
// plane on the ground or a type without countermeasures, nor without stock;
// otherwise the counter goes down by one (chaff is decoys[0], flares
// decoys[1]) and the cartridge is launched with the chance against the
// plane's incoming missile.
void DropFlare(ObjectId plane);
void DropChaff(ObjectId plane);
// Launches the cartridge with the chance (scaled by the realism table in
// single play and co-operative games, then held to 0-100) and spoofs the
// missiles homing on the plane; sends the spoof in a network game, queues the
// cartridge's return in Quick Combat for the player's plane. The number of
// missiles spoofed; 0 when no cartridge was made.
int LaunchFlare(ObjectId plane, int chance);
int LaunchChaff(ObjectId plane, int chance);
// Every live weapon simulated here that homes on the target with that seeker
// kind (1 infra-red, 2 radar) switches to the decoy with the chance in 100
// (r = random mod 100 drawn again while 0; switched when r < chance); a
// class-3 weapon lowers the chance to 0.6 of itself for itself and every
// later weapon. Switching onto decoy -1 is fatal ("SpoofMissile: NULL
// target_ID\n"). The number of weapons switched.
int SpoofMissile(int chance, ObjectId target, std::uint8_t seeker, ObjectId decoy);
// The AI's decision each pass for a plane with an incoming missile (not in
// intercept-point mode) within 32 x 2^16 world units: with probability about
// ticks / 50 (near) or ticks / 200 (far), while the missile closes, a flare
// against an infra-red seeker or chaff against a radar seeker.
void ConsiderCountermeasures(ObjectId plane);
// The towed decoy's part of its flight step (type 74): it may lure its
// launcher's incoming missile onto itself, and gives its aim point (metres,
// north, east, down) from its flight state (position, speed m/s, flight-path
// angle up positive and heading, radians).
Vector3 LureMissilesToDecoy(Weapon* decoy, const Vector3& position, double speed, double gamma, double heading);
// A decoyed missile after its steering step (its position in metres and unit
// direction of flight): it stops being decoyed when its launch target leaves
// its seeker cone, and returns to that target when the decoy is gone (network
// games) or burning out, by chance.
void CheckDecoyedMissile(Weapon* missile, const Vector3& position, const Vector3& direction);
// One pass's roll for a missile on a decoy returning to a human player's
// plane: true with probability FrameTicks / N, N = 200 in network games, else
// 500, 200, 50 at realism 1, 2, 3 and 250 at any other level.
bool RollReacquireChance();
// The plane's attitude in radians from its header: heading 0 to 2 pi (0
// north), pitch and roll as the flight model counts them (nose up, right wing
// down positive).
void GetPlaneAnglesRad(const Plane* plane, double* heading, double* pitch, double* roll);

// The parts of a drop's chance, for the drops above and their tests.
// Against the plane's incoming missile before scaling: 0 without one or
// beyond COUNTERMEASURE_RANGE; flares from the angle between the missile's
// line to the plane and the plane's direction of flight, chaff from the type's
// radar cross-section (6 for the player's plane).
int flareDropChance(const Plane& plane);
int chaffDropChance(const Plane& plane);
// The realism table's scaling for a drop of that seeker kind, held to 0-100;
// -1 when the plane drops nothing (scaled games: a plane neither the player's
// nor of the player's flight without an incoming missile).
int scaleDropChance(const Plane& plane, int chance, std::uint8_t seeker);
