// Sample banks: "banks.cfg", each set's configuration and bank file, and the
// WAV files of the samples, read through the data-file layer.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "platform/audio.h"
#include "sound/smp.h"

// Created by smpLoadBankSet on the first smpOpenBank and set back to null by smpCloseAllBanks, so
// the next open reads banks.cfg again.
SampleBankSet* smpBankSet = nullptr;

namespace {

// Set by smpSetLoadCallbacks and used only by the next bank that loadBankSamples actually reads,
// which clears both afterwards.
SmpLoadStart loadStart = nullptr;
SmpLoadProgress loadProgress = nullptr;

// Sample tables larger than this are refused as an allocation that fails.
constexpr std::int32_t MaxSampleTable = 4096;

// State of the file being read by the keyword handlers.
SamplePlayer* cfgPlayer = nullptr;
// Set by the keyword handlers, so the readers can tell a file that named its required keyword from
// one that did not.
bool cfgHasChannels = false;
bool cfgHasBanks = false;
std::int32_t readMaxBanks = 0;
// State of smpReadBankFile, reset at each call; readBank is non-null only during that call, which
// is when onMaxSamples and onSample write through it.
SampleBank* readBank = nullptr;
const char* readSet = "";
int sampleType = 0;
bool hasVolume = false;
bool sawMaxSamples = false;
std::uint32_t entries = 0;

// Paths below the base directory (with KBT unset, the program's folder).
// A file of a sample set's folder.
void samplesPath(char* out, std::size_t size, const char* set, const char* name, const char* extension) {
    // snprintf cuts an over-long set or name to the buffer rather than overflowing; set "sfx",
    // name "boom", extension "wav" gives samples\sfx\boom.wav, which MakeBasePath places under the
    // base directory.
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "samples\\%s\\%s.%s", set, name, extension);
    MakeBasePath(out, size, relative);
}

// A file of the samples folder itself.
void samplesRootPath(char* out, std::size_t size, const char* name, const char* extension) {
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "samples\\%s.%s", name, extension);
    MakeBasePath(out, size, relative);
}

// A size of zero is reported as not found, so an empty file fails like a missing one; a failed
// open is a separate fatal.
void readKeywordFile(const char* path, ParseKeyword* keywords) {
    if (dosFileSize(path) == 0) FatalError("ERROR: Unable to find %s", path);
    const DosHandle file = dosOpen(path);
    if (file < 0) FatalError("ERROR: Unable to open %s", path);
    ParseKeywordFile(file, keywords, nullptr);
    // ParseKeywordFile closed the file.
}

// Accepts 1 to 32; the upper bound also keeps every bank inside the 32-bit slotMask that
// smpOpenBank uses, one bit per bank.
void onMaxBanks(Parser* p) {
    const std::int32_t n = ParseInt(p);
    if (n <= 0) FatalError("SetMaxBanks:%d", n);
    if (n > SMP_MAX_BANKS) FatalError("Can't load > 32 banks");
    readMaxBanks = n;
    cfgHasBanks = true;
}

void onMaxChannels(Parser* p) {
    const std::int32_t n = ParseInt(p);
    if (n <= 0 || n > SMP_MAX_CHANNELS) FatalError("MaxChannels:%d", n);
    // A player with fixedChannelCount set keeps its own count, but the keyword still counts as
    // seen so the read succeeds.
    if (!cfgPlayer->fixedChannelCount) cfgPlayer->channelCount = n;
    cfgHasChannels = true;
}

void onIgnored(Parser*) {}

// Any positive type passes here; onSample understands only 1 and 2 and fails on the first Sample
// line of any other type.
void onSampleType(Parser* p) {
    const std::int32_t n = ParseInt(p);
    if (n <= 0) FatalError("SetSampleType:%d", n);
    sampleType = n;
}

// Allocates the bank's table once, with every entry null; a second MaxSamples line is fatal, and
// it must come before the first Sample line.
void onMaxSamples(Parser* p) {
    const std::int32_t n = ParseInt(p);
    if (n <= 0) FatalError("MaxChannels:%d", n);
    if (readBank->samples) FatalError("Too many sample in cfg file %s", readSet);
    if (n > MaxSampleTable) FatalError("No mem for samples bank");
    readBank->samples = static_cast<Sample**>(std::calloc(static_cast<std::size_t>(n), sizeof(Sample*)));
    if (!readBank->samples) FatalError("No mem for samples bank");
    readBank->sampleCount = static_cast<std::uint32_t>(n);
    sawMaxSamples = true;
}

void onHasVolume(Parser*) { hasVolume = true; }

// Each Sample line needs MaxSamples and SampleType earlier in the file and a free entry left in
// the table.
void onSample(Parser* p) {
    if (!sawMaxSamples) FatalError("Missing MaxSamples = in cfg file %s", readSet);
    if (sampleType == 0) FatalError("Missing SampleType = in cfg file %s", readSet);
    if (entries >= readBank->sampleCount) FatalError("Too many sample in cfg file %s", readSet);
    ParseNextToken(p);
    char name[13] = {};
    // Copies at most 12 characters of the token, so the name always keeps its terminator.
    for (std::size_t i = 0; i + 1 < sizeof name && p->token[i]; ++i) name[i] = p->token[i];
    Sample* s = nullptr;
    if (sampleType == 1) {
        // Type 1 fields in order: load, priority, single, a volume only when HasVolume came
        // earlier, then randomPitch, globalFocus, looping and instances; separate declarators are
        // read in the order written.
        const int load = ParseInt(p), priority = ParseInt(p), single = ParseInt(p);
        const int volume = hasVolume ? ParseInt(p) : 0;
        const int randomPitch = ParseInt(p), globalFocus = ParseInt(p), looping = ParseInt(p);
        // The count is cut to 8 bits before the check, so the value checked is the one
        // instanceCount will hold.
        const int instances = static_cast<std::uint8_t>(ParseInt(p));
        if (instances > SMP_MAX_INSTANCES)
            FatalError("Sample %s of set %s asks for %d instances (32 at most)", name, readSet, instances);
        s = smpNewSample(name, load, priority, single, volume, randomPitch, globalFocus, looping, instances);
    } else if (sampleType == 2) {
        // A type 2 line gives only the name; the sample is always loaded with one instance and
        // never loops.
        s = smpNewSample(name, 1, 1, 1, 1, 1, 1, 0, 1);
    } else {
        FatalError("Don't know how to load type %d samples", sampleType);
    }
    readBank->samples[entries++] = s;
    // The pool counts the instances of every sample, including those with load 0 that LoadSample
    // never reaches; for example, samples with 4, 2 and 1 instances give a pool of 7.
    readBank->poolSize += s->instanceCount;
}

// Shows the title, sizes the four parallel pool arrays from poolSize, then loads each sample
// marked load in table order.
void loadBankSamples(SampleBank* bank) {
    if (loadStart && bank->loadingTitle) {
        char title[128];
        // The title is cut to 127 characters and upper-cased before the start callback sees it.
        std::snprintf(title, sizeof title, "%s", bank->loadingTitle);
        for (char* c = title; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        loadStart(title, 0, static_cast<int>(bank->sampleCount));
    }
    // A bank whose samples ask for no instances gets no pool arrays, and LoadSample then takes no
    // slice from them.
    if (bank->poolSize > 0) {
        const auto n = static_cast<std::size_t>(bank->poolSize);
        bank->poolBuffers = static_cast<SoundBuffer**>(std::calloc(n, sizeof(SoundBuffer*)));
        bank->poolChannels = static_cast<std::int16_t*>(std::calloc(n, sizeof(std::int16_t)));
        bank->poolVolumes = static_cast<std::int32_t*>(std::calloc(n, sizeof(std::int32_t)));
        bank->poolStarts = static_cast<std::uint32_t*>(std::calloc(n, sizeof(std::uint32_t)));
        if (!bank->poolBuffers || !bank->poolChannels || !bank->poolVolumes || !bank->poolStarts)
            FatalError("Out of mem");
        // LoadSample hands out consecutive slices starting at poolUsed, so slices follow the table
        // order of the loaded samples.
        bank->poolUsed = 0;
    }
    for (std::uint32_t i = 0; i < bank->sampleCount; ++i) {
        Sample* s = bank->samples[i];
        if (!s->load) continue;
        LoadSample(s, bank);
        // The number reported is the table index, so skipped samples leave gaps in the progress
        // numbers.
        if (loadProgress) loadProgress(static_cast<int>(i));
    }
    // Clearing the callbacks makes them one-shot; a later bank shows no progress unless they are
    // set again.
    loadStart = nullptr;
    loadProgress = nullptr;
}

}  // namespace

// A bank that is already open is shared without loading, so callbacks set before such an open stay
// pending for the next bank that is read.
void smpSetLoadCallbacks(SmpLoadStart start, SmpLoadProgress progress) {
    loadStart = start;
    loadProgress = progress;
}

void smpLoadBankSet() {
    char path[DataPathMax];
    samplesRootPath(path, sizeof path, "banks", "cfg");
    static ParseKeyword keywords[] = {{"MaxBanks", onMaxBanks}, {nullptr, nullptr}};
    cfgHasBanks = false;
    // Only the presence of DEBUG_SFXBANK matters: the search setting is switched to 0 for this one
    // read and restored afterwards.
    const bool diskOnly = std::getenv("DEBUG_SFXBANK") != nullptr;
    const std::uint32_t search = diskOnly ? dosSetSearch(0) : 0;
    readKeywordFile(path, keywords);
    if (diskOnly) dosSetSearch(search);
    // Without a MaxBanks line the set is never allocated.
    if (!cfgHasBanks) FatalError("Couldn't read cfg:%d", 0);
    smpBankSet = static_cast<SampleBankSet*>(std::calloc(1, sizeof(SampleBankSet)));
    if (!smpBankSet) FatalError("Can't malloc bank set");
    smpBankSet->MaxBanks = readMaxBanks;
    smpBankSet->banks =
        static_cast<SampleBank*>(std::calloc(static_cast<std::size_t>(smpBankSet->MaxBanks), sizeof(SampleBank)));
    if (!smpBankSet->banks) FatalError("Can't malloc bank set");
    smpBankSet->openCount = 0;
    static bool registered = false;  // tests load the set again
    // registered becomes true only when AddExitFunction returns 0, so a failed registration is
    // tried again on the next load.
    if (!registered) registered = AddExitFunction(smpCloseAllBanks) == 0;
}

void smpReadPlayerCfg(const char* set, SamplePlayer* player) {
    char path[DataPathMax];
    samplesPath(path, sizeof path, set, set, "cfg");
    static ParseKeyword keywords[] = {{"MaxChannels", onMaxChannels}, {"VolumeAdjust", onIgnored}, {nullptr, nullptr}};
    // onMaxChannels writes through cfgPlayer, so it points at the player only for the length of
    // the read.
    cfgPlayer = player;
    cfgHasChannels = false;
    readKeywordFile(path, keywords);
    cfgPlayer = nullptr;
    if (!cfgHasChannels) FatalError("Couldn't read cfg:%d", 0);
    // Catches a fixed count of zero or below that a MaxChannels line would not have replaced.
    if (player->channelCount <= 0) FatalError("MaxChannels:%d", player->channelCount);
}

void smpReadBankFile(const char* path, const char* set, SampleBank* bank) {
    static ParseKeyword keywords[] = {{"BankLoadingName", onIgnored}, {"SampleType", onSampleType},
                                      {"MaxSamples", onMaxSamples},    {"HasVolume", onHasVolume},
                                      {"Sample", onSample},            {nullptr, nullptr}};
    readBank = bank;
    readSet = set;
    // Every handler state is reset so one bank's type, volume flag or count never carries into the
    // next file.
    sampleType = 0;
    hasVolume = false;
    sawMaxSamples = false;
    entries = 0;
    // Restarted because onSample adds each sample's instances to it.
    bank->poolSize = 0;
    readKeywordFile(path, keywords);
    readBank = nullptr;
    // A file naming neither keyword is reported as unreadable; a missing MaxSamples alone is
    // reported by name.
    if (!sawMaxSamples && sampleType == 0) FatalError("Couldn't read cfg:%d", 0);
    if (!sawMaxSamples) FatalError("Missing MaxSamples = in cfg file %s", set);
    // Fewer entries than the table holds: the file was cut short.
    if (entries < bank->sampleCount) FatalError("Too few sample in cfg file %s", set);
}

void smpOpenBank(SamplePlayer* player, const char* set, const char* title) {
    if (!smpBankSet) smpLoadBankSet();
    for (int i = 0; i < smpBankSet->MaxBanks; ++i) {
        SampleBank& b = smpBankSet->banks[i];
        // Only slots whose bit is set are compared, so the name left in a freed slot never
        // matches.
        if ((smpBankSet->slotMask & (1u << i)) && std::strcmp(b.name, set) == 0) {
            ++b.refCount;
            player->bank = &b;
            return;
        }
    }
    // openCount counts distinct banks, not players sharing them.
    if (smpBankSet->openCount >= smpBankSet->MaxBanks) FatalError("MaxBanks exceeded");
    int slot = -1;
    for (int i = 0; i < smpBankSet->MaxBanks && slot < 0; ++i)
        if (!(smpBankSet->slotMask & (1u << i))) slot = i;
    if (slot < 0) FatalError("Need to increase bank size");
    smpBankSet->slotMask |= 1u << slot;
    SampleBank* bank = &smpBankSet->banks[slot];
    *bank = SampleBank{};
    bank->slot = slot;
    std::snprintf(bank->name, sizeof bank->name, "%s", set);
    char path[DataPathMax];
    samplesPath(path, sizeof path, set, set, "bnk");
    // The slot's bit is already set here, so the handler below must clear it for the slot to be
    // reused.
    try {
        smpReadBankFile(path, set, bank);
    } catch (...) {  // a fatal reporter that throws (tests, fuzzing): leave no half bank
        for (std::uint32_t i = 0; bank->samples && i < bank->sampleCount; ++i) smpFreeSample(bank->samples[i]);
        std::free(bank->samples);
        *bank = SampleBank{};
        smpBankSet->slotMask &= ~(1u << slot);
        throw;
    }
    // The bank keeps the caller's pointer, not a copy, and loadBankSamples reads it.
    bank->loadingTitle = title;
    player->bank = bank;
    loadBankSamples(bank);
    // Set only after the samples load; a shared open adds one through the loop above, and
    // smpCloseBank frees at zero.
    bank->refCount = 1;
    ++smpBankSet->openCount;
}

// The name is upper-cased and cut to 12 characters; every value except volume is narrowed to 8
// bits; buffers and data stay empty until LoadSample.
Sample* smpNewSample(const char* name, int load, int priority, int single, int volume, int randomPitch, int globalFocus,
                     int looping, int instances) {
    auto* s = new (std::nothrow) Sample;
    if (!s) FatalError("No mem for sample structure");
    std::snprintf(s->name, sizeof s->name, "%s", name ? name : "");
    for (char* c = s->name; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    s->load = static_cast<std::uint8_t>(load);
    s->priority = static_cast<std::uint8_t>(priority);
    s->single = static_cast<std::uint8_t>(single);
    s->volume = volume;
    s->randomPitch = static_cast<std::uint8_t>(randomPitch);
    s->globalFocus = static_cast<std::uint8_t>(globalFocus);
    s->looping = static_cast<std::uint8_t>(looping);
    s->instanceCount = static_cast<std::uint8_t>(instances);
    return s;
}

namespace {

// wavParse on an image the sample takes as its own when given as owned (no
// copy); on any failure the image stays the caller's.
void parseWav(const char* path, const std::uint8_t* image, std::uint32_t size, Sample* sample, std::uint8_t* owned) {
    // The header is three little-endian words; the second, the RIFF size, is read and ignored.
    ByteReader r(image, size);
    const std::uint32_t riff = r.u32le();
    r.u32le();
    const std::uint32_t wave = r.u32le();
    // failed() also covers an image shorter than the 12 header bytes.
    if (r.failed() || riff != 0x46464952u || wave != 0x45564157u) FatalError("Error reading %s", path);
    // Chunks follow one another with no pad byte after an odd length.
    for (;;) {
        // Chunks before "fmt " are skipped by their stated length; running out of bytes is fatal.
        const std::uint32_t id = r.u32le();
        const std::uint32_t length = r.u32le();
        if (r.failed()) FatalError("Error reading %s", path);
        if (id == 0x20746D66u) {  // "fmt "
            const std::size_t start = r.offset();
            const std::uint8_t* body = r.bytes(length);
            // The body must hold the 16 bytes read below.
            if (!body || length < 16) FatalError("Error reading %s", path);
            ByteReader f(body, length);
            SampleFormat& fmt = sample->format;
            fmt.formatTag = f.u16le();
            fmt.channels = f.u16le();
            fmt.samplesPerSecond = f.u32le();
            fmt.avgBytesPerSecond = f.u32le();
            fmt.blockAlign = f.u16le();
            fmt.bitsPerSample = f.u16le();
            if (fmt.formatTag != 1) {
                // Compressed formats: the search goes on after the extra bytes
                // the description names, not after the chunk's length.
                const std::uint16_t extra = f.u16le();
                if (f.failed()) FatalError("Error reading %s", path);
                // start is the body's offset; 18 is the 16 fixed bytes plus the 2-byte extra
                // count. A body at offset 20 with extra 2 resumes the search at 40.
                const std::size_t next = start + 18u + extra;
                if (next > size) FatalError("Error reading %s", path);
                r = ByteReader(image, size);
                r.skip(next);
            }
            break;
        }
        if (!r.skip(length)) FatalError("Error reading %s", path);
    }
    // The data scan starts after "fmt ", so a data chunk placed before it is never found.
    for (;;) {
        const std::uint32_t id = r.u32le();
        const std::uint32_t length = r.u32le();
        if (r.failed()) FatalError("Can't find data chunk in %s", path);
        if (id == 0x61746164u) {  // "data"
            const std::uint8_t* body = r.bytes(length);
            // The length is bounded so it fits the signed 32-bit dataSize.
            if (!body || length > 0x7FFFFFFFu) FatalError("Error reading %s", path);
            if (owned) {
                sample->fileImage = owned;
            } else {
                sample->fileImage = static_cast<std::uint8_t*>(std::malloc(size));
                if (!sample->fileImage) FatalError("No mem for file");
                std::memcpy(sample->fileImage, image, size);
            }
            sample->fileSize = size;
            // data keeps the chunk's offset inside the kept or copied image, so it stays valid as
            // long as fileImage does.
            sample->data = sample->fileImage + (body - image);
            sample->dataSize = static_cast<std::int32_t>(length);
            return;
        }
        if (!r.skip(length)) FatalError("Can't find data chunk in %s", path);
    }
}

}  // namespace

void wavParse(const char* path, const std::uint8_t* image, std::uint32_t size, Sample* sample) {
    parseWav(path, image, size, sample, nullptr);
}

void wavLoad(const char* path, Sample* sample) {
    const std::uint32_t size = dosFileSize(path);
    // An empty or missing file is fatal before any allocation.
    if (size == 0) FatalError("Error reading %s", path);
    auto* image = static_cast<std::uint8_t*>(std::malloc(size));
    if (!image) FatalError("No mem for file");
    if (!dosLoadFile(path, image, size)) {
        std::free(image);
        FatalError("Error reading %s", path);
    }
    try {
        parseWav(path, image, size, sample, image);  // the sample keeps the image it was read into
    } catch (...) {
        // Reached only when the fatal reporter throws; on failure the image is still the caller's,
        // so it is freed here.
        std::free(image);
        throw;
    }
}

void LoadSample(Sample* sample, SampleBank* bank) {
    char path[DataPathMax];
    samplesPath(path, sizeof path, bank->name, sample->name, "wav");
    if (dosFileSize(path) == 0) FatalError("Error loading %s", path);
    wavLoad(path, sample);
    const std::uint16_t tag = sample->format.formatTag;
    // Odd tags give type 1, tags with bit 1 or 5 set give 3, others 255: tag 1 gives 1, tag 2
    // gives 3, tag 4 gives 255.
    sample->type = (tag & 1) ? 1 : (tag & 0x22) ? 3 : 255;
    // The rate is narrowed to 16 bits, so 44100 is kept as it is.
    sample->nativeRate = static_cast<std::uint16_t>(sample->format.samplesPerSecond);
    // Only tag 1 gets a master buffer and instances; other samples keep just the image and take no
    // pool slice.
    if (tag != 1) return;
    plat::AudioFormat format;
    format.channels = sample->format.channels;
    format.samplesPerSecond = sample->format.samplesPerSecond;
    format.bitsPerSample = sample->format.bitsPerSample;
    SoundBuffer* buffer = nullptr;
    // The call is made first with true; false is tried only when that is refused as an invalid
    // parameter.
    plat::AudioResult r = plat::audioCreateBuffer(format, static_cast<std::uint32_t>(sample->dataSize), true, &buffer);
    if (r == plat::AUDIOERR_INVALIDPARAM) {
        r = plat::audioCreateBuffer(format, static_cast<std::uint32_t>(sample->dataSize), false, &buffer);
        if (r == plat::AUDIOERR_INVALIDPARAM) FatalError("Couldn't creat global sample");
    }
    smpReportError(r, "ReadSample", 20);
    sample->masterBuffer = buffer;
    void* p1 = nullptr;
    void* p2 = nullptr;
    std::uint32_t n1 = 0, n2 = 0;
    // The whole data size is locked from offset 0, and n1 bytes are copied into the first region
    // the lock returns.
    smpReportError(plat::audioLock(buffer, 0, static_cast<std::uint32_t>(sample->dataSize), &p1, &n1, &p2, &n2),
                   "LoadSample", 21);
    std::memcpy(p1, sample->data, n1);
    smpReportError(plat::audioUnlock(buffer), "LoadSample", 22);
    if (sample->instanceCount > 0) {
        // Takes the next slice of the bank's pool; asking beyond poolSize is fatal.
        if (bank->poolUsed + sample->instanceCount > bank->poolSize) FatalError("Out of mem");
        sample->instanceBuffers = bank->poolBuffers + bank->poolUsed;
        sample->instanceChannel = bank->poolChannels + bank->poolUsed;
        sample->instanceVolume = bank->poolVolumes + bank->poolUsed;
        sample->instanceStart = bank->poolStarts + bank->poolUsed;
        // Each instance is a duplicate of the master buffer, sharing its data, and starts on
        // channel 0 with start time 0 at SMP_SILENCE.
        for (int i = 0; i < sample->instanceCount; ++i) {
            smpReportError(plat::audioDuplicate(buffer, &sample->instanceBuffers[i]), "DupBuf", 23);
            sample->instanceChannel[i] = 0;
            sample->instanceStart[i] = 0;
            sample->instanceVolume[i] = SMP_SILENCE;
        }
        bank->poolUsed += sample->instanceCount;
    }
}

// Accepts null; releases the instance duplicates before the master buffer; the pool arrays belong
// to the bank and are freed by smpCloseBank.
void smpFreeSample(Sample* sample) {
    if (!sample) return;
    for (int i = 0; sample->instanceBuffers && i < sample->instanceCount; ++i) {
        plat::audioRelease(sample->instanceBuffers[i]);
        sample->instanceBuffers[i] = nullptr;
    }
    if (sample->masterBuffer) plat::audioRelease(sample->masterBuffer);
    std::free(sample->fileImage);
    delete sample;
}

void smpCloseBank(SampleBank* bank) {
    if (!bank) FatalError("Null bank");
    // A count already at 0 stays 0 and the bank is freed, as smpCloseAllBanks relies on.
    if (bank->refCount > 0) --bank->refCount;
    if (bank->refCount > 0) return;
    for (std::uint32_t i = 0; bank->samples && i < bank->sampleCount; ++i) smpFreeSample(bank->samples[i]);
    std::free(bank->samples);
    std::free(bank->poolBuffers);
    std::free(bank->poolChannels);
    std::free(bank->poolVolumes);
    std::free(bank->poolStarts);
    if (smpBankSet) {
        // Clearing the slot's bit lets smpOpenBank reuse it.
        smpBankSet->slotMask &= ~(1u << bank->slot);
        --smpBankSet->openCount;
    }
    *bank = SampleBank{};
}

void smpCloseAllBanks() {
    if (!smpBankSet) return;
    for (int i = 0; i < smpBankSet->MaxBanks; ++i) {
        if (smpBankSet->slotMask & (1u << i)) {
            // Forcing the count to 0 frees each bank whatever players still hold it; this runs as
            // the exit function registered by smpLoadBankSet.
            smpBankSet->banks[i].refCount = 0;
            smpCloseBank(&smpBankSet->banks[i]);
        }
    }
    std::free(smpBankSet->banks);
    std::free(smpBankSet);
    smpBankSet = nullptr;
}
