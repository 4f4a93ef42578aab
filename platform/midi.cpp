// The MIDI synthesiser over FluidSynth.
#include "platform/midi.h"

#include <fluidsynth.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/audio.h"

namespace plat {

namespace {

struct MidiEvent {
    std::uint64_t time;
    std::uint32_t message;
};

// Applies one short message to the synth.
void apply(fluid_synth_t* synth, std::uint32_t message) {
    const int status = message & 0xF0, channel = message & 0x0F;
    const int d1 = (message >> 8) & 0x7F, d2 = (message >> 16) & 0x7F;
    switch (status) {
        case 0x80: fluid_synth_noteoff(synth, channel, d1); break;
        case 0x90:
            if (d2 == 0) fluid_synth_noteoff(synth, channel, d1);
            else fluid_synth_noteon(synth, channel, d1, d2);
            break;
        case 0xA0: fluid_synth_key_pressure(synth, channel, d1, d2); break;
        case 0xB0: fluid_synth_cc(synth, channel, d1, d2); break;
        case 0xC0: fluid_synth_program_change(synth, channel, d1); break;
        case 0xD0: fluid_synth_channel_pressure(synth, channel, d1); break;
        case 0xE0: fluid_synth_pitch_bend(synth, channel, d1 | d2 << 7); break;
        default: break;  // system messages are not for the synth
    }
}

// The card: its bank 1's file and the open synth that plays it.
std::mutex cardLock;
bool cardOpen = false;
std::string bankFile;
std::uint32_t bankBytes = 0;
MidiSynth* openSynth = nullptr;
std::atomic<int> requests{0};

// Background loads whose synth was closed before they ended: each frees its
// synth when it ends.
std::mutex abandonedLock;
std::condition_variable abandonedEnded;
int abandonedLoads = 0;

// The tests' gate for background loads.
std::mutex gateLock;
std::condition_variable gateOpened;
bool loadsHeld = false;
void passLoadGate() {
    std::unique_lock<std::mutex> guard(gateLock);
    gateOpened.wait(guard, [] { return !loadsHeld; });
}

}  // namespace

struct MidiSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;  // null while the font loads, or after a failed load
    std::mutex lock;
    std::vector<MidiEvent> events;  // in time order
    std::uint64_t time = 0;
    bool paused = false;
    bool attached = false;
    std::vector<float> left, right;
    int bankFont = -1;   // the card's bank in this synth, -1 none
    float gain = -1.0f;  // set while the font loaded, applied once it has; -1 none
    std::atomic<bool> loadEnded{false};
    bool abandoned = false;  // closed while loading: the loader frees it
    std::condition_variable loadDone;
    std::thread loader;  // a background load
};

namespace {
// A sound-font file as the card takes it: a "RIFF" form of kind "sfbk" whose
// size is the file's. An empty or cut file is refused, as the card would.
bool wholeSoundFont(const std::string& path, off_t fileSize) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char head[12] = {};
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    if (!read || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0) return false;
    const std::uint64_t formSize = static_cast<std::uint64_t>(head[4]) | static_cast<std::uint64_t>(head[5]) << 8 |
                                   static_cast<std::uint64_t>(head[6]) << 16 | static_cast<std::uint64_t>(head[7]) << 24;
    return formSize + 8 == static_cast<std::uint64_t>(fileSize);
}

// The sound-font loader parallelises over the font's samples with OpenMP. A
// font of a few megabytes loads faster on one thread than with a team whose
// idle members spin on every core, so the loading thread asks for one
// (OpenMP's thread count is a setting of the calling thread), and its own
// count comes back afterwards.
class OneLibraryThread {
public:
    OneLibraryThread() {
        set_ = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
        const auto get = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"));
        if (!set_ || !get) {
            set_ = nullptr;
            return;
        }
        saved_ = get();
        set_(1);
    }
    ~OneLibraryThread() {
        if (set_) set_(saved_);
    }
    OneLibraryThread(const OneLibraryThread&) = delete;
    OneLibraryThread& operator=(const OneLibraryThread&) = delete;

private:
    void (*set_)(int) = nullptr;
    int saved_ = 1;
};

// fluid_synth_sfload on one library thread.
int loadFont(fluid_synth_t* synth, const char* path, int resetPresets) {
    OneLibraryThread one;
    return fluid_synth_sfload(synth, path, resetPresets);
}

// The card's bank into a synth (under cardLock); -1 when none loads.
int loadBank(fluid_synth_t* synth) {
    if (bankFile.empty()) return -1;
    const int id = loadFont(synth, bankFile.c_str(), 0);
    if (id == FLUID_FAILED) return -1;
    fluid_synth_set_bank_offset(synth, id, 1);
    return id;
}
// Under cardLock and the synth's lock. A synth still loading gets the bank
// when its load ends.
void loadBankInto(MidiSynth* m) {
    if (m->bankFont >= 0 || !m->synth) return;
    m->bankFont = loadBank(m->synth);
}
void unloadBankFrom(MidiSynth* m) {
    if (m->bankFont < 0 || !m->synth) return;
    fluid_synth_sfunload(m->synth, m->bankFont, 1);
    m->bankFont = -1;
}

// Makes the synth with the font and hands it to m with the card's bank and
// the gain asked for meanwhile; the load has ended either way. The card's
// requests before this point only changed its bank file, which is read here.
MidiResult loadSynth(MidiSynth* m, const std::string& fontPath) {
    MidiResult result = MIDI_OK;
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    if (settings) {
        fluid_settings_setnum(settings, "synth.sample-rate", AUDIO_RATE);
        fluid_settings_setint(settings, "synth.threadsafe-api", 0);
        synth = new_fluid_synth(settings);
    }
    if (!synth) {
        result = MIDI_ERR_NODEVICE;
    } else {
        if (loadFont(synth, fontPath.c_str(), 1) == FLUID_FAILED) {
            result = MIDI_ERR_NOFONT;
            delete_fluid_synth(synth);
            synth = nullptr;
        }
    }
    if (!synth && settings) {
        delete_fluid_settings(settings);
        settings = nullptr;
    }
    {
        std::lock_guard<std::mutex> card(cardLock);
        const int bank = synth ? loadBank(synth) : -1;
        std::lock_guard<std::mutex> guard(m->lock);
        m->settings = settings;
        m->synth = synth;
        m->bankFont = bank;
        if (synth && m->gain >= 0) fluid_synth_set_gain(synth, m->gain);
        m->loadEnded = true;
        if (synth) openSynth = m;
    }
    m->loadDone.notify_all();
    return result;
}

void freeSynth(MidiSynth* m) {
    if (m->synth) delete_fluid_synth(m->synth);
    if (m->settings) delete_fluid_settings(m->settings);
    delete m;
}

// The end of a background load: a synth closed meanwhile is freed here.
void endBackgroundLoad(MidiSynth* m) {
    {
        std::lock_guard<std::mutex> guard(m->lock);
        if (!m->abandoned) return;
    }
    {
        std::lock_guard<std::mutex> card(cardLock);
        if (openSynth == m) openSynth = nullptr;
    }
    freeSynth(m);
    {
        std::lock_guard<std::mutex> guard(abandonedLock);
        --abandonedLoads;
    }
    abandonedEnded.notify_all();
}
}  // namespace

MidiResult midiOpen(const char* fontPath, MidiSynth** out, MidiLoad load) {
    if (!out || !fontPath) return MIDI_ERR_INVALPARAM;
    *out = nullptr;
    auto* m = new (std::nothrow) MidiSynth;
    if (!m) return MIDI_ERR_NODEVICE;
    m->events.reserve(MIDI_QUEUE_EVENTS);
    if (load == MidiLoad::Now) {
        const MidiResult r = loadSynth(m, fontPath);
        if (r != MIDI_OK) {
            freeSynth(m);
            return r;
        }
    } else {
        if (!fluid_is_soundfont(fontPath)) {
            delete m;
            return MIDI_ERR_NOFONT;
        }
        try {
            m->loader = std::thread([m, path = std::string(fontPath)] {
                passLoadGate();
                loadSynth(m, path);
                endBackgroundLoad(m);
            });
        } catch (const std::system_error&) {
            loadSynth(m, fontPath);  // no thread to be had: loaded now
        }
    }
    *out = m;
    return MIDI_OK;
}

bool midiLoadEnded(const MidiSynth* m) { return !m || m->loadEnded.load(); }

void midiWaitLoaded(MidiSynth* m) {
    if (!m) return;
    std::unique_lock<std::mutex> guard(m->lock);
    m->loadDone.wait(guard, [m] { return m->loadEnded.load(); });
}

void midiClose(MidiSynth* m) {
    if (!m) return;
    if (m->attached) audioSetBlockSource(nullptr, nullptr);
    if (m->loader.joinable()) {
        {
            // A font still loading is not waited for (it cannot be cut
            // short, and a close at the start of the program would wait for
            // all of it): the loader frees the synth when it ends.
            std::lock_guard<std::mutex> guard(m->lock);
            if (!m->loadEnded) {
                m->abandoned = true;
                {
                    std::lock_guard<std::mutex> count(abandonedLock);
                    ++abandonedLoads;
                }
                m->loader.detach();
                return;
            }
        }
        m->loader.join();
    }
    {
        std::lock_guard<std::mutex> card(cardLock);
        if (openSynth == m) openSynth = nullptr;
    }
    freeSynth(m);
}

MidiResult midiLoadFont(MidiSynth* m, const char* path, int bankOffset, int* id) {
    if (!m || !path || !id) return MIDI_ERR_INVALPARAM;
    midiWaitLoaded(m);
    std::lock_guard<std::mutex> guard(m->lock);
    if (!m->synth) return MIDI_ERR_NODEVICE;
    const int loaded = loadFont(m->synth, path, 0);
    if (loaded == FLUID_FAILED) return MIDI_ERR_NOFONT;
    fluid_synth_set_bank_offset(m->synth, loaded, bankOffset);
    *id = loaded;
    return MIDI_OK;
}

MidiResult midiUnloadFont(MidiSynth* m, int id) {
    if (!m) return MIDI_ERR_INVALPARAM;
    midiWaitLoaded(m);
    std::lock_guard<std::mutex> guard(m->lock);
    if (!m->synth) return MIDI_ERR_INVALPARAM;
    return fluid_synth_sfunload(m->synth, id, 1) == FLUID_FAILED ? MIDI_ERR_INVALPARAM : MIDI_OK;
}

MidiResult midiQueueShort(MidiSynth* m, std::uint64_t sampleTime, std::uint32_t message) {
    if (!m) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(m->lock);
    if (m->events.size() >= MIDI_QUEUE_EVENTS) return MIDI_ERR_QUEUEFULL;
    // After every event of the same or an earlier time.
    const auto at = std::upper_bound(m->events.begin(), m->events.end(), sampleTime,
                                     [](std::uint64_t t, const MidiEvent& e) { return t < e.time; });
    m->events.insert(at, MidiEvent{sampleTime, message});
    return MIDI_OK;
}

std::uint64_t midiSampleTime(const MidiSynth* m) {
    if (!m) return 0;
    std::lock_guard<std::mutex> guard(const_cast<MidiSynth*>(m)->lock);
    return m->time;
}

void midiReset(MidiSynth* m) {
    if (!m) return;
    std::lock_guard<std::mutex> guard(m->lock);
    m->events.clear();
    if (!m->synth) return;
    for (int channel = 0; channel < 16; ++channel) fluid_synth_all_sounds_off(m->synth, channel);
}

void midiPause(MidiSynth* m, bool paused) {
    if (!m) return;
    std::lock_guard<std::mutex> guard(m->lock);
    m->paused = paused;
}

void midiSetGain(MidiSynth* m, float gain) {
    if (!m) return;
    std::lock_guard<std::mutex> guard(m->lock);
    m->gain = std::clamp(gain, 0.0f, 1.0f);
    if (m->synth) fluid_synth_set_gain(m->synth, m->gain);
}

void midiRender(MidiSynth* m, std::int32_t* out, int frames) {
    if (!m || !out || frames <= 0) return;
    if (!m->loadEnded) return;  // holds until the font has loaded
    std::lock_guard<std::mutex> guard(m->lock);
    if (m->paused) return;
    if (!m->synth) {
        // The font failed to load: time runs in silence.
        const std::uint64_t end = m->time + static_cast<std::uint64_t>(frames);
        const auto due = std::upper_bound(m->events.begin(), m->events.end(), end - 1,
                                          [](std::uint64_t t, const MidiEvent& e) { return t < e.time; });
        m->events.erase(m->events.begin(), due);
        m->time = end;
        return;
    }
    if (m->left.size() < static_cast<std::size_t>(frames)) {
        m->left.resize(static_cast<std::size_t>(frames));
        m->right.resize(static_cast<std::size_t>(frames));
    }
    int done = 0;
    std::size_t next = 0;
    while (done < frames) {
        // Events due by now, then the frames up to the next event in this block.
        while (next < m->events.size() && m->events[next].time <= m->time) apply(m->synth, m->events[next++].message);
        int run = frames - done;
        if (next < m->events.size() && m->events[next].time < m->time + static_cast<std::uint64_t>(run))
            run = static_cast<int>(m->events[next].time - m->time);
        fluid_synth_write_float(m->synth, run, m->left.data(), done, 1, m->right.data(), done, 1);
        done += run;
        m->time += static_cast<std::uint64_t>(run);
    }
    m->events.erase(m->events.begin(), m->events.begin() + static_cast<std::ptrdiff_t>(next));
    for (int i = 0; i < frames; ++i) {
        out[2 * i] += static_cast<std::int32_t>(std::lround(m->left[static_cast<std::size_t>(i)] * 32767.0f));
        out[2 * i + 1] += static_cast<std::int32_t>(std::lround(m->right[static_cast<std::size_t>(i)] * 32767.0f));
    }
}

void midiAttachToMixer(MidiSynth* m) {
    if (!m) return;
    m->attached = true;
    audioSetBlockSource([](std::int32_t* out, int frames, void* context) {
        midiRender(static_cast<MidiSynth*>(context), out, frames);
    }, m);
}

int midiFontCount(const MidiSynth* m) {
    if (!m) return 0;
    auto* synth = const_cast<MidiSynth*>(m);
    midiWaitLoaded(synth);
    std::lock_guard<std::mutex> guard(synth->lock);
    return synth->synth ? fluid_synth_sfcount(synth->synth) : 0;
}

std::int32_t aweManager(std::uint32_t device, std::int32_t request, std::uintptr_t p1, std::uintptr_t p2) {
    ++requests;
    std::lock_guard<std::mutex> guard(cardLock);
    if (request == 104) {
        if (!p1) return 1;
        *reinterpret_cast<std::uint16_t*>(p1) = 1;
        return 0;
    }
    if (request == 101) {
        if (!p1 || p2 != 0) return 1;
        *reinterpret_cast<std::uint32_t*>(p1) = 1;
        cardOpen = true;
        return 0;
    }
    if (!cardOpen || device != 1) return 1;
    switch (request) {
        case 204: {
            const auto* block = reinterpret_cast<const AweLoadBlock*>(p2);
            if (p1 != 1 || !block || !block->name || !bankFile.empty()) return 1;
            const std::string name(block->name, block->length);
            struct stat info {};
            if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
                static_cast<std::uint64_t>(info.st_size) > AWE_MEMORY_BYTES || !wholeSoundFont(name, info.st_size))
                return 1;
            bankFile = name;
            bankBytes = static_cast<std::uint32_t>(info.st_size);
            if (openSynth) {
                std::lock_guard<std::mutex> synth(openSynth->lock);
                loadBankInto(openSynth);
            }
            return 0;
        }
        case 205:
            if (p1 != 1) return 1;
            if (openSynth) {
                std::lock_guard<std::mutex> synth(openSynth->lock);
                unloadBankFrom(openSynth);
            }
            bankFile.clear();
            bankBytes = 0;
            return 0;
        case 308:
            if (!p1 || !p2) return 1;
            *reinterpret_cast<std::uint32_t*>(p1) = AWE_MEMORY_BYTES / 2;
            *reinterpret_cast<std::uint32_t*>(p2) = (AWE_MEMORY_BYTES - bankBytes) / 2;
            return 0;
        case 306: {
            auto* block = reinterpret_cast<AweQueryBlock*>(p2);
            if (p1 != 1 || !block || !block->buffer || block->size == 0) return 1;
            const std::size_t n = std::min<std::size_t>(bankFile.size(), block->size - 1);
            bankFile.copy(block->buffer, n);
            block->buffer[n] = '\0';
            return 0;
        }
        case 102:
            cardOpen = false;
            return 0;
        default:
            return 1;
    }
}

int aweRequestCount() { return requests.load(); }

void midiFakeHoldBackgroundLoads(bool on) {
    {
        std::lock_guard<std::mutex> guard(gateLock);
        loadsHeld = on;
    }
    gateOpened.notify_all();
}

int midiAbandonedLoads() {
    std::lock_guard<std::mutex> guard(abandonedLock);
    return abandonedLoads;
}

void midiWaitAbandonedLoads() {
    std::unique_lock<std::mutex> guard(abandonedLock);
    abandonedEnded.wait(guard, [] { return abandonedLoads == 0; });
}

void aweResetForTests() {
    std::lock_guard<std::mutex> guard(cardLock);
    cardOpen = false;
    bankFile.clear();
    bankBytes = 0;
    requests = 0;
}

}  // namespace plat
