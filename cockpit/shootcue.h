// The HUD's target symbols and the designator and search boxes: the mode
// displays collect the objects the avionics know about into a small list
// (symbols that fall on top of each other merge into one with a count), draw
// it in one pass and hand over to the targeting's shoot-target update, which
// moves the designator box onto the target or sweeps the search box. HUD
// coordinates of the HUD viewport. Game thread only, inside the HUD run.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int HUD_SYMBOLS = 50;
// Symbols whose points lie closer than this (squared: 900) merge.
constexpr std::int32_t HUD_SYMBOL_MERGE = 30;

struct HudSymbol {
    std::int16_t x, y;
    ObjectId object;
    std::int16_t kind;        // 0 plane, 1-3 and 5 ground units and ships, 4 static target
    std::int16_t count;       // objects the symbol stands for
    std::int16_t allegiance;  // compared when merging
    std::uint8_t dashed;
    std::uint8_t objective;   // a mission objective: "T" beside it
};
extern HudSymbol HudSymbols[HUD_SYMBOLS];
extern std::int16_t HudSymbolCount;

// The designator box: the search state (0, 2 or 3; 3 at the start of the run,
// never reset), whether the box blinks and the blink counter (ticks).
extern std::uint8_t DesignatorSearchState;
extern std::int16_t DesignatorBlink;
extern std::int16_t DesignatorBlinkCounter;

void ClearHudSymbols();
// Adds or merges a symbol for the object at the HUD point.
void AddHudSymbol(std::int32_t x, std::int32_t y, ObjectId object, int dashed);
void DrawHudSymbols();
// The designated and aim points, the shared, static and sensed targets and
// the current target into the list, drawn, then UpdateShootTarget.
void CollectHudSymbols();
// Glides the designator point onto the target's HUD point; there the current
// target becomes the shoot target and the brackets blink.
void DrawHudDesignatorBox(std::int32_t targetX, std::int32_t targetY);
// Sweeps the designator point around a 120-unit square about the HUD origin.
void DrawHudSearchBox();
