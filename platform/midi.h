// The MIDI synthesiser: one FluidSynth synth at the mixer's 22050 Hz, fed
// short MIDI messages stamped with the sample time at which they sound, and
// rendered in the mixer's blocks (as its block source) or by hand (tests).
// The General MIDI font is opened with the synth, at once or on a thread of
// its own; further fonts load with a bank offset (the sound-font card's
// banks). A paused synth holds: no time passes and nothing sounds; so does a
// synth whose font is still loading. Queueing and control from any thread;
// rendering on the audio thread.
#pragma once

#include <cstdint>

namespace plat {

// The General MIDI font the synth opens (timgm6mb-soundfont).
constexpr const char* MIDI_DEFAULT_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int MIDI_QUEUE_EVENTS = 4096;

enum MidiResult : std::int32_t {
    MIDI_OK = 0,
    MIDI_ERR_INVALPARAM = 11,
    MIDI_ERR_NODEVICE = 68,   // no synth could be made
    MIDI_ERR_NOFONT = 69,     // the font did not load
    MIDI_ERR_QUEUEFULL = 70,  // the event queue holds MIDI_QUEUE_EVENTS
};

struct MidiSynth;

// How midiOpen loads the font.
enum class MidiLoad {
    Now,         // before midiOpen returns
    Background,  // on a thread of its own: midiOpen returns once the file is
                 // known to be a sound font; until the load ends the synth
                 // holds as if paused (no time passes, queued events wait),
                 // so what it plays is the same as when loaded at once. A
                 // font that fails to load after all leaves a silent synth
                 // whose time runs.
};

// Opens the synth with the font; MIDI_ERR_NOFONT (and no synth) when the font
// is missing or not a sound font (or, loaded now, unreadable).
MidiResult midiOpen(const char* fontPath, MidiSynth** out, MidiLoad load = MidiLoad::Now);
// Whether the font's load has ended (at once for a synth loaded now).
bool midiLoadEnded(const MidiSynth* synth);
// Waits until the font's load has ended.
void midiWaitLoaded(MidiSynth* synth);
// Detaches it from the mixer when attached and frees it; a synth whose font
// is still loading in the background is freed by its loader when the load
// ends (the close does not wait for it).
void midiClose(MidiSynth* synth);
// Background loads of closed synths that have not ended yet, and a wait for
// them all to end (tests).
int midiAbandonedLoads();
void midiWaitAbandonedLoads();
// A further font with its banks moved by bankOffset; *id names it for
// unloading. This and the font count wait for a background load to end.
MidiResult midiLoadFont(MidiSynth* synth, const char* path, int bankOffset, int* id);
MidiResult midiUnloadFont(MidiSynth* synth, int id);

// A short message (status in bits 0-7, data 1 in 8-15, data 2 in 16-23) that
// sounds at the sample time (counted from the open; a time already passed
// sounds at the start of the next block). Events keep their order of queueing
// among equal times.
MidiResult midiQueueShort(MidiSynth* synth, std::uint64_t sampleTime, std::uint32_t message);
// Samples rendered since the open (paused time not counted).
std::uint64_t midiSampleTime(const MidiSynth* synth);
// Drops the queued events and silences every channel at once.
void midiReset(MidiSynth* synth);
void midiPause(MidiSynth* synth, bool paused);
// Gain of the synth's output, 0 (silent) to 1 (the synth's own level).
void midiSetGain(MidiSynth* synth, float gain);

// Adds frames of the synth to a 32-bit stereo sum in 16-bit scale, applying
// each queued event at its sample time.
void midiRender(MidiSynth* synth, std::int32_t* out, int frames);
// Makes the synth the mixer's block source (one synth at a time).
void midiAttachToMixer(MidiSynth* synth);
// Fonts the synth holds (the General MIDI font and the card's bank, if any).
int midiFontCount(const MidiSynth* synth);

// ---- the sound-font card ----
// One card whose user bank 1 holds a font file; the synth plays it with its
// banks moved up by 1. A bank loaded before the synth opens is loaded into it
// at the open. Requests, answered 0 for success:
//   104 (p1: std::uint16_t* count)           the number of cards: 1
//   101 (p1: std::uint32_t* handle, p2: card) opens card 0
//   204 (p1: bank 1, p2: AweLoadBlock*)       loads the named file into bank 1
//   205 (p1: bank 1)                          empties bank 1
//   308 (p1, p2: std::uint32_t*)              card memory and memory free, in 16-bit words
//   306 (p1: bank 1, p2: AweQueryBlock*)      the name of bank 1's file
//   102                                       closes the card
constexpr std::uint32_t AWE_MEMORY_BYTES = 8u * 1024 * 1024;
struct AweLoadBlock {
    std::uint32_t length;
    const char* name;
    std::uint16_t zero;
};
struct AweQueryBlock {
    std::uint32_t size;
    char* buffer;
};
std::int32_t aweManager(std::uint32_t device, std::int32_t request, std::uintptr_t p1, std::uintptr_t p2);
// Requests answered since the start (tests count what a call sends).
int aweRequestCount();
// Back to a closed card with an empty bank (tests).
void aweResetForTests();
// While set, background loads wait before they start (tests see the hold).
void midiFakeHoldBackgroundLoads(bool on);

}  // namespace plat
