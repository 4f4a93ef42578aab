#include "sound/options_pending.h"

#include <algorithm>

std::vector<SoundOptionCall> SoundOptionCalls;
int InitMusicResult = 0;
std::uint8_t EffectsOn = 0, WorldEffectsOn = 0;
std::uint8_t SpeechOn = 0, RadioSpeechOn = 0;
std::uint8_t BettyVoiceOn = 0, BettyWarningsOn = 0;
std::uint8_t MusicAvailable = 0;
std::uint8_t MusicPlaying = 0;

namespace {
int effectChannels = 16;
int soundBoost = 64;
void record(const char* name, int value) { SoundOptionCalls.push_back({name, value}); }
}  // namespace

void SetMusicVolume(int value) { record("SetMusicVolume", value); }
void SetEffectsVolume(int value) { record("SetEffectsVolume", value); }
void SetBeepsVolume(int value) { record("SetBeepsVolume", value); }
void SetGuiEffectsVolume(int value) { record("SetGuiEffectsVolume", value); }
void SetSpeechVolume(int value) { record("SetSpeechVolume", value); }
void SetBettyVolume(int value) { record("SetBettyVolume", value); }
void PauseMusic(int on) { record("PauseMusic", on); }
void StopWorldSounds() { record("StopWorldSounds", 0); }
void EnableBetty(int on) { record("EnableBetty", on); }
int InitMusic() {
    record("InitMusic", InitMusicResult);
    return InitMusicResult;
}
void CloseAweManager() { record("CloseAweManager", 0); }
void SetEffectChannels(int count) {
    record("SetEffectChannels", count);
    effectChannels = std::min(count, 32);
}
int GetEffectChannels() { return effectChannels; }
void SetSoundBoostOption(int level) {
    record("SetSoundBoostOption", level);
    soundBoost = std::clamp(level, 0, 127);
}
int GetSoundBoostOption() { return soundBoost; }
void SetSoundBoost(int level) { record("SetSoundBoost", level); }
