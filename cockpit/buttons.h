// MFD buttons, hot areas and the mouse: presses by name or record (state,
// picture, LINK and EXCLUDE lists, the display command of the same name,
// the click), the reset of every button to its default at level start, the
// held push button, the pictures in the cockpit texture and over a zoomed
// SCREEN, the hot areas that zoomed pages register while they draw, and the
// per-frame mouse pass of a zoomed SCREEN (hot areas, buttons, hints,
// cursor). Game thread only.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

struct HotArea;
using HotAreaCallback = void (*)(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);

struct HotArea {
    HotArea* next;
    HotArea* previous;
    std::int32_t id;
    std::int32_t x1, x2, y1, y2;  // inclusive, MFD coordinates of the SCREEN's viewport
    std::int32_t user;
    HotAreaCallback callback;
};
// Records left in the pool of this draw (400 after each reset).
extern std::int32_t HotAreaPoolFree;

// The first button of the MFD's list (newest first) with that name (any
// case); null without a selected instrumentation or without a name.
MFDButton* mfdFindButtonInMFD(const char* name, MFD* mfd);
// The same over the MFDs of the selected instrumentation in list order; the
// MFD found goes to *mfdOut when given.
MFDButton* mfdFindButton(const char* name, MFD** mfdOut);
// By name (in the MFD given, else in every MFD) or by record with its MFD:
// a toggle flips, another button goes on; picture, links, exclusions, the
// display command; a push button is held; GUI sound 4. No button: nothing.
void mfdPressButton(const char* name, MFDButton* button, MFD* mfd);
// Found the same way: sets the state and redraws the picture; runs no command.
void mfdSetButton(std::uint8_t state, const char* name, MFDButton* button, MFD* mfd);
// Every button of every MFD to its default, its command run with the reset
// bit set; the held push button forgotten. No sound.
void mfdResetButtons();
// The first registered display command of the button's name (any case).
void mfdRunButtonCommand(MFDButton* button, MFD* mfd);
void mfdApplyExclusions(MFDButton* button);
void mfdApplyLinks(MFDButton* button);
// Redraws the button's ON or OFF picture into its MFD's MAP texture.
void mfdDrawButtonImage(MFDButton* button, MFD* mfd);
// The high-detail picture over a zoomed SCREEN's backdrop.
void mfdDrawButtonHD(MFDButton* button, MFDBackdrop* backdrop);
void mfdSetButtonTextColours(int on, int off);
extern std::int32_t ButtonTextOnColour, ButtonTextOffColour;
// A record from the pool at the head of the MFD's list: 1, or 0 when the pool is empty.
int mfdAddHotArea(std::int32_t id, std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2,
                  std::int32_t user, HotAreaCallback callback, MFD* mfd);
void mfdCaptureMouse(std::int32_t id, std::int32_t user, HotAreaCallback callback, MFD* argument);
// Empties the MFD's list (when given), refills the pool, drops the capture.
void mfdClearHotAreas(MFD* mfd);
// The pool refilled for a zoomed draw: every MFD's list is emptied, since
// their records go back to the pool.
void mfdResetHotAreaPool();
// The captured area while the button is down, else the newest area holding the point.
HotArea* mfdHitHotArea(std::int32_t x, std::int32_t y, std::int32_t state, MFD* mfd);
// The per-frame mouse pass of a zoomed SCREEN.
void mfdMousePointer(int index, MFD* mfd);
void mfdMouseOverButtons(std::int32_t x, std::int32_t y, std::int32_t state, int index, MFD* mfd);
void mfdDrawHint(MFDButton* button, int index, MFD* mfd);
// The held push button goes off (sound 5) and is forgotten.
void mfdReleasePushButton();
// Forgets the held push button without touching it.
void mfdForgetPushButton();
// The held push button and its MFD, or null.
extern MFDButton* HeldPushButton;
extern MFD* HeldPushButtonMfd;
// The left button's state at the last button test.
extern std::uint8_t LastMouseButton;

// Mappings between a backdrop's texture space and the screen, and from the
// screen to a viewport's MFD coordinates (integer, the multiplication first).
void BackdropTextureToScreen(const MFDBackdrop* backdrop, std::int32_t x, std::int32_t y, std::int32_t* sx,
                             std::int32_t* sy);
void BackdropScreenToTexture(const MFDBackdrop* backdrop, std::int32_t x, std::int32_t y, std::int32_t* tx,
                             std::int32_t* ty);
void ViewportScreenToMFD(const MFDViewport* viewport, std::int32_t x, std::int32_t y, std::int32_t* mx,
                         std::int32_t* my);
