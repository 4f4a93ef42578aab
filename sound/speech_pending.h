// The radio speech (sound/speech.h) and, PENDING: the two music services the
// speech asks for, until the music player is built: the current music volume
// (the MUSIC volume option) and the amount the music is lowered by under
// speech (100: no sound-font card plays the music).
#pragma once

#include "sound/speech.h"

int GetMusicVolume();
int MusicDuckAmount();
// The music player's volume setter (recorded until the music is built).
void SetMusicVolume(int value);
