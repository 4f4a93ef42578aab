// Head-tracker probe at start-up.
#pragma once

#include <cstdint>

// Tracker type the game options name: 0 none, 1 VFX1, 2 i-glasses, 3 Cybermax.
// PENDING: read from "GAME.CFG" once the option file is loaded at start-up.
extern std::uint8_t HeadTrackerType;

// Probes the tracker type that the options name; a tracker that is not found
// is fatal with its own message. Returns the type.
int InitHeadTracker();
