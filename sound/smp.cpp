// The sample player: opening players, choosing instances and channels, and the
// channel operations over platform/audio buffers.
#include "sound/smp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/fatal.h"
#include "core/gametime.h"
#include "core/windebug.h"
#include "gui/frontend.h"
#include "hwacl/tables.h"
#include "platform/audio.h"
#include "platform/codec.h"
#include "sound/speechcvt.h"

// Set to 1 once the output device opens; InitSamplePlayer returns it, and channel allocation and
// starting do nothing while it is 0.
std::uint8_t enabled = 0;
// Set when the output cannot be opened: from then on InitSamplePlayer and smpOpenPlayer return 0
// without trying again, until smpResetForTests clears it.
std::uint8_t unavailable = 0;
// Set before the device is opened, so a second InitSamplePlayer returns the stored enabled flag
// instead of opening again.
std::int32_t initialised = 0;
const char* smpFailureMessage = "The sound card is in use by another application. Disabling sound effects.";
// Level 0-127 to buffer volume: index 0 is silence, the rest lose 1000 per halving of the level;
// filled by buildAttenuation.
std::int16_t smpAttenuation[128];
// The default 8-bit mono 22050 Hz format, allocated by InitSamplePlayer and freed by smpShutdown.
SampleFormat* smpStreamFormat = nullptr;
// The last result given to smpReportError, successes included.
std::int32_t smpLastResult = 0;
std::uint8_t smpDiagnosticColour = 255;
plat::AudioDevice smpDevice = plat::AudioDevice::Auto;
// Called with smpFailureMessage when the output cannot be opened; it can be replaced.
void (*smpAlert)(const char* message) = [](const char* message) { AlertOrExit("%s", message); };

namespace {

// Players registered by smpOpenPlayer, in opening order; smpShutdown frees their channels and
// empties the list.
SamplePlayer* players[SMP_MAX_PLAYERS];
int playerCount = 0;
// smpReportError returns at once while this is set.
bool reporting = false;

// The one streaming sample's instance bookkeeping (only one exists at a time).
SoundBuffer* streamInstanceBuffer = nullptr;
// CreateEmptySample points a streaming sample's one-instance arrays at these, so only one such
// sample has its own instance records at a time.
std::int16_t streamInstanceChannel = 0;
std::int32_t streamInstanceVolume = SMP_SILENCE;
std::uint32_t streamInstanceStart = 0;

// Fatal with the operation's tag when the player is null or the channel lies outside 0 to
// channelCount - 1.
void checkChannel(const SamplePlayer* player, int channel, const char* tag) {
    if (!player || channel < 0 || channel >= player->channelCount) FatalError("%s:Bad channel num", tag);
}

// Truncation goes toward zero: level 127 gives 0, level 63 gives -1000 * log2(127 / 63) = -1011.4,
// stored as -1011, and level 1 gives -6988.
void buildAttenuation() {
    smpAttenuation[0] = SMP_SILENCE;
    for (int i = 1; i < 128; ++i)
        smpAttenuation[i] = static_cast<std::int16_t>(std::trunc(-1000.0 * std::log2(127.0 / i)));
}

// Stops the channel's buffer and gives its instance back.
void releaseInstance(SampleChannel& c, const char* tag, int number) {
    // A failing stop is fatal unless it is no-driver; then the instance is freed: its bit cleared,
    // the active count lowered (never below 0) and its channel record zeroed, so a later
    // allocation does not send it back to this channel.
    smpReportError(plat::audioStop(c.buffer), tag, number);
    Sample* s = c.sample;
    if (s && c.instance >= 0 && c.instance < s->instanceCount) {
        if (s->activeCount > 0) --s->activeCount;
        s->inUseMask &= ~(1u << c.instance);
        if (s->instanceChannel) s->instanceChannel[c.instance] = 0;
    }
    // An empty buffer marks the channel unbound; its state is left to the caller.
    c.buffer = nullptr;
}

// With more than one channel, channel 0 is kept out of the pause, end and resume loops and out of
// allocation's search; a one-channel player uses channel 0.
int firstAllChannel(const SamplePlayer* player) { return player->channelCount > 1 ? 1 : 0; }

const char* resultName(std::int32_t result) {
    switch (result) {
        case plat::AUDIOERR_ALLOCATED: return "ALLOCATED";
        case plat::AUDIOERR_CONTROLUNAVAIL: return "CONTROLUNAVAIL";
        case plat::AUDIOERR_INVALIDPARAM: return "INVALIDPARAM";
        case plat::AUDIOERR_INVALIDCALL: return "INVALIDCALL";
        case plat::AUDIOERR_GENERIC: return "GENERIC";
        case plat::AUDIOERR_PRIOLEVELNEEDED: return "PRIOLEVELNEEDED";
        case plat::AUDIOERR_OUTOFMEMORY: return "OUTOFMEMORY";
        case plat::AUDIOERR_BADFORMAT: return "BADFORMAT";
        case plat::AUDIOERR_UNSUPPORTED: return "UNSUPPORTED";
        case plat::AUDIOERR_ALREADYINITIALIZED: return "ALREADYINITIALIZED";
        case plat::AUDIOERR_NOAGGREGATION: return "NOAGGREGATION";
        case plat::AUDIOERR_BUFFERLOST: return "BUFFERLOST";
        case plat::AUDIOERR_OTHERAPPHASPRIO: return "OTHERAPPHASPRIO";
        default: return "UNDEFINED ERROR";
    }
}

}  // namespace

void smpReportError(std::int32_t result, const char* tag, int number) {
    smpLastResult = result;
    if (result == plat::AUDIO_OK || result == plat::AUDIOERR_NODRIVER || reporting) return;
    reporting = true;
    const char* name = resultName(result);
    reporting = false;
    FatalError("%s line %d : %s", tag, number, name);
}

// The game's millisecond clock when one is installed, else the system's.
std::uint32_t smpTime() { return MsClock ? MsClock() : GetSystemMs(); }

plat::AudioResult smpOpenOutput() {
    // Platform audio messages go to the debug output at level 4 before the device opens.
    plat::audioSetMessageSink([](const char* text) { WinDebugPrintf(4, "%s", text); });
    return plat::audioOpen(smpDevice);
}

int InitSamplePlayer() {
    if (unavailable) return 0;
    if (initialised) return enabled;
    initialised = 1;
    // Our mixer needs no window; the output device is the only thing to open.
    const plat::AudioResult opened = smpOpenOutput();
    // An already-initialised device counts as opened.
    if (opened != plat::AUDIO_OK && opened != plat::AUDIOERR_ALREADYINITIALIZED) {
        smpAlert(smpFailureMessage);
        enabled = 0;
        unavailable = 1;
        return 0;
    }
    enabled = 1;
    buildAttenuation();
    static bool shutdownRegistered = false;  // tests start the player again
    // Registered once for the whole run, because a reset and new start would otherwise add a
    // second shutdown; a non-zero result from AddExitFunction leaves it to be tried on the next
    // start.
    if (!shutdownRegistered) shutdownRegistered = AddExitFunction(smpShutdown) == 0;
    const std::uint32_t size = plat::audioMaxFormatSize();
    if (size == 0) return 0;
    // At least a SampleFormat is allocated, so the fields below fit even when the platform reports
    // a smaller size; calloc leaves the rest zero.
    smpStreamFormat = static_cast<SampleFormat*>(std::calloc(1, std::max<std::size_t>(size, sizeof(SampleFormat))));
    if (!smpStreamFormat) FatalError("InitSamplePlayer malloc (%lu) failed!", static_cast<unsigned long>(size));
    smpStreamFormat->formatTag = 1;
    smpStreamFormat->channels = 1;
    smpStreamFormat->samplesPerSecond = 22050;
    // One byte per sample frame (8-bit mono), so 22050 bytes a second and a block alignment of 1.
    smpStreamFormat->avgBytesPerSecond = 22050;
    smpStreamFormat->blockAlign = 1;
    smpStreamFormat->bitsPerSample = 8;
    return enabled;
}

// Fatal when SMP_MAX_PLAYERS are already registered; returns 0 when the device is unavailable or
// disabled.
int smpOpenPlayer(SamplePlayer* player, const char* set) {
    if (unavailable) return 0;
    if (playerCount >= SMP_MAX_PLAYERS) FatalError("MAX_PLAYERS reached");
    if (!initialised && !InitSamplePlayer()) return 0;
    if (!enabled) return 0;
    smpReadPlayerCfg(set, player);
    // The bank opens before the channels are allocated, so a fatal bank error
    // that a test's reporter turns into an exception leaves nothing behind.
    smpOpenBank(player, set, player->loadingTitle);
    // Channels start zeroed: no buffer, no sample and state 0, which allocation treats as free.
    player->channels = static_cast<SampleChannel*>(std::calloc(static_cast<std::size_t>(player->channelCount),
                                                               sizeof(SampleChannel)));
    if (!player->channels) FatalError("No mem for player channels");
    players[playerCount++] = player;
    return 1;
}

// Claims the lowest clear bit of the in-use mask and returns its index; the active count is raised
// later by smpStartChannel. E.g. three instances with mask 101 give 1 and leave 111. Returns -1
// when the active count already equals the instance count or every bit is set.
int smpGetFreeInst(Sample* s) {
    if (!s || s->activeCount >= s->instanceCount) return -1;
    for (int i = 0; i < s->instanceCount; ++i) {
        if (!(s->inUseMask & (1u << i))) {
            s->inUseMask |= 1u << i;
            return i;
        }
    }
    return -1;
}

// Picks the instance with the lowest negative volume, scanning from the top so that ties keep the
// highest index. Returns -1 when no volume is below 0, or when every instance shares the lowest
// volume (lowest * count equals the sum), so that allocation falls back to the oldest. E.g.
// volumes -500, -2000, 0 give 1, while -800, -800 give -1.
int smpFQ(const Sample* s) {
    if (!s || !s->instanceVolume || s->instanceCount == 0) return -1;
    std::int64_t sum = 0;
    std::int32_t lowest = 0;
    int found = -1;
    for (int i = s->instanceCount - 1; i >= 0; --i) {
        const std::int32_t v = s->instanceVolume[i];
        sum += v;
        if (v < 0 && v < lowest) {
            lowest = v;
            found = i;
        }
    }
    if (found >= 0 && static_cast<std::int64_t>(lowest) * s->instanceCount == sum) return -1;
    return found;
}

// Smallest start time, with ties keeping the lower index; raw clock values are compared.
int smpFindOldestInst(const Sample* s) {
    if (!s || !s->instanceStart || s->instanceCount == 0) return -1;
    int inst = 0;
    for (int i = 1; i < s->instanceCount; ++i)
        if (s->instanceStart[i] < s->instanceStart[inst]) inst = i;
    return inst;
}

// Returns 0 when disabled or the sample is not loaded, 2 when a single sample already plays, 3
// with out set to 0 when no instance can be had, else 1 with out set to the bound channel. A
// missing bank or an out-of-range sample number is fatal.
int smpAllocChannel(SamplePlayer* player, int n, int* out) {
    if (!enabled) return 0;
    if (!player->bank || !player->bank->samples) FatalError("Error:bank %s", player->bank ? player->bank->name : "");
    SampleBank* bank = player->bank;
    if (n < 0 || static_cast<std::uint32_t>(n) >= bank->sampleCount)
        FatalError("sfxnum o-o range %d bank %s", n, bank->name);
    Sample* s = bank->samples[n];
    if (!s || !s->load || !s->instanceBuffers) return 0;
    if (s->single && s->activeCount == 1) return 2;

    int inst = smpGetFreeInst(s);
    // With every instance busy, the quietest is taken, else the oldest; its bit and count are
    // dropped here, so smpStartChannel counts it again when the stolen instance restarts.
    if (inst < 0) {
        inst = smpFQ(s);
        if (inst < 0) inst = smpFindOldestInst(s);
        if (inst >= 0 && (s->inUseMask & (1u << inst))) {
            s->inUseMask &= ~(1u << inst);
            if (s->activeCount > 0) --s->activeCount;
        }
    }
    if (inst < 0) {
        *out = 0;
        return 3;
    }

    // channelCount stands for no channel found yet.
    int channel = player->channelCount;
    // An instance that remembers a channel goes back to it; a recorded 0 means none, so channel 0
    // is never remembered this way.
    if (s->instanceChannel[inst] != 0) {
        channel = s->instanceChannel[inst];
    } else if (player->channelCount == 1) {
        // A one-channel player always cuts what plays and takes channel 0.
        smpStopChannel(player, 0);
        channel = 0;
    } else {
        // First choice: the lowest-numbered channel that is not playing (state other than 2).
        for (int c = 1; c < player->channelCount && channel == player->channelCount; ++c)
            if (player->channels[c].state != 2) channel = c;
        // Next: the first channel whose sample has a lower priority value than the new sample's is
        // stopped and taken.
        for (int c = 1; c < player->channelCount && channel == player->channelCount; ++c) {
            const Sample* bound = player->channels[c].sample;
            if (bound && bound->priority < s->priority) {
                smpStopChannel(player, c);
                channel = c;
            }
        }
        // Last: the quietest channel by its instance's volume (or the channel's own when there is
        // none); channel 1 is taken first and only a strictly quieter one replaces it.
        if (channel == player->channelCount) {
            std::int32_t quietest = 0;
            for (int c = 1; c < player->channelCount; ++c) {
                const SampleChannel& ch = player->channels[c];
                const std::int32_t v = ch.sample && ch.sample->instanceVolume ? ch.sample->instanceVolume[ch.instance]
                                                                               : ch.volume;
                if (channel == player->channelCount || v < quietest) {
                    quietest = v;
                    channel = c;
                }
            }
            if (channel < player->channelCount) smpStopChannel(player, channel);
        }
    }
    // Fatal when no channel was found, as with a player of no channels.
    if (channel < 0 || channel >= player->channelCount) FatalError("wo - wo");
    SampleChannel& c = player->channels[channel];
    // The state is left as it is; smpStartChannel sets it to playing.
    c.buffer = s->instanceBuffers[inst];
    c.instance = static_cast<std::int8_t>(inst);
    c.sample = s;
    *out = channel;
    return 1;
}

// Binds without checks on the instance's use: the buffer is left empty when the sample or its
// buffers are missing or the instance is out of range, and a later start then returns 0.
SampleChannel* smpSetupChannel(SamplePlayer* player, int channel, int instance, Sample* sample, int playFlags) {
    checkChannel(player, channel, "setup");
    SampleChannel& c = player->channels[channel];
    c.buffer = sample && instance >= 0 && instance < sample->instanceCount && sample->instanceBuffers
                   ? sample->instanceBuffers[instance]
                   : nullptr;
    c.sample = sample;
    c.instance = static_cast<std::int8_t>(instance);
    c.playFlags = playFlags;
    return &c;
}

// Plays from position 0, looping when bit 0 of the play flags is set; returns 1 when the buffer
// plays, else 0.
int smpStartChannel(SamplePlayer* player, int channel) {
    checkChannel(player, channel, "start");
    if (!enabled) return 0;
    SampleChannel& c = player->channels[channel];
    Sample* s = c.sample;
    if (!c.buffer || !s) return 0;
    smpReportError(plat::audioSetPosition(c.buffer, 0), "smpSetPos", 1);
    const std::uint32_t flags = c.playFlags & 1 ? plat::AUDIO_PLAY_LOOPING : 0;
    plat::AudioResult r = plat::audioPlay(c.buffer, flags);
    // A lost buffer is restored and refilled from the sample's data, then played once more; type 3
    // samples are not refilled and return 0.
    if (r == plat::AUDIOERR_BUFFERLOST) {
        if (plat::audioRestore(c.buffer) != plat::AUDIO_OK || s->type == 3) return 0;
        void* p1 = nullptr;
        void* p2 = nullptr;
        std::uint32_t n1 = 0, n2 = 0;
        smpReportError(plat::audioLock(c.buffer, 0, static_cast<std::uint32_t>(s->dataSize), &p1, &n1, &p2, &n2),
                       "LockSample", 2);
        // Copies no more than the first locked part's size.
        if (p1 && s->data) std::memcpy(p1, s->data, std::min<std::uint32_t>(n1, static_cast<std::uint32_t>(s->dataSize)));
        smpReportError(plat::audioUnlock(c.buffer), "LoadSample", 3);
        if (plat::audioPlay(c.buffer, flags) != plat::AUDIO_OK) return 0;
    } else if (r != plat::AUDIO_OK) {
        smpReportError(r, "smpStartChannel", 4);
        return 0;
    }
    const std::uint32_t now = smpTime();
    // A restart of the instance this channel already plays keeps the active count as it is, so
    // starting the same channel twice leaves the count at 1.
    const bool counted = c.state == 2 && c.instance >= 0 && c.instance < s->instanceCount && s->instanceChannel &&
                         s->instanceChannel[c.instance] == channel && (s->inUseMask & (1u << c.instance));
    c.state = 2;
    c.startTime = now;
    // The start time here feeds smpFindOldestInst, and the recorded channel feeds allocation's
    // reuse of it.
    if (c.instance >= 0 && c.instance < s->instanceCount) {
        s->inUseMask |= 1u << c.instance;
        if (!counted) ++s->activeCount;
        if (s->instanceChannel) s->instanceChannel[c.instance] = static_cast<std::int16_t>(channel);
        if (s->instanceStart) s->instanceStart[c.instance] = now;
    }
    return 1;
}

// Does nothing on an unbound channel; otherwise frees the instance and marks the channel free
// (state 0).
void smpStopChannel(SamplePlayer* player, int channel) {
    checkChannel(player, channel, "stop");
    SampleChannel& c = player->channels[channel];
    if (!c.buffer) return;
    releaseInstance(c, "smpStopChannel", 5);
    c.state = 0;
}

// State 1 also counts as not playing for allocation's first choice; set even when the channel was
// already unbound.
void smpEndChannel(SamplePlayer* player, int channel) {
    checkChannel(player, channel, "end");
    SampleChannel& c = player->channels[channel];
    if (c.buffer) releaseInstance(c, "smpEndChannel", 6);
    c.state = 1;
}

// Only the buffer stops: binding, state and the instance's use stay, so the instance stays
// counted.
void smpPauseChannel(SamplePlayer* player, int channel) {
    checkChannel(player, channel, "pause");
    SampleChannel& c = player->channels[channel];
    if (c.buffer) smpReportError(plat::audioStop(c.buffer), "smpPauseChannel", 7);
}

// Only looping samples restart, from position 0; one-shot samples stay stopped. The restart finds
// its own instance in use, so the count does not rise again.
void smpResumeChannel(SamplePlayer* player, int channel) {
    checkChannel(player, channel, "resume");
    SampleChannel& c = player->channels[channel];
    if (c.buffer && c.sample && c.sample->looping) smpStartChannel(player, channel);
}

void smpPauseAll(SamplePlayer* player) {
    if (!player || !player->channels) return;
    for (int c = firstAllChannel(player); c < player->channelCount; ++c) smpPauseChannel(player, c);
}

void smpEndAll(SamplePlayer* player) {
    if (!player || !player->channels) return;
    for (int c = firstAllChannel(player); c < player->channelCount; ++c) smpEndChannel(player, c);
}

void smpResumeAll(SamplePlayer* player) {
    if (!player || !player->channels) return;
    for (int c = firstAllChannel(player); c < player->channelCount; ++c) smpResumeChannel(player, c);
}

// Player volume plus boost (clamped to 0-127) picks an attenuation added to the given volume, and
// the sum is clamped to silence..0. E.g. level 63 gives -1011, so a volume of -500 becomes -1511.
// The result is also the instance's volume, which smpFQ and allocation's quietest search compare.
void smpSetChannelVolume(SamplePlayer* player, int channel, std::int32_t volume) {
    checkChannel(player, channel, "svolume");
    SampleChannel& c = player->channels[channel];
    const int level = std::clamp(player->volume + player->volumeBoost, 0, 127);
    std::int32_t v = volume + smpAttenuation[level];
    v = std::clamp<std::int32_t>(v, SMP_SILENCE, 0);
    c.volume = v;
    if (c.sample && c.sample->instanceVolume && c.instance >= 0 && c.instance < c.sample->instanceCount)
        c.sample->instanceVolume[c.instance] = v;
    if (c.buffer) smpReportError(plat::audioSetVolume(c.buffer, v), "PlaySample:SetVolume", 8);
}

void ChangeSampleRate(SamplePlayer* player, int channel, std::uint32_t rate) {
    checkChannel(player, channel, "srate");
    SampleChannel& c = player->channels[channel];
    // Rates outside 100..100000 Hz, and unbound channels, are ignored without error.
    if (!c.buffer || rate < 100 || rate > 100000) return;
    smpReportError(plat::audioSetFrequency(c.buffer, rate), "srate", 9);
}

int getSampleRate(SamplePlayer* player, int channel, std::uint32_t* out) {
    checkChannel(player, channel, "rate");
    SampleChannel& c = player->channels[channel];
    *out = 0;
    if (!c.buffer) return 0;
    smpReportError(plat::audioGetFrequency(c.buffer, out), "rate", 10);
    return 1;
}

void SetPan(SamplePlayer* player, int channel, std::int32_t pan) {
    checkChannel(player, channel, "span");
    SampleChannel& c = player->channels[channel];
    if (c.buffer) smpReportError(plat::audioSetPan(c.buffer, std::clamp<std::int32_t>(pan, -10000, 10000)), "span", 11);
}

int smpChannelIsPlaying(SamplePlayer* player, int channel) {
    checkChannel(player, channel, "isplay");
    SampleChannel& c = player->channels[channel];
    if (!c.buffer) return 0;
    std::uint32_t status = 0;
    smpReportError(plat::audioGetStatus(c.buffer, &status), "isplay", 12);
    // Looping counts as playing.
    return (status & (plat::AUDIO_STATUS_PLAYING | plat::AUDIO_STATUS_LOOPING)) ? 1 : 0;
}

void smpSetPlayerVolume(SamplePlayer* player, int volume) {
    if (!player) FatalError("Bad SamplePlayer");
    player->volume = std::clamp(volume, 0, 127);
}

void smpSetBoost(SamplePlayer* player, int boost) {
    if (!player) FatalError("NULL sp");
    player->volumeBoost = std::clamp(boost, 0, 127);
}

void smpSetActive(SamplePlayer* player) { player->active = 1; }

// The angle to the side, with behind folded onto ahead, lies in -pi/2..pi/2 and maps to k in
// 1..255: k 128 (straight ahead) gives -smpAttenuation[127] = 0, the centre; the left half uses
// the attenuation as it is (side < 0 and nothing ahead gives k 1, so -6988) and the right half its
// negation, reaching the negated silence value at k 255.
std::int32_t smpPanFromDirection(double side, double ahead) {
    const double a = std::atan2(side, std::fabs(ahead));
    const int k = std::clamp(static_cast<int>(std::trunc(a * 255.0 / M_PI)) + 128, 0, 255);
    return k <= 127 ? smpAttenuation[k] : -smpAttenuation[255 - k];
}

std::int32_t smpGetInstanceVol(const Sample* sample, int instance) {
    if (!sample || instance < 0 || instance >= sample->instanceCount || !sample->instanceVolume)
        FatalError("smpGetInstanceVol : NULL ptr");
    return sample->instanceVolume[instance];
}

namespace {
// Null when the player, its bank or the sample list is missing or n is out of range.
Sample* sampleOf(SamplePlayer* player, int n) {
    if (!player || !player->bank || !player->bank->samples || n < 0 ||
        static_cast<std::uint32_t>(n) >= player->bank->sampleCount)
        return nullptr;
    return player->bank->samples[n];
}
}  // namespace

std::int32_t smpGetSampleVolume(SamplePlayer* player, int n) {
    const Sample* s = sampleOf(player, n);
    return s ? s->volume : 0;
}
std::uint8_t smpGetRandomPitch(SamplePlayer* player, int n) {
    const Sample* s = sampleOf(player, n);
    return s ? s->randomPitch : 0;
}
std::uint16_t smpGetNativeRate(const Sample* sample) { return sample->nativeRate; }
std::uint8_t smpGetLooping(const Sample* sample) { return sample->looping; }
std::uint8_t smpGetPriority(const Sample* sample) { return sample->priority; }
// True while fewer reservations than instances have been made.
int smpHasReservation(const Sample* sample) { return sample->reservations < sample->instanceCount; }
void smpClearReservations(Sample* sample) { sample->reservations = 0; }
void smpAddReservation(Sample* sample) { ++sample->reservations; }
std::int16_t smpGetInstanceChannel(const Sample* sample, int instance) {
    return sample->instanceChannel ? sample->instanceChannel[instance] : 0;
}
void smpStampInstance(Sample* sample, int instance) {
    if (sample->instanceStart) sample->instanceStart[instance] = smpTime();
}
void smpSetGlobalFocus(Sample* sample, std::uint8_t on) { sample->globalFocus = on; }
void smpSetSampleSize(Sample* sample, std::int32_t size) { sample->dataSize = size; }
void smpSetSampleType(Sample* sample, std::uint8_t type) { sample->type = type; }

// One line per channel from channel 1, 10 pixels apart: number, sample name, volume, start time
// and the in-use bits from high to low, or dashes for an unbound channel.
void smpShowChannels(SamplePlayer* player, int x, int y) {
    if (!player || !player->channels || !CurrentDrawTable || !CurrentDrawTable->printText6) return;
    char line[96];
    for (int c = 1; c < player->channelCount; ++c, y += 10) {
        const SampleChannel& ch = player->channels[c];
        if (ch.buffer && ch.sample) {
            char bits[SMP_MAX_INSTANCES + 2];
            int k = 0;
            for (int b = std::min<int>(ch.sample->instanceCount, SMP_MAX_INSTANCES - 1); b >= 0; --b)
                bits[k++] = (ch.sample->inUseMask >> b) & 1 ? '1' : '0';
            bits[k] = 0;
            std::snprintf(line, sizeof line, "%2d %8s %8d %4u %s", c, ch.sample->name, static_cast<int>(ch.volume),
                          static_cast<unsigned>(ch.startTime), bits);
        } else {
            std::snprintf(line, sizeof line, "%2d --------", c);
        }
        CurrentDrawTable->printText6(smpDiagnosticColour, x, y, line);
    }
}

// Banks are not closed here; smpResetForTests closes them first.
void smpShutdown() {
    for (int i = 0; i < playerCount; ++i) {
        std::free(players[i]->channels);
        players[i]->channels = nullptr;
        players[i] = nullptr;
    }
    playerCount = 0;
    std::free(smpStreamFormat);
    smpStreamFormat = nullptr;
}

// ---- streaming samples ----

int CreateEmptySample(Sample* sample) {
    // Types 1 and 2 get 8-bit mono at 22050 Hz, type 3 16-bit mono at the speech playback rate;
    // any other type is fatal.
    if (!sample) FatalError("ds:0");
    plat::AudioFormat format;
    if (sample->type == 1 || sample->type == 2) {
        format.channels = 1;
        format.samplesPerSecond = 22050;
        format.bitsPerSample = 8;
    } else if (sample->type == 3) {  // the speech converter's output
        format.channels = 1;
        format.samplesPerSecond = speechPlaybackRate();
        format.bitsPerSample = 16;
    } else {
        FatalError("Must set type before creating new sample");
    }
    SoundBuffer* buffer = nullptr;
    plat::AudioResult r =
        plat::audioCreateBuffer(format, static_cast<std::uint32_t>(sample->dataSize), sample->globalFocus != 0, &buffer);
    // A buffer with global focus that the platform refuses is made again without it; a second
    // refusal is fatal.
    if (r == plat::AUDIOERR_INVALIDPARAM && sample->globalFocus) {
        r = plat::audioCreateBuffer(format, static_cast<std::uint32_t>(sample->dataSize), false, &buffer);
        if (r == plat::AUDIOERR_INVALIDPARAM) FatalError("Couldn't create global sample");
    }
    smpReportError(r, "CreateEmptySample", 13);
    if (r != plat::AUDIO_OK) return 0;
    sample->masterBuffer = buffer;
    // The sample becomes a one-instance sample over this file's shared streaming storage, so
    // creating another takes those records over.
    streamInstanceBuffer = buffer;
    streamInstanceChannel = 0;
    streamInstanceVolume = SMP_SILENCE;
    streamInstanceStart = 0;
    sample->instanceCount = 1;
    sample->instanceBuffers = &streamInstanceBuffer;
    sample->instanceChannel = &streamInstanceChannel;
    sample->instanceVolume = &streamInstanceVolume;
    sample->instanceStart = &streamInstanceStart;
    sample->load = 1;
    return 1;
}

// Locks the whole data size and returns the first part; a lost buffer is restored and locked once
// more, and any other failure is fatal.
void* smpLockStream(Sample* sample) {
    if (!sample || !sample->masterBuffer) FatalError("ds:0");
    auto lockAll = [&] {
        return plat::audioLock(sample->masterBuffer, 0, static_cast<std::uint32_t>(sample->dataSize), &sample->lockPart1,
                               &sample->lockSize1, &sample->lockPart2, &sample->lockSize2);
    };
    plat::AudioResult r = lockAll();
    if (r == plat::AUDIOERR_BUFFERLOST) {
        if (plat::audioRestore(sample->masterBuffer) != plat::AUDIO_OK || lockAll() != plat::AUDIO_OK)
            FatalError("Can't restore buffer");
    } else if (r != plat::AUDIO_OK) {
        FatalError("Can't restore buffer");
    }
    return sample->lockPart1;
}

void smpUnlockStream(Sample* sample) {
    if (!sample || !sample->masterBuffer) FatalError("ds:0");
    smpReportError(plat::audioUnlock(sample->masterBuffer), "LoadSample", 14);
}

void smpDeleteSampleSoundData(Sample* sample) {
    if (!sample || !sample->masterBuffer) return;
    // The shared instance buffer is forgotten only when it belongs to this sample.
    if (streamInstanceBuffer == sample->masterBuffer) streamInstanceBuffer = nullptr;
    plat::audioRelease(sample->masterBuffer);
    sample->masterBuffer = nullptr;
}

int smpGetSampleDataSize(SamplePlayer* player, int n) {
    const Sample* s = sampleOf(player, n);
    if (!s) return 0;
    if (s->type == 1) return s->dataSize;
    // Type 1 reports its stored size, type 3 its decoded 16-bit bytes, any other type 0. E.g. one
    // block of 240 samples at 8000 Hz gives 480 bytes; at 22050 Hz it gives (239 * 22050 / 8000 +
    // 1) * 2 = (658 + 1) * 2 = 1318.
    if (s->type == 3) {
        // Our codec's exact decoded size: whole blocks of 240 samples at
        // 8000 Hz; at 22050 Hz the resampler's outputs for them (one at each
        // step of 8000/22050 input samples up to the last input sample).
        const std::uint64_t samples =
            static_cast<std::uint64_t>(s->dataSize) / plat::CODEC_BLOCK_BYTES * plat::CODEC_BLOCK_SAMPLES;
        if (samples == 0) return 0;
        if (speechPlaybackRate() == 8000) return static_cast<int>(samples * 2);
        return static_cast<int>(((samples - 1) * 22050 / 8000 + 1) * 2);
    }
    return 0;
}

int smpConvertSample(SamplePlayer* player, const std::int32_t* numbers, int count, std::uint8_t** writePosition) {
    const Sample* first = player && player->bank && player->bank->samples && player->bank->sampleCount
                              ? player->bank->samples[0]
                              : nullptr;
    // Sample 0's type decides for the whole list; type 1 and unknown types are fatal, and type 3
    // hands the listed numbers to the speech converter.
    const int type = first ? first->type : 0;
    if (type == 1) FatalError("List of raw samples tbi");
    if (type != 3) FatalError("Unknown sample type");
    SubmitSpeechConversion(player->bank->samples, player->bank->sampleCount, numbers, count, writePosition);
    return 1;
}

std::uint32_t smpGetBytesPerSecond(const Sample* sample) {
    if (!sample) return 0;
    // From the created buffer when there is one, else from the sample's stored format.
    if (sample->masterBuffer) return plat::audioBytesPerSecond(sample->masterBuffer);
    return sample->format.avgBytesPerSecond;
}

// Closes banks, frees players and the output, and clears the flags, so the next InitSamplePlayer
// opens the device again; the exit function stays registered.
void smpResetForTests() {
    smpCloseAllBanks();
    smpShutdown();
    plat::audioClose();
    enabled = 0;
    unavailable = 0;
    initialised = 0;
    reporting = false;
}
