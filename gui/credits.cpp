/*
 * Runs the credits screen. BuildCredits registers the screen's handlers and builds the window
 * once. OpenCredits takes two palette blocks, picks the text file, measures it, shows icon 0 under
 * an all-black palette and starts a fade-in. CreditsFrame then advances one step per front-end
 * tick: a fade step while Credits.fading is set, otherwise a scroll step, and each switches to the
 * other when its counter runs out. CreditsEvent leaves through CloseCredits, which drops the
 * shared palette pointers.
 */
#include "gui/credits.h"

#include <cstdio>
#include <cstring>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/brieftext_pending.h"
#include "gui/drawutil.h"
#include "gui/feconfig.h"
#include "gui/frontloop.h"
#include "gui/guialloc.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/mainmenu.h"
#include "gui/ownerdraw.h"
#include "gui/screentab.h"
#include "gui/winfo.h"
#include "planner/icons.h"

CreditsState Credits;
GuiWindow CreditsWindow;
BitmapRegion CreditsTextArea;

namespace {

struct GadgetName {
    const char* name;
    std::int32_t id;
};
// Maps the layout's gadget names to ids; CreditsGetGagetId searches it in order.
constexpr GadgetName CREDITS_GADGETS[] = {
    {"credits", CREDITS_WINDOW_ID},
    {"confirm_btn", CREDITS_CONFIRM},
    {"text_area", CREDITS_TEXT_AREA},
    {"backdrop", CREDITS_BACKDROP},
};
// scrollEnd is 15 pixels per line plus 75: 40 lines give 675, so the text scrolls well clear of
// the region before the next pass.
constexpr int CREDITS_LINE_HEIGHT = 15;
constexpr int CREDITS_END_MARGIN = 75;

OwnerDrawRecord confirmButton;
BitmapRegion backdrop;
bool built = false;

// A region without pixels is left alone, so a missing text area does not crash the steps.
void clearTextArea() {
    if (CreditsTextArea.pixels)
        std::memset(CreditsTextArea.pixels, 0,
                    static_cast<std::size_t>(CreditsTextArea.width) * static_cast<std::size_t>(CreditsTextArea.height));
}

// "briefing\<language>\<name>" under the base directory when the language
// has the file, else "briefing\<name>".
void chooseTextPath() {
    char relative[DataPathMax];
    if (LanguageFolder != nullptr && LanguageFolder[0] != '\0') {
        std::snprintf(relative, sizeof relative, "briefing\\%s\\%s", LanguageFolder, FrontEndConfig.credits);
        MakeBasePath(Credits.textPath, relative);
        // A zero size, from a missing or empty localised file, falls through to the unlocalised
        // path.
        if (dosFileSize(Credits.textPath) != 0) return;
    }
    std::snprintf(relative, sizeof relative, "briefing\\%s", FrontEndConfig.credits);
    MakeBasePath(Credits.textPath, relative);
}

void fadeStep() {
    // Maps -64..-1 to 0..63 (fading in) and 0..63 to 64..1 (fading out). At -32, f is 32 and a gun
    // of 200 becomes 200*32/64 = 100.
    const int f = Credits.fadeCounter < 0 ? Credits.fadeCounter + CREDITS_FADE_TICKS
                                          : CREDITS_FADE_TICKS - Credits.fadeCounter;
    // Counters past 64 would give negative factors; clamping keeps the palette black.
    const int factor = f < 0 ? 0 : f;
    if (Credits.sourcePalette && Credits.workPalette) {
        for (int i = 0; i < 768; ++i)
            Credits.workPalette[i] = static_cast<std::uint8_t>(Credits.sourcePalette[i] * factor / CREDITS_FADE_TICKS);
        if (CreditsTextArea.pixels) ChangeBitmapRegionPalette(&CreditsTextArea, 0, 256, Credits.workPalette);
    }
    ShowBitmapRegion(&CreditsTextArea);
    ++Credits.fadeCounter;
    // When the fade ends, the front-end palette is restored and the logo is wiped, so the scroll
    // starts on an empty region.
    if (Credits.fadeCounter >= CREDITS_FADE_TICKS) {
        if (CreditsTextArea.pixels) ChangeBitmapRegionPalette(&CreditsTextArea, 0, 256, FrontEndPalette());
        clearTextArea();
        Credits.fading = 0;
    }
}

void scrollStep() {
    clearTextArea();
    // Each tick redraws the whole text one pixel higher, rather than shifting the existing pixels.
    DrawBriefingText(Credits.textPath, &CreditsTextArea, 0, Credits.scrollOffset, 0);
    ShowBitmapRegion(&CreditsTextArea);
    ++Credits.scrollOffset;
    if (Credits.scrollOffset >= Credits.scrollEnd) {
        // The next pass starts below the region after one black tick: the
        // fade counter stays where the first fade ended, so the fade step
        // runs once with a factor of 0.
        Credits.scrollOffset = -CreditsTextArea.height;
        Credits.fading = 1;
    }
}

}  // namespace

std::int32_t CreditsGetGagetId(const char* name) {
    for (const GadgetName& g : CREDITS_GADGETS)
        if (std::strcmp(g.name, name) == 0) return g.id;
    // Returns -1 only if FatalError comes back.
    FatalError("Cannot find Gadget %s in CREDITS xlate table", name);
    return -1;
}

void BuildCredits() {
    // The handlers are re-registered on every call; only the window building below is guarded by
    // built.
    GuiEventHandlers[CREDITS_WINDOW_ID] = CreditsEvent;
    ScreenFrames[CREDITS_WINDOW_ID] = CreditsFrame;
    SetScreenGadgetLookup(CREDITS_WINDOW_ID, CreditsGetGagetId);
    if (built) return;
    CreditsWindow.windowId = CREDITS_WINDOW_ID;
    AddWinfoWindow(&CreditsWindow);
    backdrop.gadgetId = CREDITS_BACKDROP;
    AddWinfoBitmapRegion(&backdrop, &CreditsWindow);
    CreditsTextArea.gadgetId = CREDITS_TEXT_AREA;
    AddWinfoBitmapRegion(&CreditsTextArea, &CreditsWindow);
    confirmButton.gadgetId = CREDITS_CONFIRM;
    AddWinfoOwnerDraw(&confirmButton, &CreditsWindow, OWNERDRAW_PUSH);
    ConcealWindow(&CreditsWindow);
    built = true;
}

void OpenCredits() {
    BuildCredits();
    SetCurrentScreen(CREDITS_WINDOW_ID);
    RevealWindow(&TitleBarWindow);
    SetWindowBackgroundRegion(&CreditsWindow, &backdrop);
    RevealWindow(&CreditsWindow);
    Credits.sourcePalette = static_cast<std::uint8_t*>(AllocMemoryBlock(768));
    Credits.workPalette = static_cast<std::uint8_t*>(AllocMemoryBlock(768));
    std::memcpy(Credits.sourcePalette, GetEnumIcon(0), 768);
    chooseTextPath();
    Credits.scrollOffset = -CreditsTextArea.height;
    // Drawn only to get the line count; the icon shown next replaces what was drawn.
    const int lines = DrawBriefingText(Credits.textPath, &CreditsTextArea, 0, Credits.scrollOffset, 0);
    Credits.scrollEnd = CREDITS_LINE_HEIGHT * lines + CREDITS_END_MARGIN;
    if (CreditsTextArea.pixels) {
        ShowIconInRegion(&CreditsTextArea, 0);
        // Static storage makes every gun zero, matching the factor 0 of the first fade step at
        // -64.
        static const std::uint8_t black[768] = {};
        ChangeBitmapRegionPalette(&CreditsTextArea, 0, 256, black);
    }
    ShowBitmapRegion(&CreditsTextArea);
    Credits.fading = 1;
    Credits.fadeCounter = -CREDITS_FADE_TICKS;
    Credits.lastTick = FrontEndLastTick;
}

void CreditsFrame() {
    // The front-end loop may call more often than the tick advances; this keeps one step per tick.
    if (FrontEndLastTick == Credits.lastTick) return;
    Credits.lastTick = FrontEndLastTick;
    if (Credits.fading) fadeStep();
    else scrollStep();
}

int CreditsEvent(GuiEvent* event) {
    switch (event->kind) {
    case DM_BUTTONPRESSED:
        if (event->b != CREDITS_CONFIRM) return 0;
        ConcealWindow(&TitleBarWindow);
        CloseCredits();
        SetCurrentScreen(SCREEN_MAIN_MENU);
        OpenMainMenu();
        return 1;
    case DM_EXTOOLTIPHIT: UpdateGadgetToolTip(event->b, &CreditsWindow); return 0;
    default: return 0;
    }
}

void CloseCredits() {
    // The palettes came from the interface allocator, so after its reset the pointers are cleared
    // and fading stops.
    ResetGuiAlloc();
    Credits.sourcePalette = nullptr;
    Credits.workPalette = nullptr;
    Credits.fading = 0;
    ConcealWindow(&CreditsWindow);
}

void ResetCreditsWindow() {
    // Clearing built makes the next BuildCredits add the window and gadgets afresh.
    built = false;
    Credits = CreditsState{};
    CreditsWindow = GuiWindow{};
    CreditsTextArea = BitmapRegion{};
    backdrop = BitmapRegion{};
    confirmButton = OwnerDrawRecord{};
}
