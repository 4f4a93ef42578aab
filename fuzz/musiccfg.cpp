// Fuzzes "music.cfg" and the stream files it names, served from memory: the
// input's first two bytes give the length of the music.cfg text, the rest is
// the image every stream name ("a.mds", "b.mds", ...) reads. A file that
// reads is then played a little on a logging synth: the first song started,
// a switch to the next song asked for, themes switched and faded, the intro
// run without sleeping, shut down. A fatal report ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/fatal.h"
#include "core/gametime.h"
#include "fuzz/support/memfiles.h"
#include "platform/audio.h"
#include "platform/midistream.h"
#include "sound/music.h"
#include "tests/support/fatal_throw.h"

namespace {
bool noSleep(std::uint32_t) { return true; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static bool started = false;
    if (!started) {
        plat::midiFakeLogOnly(true);
        plat::midiFakeInlineCallbacks(true);  // a stream per input starts no thread
        plat::audioOpen(plat::AudioDevice::Manual);
        started = true;
    }
    if (size < 2) return 0;
    std::size_t cfgSize = static_cast<std::size_t>(data[0] | data[1] << 8);
    if (cfgSize > size - 2) cfgSize = size - 2;
    const std::uint8_t* cfg = data + 2;
    const std::uint8_t* stream = cfg + cfgSize;
    const std::size_t streamSize = size - 2 - cfgSize;
    std::vector<memfiles::File> files = {{"music/music.cfg", cfg, cfgSize}};
    for (const char* name : {"music/a.mds", "music/b.mds", "music/c.mds", "music/e.mds"})
        files.push_back({name, stream, streamSize});
    memfiles::install(files);
    try {
        if (OpenMidiMusic() == 1 && MusicPlayer.maxSongs > 0) {
            StartSong(0);
            PlaySong(MusicPlayer.maxSongs > 1 ? 1 : 0);
            const int themes = GetThemeCount(0);
            if (themes > 0) {
                SetThemes(0x5555u, 1);
                MsClock = [] { return static_cast<std::uint32_t>(MusicPlayer.lastFadeMs + 500); };
                MusicFadeStep();
                SetThemeLevel(themes - 1, 64);
            }
            RunIntroCommands(noSleep);
            std::int16_t out[2 * 512];
            for (int i = 0; i < 8; ++i) {
                plat::audioRender(out, 512);
                plat::midiStreamSync(MusicPlayer.stream);
            }
            MusicPlayer.stopRequested = 1;
        }
    } catch (const FatalErrorRaised&) {
    }
    resetMusicForTests();
    plat::midiFakeClearLog();
    return 0;
}
