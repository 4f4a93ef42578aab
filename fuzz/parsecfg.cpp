// Fuzzes the variable-table configuration reader on untrusted option files: a
// table with every parameter type is read with reporting off and then on. A
// fatal error ends the input, not the process.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "core/fatal.h"
#include "core/parsecfg.h"

namespace {

struct FatalRaised : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void throwingFatal(const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    throw FatalRaised(message);
}

std::filesystem::path& inputFolder() {
    static std::filesystem::path folder;
    return folder;
}

void removeInputFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(inputFolder(), ignored);
}

const std::string& inputPath() {
    static const std::string path = [] {
        std::random_device device;
        // A memory file system where there is one: rewriting a disk file for
        // every input waits on the disk.
        std::filesystem::path root = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                : std::filesystem::temp_directory_path();
        std::filesystem::path dir = root / ("q71-fuzz-parsecfg-" + std::to_string(device()));
        std::filesystem::create_directories(dir);
        inputFolder() = dir;
        std::atexit(removeInputFolder);
        return (dir / "GAME.CFG").string();
    }();
    return path;
}

std::uint8_t byteValue;
std::uint16_t wordValue;
std::uint32_t longValue;
char stringValue[81];
char wordValue6[17];
char langValue[129];
std::uint32_t seen = 0;

void callback(ParseCfgVariable*) { seen += ParseCfgStringLength + static_cast<std::uint32_t>(ParseCfgValue); }

const ParseCfgTableEntry Enums[] = {{"on", 1}, {"off", 0}, {"Auto", 2}, {"", 0}};
const ParseCfgTableEntry Routines[] = {{"run", 1}, {"stop now", 2}, {nullptr, 0}};

ParseCfgVariable Variables[] = {
    {"NONE", CFG_TYPE_NONE, nullptr, 0, nullptr, callback},
    {"MODE", CFG_TYPE_ENUM, &byteValue, 1, Enums, callback},
    {"DO", CFG_TYPE_ROUTINE, nullptr, 0, Routines, callback},
    {"B", CFG_TYPE_INT, &byteValue, 1, nullptr, callback},
    {"W", CFG_TYPE_INT, &wordValue, 2, nullptr, callback},
    {"L", CFG_TYPE_INT, &longValue, 4, nullptr, callback},
    {"H", CFG_TYPE_HEX, &longValue, 4, nullptr, callback},
    {"S", CFG_TYPE_STRING, stringValue, 80, nullptr, callback},
    {"WD", CFG_TYPE_WORD, wordValue6, 16, nullptr, callback},
    {"T", CFG_TYPE_LANGSTRING, langValue, 128, nullptr, callback},
    {"", 0, nullptr, 0, nullptr, nullptr},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Files beginning with a packer's mark are unpacked by the data-file
    // layer, whose decoders have fuzz targets of their own.
    if (size >= 2 && ((data[0] == 'J' && data[1] == 'R') || (data[0] == 'R' && data[1] == 'A'))) return 0;
    FatalError = throwingFatal;
    {
        std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int language = size > 0 ? data[0] % 6 : 0;
    if (ParseCfg_Load(inputPath().c_str(), language) != 0) return 0;
    for (int report = 0; report <= 1; ++report) {
        try {
            ParseCfg_Main(Variables, report);
        } catch (const FatalRaised&) {
        }
    }
    ParseCfg_End();
    return 0;
}
