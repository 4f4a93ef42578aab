// PENDING: the main menu's DEMO item (the main menu is not built). The front
// end's stand-in runs it at start when the "Q71_DEMO_FRAMES" variable asks for
// a demonstration (a NAME=VALUE word of the command line sets it): the
// default mission flies as the demonstration for that many frames (the
// headless input script of the stand-in ends the level then, as the
// end-of-flight keys will) and the front end goes on.
#pragma once

#include <cstdint>

// Flies the demonstration for `frames` frames (at least 1) through LaunchGame.
void RunMenuDemo(std::uint32_t frames);
// The frame count that "Q71_DEMO_FRAMES" asks for; 0 when unset or not a
// number from 1 to 1000000.
std::uint32_t DemoFramesRequested();
