// Builds the palette files of the game from a palette description (see
// data/palettes/): the 768-byte palette "colours/<name>.col" (256 colours of
// 6-bit red, green, blue), its fade table "dat/<name>.fad" and the colour
// table "coltab.dat", all into the output folder (the base directory).
//
// Fade table: byte half x 8192 + level x 256 + c is the colour nearest to c
// moved level / 31 of the way towards black (half 0) or white (half 1);
// level 0 is the identity. Colour table: 64 rows of 256 bytes; row 0 is the
// identity, row r the colour nearest to c moved r / 63 of the way towards the
// haze colour. Nearest means least squared distance of the 6-bit components,
// ties to the lowest index, so the output is the same byte for byte on every
// machine.
//
// usage: q71palette <description> <output folder>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int RAMPS = 16;
constexpr int SHADES = 16;
constexpr int FADE_LEVELS = 32;
constexpr int COLTAB_ROWS = 64;

using Rgb = std::array<int, 3>;

struct Description {
    std::string name;
    Rgb haze{};
    std::vector<std::array<Rgb, 2>> ramps;  // dark end, light end
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "q71palette: %s\n", message.c_str());
    std::exit(1);
}

bool readRgb(std::istringstream& in, Rgb& out) {
    for (int& component : out) {
        if (!(in >> component) || component < 0 || component > 63) return false;
    }
    return true;
}

Description readDescription(const std::string& path) {
    std::ifstream file(path);
    if (!file) fail("cannot open " + path);
    Description description;
    std::string line;
    int number = 0;
    bool hazeSeen = false;
    while (std::getline(file, line)) {
        ++number;
        std::string::size_type hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string keyword;
        if (!(in >> keyword)) continue;
        std::string where = path + ":" + std::to_string(number) + ": ";
        if (keyword == "name") {
            if (!(in >> description.name) || description.name.size() > 8) fail(where + "name of 1 to 8 characters expected");
        } else if (keyword == "haze") {
            if (!readRgb(in, description.haze)) fail(where + "three components 0-63 expected");
            hazeSeen = true;
        } else if (keyword == "ramp") {
            std::array<Rgb, 2> ends{};
            if (!readRgb(in, ends[0]) || !readRgb(in, ends[1])) fail(where + "six components 0-63 expected");
            description.ramps.push_back(ends);
        } else {
            fail(where + "unknown keyword " + keyword);
        }
    }
    if (description.name.empty()) fail(path + ": no name");
    if (!hazeSeen) fail(path + ": no haze colour");
    if (description.ramps.size() != RAMPS) fail(path + ": 16 ramps expected");
    return description;
}

std::array<Rgb, 256> buildPalette(const Description& description) {
    std::array<Rgb, 256> palette{};
    for (int ramp = 0; ramp < RAMPS; ++ramp)
        for (int shade = 0; shade < SHADES; ++shade)
            for (int i = 0; i < 3; ++i) {
                int dark = description.ramps[ramp][0][i];
                int light = description.ramps[ramp][1][i];
                palette[ramp * SHADES + shade][i] = dark + (light - dark) * shade / (SHADES - 1);
            }
    return palette;
}

// The colour of c moved step / steps of the way towards target.
Rgb moveTowards(const Rgb& colour, const Rgb& target, int step, int steps) {
    Rgb moved{};
    for (int i = 0; i < 3; ++i) moved[i] = colour[i] + (target[i] - colour[i]) * step / steps;
    return moved;
}

std::uint8_t nearest(const std::array<Rgb, 256>& palette, const Rgb& colour) {
    int best = 0;
    long bestDistance = -1;
    for (int index = 0; index < 256; ++index) {
        long distance = 0;
        for (int i = 0; i < 3; ++i) {
            long d = palette[index][i] - colour[i];
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) fail("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: q71palette <description> <output folder>");
    Description description = readDescription(argv[1]);
    std::filesystem::path out = argv[2];
    std::array<Rgb, 256> palette = buildPalette(description);

    std::vector<std::uint8_t> col;
    for (const Rgb& colour : palette)
        for (int component : colour) col.push_back(static_cast<std::uint8_t>(component));

    const Rgb black{0, 0, 0};
    const Rgb white{63, 63, 63};
    std::vector<std::uint8_t> fad(2 * FADE_LEVELS * 256);
    for (int half = 0; half < 2; ++half)
        for (int level = 0; level < FADE_LEVELS; ++level)
            for (int c = 0; c < 256; ++c)
                fad[half * 8192 + level * 256 + c] =
                    level == 0 ? static_cast<std::uint8_t>(c)
                               : nearest(palette, moveTowards(palette[c], half ? white : black, level, FADE_LEVELS - 1));

    std::vector<std::uint8_t> coltab(COLTAB_ROWS * 256);
    for (int row = 0; row < COLTAB_ROWS; ++row)
        for (int c = 0; c < 256; ++c)
            coltab[row * 256 + c] = row == 0 ? static_cast<std::uint8_t>(c)
                                             : nearest(palette, moveTowards(palette[c], description.haze, row, COLTAB_ROWS - 1));

    writeFile(out / "colours" / (description.name + ".col"), col);
    writeFile(out / "dat" / (description.name + ".fad"), fad);
    writeFile(out / "coltab.dat", coltab);
    return 0;
}
