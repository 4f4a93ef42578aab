// MIDI streams over the synthesiser. The audio thread walks the queued events
// up to the end of each block it renders, hands them to the synth at their
// sample times and moves finished headers to the done list; the stream's own
// thread returns them through the callback.
#include "platform/midistream.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "platform/audio.h"

namespace plat {

namespace {

constexpr std::uint32_t DefaultTempo = 500000;  // microseconds a quarter note (120 a minute)
constexpr std::uint32_t DefaultDivision = 96;
// The synth's gain at full output volume: keeps sixteen channels of the
// General MIDI font well below clipping in the mixer.
constexpr float FullGain = 0.35f;

std::mutex globalLock;
MidiStream* openStream = nullptr;
bool fakeLogOnly = false;
bool fakeOpenFails = false;
bool fakeInlineCallbacks = false;
std::mutex logLock;
std::vector<MidiLogEntry> logEntries;

std::uint32_t read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

struct MidiStream {
    MidiSynth* synth = nullptr;  // null: log only
    MidiStreamCallbackFn callback = nullptr;
    std::uintptr_t instance = 0;

    std::mutex lock;
    std::deque<MidiHeader*> queue;
    std::uint32_t offset = 0;  // of the next event in the head
    double clock = 0;          // sample time of the last event placed
    std::uint64_t now = 0;     // frames rendered
    std::uint32_t tempo = DefaultTempo;
    std::uint32_t division = DefaultDivision;
    bool paused = true;
    std::uint32_t volume = 0xFFFFFFFFu;

    // Returned headers (nullptr: a position callback) waiting for the thread.
    std::deque<MidiHeader*> done;
    int undelivered = 0;
    bool stop = false;
    std::condition_variable wake, delivered;
    std::thread thread;  // not started for a stream whose callbacks come inline
    // Inline callbacks only: a delivery is running on the caller's thread, and
    // a close from inside one left the stream for that delivery to free.
    bool delivering = false;
    bool closed = false;

    double samplesPerTick() const {
        return static_cast<double>(tempo) * AUDIO_RATE / (1.0e6 * static_cast<double>(division));
    }
};

namespace {

void sendLocked(MidiStream* s, std::uint64_t time, std::uint32_t message) {
    if (s->synth) {
        midiQueueShort(s->synth, time, message);
    } else {
        std::lock_guard<std::mutex> guard(logLock);
        logEntries.push_back({time, message});
    }
}

void finishHeadLocked(MidiStream* s) {
    MidiHeader* h = s->queue.front();
    s->queue.pop_front();
    s->offset = 0;
    h->flags = (h->flags & ~MIDI_HDR_INQUEUE) | MIDI_HDR_DONE;
    s->done.push_back(h);
    ++s->undelivered;
}

// Places the events that sound before end; headers whose events are all
// placed go to the done list.
void scheduleLocked(MidiStream* s, std::uint64_t end) {
    while (!s->queue.empty()) {
        MidiHeader* h = s->queue.front();
        const std::uint32_t size = std::min(h->bytesRecorded, h->bufferLength);
        if (!h->data || s->offset + MIDI_EVENT_BYTES > size) {
            finishHeadLocked(s);
            continue;
        }
        const std::uint8_t* e = h->data + s->offset;
        const std::uint32_t delta = read32(e);
        const std::uint32_t word = read32(e + 8);
        const double at = s->clock + static_cast<double>(delta) * s->samplesPerTick();
        if (at >= static_cast<double>(end)) return;
        s->clock = at;
        const auto time = static_cast<std::uint64_t>(at);
        std::uint32_t length = MIDI_EVENT_BYTES;
        if (word & MIDI_EVENT_LONG) {
            // Long data is skipped: its length in bits 0-23, padded to 4 bytes.
            const std::uint64_t longBytes = (static_cast<std::uint64_t>(word & 0xFFFFFF) + 3) & ~3ull;
            length = static_cast<std::uint32_t>(std::min<std::uint64_t>(MIDI_EVENT_BYTES + longBytes, size - s->offset));
        } else {
            const std::uint32_t type = (word >> 24) & 0x3F;
            if (type == MIDI_EVENT_SHORT) sendLocked(s, time, word & 0xFFFFFF);
            else if (type == MIDI_EVENT_TEMPO && (word & 0xFFFFFF) != 0) s->tempo = word & 0xFFFFFF;
        }
        if (word & MIDI_EVENT_CALLBACK) {
            s->done.push_back(nullptr);
            ++s->undelivered;
        }
        s->offset += length;
    }
}

void render(std::int32_t* out, int frames, void* context) {
    auto* s = static_cast<MidiStream*>(context);
    bool notify = false;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        // A synth still loading its font holds the stream as a pause does:
        // the song starts when the synth can play it.
        if (s->paused || (s->synth && !midiLoadEnded(s->synth))) return;
        const std::uint64_t end = s->now + static_cast<std::uint64_t>(frames);
        scheduleLocked(s, end);
        if (s->synth) midiRender(s->synth, out, frames);
        s->now = end;
        notify = !s->done.empty();
    }
    if (notify) s->wake.notify_one();
}

void callbackLoop(MidiStream* s) {
    std::unique_lock<std::mutex> guard(s->lock);
    for (;;) {
        s->wake.wait(guard, [s] { return s->stop || !s->done.empty(); });
        if (s->stop) return;
        while (!s->done.empty()) {
            MidiHeader* h = s->done.front();
            s->done.pop_front();
            guard.unlock();
            if (s->callback) s->callback(s, h ? MIDI_MOM_DONE : MIDI_MOM_POSITIONCB, s->instance, h);
            guard.lock();
            --s->undelivered;
        }
        s->delivered.notify_all();
    }
}

// A stream without a thread: the done list is delivered on the caller's
// thread. A callback that closes the stream leaves it to be freed here.
void deliverInline(MidiStream* s) {
    std::unique_lock<std::mutex> guard(s->lock);
    if (s->delivering) return;  // a callback syncing its own stream
    s->delivering = true;
    while (!s->done.empty() && !s->stop) {
        MidiHeader* h = s->done.front();
        s->done.pop_front();
        --s->undelivered;
        guard.unlock();
        try {
            if (s->callback) s->callback(s, h ? MIDI_MOM_DONE : MIDI_MOM_POSITIONCB, s->instance, h);
        } catch (...) {
            guard.lock();
            s->delivering = false;
            const bool free = s->closed;
            guard.unlock();
            if (free) {
                if (s->synth) midiClose(s->synth);
                delete s;
            }
            throw;
        }
        guard.lock();
    }
    s->delivering = false;
    if (s->closed) {
        guard.unlock();
        if (s->synth) midiClose(s->synth);
        delete s;
    }
}

}  // namespace

MidiResult midiStreamOpen(MidiStream** out, MidiStreamCallbackFn callback, std::uintptr_t instance, MidiLoad load) {
    if (!out) return MIDI_ERR_INVALPARAM;
    *out = nullptr;
    std::lock_guard<std::mutex> global(globalLock);
    if (fakeOpenFails) return MIDI_ERR_NODEVICE;
    if (openStream) return MIDI_ERR_BUSY;
    auto* s = new (std::nothrow) MidiStream;
    if (!s) return MIDI_ERR_NODEVICE;
    if (!fakeLogOnly) {
        const MidiResult r = midiOpen(MIDI_DEFAULT_FONT, &s->synth, load);
        if (r != MIDI_OK) {
            delete s;
            return r;
        }
        midiSetGain(s->synth, FullGain);
    }
    s->callback = callback;
    s->instance = instance;
    if (!fakeInlineCallbacks) s->thread = std::thread(callbackLoop, s);
    audioSetBlockSource(render, s);
    openStream = s;
    *out = s;
    return MIDI_OK;
}

MidiResult midiStreamClose(MidiStream* s) {
    if (!s) return MIDI_ERR_INVALPARAM;
    {
        std::lock_guard<std::mutex> global(globalLock);
        if (openStream != s) return MIDI_ERR_INVALPARAM;
        openStream = nullptr;
    }
    audioSetBlockSource(nullptr, nullptr);  // no render runs after this returns
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->stop = true;
    }
    s->wake.notify_all();
    for (MidiHeader* h : s->queue) h->flags &= ~MIDI_HDR_INQUEUE;
    {
        // Closed from inside an inline callback: the delivery frees it.
        std::lock_guard<std::mutex> guard(s->lock);
        if (s->delivering) {
            s->closed = true;
            return MIDI_OK;
        }
    }
    if (s->thread.joinable() && std::this_thread::get_id() == s->thread.get_id()) {
        // Closed from inside a callback (the fatal path): the thread still
        // runs this call, so it is let go and the stream is kept for it.
        s->thread.detach();
        return MIDI_OK;
    }
    if (s->thread.joinable()) s->thread.join();
    if (s->synth) midiClose(s->synth);
    delete s;
    return MIDI_OK;
}

MidiResult midiOutPrepareHeader(MidiStream* s, MidiHeader* h) {
    if (!s || !h || (!h->data && h->bufferLength)) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    h->flags = (h->flags & ~MIDI_HDR_DONE) | MIDI_HDR_PREPARED;
    return MIDI_OK;
}

MidiResult midiOutUnprepareHeader(MidiStream* s, MidiHeader* h) {
    if (!s || !h) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    if (h->flags & MIDI_HDR_INQUEUE) return MIDI_ERR_STILLPLAYING;
    h->flags &= ~MIDI_HDR_PREPARED;
    return MIDI_OK;
}

MidiResult midiStreamOut(MidiStream* s, MidiHeader* h) {
    if (!s || !h) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    if (!(h->flags & MIDI_HDR_PREPARED)) return MIDI_ERR_UNPREPARED;
    if (h->flags & MIDI_HDR_INQUEUE) return MIDI_ERR_STILLPLAYING;
    // A stream that ran dry goes on from now, not from its last event.
    if (s->queue.empty() && s->clock < static_cast<double>(s->now)) s->clock = static_cast<double>(s->now);
    h->flags = (h->flags & ~MIDI_HDR_DONE) | MIDI_HDR_INQUEUE;
    s->queue.push_back(h);
    return MIDI_OK;
}

MidiResult midiStreamRestart(MidiStream* s) {
    if (!s) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    s->paused = false;
    return MIDI_OK;
}

MidiResult midiStreamPause(MidiStream* s) {
    if (!s) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    s->paused = true;
    return MIDI_OK;
}

bool midiStreamPaused(const MidiStream* s) {
    if (!s) return true;
    std::lock_guard<std::mutex> guard(const_cast<MidiStream*>(s)->lock);
    return s->paused;
}

MidiResult midiStreamTimeDivision(MidiStream* s, std::uint32_t division) {
    if (!s) return MIDI_ERR_INVALPARAM;
    division &= 0x7FFFFFFF;
    if (division == 0) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    s->division = division;
    return MIDI_OK;
}

MidiResult midiOutShortMsg(MidiStream* s, std::uint32_t message) {
    if (!s) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    sendLocked(s, s->now, message & 0xFFFFFF);
    return MIDI_OK;
}

MidiResult midiOutReset(MidiStream* s) {
    if (!s) return MIDI_ERR_INVALPARAM;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        while (!s->queue.empty()) finishHeadLocked(s);
        if (s->synth) midiReset(s->synth);
    }
    s->wake.notify_one();
    return MIDI_OK;
}

MidiResult midiOutSetVolume(MidiStream* s, std::uint32_t volume) {
    if (!s) return MIDI_ERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    s->volume = volume;
    if (s->synth) midiSetGain(s->synth, FullGain * static_cast<float>(volume & 0xFFFF) / 65535.0f);
    return MIDI_OK;
}

std::uint32_t midiOutGetVolume(const MidiStream* s) {
    if (!s) return 0;
    std::lock_guard<std::mutex> guard(const_cast<MidiStream*>(s)->lock);
    return s->volume;
}

bool midiOutVolumeSupported() { return true; }

void midiStreamSync(MidiStream* s) {
    if (!s) return;
    if (!s->thread.joinable()) {
        deliverInline(s);
        return;
    }
    // The callback thread cannot wait for its own callback to return.
    if (std::this_thread::get_id() == s->thread.get_id()) return;
    std::unique_lock<std::mutex> guard(s->lock);
    s->delivered.wait(guard, [s] { return s->undelivered == 0 || s->stop; });
}

std::uint64_t midiStreamSampleTime(const MidiStream* s) {
    if (!s) return 0;
    std::lock_guard<std::mutex> guard(const_cast<MidiStream*>(s)->lock);
    return s->now;
}

bool midiStreamLoaded(const MidiStream* s) { return !s || !s->synth || midiLoadEnded(s->synth); }

void midiStreamWaitLoaded(MidiStream* s) {
    if (s && s->synth) midiWaitLoaded(s->synth);
}

void midiFakeLogOnly(bool on) {
    std::lock_guard<std::mutex> global(globalLock);
    fakeLogOnly = on;
}

void midiFakeInlineCallbacks(bool on) {
    std::lock_guard<std::mutex> global(globalLock);
    fakeInlineCallbacks = on;
}

void midiFakeOpenFails(bool on) {
    std::lock_guard<std::mutex> global(globalLock);
    fakeOpenFails = on;
}

std::vector<MidiLogEntry> midiFakeLog() {
    std::lock_guard<std::mutex> guard(logLock);
    return logEntries;
}

void midiFakeClearLog() {
    std::lock_guard<std::mutex> guard(logLock);
    logEntries.clear();
}

}  // namespace plat
