// The cockpit warning voice.
#include "sound/betty.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "avionics/views.h"
#include "cockpit/pq.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/parser.h"
#include "core/winthread.h"
#include "sim/gamestate.h"
#include "sim/loadstatus.h"
#include "sound/beeps.h"
#include "sound/speech_pending.h"

// Both playing paths use voiceChannel (1) as the only channel.
SamplePlayer bettyPlayer;
std::uint8_t voiceOn = 0;
std::uint8_t voiceLoaded = 0;
std::uint8_t vocalWarnings = 1;
std::uint8_t vocalWarningsSaved = 1;
std::int32_t voiceChannel = 1;
// One timeout per warning, in the order of the Timeout lines in bbtimout.cfg.
std::int32_t warningTimeout[BETTY_WARNINGS];
// Counted down by UpdateBetty and zeroed by InitBetty and ResetBettyWarnings.
std::int32_t warningTimer[BETTY_WARNINGS];
std::uint8_t warningSaid[9];
// Created by the first InitBetty that has the voice loaded, then emptied rather than rebuilt.
PriorityQueue* bettyQueue = nullptr;

namespace {

// Keeps the set from being opened more than once until resetBettyForTests runs.
bool firstInitDone = false;
int timeoutCount = 0;
const char* timeoutFile = "bbtimout.cfg";


// Each Timeout keyword stores its integer in the next slot; more lines than there are warnings is
// fatal.
void onTimeout(Parser* p) {
    if (timeoutCount >= BETTY_WARNINGS) FatalError("Too many timeout values in %s", timeoutFile);
    warningTimeout[timeoutCount++] = ParseInt(p);
}

// Progress callbacks, installed only for the duration of the voice set's open.
void loadStart(const char* title, int first, int last) { ShowLoadStatusNoWeight(title, first, last); }
void loadProgress(int sample) { ReportLoadProgress(sample); }

}  // namespace

// n must index both the sample bank and the per-warning arrays.
void bettyCheckWarning(int n) {
    if (n < 0 || static_cast<std::uint32_t>(n) >= bettyPlayer.bank->sampleCount || n >= BETTY_WARNINGS)
        FatalError("VevezarIzuza can't say %d", n);
}

bool bettyPlayerFlying() { return PlayerPlaneId >= 0; }

// A zero size counts as missing; the count and table are reset before parsing, so a second read
// starts fresh.
void readBettyTimeouts() {
    const char* path = FindDataFile(timeoutFile);
    if (dosFileSize(path) == 0) FatalError("ERROR: Unable to find %s", path);
    const DosHandle file = dosOpen(path);
    if (file < 0) FatalError("ERROR: Unable to open %s", path);
    static ParseKeyword keywords[] = {{"Timeout", onTimeout}, {nullptr, nullptr}};
    timeoutCount = 0;
    std::memset(warningTimeout, 0, sizeof warningTimeout);
    ParseKeywordFile(file, keywords, nullptr);
    // One line per warning: fewer means the file was emptied or cut short.
    if (timeoutCount < BETTY_WARNINGS) FatalError("Too few timeout values in %s", timeoutFile);
}

// The first call opens the set; if that fails, all sound is switched off through enabled.
void InitBetty() {
    if (!firstInitDone) {
        firstInitDone = true;
        smpFailureMessage = "The sound card is in use by another application. Disabling sound effects.";
        smpSetLoadCallbacks(loadStart, loadProgress);
        bettyPlayer.loadingTitle = "LOADING COCKPIT VOICE";
        const bool diskOnly = std::getenv("DEBUG_BETTY") != nullptr;
        const std::uint32_t search = diskOnly ? dosSetSearch(0) : 0;
        const int opened = smpOpenPlayer(&bettyPlayer, "betty");
        if (diskOnly) dosSetSearch(search);
        // Cleared so that later opens report no progress under the voice title.
        smpSetLoadCallbacks(nullptr, nullptr);
        if (!opened) {
            enabled = 0;
            return;
        }
        smpSetActive(&bettyPlayer);
        voiceOn = 1;
        voiceLoaded = 1;
        SetAppSuspendCallback(SoundActivationCallback);
        // Timeouts are read only after the set has opened.
        readBettyTimeouts();
    }
    if (!voiceLoaded) return;
    std::memset(warningSaid, 0, sizeof warningSaid);
    std::memset(warningTimer, 0, sizeof warningTimer);
    // Made once; later calls empty it, unless the queue table was reset for
    // the flight (then a new one is taken): calls with the level data and
    // before each flight would otherwise use up the table.
    if (bettyQueue && bettyQueue->inUse) pqClear(bettyQueue);
    else bettyQueue = pqCreate(BETTY_QUEUE_NODES, nullptr);
    if (!bettyQueue) FatalError("Can't init cockpit message queue");
}

void UpdateBetty() {
    if (!enabled || !voiceOn || !voiceLoaded || ViewSuspended || AwacsMapShown || !speechOn || !bettyPlayerFlying()) return;
    // Under time warp the timers run at a third of the rate: 9 frame ticks count as 3.
    const int ticks = TimeWarp ? FrameTicks / 3 : FrameTicks;
    for (std::int32_t& t : warningTimer)
        if (t > 0) t -= ticks;
    // One warning is taken per call, and only while the voice channel is silent.
    if (smpChannelIsPlaying(&bettyPlayer, voiceChannel)) return;
    if (!bettyQueue) return;
    void* data = pqPop(bettyQueue);
    if (!data) return;
    // Queue entries hold the warning number plus one, so a null pop means empty: entry 1 is
    // warning 0.
    const int n = static_cast<int>(reinterpret_cast<std::intptr_t>(data)) - 1;
    // Out-of-range numbers are dropped quietly here, unlike in bettyCheckWarning.
    if (n < 0 || static_cast<std::uint32_t>(n) >= bettyPlayer.bank->sampleCount || n >= BETTY_WARNINGS) return;
    if (!vocalWarnings) {
        // Cleared here too, or the warning could never be queued again.
        bettyClearSaid(n);
        return;
    }
    // Heard only from the cockpit camera; otherwise the warning is discarded, but its said-flag is
    // still cleared.
    if (CurrentCameraRecord().Location == 0) {
        smpSetupChannel(&bettyPlayer, voiceChannel, 0, bettyPlayer.bank->samples[n], 0);
        smpSetChannelVolume(&bettyPlayer, voiceChannel, 0);
        ChangeSampleRate(&bettyPlayer, voiceChannel, 22050);
        smpStartChannel(&bettyPlayer, voiceChannel);
    }
    bettyClearSaid(n);
}

void ResetBettyWarnings() {
    if (!voiceOn) return;
    std::memset(warningSaid, 0, sizeof warningSaid);
    std::memset(warningTimer, 0, sizeof warningTimer);
    if (bettyQueue) pqClear(bettyQueue);
}

// Plays directly, bypassing the queue, the timers and vocalWarnings; a voice already playing is
// not cut off.
void PlayBettySample(int n) {
    if (!voiceOn || !voiceLoaded) return;
    if (n < 0 || static_cast<std::uint32_t>(n) >= bettyPlayer.bank->sampleCount) FatalError("VevezarIzuza can't say %d", n);
    if (smpChannelIsPlaying(&bettyPlayer, voiceChannel)) return;
    smpSetupChannel(&bettyPlayer, voiceChannel, 0, bettyPlayer.bank->samples[n], 0);
    smpSetChannelVolume(&bettyPlayer, voiceChannel, 0);
    ChangeSampleRate(&bettyPlayer, voiceChannel, 22050);
    smpStartChannel(&bettyPlayer, voiceChannel);
}

void SetBettyVolume(int value) { smpSetPlayerVolume(&bettyPlayer, value); }

// The voice cannot be switched on while sound is disabled.
void EnableBetty(int on) { voiceOn = enabled && on ? 1 : 0; }

int GetBettyVolume() { return bettyPlayer.active ? bettyPlayer.volume : 0; }

// Null until the set has loaded, so the all-sound operations skip the voice.
SamplePlayer* GetBettyPlayer() { return voiceLoaded ? &bettyPlayer : nullptr; }

// Lets the next InitBetty open the set again; the timeouts and timers are left as they are.
void resetBettyForTests() {
    firstInitDone = false;
    voiceOn = 0;
    voiceLoaded = 0;
    vocalWarnings = 1;
    bettyPlayer = SamplePlayer{};
    bettyQueue = nullptr;
    timeoutCount = 0;
}
