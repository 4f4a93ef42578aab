// Shared game state of the level life cycle that other subsystems read: the
// network-game flag and the game clock. The comms layer and the main loop write
// them; the frame clock and the game-time checks read them.
// PENDING: the rest of the shared game state (MissionStartTime, the level names, the player's plane
// pointer, the player state beyond the eye point and the military power) and
// the code that sets the clock, the mode and the player's plane
// come with the game main and level life cycle.
#pragma once

#include <cstdint>

#include "core/gametime.h"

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
// PENDING: the player state's view step belongs to the player state record
// and SetPlayerPlane (not built): 0 until they come. 1 not flying, 3
// commanding from the AWACS map, 7 flying a plane, 9 ejected, 10 the player's
// plane lost.
extern std::uint8_t PlayerViewStep;
// PENDING: the time skip's flags (the skip itself is not built): set while a
// skip runs; SkipUnderThreat (sim/planestate_pending.h) tells it to stop.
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
// flights. PENDING: written by the game main and level life cycle (not built);
// 0 until then. Read by the ground groups' activation and the ground units.
extern std::uint8_t PlayState;
