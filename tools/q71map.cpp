// Builds the moving map of a theatre from its world description (see
// data/world/): "lev/<stem>_.map", the tile number of every world cell, and
// "lev/<stem>_.lbm", the tile picture, both into the output folder (the base
// directory). The stem is the theatre name without its last character
// ("redsea" gives "redse_").
//
// The tiles are our own art, drawn here from the game's day palette (the
// palette description gives the picture's colour map): sea, shore, beach,
// desert, hills, airfields, harbour and works. Every world letter maps to its
// kind of tile and a cell picks one of the kind's variants from its position,
// so the map is the same byte for byte on every machine; the "place" lines
// put the airfield, harbour and works tiles where the target areas stand.
//
// ".map": grid width and height (32-bit), the tile count (16-bit), then one
// 16-bit tile number a cell, north row first, all little-endian.
// ".lbm": an IFF ILBM picture 320 pixels wide, eight uncompressed bit planes;
// 16 tiles a row, each 16 x 16 at a pitch of 17 pixels (one spare column and
// line), (count + 15) / 16 rows.
//
// usage: q71map <world description> <palette description> <theatre> <output folder>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int TILE = 16;
constexpr int PITCH = 17;
constexpr int PICTURE_WIDTH = 320;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "q71map: %s\n", message.c_str());
    std::exit(1);
}

// Palette indices: ramp x 16 + shade (0 dark .. 15 light).
constexpr std::uint8_t shade(int ramp, int s) { return static_cast<std::uint8_t>(ramp * 16 + s); }
constexpr int GREY = 0, EARTH = 1, GRASS = 2, SAND = 4, CONCRETE = 6, SEA = 7, RED = 8;

using Tile = std::array<std::array<std::uint8_t, TILE>, TILE>;

// A small deterministic hash for the texture of the tiles.
std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// A textured ground: a base ramp whose shades vary a little pixel by pixel.
Tile ground(int ramp, int base, int spread, std::uint32_t seed) {
    Tile t{};
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x) {
            const int s = base + static_cast<int>(hash(seed, x, y) % static_cast<std::uint32_t>(spread));
            t[y][x] = shade(ramp, s > 15 ? 15 : s);
        }
    return t;
}

Tile sea(std::uint32_t seed) {
    Tile t = ground(SEA, 6, 2, seed);
    // A few wave crests.
    for (int i = 0; i < 3; ++i) {
        const int y = static_cast<int>(hash(seed, 99, i) % TILE);
        const int x = static_cast<int>(hash(seed, 77, i) % (TILE - 4));
        for (int k = 0; k < 3; ++k) t[y][x + k] = shade(SEA, 11);
    }
    return t;
}

// Land in the east part (from column `from`), sea to the west: a shore.
Tile shore(int from, int landRamp, std::uint32_t seed) {
    Tile t = sea(seed);
    for (int y = 0; y < TILE; ++y) {
        const int edge = from + static_cast<int>(hash(seed, 5, y) % 3) - 1;
        for (int x = 0; x < TILE; ++x) {
            if (x > edge) t[y][x] = shade(landRamp, 8 + static_cast<int>(hash(seed, x, y) % 3));
            else if (x == edge) t[y][x] = shade(SAND, 13);
        }
    }
    return t;
}

// The tile turned left for right: a shore with its land to the west.
Tile mirrored(const Tile& t) {
    Tile m{};
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x) m[y][x] = t[y][TILE - 1 - x];
    return m;
}

Tile hills(std::uint32_t seed) {
    Tile t = ground(EARTH, 7, 3, seed);
    // Ridges: a light and a dark line either side.
    for (int r = 0; r < 2; ++r) {
        const int y0 = 3 + r * 7 + static_cast<int>(hash(seed, 11, r) % 3);
        for (int x = 0; x < TILE; ++x) {
            const int y = y0 + ((x + static_cast<int>(seed)) % 5 == 0 ? 1 : 0);
            if (y >= 0 && y < TILE) t[y][x] = shade(EARTH, 13);
            if (y + 1 < TILE) t[y + 1][x] = shade(EARTH, 3);
        }
    }
    return t;
}

Tile airfield(bool diagonal) {
    Tile t = ground(SAND, 9, 2, diagonal ? 41 : 40);
    for (int i = 1; i < TILE - 1; ++i) {
        const int y = diagonal ? i : 7;
        const int x = diagonal ? i : i;
        t[y][x] = shade(CONCRETE, 4);
        if (y + 1 < TILE) t[y + 1][x] = shade(CONCRETE, 4);
    }
    // The hangars and the tower.
    for (int y = 11; y < 14; ++y)
        for (int x = 2; x < 6; ++x) t[y][x] = shade(GREY, 10);
    t[2][12] = t[2][13] = t[3][12] = t[3][13] = shade(RED, 10);
    return t;
}

Tile town(bool harbour, bool works) {
    Tile t = harbour ? sea(60) : ground(SAND, 8, 2, works ? 62 : 61);
    for (int by = 1; by < TILE; by += 5)
        for (int bx = harbour ? 7 : 1; bx < TILE; bx += 5)
            for (int y = by; y < by + 3 && y < TILE; ++y)
                for (int x = bx; x < bx + 3 && x < TILE; ++x)
                    t[y][x] = works ? shade(CONCRETE, 7 + (x + y) % 2) : shade(GREY, 11 + (bx / 5) % 3);
    if (harbour)  // the quay
        for (int y = 0; y < TILE; ++y) t[y][6] = shade(CONCRETE, 12);
    if (works)  // the chimneys
        t[2][3] = t[7][8] = t[12][13] = shade(RED, 6);
    return t;
}

// The tile set and the first tile and variant count of each kind.
struct Kind {
    int first, count;
};
struct TileSet {
    std::vector<Tile> tiles;
    std::map<std::string, Kind> kinds;
    void add(const std::string& kind, std::vector<Tile> variants) {
        kinds[kind] = {static_cast<int>(tiles.size()), static_cast<int>(variants.size())};
        for (Tile& t : variants) tiles.push_back(t);
    }
};

TileSet makeTiles() {
    TileSet set;
    set.add("sea", {sea(1), sea(2), sea(3), sea(4)});
    set.add("desert", {ground(SAND, 8, 3, 10), ground(SAND, 9, 3, 11), ground(SAND, 7, 3, 12), ground(EARTH, 10, 3, 13),
                       ground(SAND, 10, 2, 14), ground(GRASS, 6, 3, 15)});
    set.add("beach", {mirrored(shore(3, SAND, 20)), mirrored(shore(4, SAND, 21)), mirrored(shore(2, SAND, 22))});
    set.add("sand", {ground(SAND, 11, 3, 23), ground(SAND, 10, 3, 24), ground(SAND, 12, 2, 25)});
    set.add("earth", {ground(EARTH, 9, 3, 33), ground(EARTH, 8, 3, 34), ground(EARTH, 10, 2, 35)});
    set.add("coast", {shore(3, EARTH, 30), shore(4, EARTH, 31), shore(2, EARTH, 32)});
    set.add("hill", {hills(50), hills(51), hills(52), hills(53)});
    set.add("airfield", {airfield(false), airfield(true)});
    set.add("harbour", {town(true, false)});
    set.add("town", {town(false, false)});
    set.add("works", {town(false, true)});
    return set;
}

// The kind of tile a world letter's directory draws.
std::string kindOfDirectory(const std::string& directory) {
    static const std::map<std::string, std::string> kinds = {
        {"sea", "sea"},          {"land", "desert"},    {"beach", "beach"},     {"coast", "coast"},
        {"hill", "hill"},        {"adenaf", "airfield"}, {"asyutaf", "airfield"}, {"harbour", "harbour"},
        {"works", "works"}};
    const auto it = kinds.find(directory);
    return it == kinds.end() ? "desert" : it->second;
}

struct World {
    std::string name;
    int width = 0, height = 0;
    std::map<char, std::string> letters;  // letter -> directory
    std::vector<std::string> rows;        // north row first
    struct Place {
        int x, z;
        char letter;
    };
    std::vector<Place> places;
};

World readWorld(const fs::path& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path.string());
    World w;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#') continue;
        if (keyword == "world") {
            std::string env;
            words >> w.name >> env >> w.width >> w.height;
        } else if (keyword == "tag") {
            std::string letter, directory;
            words >> letter >> directory;
            if (letter.size() == 1) w.letters[letter[0]] = directory;
        } else if (keyword == "map") {
            std::string row;
            words >> row;
            w.rows.push_back(row);
        } else if (keyword == "place") {
            World::Place p{};
            std::string letter;
            words >> p.x >> p.z >> letter;
            if (letter.size() == 1) {
                p.letter = letter[0];
                w.places.push_back(p);
            }
        }
    }
    if (w.width <= 0 || w.height <= 0 || w.width > 400 || w.height > 400) fail("bad world size in " + path.string());
    if (w.rows.empty()) fail("no map rows in " + path.string());
    return w;
}

// The 256 colours of the palette description: 16 ramps from dark to light.
std::vector<std::uint8_t> readPalette(const fs::path& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path.string());
    std::vector<std::uint8_t> rgb(256 * 3, 0);
    int ramp = 0;
    std::string line;
    while (std::getline(in, line) && ramp < 16) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword != "ramp") continue;
        int c[6] = {};
        for (int& v : c) words >> v;
        for (int s = 0; s < 16; ++s)
            for (int k = 0; k < 3; ++k) {
                const int v6 = c[k] + (c[k + 3] - c[k]) * s / 15;
                rgb[static_cast<std::size_t>((ramp * 16 + s) * 3 + k)] = static_cast<std::uint8_t>(v6 * 4);
            }
        ++ramp;
    }
    return rgb;
}

void put32be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
void put16be(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void putChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    put32be(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
}

std::vector<std::uint8_t> ilbm(const std::vector<std::uint8_t>& pixels, int width, int height,
                               const std::vector<std::uint8_t>& palette) {
    std::vector<std::uint8_t> bmhd;
    put16be(bmhd, static_cast<std::uint16_t>(width));
    put16be(bmhd, static_cast<std::uint16_t>(height));
    put16be(bmhd, 0);
    put16be(bmhd, 0);
    bmhd.push_back(8);  // planes
    bmhd.push_back(0);  // no mask
    bmhd.push_back(0);  // not compressed
    bmhd.push_back(0);
    put16be(bmhd, 0);  // transparent colour
    bmhd.push_back(1);
    bmhd.push_back(1);
    put16be(bmhd, static_cast<std::uint16_t>(width));
    put16be(bmhd, static_cast<std::uint16_t>(height));
    const int rowBytes = (width + 15) / 16 * 2;
    std::vector<std::uint8_t> body;
    for (int y = 0; y < height; ++y)
        for (int plane = 0; plane < 8; ++plane) {
            std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes), 0);
            for (int x = 0; x < width; ++x)
                if (pixels[static_cast<std::size_t>(y) * width + x] >> plane & 1)
                    row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            body.insert(body.end(), row.begin(), row.end());
        }
    std::vector<std::uint8_t> form{'I', 'L', 'B', 'M'};
    putChunk(form, "BMHD", bmhd);
    putChunk(form, "CMAP", palette);
    putChunk(form, "BODY", body);
    std::vector<std::uint8_t> file;
    putChunk(file, "FORM", form);
    return file;
}

void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) fail("usage: q71map <world description> <palette description> <theatre> <output folder>");
    const World world = readWorld(argv[1]);
    const std::vector<std::uint8_t> palette = readPalette(argv[2]);
    std::string stem = argv[3];
    if (stem.empty()) fail("empty theatre name");
    stem.back() = '_';
    const fs::path out = fs::path(argv[4]) / "lev";
    fs::create_directories(out);

    const TileSet set = makeTiles();
    const int count = static_cast<int>(set.tiles.size());
    const int letterRows = static_cast<int>(world.rows.size());
    const int letterColumns = static_cast<int>(world.rows[0].size());
    auto pick = [&](const std::string& kind, int x, int z) {
        const Kind k = set.kinds.at(kind);
        return static_cast<std::uint16_t>(k.first + static_cast<int>(hash(x, z, 7) % static_cast<std::uint32_t>(k.count)));
    };
    // The kind of each cell from its letter; target letters in the grid stand
    // on desert (their tiles come from the places).
    auto kindAt = [&](int x, int row) -> std::string {
        if (x < 0 || x >= world.width) return "desert";
        const int lr = row * letterRows / world.height, lc = x * letterColumns / world.width;
        const std::string& letters = world.rows[static_cast<std::size_t>(lr)];
        const char letter = lc < static_cast<int>(letters.size()) ? letters[static_cast<std::size_t>(lc)] : 'W';
        const auto it = world.letters.find(letter);
        const std::string kind = kindOfDirectory(it == world.letters.end() ? "sea" : it->second);
        return kind == "airfield" || kind == "harbour" || kind == "works" ? "desert" : kind;
    };
    std::vector<std::uint16_t> cells(static_cast<std::size_t>(world.width) * world.height, 0);
    for (int row = 0; row < world.height; ++row)
        for (int x = 0; x < world.width; ++x) {
            std::string kind = kindAt(x, row);
            // The shore tiles stand where the sea begins: a beach on the
            // sea's west side, a rising coast on its east; inland the beach
            // is sand and the coast bare earth.
            if (kind == "beach" && kindAt(x + 1, row) != "sea") kind = "sand";
            if (kind == "coast" && kindAt(x - 1, row) != "sea") kind = "earth";
            cells[static_cast<std::size_t>(row) * world.width + x] = pick(kind, x, row);
        }
    for (const World::Place& p : world.places) {
        if (p.x < 0 || p.x >= world.width || p.z < 0 || p.z >= world.height) fail("place outside the world");
        const auto it = world.letters.find(p.letter);
        const std::string kind = kindOfDirectory(it == world.letters.end() ? "land" : it->second);
        const int row = world.height - 1 - p.z;  // z counts north, rows from the north edge
        cells[static_cast<std::size_t>(row) * world.width + p.x] = pick(kind, p.x, row);
        // A town of houses around each target area.
        for (int d = -1; d <= 1; d += 2)
            if (p.x + d >= 0 && p.x + d < world.width)
                cells[static_cast<std::size_t>(row) * world.width + p.x + d] = pick("town", p.x + d, row);
    }

    std::vector<std::uint8_t> map;
    auto put32le = [&](std::uint32_t v) {
        for (int s = 0; s < 32; s += 8) map.push_back(static_cast<std::uint8_t>(v >> s));
    };
    put32le(static_cast<std::uint32_t>(world.width));
    put32le(static_cast<std::uint32_t>(world.height));
    map.push_back(static_cast<std::uint8_t>(count));
    map.push_back(static_cast<std::uint8_t>(count >> 8));
    for (std::uint16_t tile : cells) {
        map.push_back(static_cast<std::uint8_t>(tile));
        map.push_back(static_cast<std::uint8_t>(tile >> 8));
    }
    write(out / (stem + ".map"), map);

    const int tileRows = (count + 15) / 16;
    const int height = tileRows * PITCH;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(PICTURE_WIDTH) * height, 0);
    for (int t = 0; t < count; ++t)
        for (int y = 0; y < TILE; ++y)
            for (int x = 0; x < TILE; ++x)
                pixels[static_cast<std::size_t>(t / 16 * PITCH + y) * PICTURE_WIDTH + t % 16 * PITCH + x] =
                    set.tiles[static_cast<std::size_t>(t)][static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    write(out / (stem + ".lbm"), ilbm(pixels, PICTURE_WIDTH, height, palette));
    std::printf("%s: %d x %d cells, %d tiles\n", (out / (stem + ".map")).string().c_str(), world.width, world.height,
                count);
    return 0;
}
