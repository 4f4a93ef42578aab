// The sound services the game options call: the effects, beeps, interface,
// voice and music setters are the sound modules' own (included below); the
// flags the option switches write live here.
#pragma once

#include <cstdint>

#include "sound/beeps.h"    // SetBeepsVolume, SetGuiEffectsVolume, SetSoundBoost
#include "sound/betty.h"    // SetBettyVolume, EnableBetty
#include "sound/effects.h"  // SetEffectsVolume, StopWorldSounds, SetEffectChannels, SetSoundBoostOption
#include "sound/musicdir.h"        // InitMusic, SetMusicVolume, PauseMusic
#include "sound/soundfont.h"       // CloseAweManager
#include "sound/speech_pending.h"  // SetSpeechVolume

// The sound layer's flags the option switches write.
extern std::uint8_t WorldEffectsOn;               // sound effects (EffectsOn is the beeps module's)
extern std::uint8_t SpeechOn, RadioSpeechOn;      // speech
extern std::uint8_t BettyVoiceOn, BettyWarningsOn; // cockpit voice
extern std::uint8_t MusicAvailable;               // the music devices opened
extern std::uint8_t MusicPlaying;
