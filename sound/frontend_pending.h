// PENDING: the music that the front end calls, until the music issue builds it. The songs asked for are counted so the front end's tests can see them; nothing is heard.
#pragma once

#include <cstdint>

#include "sound/beeps.h"  // LoadGuiSounds, PlayGuiEffect

struct GuiWindow;
extern int LastSongPlayed;
extern int CdStops;
void PlaySong(int song);
void StopCD();
void ResetGuiSoundLog();
