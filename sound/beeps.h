// Beeps, noise, interface sounds and the operations on all sound at once.
// "beeps" gives the cockpit tones (beep n on channel n+1), "noise" one looping
// noise, "gui" the front end's clicks. The all-sound operations also reach the
// effects, speech and voice players when those are open and active.
#pragma once

#include <cstdint>

#include "sound/smp.h"

extern SamplePlayer beepsPlayer, noisePlayer, guiPlayer;
// Slot n holds n+1 while beep n owns channel n+1 (one per beeps channel).
extern std::int32_t* beepSlots;
extern std::int32_t beepsMuted;
extern std::int32_t noiseChannel;
extern std::uint8_t pausedByFocus;
extern std::uint8_t guiLoaded;
extern std::int32_t guiChannel;
// Interface effects asked for, by number (0-7), whether heard or not: the
// front end's tests read them.
extern int GuiEffectsPlayed[8];
// The SOUNDFX option: effects on (game options).
extern std::uint8_t EffectsOn;
// StopAllBeeps calls (read by the key commands' tests).
extern int BeepStops;

void LoadBeepSounds();
void PlayBeep(int n);
void StopBeep(int n);
void StopAllBeeps();
void StartNoise();
void StopNoise();
void ResetBeeps();
void UpdateSound();
void PauseAllSounds();
void ResumeAllSounds();
void StopAllSounds();
void StopEffectSounds();
void SoundActivationCallback(int lost);
void LoadGuiSounds();
void PlayGuiEffect(int n);
// The players' volumes 0-127 (the SOUNDFX volume option).
void SetBeepsVolume(int value);
void SetGuiEffectsVolume(int value);
// The fourth SOUNDFX number, 0-127, as the boost of "beeps", "gui" and "noise".
void SetSoundBoost(int level);
// The other players the all-sound operations reach (null while not built or open).
SamplePlayer* GetEffectsPlayer();
SamplePlayer* GetSpeechPlayer();
SamplePlayer* GetBettyPlayer();
// SOUNDFX on; the beeps can play (sound enabled, SOUNDFX on, "beeps" open);
// an interface screen covers the flight; the camera is outside the cockpit.
bool soundFx();
bool beepsReady();
bool screenCovers();
bool outsideView();
// Frees the beep slots (exit; tests).
void closeBeeps();
