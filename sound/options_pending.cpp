// The option switches' flags (see options_pending.h).
#include "sound/options_pending.h"

std::uint8_t WorldEffectsOn = 0;
std::uint8_t SpeechOn = 0, RadioSpeechOn = 0;
std::uint8_t BettyVoiceOn = 0, BettyWarningsOn = 0;
std::uint8_t MusicAvailable = 0;
std::uint8_t MusicPlaying = 0;
