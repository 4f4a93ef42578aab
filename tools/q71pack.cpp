// q71pack: packs a file into one of the game's packed formats.
//   q71pack --ra|--jr IN OUT
// The output unpacks to IN byte for byte; the data builders use it for packed
// loose files, and the packers themselves live in core/packer.
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/packer.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: q71pack --ra|--jr IN OUT\n");
    return 2;
}

bool readWhole(const char* path, std::vector<std::uint8_t>& data) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    std::uint8_t buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) data.insert(data.end(), buffer, buffer + got);
    bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    bool ra = std::strcmp(argv[1], "--ra") == 0;
    bool jr = std::strcmp(argv[1], "--jr") == 0;
    if (!ra && !jr) return usage();
    std::vector<std::uint8_t> data;
    if (!readWhole(argv[2], data)) {
        std::fprintf(stderr, "q71pack: cannot read %s\n", argv[2]);
        return 1;
    }
    if (data.size() > 0xFFFFFFEFu) {
        std::fprintf(stderr, "q71pack: %s is too large for a packed file\n", argv[2]);
        return 1;
    }
    std::vector<std::uint8_t> image = ra ? packRA(data.data(), data.size()) : packJR(data.data(), data.size());
    std::FILE* out = std::fopen(argv[3], "wb");
    bool ok = out && std::fwrite(image.data(), 1, image.size(), out) == image.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "q71pack: cannot write %s\n", argv[3]);
        return 1;
    }
    if (jr && !jrUnpacksInPlace(image)) {
        std::fprintf(stderr, "q71pack: note: %s cannot be unpacked in place (it does not shrink at its end)\n", argv[3]);
    }
    return 0;
}
