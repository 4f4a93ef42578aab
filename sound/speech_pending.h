// PENDING: the radio speech that the cockpit message queue asks for (the
// speech player and the phrase tables are not built). Speech stays off: the
// speech data never loads, so EnableSpeech leaves speechOn 0, and radio
// messages get no phrases and an empty text.
#pragma once

#include <cstdint>

struct AVM;

// 1 once the speech data is loaded (never, until the speech player is built).
extern std::uint8_t speechLoaded;
// The SPEECH option as applied: only 1 while speechLoaded.
extern std::uint8_t speechOn;
// speechOn := on while speechLoaded, else 0.
void EnableSpeech(std::uint8_t on);
// Fills the record's phrases, phrase count and text for the radio message
// kind spoken by the speaker with the av words; 0 drops the message. The
// stand-in gives no phrases and an empty text and returns 1.
int SpeakRadioMessage(int kind, int speaker, const std::int32_t* avData, AVM* record);
