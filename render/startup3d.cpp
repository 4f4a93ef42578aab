#include "render/startup3d.h"

#include "render/coltab.h"
#include "render/fadetab.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/shaperend.h"

namespace {
bool tablesBuilt = false;
}  // namespace

void Init3DStartupTables() {
    if (tablesBuilt) return;
    tablesBuilt = true;
    // The fade tables must exist before the colour table is loaded.
    fadetabInit();
    ShapeRendererInit();
    LoadColourTable();
    InstallScreenReader();
    InstallGraphFontHooks();
}
