// Builds the worlds of the data tree from a short description: a world's grid
// (".env"), its tags (".asc", CR LF) and supershape names per tag (".lst")
// into "<out>/lev/", and every tile supershape into "<out>/ss/<tile>.ssd"
// through the supershape assembler, each holding its COLLISION_TRIANGLES.
//
// Description (one statement a line, "#" starts a comment):
//   world NAME ENV1|ENV2 [TILESIZE] WIDTH HEIGHT
//   tile NAME KIND HEIGHT   a tile supershape (8-foot units above sea level):
//                           KIND sea, flat, slope (rising toward +x by HEIGHT
//                           over the tile, from 0 at its low edge) or hill
//                           (a pyramid of HEIGHT at the centre over a flat base);
//                           [SHAPE] the ".3" shape of "ssinfo.fn" it draws
//   tag LETTER DIRECTORY FLAGS TILE...   a tag: its map letter, its directory
//                           name, flags word and the tiles standing in for it
//   map ROW                 a row of the letter map, north row first; the map
//                           is stretched over the grid ("." leaves no tile)
//   target TILE TYPE [COUNT] the tile is a target area of that type: its shape
//                           gets a TARGET_AREA_DATA block (type, element count:
//                           COUNT, else the number of its elements) and a
//                           TARGETS block of its elements
//   element TILE KIND X Z   the next element of a target tile: its kind and
//                           offsets from the tile centre (8-foot units)
//   camera TILE X Y Z       a scenery camera position of the tile (8-foot
//                           units from the tile centre, y down): its shape
//                           gets CAMERA_NUMBERS (the count) and CAMERA_POS
//   track TILE X Y Z X Y Z  the tile's scenery camera track: a CAMERA_TRACK
//                           block of its two points
//   place X Z LETTER        the tile at x X, z Z (z counted north) is the
//                           letter's, whatever the map says
// usage: q71world <description> <ss folder of the sources> <output folder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "render/ssasm.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "q71world: %s\n", message.c_str());
    std::exit(1);
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + path.string());
}

struct Element {
    int kind = 0, x = 0, z = 0;
};
struct Tile {
    std::string name, kind;
    int height = 0;
    std::string shape;    // the part shape of "ssinfo.fn" it draws; empty: none
    int targetType = -1;  // -1: not a target area
    int targetCount = -1; // -1: the number of elements
    std::vector<Element> elements;
    std::vector<std::array<int, 3>> cameras;  // CAMERA_POS points
    std::vector<std::array<int, 3>> track;    // the two CAMERA_TRACK points; empty none
};
struct Placement {
    int x = 0, z = 0;
    char letter = '?';
};
struct Tag {
    char letter = '?';
    std::string directory;
    unsigned flags = 0;
    std::vector<std::string> tiles;
};
struct Description {
    std::string name, magic = "ENV1";
    int tileSize = 2048, width = 0, height = 0;
    std::vector<Tile> tiles;
    std::vector<Tag> tags;
    std::vector<std::string> map;
    std::vector<Placement> placements;
};

Tile* findTile(Description& d, const std::string& name) {
    for (Tile& t : d.tiles)
        if (t.name == name) return &t;
    return nullptr;
}

Description readDescription(const fs::path& path) {
    Description d;
    std::istringstream lines(readText(path));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        const std::string where = path.string() + " line " + std::to_string(number);
        if (keyword == "world") {
            words >> d.name >> d.magic;
            if (d.magic == "ENV2") words >> d.tileSize;
            words >> d.width >> d.height;
            if (!words || d.width <= 0 || d.height <= 0) fail(where + ": bad world");
        } else if (keyword == "tile") {
            Tile t;
            words >> t.name >> t.kind >> t.height;
            if (!words || t.name.size() > 8) fail(where + ": bad tile");
            words >> t.shape;
            d.tiles.push_back(t);
        } else if (keyword == "tag") {
            Tag t;
            std::string letter;
            words >> letter >> t.directory >> std::hex >> t.flags >> std::dec;
            std::string tile;
            while (words >> tile) t.tiles.push_back(tile);
            if (letter.size() != 1 || t.tiles.empty()) fail(where + ": bad tag");
            t.letter = letter[0];
            d.tags.push_back(t);
        } else if (keyword == "target" || keyword == "element") {
            std::string name;
            words >> name;
            Tile* tile = findTile(d, name);
            if (!tile) fail(where + ": no tile " + name);
            if (keyword == "target") {
                words >> tile->targetType;
                if (!words || tile->targetType < 0 || tile->targetType > 255) fail(where + ": bad target");
                int count = 0;
                if (words >> count) tile->targetCount = count;
            } else {
                Element e;
                words >> e.kind >> e.x >> e.z;
                if (!words) fail(where + ": bad element");
                tile->elements.push_back(e);
            }
        } else if (keyword == "camera" || keyword == "track") {
            std::string name;
            words >> name;
            Tile* tile = findTile(d, name);
            if (!tile) fail(where + ": no tile " + name);
            const int points = keyword == "camera" ? 1 : 2;
            std::vector<std::array<int, 3>> read(points);
            for (auto& point : read)
                for (int& v : point) {
                    words >> v;
                    if (v < -32768 || v > 32767) fail(where + ": a camera point outside 16 bits");
                }
            if (!words) fail(where + ": bad " + keyword);
            if (keyword == "camera") {
                tile->cameras.push_back(read[0]);
            } else {
                if (!tile->track.empty()) fail(where + ": a second track for " + name);
                tile->track = read;
            }
        } else if (keyword == "place") {
            Placement p;
            std::string letter;
            words >> p.x >> p.z >> letter;
            if (!words || letter.size() != 1) fail(where + ": bad place");
            p.letter = letter[0];
            d.placements.push_back(p);
        } else if (keyword == "map") {
            std::string row;
            words >> row;
            d.map.push_back(row);
        } else {
            fail(where + ": unknown keyword " + keyword);
        }
    }
    if (d.name.empty() || d.map.empty()) fail(path.string() + ": no world or no map");
    for (const std::string& row : d.map)
        if (row.size() != d.map[0].size()) fail(path.string() + ": map rows differ in length");
    return d;
}

// ---- collision triangles ----------------------------------------------------------

struct P3 {
    double x, y, z;  // 8-foot units from the tile centre, y down
};

P3 sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 unit(P3 a) {
    const double l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}
int q15(double v) {
    const long r = std::lround(v * 32767.0);
    return static_cast<int>(r > 32767 ? 32767 : (r < -32767 ? -32767 : r));
}
int whole(double v) { return static_cast<int>(std::lround(v)); }

// The three top-view edge values of the triangle lookup; a point inside gives
// all three <= 0.
bool insideOrder(double x0, double z0, double x1, double z1, double x2, double z2, double px, double pz) {
    return (x1 - x0) * (pz - z1) - (px - x1) * (z1 - z0) <= 0 && (x2 - x1) * (pz - z2) - (z2 - z1) * (px - x2) <= 0 &&
           (pz - z0) * (x0 - x2) - (px - x0) * (z0 - z2) <= 0;
}

// One 74-byte record as 37 words.
std::vector<int> triangleWords(P3 a, P3 b, P3 c) {
    const double cx = (a.x + b.x + c.x) / 3, cz = (a.z + b.z + c.z) / 3;
    if (!insideOrder(a.x, a.z, b.x, b.z, c.x, c.z, cx, cz)) std::swap(b, c);
    P3 n = unit(cross(sub(b, a), sub(c, a)));
    if (n.y < 0) n = {-n.x, -n.y, -n.z};  // y down: the normal of the top face points down
    const int nx = q15(n.x), ny = q15(n.y), nz = q15(n.z);
    const int d = whole(-(nx * a.x + ny * a.y + nz * a.z) / 32768.0);
    // The plane's own frame: axis 1 along the first edge, axis 2 across it;
    // corners as (s, t) = (axis1 . v, -(axis2 . v)) from corner 0.
    const P3 axis1 = unit(sub(b, a));
    P3 axis2 = unit(cross(n, axis1));
    auto st = [&](P3 p, P3 second) {
        const P3 v = sub(p, a);
        return std::pair<int, int>{whole(dot(axis1, v)), whole(-dot(second, v))};
    };
    auto order = [&](P3 second) {
        const auto s1 = st(b, second), s2 = st(c, second);
        return insideOrder(0, 0, s1.first, s1.second, s2.first, s2.second, (s1.first + s2.first) / 3.0,
                           (s1.second + s2.second) / 3.0);
    };
    if (!order(axis2)) axis2 = {-axis2.x, -axis2.y, -axis2.z};
    std::vector<int> w = {whole(a.x), whole(a.y), whole(a.z), 0, 0, 0, 0, 0, 0};
    w.push_back(whole(std::min({a.x, b.x, c.x})));
    w.push_back(whole(std::max({a.x, b.x, c.x})));
    w.push_back(whole(std::min({a.z, b.z, c.z})));
    w.push_back(whole(std::max({a.z, b.z, c.z})));
    w.push_back(whole(std::min({a.y, b.y, c.y})));
    w.push_back(whole(std::max({a.y, b.y, c.y})));
    for (P3 p : {a, b, c}) {
        w.push_back(whole(p.x));
        w.push_back(whole(p.z));
    }
    for (int v : {nx, ny, nz, d}) w.push_back(v);
    for (P3 axis : {axis1, axis2}) {
        w.push_back(q15(axis.x));
        w.push_back(q15(axis.y));
        w.push_back(q15(axis.z));
    }
    for (P3 p : {a, b, c}) {
        const auto s = st(p, axis2);
        w.push_back(s.first);
        w.push_back(s.second);
    }
    return w;
}

// The supershape source of a tile: no parts, one shared block for all
// instances, and its triangles.
std::string tileSource(const Tile& tile, int tileSize) {
    const double e = tileSize / 2.0, h = tile.height;
    std::vector<std::vector<int>> triangles;
    auto square = [&](P3 a, P3 b, P3 c, P3 d) {  // corners in order round the square
        triangles.push_back(triangleWords(a, b, c));
        triangles.push_back(triangleWords(a, c, d));
    };
    if (tile.kind == "sea" || tile.kind == "flat") {
        square({-e, -h, -e}, {e, -h, -e}, {e, -h, e}, {-e, -h, e});
    } else if (tile.kind == "slope") {
        square({-e, 0, -e}, {e, -h, -e}, {e, -h, e}, {-e, 0, e});
    } else if (tile.kind == "hill") {
        const P3 top{0, -h, 0};
        const P3 corners[4] = {{-e, 0, -e}, {e, 0, -e}, {e, 0, e}, {-e, 0, e}};
        for (int i = 0; i < 4; ++i) triangles.push_back(triangleWords(corners[i], corners[(i + 1) % 4], top));
    } else {
        fail("tile " + tile.name + ": unknown kind " + tile.kind);
    }
    std::ostringstream s;
    s << "# terrain tile " << tile.name << " (" << tile.kind << ")\nlocals 0\n";
    if (tile.shape.empty()) {
        s << "parts 0\nradius " << tileSize << "\nshared\nseq 0 idle\nseq 1 idle\nidle:\n    end\n";
    } else {
        // One part, the tile's shape, drawn sorted behind the objects on it
        // (its bias word); the radius reaches the corners and the top.
        const int radius = static_cast<int>(std::lround(std::sqrt(2.0 * e * e + h * h)));
        s << "parts 1\nradius " << radius << "\nshared\nseq 0 init\nseq 1 draw\ninit:\n    setshape 0 " << tile.shape
          << "\n    end\ndraw:\n    draw 0\n    end\n";
    }
    if (tile.targetType >= 0) {
        // The element list: per element five words not read, then kind, x
        // offset, a word not read, z offset, a word not read.
        s << "block TARGETS\n";
        for (const Element& e : tile.elements) s << "word 0 0 0 0 0 " << e.kind << ' ' << e.x << " 0 " << e.z << " 0\n";
        if (tile.elements.empty()) s << "word 0\n";
        const int count = tile.targetCount >= 0 ? tile.targetCount : static_cast<int>(tile.elements.size());
        // Byte 0 the type, byte 2 the element count.
        s << "block TARGET_AREA_DATA\nword " << tile.targetType << ' ' << count << "\n";
    }
    if (!tile.cameras.empty()) {
        s << "block CAMERA_NUMBERS\nword " << tile.cameras.size() << "\nblock CAMERA_POS\n";
        for (const auto& p : tile.cameras) s << "word " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    }
    if (!tile.track.empty()) {
        s << "block CAMERA_TRACK\nword";
        for (const auto& p : tile.track) s << ' ' << p[0] << ' ' << p[1] << ' ' << p[2];
        s << '\n';
    }
    s << "block COLLISION_TRIANGLES\nword " << triangles.size() << "\n";
    for (const auto& t : triangles) {
        s << "word";
        for (int v : t) s << ' ' << v;
        s << '\n';
    }
    return s.str();
}

std::int16_t labelId(const SsAsmNames& names, const std::string& label) {
    for (const auto& [name, id] : names.labels)
        if (name == label) return id;
    fail("ssinfo.lab has no " + label);
}

// The byte offset of a block in an assembled image (its directory ends the image).
int blockOffset(const std::vector<std::uint8_t>& image, int id) {
    const std::size_t end = image.size() - 2;
    const int count = image[end] | (image[end + 1] << 8);
    for (int entry = 0; entry < count; ++entry) {
        const std::size_t at = end - 4 * static_cast<std::size_t>(entry + 1);
        if ((image[at] | (image[at + 1] << 8)) == id) return image[at + 2] | (image[at + 3] << 8);
    }
    fail("assembled tile has no block " + std::to_string(id));
}

void put32be(std::vector<std::uint8_t>& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(0);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> shift));
}
void put32le(std::vector<std::uint8_t>& out, std::int32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> shift));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: q71world <description> <ss source folder> <output folder>");
    const Description d = readDescription(argv[1]);
    for (const Placement& p : d.placements)
        if (p.x < 0 || p.x >= d.width || p.z < 0 || p.z >= d.height) fail("place outside the grid");
    const fs::path ssSources = argv[2], out = argv[3];
    SsAsmNames names;
    if (!ssParseShapeNames(readText(ssSources / "ssinfo.fn"), names.shapes)) fail("ssinfo.fn is short");
    ssParseLabels(readText(ssSources / "ssinfo.lab"), names.labels);
    fs::create_directories(out / "lev");
    fs::create_directories(out / "ss");

    std::map<std::string, const Tile*> tiles;
    for (const Tile& tile : d.tiles) {
        std::vector<std::uint8_t> image;
        std::string error;
        if (!ssAssemble(tileSource(tile, d.tileSize), names, image, error)) fail("tile " + tile.name + ": " + error);
        // The assembler lays out whole words, so the element list starts even,
        // as the target loader reads it.
        if (tile.targetType >= 0 && blockOffset(image, labelId(names, "TARGETS")) % 2 != 0)
            fail("tile " + tile.name + ": TARGETS block on an odd offset");
        writeBytes(out / "ss" / (tile.name + ".ssd"), image);
        tiles[tile.name] = &tile;
    }

    // ".env": the letter map stretched over the grid; row i is x tile i, its
    // column c is z tile height - 1 - c, so the map's top row (north) is column 0.
    std::vector<std::uint8_t> env(d.magic.begin(), d.magic.end());
    if (d.magic == "ENV2") put32be(env, d.tileSize);
    put32be(env, d.width);
    put32be(env, d.height);
    const int mapRows = static_cast<int>(d.map.size()), mapColumns = static_cast<int>(d.map[0].size());
    for (int row = 0; row < d.width; ++row)
        for (int column = 0; column < d.height; ++column) {
            char letter = d.map[static_cast<std::size_t>(column * mapRows / d.height)]
                               [static_cast<std::size_t>(row * mapColumns / d.width)];
            for (const Placement& p : d.placements)
                if (p.x == row && d.height - 1 - p.z == column) letter = p.letter;
            int tag = -1;
            for (std::size_t t = 0; t < d.tags.size(); ++t)
                if (d.tags[t].letter == letter) tag = static_cast<int>(t);
            if (tag < 0 && letter != '.') fail(std::string("map letter ") + letter + " has no tag");
            env.push_back(static_cast<std::uint8_t>(tag & 0xFF));
            env.push_back(static_cast<std::uint8_t>((tag >> 8) & 0xFF));
        }
    writeBytes(out / "lev" / (d.name + ".env"), env);

    std::string asc = std::to_string(d.tags.size()) + "\r\n";
    std::vector<std::uint8_t> lst = {'L', 'S', 'T', '1'};
    std::vector<std::int32_t> offsets;
    std::string block;
    for (const Tag& tag : d.tags) {
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%04X", tag.flags);
        asc += tag.directory + "\r\n" + flags + "\r\n";
        put32le(lst, static_cast<std::int32_t>(tag.tiles.size()));
        put32le(lst, static_cast<std::int32_t>(offsets.size()));
        for (const std::string& tile : tag.tiles) {
            if (!tiles.count(tile)) fail("tag " + tag.directory + ": no tile " + tile);
            offsets.push_back(static_cast<std::int32_t>(block.size()));
            block += tile;
            block += '\0';
        }
    }
    put32le(lst, static_cast<std::int32_t>(offsets.size()));
    for (std::int32_t offset : offsets) put32le(lst, offset);
    put32le(lst, static_cast<std::int32_t>(block.size()));
    lst.insert(lst.end(), block.begin(), block.end());
    writeBytes(out / "lev" / (d.name + ".lst"), lst);
    writeBytes(out / "lev" / (d.name + ".asc"), std::vector<std::uint8_t>(asc.begin(), asc.end()));
    return 0;
}
