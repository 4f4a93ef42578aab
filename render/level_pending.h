// PENDING: the 3D engine services that the game main and the main loop call,
// under their owners' names, until the engine issues build them: the vector
// font. Each does nothing.
#pragma once

void AllocVFont();
int ReadVFontFile(const char* path, int* count);
