#include "render/startup3d.h"

#include "core/memory.h"
#include "core/winthread.h"
#include "render/engine_pending.h"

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
    SetDivisionHandler(engineDivisionHook);
    BuildSineTables();
    InstallScreenReader();
    // PENDING: the fade tables, the shape interpreter's tables and the colour
    // table "coltab.dat" come with the 3D engine.
}
