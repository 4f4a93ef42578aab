// Shared game state of the level life cycle that other subsystems read: the
// kind of game, what the flight shows, the level-end and pause requests, the
// game clock, the level and mission file names, the player's plane and the
// player state record. The launchers, the game main (sim/gamemain), the main
// loop (sim/mainloop) and the mission loaders (sim/loadworld) write them.
#pragma once

#include <cstdint>

#include "core/gametime.h"
#include "sim/objects.h"

// 1 while a network game is running (set and cleared by the comms layer).
extern std::uint8_t NetGameActive;
// The world's time: set by the mission loaders, advanced by the main loop (on the
// host only in a network game).
extern GameTime GameClock;

// Kind of game: 1 quick combat, 2 other single play and multiplayer, 3 campaign,
// 4 custom combat (set by the launchers).
extern std::uint8_t GameMode;
constexpr std::uint8_t GAME_MODE_CAMPAIGN = 3;
// 1 when the network game is co-operative (set by the RUDU description reader).
extern std::uint8_t CoopGame;
// The player's plane and its flight; -1 outside a flight (set with the player's plane).
extern std::int16_t PlayerPlaneId;
extern std::int16_t PlayerFlightId;
// The player state: the record that the player's controls and the aircraft
// systems keep. PlayLevel clears it after every flight.
struct PlayerStateRecord {
    // The player's control mode: 1 not flying (campaign between flights),
    // 3 commanding from the AWACS map, 7 flying a plane, 9 ejected, 10 the
    // demonstration (the player's plane handed to the AI).
    std::uint8_t controlMode;
    std::uint8_t flags;     // PLAYER_FLAG_* bits
    std::uint8_t warnings;  // PLAYER_WARN_* bits
    double storesDrag;      // drag index of the stores on stations 0-3 (the station code keeps it)
    // The player flight model's eleven control deflections (radians; index 0
    // is deflection 1): the moving parts of the player's aircraft follow them.
    double deflections[11];
    std::uint8_t cockpitFlags;  // PLAYER_COCKPIT_* bits
    ObjectId target;            // the player's target; -1 none
    std::int16_t parachute = -1;  // the player's parachute record after an ejection, -1 none
    double releaseAccum;        // accumulated release value of the weapon release
    std::int16_t countdown;     // ticks left on the player state's timer; a time skip step takes 1500
    // ms the side's AWACS leaves the player's flight out of its intercept
    // vectors: 15000 when the player answers a vector call (input/keycmds);
    // the player plane's pass runs it down (ai/playerplane).
    std::int16_t replyTimer;
    // The player flight model's control array (flight/fmshape shapes it, the
    // hand-over copies it into the model): sticks -1 to 1, brakes 0 to 1; the
    // pedals are PlayerControlState.rudder.
    double pitchStick, rollStick, flapLever, pitchTrim, leftBrake, rightBrake;
    std::uint8_t controlFlags;  // PLAYER_CONTROL_* bits
    // External force and moment (N, N m, body axes) on the player's model,
    // cleared after each hand-over.
    double externalForce[3], externalMoment[3];
    double throttleSum;         // sum of the engines' throttle x 0.5
    std::int16_t orientation[9];  // the model's orientation in 1.15 fixed point
    double groundLevel;         // down coordinate of the terrain under the player, m
    double sinkRate;            // m/s down at the last frame (the touchdown damage)
    std::int16_t scrapeTicks;   // ticks since the last belly-scrape damage
    std::uint8_t radioCalls;    // PLAYER_CALL_* bits: the player plane's calls already given
    // The engine sound of the player's shape (ai/playerplane): its rate and
    // volume, both 0 while nothing is heard.
    std::int32_t engineSoundRate, engineSoundVolume;
};
// PlayerState.controlFlags.
constexpr std::uint8_t PLAYER_CONTROL_REVERSION = 0x01;        // control reversion (the alpha laws)
constexpr std::uint8_t PLAYER_CONTROL_GROUND_WARNING = 0x02;   // the pull-up warning is on
constexpr std::uint8_t PLAYER_CONTROL_POSITION_FROZEN = 0x04;
constexpr std::uint8_t PLAYER_CONTROL_PARKED = 0x08;            // parked on the apron (AI mode 4)
constexpr std::uint8_t PLAYER_WARN_GROUND = 0x02;               // warnings: the pull-up call is active
// The player plane's own calls, each given once a flight (ai/playerplane).
constexpr std::uint8_t PLAYER_CALL_GEAR_DOWN = 0x01;
constexpr std::uint8_t PLAYER_CALL_SPEED_BRAKE = 0x02;
constexpr std::uint8_t PLAYER_CALL_AIRBORNE = 0x04;  // also: the player has taken off
// The view is inside the cockpit (the own plane hides its outside shape).
constexpr std::uint8_t PLAYER_COCKPIT_INSIDE = 0x01;
// The two cockpit display flags a crash clears.
constexpr std::uint8_t PLAYER_COCKPIT_DISPLAYS = 0x06;
constexpr std::uint8_t PLAYER_FLAG_AUTOPILOT = 0x02;  // the autopilot is engaged
constexpr std::uint8_t PLAYER_WARN_EDGE = 0x01;       // the map-edge warning was given on this approach
constexpr std::uint8_t CONTROL_MODE_CAMPAIGN = 1;
constexpr std::uint8_t CONTROL_MODE_AWACS = 3;
constexpr std::uint8_t CONTROL_MODE_FLYING = 7;
constexpr std::uint8_t CONTROL_MODE_DEMO = 10;
extern PlayerStateRecord PlayerState;
// The control mode under the name its readers use (the same byte).
extern std::uint8_t& PlayerViewStep;
// Set while a time skip runs (sim/timeskip.h, whose SkipUnderThreat tells it
// to stop).
extern std::uint8_t SkipInProgress;

// The player state's eye (canopy) point in 8-foot units, this frame's and the
// last frame's: the flight model's hand-over writes the current one, the
// player's flight-model step first moves it into the previous one.
extern double PlayerEyePosition[3];
extern double PlayerEyePositionPrevious[3];
// Throttle fraction of full dry (military) power, 0.555555: the player's
// engines map the throttle above it to the afterburner, and the auto-throttle
// stops at it.
extern double MilitaryPowerFraction;
// 0 while the level runs; any writer sets 1 to end it at the end of the frame
// (the main loop's level-end test clears it).
extern std::int16_t LevelEnd;
// 1 when the player left the flight through the end-of-mission menu while
// the plane was airborne (the debrief scores it); the controls' reset clears it.
extern std::uint8_t QuitWhileAirborne;
// The player's allegiance (0-14), set with the player's plane; the relation
// queries (GetPlayerRelation) measure every other allegiance against it.
extern std::uint8_t PlayerAllegiance;
// 1 while this frame is paused (the main loop sets it from the pause request).
extern std::uint8_t Paused;
// The local player's pause request (the pause key, the campaign's level end);
// the level set-up clears it.
extern std::uint8_t PauseRequest;
// What the game is showing: 0 a flight, 1 AWACS command from the map, 3 the
// flight recorder's viewer, 4 the external view, 6 the campaign between
// flights. Written by the main menu (0, 3), the AWACS map (0, 1, 6) and the
// campaign's level end in the game main and the main loop (6); read by the
// main loop, the plane state changes, the ground groups and the ground units.
extern std::uint8_t PlayState;
// Raised by the flight AI when the player's own flight changes its mode, its
// subroute task or runs low on fuel, for the displays that follow the flight.
extern std::uint8_t PlayerFlightChanged;

// Kinds of game beyond the campaign.
constexpr std::uint8_t GAME_MODE_ARCADE = 1;
constexpr std::uint8_t GAME_MODE_SINGLE = 2;
constexpr std::uint8_t GAME_MODE_CUSTOM = 4;
// PlayState values that the game main and the main loop test.
constexpr std::uint8_t PLAY_STATE_AWACS = 1;
constexpr std::uint8_t PLAY_STATE_ACMI = 3;
constexpr std::uint8_t PLAY_STATE_BETWEEN_FLIGHTS = 6;

// The time the mission starts (set with the game clock by the PDL reader).
extern GameTime MissionStartTime;
// The level names, up to 20 characters: the level colour file and the level
// directory under "\lev\" (set by the PDL reader, "red1000" in a campaign).
constexpr int LEVEL_NAME_SIZE = 21;
extern char LevelColourName[LEVEL_NAME_SIZE];
extern char LevelDirName[LEVEL_NAME_SIZE];
// The mission's UDL and MDL file names, up to 260 characters (set by the
// screens and the PDL reader): plain names below "\UDL\" and "\MDL\", or
// whole paths in custom combat.
constexpr int MISSION_FILE_NAME_SIZE = 261;
extern char UdlFileName[MISSION_FILE_NAME_SIZE];
extern char MdlFileName[MISSION_FILE_NAME_SIZE];
// The plane the local player's team entry names (set by the PDL reader, or
// the network layer's team entry); -1 none.
extern std::int16_t DesignatedPlayerPlane;
// The front-end screen the game main shows when the flight is over (set by
// the launchers).
extern std::uint8_t NextFrontEndScreen;
// 1 while LaunchGame runs a flight (a second launch returns at once).
extern std::uint8_t LaunchGuard;
// Set by every launch; read by the debrief and the screens.
extern std::uint8_t FlightLaunched;
// 1 while no flight view is shown (a campaign between flights).
extern std::uint8_t ViewSuspended;
// 1 while the AWACS map covers the view (the AWACS map sets it).
extern std::uint8_t AwacsMapShown;
// Frames left before the flight window is entered: 5 when the main loop
// starts, counted down to 0.
extern std::uint8_t StartCountdown;
// While set the cloud fog draws nothing: set before each screen wipe, cleared
// when the main loop starts and after a campaign level end.
extern int FogOff;
// 1 while AWACS command is on (the player commands from the map).
extern std::uint8_t AwacsCommand;
// Set by every mission load.
extern std::uint8_t MissionLoaded;
