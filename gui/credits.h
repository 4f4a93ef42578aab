// The credits screen (window 50), from the main menu's CREDITS item: the
// logo (icon 0) fades in and out once, then the credits text scrolls up
// through the text area, pass after pass, one pixel a front-end tick, with a
// black tick between passes. Confirm goes back to the main menu. Game thread.
#pragma once

#include <cstdint>

#include "core/datapath.h"

struct BitmapRegion;
struct GuiEvent;
struct GuiWindow;

constexpr int CREDITS_WINDOW_ID = 50;
enum CreditsGadget : std::int32_t { CREDITS_CONFIRM = 0, CREDITS_TEXT_AREA = 1, CREDITS_BACKDROP = 2 };
constexpr int CREDITS_FADE_TICKS = 64;

struct CreditsState {
    std::uint8_t* sourcePalette = nullptr;  // icon 0's palette, 8-bit guns (interface block)
    std::uint8_t* workPalette = nullptr;    // the faded copy shown (interface block)
    char textPath[DataPathMax] = {};
    std::int32_t scrollOffset = 0;  // pixels the text has moved up; starts at -(text area height)
    std::int32_t scrollEnd = 0;     // 15 x lines + 75
    std::uint8_t fading = 0;
    std::int32_t fadeCounter = 0;  // -64..-1 fading in, 0..63 fading out
    std::uint32_t lastTick = 0;    // the front-end tick of the last step
};
extern CreditsState Credits;
extern GuiWindow CreditsWindow;
extern BitmapRegion CreditsTextArea;

// Fatal "Cannot find Gadget %s in CREDITS xlate table" for an unknown name.
std::int32_t CreditsGetGagetId(const char* name);
// Builds the window hidden (with the front end).
void BuildCredits();
void OpenCredits();
// One step of the fade or the scroll, at most once per front-end tick.
void CreditsFrame();
int CreditsEvent(GuiEvent* event);
void CloseCredits();
// Forgets the built window (tests, after the interface registry was reset).
void ResetCreditsWindow();
