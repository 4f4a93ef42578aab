// The sampled sound's hot paths: the mixer rendering 32 playing channels
// (16-bit mono, each at its own rate and pan) into 22050 Hz stereo, reported
// as real time mixed per second of work (x_realtime: 1 is just fast enough);
// and one frame of UpdateSoundEmitters over 63 emitters of a 16-channel "sfx"
// player (sweep, loudness, ranking, pans, channel step).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "avionics/views.h"
#include "cockpit/pq.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "platform/audio.h"
#include "sim/gamestate.h"
#include "sound/beeps.h"
#include "sound/effects.h"
#include "sound/smp.h"

namespace {

std::string wavOf(const std::vector<std::int16_t>& frames) {
    // Appends the low n bytes of v, least significant first, so 22050 written as 4 bytes becomes
    // 0x22 0x56 0x00 0x00.
    auto le = [](std::string& s, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string data;
    for (std::int16_t v : frames) le(data, static_cast<std::uint16_t>(v), 2);
    std::string body = "WAVEfmt ";
    // The format chunk is 16 bytes: format tag 1, one channel, 22050 Hz, 44100 bytes a second
    // (22050 times 2), block align 2 and 16 bits a sample.
    le(body, 16, 4);
    le(body, 1, 2);
    le(body, 1, 2);
    le(body, 22050, 4);
    le(body, 44100, 4);
    le(body, 2, 2);
    le(body, 16, 2);
    body += "data";
    // The data size is twice the sample count, so 22050 samples give 44100.
    le(body, static_cast<std::uint32_t>(data.size()), 4);
    body += data;
    std::string out = "RIFF";
    // The RIFF size counts everything after itself, starting at "WAVE".
    le(out, static_cast<std::uint32_t>(body.size()), 4);
    return out + body;
}

std::vector<std::int16_t> noise(int frames, unsigned seed) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    for (auto& v : out) {
        // The step wraps modulo 2^32 through unsigned arithmetic. The top 16 bits less 32768,
        // divided by 4, keep samples within -8192..8191.
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<std::int16_t>(static_cast<int>(seed >> 16) - 32768) / 4;
    }
    return out;
}

void BM_Mix32Channels(benchmark::State& state) {
    // Closing first lets audioOpen start from a closed device, whatever an earlier benchmark left
    // open.
    plat::audioClose();
    plat::audioOpen(plat::AudioDevice::Manual);
    plat::AudioFormat format;
    format.channels = 1;
    format.samplesPerSecond = 22050;
    format.bitsPerSample = 16;
    const std::vector<std::int16_t> pcm = noise(22050, 7);
    std::vector<plat::AudioBuffer*> buffers;
    for (int c = 0; c < 32; ++c) {
        plat::AudioBuffer* b = nullptr;
        // 44100 bytes hold 22050 mono 16-bit samples, one second at 22050 Hz. The lock starts at
        // 0, and only its first region is filled from the noise.
        plat::audioCreateBuffer(format, 44100, false, &b);
        void *p1, *p2;
        std::uint32_t n1, n2;
        plat::audioLock(b, 0, 44100, &p1, &n1, &p2, &n2);
        std::memcpy(p1, pcm.data(), n1);
        plat::audioUnlock(b);
        // Channel c plays at 11025 + 1000c Hz (42025 for c = 31) and pans from -8000 in steps of
        // 500, so no two channels share a rate or pan.
        plat::audioSetFrequency(b, 11025 + 1000 * static_cast<std::uint32_t>(c));
        plat::audioSetPan(b, -8000 + 500 * c);
        plat::audioSetVolume(b, -300);
        plat::audioPlay(b, plat::AUDIO_PLAY_LOOPING);
        buffers.push_back(b);
    }
    // 1024 stereo frames, two interleaved samples each.
    std::vector<std::int16_t> out(2 * 1024);
    std::int64_t frames = 0;
    for (auto _ : state) {
        plat::audioRender(out.data(), 1024);
        frames += 1024;
        benchmark::DoNotOptimize(out.data());
    }
    // kIsRate divides by elapsed time. A 1024-frame pass is about 46 ms of sound, so passes of 1
    // ms give about 46.
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(frames) / 22050.0, benchmark::Counter::kIsRate);
    for (plat::AudioBuffer* b : buffers) plat::audioRelease(b);
    plat::audioClose();
}
BENCHMARK(BM_Mix32Channels);

void BM_UpdateSoundEmitters63(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "q71_bench_mixer";
    std::filesystem::create_directories(dir / "samples" / "sfx");
    std::ofstream(dir / "samples" / "banks.cfg") << "MaxBanks 8\n";
    std::ofstream(dir / "samples" / "sfx" / "sfx.cfg") << "MaxChannels 16\n";
    std::string bank = "SampleType 1\nMaxSamples 8\n";
    for (int n = 0; n < 8; ++n) {
        bank += "Sample s" + std::to_string(n) + " 1 " + std::to_string(n % 3) + " 0 0 0 1 8\n";
        std::ofstream(dir / "samples" / "sfx" / ("s" + std::to_string(n) + ".wav"), std::ios::binary)
            << wavOf(noise(22050, 11u + static_cast<unsigned>(n)));
    }
    std::ofstream(dir / "samples" / "sfx" / "sfx.bnk") << bank;
    // The sample tree is written first, then the base directory is pointed at it and reset, and
    // only then are the sets loaded.
    setenv("KBT", dir.c_str(), 1);
    resetBaseDir();
    BuildSineTables();
    smpResetForTests();
    resetEffectsForTests();
    ResetQueues();
    smpDevice = plat::AudioDevice::Manual;
    EffectsOn = 1;
    LoadSoundEffects();
    InitEmitters();
    std::vector<std::int16_t> handles;
    EffectEntry entries[63];
    std::int32_t origins[63][3];
    for (int n = 0; n < 63; ++n) {
        entries[n].soundNumber = static_cast<std::int16_t>(n % 8);
        entries[n].rollOff = 2;
        entries[n].baseAttenuation = 100;
        entries[n].axis = static_cast<std::uint8_t>(n % 6);
        // Positions lie in -200..199 times 65536 on x and z. For n = 10, x is (370 - 200) * 65536
        // = 11141120.
        origins[n][0] = (n * 37 % 400 - 200) * 65536;
        origins[n][1] = 0;
        origins[n][2] = (n * 53 % 400 - 200) * 65536;
    }
    // The requests point into entries and origins, which live until the function returns.
    auto request = [&](int n) {
        EffectRequest r;
        r.flags = SFX_REQ_ORIGIN;
        r.origin = origins[n];
        r.entry = &entries[n];
        return r;
    };
    for (int n = 0; n < 63; ++n) handles.push_back(CreateEmitter(request(n)));
    std::vector<std::int16_t> out(2 * 441);
    for (auto _ : state) {
        for (int n = 0; n < 63; ++n) {
            const EffectRequest r = request(n);
            handles[static_cast<std::size_t>(n)] = UpdateEmitter(handles[static_cast<std::size_t>(n)], r);
            // A zero handle from UpdateEmitter is replaced by a new emitter, so all 63 are
            // requested every frame.
            if (!handles[static_cast<std::size_t>(n)]) handles[static_cast<std::size_t>(n)] = CreateEmitter(r);
        }
        // Turning the camera 300 a frame changes each emitter's bearing.
        CurrentCameraRecord().Angles[1] = static_cast<Angle>(CurrentCameraRecord().Angles[1] + 300);
        UpdateSoundEmitters();
        // Rendering is left untimed: 441 frames is 20 ms at 22050 Hz.
        state.PauseTiming();
        plat::audioRender(out.data(), 441);  // one 20 ms frame of sound
        state.ResumeTiming();
    }
    int sounding = 0;
    // Counts the emitters linked from EmitterLists[3] through their next fields. A zero count
    // marks the run with an error.
    for (int n = EmitterLists[3]; n; n = SoundEmitters[n].next) ++sounding;
    if (sounding == 0) state.SkipWithError("no emitter got a channel: the sfx set did not load");
    state.counters["sounding"] = sounding;
    smpResetForTests();
    resetEffectsForTests();
    // The temporary tree is removed only after the sample and effect state has been reset.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_UpdateSoundEmitters63)->Unit(benchmark::kMicrosecond);

}  // namespace
