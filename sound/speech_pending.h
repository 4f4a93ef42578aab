// The radio speech (sound/speech.h) and the music services it asks for: the
// music volume, its setter and how far speech lowers the music.
#pragma once

#include "sound/music.h"     // MusicDuckAmount
#include "sound/musicdir.h"  // GetMusicVolume, SetMusicVolume
#include "sound/speech.h"
