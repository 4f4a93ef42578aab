// Beeps, noise, interface sounds and all-sound control.
#include "sound/beeps.h"
#include "sound/cdaudio.h"
#include "sound/music.h"

#include <algorithm>
#include <cstdlib>

#include "avionics/views.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/startup.h"
#include "core/winthread.h"
#include "gui/frontloop.h"
#include "sim/gamestate.h"
#include "sound/betty.h"
#include "sound/effects.h"
#include "sound/speech.h"

// Each set has its own player, opened by openSet.
SamplePlayer beepsPlayer, noisePlayer, guiPlayer;
// Zeroed by LoadBeepSounds: one entry per beeps channel, or a single entry when only the noise set
// opened.
std::int32_t* beepSlots = nullptr;
// 1 while UpdateSound holds the beeps player paused; ResumeAllSounds then leaves the beeps paused.
std::int32_t beepsMuted = 0;
// 0 means no noise channel is held; StartNoise will not take a second one while this is nonzero.
std::int32_t noiseChannel = 0;
std::uint8_t pausedByFocus = 0;
std::uint8_t guiLoaded = 0;
std::int32_t guiChannel = 0;
int GuiEffectsPlayed[8] = {};
int BeepStops = 0;
// The SOUNDFX option's switch, written by the game options.
std::uint8_t EffectsOn = 0;

namespace {
bool beepsOpen = false;
bool noiseOpen = false;
}  // namespace

bool soundFx() { return EffectsOn != 0; }
bool beepsReady() { return enabled && soundFx() && beepsOpen; }
bool screenCovers() { return ViewSuspended || AwacsMapShown; }
// Camera location 0 is the cockpit; any other location counts as outside.
bool outsideView() { return CurrentCameraRecord().Location != 0; }

namespace {

// An interface screen covers the flight (AWACS map, or no flight view).

int beepCount() { return beepsOpen ? beepsPlayer.channelCount - 1 : 0; }


// Opens a set with the data archives switched off when the variable exists.
int openSet(SamplePlayer* player, const char* set, const char* debugVariable) {
    const bool diskOnly = std::getenv(debugVariable) != nullptr;
    // The old search setting is kept only when it was changed, and it is put back right after the
    // open, whatever the result.
    const std::uint32_t search = diskOnly ? dosSetSearch(0) : 0;
    const int opened = smpOpenPlayer(player, set);
    if (diskOnly) dosSetSearch(search);
    return opened;
}

template <typename Op>
void eachActiveOther(Op op) {
    for (SamplePlayer* p : {GetEffectsPlayer(), GetSpeechPlayer(), GetBettyPlayer()})
        if (p && p->active && p->channels) op(p);
}

}  // namespace

void closeBeeps() {
    std::free(beepSlots);
    beepSlots = nullptr;
}

void LoadBeepSounds() {
    if (!soundFx()) return;
    smpFailureMessage = "The sound card is in use by another application. Disabling sound effects.";
    beepsOpen = openSet(&beepsPlayer, "beeps", "DEBUG_BEEPS") != 0;
    noiseOpen = openSet(&noisePlayer, "noise", "DEBUG_BEEPS") != 0;
    if (!beepsOpen && !noiseOpen) return;
    // Without beeps, one slot is still allocated, so beepSlots is non-null whenever either set
    // opened; zeroed slots mean no beep owns a channel.
    const int slots = beepsOpen ? beepsPlayer.channelCount : 1;
    beepSlots = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(slots), sizeof(std::int32_t)));
    if (!beepSlots) FatalError("Can't malloc beep channels");
    // The exit function is registered on the first load that opens a set, and not again on later
    // loads.
    static bool registered = false;
    if (!registered) {
        if (AddExitFunction(closeBeeps) != 0) FatalError("Can't register atexit for Closesoundfx");
        registered = true;
    }
}

void StopAllBeeps() {
    ++BeepStops;
    // Beeps 0 to 8, but never past the set's own beeps: a set with fewer
    // channels than ten stops what it has instead of failing the check.
    const int last = std::min(8, beepCount() - 1);
    // With beeps closed, beepCount is 0 and last is -1, so nothing stops; with 6 channels there
    // are 5 beeps and last is 4.
    for (int n = 0; n <= last; ++n) StopBeep(n);
}

void StartNoise() {
    if (!enabled || !soundFx() || !noiseOpen || noiseChannel) return;
    int channel = 0;
    // Only a return of exactly 1 counts as a channel obtained; the noise then loops sample 0 until
    // StopNoise.
    if (smpAllocChannel(&noisePlayer, 0, &channel) != 1) return;
    // A channel that is already sounding is left alone and not recorded as the noise.
    if (smpChannelIsPlaying(&noisePlayer, channel)) return;
    noiseChannel = channel;
    smpSetChannelVolume(&noisePlayer, channel, 0);
    smpSetupChannel(&noisePlayer, channel, 0, noisePlayer.bank->samples[0], 1);
    smpStartChannel(&noisePlayer, channel);
}

void StopNoise() {
    if (!noiseChannel) return;
    smpStopChannel(&noisePlayer, noiseChannel);
    noiseChannel = 0;
}

// The mute flag and slots are cleared only with sound and SOUNDFX on, but the focus callback is
// installed in every case.
void ResetBeeps() {
    if (enabled && soundFx()) {
        beepsMuted = 0;
        if (beepSlots) for (int n = 0; n < (beepsOpen ? beepsPlayer.channelCount : 1); ++n) beepSlots[n] = 0;
    }
    SetAppSuspendCallback(SoundActivationCallback);
}

void UpdateSound() {
    if (enabled && soundFx() && beepsOpen) {
        // Acts on changes only: muting pauses the whole player once, and unmuting resumes each
        // slot-owning channel, including beeps that were bound while muted.
        const bool mute = outsideView() || screenCovers();
        if (mute && !beepsMuted) {
            beepsMuted = 1;
            smpPauseAll(&beepsPlayer);
        } else if (!mute && beepsMuted) {
            beepsMuted = 0;
            for (int n = 0; n < beepCount(); ++n)
                if (beepSlots[n]) smpResumeChannel(&beepsPlayer, n + 1);
        }
    }
    UpdateSpeechMusic();
}

void PauseAllSounds() {
    if (!enabled) return;
    eachActiveOther(smpPauseAll);
    if (soundFx()) {
        if (beepsOpen) smpPauseAll(&beepsPlayer);
        if (noiseOpen) smpPauseAll(&noisePlayer);
    }
}

void ResumeAllSounds() {
    if (!enabled) return;
    eachActiveOther(smpResumeAll);
    if (soundFx()) {
        // Beeps resume channel by channel, only those a slot owns and only when not muted, so the
        // mute rule stays in charge.
        if (beepsOpen && !beepsMuted)
            for (int n = 0; n < beepCount(); ++n)
                if (beepSlots[n]) smpResumeChannel(&beepsPlayer, n + 1);
        if (noiseOpen) smpResumeAll(&noisePlayer);
    }
}

void StopAllSounds() {
    if (!enabled) return;
    eachActiveOther(smpEndAll);
    if (soundFx()) {
        if (beepsOpen) smpEndAll(&beepsPlayer);
        if (noiseOpen) smpEndAll(&noisePlayer);
        // Reset so that StartNoise can take a channel again after the end.
        noiseChannel = 0;
    }
}

// Unlike StopAllSounds, there is no sound or SOUNDFX check, and speech and voice play on.
void StopEffectSounds() {
    if (SamplePlayer* fx = GetEffectsPlayer(); fx && fx->active && fx->channels) smpEndAll(fx);
    if (beepsOpen) smpEndAll(&beepsPlayer);
    if (noiseOpen) smpEndAll(&noisePlayer);
    noiseChannel = 0;
}

void SoundActivationCallback(int lost) {
    if (!enabled && !CdMusicOn) return;
    // Windowed ("normal_mode") the sounds play on while the window is away,
    // and once the front end is ending the sound layer is being shut down.
    if (!NormalModeFlag || !NormalModeSoundFlag || FrontEndQuit) return;
    // A nonzero lost means focus went away; CD and MIDI music pause along with the rest only when
    // CD music is on.
    if (lost && !pausedByFocus) {
        if (CdMusicOn) {
            PauseCdThread(1);  // the track stops; it starts again from its beginning
            PauseMidiMusic();
        }
        PauseAllSounds();
        pausedByFocus = 1;
    } else if (!lost && pausedByFocus) {
        if (CdMusicOn) {
            ResumeMidiMusic();
            ResumeCdThread();
        }
        // With the game paused, the sounds stay paused after focus returns.
        if (!Paused) ResumeAllSounds();
        pausedByFocus = 0;
    }
}

void LoadGuiSounds() {
    if (!soundFx()) return;
    smpFailureMessage = "The sound card is in use by another application. Disabling sound effects.";
    guiPlayer.fixedChannelCount = 0;
    guiPlayer.loadingTitle = nullptr;
    if (!openSet(&guiPlayer, "gui", "DEBUG_GUISFX")) return;
    SetAppSuspendCallback(SoundActivationCallback);
    guiLoaded = 1;
}

void PlayGuiEffect(int n) {
    // Counted before any check, so requests are recorded even with sound off; numbers outside 0-7
    // are not counted.
    if (n >= 0 && n < 8) ++GuiEffectsPlayed[n];
    if (!enabled || !soundFx() || !guiLoaded) return;
    if (n < 0 || static_cast<std::uint32_t>(n) >= guiPlayer.bank->sampleCount) FatalError("bad gui effect num");
    int channel = 0;
    // The allocation is given sample n, and no separate setup follows, unlike StartNoise and
    // PlayBeep.
    if (smpAllocChannel(&guiPlayer, n, &channel) != 1) return;
    guiChannel = channel;
    smpSetChannelVolume(&guiPlayer, channel, 0);
    smpStartChannel(&guiPlayer, channel);
}

void SetBeepsVolume(int value) { smpSetPlayerVolume(&beepsPlayer, value); }
void SetGuiEffectsVolume(int value) { smpSetPlayerVolume(&guiPlayer, value); }

void SetSoundBoost(int level) {
    smpSetBoost(&beepsPlayer, level);
    smpSetBoost(&guiPlayer, level);
    smpSetBoost(&noisePlayer, level);
}

