// MIDI streams: buffers of timed stream events (delta ticks, stream id, event
// word, optional long data) played through the synthesiser (platform/midi) in
// the mixer's blocks. The caller prepares headers, queues them, and gets each
// back through its callback when its last event has sounded; callbacks run on
// the stream's own thread, never the audio thread, one at a time and in order.
// One stream is open at a time (it is the mixer's music source).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/midi.h"

namespace plat {

// Further results of the stream calls.
constexpr MidiResult MIDI_ERR_UNPREPARED = static_cast<MidiResult>(64);
constexpr MidiResult MIDI_ERR_STILLPLAYING = static_cast<MidiResult>(65);
constexpr MidiResult MIDI_ERR_BUSY = static_cast<MidiResult>(4);  // a stream is already open

// Header flags.
constexpr std::uint32_t MIDI_HDR_DONE = 1;
constexpr std::uint32_t MIDI_HDR_PREPARED = 2;
constexpr std::uint32_t MIDI_HDR_INQUEUE = 4;

// Callback messages.
constexpr std::uint32_t MIDI_MOM_DONE = 0x3C9;         // a header came back
constexpr std::uint32_t MIDI_MOM_POSITIONCB = 0x3CA;   // an event with the callback flag sounded

// Event word: type in bits 24-29, bit 31 long data (length in bits 0-23),
// bit 30 a position callback when the event sounds.
constexpr std::uint32_t MIDI_EVENT_SHORT = 0x00;
constexpr std::uint32_t MIDI_EVENT_TEMPO = 0x01;  // microseconds a quarter note in bits 0-23
constexpr std::uint32_t MIDI_EVENT_NOP = 0x02;
constexpr std::uint32_t MIDI_EVENT_LONG = 0x80000000u;
constexpr std::uint32_t MIDI_EVENT_CALLBACK = 0x40000000u;
// Bytes of an event without long data.
constexpr std::uint32_t MIDI_EVENT_BYTES = 12;

struct MidiHeader {
    const std::uint8_t* data = nullptr;  // the events
    std::uint32_t bufferLength = 0;
    std::uint32_t bytesRecorded = 0;     // bytes of events played
    std::uint32_t flags = 0;
    std::uintptr_t user = 0;
};

struct MidiStream;
using MidiStreamCallbackFn = void (*)(MidiStream* stream, std::uint32_t message, std::uintptr_t instance,
                                      MidiHeader* header);

// Opens the stream on the synth with the General MIDI font, paused, as the
// mixer's music source. Loaded in the background (MidiLoad), the synth holds
// the stream as a pause does until its font has loaded: the stream's time
// starts when the synth can play, so its events sound as they would have. MIDI_ERR_BUSY when a stream is open; the synth's
// errors (MIDI_ERR_NOFONT: no font) otherwise.
MidiResult midiStreamOpen(MidiStream** out, MidiStreamCallbackFn callback, std::uintptr_t instance,
                          MidiLoad load = MidiLoad::Now);
// Stops the callback thread (headers still queued are dropped without a
// callback), detaches and frees the stream.
MidiResult midiStreamClose(MidiStream* stream);
MidiResult midiOutPrepareHeader(MidiStream* stream, MidiHeader* header);
// MIDI_ERR_STILLPLAYING while the header is queued.
MidiResult midiOutUnprepareHeader(MidiStream* stream, MidiHeader* header);
// Queues a prepared header behind the others: MIDI_ERR_UNPREPARED when not
// prepared, MIDI_ERR_STILLPLAYING when already queued.
MidiResult midiStreamOut(MidiStream* stream, MidiHeader* header);
// Time runs (again): events sound at their times.
MidiResult midiStreamRestart(MidiStream* stream);
// Time stops; the synth holds its notes.
MidiResult midiStreamPause(MidiStream* stream);
bool midiStreamPaused(const MidiStream* stream);
// Ticks a quarter note for the events that follow (bit 31: frames, taken as ticks).
MidiResult midiStreamTimeDivision(MidiStream* stream, std::uint32_t division);
// A short message at once (status in bits 0-7, data in 8-15 and 16-23).
MidiResult midiOutShortMsg(MidiStream* stream, std::uint32_t message);
// Drops every queued header (each comes back done), silences every channel.
MidiResult midiOutReset(MidiStream* stream);
// Output volume: left in bits 0-15, right in 16-31 (0-65535); the synth's gain.
MidiResult midiOutSetVolume(MidiStream* stream, std::uint32_t volume);
std::uint32_t midiOutGetVolume(const MidiStream* stream);
// Whether the output offers a volume (the caps' volume bit): it does.
bool midiOutVolumeSupported();
// Waits until every callback due for the headers finished so far has returned
// (tests and shut-down: no sleeps).
void midiStreamSync(MidiStream* stream);
// Frames rendered by the stream since its open.
std::uint64_t midiStreamSampleTime(const MidiStream* stream);
// Whether the stream's synth has loaded its font (true without a synth), and
// the wait until it has (tests).
bool midiStreamLoaded(const MidiStream* stream);
void midiStreamWaitLoaded(MidiStream* stream);

// ---- fakes for tests ----
// While set, streams open without a synth: short messages are logged with
// their sample time instead of sounding.
void midiFakeLogOnly(bool on);
// While set, streams open without a callback thread: midiStreamSync
// delivers their callbacks on its caller's thread (fuzz targets and tests
// that open a stream per case start no thread each).
void midiFakeInlineCallbacks(bool on);
// While set, midiStreamOpen answers MIDI_ERR_NODEVICE (a busy device).
void midiFakeOpenFails(bool on);
struct MidiLogEntry {
    std::uint64_t time;
    std::uint32_t message;
};
// The messages logged since the last clear.
std::vector<MidiLogEntry> midiFakeLog();
void midiFakeClearLog();

}  // namespace plat
