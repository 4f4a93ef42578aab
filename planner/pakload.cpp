/*
 * Builds, reveals and hides the package information window from its window description, and turns
 * its gadget names into ids for the screen loader. CreatePakLoadWindow registers the event handler
 * and the name lookup on every call but builds the window only once, adding only the frames, texts
 * and regions the description places. The built flag gates ShowPakLoadWindow and
 * HidePakLoadWindow, so both do nothing before a build. ShowPakLoadWindow gives the view and
 * stores regions the sky backdrop palette that is current at that moment, then reveals the window.
 * ResetPakLoadWindow clears every record and the flag, so the next CreatePakLoadWindow builds
 * afresh.
 */
#include "planner/pakload.h"

#include <cstring>

#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/screentab.h"
#include "gui/winfo.h"
#include "planner/skyback.h"

GuiWindow PakLoadWindow;
BitmapRegion PakLoadView;
BitmapRegion PakLoadStores;

namespace {

struct GadgetName {
    const char* name;
    std::int32_t id;
};
// Names are matched exactly, case and all, by a linear scan; the id returned is the one paired
// with the name, not its index.
constexpr GadgetName PAK_LOAD_GADGETS[] = {
    {"WND_PAK_LOAD", PAK_LOAD_WINDOW_ID},
    {"WNDTXT_PL_3D_VIEW", PL_3D_VIEW_TEXT},
    {"WNDTXT_PL_PAKAGE_INFO", PL_PACKAGE_INFO_TEXT},
    {"BMPREG_PL_PAKAGE_INFO_BMP", PL_PACKAGE_INFO_BMP},
    {"FRM_PL_GREY_FRAME4", PL_GREY_FRAME4},
    {"FRM_PL_GREY_FRAME3", PL_GREY_FRAME3},
    {"FRM_PL_GREY_FRAME2", PL_GREY_FRAME2},
    {"FRM_PL_GREY_FRAME1", PL_GREY_FRAME1},
    {"BMPREG_PL_3D_VIEW", PL_3D_VIEW},
    {"package_detail", PL_PACKAGE_DETAIL},
    {"package_detail2", PL_PACKAGE_DETAIL2},
};

GuiText viewText, infoText;
BitmapRegion infoBitmap, detail2;
StaticWindowRecord frames[4];
// Set only at the end of a full build; Show and Hide test it.
bool built = false;

}  // namespace

std::int32_t PakLoadGetGagetId(const char* name) {
    for (const GadgetName& g : PAK_LOAD_GADGETS)
        if (std::strcmp(g.name, name) == 0) return g.id;
    // An unknown name is a fatal report; -1 only follows it.
    FatalError("Cannot find Gadget %s in pak_load xlate table", name);
    return -1;
}

void CreatePakLoadWindow() {
    // Registration comes before the built check, so a repeated call or a call after a reset still
    // installs the handler and lookup; when the descriptions lack window 30, nothing is built and
    // built stays false.
    GuiEventHandlers[PAK_LOAD_WINDOW_ID] = PakLoadEvent;
    SetScreenGadgetLookup(PAK_LOAD_WINDOW_ID, PakLoadGetGagetId);
    if (built || !WinfoDescribes(PAK_LOAD_WINDOW_ID)) return;
    const int winfo = FindWinfo(PAK_LOAD_WINDOW_ID);
    // A gadget counts as placed when FindWinfoGadget gives a non-negative index.
    const auto described = [winfo](std::int32_t id) { return FindWinfoGadget(winfo, id) >= 0; };
    PakLoadWindow.windowId = PAK_LOAD_WINDOW_ID;
    AddWinfoWindow(&PakLoadWindow);
    const std::int32_t frameIds[4] = {PL_GREY_FRAME1, PL_GREY_FRAME2, PL_GREY_FRAME3, PL_GREY_FRAME4};
    // frames[0] holds grey frame 1, the reverse of the enum's order.
    for (int i = 0; i < 4; ++i)
        if (described(frameIds[i])) AddWinfoFrame(&frames[i], &PakLoadWindow, 0, frameIds[i]);
    const auto text = [&](GuiText* t, std::int32_t id) {
        if (!described(id)) return;
        t->gadgetId = id;
        AddWinfoText(t, &PakLoadWindow);
    };
    const auto region = [&](BitmapRegion* r, std::int32_t id) {
        if (!described(id)) return;
        r->gadgetId = id;
        AddWinfoBitmapRegion(r, &PakLoadWindow);
    };
    text(&viewText, PL_3D_VIEW_TEXT);
    text(&infoText, PL_PACKAGE_INFO_TEXT);
    region(&infoBitmap, PL_PACKAGE_INFO_BMP);
    region(&PakLoadView, PL_3D_VIEW);
    region(&PakLoadStores, PL_PACKAGE_DETAIL);
    region(&detail2, PL_PACKAGE_DETAIL2);
    // The window stays hidden until ShowPakLoadWindow.
    ConcealWindow(&PakLoadWindow);
    built = true;
}

void ShowPakLoadWindow() {
    if (!built) return;
    // The view and the stores are drawn in the sky backdrop's colours.
    if (PakLoadView.pixels) ChangeBitmapRegionPalette(&PakLoadView, 0, 256, SkyBackdropPalette);
    if (PakLoadStores.pixels) ChangeBitmapRegionPalette(&PakLoadStores, 0, 256, SkyBackdropPalette);
    RevealWindow(&PakLoadWindow);
}

void HidePakLoadWindow() {
    if (built) ConcealWindow(&PakLoadWindow);
}

// Returns 0 for every event.
int PakLoadEvent(GuiEvent*) { return 0; }

void ResetPakLoadWindow() {
    viewText = infoText = GuiText{};
    infoBitmap = detail2 = BitmapRegion{};
    for (StaticWindowRecord& f : frames) f = StaticWindowRecord{};
    PakLoadWindow = GuiWindow{};
    PakLoadView = PakLoadStores = BitmapRegion{};
    built = false;
}
