// PENDING: the in-flight text entry line and the night-vision switch of the
// 3D engine, until their issues build them: the entry line only records
// that it is open (tests close it), SetNvgMode records the mode asked for.
#pragma once

#include <cstdint>

bool IsTextEntryActive();
// Opens the entry line: destination, prompt, completion routine, position
// and a tag (the chat's addressee).
void StartTextEntry(char* destination, const char* prompt, void (*onDone)(), int x, int y, int tag);
extern std::uint8_t TextEntryOpen;
extern int LastTextEntryTag;
void SetNvgMode(int on);
extern int NvgModeAsked;
