#include "render/startup3d.h"

#include "core/memory.h"
#include "core/winthread.h"
#include "render/coltab.h"
#include "render/fadetab.h"
#include "render/logbase.h"

namespace {

// The engine's divide-heavy drawing routines test their divisors and produce
// the recovered result themselves, so no instruction of theirs is ever
// resumed elsewhere: the hook maps every address to itself.
std::uintptr_t engineDivisionHook(std::uintptr_t address) { return address; }

bool tablesBuilt = false;

}  // namespace

void Init3DStartupTables(int) {
    if (tablesBuilt) return;
    tablesBuilt = true;
    fadetabInit();
    // PENDING: the shape interpreter's tables (reciprocals, dither seeds) and
    // its start-up come with the shape interpreter, between the fade tables
    // and the colour table.
    SetDivisionHandler(engineDivisionHook);
    BuildSineTables();
    LoadColourTable();
    InstallScreenReader();
}
