/*
 * Checks a picture of 0x00RRGGBB pixels against a PNG reference in the source tree, reading and
 * writing PNG by piping netpbm's pngtopnm and pnmtopng through popen. matchesGolden rewrites the
 * reference when Q71_UPDATE_GOLDEN is "1"; otherwise it reads the reference, compares the size and
 * then every pixel. On a mismatch it writes the actual picture and, when the sizes agree, a
 * difference picture into golden-out under the build folder. writeTestPicture writes a named
 * picture to the same folder and returns its path.
 */
#include "tests/support/golden.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};

// Wraps the path in single quotes for the shell, with each quote inside written as '\'': a'b
// becomes 'a'\''b'.
std::string quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// One header number of a netpbm file, skipping white space and comments.
bool readNumber(std::FILE* in, int* value) {
    // Skips white space, and any '#' comment up to the end of its line, before the digits.
    int c = std::fgetc(in);
    while (c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        if (c == '#')
            while (c != '\n' && c != EOF) c = std::fgetc(in);
        c = std::fgetc(in);
    }
    if (c < '0' || c > '9') return false;
    long number = 0;
    // Digits stop being read once the number reaches 1000000, so a value stays below 10,000,000
    // and fits in int.
    while (c >= '0' && c <= '9' && number < 1000000) {
        number = number * 10 + (c - '0');
        c = std::fgetc(in);
    }
    *value = static_cast<int>(number);
    return true;  // the one white-space byte after the number is consumed
}

// Reads a PNG (grey or colour, 8 bits) through pngtopnm; an error text when it cannot.
std::string readPng(const std::string& path, Picture* picture) {
    if (!std::filesystem::exists(path)) return "no reference picture " + path;
    std::FILE* in = popen(("pngtopnm " + quoted(path) + " 2>/dev/null").c_str(), "r");
    if (!in) return "cannot run pngtopnm (netpbm) to read " + path;
    std::string error;
    char magic[2] = {};
    int maxValue = 0;
    // Only raw grey (P5) or colour (P6) data with a maximum of 255 and positive dimensions is
    // accepted.
    if (std::fread(magic, 1, 2, in) != 2 || magic[0] != 'P' || (magic[1] != '5' && magic[1] != '6') ||
        !readNumber(in, &picture->width) || !readNumber(in, &picture->height) || !readNumber(in, &maxValue) ||
        maxValue != 255 || picture->width <= 0 || picture->height <= 0) {
        error = "cannot read " + path + " (pngtopnm from netpbm is needed; 8-bit pictures only)";
    } else {
        int channels = magic[1] == '6' ? 3 : 1;
        std::size_t count = static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height);
        std::vector<unsigned char> bytes(count * static_cast<std::size_t>(channels));
        if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) {
            error = "short picture data in " + path;
        } else {
            picture->pixels.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned char* p = &bytes[i * static_cast<std::size_t>(channels)];
                std::uint32_t r = p[0];
                // A grey byte is copied into all three channels.
                std::uint32_t g = channels == 3 ? p[1] : p[0];
                std::uint32_t b = channels == 3 ? p[2] : p[0];
                picture->pixels[i] = (r << 16) | (g << 8) | b;
            }
        }
    }
    // The pipe is closed on every path, including after a read error.
    pclose(in);
    return error;
}

// Writes a PNG through pnmtopng; an error text when it cannot.
std::string writePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* out = popen(("pnmtopng > " + quoted(path) + " 2>/dev/null").c_str(), "w");
    if (!out) return "cannot run pnmtopng (netpbm) to write " + path;
    // A P6 header followed by raw RGB bytes, as pnmtopng reads them.
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<unsigned char> bytes(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i * 3] = static_cast<unsigned char>(pixels[i] >> 16);
        bytes[i * 3 + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        bytes[i * 3 + 2] = static_cast<unsigned char>(pixels[i]);
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // A failing pnmtopng shows up in pclose's status even when every byte was written.
    int status = pclose(out);
    if (!written || status != 0) return "pnmtopng (netpbm) failed to write " + path;
    return "";
}

}  // namespace

std::string writeTestPicture(const std::string& name, const std::uint32_t* pixels, int width, int height) {
    const std::string path = (std::filesystem::path(Q71_BINARY_DIR) / "golden-out" / (name + ".png")).string();
    const std::string error = writePng(path, pixels, width, height);
    return error.empty() ? path : error;
}

::testing::AssertionResult matchesGolden(const std::string& reference, const std::uint32_t* pixels, int width,
                                         int height) {
    std::string referencePath = std::string(Q71_SOURCE_DIR) + "/" + reference;
    const char* update = std::getenv("Q71_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites the reference; the rewrite counts as a pass.
    if (update && std::strcmp(update, "1") == 0) {
        std::string error = writePng(referencePath, pixels, width, height);
        if (!error.empty()) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess() << "rewrote " << referencePath;
    }
    Picture expected;
    std::string error = readPng(referencePath, &expected);
    std::size_t differing = 0;
    std::vector<std::uint32_t> difference;
    // When the sizes differ, no pixels are compared and no difference picture is made.
    if (error.empty() && (expected.width != width || expected.height != height)) {
        error = "the picture is " + std::to_string(width) + "x" + std::to_string(height) + ", the reference " +
                std::to_string(expected.width) + "x" + std::to_string(expected.height);
    } else if (error.empty()) {
        std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        difference.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (pixels[i] == expected.pixels[i]) {
                std::uint32_t p = pixels[i];
                // Matching pixels become a quarter of each channel plus 64, so white 0xFFFFFF
                // becomes 0x7F7F7F; differing pixels are pure red.
                difference[i] = ((p >> 2) & 0x3F3F3F) + 0x404040;  // dimmed
            } else {
                difference[i] = 0xFF0000;
                ++differing;
            }
        }
        if (differing == 0) return ::testing::AssertionSuccess();
        error = std::to_string(differing) + " pixels differ from " + referencePath;
    }
    // The outputs are named from the reference's stem: "x/menu.png" gives menu-actual.png and
    // menu-diff.png.
    std::string name = std::filesystem::path(reference).stem().string();
    std::filesystem::path outDir = std::filesystem::path(Q71_BINARY_DIR) / "golden-out";
    std::string actualPath = (outDir / (name + "-actual.png")).string();
    std::string writeError = writePng(actualPath, pixels, width, height);
    ::testing::AssertionResult failure = ::testing::AssertionFailure() << error << "; actual picture: " << actualPath;
    if (!writeError.empty()) failure << " (" << writeError << ")";
    // The difference picture is written only after a pixel comparison, and its path is reported
    // only when the write succeeded.
    if (!difference.empty()) {
        std::string differencePath = (outDir / (name + "-diff.png")).string();
        if (writePng(differencePath, difference.data(), width, height).empty())
            failure << "; difference: " << differencePath;
    }
    failure << "; Q71_UPDATE_GOLDEN=1 rewrites the reference";
    return failure;
}
