/*
 * Runs the main menu's demonstration for a requested number of frames by installing a per-frame
 * hook that ends the level, and reads that count from the environment.
 */
#include "gui/demo_pending.h"

#include <cstdio>
#include <cstdlib>

#include "avionics/director.h"
#include "gui/mainmenu.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/mainloop.h"

namespace {

std::uint32_t demoFrames = 0;
std::uint32_t framesIn3D = 0;

void endDemoAfterFrames() {
    if (FlightWindow.isFast3DWindow && FlightWindow.isFast3DWindow()) ++framesIn3D;
    // Ends the level once the level's frame count reaches the request; framesIn3D only feeds the
    // closing report.
    if (LevelFrameCount >= demoFrames) LevelEnd = 1;
}

}  // namespace

std::uint32_t DemoFramesRequested() {
    const char* text = std::getenv("Q71_DEMO_FRAMES");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // The whole text must be a number from 1 to 1000000: "250" gives 250, while "25x" or "0" give
    // 0.
    if (*end || value < 1 || value > 1000000) return 0;
    return static_cast<std::uint32_t>(value);
}

void RunMenuDemo(std::uint32_t frames) {
    demoFrames = frames ? frames : 1;
    framesIn3D = 0;
    LevelFrameHook = endDemoAfterFrames;
    MainMenuDemonstration();
    // The hook is removed after the demonstration, so it applies only to this flight.
    LevelFrameHook = nullptr;
    std::fprintf(stderr, "DEMO: %u frames flown, %u in the 3D view\n", static_cast<unsigned>(LevelFrameCount),
                 static_cast<unsigned>(framesIn3D));
}
