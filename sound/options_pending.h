// PENDING: the sound layer's option services (volumes, switches, the music
// devices and the effects channels) are not built. Each call is recorded in
// SoundOptionCalls (read by tests) and does nothing else; InitMusic finds no
// music device and gives InitMusicResult (0 unless a test sets it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundOptionCall {
    std::string name;
    int value;
};
extern std::vector<SoundOptionCall> SoundOptionCalls;
extern int InitMusicResult;

void SetMusicVolume(int value);
void SetEffectsVolume(int value);
void SetBeepsVolume(int value);
void SetGuiEffectsVolume(int value);
void SetSpeechVolume(int value);
void SetBettyVolume(int value);
// 0 pauses the music, non-zero resumes it.
void PauseMusic(int on);
void StopWorldSounds();
void EnableBetty(int on);
// Opens the music devices: 1 when music can play.
int InitMusic();
void CloseAweManager();
// The effects player's channel count (at most 32).
void SetEffectChannels(int count);
int GetEffectChannels();
// The fourth SOUNDFX number, 0-127 (64 by default).
void SetSoundBoostOption(int level);
int GetSoundBoostOption();
void SetSoundBoost(int level);
// The sound layer's flags the option switches write.
extern std::uint8_t EffectsOn, WorldEffectsOn;    // sound effects
extern std::uint8_t SpeechOn, RadioSpeechOn;      // speech
extern std::uint8_t BettyVoiceOn, BettyWarningsOn; // cockpit voice
extern std::uint8_t MusicAvailable;               // the music devices opened
extern std::uint8_t MusicPlaying;
