// The screen table: the 58 window names the window descriptions use, bound to
// the window ids that events are dispatched by and to each screen's gadget
// lookup (gadget name -> gadget id). A screen fills its lookup in when it is
// built; until then its row has none.
#pragma once

#include <cstdint>

// A screen's gadget lookup: the id of a gadget name; an unknown name is fatal
// with the screen's own message.
using GetGagetIdFn = std::int32_t (*)(const char* name);

struct ScreenTableRow {
    const char* name;
    std::int8_t windowId;
    GetGagetIdFn lookup;  // null: none (yet)
};

constexpr int SCREEN_TABLE_ROWS = 58;
// The rows, followed by an empty row (null name).
extern ScreenTableRow ScreenTable[SCREEN_TABLE_ROWS + 1];

// The row of a window name, letter case ignored; fatal "No matching window ids
// for %s" when none has it.
const ScreenTableRow* FindScreenRow(const char* name);
// Sets the gadget lookup of the row with the window id (a screen at its build);
// false when no row has the id.
bool SetScreenGadgetLookup(int windowId, GetGagetIdFn lookup);
// The lookup WND_UPDATE and WND_GUIEDIT share; fatal "q71_gui: Cannot find
// Gadget %s in xlate table" for a name not in its table.
std::int32_t UpdateGetGagetId(const char* name);
