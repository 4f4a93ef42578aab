// Aircraft damage: the 32 system damage values of every plane (0 intact to
// 100 destroyed), how hits spread over them, the evaluation that destroys a
// plane, makes a computer crew abandon it, warns the player and lets damage
// grow on its own, the damage shape sequences, and the mission's scheduled
// failures of the player's systems. Hits come from the plane store (HitPlane),
// blasts and the controls; the world pass and the network receiver run the
// evaluation. Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Plane;

// System indices into Plane::damage.
enum : int {
    DAMAGE_AC_GENERATOR = 0,
    DAMAGE_AIRBRAKE = 1,
    DAMAGE_AIRFRAME_LEFT = 2,
    DAMAGE_AIRFRAME_RIGHT = 3,
    DAMAGE_AUX_POWER = 4,
    DAMAGE_COMMUNICATIONS = 5,
    DAMAGE_CONTROL_SURFACES = 6,
    DAMAGE_ENGINE_1 = 7,
    DAMAGE_ENGINE_2 = 8,
    DAMAGE_FUEL_SYSTEM = 9,
    DAMAGE_CANNON = 10,
    DAMAGE_HUD = 11,
    DAMAGE_HYDRAULICS = 12,
    DAMAGE_IRST = 13,
    DAMAGE_LANTIRN = 14,
    DAMAGE_AVIONICS_FIRST = 15,  // 15-20 count as one avionics system
    DAMAGE_AVIONICS_LAST = 20,
    DAMAGE_AVIONICS_WARNING = 21,
    DAMAGE_NOSE_WHEEL_STEERING = 22,
    DAMAGE_CREW_STATION = 23,
    DAMAGE_CABIN_PRESSURE = 24,
    DAMAGE_RADAR = 25,
    DAMAGE_ENGINE_1_REHEAT = 26,
    DAMAGE_ENGINE_2_REHEAT = 27,
    DAMAGE_ENGINE_BAY = 28,
    DAMAGE_WEAPONS_BAY = 29,
    DAMAGE_WHEEL_BRAKES = 30,
    DAMAGE_UNDERCARRIAGE = 31,
};

// The systems report's name of each system; null for those it never lists
// (avionics 16-21 are shown as the worst of 15-20 under "AVIONICS").
extern const char* const SystemDamageNames[32];
constexpr const char* FUEL_LEAK_TEXT = "WARNING - FUEL LEAK!";

// Plane::damageShown bits: which damage sequences the player's type shows.
constexpr std::uint8_t DAMAGE_SHOWN_SYSTEMS = 0x01;
constexpr std::uint8_t DAMAGE_SHOWN_LEFT = 0x02;
constexpr std::uint8_t DAMAGE_SHOWN_RIGHT = 0x04;
constexpr std::uint8_t DAMAGE_SHOWN_ENGINES = 0x08;

// Set when the player's systems report must be rebuilt (hits above 1, a
// scheduled failure); the evaluation of the player's plane rebuilds it.
extern std::uint8_t SystemsReportRefresh;

// Mission failures of the player's systems (the PDL's DAMAGE_PLAYER lines).
constexpr int MAX_SCHEDULED_FAILURES = 20;
struct ScheduledFailure {
    std::int32_t system;     // 0-31
    std::uint8_t value;      // the damage the system takes (set, not added)
    std::int32_t countdown;  // ticks left; -1 once applied
};
extern ScheduledFailure ScheduledFailures[MAX_SCHEDULED_FAILURES];
extern int ScheduledFailureCount;
// 1 while the scheduled failures count down (cleared to hold them).
extern std::uint8_t ScheduledFailuresEnabled;

// All 32 values 0, no last attacker, the damage flags word 0, no damage
// shown, the airbrake working; the player's report flag cleared. Works on any
// slot (the plane store calls it while it builds the record).
void ResetPlaneDamage(ObjectId plane);
// A hit on a plane flown in detail: the player's own plane counts the realism
// level outside network games; the amount spreads at random over the 32
// systems, the shapes show it, peers hear it, a set shake flag shakes the
// camera by the distance to the plane, and the evaluation runs.
void DamagePlane(ObjectId plane, int amount, int shake);
// A hit on a plane of a flight that is not flown in detail: the spread, and
// the plane leaves the world at once when the damage is heavy.
void DamagePlaneSystems(ObjectId plane, int amount);
// The evaluation (every world pass, and after each change).
void UpdatePlaneDamage(ObjectId plane);
// Runs the damage shape sequences: the player's type once each, every other
// type on each call.
void ShowPlaneDamage(Plane* plane);

// Appends a failure in `seconds` (x 50 ticks); 0 when 20 are queued or the
// system is outside 0-31, else 1.
int ScheduleFailure(int system, int value, int seconds);
void ClearScheduledFailures();
// Counts the player's failures down by the frame's ticks and applies the
// due ones; 1 when any was applied.
int ApplyScheduledFailures();

// The controls pass's systems step of the player's plane: an open canopy
// closes in flight above its speed limit (the failures count down in the
// evaluation).
void UpdatePlayerSystems();
