// Plane state changes that the rest of the world must hear about, each with
// its consequences in a fixed order (network, flight recorder, AWACS map,
// collision events, radio calls, force feedback): hits, disabling, kills,
// crashes and removals, the AI mode, the jammer and radar-lock upkeep, the
// threat and kill radio calls, and the change of the player's plane and the
// player's ejection. Callers: the per-pass plane update and collisions
// (sim/planeupdate), weapon impacts, the AI, the key commands, the AWACS
// screens. Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Plane;

// The wreck life of a killed plane in ticks: any plane, the player's in a
// network game, the player's offline.
constexpr std::int16_t WRECK_TICKS = 275;
constexpr std::int16_t PLAYER_WRECK_TICKS_NET = 200;
constexpr std::int16_t PLAYER_WRECK_TICKS = 400;
// Shape sequences the state changes run.
constexpr int SEQ_WRECK_FIRE = 147;
constexpr int SEQ_WRECK = 18;
constexpr int SEQ_EJECT = 11;
// Player-state view steps.
constexpr std::uint8_t VIEW_STEP_FLYING = 7;
constexpr std::uint8_t VIEW_STEP_EJECTED = 9;
constexpr std::uint8_t VIEW_STEP_DEAD = 10;

// The plane's destruction (nothing for a missing or already dead plane).
void KillPlane(ObjectId id);
void KillPlaneIfExists(ObjectId id);
// Takes the plane out of the world without a kill (landed, left, written off).
void RemovePlane(ObjectId id);
// The plane goes down: the crew may eject; nothing when already disabled.
void DisablePlane(ObjectId id);
// Sets up the AI's fall of a disabled plane (random turn, bank within the
// plane's load limit, stage 41).
void StartDisabledFall(Plane* plane);
// A weapon's damage reaches the plane (on the owning machine).
void HitPlane(ObjectId attacker, ObjectId id, std::uint8_t damage, std::uint8_t weaponType);
// The plane hits the sea or the ground (CrashPlane, which also puts it at sea
// level) or something in place (CrashPlaneInPlace): local, live planes only.
void CrashPlane(ObjectId id);
void CrashPlaneInPlace(ObjectId id);
// The wreck's shape sequence.
void RunWreckSequence(Plane* plane);
// Changes the plane's AI mode: 1 accepted, 0 refused (the old mode stays).
// Modes above 31 are refused.
int SetPlaneAIMode(ObjectId id, std::uint8_t mode);

// The jammer: on (cursor reset) and off for planes that carry one; one step
// of its scan over the enemy planes in reach.
void SwitchEcmOn(ObjectId id);
void SwitchEcmOff(ObjectId id);
void ScanEcmTarget(ObjectId id);
// Clears the painted flag on one call in five on average.
void DecayRadarLockFlag(ObjectId id);

// Radio calls: the threat warning of a computer-flown plane, the kill call.
void CallThreatWarning(ObjectId id);
void CallKill(ObjectId killer, ObjectId victim, std::uint8_t weaponType);
// The kill call of a local plane that destroyed a ground unit: a cheer for a
// unit allied to its flight (one of two calls at random), the kill call for
// an enemy's. Nothing when the killer is not a plane or either is missing.
void AnnounceGroundKill(ObjectId killer, ObjectId unit);

// The player's plane: a change asked for (-1 none), done by the next mobile
// pass; NO_PLAYER_PLANE_REQUEST while none is pending.
constexpr std::int16_t NO_PLAYER_PLANE_REQUEST = -2;
extern std::int16_t PlayerPlaneRequest;
void RequestPlayerPlane(std::int16_t id);
void SetPlayerPlane(std::int16_t id);
// The player leaves the plane (nothing in a network game): the player state
// becomes the ejected pilot's (view step 9) with its parachute.
void EjectPlayer();
// The plane the player ejected from last; -1 before any ejection.
extern ObjectId EjectedPilotId;

// The ejection record read by the debrief and scoring.
struct EjectionRecord {
    std::uint8_t ejected;
    std::int32_t tileColumn, tileRow;  // x and z >> 19
    std::uint8_t hour, minute, second;
};
extern EjectionRecord PlayerEjection;
// 1 once the player has ejected in this flight.
int PlayerHasEjected();
