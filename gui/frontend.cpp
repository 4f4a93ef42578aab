#include "gui/frontend.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/fatal.h"
#include "core/startup.h"
#include "core/dosfile.h"
#include "gui/bitmaps.h"
#include "gui/demo_pending.h"
#include "gui/feconfig.h"
#include "gui/guialloc.h"
#include "gui/guiwin.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "platform/system.h"
#include "sim/loadworld.h"

void AlertOrExit(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // PENDING: the interface's own alert box (its window request) is not built; the system box stands in.
    int answer = plat::MessageBox(0, text, "Warning!", plat::MB_OKCANCEL | plat::MB_ICONWARNING);
    if (answer != plat::IDOK) FatalError("%s", "");
}

void InitFrontEnd(int, char**) {
    InitGuiAlloc();
    char configPath[FindDataFileMax];
    std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
    ReadFrontEndConfig(configPath);
    LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
    ApplyDesktopColours();
    // The front end's build loads the world data once, unless "dont_load_world"
    // leaves it to every flight.
    if (PreloadWorldFlag) LoadWorldData();
    // PENDING: the main menu's DEMO item; until the menu comes, a
    // demonstration asked for by "Q71_DEMO_FRAMES" flies at the start.
    if (const std::uint32_t frames = DemoFramesRequested()) RunMenuDemo(frames);
    // PENDING: the front end's screens. Headless there is nothing to show, so
    // the front end ends at once; with a display the empty desktop stays up
    // until the player closes the window and confirms.
    if (plat::isHeadless()) return;
    static plat::Event quitEvent(true, false);
    quitEvent.wait();
}

void guiInstallWindowRequests() {
    InstallGadgetRequests();
    InstallGuiWindowRequests();
    InstallGuiProcRequests();
    InstallBitmapRequests();
    InstallToolTipRequests();
    InstallControlRequests();
    InstallOwnerDrawRequests();
}
