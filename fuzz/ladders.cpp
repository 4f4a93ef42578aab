// libFuzzer target for the ladder reader: the input is served from memory as
// "hudtest\f.lad" and read; a set that loads is then drawn at a spread of
// pitches and rolls in a 640 x 400 viewport on a 320 x 200 software target.
// A fatal report ends the input cleanly; the memory store is emptied after
// each input.
#include <cstddef>
#include <cstdint>

#include "cockpit/ladders.h"
#include "cockpit/mfdview.h"
#include "core/fatal.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "hwacl/tables.h"
#include "render/logbase.h"
#include "render/swdraw.h"
#include "render/viewclip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DrawTable draw;
    static FrameTable frame;
    static std::uint8_t target[320 * 200];
    static MFDViewport* viewport = nullptr;
    if (viewport == nullptr) {
        emmInit();
        BuildSineTables();
        InstallSoftwareSet(draw, frame, nullptr);
        CurrentDrawTable = &draw;
        Logbase.buffer = target;
        Logbase.width = 320;
        Logbase.height = 200;
        BuildRowTable(320, 200);
        viewport = mfdCreateViewport(640, 400, 0, 0, 320, 200, 0, 0, nullptr, 0);
    }
    FatalError = ThrowingFatalError;
    memfiles::install({{"hudtest\\f.lad", data, size}});
    ResetViewClip();
    mfdSelectViewport(viewport);
    try {
        if (LadderSet* set = OpenLadders("f")) {
            for (std::int32_t pitch : {0, 1820, -1820, 16383, -16384, 32767})
                for (std::int32_t roll : {0, 3641, -16384})
                    DrawLadderBars(1, pitch, roll);
            SelectLadderSet(nullptr, 320, 200);
            (void)set;
        }
    } catch (const FatalErrorRaised&) {
    }
    SelectLadderSet(nullptr, 320, 200);
    emmFreeAll();
    return 0;
}
