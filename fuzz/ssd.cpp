// Fuzzes the supershape loader and interpreter on untrusted ".SSD" images:
// the input is loaded as a template (its header, tables and block directory
// checked), an instance is created (sequence 0 runs) and its draw sequence
// runs. A fatal error ends the input; nothing may read or write outside the
// image or the instance block, or run without end.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/clump.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "fuzz/support/fuzzinput.h"
#include "render/shapetab.h"
#include "render/ss.h"

namespace {

// A ".3" shape of one empty code level (size 400), big-endian.
std::string emptyShape() {
    std::string bytes(0x3C, '\0');
    auto word = [&](std::size_t at, std::uint16_t value) {
        bytes[at] = static_cast<char>(value >> 8);
        bytes[at + 1] = static_cast<char>(value);
    };
    word(0x00, 400);     // near limit: the size
    word(0x02, 0x7FFF);  // level 1 reaches everything
    word(0x22, 0x16);    // its code at 0x38, counted from this field
    word(0x32, 1);       // no sprite texture
    word(0x38, 0);       // B
    word(0x3A, 0xFFFF);  // end
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static std::filesystem::path folder;
    if (folder.empty()) {
        folder = std::filesystem::path(fuzzInputPath("fz.ssd")).parent_path();
        std::filesystem::create_directories(folder / "ss");
        std::filesystem::create_directories(folder / "3");
        std::ofstream(folder / "ss" / "ssinfo.fn") << "2 \"a\" \"b\"";
        std::ofstream(folder / "ss" / "ssinfo.lab") << "COLLISION_BOXES 1\nCLOUD_BOXES 2\n";
        std::ofstream(folder / "3" / "a.3", std::ios::binary) << emptyShape();
        std::ofstream(folder / "3" / "b.3", std::ios::binary) << emptyShape();
        setenv("KBT", folder.c_str(), 1);
        resetBaseDir();
    }
    writeFuzzInput((folder / "ss" / "fz.ssd").string(), data, size);
    emmInit();
    ResetShapeTable();
    try {
        ssInitialise();
        std::int16_t handle = ssLoad("fz");
        ssRunSequence(handle, 1);
        ssGetAbsMaxHeight(handle);
        ssFindBlock(handle, 1);
        ssUnload(handle);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
