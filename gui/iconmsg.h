// The icon message window (window 56): a picture, a text and OK / Cancel,
// put up by other subsystems, which read the answer. Built once when the
// front end is built. Game thread.
#pragma once

#include <cstdint>

struct GuiEvent;
struct GuiWindow;
struct PictureEntry;

constexpr int ICON_MESSAGE_WINDOW_ID = 56;
constexpr int ICON_MESSAGE_TEXT_CHARS = 128;
enum IconMessageGadget : std::int32_t {
    ICON_MESSAGE_OK = 1, ICON_MESSAGE_CANCEL = 2, ICON_MESSAGE_TITLE = 3, ICON_MESSAGE_PICTURE = 4,
    ICON_MESSAGE_TITLEBAR = 5, ICON_MESSAGE_FRAME = 6,
};
using IconMessageCallback = int (*)(GuiEvent* event);

extern GuiWindow IconMessageWindow;
// 1 after OK, 2 after Cancel, 0 until answered.
extern std::int32_t IconMessageAnswer;
// The second text kept for the caller (127 characters at most).
extern char IconMessageSecondText[ICON_MESSAGE_TEXT_CHARS];

// Fatal "Cannot find Gadget %s in icon_message xlate table" for an unknown name.
std::int32_t IconMessageGetGagetId(const char* name);
void CreateIconMessageWindow();
// Shows the picture (its pixels and palette), the text (127 characters at
// most) and the buttons; the callback handles the window's events (null: the
// default one, which answers and hides).
void ShowIconMessage(const PictureEntry* picture, const char* text, const char* secondText,
                     IconMessageCallback callback);
void HideIconMessage();
int IconMessageEvent(GuiEvent* event);
// Forgets the built window (tests, after the interface registry was reset).
void ResetIconMessageWindow();
