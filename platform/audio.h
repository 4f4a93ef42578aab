// Sampled-sound output: buffers of PCM data mixed in software into one 22050 Hz
// 16-bit stereo stream, played by SDL audio or, headless or when no device
// opens, by a null device that pulls blocks at real-time pace. Tests open the
// manual device and pull frames themselves with audioRender.
// The sample player (sound/smp) is the only client; one lock guards every
// buffer, so calls may come from the game thread and the window thread.
#pragma once

#include <cstdint>

namespace plat {

// Results of the buffer operations (0 success).
enum AudioResult : std::int32_t {
    AUDIO_OK = 0,
    AUDIOERR_ALLOCATED = 1,
    AUDIOERR_CONTROLUNAVAIL,
    AUDIOERR_INVALIDPARAM,
    AUDIOERR_INVALIDCALL,
    AUDIOERR_GENERIC,
    AUDIOERR_PRIOLEVELNEEDED,
    AUDIOERR_OUTOFMEMORY,
    AUDIOERR_BADFORMAT,
    AUDIOERR_UNSUPPORTED,
    AUDIOERR_NODRIVER,
    AUDIOERR_ALREADYINITIALIZED,
    AUDIOERR_NOAGGREGATION,
    AUDIOERR_BUFFERLOST,
    AUDIOERR_OTHERAPPHASPRIO,
};

// Output stream: 22050 frames a second, two 16-bit channels.
constexpr int AUDIO_RATE = 22050;
constexpr std::int32_t AUDIO_VOLUME_MIN = -10000;  // hundredths of a dB: silence
constexpr std::int32_t AUDIO_PAN_LEFT = -10000;
constexpr std::int32_t AUDIO_PAN_RIGHT = 10000;
constexpr std::uint32_t AUDIO_FREQ_MIN = 100;
constexpr std::uint32_t AUDIO_FREQ_MAX = 100000;

// Play flags and status bits.
constexpr std::uint32_t AUDIO_PLAY_LOOPING = 1;
constexpr std::uint32_t AUDIO_STATUS_PLAYING = 1;
constexpr std::uint32_t AUDIO_STATUS_LOOPING = 4;
constexpr std::uint32_t AUDIO_STATUS_BUFFERLOST = 2;

enum class AudioDevice {
    Auto,    // SDL audio unless Q71_VIDEO=headless or no device opens; then null
             // (without a device, once a process: "no sound device: sound is off")
    Null,    // a thread pulls blocks at real-time pace and drops them
    Manual,  // nothing pulls: tests call audioRender
};

struct AudioFormat {
    std::uint16_t channels = 1;         // 1 or 2
    std::uint32_t samplesPerSecond = AUDIO_RATE;
    std::uint16_t bitsPerSample = 16;   // 8 (unsigned) or 16 (signed)
};

struct AudioBuffer;

// Starts the output; AUDIOERR_ALREADYINITIALIZED when it runs, AUDIOERR_NODRIVER
// when the fake below refuses. Which device runs: audioDeviceKind().
AudioResult audioOpen(AudioDevice device);
// Stops the output and releases every buffer.
void audioClose();
bool audioIsOpen();
AudioDevice audioDeviceKind();

// Creates a buffer of bytes in the format (zeroed). globalFocus: it keeps
// sounding while the program is in the background. Bad formats or sizes give
// AUDIOERR_INVALIDPARAM / AUDIOERR_BADFORMAT and no buffer.
AudioResult audioCreateBuffer(const AudioFormat& format, std::uint32_t bytes, bool globalFocus, AudioBuffer** out);
// A buffer sharing the source's data, with its own position, volume, pan,
// rate and state (stopped, full volume, centre, the source's rate).
AudioResult audioDuplicate(AudioBuffer* source, AudioBuffer** out);
// Releases the buffer; the data goes with its last sharer.
void audioRelease(AudioBuffer* buffer);

// Locks bytes from offset for writing: the first part up to the end of the
// data, the second (wrapped to the start) for the rest; AUDIOERR_INVALIDPARAM
// past the size, AUDIOERR_BUFFERLOST on a lost buffer.
AudioResult audioLock(AudioBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* size1,
                      void** part2, std::uint32_t* size2);
AudioResult audioUnlock(AudioBuffer* buffer);
// Plays from the current position, once or looping (AUDIO_PLAY_LOOPING).
AudioResult audioPlay(AudioBuffer* buffer, std::uint32_t flags);
AudioResult audioStop(AudioBuffer* buffer);
// Position in bytes of the data.
AudioResult audioSetPosition(AudioBuffer* buffer, std::uint32_t bytePosition);
AudioResult audioGetStatus(AudioBuffer* buffer, std::uint32_t* status);
// Hundredths of a dB, AUDIO_VOLUME_MIN to 0; else AUDIOERR_INVALIDPARAM.
AudioResult audioSetVolume(AudioBuffer* buffer, std::int32_t volume);
// -10000 (left) to 10000: the other side is lowered by |pan|/100 dB.
AudioResult audioSetPan(AudioBuffer* buffer, std::int32_t pan);
// Playback rate, AUDIO_FREQ_MIN to AUDIO_FREQ_MAX; else AUDIOERR_INVALIDPARAM.
AudioResult audioSetFrequency(AudioBuffer* buffer, std::uint32_t frequency);
AudioResult audioGetFrequency(AudioBuffer* buffer, std::uint32_t* frequency);
// The data comes back (zeroed contents are the caller's to refill).
AudioResult audioRestore(AudioBuffer* buffer);
// Average bytes a second of the buffer's format.
std::uint32_t audioBytesPerSecond(const AudioBuffer* buffer);

// In the background only buffers made with globalFocus sound.
void audioSetForeground(bool foreground);

// A source of extra stereo frames added to the mix (synthesised music, the CD
// line); it adds into out (frames x 2 samples, 32-bit) and must not block.
using AudioBlockSource = void (*)(std::int32_t* out, int frames, void* context);
void audioSetBlockSource(AudioBlockSource source, void* context);

// Where the sound library's own error lines go (the game's debug channel)
// instead of standard error; null drops them. Set before audioOpen.
using AudioMessageSink = void (*)(const char* text);
void audioSetMessageSink(AudioMessageSink sink);

// Largest wave-format description in bytes the codecs may produce (0 none).
std::uint32_t audioMaxFormatSize();

// Mixes frames of output into out (frames x 2 interleaved 16-bit samples):
// what the devices pull; tests call it on the manual device.
void audioRender(std::int16_t* out, int frames);

// ---- fakes for tests ----
// The next audioOpen calls fail with AUDIOERR_NODRIVER while set.
void audioFakeNoDevice(bool refuse);
// Marks a buffer lost: play and lock answer AUDIOERR_BUFFERLOST until restored.
void audioFakeLoseBuffer(AudioBuffer* buffer);
// Result the next audioCreateBuffer calls answer (AUDIO_OK: normal); count
// calls are affected, then normal again.
void audioFakeCreateResult(AudioResult result, int count);

}  // namespace plat
