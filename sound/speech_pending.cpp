#include "sound/speech_pending.h"

#include "cockpit/avm.h"
#include "sound/smp.h"

SamplePlayer speechPlayer;

void SetSpeechVolume(int value) { smpSetPlayerVolume(&speechPlayer, value); }

std::uint8_t speechLoaded = 0;
std::uint8_t speechOn = 0;

void EnableSpeech(std::uint8_t on) { speechOn = on ? 1 : 0; }

__attribute__((weak)) int SpeakRadioMessage(int, int, const std::int32_t*, AVM* record) {
    if (!record) return 0;
    record->phraseCount = 0;
    record->text[0] = '\0';
    return 1;
}
