// Fuzzes the init3d reader on untrusted level set-up files: every input is
// read through or refused with a fatal error, and the tables it fills keep
// their bounds (directories of at most 15 characters with a backslash at both
// ends, surface counts within the record). Inputs that name a supershape
// section are skipped: their lines go to the supershape loader, which needs
// the engine's level started and has its own target.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/datapath.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "render/init3d.h"

namespace {

void checkDirectory(const char* directory) {
    std::size_t length = strnlen(directory, INIT3D_DIR_MAX + 1);
    if (length == 0 || length > INIT3D_DIR_MAX || directory[0] != '\\' || directory[length - 1] != '\\') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    // The base directory is the scratch folder; the file is its "3\fuzz.txt",
    // served from memory (no disk per input).
    static char filePath[DataPathMax];
    if (!filePath[0]) {
        std::string base = std::filesystem::path(fuzzInputPath("base")).parent_path().string();
        setenv("KBT", base.c_str(), 1);
        resetBaseDir();
        MakeBasePath(filePath, "3\\fuzz.txt");
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.find("supershape") != std::string::npos) return 0;
    memfiles::install({{filePath, data, size}});
    try {
        ReadInit3dFile("fuzz.txt");
    } catch (const FatalErrorRaised&) {
    }
    checkDirectory(TextureMapDirectory);
    checkDirectory(SpriteDirectory);
    for (const SurfaceRecord& surface : SurfaceTable) {
        if (surface.type > 3) std::abort();
        if (surface.count > (surface.type == 0 ? SURFACE_DATA_WORDS - 1 : SURFACE_DATA_WORDS)) std::abort();
    }
    return 0;
}
