// The HUD pitch ladder: a ".lad" file (under "hudtest\" or the base
// directory's "huddle\") defines named points, bar shapes of solid and
// stippled lines between them and a list of bars, each a shape at a pitch
// with an optional label. Everything is resolved at load (point ids to
// slots, scales applied), so a frame only rotates the points of the bars near
// the current pitch around the HUD boresight. The files are untrusted: every
// error is fatal with its line. Game thread only.
#pragma once

#include <cstdint>

constexpr int LADDER_POINTS = 30;     // points per file, and point slots per bar
constexpr int LADDER_ENDPOINTS = 30;  // endpoint entries per definition (14 lines)
constexpr std::uint8_t LADDER_END = 0xFF;
constexpr std::int32_t LADDER_DEFAULT_RANGE = 5;
constexpr std::int32_t LADDER_DEFAULT_HEIGHT = 162;

struct LadderBarDef {
    LadderBarDef* next;
    LadderBarDef* prev;
    char* name;
    std::uint8_t* endpoints;  // slot pairs ended by LADDER_END; null while the definition is open
    std::uint8_t* mirror;     // per line: drawn with x mirrored (XFLIP)
    std::uint8_t* kinds;      // per line: 0 solid, 1 stippled
    std::int8_t textPoint;    // label anchor slot, -1 none
    std::uint8_t justify;     // 0 left, 1 centred, 2 right
};

struct LadderBar {
    LadderBar* next;
    LadderBar* prev;
    std::int32_t value;  // pitch, 16-bit angle units
    LadderBarDef* definition;
    std::int16_t points[LADDER_POINTS][2];
    char* text;          // null: no label
};

struct LadderSet {
    LadderBarDef* definitions;  // newest first
    LadderBar* bars;            // newest first: the last BAR of the file draws first
    std::int32_t range;         // visibility half-window, angle units
    std::int32_t height;        // pixels per quarter turn of pitch
};

// Reads "<name>.lad" and selects it; null (and nothing selected) when the
// file exists in neither place.
LadderSet* OpenLadders(const char* name);
// Selects the set DrawLadderBars draws; returns the previous one (x and y
// are ignored).
LadderSet* SelectLadderSet(LadderSet* set, std::int32_t x, std::int32_t y);
LadderSet* SelectedLadderSet();
// The bars within the range of pitch, shifted by the pitch and turned by the
// roll around the HUD boresight point; the windows stay set to the ladder's.
void DrawLadderBars(int colour, std::int32_t pitch, std::int32_t roll);
// The named HUD display: DrawLadderBars in HUDCOL with the player plane's
// negated pitch and roll.
void DoLadders();
// The set the avionics start-up loaded ("q71"), kept for the HUD.
extern LadderSet* HudLadderSet;
