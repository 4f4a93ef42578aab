// MFD buttons and hot areas: the lookups of buttons by name, setting a
// button's state, the hot-area pool that zoomed MFD pages fill while they
// draw, and the held push button. Game thread only.
// PENDING: presses (mfdPressButton with links, exclusions and commands), the
// button pictures (mfdDrawButtonImage, mfdDrawButtonHD), the mouse pass
// (mfdMousePointer), hints and hot-area hits are not built; the picture and
// mouse entries below do nothing yet.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

struct HotArea {
    HotArea* next;
    HotArea* previous;
    std::int32_t id;
    std::int32_t x1, x2, y1, y2;  // inclusive, MFD coordinates of the SCREEN's viewport
    std::int32_t user;
    void (*callback)(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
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
// sets the state and redraws the picture; runs no command. No button: nothing.
void mfdSetButton(std::uint8_t state, const char* name, MFDButton* button, MFD* mfd);
// Redraws the button's ON or OFF picture into its MFD's MAP texture.
void mfdDrawButtonImage(MFDButton* button, MFD* mfd);
// The high-detail picture over a zoomed SCREEN's backdrop.
void mfdDrawButtonHD(MFDButton* button, MFDBackdrop* backdrop);
// Empties the MFD's list (when given), refills the pool, drops the capture.
void mfdClearHotAreas(MFD* mfd);
// The per-frame mouse pass of a zoomed SCREEN.
void mfdMousePointer(int index, MFD* mfd);
// The held push button goes off (sound 5) and is forgotten.
void mfdReleasePushButton();
// Forgets the held push button without touching it.
void mfdForgetPushButton();
// The held push button and its MFD, or null.
extern MFDButton* HeldPushButton;
extern MFD* HeldPushButtonMfd;
