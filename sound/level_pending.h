// PENDING: the sound services that the game main and the main loop call, under
// their owners' names, until the music is built: the music's restart, state
// and frame step. Each does nothing. The world sounds, emitters, beeps and
// the speech are built (included below).
#pragma once

#include <cstdint>

#include "sound/beeps.h"    // all-sound control, UpdateSound, LoadBeepSounds
#include "sound/betty.h"    // InitBetty, UpdateBetty
#include "sound/effects.h"  // world sounds, emitters, LoadSoundEffects, StopEffects
#include "sound/speech.h"   // InitSpeech, LoadSpeechData, ApplySpeechQuality, RestoreMusicVolume

// Restarts the music (flag 1 at once).
void RequestMusicRestart(int restart);
// The music's state after a flight (-1: back to the front end's music).
void SetMusicState(int state);
void UpdateMusic();
// The warning voice: its data, its per-frame step and its enable byte.
extern std::uint8_t BettyEnabled;
// Emitters registered this frame; the main loop clears the count after the step.
extern int SoundEmitterCount;
