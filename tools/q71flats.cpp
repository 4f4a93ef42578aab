// Writes the flat map shapes: "flatdesc.txt" and one shape file per shape
// under "flats/" of the data tree. Aircraft get an outline by their role
// (fighter, bomber, helicopter, transport, AWACS, tanker, airliner, other),
// the AWACS symbols an arrow and three triangles, and every nation of the
// border file its area; RED_SEA is the sea of the world description.
//
// usage: q71flats <borders.txt> <world description> <data tree folder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Prints the message with the tool's prefix to standard error and ends the process with status 1,
// so callers can treat it as never returning; files already written stay as they are.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "q71flats: %s\n", message.c_str());
    std::exit(1);
}

// One vertex in shape units: x across, z forward for aircraft or north for areas; writeShape
// writes its height as 0.
struct Point {
    int x, z;
};
using Poly = std::vector<Point>;  // 1-4 points
// The polygons of one shape and the single colour number written on every one of its drwpoly
// lines.
struct Outline {
    std::vector<Poly> polys;
    int colour;
};

// Aircraft outlines in shape units (about 125 to a map unit once scaled),
// z forward.
const Outline fighter{{{{0, 700}, {-110, -350}, {110, -350}},
                       {{-480, -50}, {480, -50}, {480, -200}, {-480, -200}},
                       {{-220, -420}, {220, -420}, {220, -520}, {-220, -520}}},
                      221};
const Outline bomber{{{{0, 800}, {-150, -500}, {150, -500}},
                      {{-700, 150}, {700, 150}, {700, -100}, {-700, -100}},
                      {{-300, -500}, {300, -500}, {300, -620}, {-300, -620}}},
                     221};
const Outline helicopter{{{{-120, 300}, {120, 300}, {120, -200}, {-120, -200}},
                          {{-40, -200}, {40, -200}, {40, -700}, {-40, -700}},
                          {{-600, 40}, {600, 40}, {600, -40}, {-600, -40}}},
                         221};
const Outline transport{{{{-120, 800}, {120, 800}, {120, -700}, {-120, -700}},
                         {{-800, 200}, {800, 200}, {800, 0}, {-800, 0}},
                         {{-350, -600}, {350, -600}, {350, -700}, {-350, -700}}},
                        221};
const Outline awacs{{{{-110, 800}, {110, 800}, {110, -700}, {-110, -700}},
                     {{-800, 150}, {800, 150}, {800, -50}, {-800, -50}},
                     {{-300, -150}, {300, -150}, {300, -450}, {-300, -450}}},
                    221};
const Outline tanker{{{{-110, 800}, {110, 800}, {110, -700}, {-110, -700}},
                      {{-780, 150}, {780, 150}, {780, -50}, {-780, -50}},
                      {{-20, -700}, {20, -700}, {0, -950}}},
                     221};
// A single triangle, given by outlineOf to every type index from 64 up.
const Outline other{{{{0, 500}, {-400, -400}, {400, -400}}}, 221};

// Maps an index into planeTypes to an outline by ranges tested in order, so an index caught by an
// earlier test never reaches a later one; any index no test catches gets fighter. For example 38
// (TU300) gets transport, 20 (TORNADO) fighter, and 64 and 65 (UFO1, UFO2) other.
const Outline& outlineOf(int type) {
    if (type >= 39 && type <= 49) return helicopter;
    if (type >= 50 && type <= 55) return transport;
    if (type >= 56 && type <= 58) return awacs;
    if (type == 59 || type == 60) return tanker;
    if ((type >= 61 && type <= 63) || type == 38) return transport;
    if (type == 15 || type == 16 || type == 17 || type == 18 || type == 28 || type == 29 || type == 30 || type == 31)
        return bomber;
    if (type >= 64) return other;
    return fighter;
}

// Indexed by the same type number main passes to outlineOf; each name also gives the shape file,
// lower-cased plus ".fsh", so "F15C" becomes "f15c.fsh".
const char* const planeTypes[66] = {
    "F14", "F15C", "F16", "F16U", "F18E", "Q71", "EFA", "RAFALE", "SU37", "SU35", "SU27", "MIG21", "MIG35",
    "MIG29M", "MIG31", "F117A", "F15E", "A10", "B2", "JAST", "TORNADO", "AV8", "HAWK", "MIRAGE", "MIG27", "SU25",
    "SU30", "SU34", "U2S", "AURORA", "EC130", "RC135", "MIG25R", "MIG27R", "MYA17", "DARKSTAR", "TIER2", "DECOY",
    "TU300", "COMANCHE", "APACHE", "STALLION", "BHAWK", "CHINOOK", "COBRA", "MI24", "MI26", "MI28", "MI40", "KA50",
    "C17", "V22", "C130J", "GALAXY", "IL76MF", "ANT70", "E3", "E8", "A50", "KC135", "IL78R", "C747", "C767",
    "LEARJET", "UFO1", "UFO2"};

std::string lower(std::string text) {
    // Each byte goes through unsigned char, so bytes above 127 never reach tolower as negative
    // values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One shape file: its points (labels from 1) and polygons, then return.
void writeShape(const std::filesystem::path& path, const Outline& outline) {
    std::ofstream out(path, std::ios::binary);
    if (!out) fail("cannot write " + path.string());
    out << "shape flat\nscale 1 1\n";
    // Labels keep counting across polygons: fighter's 3, 4 and 4 points get labels 1-3, 4-7 and
    // 8-11.
    int label = 1;
    std::vector<std::vector<int>> labels;
    for (const Poly& poly : outline.polys) {
        std::vector<int> ids;
        for (const Point& p : poly) {
            out << "dopoint " << label << " " << p.x << " 0 " << p.z << "\n";
            ids.push_back(label++);
        }
        labels.push_back(ids);
    }
    // Every dopoint line comes first, then one drwpoly line per polygon in the same order, listing
    // that polygon's labels.
    for (const auto& ids : labels) {
        out << "drwpoly " << outline.colour;
        for (int id : ids) out << " " << id;
        out << "\n";
    }
    out << "return\nend\n";
}

// A nation's area in shape units: map units from the map centre, z north.
Outline areaOf(int x0, int north0, int x1, int north1, int colour) {
    // Subtracting 200 moves coordinates 0..400 to -200..200 around the centre; the corners run a,
    // b, c, d around the rectangle, starting at the north-west corner.
    const Point a{x0 - 200, north0 - 200}, b{x1 - 200, north0 - 200}, c{x1 - 200, north1 - 200},
        d{x0 - 200, north1 - 200};
    return Outline{{{a, b, c, d}}, colour};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: q71flats <borders.txt> <world description> <data tree folder>");
    const std::filesystem::path tree = argv[3];
    std::filesystem::create_directories(tree / "flats");
    struct Entry {
        std::string shapeClass, type, file;
        Outline outline;
    };
    std::vector<Entry> entries;
    // The aircraft come first, in table order, and entry order is the order of the FLAT_SHAPE
    // lines in flatdesc.txt.
    for (int t = 0; t < 66; ++t) entries.push_back({"PLANE", planeTypes[t], lower(planeTypes[t]) + ".fsh", outlineOf(t)});
    entries.push_back({"AWACS_SYMBOL", "ARROW", "arrow.fsh",
                       Outline{{{{0, 600}, {-300, 0}, {300, 0}}, {{-100, 0}, {100, 0}, {100, -600}, {-100, -600}}}, 239}});
    // Three triangles with half-size s = 200, 400 and 600, each with its apex at (0, s) and its
    // base at z = -s.
    for (int i = 1; i <= 3; ++i) {
        const int s = 200 * i;
        entries.push_back({"AWACS_SYMBOL", "TRI" + std::to_string(i), "tri" + std::to_string(i) + ".fsh",
                           Outline{{{{0, s}, {-s, -s}, {s, -s}}}, 239}});
    }
    // Nations: the first rectangle of each border polygon of the border file.
    std::ifstream borders(argv[1]);
    if (!borders) fail(std::string("cannot read ") + argv[1]);
    std::string line, nation;
    std::vector<Point> points;
    // Emits the bounding rectangle of the points gathered since the last GBPL, with the largest z
    // as its north edge. For example, points (10,20), (50,20), (50,80) and (10,80) give corners
    // (-190,-120), (-150,-120), (-150,-180) and (-190,-180).
    auto flushNation = [&]() {
        // Nothing is emitted with no name yet, for RED_SEA (built later from the world map), or
        // with fewer than 4 points; a name given on two GBPL lines gives two entries with the same
        // file.
        if (nation.empty() || nation == "RED_SEA" || points.size() < 4) return;
        int x0 = points[0].x, x1 = x0, z0 = points[0].z, z1 = z0;
        for (const Point& p : points) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
        entries.push_back({"NATION", nation, lower(nation) + ".fsh", areaOf(x0, z1, x1, z0, 241)});
    };
    // Blank lines and lines whose first word is neither GBPL nor GBP are ignored.
    while (std::getline(borders, line)) {
        std::istringstream words(line);
        std::string op;
        if (!(words >> op)) continue;
        if (op == "GBPL") {
            flushNation();
            points.clear();
            // The name is read only after the flush, so the flush still uses the previous
            // polygon's name.
            words >> nation;
        } else if (op == "GBP") {
            Point p{};
            // A coordinate that is missing or not a number is left at 0.
            words >> p.x >> p.z;
            points.push_back(p);
        }
    }
    // The last polygon has no GBPL after it, so it is flushed here.
    flushNation();
    // The sea: the columns of the world map whose letter is W, on every row.
    std::ifstream world(argv[2]);
    if (!world) fail(std::string("cannot read ") + argv[2]);
    // seaFirst starts high and seaLast starts below 0, so the first W sets both.
    int seaFirst = 1000, seaLast = -1, rows = 0, columns = 0;
    while (std::getline(world, line)) {
        std::istringstream words(line);
        std::string op, letters;
        // Only "map <letters>" lines count, and reading the letters must succeed, so columns is
        // never 0 in a counted row; columns keeps the last row's length, while W columns gather
        // over all rows.
        if (!(words >> op) || op != "map" || !(words >> letters)) continue;
        ++rows;
        columns = static_cast<int>(letters.size());
        for (int c = 0; c < columns; ++c)
            if (letters[c] == 'W') seaFirst = std::min(seaFirst, c), seaLast = std::max(seaLast, c);
    }
    if (rows == 0 || seaLast < 0) fail("no sea in the world description");
    // Integer cell width: with 20 columns a cell is 20 units, so W in columns 5-7 spans x 100 to
    // 160 over the full height, giving corners (-100,200) to (-40,-200).
    const int cell = 400 / columns;
    entries.push_back({"NATION", "RED_SEA", "red_sea.fsh", areaOf(seaFirst * cell, 400, (seaLast + 1) * cell, 0, 237)});

    // Opened only after every input has been read, so a failure on an input leaves any existing
    // flatdesc.txt untouched.
    std::ofstream desc(tree / "flatdesc.txt", std::ios::binary);
    if (!desc) fail("cannot write flatdesc.txt");
    // The count is entries.size(), which matches the one FLAT_SHAPE line written per entry below.
    desc << "; Flat map shapes: built by q71flats.\nNUM_FLAT_SHAPES " << entries.size()
         << "\nUSE_KBT_PATH\nSHAPE_PATH \\q71data\\flats\\\n";
    for (const Entry& e : entries) {
        desc << "FLAT_SHAPE " << e.shapeClass << " " << e.type << " " << e.file << "\n";
        // Each shape file is written as its line is listed; writeShape ends the process if the
        // file cannot be opened.
        writeShape(tree / "flats" / e.file, e.outline);
    }
    // The exit status reflects only the state of the description stream.
    return desc ? 0 : 1;
}
