// The speech player's set-up and the playback of radio speech (see speech.h).
#include "sound/speech.h"

#include <cstdlib>
#include <cstring>

#include "cockpit/avm.h"
#include "cockpit/pq.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "missions/gameopts.h"
#include "sim/gamestate.h"
#include "sim/loadstatus.h"
#include "sound/smp.h"
#include "sound/speech_pending.h"
#include "sound/speechcvt.h"

SamplePlayer speechPlayer;
std::uint8_t speechLoaded = 0;
std::uint8_t speechOn = 0;

namespace {

constexpr int SPEECH_CHANNEL = 0;

bool initDone = false;
Sample* sample = nullptr;
// Bytes per second of playback: PlaySpeech divides the converted length by it to get the message's
// duration.
double playbackRate = 16000;
// Set when the quality changes; StartSpeechConversion then deletes and remakes the sample's buffer
// before locking it.
bool recreateBuffer = false;

// True from StartSpeechConversion's lock until the stream is unlocked; bufferStart and
// writePosition are only meaningful while it holds.
bool locked = false;
std::uint8_t* bufferStart = nullptr;
std::uint8_t* writePosition = nullptr;
std::int32_t convertedLength = 0;
AVM* converting = nullptr;

bool timerActive = false;
std::uint32_t timerStart = 0;
std::uint32_t timerDuration = 0;

bool musicLowered = false;
int savedMusicVolume = 0;
// The amount subtracted from the music volume while speech plays over the AWACS map; read from
// MusicDuckAmount at InitSpeech.
int duckAmount = 100;

bool active() { return speechLoaded && speechOn && enabled; }

void loadStart(const char* title, int first, int last) { ShowLoadStatusNoWeight(title, first, last); }
void loadProgress(int n) { ReportLoadProgress(n); }

// Switches the converter's output and the playback rate; the buffer is made
// again before the next conversion.
void setQuality(bool high, int boost) {
    // Compares with the converter's current quality, so setting the same quality again does
    // nothing.
    if (high == (speechQuality() != 0)) return;
    recreateBuffer = true;
    // recreateBuffer is already set when the format change fails; the rate, post-process and boost
    // then stay as they were.
    if (!SetSpeechOutputFormat(static_cast<std::uint32_t>(SPEECH_BUFFER_BYTES), high ? 1 : 0)) return;
    SetSpeechPostProcess(high ? SPEECH_POST_LOWPASS : SPEECH_POST_COPY);
    playbackRate = high ? 44100 : 16000;
    smpSetBoost(&speechPlayer, boost);
}

}  // namespace

void InitSpeech() {
    // initDone is set before any step, so an InitSpeech whose converter or player fails is never
    // retried and speechLoaded stays 0.
    if (!initDone) {
        initDone = true;
        // Options 1 and 2 select the high-quality output; any other value selects the low one.
        const int quality = GameOptions[OPTION_SPEECH_QUALITY];
        if (!InitDSPConverter(static_cast<std::uint32_t>(SPEECH_BUFFER_BYTES), quality == 1 || quality == 2 ? 1 : 0))
            return;
        SetSpeechPostProcess(speechQuality() ? SPEECH_POST_LOWPASS : SPEECH_POST_COPY);
        smpFailureMessage = "The sound card is in use by another application. Disabling sound effects.";
        smpSetLoadCallbacks(loadStart, loadProgress);
        speechPlayer.loadingTitle = "LOADING SPEECH";
        speechPlayer.fixedChannelCount = 0;
        const bool diskOnly = std::getenv("DEBUG_SPEECH") != nullptr;
        // With DEBUG_SPEECH set, the search setting is 0 while the player opens and is restored
        // right after.
        const std::uint32_t search = diskOnly ? dosSetSearch(0) : 0;
        const int opened = smpOpenPlayer(&speechPlayer, "speech");
        if (diskOnly) dosSetSearch(search);
        // The load callbacks are cleared whether or not the player opened.
        smpSetLoadCallbacks(nullptr, nullptr);
        if (!opened) return;
        smpSetActive(&speechPlayer);
        sample = smpNewSample("", 1, 1, 127, 1, 1, 0, 0, 1);
        if (!sample) FatalError("Can't allocate speech sample");
        smpSetGlobalFocus(sample, 1);
        smpSetSampleType(sample, 3);
        smpSetSampleSize(sample, SPEECH_BUFFER_BYTES);
        speechLoaded = 1;
        duckAmount = MusicDuckAmount();
        CreateEmptySample(sample);
        // Replaces the fixed 16000 with the rate the made sample reports.
        playbackRate = static_cast<double>(smpGetBytesPerSecond(sample));
    }
    // Clears the flag without restoring the music volume.
    musicLowered = false;
}

// PENDING: the level loading does not start the speech yet (the game has no
// speech data until its tool is built): until InitSpeech has run, the switch
// follows the option, as the warning voice and the radio read it; once it has
// run, speech is on only while it loaded.
void EnableSpeech(std::uint8_t on) { speechOn = on && (speechLoaded || !initDone) ? 1 : 0; }
SamplePlayer* GetSpeechPlayer() { return &speechPlayer; }
void SetSpeechVolume(int value) { smpSetPlayerVolume(&speechPlayer, value); }
int GetSpeechVolume() { return speechPlayer.volume; }

void ApplySpeechQuality() {
    const int quality = GameOptions[OPTION_SPEECH_QUALITY];
    // Boost 90 for the option-driven switch; ForceSpeechQuality uses 0.
    setQuality(quality == 1 || quality == 2, 90);
}

void ForceSpeechQuality(int quality) { setQuality(quality == 1 || quality == 2, 0); }

void StartSpeechConversion(AVM* record) {
    // SpeechChannelFree stops the channel of an expired message, so a message still playing blocks
    // a new conversion.
    if (!active() || !record || !sample || !SpeechChannelFree()) return;
    if (recreateBuffer) {
        recreateBuffer = false;
        smpDeleteSampleSoundData(sample);
        smpSetSampleType(sample, 3);
        smpSetSampleSize(sample, SPEECH_BUFFER_BYTES);
        CreateEmptySample(sample);
    }
    bufferStart = static_cast<std::uint8_t*>(smpLockStream(sample));
    if (!bufferStart) FatalError("Can't lock speech buffer");
    locked = true;
    converting = record;
    writePosition = bufferStart;
    std::int32_t numbers[AVM_PHRASES];
    // phraseCount is clamped to 0 .. AVM_PHRASES, so a negative count converts nothing.
    const int count = record->phraseCount < 0 ? 0 : record->phraseCount > AVM_PHRASES ? AVM_PHRASES : record->phraseCount;
    for (int i = 0; i < count; ++i) numbers[i] = record->phrases[i];
    // The converter advances writePosition as it writes into the locked buffer.
    smpConvertSample(&speechPlayer, numbers, count, &writePosition);
}

int FinishSpeechConversion() {
    if (!active()) {
        // When speech or sound is off, a pending lock is dropped and no length is recorded.
        if (locked) smpUnlockStream(sample);
        locked = false;
        return 0;
    }
    // Returns 0 until the converter is idle and the channel free, so callers poll it until it
    // returns 1.
    if (!locked || !SpeechChannelFree() || !IsSpeechConverterIdle()) return 0;
    convertedLength = static_cast<std::int32_t>(writePosition - bufferStart);
    // A length outside the buffer becomes 0, and PlaySpeech then plays nothing.
    if (convertedLength < 0 || convertedLength > SPEECH_BUFFER_BYTES) convertedLength = 0;
    // The rest of the buffer is zeroed so bytes left from a longer earlier message are not played.
    std::memset(bufferStart + convertedLength, 0, static_cast<std::size_t>(SPEECH_BUFFER_BYTES - convertedLength));
    smpUnlockStream(sample);
    locked = false;
    converting = nullptr;
    return 1;
}

int PlaySpeech(AVM* record) {
    // Returns 1 without playing when there is nothing to play.
    if (!active() || convertedLength == 0 || !record) return 1;
    smpSetupChannel(&speechPlayer, SPEECH_CHANNEL, 0, sample, 0);
    smpSetChannelVolume(&speechPlayer, SPEECH_CHANNEL, AwacsMapShown ? 0 : record->volume);
    // With volume 80 and duckAmount 100 the music is not changed, yet musicLowered is set, so the
    // later restore sets 80 again.
    if (AwacsMapShown && record->volume == 0 && !musicLowered) {
        musicLowered = true;
        savedMusicVolume = GetMusicVolume();
        if (savedMusicVolume - duckAmount >= 0) SetMusicVolume(savedMusicVolume - duckAmount);
    }
    timerStart = smpTime();
    // For example, 819200 bytes at 16000 bytes per second give 51200 milliseconds.
    timerDuration = static_cast<std::uint32_t>(convertedLength / playbackRate * 1000.0);
    const int started = smpStartChannel(&speechPlayer, SPEECH_CHANNEL);
    // The timer runs even when the start failed, so the channel counts as busy for the full
    // duration.
    timerActive = true;
    return started;
}

bool SpeechChannelFree() {
    if (!timerActive) return true;
    // Wrap-safe: the channel is busy until start + duration has passed.
    if (static_cast<std::int32_t>(smpTime() - timerStart) <= static_cast<std::int32_t>(timerDuration)) return false;
    // The channel is stopped only here, when a caller asks after the duration has passed.
    smpStopChannel(&speechPlayer, SPEECH_CHANNEL);
    timerActive = false;
    return true;
}

bool speechBufferLocked() { return locked; }
bool speechActive() { return active(); }
bool speechTimerActive() { return timerActive; }

void UpdateSpeechMusic() {
    if (!active() || !AwacsMapShown || !musicLowered) return;
    PriorityQueue* queue = GetAVMQueue();
    // The music stays lowered while the message queue is in use and still holds an entry.
    if (queue && queue->inUse && pqPeek(queue)) return;
    SetMusicVolume(savedMusicVolume);
    musicLowered = false;
}

void RestoreMusicVolume() {
    if (!musicLowered) return;
    SetMusicVolume(savedMusicVolume);
    musicLowered = false;
}

std::int32_t speechConvertedLength() { return convertedLength; }
bool speechMusicLowered() { return musicLowered; }
double speechPlaybackBytesPerSecond() { return playbackRate; }
Sample* speechSample() { return sample; }

void resetSpeechForTests() {
    // The stream is unlocked before its sample is freed.
    if (locked && sample) smpUnlockStream(sample);
    FreeSpeechData();
    if (sample) {
        smpDeleteSampleSoundData(sample);  // the stream's one instance is its master buffer
        smpFreeSample(sample);
    }
    sample = nullptr;
    initDone = false;
    speechLoaded = speechOn = 0;
    playbackRate = 16000;
    recreateBuffer = locked = timerActive = musicLowered = false;
    bufferStart = writePosition = nullptr;
    convertedLength = 0;
    converting = nullptr;
    savedMusicVolume = 0;
    duckAmount = 100;
}
