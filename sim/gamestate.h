// Shared game state of the level life cycle that other subsystems read: the
// network-game flag and the game clock. The comms layer and the main loop write
// them; the frame clock and the game-time checks read them.
// PENDING: the rest of the shared game state (GameMode, PlayState, LevelEnd,
// PauseRequest, Paused, CoopGame, MissionStartTime, the level names) and the
// code that sets the clock come with the game main and level life cycle.
#pragma once

#include <cstdint>

#include "core/gametime.h"

// 1 while a network game is running (set and cleared by the comms layer).
extern std::uint8_t NetGameActive;
// The world's time: set by the mission loaders, advanced by the main loop (on the
// host only in a network game).
extern GameTime GameClock;
