// The plane AI's pass over one computer-flown plane: load it into the general
// flight model's working record, compute the step's limits, keep its targets,
// run the handler of its AI mode and store the demands back for the flight
// model. The world's plane update calls UpdatePlaneAI for every plane but the
// player's, before any plane moves. Game thread only.
#pragma once

#include <cstdint>

struct Plane;
struct Weapon;

constexpr int AI_MODE_COUNT = 32;
constexpr int MANOEUVRE_COUNT = 46;

// The debugging names of the modes (0-31) and manoeuvres (0-45); "?" outside.
const char* AiModeName(int mode);
const char* ManoeuvreName(int manoeuvre);

// One plane's AI pass (nothing for an id GetPlane refuses).
void UpdatePlaneAI(std::int16_t planeId);
// The fixed-wing handler of the current plane's mode (modes 0 and above 31
// run nothing), then, in airborne modes, the gear and engine upkeep.
void UpdatePlaneAIMode();
// The helicopter handler of the current mode (above 31: nothing).
void UpdateHelicopterAIMode();
// The autopilot's use of the AI: loads the plane (the player's) into the
// working record, runs the handler of AI mode `mode` for its kind of aircraft
// and leaves the demands in AiHeadingOut (rad), AiPitchOut (the required
// altitude, down m: the autopilot's second target) and AiSpeedOut (m/s).
// The plane's own flight model keeps flying it: nothing is stored back.
void RunAutopilotManoeuvre(Plane* plane, int mode);
extern double AiHeadingOut, AiPitchOut, AiSpeedOut;
// Target upkeep of a fixed-wing plane in the air: sensors, missile threat,
// the flight role's engagement rules, the flight's dogfight; ends with
// RefreshAirTarget.
void UpdatePlaneAITargets();
// The air target by mode, made the working record's target.
void RefreshAirTarget();
// Countermeasures, missile evasion and the reaction to the threat plane.
void CheckMissileThreat();
// The weapon (or the decoy it chases) homes on the plane.
bool IsMissileAimedAtPlane(const Plane* plane, const Weapon* weapon);
// Threat flight of the plane's flight seen by it (the gate of radio call 71).
bool IsThreatFlightSeen(const Plane* plane);

// Clock position 0-11 (0 twelve o'clock) of a bearing seen from a heading,
// and a distance in whole nautical miles, as the radio calls give them.
int ClockPosition(double bearing, double heading);
int RangeNauticalMiles(double metres);
// A bearing in degrees to the nearest 5 (0-355).
int CompassBearing5(double bearing);

// The mission-wide engagement rules are the player description's
// DefensiveCapsFlag and DefensiveEscortsFlag (missions/readpdl.h).
