/*
 * Weak defaults for text entry: opening only raises the open flag and keeps the caller's tag.
 */
#include "render/input_pending.h"

std::uint8_t TextEntryOpen = 0;
int LastTextEntryTag = -1;

// Weak, so a full text-entry module linked in replaces both functions.
__attribute__((weak)) bool IsTextEntryActive() { return TextEntryOpen != 0; }
__attribute__((weak)) void StartTextEntry(char*, const char*, void (*)(), int, int, int tag) {
    TextEntryOpen = 1;
    LastTextEntryTag = tag;
}
