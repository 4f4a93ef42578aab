// The cockpit message queue's entry to the radio speech, in a file of its own
// so that a test binary may give its own.
#include "sound/smp.h"
#include "sound/speech.h"

int SpeakRadioMessage(int kind, int speaker, const std::int32_t* avData, AVM* record) {
    const int phrases = speechOn && enabled ? CompileSpeechPhrases(kind, speaker, avData, record) : 0;
    return phrases | BuildRadioMessageText(kind, avData, record);
}
