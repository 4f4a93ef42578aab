// Fuzzes the supershape loader and interpreter on untrusted ".SSD" images:
// the input is loaded as a template (its header, tables and block directory
// checked), an instance is created (sequence 0 runs) and its draw sequence
// and the object draw run (its part draws queued or drawn at once, its
// channels stepped on an animation tick), with a LOCAL_GLOBALS label for
// the global-shape array. A fatal error ends the input; nothing may read or write outside the
// image or the instance block, or run without end.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clump.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "render/drawlist.h"
#include "render/globshape.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "sim/mainloop.h"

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
    // The base directory is the scratch folder; its files are served from
    // memory (no disk per input): the input as "ss\fz.ssd", the supershape
    // lists and two empty shapes.
    struct Fixed {
        const char* name;
        std::string bytes;
    };
    static const Fixed fixed[] = {{"ss\\ssinfo.fn", "2 \"a\" \"b\""},
                                  {"ss\\ssinfo.lab", "COLLISION_BOXES 1\nCLOUD_BOXES 2\nLOCAL_GLOBALS 4\n"},
                                  {"3\\a.3", emptyShape()},
                                  {"3\\b.3", emptyShape()}};
    static std::vector<memfiles::File> files;
    if (files.empty()) {
        std::string folder = std::filesystem::path(fuzzInputPath("fz.ssd")).parent_path().string();
        setenv("KBT", folder.c_str(), 1);
        resetBaseDir();
        char path[DataPathMax];
        for (const Fixed& file : fixed) {
            MakeBasePath(path, file.name);
            files.push_back({path, reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size()});
        }
        MakeBasePath(path, "ss\\fz.ssd");
        files.push_back({path, nullptr, 0});
    }
    files.back().data = data;
    files.back().size = size;
    memfiles::install(files);
    // The memory store is made once: emmInit's fresh 256 KiB table each
    // input was most of a run's time (page faults); emptying it leaves what a
    // new one holds.
    static bool store = false;
    if (!store) {
        emmInit();
        ShapeRendererInit();
        InitShapeInterpreter();
        store = true;
    }
    emmFreeAll();
    ResetShapeTable();
    try {
        ssInitialise();
        std::int16_t handle = ssLoad("fz");
        ClearDrawList();
        SlowTickFlag = 1;
        ssDraw(handle, 0, 0, 100 << 16);
        ssRunSequence(handle, 1);
        FlushDrawList();
        ssSetLocalGlobal(handle, 0, 1);
        ssGetLocalGlobal(handle, 1);
        SlowTickFlag = 0;
        ssGetAbsMaxHeight(handle);
        ssFindBlock(handle, 1);
        ssUnload(handle);
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
