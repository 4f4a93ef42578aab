#include "gui/screens_pending.h"

#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/mainmenu.h"
#include "gui/optionsscreen_pending.h"

std::uint8_t OptionsFromMainMenu = 0;

void BuildOptions() {}
void BuildMissionExit() {}
void BuildCredits() {}
void BuildDebrief() {}
void BuildBriefing() {}
void BuildSimulatorScreen() {}
void BuildPackageSelection() {}
void ResetBriefingTextColours() {}
// From the main menu the unbuilt screen goes back to the menu; opened inside
// a flight it closes at once: its close button's event is queued for the
// flight's options loop.
void OpenOptions() {
    if (OptionsFromMainMenu) {
        OptionsFromMainMenu = 0;
        OpenMainMenu();
        return;
    }
    static GuiWindow optionsWindow;
    optionsWindow.windowId = OPTIONS_WINDOW_ID;
    GuiEvent close;
    close.kind = DM_BUTTONPRESSED;
    close.window = &optionsWindow;
    PushGuiEvent(&close);
}
void OpenCredits() { OpenMainMenu(); }
void SetSimulatorBriefingPanel() {}
void OpenSimulatorScreen() { OpenMainMenu(); }
void ClearDebriefPicture() {}
