// Software mixer behind the sampled-sound buffers, and its two devices.
#include "platform/audio.h"
#include "platform/cdaudio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

// Sample bytes and their format, shared through shared_ptr by a buffer and every duplicate made of
// it, so duplicates play the same data with their own position, rate and gains.
struct AudioData {
    std::vector<std::uint8_t> bytes;
    AudioFormat format;
};

// One voice; every field is read and written only while lock is held.
struct AudioBuffer {
    std::shared_ptr<AudioData> data;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    bool globalFocus = false;
    std::uint64_t position = 0;  // frames of the data, 16.16
    // Playback rate; the mixer steps through the data by frequency / AUDIO_RATE source frames per
    // output frame.
    std::uint32_t frequency = AUDIO_RATE;
    // Attenuation in hundredths of a dB, kept by audioSetVolume between AUDIO_VOLUME_MIN and 0.
    std::int32_t volume = 0;
    std::int32_t pan = 0;
    std::int32_t gainLeft = 65536;  // 16.16 factors from volume and pan
    std::int32_t gainRight = 65536;
};

namespace {

// The state the device threads touch is never destroyed: a process that ends
// without closing the output keeps its threads mixing until the very end.
std::mutex& lock = *new std::mutex;  // every buffer, the list and the device state
// Every buffer not yet released; mixLocked adds them in this order.
std::vector<AudioBuffer*>& buffers = *new std::vector<AudioBuffer*>;
bool opened = false;
// The device audioOpen settled on; the Auto and Null devices call audioRender themselves, while
// with Manual nothing here does.
AudioDevice kind = AudioDevice::Manual;
// While false, only buffers created with globalFocus are mixed.
bool foreground = true;
// audioFakeNoDevice sets this, making audioOpen answer AUDIOERR_NODRIVER.
bool refuseOpen = false;
AudioResult createResult = AUDIO_OK;
// The next createResultCount calls of audioCreateBuffer return createResult, if it is not
// AUDIO_OK, before any other check.
int createResultCount = 0;
// Called after the voices are mixed, with the same 32-bit stereo sums, so it adds into the mix
// rather than replacing it.
AudioBlockSource blockSource = nullptr;
void* blockContext = nullptr;
SDL_AudioDeviceID sdlDevice = 0;

// Never destroyed: a process that ends without closing the output just stops it.
std::thread* nullThread = nullptr;
std::mutex& nullLock = *new std::mutex;
std::condition_variable& nullWake = *new std::condition_variable;
// Guarded by nullLock; set by audioClose to end nullLoop.
bool nullStop = false;

// Frames per block: the size SDL is asked for and the size of each null-device render.
constexpr int BlockFrames = 1024;

// 10^(hundredths of a dB / 2000) as a 16.16 factor; the floor is silence.
std::int32_t gainOf(std::int32_t centiBels) {
    // Example: -600 gives 10^-0.3 times 65536, about 32846, roughly half; AUDIO_VOLUME_MIN and
    // below give 0, and anything from 0 up gives full gain.
    if (centiBels <= AUDIO_VOLUME_MIN) return 0;
    if (centiBels >= 0) return 65536;
    return static_cast<std::int32_t>(std::lround(65536.0 * std::pow(10.0, centiBels / 2000.0)));
}

void updateGains(AudioBuffer* b) {
    // Panning only cuts the far side. Example: volume -500, pan 300 gives left -800 and right
    // -500; pan -300 gives left -500 and right -800.
    const std::int32_t leftCut = b->pan > 0 ? -b->pan : 0;
    const std::int32_t rightCut = b->pan < 0 ? b->pan : 0;
    // The sum is held at the floor, so a deep cut plus a wide pan still maps to silence in gainOf.
    b->gainLeft = gainOf(std::max(AUDIO_VOLUME_MIN, b->volume + leftCut));
    b->gainRight = gainOf(std::max(AUDIO_VOLUME_MIN, b->volume + rightCut));
}

// Bytes per frame, e.g. 4 for 16-bit stereo.
std::uint32_t blockAlign(const AudioFormat& f) { return f.channels * (f.bitsPerSample / 8u); }

template <int Bits, int Channels>
inline std::int32_t sampleAt(const std::uint8_t* base, std::uint32_t frame, int channel) {
    if constexpr (Bits == 8) {
        // Unsigned 8-bit samples are centred on 128 and scaled to the 16-bit range: 0 gives
        // -32768, 255 gives 32512.
        return (static_cast<std::int32_t>(base[frame * Channels + channel]) - 128) << 8;
    } else {
        const std::uint8_t* p = base + (frame * Channels + channel) * 2;
        // Assembles a little-endian signed 16-bit sample byte by byte, whatever the host's byte
        // order.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    }
}

// Adds one buffer's frames into the 32-bit stereo sums, stepping by its rate
// with linear interpolation; a one-shot stops at the end of its data.
template <int Bits, int Channels>
void mixVoice(AudioBuffer* b, std::int32_t* acc, int frames) {
    const std::uint8_t* base = b->data->bytes.data();
    // Only whole frames count; trailing bytes of a partial frame are never read.
    const std::uint32_t count = static_cast<std::uint32_t>(b->data->bytes.size() / (Channels * (Bits / 8)));
    if (count == 0) {
        b->playing = false;
        return;
    }
    const std::uint64_t end = static_cast<std::uint64_t>(count) << 16;
    // 16.16 step. Example: a buffer at half AUDIO_RATE steps 0x8000, spending two output frames on
    // each source frame.
    const std::uint64_t step = (static_cast<std::uint64_t>(b->frequency) << 16) / AUDIO_RATE;
    // 64-bit gains keep a full-scale sample times 65536 from overflowing before the shift.
    const std::int64_t gl = b->gainLeft, gr = b->gainRight;
    std::uint64_t pos = b->position;
    for (int i = 0; i < frames; ++i) {
        if (pos >= end) {
            // A one-shot stops and parks at the end; since audioPlay does not rewind, playing it
            // again sounds only after audioSetPosition.
            if (!b->looping) {
                b->playing = false;
                pos = end;
                break;
            }
            // A loop wraps by modulo, so the fraction that overshot the end carries into the next
            // pass.
            pos %= end;
        }
        const std::uint32_t at = static_cast<std::uint32_t>(pos >> 16);
        const std::int32_t frac = static_cast<std::int32_t>(pos & 0xFFFF);
        std::uint32_t next = at + 1;
        // The last frame's partner is frame 0 when looping; otherwise the frame itself, which
        // holds the last value.
        if (next >= count) next = b->looping ? 0 : at;
        std::int32_t l0 = sampleAt<Bits, Channels>(base, at, 0);
        std::int32_t l1 = sampleAt<Bits, Channels>(base, next, 0);
        // Linear interpolation. Example: l0 1000, l1 2000 and frac 0x4000 give 1250.
        const std::int32_t left = l0 + static_cast<std::int32_t>((static_cast<std::int64_t>(l1 - l0) * frac) >> 16);
        // Mono data feeds both sides, each under its own gain.
        std::int32_t right = left;
        if constexpr (Channels == 2) {
            std::int32_t r0 = sampleAt<Bits, Channels>(base, at, 1);
            std::int32_t r1 = sampleAt<Bits, Channels>(base, next, 1);
            right = r0 + static_cast<std::int32_t>((static_cast<std::int64_t>(r1 - r0) * frac) >> 16);
        }
        // Voices sum in 32 bits, so loud overlaps clip only once, in the final clamp.
        acc[2 * i] += static_cast<std::int32_t>((left * gl) >> 16);
        acc[2 * i + 1] += static_cast<std::int32_t>((right * gr) >> 16);
        pos += step;
    }
    b->position = pos;
}

void mixLocked(std::int16_t* out, int frames) {
    // Kept across calls, so its memory grows to the largest block asked for and then stays.
    static std::vector<std::int32_t>& acc = *new std::vector<std::int32_t>;  // under the lock; grows once
    acc.assign(static_cast<std::size_t>(frames) * 2, 0);
    for (AudioBuffer* b : buffers) {
        if (!b->playing || b->lost) continue;
        if (!foreground && !b->globalFocus) continue;
        const AudioFormat& f = b->data->format;
        // validFormat let only 8 or 16 bits and 1 or 2 channels in, so these four cases cover
        // every buffer.
        if (f.bitsPerSample == 8) {
            if (f.channels == 1) mixVoice<8, 1>(b, acc.data(), frames);
            else mixVoice<8, 2>(b, acc.data(), frames);
        } else {
            if (f.channels == 1) mixVoice<16, 1>(b, acc.data(), frames);
            else mixVoice<16, 2>(b, acc.data(), frames);
        }
    }
    if (blockSource) blockSource(acc.data(), frames, blockContext);
    cdRenderLine(acc.data(), frames);  // the CD line, under its own fader
    // Saturates each sum into a 16-bit sample; acc holds exactly frames * 2 values.
    for (std::size_t i = 0; i < acc.size(); ++i) out[i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768, 32767));
}

void sdlCallback(void*, Uint8* stream, int length) {
    // SDL gives the length in bytes; each stereo 16-bit frame is 4 bytes.
    audioRender(reinterpret_cast<std::int16_t*>(stream), length / 4);
}

void nullLoop() {
    // Static, so one null thread at a time uses it; audioClose joins a thread before another can
    // start.
    static std::int16_t block[BlockFrames * 2];
    auto next = std::chrono::steady_clock::now();
    // Real-time length of one block, in whole microseconds: BlockFrames divided by AUDIO_RATE.
    const auto period = std::chrono::microseconds(1000000LL * BlockFrames / AUDIO_RATE);
    std::unique_lock<std::mutex> guard(nullLock);
    while (!nullStop) {
        // nullLock is dropped while rendering, so audioClose can set nullStop without waiting for
        // a whole mix.
        guard.unlock();
        audioRender(block, BlockFrames);
        guard.lock();
        // Deadlines advance from the previous one, not from now, so time spent rendering does not
        // slow the pace.
        next += period;
        // Returns early once audioClose sets nullStop and notifies.
        nullWake.wait_until(guard, next, [] { return nullStop; });
    }
}

// Atomic because the sound library may report from SDL's audio thread while the game thread
// changes the sink.
std::atomic<AudioMessageSink> messageSink{nullptr};

// The ALSA library prints its errors on standard error unless given a
// handler; SDL loads the same library, so the handler set here is the one
// its calls meet. The library stays loaded for the handler's sake.
void soundLibraryMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
    (void)file;
    (void)line;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char full[640];
    std::snprintf(full, sizeof full, "ALSA %s: %s%s%s", function ? function : "", text, error ? ": " : "",
                  error ? std::strerror(error < 0 ? -error : error) : "");
    if (AudioMessageSink sink = messageSink.load()) sink(full);
}

void quietSoundLibrary() {
    // The handler is installed only once per process, even across several opens.
    static bool done = false;
    if (done) return;
    done = true;
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (set) set(soundLibraryMessage);
}

bool openSdl() {
    const char* video = std::getenv("Q71_VIDEO");
    // Headless runs skip SDL; audioOpen then falls back to the null device.
    if (video && std::strcmp(video, "headless") == 0) return false;
    quietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = AUDIO_RATE;
    // Signed 16-bit little-endian stereo, the exact layout mixLocked writes.
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = BlockFrames;
    want.callback = sdlCallback;
    SDL_AudioSpec have{};
    // With no allowed changes, SDL converts to whatever the hardware uses, so the callback always
    // receives the format asked for.
    sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sdlDevice == 0) {
        // The subsystem is shut again on failure, leaving SDL as it was before this call.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Devices open paused; this starts the callbacks.
    SDL_PauseAudioDevice(sdlDevice, 0);
    return true;
}

bool validFormat(const AudioFormat& f) {
    return (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.samplesPerSecond >= AUDIO_FREQ_MIN && f.samplesPerSecond <= AUDIO_FREQ_MAX;
}

}  // namespace

AudioResult audioOpen(AudioDevice device) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (opened) return AUDIOERR_ALREADYINITIALIZED;
        if (refuseOpen) return AUDIOERR_NODRIVER;
        // The flag is set before any device is tried, so a second audioOpen is refused while this
        // one is still opening.
        opened = true;
        foreground = true;
    }
    if (device == AudioDevice::Auto) {
        const char* video = std::getenv("Q71_VIDEO");
        const bool chosen = video && std::strcmp(video, "headless") == 0;
        // Auto tries SDL and falls back to the null device when SDL cannot open.
        device = openSdl() ? AudioDevice::Auto : AudioDevice::Null;
        // Without a window the silence was asked for; otherwise the player hears of it once.
        static bool told = false;
        if (device == AudioDevice::Null && !chosen && !told) {
            told = true;
            std::fprintf(stderr, "no sound device: sound is off\n");
        }
    }
    kind = device;
    // The null device mixes on its own thread at the output pace, so positions advance and
    // one-shots end with no sound card present.
    if (device == AudioDevice::Null) {
        nullStop = false;
        nullThread = new std::thread(nullLoop);
    }
    return AUDIO_OK;
}

void audioClose() {
    // The devices are stopped before the buffers are deleted, so no render is running when they
    // go.
    if (kind == AudioDevice::Auto && sdlDevice) {
        SDL_CloseAudioDevice(sdlDevice);
        sdlDevice = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (nullThread) {
        {
            std::lock_guard<std::mutex> guard(nullLock);
            nullStop = true;
        }
        nullWake.notify_all();
        nullThread->join();
        delete nullThread;
        nullThread = nullptr;
    }
    std::lock_guard<std::mutex> guard(lock);
    // Every AudioBuffer handed out is deleted here, so callers' pointers to them are no longer
    // usable.
    for (AudioBuffer* b : buffers) delete b;
    buffers.clear();
    opened = false;
    blockSource = nullptr;
    blockContext = nullptr;
    kind = AudioDevice::Manual;
}

bool audioIsOpen() {
    std::lock_guard<std::mutex> guard(lock);
    return opened;
}

AudioDevice audioDeviceKind() { return kind; }

AudioResult audioCreateBuffer(const AudioFormat& format, std::uint32_t bytes, bool globalFocus, AudioBuffer** out) {
    if (!out) return AUDIOERR_INVALIDPARAM;
    *out = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!opened) return AUDIOERR_INVALIDCALL;
    if (createResultCount > 0) {
        --createResultCount;
        // The countdown runs even when the stored result is AUDIO_OK. Example: an error set with
        // count 2 fails the next two creations and lets the third through.
        if (createResult != AUDIO_OK) return createResult;
    }
    if (!validFormat(format)) return AUDIOERR_BADFORMAT;
    // Sizes must be nonzero, at most 0x4000000 bytes, and whole frames. Example: with 4-byte
    // frames, 1002 bytes is refused.
    if (bytes == 0 || bytes > 0x4000000u || bytes % blockAlign(format) != 0) return AUDIOERR_INVALIDPARAM;
    auto* b = new AudioBuffer;
    b->data = std::make_shared<AudioData>();
    // Filled with silence: 0x80 for unsigned 8-bit data, 0 for 16-bit.
    b->data->bytes.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
    b->data->format = format;
    b->frequency = format.samplesPerSecond;
    b->globalFocus = globalFocus;
    buffers.push_back(b);
    *out = b;
    return AUDIO_OK;
}

AudioResult audioDuplicate(AudioBuffer* source, AudioBuffer** out) {
    if (!source || !out) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    auto* b = new AudioBuffer;
    b->data = source->data;
    // The duplicate starts stopped, at position 0, at full volume and centred, and at the format's
    // rate, not at the source's current frequency.
    b->frequency = source->data->format.samplesPerSecond;
    b->globalFocus = source->globalFocus;
    buffers.push_back(b);
    *out = b;
    return AUDIO_OK;
}

void audioRelease(AudioBuffer* buffer) {
    if (!buffer) return;
    std::lock_guard<std::mutex> guard(lock);
    auto it = std::find(buffers.begin(), buffers.end(), buffer);
    // A pointer not in the list is ignored; the shared data is freed only when its last holder is
    // deleted.
    if (it == buffers.end()) return;
    buffers.erase(it);
    delete buffer;
}

AudioResult audioLock(AudioBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* size1,
                      void** part2, std::uint32_t* size2) {
    if (!buffer || !part1 || !size1) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    if (buffer->lost) return AUDIOERR_BUFFERLOST;
    const std::uint32_t size = static_cast<std::uint32_t>(buffer->data->bytes.size());
    // A span running past the end wraps to the start. Example: size 1000, offset 800, 300 bytes
    // give 200 bytes at 800 and 100 bytes at 0.
    if (offset >= size || bytes > size || bytes == 0) return AUDIOERR_INVALIDPARAM;
    const std::uint32_t first = std::min(bytes, size - offset);
    *part1 = buffer->data->bytes.data() + offset;
    *size1 = first;
    // With no wrap, part2 is null and size2 is 0.
    if (part2) *part2 = bytes > first ? buffer->data->bytes.data() : nullptr;
    if (size2) *size2 = bytes - first;
    return AUDIO_OK;
}

// Writes go straight into the buffer's data, so there is nothing to copy back.
AudioResult audioUnlock(AudioBuffer* buffer) { return buffer ? AUDIO_OK : AUDIOERR_INVALIDPARAM; }

AudioResult audioPlay(AudioBuffer* buffer, std::uint32_t flags) {
    if (!buffer) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    if (buffer->lost) return AUDIOERR_BUFFERLOST;
    // Looping is set anew by each call; the position is left as it stands.
    buffer->looping = (flags & AUDIO_PLAY_LOOPING) != 0;
    buffer->playing = true;
    return AUDIO_OK;
}

AudioResult audioStop(AudioBuffer* buffer) {
    if (!buffer) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    buffer->playing = false;
    return AUDIO_OK;
}

AudioResult audioSetPosition(AudioBuffer* buffer, std::uint32_t bytePosition) {
    if (!buffer) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    const std::uint32_t align = blockAlign(buffer->data->format);
    if (bytePosition > buffer->data->bytes.size()) return AUDIOERR_INVALIDPARAM;
    // Rounded down to a whole frame and stored as 16.16. Example: 4-byte frames and byte 10 give
    // frame 2, 0x20000.
    buffer->position = static_cast<std::uint64_t>(bytePosition / align) << 16;
    return AUDIO_OK;
}

AudioResult audioGetStatus(AudioBuffer* buffer, std::uint32_t* status) {
    if (!buffer || !status) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    *status = 0;
    if (buffer->lost) *status |= AUDIO_STATUS_BUFFERLOST;
    // The looping bit is reported only while the buffer plays.
    if (buffer->playing) *status |= AUDIO_STATUS_PLAYING | (buffer->looping ? AUDIO_STATUS_LOOPING : 0);
    return AUDIO_OK;
}

AudioResult audioSetVolume(AudioBuffer* buffer, std::int32_t volume) {
    if (!buffer || volume < AUDIO_VOLUME_MIN || volume > 0) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    buffer->volume = volume;
    updateGains(buffer);
    return AUDIO_OK;
}

AudioResult audioSetPan(AudioBuffer* buffer, std::int32_t pan) {
    if (!buffer || pan < AUDIO_PAN_LEFT || pan > AUDIO_PAN_RIGHT) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    buffer->pan = pan;
    updateGains(buffer);
    return AUDIO_OK;
}

AudioResult audioSetFrequency(AudioBuffer* buffer, std::uint32_t frequency) {
    if (!buffer || frequency < AUDIO_FREQ_MIN || frequency > AUDIO_FREQ_MAX) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    buffer->frequency = frequency;
    return AUDIO_OK;
}

AudioResult audioGetFrequency(AudioBuffer* buffer, std::uint32_t* frequency) {
    if (!buffer || !frequency) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    *frequency = buffer->frequency;
    return AUDIO_OK;
}

AudioResult audioRestore(AudioBuffer* buffer) {
    if (!buffer) return AUDIOERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    // Only the flag is cleared; the data and position stay as they were.
    buffer->lost = false;
    return AUDIO_OK;
}

std::uint32_t audioBytesPerSecond(const AudioBuffer* buffer) {
    if (!buffer) return 0;
    const AudioFormat& f = buffer->data->format;
    // From the format's rate, not from the frequency set later.
    return f.samplesPerSecond * blockAlign(f);
}

void audioSetForeground(bool isForeground) {
    std::lock_guard<std::mutex> guard(lock);
    foreground = isForeground;
}

void audioSetBlockSource(AudioBlockSource source, void* context) {
    std::lock_guard<std::mutex> guard(lock);
    blockSource = source;
    blockContext = context;
}

// A PCM description is 16 bytes, a compressed one adds a 2-byte extra size and
// its extra bytes; no codecs are installed yet, so the PCM form with the extra
// size is the largest.
void audioSetMessageSink(AudioMessageSink sink) { messageSink.store(sink); }

std::uint32_t audioMaxFormatSize() { return 18; }

void audioRender(std::int16_t* out, int frames) {
    if (!out || frames <= 0) return;
    // The same lock guards every buffer call, so a device thread's render never overlaps a change
    // from the game thread.
    std::lock_guard<std::mutex> guard(lock);
    mixLocked(out, frames);
}

void audioFakeNoDevice(bool refuse) {
    std::lock_guard<std::mutex> guard(lock);
    refuseOpen = refuse;
}

void audioFakeLoseBuffer(AudioBuffer* buffer) {
    if (!buffer) return;
    std::lock_guard<std::mutex> guard(lock);
    // A lost buffer is skipped by the mixer and refuses audioLock and audioPlay until audioRestore
    // clears the flag.
    buffer->lost = true;
}

void audioFakeCreateResult(AudioResult result, int count) {
    std::lock_guard<std::mutex> guard(lock);
    createResult = result;
    createResultCount = count;
}

}  // namespace plat
