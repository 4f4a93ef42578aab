// PENDING: ending a demonstration flight from the keyboard (the end-of-flight
// keys are not built). When the "Q71_DEMO_FRAMES" variable asks for a
// demonstration (a NAME=VALUE word of the command line sets it), the front
// end carries out the main menu's DEMO item once it is built, and the level
// ends after that many frames, as the end-of-flight keys will end it; the
// front end then goes on in the menu.
#pragma once

#include <cstdint>

// Flies the menu's demonstration for `frames` frames (at least 1).
void RunMenuDemo(std::uint32_t frames);
// The frame count that "Q71_DEMO_FRAMES" asks for; 0 when unset or not a
// number from 1 to 1000000.
std::uint32_t DemoFramesRequested();
