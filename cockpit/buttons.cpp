#include "cockpit/buttons.h"

#include <strings.h>

std::int32_t HotAreaPoolFree = 400;
MFDButton* HeldPushButton = nullptr;
MFD* HeldPushButtonMfd = nullptr;

namespace {
// The mouse capture (a callback set while dragging): dropped with the areas.
void (*captureCallback)(std::int32_t, std::int32_t, std::int32_t, HotArea*, MFD*) = nullptr;
}  // namespace

MFDButton* mfdFindButtonInMFD(const char* name, MFD* mfd) {
    if (SelectedInstrumentation == nullptr || name == nullptr || mfd == nullptr) return nullptr;
    for (MFDButton* button = mfd->buttons; button != nullptr; button = button->next)
        if (strcasecmp(button->name, name) == 0) return button;
    return nullptr;
}

MFDButton* mfdFindButton(const char* name, MFD** mfdOut) {
    if (SelectedInstrumentation == nullptr || name == nullptr) return nullptr;
    for (MFD* mfd = SelectedInstrumentation->mfds; mfd != nullptr; mfd = mfd->next) {
        if (MFDButton* button = mfdFindButtonInMFD(name, mfd)) {
            if (mfdOut != nullptr) *mfdOut = mfd;
            return button;
        }
    }
    return nullptr;
}

void mfdSetButton(std::uint8_t state, const char* name, MFDButton* button, MFD* mfd) {
    if (name != nullptr) {
        if (mfd != nullptr)
            button = mfdFindButtonInMFD(name, mfd);
        else
            button = mfdFindButton(name, &mfd);
    }
    if (button == nullptr) return;
    button->state = state;
    mfdDrawButtonImage(button, mfd);
}

// PENDING: the blit of the picture into the MAP texture slot (the texture
// slots have no pixels yet).
__attribute__((weak)) void mfdDrawButtonImage(MFDButton*, MFD*) {}

// PENDING: the textured quad and the button text.
__attribute__((weak)) void mfdDrawButtonHD(MFDButton*, MFDBackdrop*) {}

void mfdClearHotAreas(MFD* mfd) {
    if (mfd != nullptr) mfd->hotAreas = nullptr;
    HotAreaPoolFree = 400;
    captureCallback = nullptr;
}

// PENDING: the cursor, the hot-area hits, button hints and mouse presses.
__attribute__((weak)) void mfdMousePointer(int, MFD*) {}

// PENDING: the off state goes through mfdSetButton; the GUI sound 5 is not played.
void mfdReleasePushButton() {
    if (HeldPushButton != nullptr) mfdSetButton(0, nullptr, HeldPushButton, HeldPushButtonMfd);
    mfdForgetPushButton();
}

void mfdForgetPushButton() {
    HeldPushButton = nullptr;
    HeldPushButtonMfd = nullptr;
}
