// The MIDI synthesiser over FluidSynth.
#include "platform/midi.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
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

}  // namespace

struct MidiSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::mutex lock;
    std::vector<MidiEvent> events;  // in time order
    std::uint64_t time = 0;
    bool paused = false;
    bool attached = false;
    std::vector<float> left, right;
};

MidiResult midiOpen(const char* fontPath, MidiSynth** out) {
    if (!out || !fontPath) return MIDI_ERR_INVALPARAM;
    *out = nullptr;
    auto* m = new (std::nothrow) MidiSynth;
    if (!m) return MIDI_ERR_NODEVICE;
    m->settings = new_fluid_settings();
    if (m->settings) {
        fluid_settings_setnum(m->settings, "synth.sample-rate", AUDIO_RATE);
        fluid_settings_setint(m->settings, "synth.threadsafe-api", 0);
        m->synth = new_fluid_synth(m->settings);
    }
    if (!m->synth) {
        if (m->settings) delete_fluid_settings(m->settings);
        delete m;
        return MIDI_ERR_NODEVICE;
    }
    if (fluid_synth_sfload(m->synth, fontPath, 1) == FLUID_FAILED) {
        delete_fluid_synth(m->synth);
        delete_fluid_settings(m->settings);
        delete m;
        return MIDI_ERR_NOFONT;
    }
    m->events.reserve(MIDI_QUEUE_EVENTS);
    *out = m;
    return MIDI_OK;
}

void midiClose(MidiSynth* m) {
    if (!m) return;
    if (m->attached) audioSetBlockSource(nullptr, nullptr);
    delete_fluid_synth(m->synth);
    delete_fluid_settings(m->settings);
    delete m;
}

MidiResult midiLoadFont(MidiSynth* m, const char* path, int bankOffset, int* id) {
    if (!m || !path || !id) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(m->lock);
    const int loaded = fluid_synth_sfload(m->synth, path, 0);
    if (loaded == FLUID_FAILED) return MIDI_ERR_NOFONT;
    fluid_synth_set_bank_offset(m->synth, loaded, bankOffset);
    *id = loaded;
    return MIDI_OK;
}

MidiResult midiUnloadFont(MidiSynth* m, int id) {
    if (!m) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(m->lock);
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
    fluid_synth_set_gain(m->synth, std::clamp(gain, 0.0f, 1.0f));
}

void midiRender(MidiSynth* m, std::int32_t* out, int frames) {
    if (!m || !out || frames <= 0) return;
    std::lock_guard<std::mutex> guard(m->lock);
    if (m->paused) return;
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

}  // namespace plat
