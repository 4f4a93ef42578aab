// The sample player and its banks: the one layer of the game that plays
// sampled sound (through platform/audio). Every module that plays a sample set
// ("sfx", "beeps", "noise", "gui", "betty", "speech") owns a SamplePlayer,
// opens it once, and plays the set's samples on the player's channels. Banks
// hold each set's samples, read from "\samples\<set>\" under the base
// directory; instances are duplicate buffers sharing one sample's data.
// Game thread; the window thread's activation callback shares the mixer's lock.
#pragma once

#include <cstdint>

#include "platform/audio.h"

using SoundBuffer = plat::AudioBuffer;

constexpr int SMP_MAX_PLAYERS = 10;
constexpr int SMP_MAX_INSTANCES = 32;
constexpr int SMP_MAX_BANKS = 32;
// Most channels a set's MaxChannels may ask for (our sets use 16 at most; the
// sfx player takes at most 32 from GAME.CFG); a larger count is the
// configuration's fatal "MaxChannels:%d".
constexpr std::int32_t SMP_MAX_CHANNELS = 256;
constexpr std::int32_t SMP_SILENCE = -10000;  // hundredths of a dB

struct SampleBank;

// The wave format of a loaded file (the "fmt " body) or of a streaming sample.
struct SampleFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t avgBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

struct Sample {
    std::uint8_t type = 0;  // 1 PCM, 3 compressed speech / converter output, 255 other
    char name[13] = {};
    std::uint8_t load = 0;
    std::uint8_t priority = 0;
    std::uint8_t single = 0;
    std::uint8_t looping = 0;
    std::uint16_t nativeRate = 0;
    std::int32_t volume = 0;
    std::uint8_t randomPitch = 0;
    std::uint8_t activeCount = 0;
    std::uint8_t reservations = 0;
    std::uint32_t inUseMask = 0;
    std::int32_t dataSize = 0;
    const std::uint8_t* data = nullptr;  // inside fileImage
    std::uint8_t* fileImage = nullptr;   // whole WAV, owned
    std::uint32_t fileSize = 0;
    SoundBuffer* masterBuffer = nullptr;
    SampleFormat format;
    void* lockPart1 = nullptr;
    void* lockPart2 = nullptr;
    std::uint32_t lockSize1 = 0;
    std::uint32_t lockSize2 = 0;
    std::uint8_t instanceCount = 0;
    SoundBuffer** instanceBuffers = nullptr;
    std::int16_t* instanceChannel = nullptr;
    std::int32_t* instanceVolume = nullptr;
    std::uint32_t* instanceStart = nullptr;
    std::uint8_t globalFocus = 0;
};

struct SampleBank {
    char name[13] = {};
    const char* loadingTitle = nullptr;
    SoundBuffer** poolBuffers = nullptr;
    std::int16_t* poolChannels = nullptr;
    std::int32_t* poolVolumes = nullptr;
    std::uint32_t* poolStarts = nullptr;
    std::int32_t poolUsed = 0;
    std::int32_t poolSize = 0;
    Sample** samples = nullptr;
    std::uint32_t sampleCount = 0;
    std::int32_t refCount = 0;
    std::int32_t slot = 0;
};

struct SampleBankSet {
    SampleBank* banks = nullptr;
    std::int32_t MaxBanks = 0;
    std::int32_t openCount = 0;
    std::uint32_t slotMask = 0;
};

struct SampleChannel {
    SoundBuffer* buffer = nullptr;
    Sample* sample = nullptr;
    std::int8_t instance = 0;
    std::int32_t volume = 0;
    std::int32_t playFlags = 0;  // 0 once, 1 looping
    std::uint8_t state = 0;      // 0 idle, 1 ended, 2 started
    std::uint32_t startTime = 0;
};

struct SamplePlayer {
    SampleBank* bank = nullptr;
    SampleChannel* channels = nullptr;
    std::int32_t fixedChannelCount = 0;
    std::int32_t channelCount = 0;
    std::int32_t volume = 127;
    std::int32_t volumeBoost = 0;
    std::uint8_t active = 0;
    const char* loadingTitle = nullptr;
};

// ---- player state ----
extern std::uint8_t enabled;      // 1 once the mixer runs; 0 silences every player
extern std::uint8_t unavailable;  // the mixer failed to start; opens fail at once
extern std::int32_t initialised;
extern const char* smpFailureMessage;
extern std::int16_t smpAttenuation[128];
extern SampleFormat* smpStreamFormat;
extern std::int32_t smpLastResult;
extern std::uint8_t smpDiagnosticColour;
// Which output the start-up opens (tests: the manual device).
extern plat::AudioDevice smpDevice;
// Shows the failure message when the output cannot start (AlertOrExit).
extern void (*smpAlert)(const char* message);

int InitSamplePlayer();
// Opens the sound output on smpDevice (the sample player and the music share
// it), the sound library's own error lines going to the sound's debug channel.
plat::AudioResult smpOpenOutput();
int smpOpenPlayer(SamplePlayer* player, const char* set);
int smpAllocChannel(SamplePlayer* player, int n, int* out);
// Instance choice of smpAllocChannel, also used by the effects: the first
// free instance (its in-use bit set at once) while fewer than all are
// active; the quietest below 0 dB (from the last down) unless it equals the
// mean of all; the one started longest ago. -1 when the rule gives none.
int smpGetFreeInst(Sample* sample);
int smpFQ(const Sample* sample);
int smpFindOldestInst(const Sample* sample);
SampleChannel* smpSetupChannel(SamplePlayer* player, int channel, int instance, Sample* sample, int playFlags);
int smpStartChannel(SamplePlayer* player, int channel);
void smpStopChannel(SamplePlayer* player, int channel);
void smpEndChannel(SamplePlayer* player, int channel);
void smpPauseChannel(SamplePlayer* player, int channel);
void smpResumeChannel(SamplePlayer* player, int channel);
void smpPauseAll(SamplePlayer* player);
void smpEndAll(SamplePlayer* player);
void smpResumeAll(SamplePlayer* player);
void smpSetChannelVolume(SamplePlayer* player, int channel, std::int32_t volume);
void ChangeSampleRate(SamplePlayer* player, int channel, std::uint32_t rate);
int getSampleRate(SamplePlayer* player, int channel, std::uint32_t* out);
void SetPan(SamplePlayer* player, int channel, std::int32_t pan);
int smpChannelIsPlaying(SamplePlayer* player, int channel);
void smpSetPlayerVolume(SamplePlayer* player, int volume);
void smpSetBoost(SamplePlayer* player, int boost);
void smpSetActive(SamplePlayer* player);
std::int32_t smpPanFromDirection(double side, double ahead);
std::int32_t smpGetInstanceVol(const Sample* sample, int instance);
std::int32_t smpGetSampleVolume(SamplePlayer* player, int n);
std::uint8_t smpGetRandomPitch(SamplePlayer* player, int n);
std::uint16_t smpGetNativeRate(const Sample* sample);
std::uint8_t smpGetLooping(const Sample* sample);
std::uint8_t smpGetPriority(const Sample* sample);
int smpHasReservation(const Sample* sample);
void smpClearReservations(Sample* sample);
void smpAddReservation(Sample* sample);
std::int16_t smpGetInstanceChannel(const Sample* sample, int instance);
void smpStampInstance(Sample* sample, int instance);
void smpSetGlobalFocus(Sample* sample, std::uint8_t on);
void smpSetSampleSize(Sample* sample, std::int32_t size);
void smpSetSampleType(Sample* sample, std::uint8_t type);
std::uint32_t smpTime();
void smpShowChannels(SamplePlayer* player, int x, int y);
// Fatal "%s line %d : %s" for a failed result, except NODRIVER.
void smpReportError(std::int32_t result, const char* tag, int number);
void smpShutdown();

// Streaming samples (speech).
int CreateEmptySample(Sample* sample);
void* smpLockStream(Sample* sample);
void smpUnlockStream(Sample* sample);
void smpDeleteSampleSoundData(Sample* sample);
// Bytes of sample n as it plays: a PCM sample's data; a compressed speech
// sample's decoded size at the speech buffer's rate; 0 for other types.
int smpGetSampleDataSize(SamplePlayer* player, int n);
// Hands the listed samples of the player's set to the speech converter, which
// decodes them to the write position (advanced by what it writes): 1 when the
// set holds compressed speech (its first sample of type 3); a set of raw PCM
// (type 1) is fatal "List of raw samples tbi", any other "Unknown sample type".
int smpConvertSample(SamplePlayer* player, const std::int32_t* numbers, int count, std::uint8_t** writePosition);
std::uint32_t smpGetBytesPerSecond(const Sample* sample);

// ---- banks and files ----
extern SampleBankSet* smpBankSet;
using SmpLoadStart = void (*)(const char* title, int first, int last);
using SmpLoadProgress = void (*)(int sample);
void smpReadPlayerCfg(const char* set, SamplePlayer* player);
void smpOpenBank(SamplePlayer* player, const char* set, const char* title);
void smpSetLoadCallbacks(SmpLoadStart start, SmpLoadProgress progress);
Sample* smpNewSample(const char* name, int load, int priority, int single, int volume, int randomPitch, int globalFocus,
                     int looping, int instances);
void LoadSample(Sample* sample, SampleBank* bank);
void smpCloseBank(SampleBank* bank);
void smpCloseAllBanks();
void smpLoadBankSet();
// Reads the WAV image at path whole into the sample (fileImage, format, data,
// dataSize); every failure is fatal "Error reading %s" / "Can't find data chunk in %s".
void wavLoad(const char* path, Sample* sample);
// The same on bytes already in memory (the image is copied).
void wavParse(const char* path, const std::uint8_t* image, std::uint32_t size, Sample* sample);
// Frees a sample's buffers, image and record.
void smpFreeSample(Sample* sample);
// The bank file reader on its own: fills the bank's sample table and pool size.
void smpReadBankFile(const char* path, const char* set, SampleBank* bank);

// Everything back to the start (tests): closes banks, players and the mixer.
void smpResetForTests();
