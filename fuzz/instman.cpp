// libFuzzer target for the instrumentation file reader: the input is served
// from memory as "hudtest\t.ins" (with a one-line HUD script "hud1.hud"
// beside it) and read; a file that loads is then selected and every MFD is
// drawn on each of its screens and its map, its zoom records chosen, its
// buttons looked up and set, and every HUD program run, into a software
// screen of 640 x 400. A fatal report ends the input cleanly; everything is
// freed after each input.
#include <cstddef>
#include <cstdint>

#include "cockpit/buttons.h"
#include "cockpit/hud.h"
#include "cockpit/hudvars.h"
#include "cockpit/instman.h"
#include "cockpit/layouts.h"
#include "cockpit/mfdview.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"
#include "tests/support/swscreen.h"

namespace {
DisplayCommandRow noCommands[1] = {{nullptr, nullptr}};
const std::uint8_t hudScript[] = "BUFFER 100\nHUD\nEND\n";

void exercise(Instrumentation* inst) {
    for (MFD* mfd = inst->mfds; mfd != nullptr; mfd = mfd->next) {
        for (int index = -1; index <= MFD_SCREENS; ++index) {
            mfdDraw(index, nullptr, mfd);
            mfdSelectZoomSpec(index, nullptr, mfd);
        }
        for (MFDButton* button = mfd->buttons; button != nullptr; button = button->next) {
            MFD* owner = nullptr;
            mfdFindButton(button->name, &owner);
            mfdSetButton(1, button->name, nullptr, nullptr);
        }
    }
    mfdDraw(-1, "no such mfd", nullptr);
    for (int index = 0; index <= INST_HUDS; ++index) mfdDrawHud(index, 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The MFDs draw (their mouse pointer too) through the software set into
    // a screen-sized target.
    static std::uint8_t screen[640 * 400];
    static const bool once = [] {
        emmInit();
        return true;
    }();
    (void)once;
    static SoftwareScreen software(screen, 640, 400);
    FatalError = ThrowingFatalError;
    memfiles::install({{"hudtest\\t.ins", data, size}, {"hudtest\\hud1.hud", hudScript, sizeof hudScript - 1}});
    ResetInstrumentManager();
    emmFreeAll();
    RegisterInstrumentTables(HudVariableTable, HudDisplayTable, ScreenLayoutTable, noCommands);
    try {
        if (OpenInstrumentation("t") != nullptr && SelectInstrumentation("t") != nullptr)
            exercise(SelectedInstrumentation);
    } catch (const FatalErrorRaised&) {
    }
    ResetInstrumentManager();
    emmFreeAll();
    return 0;
}
