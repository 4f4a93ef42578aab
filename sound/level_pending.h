// The sound services that the game main and the main loop call: the world
// sounds, emitters, beeps, speech and the music (included below).
// PENDING: SetMusicState has no owner yet: it does nothing.
#pragma once

#include <cstdint>

#include "sound/beeps.h"    // all-sound control, UpdateSound, LoadBeepSounds
#include "sound/betty.h"    // InitBetty, UpdateBetty
#include "sound/effects.h"  // world sounds, emitters, LoadSoundEffects, StopEffects
#include "sound/musicdir.h"  // RequestMusicRestart, UpdateMusic, SetThemes through music.h
#include "sound/music.h"
#include "sound/speech.h"   // InitSpeech, LoadSpeechData, ApplySpeechQuality, RestoreMusicVolume

// The music's state after a flight (-1: back to the front end's music).
void SetMusicState(int state);
// The warning voice: its data, its per-frame step and its enable byte.
extern std::uint8_t BettyEnabled;
// Emitters registered this frame; the main loop clears the count after the step.
extern int SoundEmitterCount;
