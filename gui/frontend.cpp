#include "gui/frontend.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/fatal.h"
#include "core/startup.h"
#include "gui/winface.h"
#include "platform/system.h"
#include "sim/loadworld.h"

// PENDING: the front-end interface (window descriptions, controls, screens,
// fonts, tooltips, the edit superclass) is not built. These entry points keep
// what start-up gives them and do the least the start-up sequence needs.
namespace {

std::string iconFile;
std::string cursorFile;
// Deactivation mode as the last request set it: flag 1 means "stay put".
int deactivateFlag = 0;
int deactivateValue = 0;

struct DeactivateRequest {
    WindowRequest request;
    int flag;
    int value;
};

void serveSetDeactivateMode(WindowRequest* block, std::uint32_t) {
    auto* request = reinterpret_cast<DeactivateRequest*>(block);
    SetDeactivateModeDirect(request->flag, request->value);
    CompleteWindowRequest(block);
}

}  // namespace

void SetIconFile(const char* name) { iconFile = name ? name : ""; }
void SetCursorFile(const char* name) { cursorFile = name ? name : ""; }
const char* GetIconFile() { return iconFile.c_str(); }
const char* GetCursorFile() { return cursorFile.c_str(); }

void CreateGuiFont() {}
void RegisterToolTipClass() {}
void RegisterEditSuperclass() {}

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

void SetDeactivateModeDirect(int flag, int value) {
    // PENDING: the interface's activation handling that reads the mode is not built.
    deactivateFlag = flag;
    deactivateValue = value;
}

void SetDeactivateMode(int flag, int value) {
    DeactivateRequest request{};
    request.flag = flag;
    request.value = value;
    PostWindowRequest(KBT_SETDEACTIVATEMODE, 0, &request.request);
}

bool TranslateDialogKeys(plat::Msg*) { return false; }

void MeasureOwnerDrawItem(plat::LPARAM, plat::WPARAM) {}

void InitFrontEnd(int, char**) {
    // The front end's build loads the world data once, unless "dont_load_world"
    // leaves it to every flight.
    if (PreloadWorldFlag) LoadWorldData();
    // PENDING: the front end's screens. Headless there is nothing to show, so
    // the front end ends at once; with a display the empty desktop stays up
    // until the player closes the window and confirms.
    if (plat::isHeadless()) return;
    static plat::Event quitEvent(true, false);
    quitEvent.wait();
}

void guiInstallWindowRequests() { SetWindowRequestHandler(WindowRequestKind(KBT_SETDEACTIVATEMODE), serveSetDeactivateMode); }
