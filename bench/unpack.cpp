// Unpacking speed of the two packed formats, in bytes of output per second,
// beside zlib's inflate on the same input as a yardstick, over four inputs
// shaped like the data tree's files:
//   records   description text mixed with tables of 16-byte binary records;
//   text      lines of words of two of the data tree's text files (data/);
//   shapes    big-endian shape files: vertex lists of small 16-bit coordinates
//             and face lists of vertex indices and colours;
//   pictures  8-bit indexed pictures: sky bands, dithered ground, sprites.
// zlib is linked only into this program, when the build defines Q71_HAVE_ZLIB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/packer.h"
#include "core/unpack.h"

#ifdef Q71_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t InputBytes = std::size_t{4} << 20;

void appendBe16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

Bytes recordsInput() {
    std::mt19937 random(1998);
    const char* words[] = {"FLIGHT", "WAYPOINT", "altitude", "speed", "ALLEGIANCE", "; comment", "target",
                           "GROUP", "formation", "tanker", "0x4000", "\r\n", "MISSION", "bomb", "radar"};
    Bytes out;
    while (out.size() < InputBytes) {
        for (int line = 0; line < 200; ++line) {
            int tokens = 2 + static_cast<int>(random() % 6);
            for (int t = 0; t < tokens; ++t) {
                std::string word = words[random() % 15];
                if (random() % 3 == 0) word = std::to_string(random() % 100000);
                out.insert(out.end(), word.begin(), word.end());
                out.push_back(t + 1 == tokens ? '\n' : ' ');
            }
        }
        for (int record = 0; record < 300; ++record) {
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
    out.resize(InputBytes);
    return out;
}

// Text built from two of the data tree's text files (data/): each line starts
// with the first word of one of their lines (a keyword or comment mark) and
// goes on with words of theirs drawn at random, numbers varied, so the text
// has the files' vocabulary without repeating their lines whole.
Bytes textInput() {
    const std::filesystem::path data = std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
    std::vector<std::string> heads, words;
    for (const char* name : {"q71data/VDX_OPTS.CFG", "palettes/q71day.txt"}) {
        std::ifstream file(data / name, std::ios::binary);
        std::string line;
        while (std::getline(file, line)) {
            std::istringstream tokens(line);
            std::string word;
            bool first = true;
            while (tokens >> word) {
                (first ? heads : words).push_back(word);
                first = false;
            }
        }
    }
    if (heads.empty() || words.empty()) return {};  // no data tree beside the source: skipped
    std::mt19937 random(71);
    std::string out;
    while (out.size() < InputBytes) {
        out += heads[random() % heads.size()];
        int count = 1 + static_cast<int>(random() % 7);
        for (int i = 0; i < count; ++i) {
            const std::string& word = words[random() % words.size()];
            out += ' ';
            if (!word.empty() && word[0] >= '0' && word[0] <= '9') {
                out += std::to_string(random() % 100);
            } else {
                out += word;
            }
        }
        out += "\r\n";
    }
    out.resize(InputBytes);
    return Bytes(out.begin(), out.end());
}

// Shape files: a small header, a vertex list (x, y, z as big-endian 16-bit,
// clustered around the model), then faces (vertex count, indices, colour,
// flags), several levels of detail of the same model one after another.
Bytes shapesInput() {
    std::mt19937 random(3);
    Bytes out;
    while (out.size() < InputBytes) {
        int vertices = 40 + static_cast<int>(random() % 400);
        int scale = 200 + static_cast<int>(random() % 3000);
        out.insert(out.end(), {'S', 'H', 'P', '1'});
        appendBe16(out, static_cast<std::uint16_t>(vertices));
        std::vector<std::int16_t> model;
        for (int v = 0; v < vertices * 3; ++v)
            model.push_back(static_cast<std::int16_t>(static_cast<int>(random() % (2 * scale)) - scale));
        for (int lod = 0; lod < 3; ++lod) {
            appendBe16(out, static_cast<std::uint16_t>(lod));
            for (int v = 0; v < vertices * 3; ++v)
                appendBe16(out, static_cast<std::uint16_t>(model[static_cast<std::size_t>(v)] >> lod));
            int faces = vertices / (lod + 1);
            appendBe16(out, static_cast<std::uint16_t>(faces));
            for (int f = 0; f < faces; ++f) {
                int corners = 3 + static_cast<int>(random() % 2);
                out.push_back(static_cast<std::uint8_t>(corners));
                int first = static_cast<int>(random() % static_cast<unsigned>(vertices));
                for (int c = 0; c < corners; ++c)
                    appendBe16(out, static_cast<std::uint16_t>((first + c * (1 + lod)) % vertices));
                out.push_back(static_cast<std::uint8_t>(16 * (random() % 16) + 8 + random() % 4));  // colour
                out.push_back(static_cast<std::uint8_t>(random() % 4 == 0 ? 0x80 : 0));         // flags
            }
        }
    }
    out.resize(InputBytes);
    return out;
}

// 320 x 200 8-bit pictures in the 16 ramps of 16 shades: a sky whose shade
// changes every few rows, ground dithered between neighbouring shades, and
// rectangular sprites of flat colour with a dark outline.
Bytes picturesInput() {
    std::mt19937 random(8);
    constexpr int Width = 320, Height = 200;
    Bytes out;
    while (out.size() < InputBytes) {
        Bytes picture(Width * Height);
        int horizon = 60 + static_cast<int>(random() % 80);
        int groundRamp = 1 + static_cast<int>(random() % 4);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                std::uint8_t colour;
                if (y < horizon) {
                    colour = static_cast<std::uint8_t>(5 * 16 + 15 - y * 12 / horizon);
                } else {
                    int shade = 4 + (y - horizon) * 8 / (Height - horizon) + ((x ^ y) & 1) * (random() % 3 == 0);
                    colour = static_cast<std::uint8_t>(groundRamp * 16 + std::min(shade, 15));
                }
                picture[static_cast<std::size_t>(y * Width + x)] = colour;
            }
        }
        for (int sprite = 0; sprite < 6; ++sprite) {
            int w = 8 + static_cast<int>(random() % 40), h = 6 + static_cast<int>(random() % 30);
            int x0 = static_cast<int>(random() % static_cast<unsigned>(Width - w));
            int y0 = static_cast<int>(random() % static_cast<unsigned>(Height - h));
            auto fill = static_cast<std::uint8_t>(16 * (random() % 16) + 10);
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    picture[static_cast<std::size_t>(y * Width + x)] =
                        (y == y0 || y == y0 + h - 1 || x == x0 || x == x0 + w - 1) ? std::uint8_t{0} : fill;
        }
        out.insert(out.end(), picture.begin(), picture.end());
    }
    out.resize(InputBytes);
    return out;
}

struct Input {
    const char* name;
    Bytes data;
};
const std::vector<Input>& inputs() {
    static const std::vector<Input> all = {
        {"records", recordsInput()}, {"text", textInput()}, {"shapes", shapesInput()}, {"pictures", picturesInput()}};
    return all;
}

void report(benchmark::State& state, const Bytes& input, std::size_t packed) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
    state.counters["packed_percent"] = 100.0 * static_cast<double>(packed) / static_cast<double>(input.size());
}

// An input that could not be built (its data files missing) skips its runs.
bool missing(benchmark::State& state, const Bytes& input) {
    if (!input.empty()) return false;
    state.SkipWithError("input not built: data files not found");
    for (auto _ : state) {
    }
    return true;
}

void unpackRABench(benchmark::State& state, const Bytes& input) {
    if (missing(state, input)) return;
    const Bytes image = packRA(input.data(), input.size());
    Bytes out(input.size());
    for (auto _ : state) {
        int ok = unpackRA(out.data(), out.size(), image.data(), image.size());
        benchmark::DoNotOptimize(ok);
        if (ok != 1) state.SkipWithError("RA image did not unpack");
    }
    if (out != input) state.SkipWithError("RA output differs");
    report(state, input, image.size());
}

void unpackJRBench(benchmark::State& state, const Bytes& input) {
    if (missing(state, input)) return;
    const Bytes image = packJR(input.data(), input.size());
    Bytes out(input.size() + JR_SLACK);
    for (auto _ : state) {
        int ok = unpackJR(image.data(), image.size(), out.data(), out.size());
        benchmark::DoNotOptimize(ok);
        if (ok != 1) state.SkipWithError("JR image did not unpack");
    }
    out.resize(input.size());
    if (out != input) state.SkipWithError("JR output differs");
    report(state, input, image.size());
}

#ifdef Q71_HAVE_ZLIB
void zlibInflateBench(benchmark::State& state, const Bytes& input) {
    if (missing(state, input)) return;
    uLongf packedSize = compressBound(static_cast<uLong>(input.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, input.data(), static_cast<uLong>(input.size()), 9);
    packed.resize(packedSize);
    Bytes out(input.size());
    for (auto _ : state) {
        uLongf outSize = static_cast<uLongf>(out.size());
        int ok = uncompress(out.data(), &outSize, packed.data(), static_cast<uLong>(packed.size()));
        benchmark::DoNotOptimize(ok);
        if (ok != Z_OK) state.SkipWithError("inflate failed");
    }
    if (out != input) state.SkipWithError("inflate output differs");
    report(state, input, packed.size());
}
#endif

// Each input's three decoders run next to each other, so that a ratio is
// taken between runs made under the same load of the machine.
const int registered = [] {
    for (std::size_t i = 0; i < inputs().size(); ++i) {
        const Input* input = &inputs()[i];
        std::string name = input->name;
        benchmark::RegisterBenchmark(("UnpackRA/" + name).c_str(),
                                     [input](benchmark::State& state) { unpackRABench(state, input->data); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("UnpackJR/" + name).c_str(),
                                     [input](benchmark::State& state) { unpackJRBench(state, input->data); })
            ->Unit(benchmark::kMillisecond);
#ifdef Q71_HAVE_ZLIB
        benchmark::RegisterBenchmark(("ZlibInflate/" + name).c_str(),
                                     [input](benchmark::State& state) { zlibInflateBench(state, input->data); })
            ->Unit(benchmark::kMillisecond);
#endif
    }
    return 0;
}();

}  // namespace
