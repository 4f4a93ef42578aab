// The MIDI synthesiser: one FluidSynth synth at the mixer's 22050 Hz, fed
// short MIDI messages stamped with the sample time at which they sound, and
// rendered in the mixer's blocks (as its block source) or by hand (tests).
// The General MIDI font is opened with the synth; further fonts load with a
// bank offset (the sound-font card's banks). A paused synth holds: no time
// passes and nothing sounds. Queueing and control from any thread; rendering
// on the audio thread.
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

// Opens the synth with the font; MIDI_ERR_NOFONT (and no synth) when the font
// is missing or unreadable.
MidiResult midiOpen(const char* fontPath, MidiSynth** out);
// Detaches it from the mixer when attached, and frees it.
void midiClose(MidiSynth* synth);
// A further font with its banks moved by bankOffset; *id names it for unloading.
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

}  // namespace plat
