// PENDING: the in-flight text entry line, the night-vision switch and the
// heavenly body (sun or moon) of the 3D engine, until their issues build
// them: the entry line only records that it is open (tests close it),
// SetNvgMode records the mode asked for, and no heavenly body is loaded.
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
// The heavenly body's supershape instance; -1 while none is loaded.
extern std::int16_t HeavenlyBodyInstance;
