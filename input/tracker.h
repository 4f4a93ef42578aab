// Head-tracker probe at start-up.
#pragma once

#include <cstdint>

// Tracker type the game options name ("GAME.CFG"'s VRHELMET): 0 none, 1 VFX1,
// 2 i-glasses, 3 Cybermax; and the com port (1-4) of types 2 and 3.
extern std::uint8_t HeadTrackerType;
extern std::uint8_t HeadTrackerPort;

// Probes the tracker type that the options name; a tracker that is not found
// is fatal with its own message. Returns the type.
int InitHeadTracker();
