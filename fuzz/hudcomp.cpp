// libFuzzer target for the HUD script compiler: the input is served from
// memory as "hudtest\f.hud" and compiled with the pending values reset; a
// script that compiles then runs one frame in a 640 x 400 HUD viewport on a
// 320 x 200 software target. A fatal report ends the input cleanly; the
// memory store is emptied after each input.
#include <cstddef>
#include <cstdint>

#include "cockpit/hud.h"
#include "cockpit/hudvars.h"
#include "cockpit/mfdview.h"
#include "core/fatal.h"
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
    memfiles::install({{"hudtest\\f.hud", data, size}});
    ResetHudPendingValues();
    ResetHudVariables();
    ResetHudInterpreter();
    ResetViewClip();
    mfdSelectViewport(viewport);
    try {
        ResetHudCompiler(HudVariableTable, HudDisplayTable);
        HudProgram* program = CompileHud("f");
        DoHud(program, 1);
    } catch (const FatalErrorRaised&) {
    }
    emmFreeAll();
    return 0;
}
