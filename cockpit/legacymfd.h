// The second MFD set: a fixed table of 54 buttons on three displays (17
// buttons and a screen area each) that the zoomed cockpit instruments 1, 2
// and 4 carry. The player presses them with Ctrl and a letter; the cockpit
// pass and key commands press them by page and index. Nothing draws the
// pages; what the set changes is its own buttons and, through some of them,
// the targeting, the shoot list's PRIORITY flag, the warning receiver's ECM
// flag, the master mode and selected station, and the picture of window 2.
// One instance for the whole run: nothing resets it between flights.
#pragma once

#include <cstdint>

constexpr int LEGACY_PAGES = 3;
constexpr int LEGACY_PAGE_BUTTONS = 18;
constexpr int LEGACY_BUTTONS = LEGACY_PAGES * LEGACY_PAGE_BUTTONS;

constexpr std::uint8_t LEGACY_AREA = 0x01;      // the page's screen area, not a button
constexpr std::uint8_t LEGACY_STAY_ON = 0x02;   // a radio press never switches it off
constexpr std::uint8_t LEGACY_REPEAT = 0x04;    // held-down repeat (the autopilot steps)
constexpr std::uint8_t LEGACY_DISABLED = 0x08;  // a press does nothing

struct LegacyMFDButton {
    std::uint8_t state;
    std::uint8_t pictureSlot;
    std::uint16_t unused;
    std::int16_t x, y, width, height;
    std::int8_t radioGroup;
    std::uint8_t shown;
    std::uint8_t flags;
    std::uint8_t spare;
    const char* label;
    const char* shortLabel;
    std::uint8_t key;  // scan code of its letter
    void (*handler)();
};
extern LegacyMFDButton LegacyMFDButtons[LEGACY_BUTTONS];

struct LegacyMFDState {
    std::int16_t currentButton;
    std::uint8_t tialdActive;
    std::uint8_t trackingState;
    std::uint8_t rangeStep;  // 0-4
    std::uint8_t priorityFlag;
    std::uint8_t ecmFlag;
    const char* statusQueue[10];
    std::int16_t statusCount;
    std::uint8_t autopilotSelected;
    std::int16_t repeatCounter;
};
extern LegacyMFDState LegacyMFD;

// The autopilot's presets, shared with the autopilot step and the autopilot
// page: altitudes in metres (negative above sea level), speeds in m/s, the
// heading in radians (-pi to pi). Nothing resets them between flights.
struct AutopilotPresetsRecord {
    double apWaypointAltitude;
    double apWaypointSpeed;
    double apHeading;
    double apAltitude;
    double apHeadingSpeed;
    double apTrackSpeed;
    double apSpeed;
};
extern AutopilotPresetsRecord AutopilotPresets;

// Presses button index 0-17 of page 0-2; anything outside does nothing.
void PressLegacyMFDButton(int index, int page);
// 1 when that button is on; 0 outside the table.
std::uint8_t IsLegacyMFDButtonOn(int index, int page);
// Ctrl + letter with instrument 1, 2 or 4 zoomed: presses the page's button of that key.
void LegacyMFDKeyPress(std::uint8_t code);
// Once a frame: the key selection counter 1 becomes 2, and 2 goes back to 0 once Ctrl is up.
void StepLegacyMFDKeys();
// Appends a status text for the SYSTEMS display (10 at most; the text is not copied).
void PostSystemsMessage(const char* text);
// Entering air-to-air: SEA EAGLE off, JTIDS and DASS on.
void SetLegacyMFDAirToAir();
// The button table and the set's state as at program start (tests).
void ResetLegacyMFDSet();
