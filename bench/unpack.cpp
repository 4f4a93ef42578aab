// Unpacking speed of the two packed formats, in bytes of output per second,
// beside zlib's inflate on the same input as a yardstick. The input mimics the
// data tree: description text mixed with tables of binary records.
// zlib is linked only into this program, when the build defines Q71_HAVE_ZLIB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/packer.h"
#include "core/unpack.h"

#ifdef Q71_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes& input() {
    static const Bytes data = [] {
        std::mt19937 random(1998);
        const char* words[] = {"FLIGHT", "WAYPOINT", "altitude", "speed", "ALLEGIANCE", "; comment", "target",
                               "GROUP", "formation", "tanker", "0x4000", "\r\n", "MISSION", "bomb", "radar"};
        Bytes out;
        while (out.size() < (std::size_t{4} << 20)) {
            for (int line = 0; line < 200; ++line) {  // text
                int tokens = 2 + static_cast<int>(random() % 6);
                for (int t = 0; t < tokens; ++t) {
                    std::string word = words[random() % 15];
                    if (random() % 3 == 0) word = std::to_string(random() % 100000);
                    out.insert(out.end(), word.begin(), word.end());
                    out.push_back(t + 1 == tokens ? '\n' : ' ');
                }
            }
            for (int record = 0; record < 300; ++record) {  // 16-byte records with small fields
                std::uint32_t x = random() % 819200, z = random() % 819200;
                std::uint8_t fields[16] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8),
                                           static_cast<std::uint8_t>(x >> 16), 0,
                                           static_cast<std::uint8_t>(z), static_cast<std::uint8_t>(z >> 8),
                                           static_cast<std::uint8_t>(z >> 16), 0,
                                           static_cast<std::uint8_t>(random() % 20), 0,
                                           static_cast<std::uint8_t>(record), 0, 0xFF, 0xFF, 0, 0};
                out.insert(out.end(), fields, fields + 16);
            }
        }
        return out;
    }();
    return data;
}

void reportRatio(benchmark::State& state, std::size_t packed) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input().size()));
    state.counters["packed_percent"] = 100.0 * static_cast<double>(packed) / static_cast<double>(input().size());
}

void BM_UnpackRA(benchmark::State& state) {
    const Bytes image = packRA(input().data(), input().size());
    Bytes out(input().size());
    for (auto _ : state) {
        int ok = unpackRA(out.data(), out.size(), image.data(), image.size());
        benchmark::DoNotOptimize(ok);
        if (ok != 1) state.SkipWithError("RA image did not unpack");
    }
    if (out != input()) state.SkipWithError("RA output differs");
    reportRatio(state, image.size());
}
BENCHMARK(BM_UnpackRA)->Unit(benchmark::kMillisecond);

void BM_UnpackJR(benchmark::State& state) {
    const Bytes image = packJR(input().data(), input().size());
    Bytes out(input().size() + JR_SLACK);
    for (auto _ : state) {
        int ok = unpackJR(image.data(), image.size(), out.data(), out.size());
        benchmark::DoNotOptimize(ok);
        if (ok != 1) state.SkipWithError("JR image did not unpack");
    }
    out.resize(input().size());
    if (out != input()) state.SkipWithError("JR output differs");
    reportRatio(state, image.size());
}
BENCHMARK(BM_UnpackJR)->Unit(benchmark::kMillisecond);

#ifdef Q71_HAVE_ZLIB
void BM_ZlibInflate(benchmark::State& state) {
    uLongf packedSize = compressBound(static_cast<uLong>(input().size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, input().data(), static_cast<uLong>(input().size()), 9);
    packed.resize(packedSize);
    Bytes out(input().size());
    for (auto _ : state) {
        uLongf outSize = static_cast<uLongf>(out.size());
        int ok = uncompress(out.data(), &outSize, packed.data(), static_cast<uLong>(packed.size()));
        benchmark::DoNotOptimize(ok);
        if (ok != Z_OK) state.SkipWithError("inflate failed");
    }
    if (out != input()) state.SkipWithError("inflate output differs");
    reportRatio(state, packed.size());
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
