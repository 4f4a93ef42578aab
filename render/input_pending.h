// PENDING: the in-flight text entry line, until its issue builds it: the
// entry line only records that it is open (tests close it). The night-vision
// switch and the heavenly body come with this header (render/heavenly.h).
#pragma once

#include <cstdint>

#include "render/heavenly.h"

bool IsTextEntryActive();
// Opens the entry line: destination, prompt, completion routine, position
// and a tag (the chat's addressee).
void StartTextEntry(char* destination, const char* prompt, void (*onDone)(), int x, int y, int tag);
extern std::uint8_t TextEntryOpen;
extern int LastTextEntryTag;
