// Builds the supershape files of the game from their sources (see data/ss/):
// "ss/ssinfo.fn" and "ss/ssinfo.lab" copied, every object of "objects.txt"
// assembled from its source into "ss/<object>.ssd" (packed "RA" when the
// line says "ra"), and the clump's name list "clump_ss.txt" (the objects,
// one a line, CR LF), all into the output folder (the base directory).
//
// objects.txt: one object a line, "<name> <source> [ra]"; "#" starts a
// comment. The name is the template key (at most 8 characters, lower case,
// no "."); the source is "<source>.ssa" beside the list.
//
// usage: q71ssasm <source folder> <output folder>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/packer.h"
#include "render/ssasm.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "q71ssasm: %s\n", message.c_str());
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

bool isKey(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    for (char c : name)
        if (c == '.' || (c >= 'A' && c <= 'Z') || c == ' ') return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: q71ssasm <source folder> <output folder>\n");
        return 2;
    }
    fs::path source = argv[1];
    fs::path base = argv[2];
    fs::create_directories(base / "ss");

    std::string shapeText = readText(source / "ssinfo.fn");
    std::string labelText = readText(source / "ssinfo.lab");
    SsAsmNames names;
    if (!ssParseShapeNames(shapeText, names.shapes)) fail("ssinfo.fn holds fewer names than its count");
    ssParseLabels(labelText, names.labels);
    writeBytes(base / "ss" / "ssinfo.fn", std::vector<std::uint8_t>(shapeText.begin(), shapeText.end()));
    writeBytes(base / "ss" / "ssinfo.lab", std::vector<std::uint8_t>(labelText.begin(), labelText.end()));

    std::map<std::string, std::vector<std::uint8_t>> assembled;
    std::string clumpList;
    std::istringstream objects(readText(source / "objects.txt"));
    std::string line;
    int number = 0;
    while (std::getline(objects, line)) {
        ++number;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name, from, packing;
        if (!(words >> name)) continue;
        std::string where = "objects.txt line " + std::to_string(number);
        if (!(words >> from)) fail(where + ": no source for " + name);
        words >> packing;
        if (!isKey(name)) fail(where + ": '" + name + "' is not a template key (8 lower-case characters, no '.')");
        if (!packing.empty() && packing != "ra") fail(where + ": unknown packing '" + packing + "'");
        auto found = assembled.find(from);
        if (found == assembled.end()) {
            std::vector<std::uint8_t> image;
            std::string error;
            if (!ssAssemble(readText(source / (from + ".ssa")), names, image, error))
                fail(from + ".ssa: " + error);
            found = assembled.emplace(from, std::move(image)).first;
        }
        const std::vector<std::uint8_t>& image = found->second;
        writeBytes(base / "ss" / (name + ".ssd"), packing == "ra" ? packRA(image.data(), image.size()) : image);
        clumpList += name + "\r\n";
    }
    writeBytes(base / "clump_ss.txt", std::vector<std::uint8_t>(clumpList.begin(), clumpList.end()));
    return 0;
}
