#include "sound/options_pending.h"

std::vector<SoundOptionCall> SoundOptionCalls;
int InitMusicResult = 0;
std::uint8_t WorldEffectsOn = 0;
std::uint8_t SpeechOn = 0, RadioSpeechOn = 0;
std::uint8_t BettyVoiceOn = 0, BettyWarningsOn = 0;
std::uint8_t MusicAvailable = 0;
std::uint8_t MusicPlaying = 0;

namespace {
void record(const char* name, int value) { SoundOptionCalls.push_back({name, value}); }
}  // namespace

void SetMusicVolume(int value) { record("SetMusicVolume", value); }
void PauseMusic(int on) { record("PauseMusic", on); }
int InitMusic() {
    record("InitMusic", InitMusicResult);
    return InitMusicResult;
}
