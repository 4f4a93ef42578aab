// Fuzzes the "MIDS" stream file reader in memory and, for an image that
// reads, plays its blocks through the platform's stream on a logging synth:
// every event word (short, tempo, long data, callbacks) walked at its time.
#include <cstddef>
#include <cstdint>

#include "platform/audio.h"
#include "platform/midistream.h"
#include "sound/music.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool started = false;
    if (!started) {
        plat::midiFakeLogOnly(true);
        plat::midiFakeInlineCallbacks(true);  // a stream per input starts no thread
        plat::audioOpen(plat::AudioDevice::Manual);
        started = true;
    }
    MidiStream file;
    if (!ParseMidiStreamImage(data, size, &file).empty()) return 0;
    // A fresh stream each input: the tempo a previous input set does not carry over.
    plat::MidiStream* stream = nullptr;
    if (plat::midiStreamOpen(&stream, nullptr, 0) != plat::MIDI_OK) return 0;
    plat::midiStreamTimeDivision(stream, file.timeDivision);
    for (plat::MidiHeader& h : file.headers) {
        plat::midiOutPrepareHeader(stream, &h);
        plat::midiStreamOut(stream, &h);
    }
    plat::midiStreamRestart(stream);
    std::int16_t out[2 * 512];
    for (int i = 0; i < 16; ++i) plat::audioRender(out, 512);
    // The headers go back before the file's data does.
    plat::midiOutReset(stream);
    plat::midiStreamSync(stream);
    plat::midiStreamClose(stream);
    plat::midiFakeClearLog();
    return 0;
}
