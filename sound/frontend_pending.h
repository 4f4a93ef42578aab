// The sound services the front end calls: its interface sounds and the music.
#pragma once

#include "sound/beeps.h"     // LoadGuiSounds, PlayGuiEffect
#include "sound/cdaudio.h"   // CdMusicOn
#include "sound/music.h"     // PlaySong
#include "sound/musicdir.h"  // StopCD

struct GuiWindow;
// Clears the interface sounds' play counts (tests).
void ResetGuiSoundLog();
