// Builds the palette files of the game from a palette description (see
// data/palettes/): the 768-byte palette "colours/<name>.col" (256 colours of
// 6-bit red, green, blue), its fade table "dat/<name>.fad" and, when the
// description gives a haze colour, the colour table "coltab.dat" (and its copy
// "dat/<name>.dat"), all into the output folder (the base directory).
//
// A description either lists its 16 ramps or starts from another description
// ("base", a path relative to its own folder) and changes it: "light" scales
// the components of ramps 0-13 to a percentage, "tint" then moves them a
// percentage of the way towards a colour, "green" turns each of them into its
// brightness in green (night vision), and "ground" and "sky" replace the
// horizon's ramps (224-239 and 240-253; 254 and 255 keep the base's light
// colours, the text colours). Ramps 0-13 are the world's colours, so a time of
// day is a light and a tint over the day palette, and the noon palette is the
// day palette itself.
//
// Fade table: the engine's rule (BuildFadeTable). Colour table: 64 rows of 256
// bytes; row 0 is the identity, row r the colour nearest to c moved r / 63 of
// the way towards the haze colour. Nearest means least squared distance of
// the 6-bit components, ties to the lowest index, so the output is the same
// byte for byte on every machine.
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

#include "render/fadetab.h"

namespace {

constexpr int RAMPS = 16;
constexpr int SHADES = 16;
constexpr int COLTAB_ROWS = 64;

using Rgb = std::array<int, 3>;

constexpr int WORLD_RAMPS = 14;
constexpr int GROUND_FIRST = 224;
constexpr int SKY_FIRST = 240;
constexpr int SKY_LAST = 253;

struct Description {
    std::string name;
    bool hazeSeen = false;
    Rgb haze{};
    std::vector<std::array<Rgb, 2>> ramps;  // dark end, light end
    std::array<Rgb, 256> palette{};         // built from the ramps, then changed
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

std::array<Rgb, 256> buildPalette(const std::vector<std::array<Rgb, 2>>& ramps) {
    std::array<Rgb, 256> palette{};
    for (int ramp = 0; ramp < RAMPS; ++ramp)
        for (int shade = 0; shade < SHADES; ++shade)
            for (int i = 0; i < 3; ++i) {
                int dark = ramps[ramp][0][i];
                int light = ramps[ramp][1][i];
                palette[ramp * SHADES + shade][i] = dark + (light - dark) * shade / (SHADES - 1);
            }
    return palette;
}

// Colours first..last run evenly from one end's colour to the other's.
void fillRun(std::array<Rgb, 256>& palette, int first, int last, const Rgb& from, const Rgb& to) {
    for (int index = first; index <= last; ++index)
        for (int i = 0; i < 3; ++i) palette[index][i] = from[i] + (to[i] - from[i]) * (index - first) / (last - first);
}

Description readDescription(const std::string& path) {
    std::ifstream file(path);
    if (!file) fail("cannot open " + path);
    Description description;
    bool built = false;
    std::string line;
    int number = 0;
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
            description.hazeSeen = true;
        } else if (keyword == "ramp") {
            if (built) fail(where + "ramp after base or a change");
            std::array<Rgb, 2> ends{};
            if (!readRgb(in, ends[0]) || !readRgb(in, ends[1])) fail(where + "six components 0-63 expected");
            description.ramps.push_back(ends);
        } else if (keyword == "base") {
            std::string relative;
            if (!(in >> relative) || built || !description.ramps.empty()) fail(where + "one base before any change");
            std::filesystem::path basePath = std::filesystem::path(path).parent_path() / relative;
            description.palette = readDescription(basePath.string()).palette;
            built = true;
        } else if (keyword == "light" || keyword == "tint" || keyword == "green" || keyword == "ground" ||
                   keyword == "sky") {
            if (!built && description.ramps.size() == RAMPS) {
                description.palette = buildPalette(description.ramps);
                built = true;
            }
            if (!built) fail(where + keyword + " needs a base or the 16 ramps");
            if (keyword == "light") {
                int percent = -1;
                if (!(in >> percent) || percent < 0 || percent > 100) fail(where + "a percentage 0-100 expected");
                for (int index = 0; index < WORLD_RAMPS * SHADES; ++index)
                    for (int& component : description.palette[index]) component = component * percent / 100;
            } else if (keyword == "tint") {
                Rgb colour{};
                int percent = -1;
                if (!readRgb(in, colour) || !(in >> percent) || percent < 0 || percent > 100)
                    fail(where + "three components 0-63 and a percentage expected");
                for (int index = 0; index < WORLD_RAMPS * SHADES; ++index)
                    for (int i = 0; i < 3; ++i) {
                        int& component = description.palette[index][i];
                        component += (colour[i] - component) * percent / 100;
                    }
            } else if (keyword == "green") {
                for (int index = 0; index < WORLD_RAMPS * SHADES; ++index) {
                    Rgb& colour = description.palette[index];
                    const int brightness = (colour[0] * 30 + colour[1] * 59 + colour[2] * 11) / 100;
                    colour = {brightness / 4, brightness, brightness / 4};
                }
            } else {
                std::array<Rgb, 2> ends{};
                if (!readRgb(in, ends[0]) || !readRgb(in, ends[1])) fail(where + "six components 0-63 expected");
                if (keyword == "ground") fillRun(description.palette, GROUND_FIRST, GROUND_FIRST + SHADES - 1, ends[0], ends[1]);
                else fillRun(description.palette, SKY_FIRST, SKY_LAST, ends[0], ends[1]);
            }
        } else {
            fail(where + "unknown keyword " + keyword);
        }
    }
    if (description.name.empty()) fail(path + ": no name");
    if (!built) {
        if (description.ramps.size() != static_cast<std::size_t>(RAMPS)) fail(path + ": 16 ramps expected");
        description.palette = buildPalette(description.ramps);
    }
    return description;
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
    const std::array<Rgb, 256>& palette = description.palette;

    std::vector<std::uint8_t> col;
    for (const Rgb& colour : palette)
        for (int component : colour) col.push_back(static_cast<std::uint8_t>(component));

    std::vector<std::uint8_t> fad(FADETAB_BYTES);
    BuildFadeTable(col.data(), fad.data());

    writeFile(out / "colours" / (description.name + ".col"), col);
    writeFile(out / "dat" / (description.name + ".fad"), fad);
    if (description.hazeSeen) {
        std::vector<std::uint8_t> coltab(COLTAB_ROWS * 256);
        for (int row = 0; row < COLTAB_ROWS; ++row)
            for (int c = 0; c < 256; ++c)
                coltab[row * 256 + c] = row == 0 ? static_cast<std::uint8_t>(c)
                                                 : nearest(palette, moveTowards(palette[c], description.haze, row, COLTAB_ROWS - 1));
        writeFile(out / "coltab.dat", coltab);
        // Also under the palette's name, where a level's "coltab" statement finds it.
        writeFile(out / "dat" / (description.name + ".dat"), coltab);
    }
    return 0;
}
