/*
 * Starts and runs the front end. InitFrontEnd loads the fonts, sounds, configuration, window
 * descriptions and palettes, insists on the 800x600 desktop, and builds the background, message
 * box and login. It then alternates UpdateFrontEnd and FrontEndIdle until a quit. AlertOrExit
 * shows an alert through a window request and ends the program unless OK comes back.
 * guiInstallWindowRequests fills the window request table with the interface's handlers.
 */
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
#include "platform/inputscript.h"
#include "platform/system.h"
#include "gui/demo_pending.h"
#include "gui/frontloop.h"
#include "gui/gadgets.h"
#include "gui/login.h"
#include "gui/mainmenu.h"
#include "gui/msgbox.h"
#include "gui/screens_pending.h"
#include "hwacl/display.h"
#include "input/calibrate.h"
#include "input/keyboard.h"
#include "render/font.h"
#include "render/mappal.h"
#include "sound/frontend_pending.h"

void AlertOrExit(const char* format, ...) {
    if (!format) return;
    char text[ALERT_TEXT_CHARS];
    va_list args;
    va_start(args, format);
    FormatAlertText(text, format, args);
    va_end(args);
    struct {
        WindowRequest head;
        const char* text;
        int answer;
    } block{{}, text, 0};
    // Without a window thread (tests, early start) the box is asked directly.
    if (RunWindowRequestAnyThread(WindowRequestKind(KBT_ALERT), 0, &block.head) == WINDOW_REQUEST_NOT_QUEUED)
        block.answer = AlertBox(text, ALERT_CAPTION);
    // Any answer but OK ends the program through FatalError with an empty message.
    if (block.answer != plat::IDOK) FatalError("%s", "");
}

void RequireDesktopSize() {
    while (!SetDesktopSize(plat::DESKTOP_WIDTH, plat::DESKTOP_HEIGHT)) AlertOrExit("%s", DESKTOP_SIZE_MESSAGE);
}

void InitFrontEnd(int count, char** words) {
    FrontEndWordCount = count;
    FrontEndWords = words;
    EnableDialogKeys(0);
    UseInterfaceKeyHandler();
    plat::installCloseSignals();
    plat::startInputScript();
    MessageBoxIdle = FrontEndIdle;
    InitGuiAlloc();
    GuiBitmapFonts[0] = LoadFont("helvetic", 20);
    GuiBitmapFonts[1] = LoadFont("TOPAZPRO", 20);
    GuiBitmapFonts[2] = LoadFont("univers", 20);
    LoadGuiSounds();
    char configPath[FindDataFileMax];
    std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
    // Must come before LoadWindowDescriptions, which reads its path from the configuration's
    // windowsDesc field.
    ReadFrontEndConfig(configPath);
    LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
    ApplyDesktopColours();
    static std::uint8_t interfaceGameFlag = 0;
    RegisterMinimiseFlag(&interfaceGameFlag);
    // Loops, showing an alert each time, until the mode is granted. The second SetDesktopSize
    // after the login returns at once if the size still holds.
    RequireDesktopSize();
    LoadMapPalettes();
    CreateBackgroundWindow();
    DefaultParentWindow = &BackgroundWindow;
    PrepareMessageBox();
    CreateLoginWindow();
    SetDesktopSize(plat::DESKTOP_WIDTH, plat::DESKTOP_HEIGHT);
    LoadIff256Picture("loading.pcx");
    // Closing the window ends the front end from the login on, as it does
    // once the menu is built.
    CloseHook = QuitFrontEnd;
    // In lobby mode the login is skipped and the whole front end is built at once.
    if (LobbyStartFlag) BuildFrontEnd();
    else OpenLogin();
    // The demonstration asked for on the command line flies once the front
    // end is built: at once in lobby mode, after the login otherwise.
    std::uint32_t demoFrames = DemoFramesRequested();
    // The demo runs at most once. It waits for the first pass that finds the front end built,
    // loads the deferred world data first, then sets its frame count to 0.
    while (!FrontEndQuit) {
        if (demoFrames && FrontEndBuilt) {
            FinishFrontEndBuild();
            RunMenuDemo(demoFrames);
            demoFrames = 0;
        }
        // UpdateFrontEnd returns nonzero only from the handlers of windows 17 and 22, and that
        // ends the loop as a quit does.
        if (UpdateFrontEnd(count, words)) break;
        if (FrontEndQuit) break;
        FrontEndIdle();
    }
    StopCD();
    // The quit screen is shown only if the menu was built; otherwise the background picture is
    // just cleared.
    GuiInFlight = 1;
    if (FrontEndBuilt) ShowQuitScreen();
    else ClearBackgroundPicture();
}

void guiInstallWindowRequests() {
    InstallGadgetRequests();
    InstallGuiWindowRequests();
    InstallGuiProcRequests();
    InstallBitmapRequests();
    InstallToolTipRequests();
    InstallControlRequests();
    InstallOwnerDrawRequests();
    InstallFrontEndRequests();
    InstallAlertRequest();
}
