// PENDING: the radio speech that the cockpit message queue asks for (the
// speech player and the phrase tables are not built). The speech data never
// loads; the SPEECH switch still follows the option (the warning voice speaks
// only while it is on), and radio messages get no phrases and an empty text.
#pragma once

#include <cstdint>

struct AVM;

// 1 once the speech data is loaded (never, until the speech player is built).
extern std::uint8_t speechLoaded;
// The "speech" player's record (never opened until the speech is built); its
// volume is the SPEECH volume option.
struct SamplePlayer;
extern SamplePlayer speechPlayer;
void SetSpeechVolume(int value);
// The SPEECH option as applied.
extern std::uint8_t speechOn;
// speechOn := on (once the speech player is built: only while speechLoaded).
void EnableSpeech(std::uint8_t on);
// Fills the record's phrases, phrase count and text for the radio message
// kind spoken by the speaker with the av words; 0 drops the message. The
// stand-in gives no phrases and an empty text and returns 1.
int SpeakRadioMessage(int kind, int speaker, const std::int32_t* avData, AVM* record);
