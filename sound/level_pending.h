// PENDING: the sound services that the game main and the main loop call, under
// their owners' names, until the sound issues build them: the world sounds,
// pausing and stopping, the music and the warning voice, the emitters and the
// sound queue, and the level's sound data. Each does nothing.
#pragma once

#include <cstdint>

#include "sound/beeps.h"  // all-sound control, UpdateSound, LoadBeepSounds
#include "sound/betty.h"  // InitBetty, UpdateBetty

void EnableWorldSounds();
void DisableWorldSounds();
void StopEffects();
void RestoreMusicVolume();
// Restarts the music (flag 1 at once).
void RequestMusicRestart(int restart);
// The music's state after a flight (-1: back to the front end's music).
void SetMusicState(int state);
void UpdateMusic();
// The warning voice: its data, its per-frame step and its enable byte.
extern std::uint8_t BettyEnabled;
void UpdateSoundEmitters();
// Emitters registered this frame; the main loop clears the count after the step.
extern int SoundEmitterCount;
void ApplySpeechQuality();
void InitSpeech();
void LoadSoundEffects();
void LoadSpeechData();
