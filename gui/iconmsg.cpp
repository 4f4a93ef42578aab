/*
 * Builds the icon message window once and puts it up on demand with a picture, a title text and OK
 * / Cancel. CreateIconMessageWindow registers the event handler and gadget lookup, then adds the
 * window and its gadget records to the interface registry, and leaves the window hidden.
 * ShowIconMessage fills the text and picture, picks the event callback and clears
 * IconMessageAnswer before revealing the window. Events then pass through IconMessageEvent to that
 * callback. ResetIconMessageWindow clears the records and the built flag, so the next
 * CreateIconMessageWindow adds them again.
 */
#include "gui/iconmsg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/feconfig.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/ownerdraw.h"
#include "gui/screentab.h"
#include "gui/winfo.h"

GuiWindow IconMessageWindow;
std::int32_t IconMessageAnswer = 0;
char IconMessageSecondText[ICON_MESSAGE_TEXT_CHARS] = {};

namespace {

struct GadgetName {
    const char* name;
    std::int32_t id;
};
// Maps the gadget names of the window's layout to their ids; IconMessageGetGagetId searches it in
// order.
constexpr GadgetName ICON_MESSAGE_GADGETS[] = {
    {"icon_message", ICON_MESSAGE_WINDOW_ID}, {"ok", ICON_MESSAGE_OK}, {"cancel", ICON_MESSAGE_CANCEL},
    {"title", ICON_MESSAGE_TITLE}, {"picture", ICON_MESSAGE_PICTURE}, {"titlebar", ICON_MESSAGE_TITLEBAR},
    {"1", ICON_MESSAGE_FRAME},
};

OwnerDrawRecord okButton, cancelButton;
GuiText titleText;
BitmapRegion pictureRegion, titleBar;
StaticWindowRecord frame;
IconMessageCallback callback = nullptr;
// Keeps a second CreateIconMessageWindow from adding the same records to the registry twice.
bool built = false;

// Handles only button presses from OK or Cancel: it records 1 or 2, hides the window and returns 1
// for handled. Any other event returns 0 and leaves the answer alone.
int defaultCallback(GuiEvent* event) {
    if (event->kind != DM_BUTTONPRESSED) return 0;
    if (event->b == ICON_MESSAGE_OK) IconMessageAnswer = 1;
    else if (event->b == ICON_MESSAGE_CANCEL) IconMessageAnswer = 2;
    else return 0;
    HideIconMessage();
    return 1;
}

}  // namespace

std::int32_t IconMessageGetGagetId(const char* name) {
    for (const GadgetName& g : ICON_MESSAGE_GADGETS)
        if (std::strcmp(g.name, name) == 0) return g.id;
    FatalError("Cannot find Gadget %s in icon_message xlate table", name);
    return -1;
}

void CreateIconMessageWindow() {
    // These two registrations run on every call, even when the window is already built, so they
    // are restored after the handler tables change.
    GuiEventHandlers[ICON_MESSAGE_WINDOW_ID] = IconMessageEvent;
    SetScreenGadgetLookup(ICON_MESSAGE_WINDOW_ID, IconMessageGetGagetId);
    if (built) return;
    IconMessageWindow.windowId = ICON_MESSAGE_WINDOW_ID;
    AddWinfoWindow(&IconMessageWindow);
    titleBar.gadgetId = ICON_MESSAGE_TITLEBAR;
    AddWinfoBitmapRegion(&titleBar, &IconMessageWindow);
    AddWinfoFrame(&frame, &IconMessageWindow, 0, ICON_MESSAGE_FRAME);
    titleText.gadgetId = ICON_MESSAGE_TITLE;
    AddWinfoText(&titleText, &IconMessageWindow);
    pictureRegion.gadgetId = ICON_MESSAGE_PICTURE;
    AddWinfoBitmapRegion(&pictureRegion, &IconMessageWindow);
    okButton.gadgetId = ICON_MESSAGE_OK;
    AddWinfoOwnerDraw(&okButton, &IconMessageWindow, OWNERDRAW_PUSH);
    cancelButton.gadgetId = ICON_MESSAGE_CANCEL;
    AddWinfoOwnerDraw(&cancelButton, &IconMessageWindow, OWNERDRAW_PUSH);
    // The window starts hidden; only ShowIconMessage reveals it.
    ConcealWindow(&IconMessageWindow);
    built = true;
}

void ShowIconMessage(const PictureEntry* picture, const char* text, const char* secondText,
                     IconMessageCallback handler) {
    // A null second text is kept as an empty string; a longer one is cut to 127 characters.
    std::snprintf(IconMessageSecondText, sizeof IconMessageSecondText, "%s", secondText ? secondText : "");
    char title[ICON_MESSAGE_TEXT_CHARS];
    std::snprintf(title, sizeof title, "%s", text ? text : "");
    UpdateWinText(&titleText, title);
    // A region that has no pixel buffer yet gets no picture, but the window is still revealed
    // below.
    if (pictureRegion.pixels) {
        std::memset(pictureRegion.pixels, 0,
                    static_cast<std::size_t>(pictureRegion.width) * static_cast<std::size_t>(pictureRegion.height));
        // The overlap of the picture and the region; the rest stays cleared.
        if (picture && picture->pixels) {
            // For example, a 120 x 80 picture in a 96 x 96 region copies 80 rows of 96 bytes, each
            // read at row * 120. Rows 80 to 95 stay zero.
            const std::int32_t w = std::min(picture->width, pictureRegion.width);
            const std::int32_t h = std::min(picture->height, pictureRegion.height);
            for (std::int32_t row = 0; row < h; ++row)
                std::memcpy(pictureRegion.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(pictureRegion.width),
                            picture->pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(picture->width),
                            static_cast<std::size_t>(std::max(w, 0)));
            if (picture->palette) ChangeBitmapRegionPalette(&pictureRegion, 0, 256, picture->palette);
        }
    }
    // Chosen before the window is revealed, so the first event already reaches the caller's
    // handler.
    callback = handler ? handler : defaultCallback;
    // Cleared so a caller polling the answer does not read one left over from an earlier message.
    IconMessageAnswer = 0;
    RevealWindow(&IconMessageWindow);
    ShowBitmapRegion(&pictureRegion);
}

void HideIconMessage() { ConcealWindow(&IconMessageWindow); }

// Uses the default handler while no callback is set, that is, before the first show or after a
// reset.
int IconMessageEvent(GuiEvent* event) { return callback ? callback(event) : defaultCallback(event); }

// Rebuilding needs this together with a reset registry: with built false, CreateIconMessageWindow
// adds fresh records again.
void ResetIconMessageWindow() {
    built = false;
    IconMessageWindow = GuiWindow{};
    okButton = OwnerDrawRecord{};
    cancelButton = OwnerDrawRecord{};
    titleText = GuiText{};
    pictureRegion = BitmapRegion{};
    titleBar = BitmapRegion{};
    frame = StaticWindowRecord{};
    callback = nullptr;
    IconMessageAnswer = 0;
}
