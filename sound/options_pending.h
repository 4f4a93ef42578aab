// The sound services the game options call. The effects, beeps, interface
// and voice setters are the sound modules' own (included below).
// PENDING: the music (volume, pause, the devices' start) is not built: each of those calls is recorded in
// SoundOptionCalls (read by tests) and does nothing else; InitMusic finds no
// music device and gives InitMusicResult (0 unless a test sets it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/beeps.h"    // SetBeepsVolume, SetGuiEffectsVolume, SetSoundBoost
#include "sound/betty.h"    // SetBettyVolume, EnableBetty
#include "sound/effects.h"  // SetEffectsVolume, StopWorldSounds, SetEffectChannels, SetSoundBoostOption
#include "sound/soundfont.h"       // CloseAweManager
#include "sound/speech_pending.h"  // SetSpeechVolume

struct SoundOptionCall {
    std::string name;
    int value;
};
extern std::vector<SoundOptionCall> SoundOptionCalls;
extern int InitMusicResult;

void SetMusicVolume(int value);
// 0 pauses the music, non-zero resumes it.
void PauseMusic(int on);
// Opens the music devices: 1 when music can play.
int InitMusic();
// The sound layer's flags the option switches write.
extern std::uint8_t WorldEffectsOn;               // sound effects (EffectsOn is the beeps module's)
extern std::uint8_t SpeechOn, RadioSpeechOn;      // speech
extern std::uint8_t BettyVoiceOn, BettyWarningsOn; // cockpit voice
extern std::uint8_t MusicAvailable;               // the music devices opened
extern std::uint8_t MusicPlaying;
