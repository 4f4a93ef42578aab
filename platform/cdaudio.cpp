// The CD audio device over a folder of raw tracks, and the mixer's CD line.
#include "platform/cdaudio.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/audio.h"

namespace plat {

namespace {

// Heap-allocated and never freed, so a render on the audio thread during process teardown still
// finds a live mutex.
std::mutex& lock = *new std::mutex;  // the audio thread renders under it; never destroyed
bool opened = false;
bool refuseOpen = false;
std::string disc;
// The play: the track's frames, the range, where it is.
std::vector<std::int16_t> pcm;  // interleaved stereo at 44100 Hz
// Frame indexes into pcm, one frame per two samples; a play moves playFrame from playStart toward
// playEnd.
std::size_t playFrame = 0, playEnd = 0, playStart = 0;
bool playing = false;
CdNotifyFn notifyFn = nullptr;
void* notifyContext = nullptr;
// Linear CD line gain: 65535 is full and 0 is silent.
std::uint32_t fader = 65535;

// Track 3 gives the folder joined with "track03.raw".
std::string trackPath(int track) {
    char name[32];
    std::snprintf(name, sizeof name, "track%02d.raw", track);
    return (std::filesystem::path(disc) / name).string();
}

bool discPresent() {
    std::error_code ec;
    return !disc.empty() && std::filesystem::is_directory(disc, ec);
}

int trackCountLocked() {
    if (!opened || !discPresent()) return 0;
    int n = 0;
    std::error_code ec;
    while (n < CD_MAX_TRACKS && std::filesystem::is_regular_file(trackPath(n + 1), ec)) ++n;
    return n;
}

std::uint32_t trackLengthLocked(int track) {
    if (track < 1 || track > trackCountLocked()) return 0;
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(trackPath(track), ec);
    if (ec) return 0;
    // Four bytes a stereo frame at 44100 Hz: 1764000 bytes are 441000 frames, which is 10000 ms.
    return static_cast<std::uint32_t>(std::min<std::uintmax_t>(bytes / 4 * 1000 / CD_RATE, 0xFFFFFFFFu));
}

// Takes the pending notification out under the lock; the caller calls it after.
CdNotifyFn takeNotifyLocked(void** context) {
    CdNotifyFn fn = notifyFn;
    *context = notifyContext;
    // Taking clears it, so each play's notification fires at most once.
    notifyFn = nullptr;
    notifyContext = nullptr;
    return fn;
}

}  // namespace

const char* cdErrorText(int error) {
    switch (error) {
        case CD_ERR_DEVICE: return "The device is not open or is in use.";
        case CD_ERR_NOT_READY: return "The device is not ready.";
        case CD_ERR_TRACK: return "The specified track does not exist.";
        case CD_ERR_READ: return "The track could not be read.";
        default: return nullptr;
    }
}

int cdOpen(const std::string& folder) {
    std::lock_guard<std::mutex> guard(lock);
    // A second open without a close is refused.
    if (refuseOpen || opened) return CD_ERR_DEVICE;
    opened = true;
    disc = folder;
    fader = 65535;
    return CD_OK;
}

int cdClose() {
    void* context = nullptr;
    CdNotifyFn fn = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!opened) return CD_ERR_DEVICE;
        if (playing) fn = takeNotifyLocked(&context);
        playing = false;
        pcm.clear();
        pcm.shrink_to_fit();
        opened = false;
        disc.clear();
    }
    // Called outside the lock, so the callback may call back into these functions.
    if (fn) fn(CD_NOTIFY_ABORTED, context);
    return CD_OK;
}

bool cdIsOpen() {
    std::lock_guard<std::mutex> guard(lock);
    return opened;
}

CdMode cdMode() {
    std::lock_guard<std::mutex> guard(lock);
    if (!opened || !discPresent()) return CdMode::NotReady;
    return playing ? CdMode::Playing : CdMode::Stopped;
}

int cdTrackCount() {
    std::lock_guard<std::mutex> guard(lock);
    return trackCountLocked();
}

std::uint32_t cdTrackLengthMs(int track) {
    std::lock_guard<std::mutex> guard(lock);
    return trackLengthLocked(track);
}

int cdPlay(int track, std::uint32_t fromMs, std::uint32_t toMs, CdNotifyFn notify, void* context) {
    void* oldContext = nullptr;
    CdNotifyFn old = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!opened) return CD_ERR_DEVICE;
        if (!discPresent()) return CD_ERR_NOT_READY;
        const std::uint32_t length = trackLengthLocked(track);
        if (length == 0 || fromMs >= length) return CD_ERR_TRACK;
        std::FILE* f = std::fopen(trackPath(track).c_str(), "rb");
        if (!f) return CD_ERR_READ;
        // Sized from the rounded-down length: 10000 ms gives 882000 samples. A short read shrinks
        // data to the whole frames actually read.
        std::vector<std::int16_t> data(static_cast<std::size_t>(length) * CD_RATE / 1000 * 2);
        const std::size_t got = std::fread(data.data(), 4, data.size() / 2, f);
        std::fclose(f);
        data.resize(got * 2);
        // Rebuilds each sample from its two bytes in file order, so big-endian hosts read the
        // files correctly too.
        for (std::int16_t& s : data) {  // the files are little endian
            const auto u = static_cast<std::uint16_t>(s);
            const auto* b = reinterpret_cast<const std::uint8_t*>(&u);
            s = static_cast<std::int16_t>(b[0] | b[1] << 8);
        }
        // A new play replaces a running one; the old one's callback gets CD_NOTIFY_ABORTED after
        // the lock is released.
        if (playing) old = takeNotifyLocked(&oldContext);
        pcm = std::move(data);
        const std::size_t frames = pcm.size() / 2;
        // For example, 2000 to 5000 ms gives frames 88200 to 132300; toMs is first clipped to the
        // track length. An empty range leaves the device stopped.
        playStart = std::min<std::size_t>(static_cast<std::size_t>(fromMs) * CD_RATE / 1000, frames);
        playEnd = std::min<std::size_t>(static_cast<std::size_t>(std::min(toMs, length)) * CD_RATE / 1000, frames);
        playFrame = playStart;
        playing = playFrame < playEnd;
        notifyFn = notify;
        notifyContext = context;
    }
    if (old) old(CD_NOTIFY_ABORTED, oldContext);
    return CD_OK;
}

int cdStop() {
    void* context = nullptr;
    CdNotifyFn fn = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!opened) return CD_ERR_DEVICE;
        if (!discPresent()) return CD_ERR_NOT_READY;
        if (playing) fn = takeNotifyLocked(&context);
        playing = false;
    }
    if (fn) fn(CD_NOTIFY_ABORTED, context);
    return CD_OK;
}

std::uint32_t cdPlayPositionMs() {
    std::lock_guard<std::mutex> guard(lock);
    // Milliseconds since the start of the range: 44100 frames past playStart is 1000.
    return static_cast<std::uint32_t>((playFrame - playStart) * 1000 / CD_RATE);
}

int mixerDeviceCount() { return 1; }

int mixerFindLineVolume(std::uint32_t componentType, std::uint32_t controlType) {
    // Only the CD line volume exists, as control 1.
    return componentType == MIXER_COMPONENT_COMPACTDISC && controlType == MIXER_CONTROL_VOLUME ? 1 : -1;
}

bool mixerSetVolume(int control, std::uint32_t value) {
    if (control != 1) return false;
    std::lock_guard<std::mutex> guard(lock);
    fader = std::min<std::uint32_t>(value, 65535);
    return true;
}

std::uint32_t mixerGetVolume(int control) {
    if (control != 1) return 0;
    std::lock_guard<std::mutex> guard(lock);
    return fader;
}

void cdRenderLine(std::int32_t* out, int frames) {
    void* context = nullptr;
    CdNotifyFn fn = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!playing || !out) return;
        // Two CD frames to each output frame (44100 to 22050 Hz), averaged.
        static_assert(CD_RATE == 2 * AUDIO_RATE);
        const std::int64_t gain = fader;
        // Each output frame needs two CD frames, so the loop stops when fewer than two remain.
        // With the fader at 32767, an averaged 1000 adds 499.
        for (int i = 0; i < frames && playFrame + 1 < playEnd; ++i, playFrame += 2) {
            const std::int32_t l = (pcm[2 * playFrame] + pcm[2 * playFrame + 2]) / 2;
            const std::int32_t r = (pcm[2 * playFrame + 1] + pcm[2 * playFrame + 3]) / 2;
            out[2 * i] += static_cast<std::int32_t>(l * gain / 65535);
            out[2 * i + 1] += static_cast<std::int32_t>(r * gain / 65535);
        }
        // Fewer than two frames left ends the play, and CD_NOTIFY_SUCCESSFUL fires after the lock;
        // an odd last frame is dropped.
        if (playFrame + 1 >= playEnd) {
            playing = false;
            fn = takeNotifyLocked(&context);
        }
    }
    if (fn) fn(CD_NOTIFY_SUCCESSFUL, context);
}

void cdFakeOpenFails(bool on) {
    std::lock_guard<std::mutex> guard(lock);
    refuseOpen = on;
}

}  // namespace plat
