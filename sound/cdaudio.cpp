// CD audio and the mixer (see cdaudio.h).
#include "sound/cdaudio.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "core/datapath.h"
#include "core/fatal.h"
#include "core/windebug.h"
#include "gui/frontend.h"
#include "platform/cdaudio.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/window.h"
#include "render/palette.h"
#include "sound/music.h"

// CdMusicOn is only written here by resetCdForTests, which puts it back to 0.
unsigned char CdMusicOn = 0;
int CdState = 0;
std::uint8_t CdPresent = 0;
CdTrack* CdTracks = nullptr;
std::uint16_t CdTrackCount = 0;
std::uint16_t CdCurrentTrack = 0;
std::uint8_t CdPlaying = 0;
// These flags are atomics because the CD thread reads them while the game thread writes them.
// CdThreadExists is cleared by the thread itself on its way out, or by StartCdThread when the
// thread cannot be started.
std::atomic<int> CdThreadKilled{0}, CdThreadResumed{0}, CdThreadSuspended{0}, CdThreadExists{0};
std::atomic<int> LastCdNotify{0}, CdNotifyCount{0};
int CdMixerControl = -1;
// CdThreadWait starts as the condition-variable wait. Tests may point it elsewhere, and
// resetCdForTests points it back.
CdWaitFn CdThreadWait = cdWaitReal;

namespace {

constexpr int DebugChannel = 4;
// The thread's stack: 32 KB in the original layout; the sanitised builds and
// the file layer under the play need more.
constexpr std::size_t ThreadStack = 128 * 1024;

// opened is true from InitCD's successful open until CloseCdAudio. While it is true, later InitCD
// calls return at once instead of opening the device again.
bool opened = false;
// exitRegistered stops CloseCdAudio from being added as an exit function a second time when the
// device is opened again after a close.
bool exitRegistered = false;
// startTrack hands the track from StartCdThread to threadMain, whose thread is started with a null
// argument.
int startTrack = 0;
// sleepMs is set from the track length when the thread starts. For a 60-second track it is 55000,
// so each pass is a 3000 ms wait plus a 55000 ms sleep before the track is asked to play again.
std::uint32_t sleepMs = 0;
// The thread's mutex (held around the drive's commands) and its wake event.
std::recursive_mutex cdMutex;
std::mutex waitLock;
std::condition_variable waitWake;
bool eventSet = false;        // the auto-reset wake event
bool interruptWaits = false;  // a pause or stop wakes every wait
// threadEnded is set when no thread runs: by threadMain as the thread ends, and by StartCdThread
// when the start fails. StartCdThread resets it before starting, and WaitForCdThreadEnd waits on
// it.
plat::Event threadEnded(true, true);

// Packs milliseconds as minutes in bits 0-7, seconds in bits 8-15 and frames in bits 16-23. For
// example, 125500 ms gives 2 minutes, 5 seconds, and 500 × CD_FRAMES_PER_SECOND / 1000 frames.
// Minutes past 255 lose their high bits.
std::uint32_t packMsf(std::uint32_t ms) {
    const std::uint32_t frames = ms % 1000 * plat::CD_FRAMES_PER_SECOND / 1000;
    const std::uint32_t seconds = ms / 1000;
    return (seconds / 60 & 0xFF) | (seconds % 60) << 8 | frames << 16;
}

// The flag is set under waitLock, so a waiter cannot check its predicate, miss the flag and then
// sleep. Only one waiter consumes the flag: cdWaitReal clears it when it returns Signalled.
void signalEvent() {
    {
        std::lock_guard<std::mutex> guard(waitLock);
        eventSet = true;
    }
    waitWake.notify_all();
}

// While interruptWaits is true, every cdWaitReal returns Interrupted at once. pausePoint,
// StartCdThread, ResumeCdThread and resetCdForTests clear it.
void interrupt(bool on) {
    {
        std::lock_guard<std::mutex> guard(waitLock);
        interruptWaits = on;
    }
    waitWake.notify_all();
}

// Drops a wake left over from earlier, so that it cannot cut short the next wait.
void resetEvent() {
    std::lock_guard<std::mutex> guard(waitLock);
    eventSet = false;
}

void mciError(int error) {
    const char* text = plat::cdErrorText(error);
    // A null text from the platform falls back to a fixed message.
    plat::MessageBox(0, text ? text : "Generic Error", "ERROR", plat::MB_OK);
}

void notify(int reason, void*) {
    // Called by the audio thread: nothing that waits.
    LastCdNotify = reason;
    // This only counts and records. Tests read LastCdNotify and CdNotifyCount to see how a play
    // ended.
    ++CdNotifyCount;
}

// The thread waits here while it is suspended; false when it was killed.
bool pausePoint() {
    std::unique_lock<std::mutex> guard(waitLock);
    // Wakes on a resume or a kill. Clearing interruptWaits afterwards keeps the pause's interrupt
    // from ending the next sleeps at once.
    waitWake.wait(guard, [] { return !CdThreadSuspended.load() || CdThreadKilled.load(); });
    interruptWaits = false;
    return !CdThreadKilled.load();
}

void threadMain(void*) {
    CdThread(startTrack);
    // CdThreadExists is cleared before threadEnded is set, so a caller woken by the event already
    // sees that no thread exists.
    CdThreadExists = 0;
    threadEnded.set();
}

}  // namespace

CdWaitResult cdWaitReal(std::uint32_t ms) {
    std::unique_lock<std::mutex> guard(waitLock);
    const bool woke = waitWake.wait_for(guard, std::chrono::milliseconds(ms),
                                        [] { return eventSet || interruptWaits; });
    if (!woke) return CdWaitResult::TimedOut;
    // When both flags are set, the signal wins and only it is consumed. interruptWaits stays set,
    // so the following waits return Interrupted until something clears it.
    if (eventSet) {
        eventSet = false;
        return CdWaitResult::Signalled;
    }
    return CdWaitResult::Interrupted;
}

int InitMixer(std::uint32_t componentType) {
    if (plat::mixerDeviceCount() <= 0) return -1;
    const int control = plat::mixerFindLineVolume(componentType, plat::MIXER_CONTROL_VOLUME);
    if (control < 0) return -1;
    // CdMixerControl is stored only when a volume control was found. Otherwise it keeps its old
    // value, and while that is -1, cdSetVolume does nothing.
    CdMixerControl = control;
    return 1;
}

int InitCD() {
    // A failed open leaves opened false, so the next call tries again. A disc with too few tracks
    // keeps returning 255 without being read again.
    if (opened) return CdPresent ? (CdTrackCount & 0xFF) : 255;
    char relative[DataPathMax];
    MakeBasePath(relative, "cd");
    if (plat::cdOpen(plat::hostPath(relative, false)) != plat::CD_OK) {
        AlertOrExit("%s", "The CD device is in use by another application. Disabling CD music.");
        CdPresent = 0;
        return 0;
    }
    opened = true;
    if (!exitRegistered) {
        AddExitFunction(CloseCdAudio);
        exitRegistered = true;
    }
    // The compact-disc line is tried first, then the auxiliary line. A control already found is
    // kept.
    if (CdMixerControl < 0 && InitMixer(plat::MIXER_COMPONENT_COMPACTDISC) < 0)
        InitMixer(plat::MIXER_COMPONENT_AUXILIARY);
    const int count = plat::cdTrackCount();
    // The device stays open here; only CdPresent says there is nothing to play.
    if (count < 2) {
        CdPresent = 0;
        return 255;
    }
    // The track table, read once.
    CdTracks = static_cast<CdTrack*>(std::calloc(static_cast<std::size_t>(count), sizeof(CdTrack)));
    if (!CdTracks) FatalError("Can't get cd tracks info");
    std::uint32_t start = 0;
    // The device numbers tracks from 1, the table from 0. start adds up the earlier lengths: with
    // lengths of 2000 and 185000 ms, track 0 starts at 0 and track 1 starts at packMsf(2000),
    // which is 0 minutes and 2 seconds.
    for (int t = 0; t < count; ++t) {
        const std::uint32_t ms = plat::cdTrackLengthMs(t + 1);
        if (ms == 0) {
            // The device is closed before the fatal error, so the exit function does not close it
            // a second time.
            plat::cdClose();
            opened = false;
            FatalError("Can't get cd tracks info");
        }
        CdTracks[t].start = packMsf(start);
        CdTracks[t].seconds = ms / 1000;
        CdTracks[t].length = packMsf(ms);
        start += ms;
    }
    CdTrackCount = static_cast<std::uint16_t>(count);
    CdPresent = 1;
    return count & 0xFF;
}

int PlayCdTrack(int track) {
    if (!CdPresent || track < 0 || track >= CdTrackCount) return -1;
    const CdTrack& t = CdTracks[track];
    WinDebugPrintf(DebugChannel, "CD:track %d min %d sec %d frame %d\n", track + 1, static_cast<int>(t.length & 0xFF),
                   static_cast<int>(t.length >> 8 & 0xFF), static_cast<int>(t.length >> 16 & 0xFF));
    // The play runs from 0 to the track's length in milliseconds, rebuilt from the whole seconds
    // plus the frame byte at 75 frames per second. For example, 185 seconds and frame byte 30 give
    // 185000 + 400 = 185400 ms.
    const int result = plat::cdPlay(track + 1, 0, t.seconds * 1000 + (t.length >> 16 & 0xFF) * 1000 / 75, notify, nullptr);
    WinDebugPrintf(DebugChannel, "CD:res %d\n", result);
    if (result != plat::CD_OK) return -1;
    CdPlaying = 1;
    CdCurrentTrack = static_cast<std::uint16_t>(track);
    return 0;
}

void CdThread(int track) {
    // An out-of-range track or a missing disc gives length 0, so the thread ends at the check
    // below.
    const std::uint32_t length = CdPresent && track >= 0 && track < CdTrackCount ? CdTracks[track].seconds : 0;
    WinDebugPrintf(DebugChannel, "CD thread started");
    // Tracks shorter than 16 seconds are never played.
    if (length < 16) return;
    sleepMs = (length - 5) * 1000;
    resetEvent();
    for (;;) {
        {
            // The kill flag is checked under cdMutex, so the check cannot interleave with a play
            // or a stop issued under the same lock.
            std::lock_guard<std::recursive_mutex> guard(cdMutex);
            if (CdThreadKilled) return;
        }
        if (CdThreadSuspended && !pausePoint()) return;
        bool woken = false;
        // With CdState 0 there is one attempt. With 3 there are up to four, and a new attempt is
        // made only after a 3000 ms wait times out while the drive reports stopped.
        for (int attempt = 0; attempt <= CdState; ++attempt) {
            {
                std::lock_guard<std::recursive_mutex> guard(cdMutex);
                WinDebugPrintf(DebugChannel, "CD:Trying %d\n", attempt);
                if (PlayCdTrack(track) < 0) return;
            }
            // The 3000 ms after a play end early on a pause, a resume or a stop.
            if (CdThreadWait(3000) != CdWaitResult::TimedOut) {
                woken = true;
                break;
            }
            if (CdState != 0 && plat::cdMode() != plat::CdMode::Stopped) break;
        }
        // The extra attempts apply only to the first play after CdState is set.
        CdState = 0;
        if (woken) {
            // A pause holds the thread at the pause point; a resume (before or
            // after it) starts the track again from its beginning.
            if (CdThreadKilled || MusicPlayer.stopRequested) return;
            CdThreadResumed = 0;
            continue;
        }
        WinDebugPrintf(DebugChannel, "CD thread sleeping....");
        // Sleeps until close to the track's end. A resume signal or an interrupt ends the sleep
        // early.
        const CdWaitResult r = CdThreadWait(sleepMs);
        WinDebugPrintf(DebugChannel, "CD thread waking....");
        // This guard lives until the end of the pass, so the checks below run under the CD lock.
        std::lock_guard<std::recursive_mutex> guard(cdMutex);
        if (MusicPlayer.stopRequested || CdThreadKilled) return;
        if (r == CdWaitResult::TimedOut) {
            WinDebugPrintf(DebugChannel, "CD thread slept full time");
            // A full sleep loops back and plays the track again from its start.
            continue;
        }
        if (r == CdWaitResult::Signalled) {
            WinDebugPrintf(DebugChannel, "CD thread signalled");
            if (CdThreadResumed) {
                WinDebugPrintf(DebugChannel, "CD thread was paused");
                CdThreadResumed = 0;
            }
        }
    }
}

int WaitForCdThreadEnd(std::uint32_t ms) { return threadEnded.waitFor(ms) ? 1 : 0; }

void StartCdThread(int track) {
    // Only one thread runs at a time. Without a disc, no thread is started.
    if (!CdPresent || CdThreadExists) return;
    startTrack = track;
    // Flags and events left by an earlier thread are cleared first, so a stale kill or wake cannot
    // end the new thread at once.
    resetEvent();
    interrupt(false);
    CdThreadKilled = 0;
    CdThreadResumed = 0;
    CdThreadSuspended = 0;
    CdThreadExists = 1;
    threadEnded.reset();
    // A failed start undoes the exists flag and sets threadEnded, so waiting for the end does not
    // block.
    if (plat::startThread(threadMain, nullptr, ThreadStack) == 0) {
        CdThreadExists = 0;
        threadEnded.set();
    }
}

void PauseCdThread(int stop) {
    if (!CdPresent) return;
    WinDebugPrintf(DebugChannel, "Pausing CD thread");
    if (CdThreadExists) {
        // The suspend flag goes up before the interrupt. The thread, woken from its wait, passes
        // the kill check and then stops at pausePoint.
        CdThreadSuspended = 1;
        interrupt(true);  // its sleeps end now: the pause never waits for them
        std::lock_guard<std::recursive_mutex> guard(cdMutex);
        if (stop == 1) StopCdTrack();
    }
    WinDebugPrintf(DebugChannel, "Done pausing CD thread");
}

void ResumeCdThread() {
    if (!CdPresent) return;
    WinDebugPrintf(DebugChannel, "Resuming CD thread");
    // A resume acts only while the thread is suspended or while nothing plays.
    if (CdThreadExists && (CdThreadSuspended || !CdPlaying)) {
        CdThreadResumed = 1;
        {
            // Both changes are made under waitLock, and one notify serves both places the thread
            // may be. At pausePoint it sees that it is no longer suspended. In a wait, it gets
            // Signalled, takes the woken path and starts the track again.
            std::lock_guard<std::mutex> guard(waitLock);
            CdThreadSuspended = 0;
            interruptWaits = false;
            eventSet = true;
        }
        waitWake.notify_all();
    }
    WinDebugPrintf(DebugChannel, "Done resuming CD thread");
}

void StopCdThread() {
    if (!CdPresent) return;
    WinDebugPrintf(DebugChannel, "Stopping CD thread");
    if (CdThreadExists) {
        // The kill, the signal and the interrupt together end any wait or pause. The thread then
        // returns at its next check.
        CdThreadKilled = 1;
        signalEvent();
        interrupt(true);
    }
    WinDebugPrintf(DebugChannel, "Done stopping CD thread");
}

void StopCdTrack() {
    std::lock_guard<std::recursive_mutex> guard(cdMutex);
    // The drive is stopped only while a disc is ready, but CdPlaying is cleared either way.
    if (!CdPlaying) return;
    if (IsCdReady()) {
        const int error = plat::cdStop();
        if (error != plat::CD_OK) mciError(error);
    }
    CdPlaying = 0;
}

int IsCdReady() {
    const plat::CdMode mode = plat::cdMode();
    return mode != plat::CdMode::NotReady && mode != plat::CdMode::Open ? 1 : 0;
}

void cdSetVolume(int volume) {
    if (CdMixerControl < 0) return;
    // The volume is clamped to 0-127, then scaled by 320: 127 becomes 40640 and 64 becomes 20480.
    const int v = volume < 0 ? 0 : volume > 127 ? 127 : volume;
    if (!plat::mixerSetVolume(CdMixerControl, static_cast<std::uint32_t>(v) * 320u)) FatalError("cdSetVolume %d", v);
}

void CloseCdAudio() {
    {
        // The flags are written under the CD lock, so a thread between its checks sees them
        // together.
        std::lock_guard<std::recursive_mutex> guard(cdMutex);
        CdThreadResumed = 0;
        CdThreadKilled = 1;
    }
    signalEvent();
    interrupt(true);
    // Its waits end at once now; a thread inside a play returns within it.
    WaitForCdThreadEnd(1000);
    std::lock_guard<std::recursive_mutex> guard(cdMutex);
    // The mixer's CD volume is set back to full before the device closes.
    if (CdPresent) cdSetVolume(127);
    if (opened) {
        if (CdPlaying) plat::cdStop();
        CdPlaying = 0;
        if (plat::cdClose() != plat::CD_OK) FatalError("Can't close CD");
        opened = false;
    }
    // free accepts null, so this also runs when no table was read.
    std::free(CdTracks);
    CdTracks = nullptr;
    CdTrackCount = 0;
    CdPresent = 0;
    CdMixerControl = -1;
}

void resetCdForTests() {
    // A thread or an open device is shut down through the normal close first. Then every flag goes
    // back to its starting value.
    if (opened || CdThreadExists) CloseCdAudio();
    CdThreadKilled = CdThreadResumed = CdThreadSuspended = 0;
    LastCdNotify = CdNotifyCount = 0;
    CdThreadWait = cdWaitReal;
    CdState = 0;
    CdMusicOn = 0;
    startTrack = 0;
    resetEvent();
    interrupt(false);
}

std::uint8_t BrightestPaletteEntry() {
    int best = 0, bestSum = -1;
    // The strict comparison keeps the first of equal entries: if entries 5 and 9 both sum to the
    // maximum, 5 is returned.
    for (int i = 0; i < 256; ++i) {
        const int sum = WorkingPalette.rgb[i][0] + WorkingPalette.rgb[i][1] + WorkingPalette.rgb[i][2];
        if (sum > bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}
