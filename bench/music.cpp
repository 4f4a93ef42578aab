// The flight song rendered into the mixer: the built streams and music.cfg
// of the build folder (without its SoundFont line, so the General MIDI synth
// plays the streams marked 0), every flight theme at full level, mixed block
// by block on the calling thread as the output device pulls it, reported as
// seconds of music per second of work (x_realtime; the aim is 10 on one core).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "platform/audio.h"
#include "platform/midistream.h"
#include "sound/music.h"

#include <unistd.h>

namespace {

void BM_FlightSongIntoTheMixer(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(Q71_BINARY_DIR) / "music";
    const fs::path base = fs::temp_directory_path() / ("q71_bench_music_" + std::to_string(getpid()));
    fs::create_directories(base / "music");
    for (const auto& entry : fs::directory_iterator(built)) {
        if (entry.path().extension() != ".mds") continue;
        fs::copy_file(entry.path(), base / "music" / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    std::ifstream cfgIn(built / "music.cfg");
    std::ofstream cfgOut(base / "music" / "music.cfg");
    for (std::string line; std::getline(cfgIn, line);)
        if (line.rfind("SoundFont", 0) != 0) cfgOut << line << "\n";
    cfgOut.close();
    setenv("KBT", base.c_str(), 1);
    resetBaseDir();
    plat::audioOpen(plat::AudioDevice::Manual);
    if (OpenMidiMusic() != 1) {
        state.SkipWithError("the music did not open (General MIDI font, music tree)");
        return;
    }
    StartSong(0);
    SetThemes(0xFFFFFFFFu >> (32 - GetThemeCount(0)), 0);
    SetMidiVolume(127);
    constexpr int Block = 512;
    std::vector<std::int16_t> out(2 * Block);
    std::int64_t frames = 0;
    for (auto _ : state) {
        // One second of music a round.
        for (int done = 0; done < plat::AUDIO_RATE; done += Block) {
            plat::audioRender(out.data(), Block);
            plat::midiStreamSync(MusicPlayer.stream);
        }
        frames += plat::AUDIO_RATE;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / plat::AUDIO_RATE, benchmark::Counter::kIsRate);
    resetMusicForTests();
    plat::audioClose();
    fs::remove_all(base);
}
BENCHMARK(BM_FlightSongIntoTheMixer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
