/*
 * Runs the front end's modal message box from window description 42 and serves the system alert.
 * PrepareMessageBox reads the description's gadget rectangles once. ShowMessageBox lays the text
 * out with LayoutMessage, sizes and centres the window, adds the message region, one or two
 * buttons and a caption, and draws the text with DrawMessage. It then polls GUI events until
 * MpHelpEvent yields an answer, and removes everything it added. Alerts arrive as window requests
 * whose handler shows the box through the AlertBox pointer and swaps palettes around it.
 */
#include "gui/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/drawutil.h"
#include "gui/frontloop.h"
#include "gui/gadgets.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/mainmenu.h"
#include "gui/ownerdraw.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "hwacl/display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "render/font.h"
#include "render/mappal.h"
#include "render/logbase.h"

namespace {

// OK/Cancel warning box brought to the foreground; the platform's result code is returned
// unchanged and becomes the alert's answer.
int systemAlertBox(const char* text, const char* caption) {
    return plat::MessageBox(0, text, caption, plat::MB_OKCANCEL | plat::MB_ICONWARNING | plat::MB_SETFOREGROUND);
}

// The "mphelp" description's gadgets, read at start.
struct MessageGadget {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
};
// Filled by PrepareMessageBox; they stay zero until then, which is why ShowMessageBox prepares on
// first use.
MessageGadget barGadget, okGadget, cancelGadget, frameGadget, messageGadget;
std::int32_t windowWidth = 0, windowHeight = 0;
// buttonGap is the space between OK's right edge and Cancel's left edge, and pairWidth is both
// buttons plus that gap, the least width the message area is laid out to.
std::int32_t buttonGap = 0, pairWidth = 0;
bool prepared = false;

// head comes first so the WindowRequest pointer handed to serveAlert can be cast back to the whole
// block.
struct AlertBlock {
    WindowRequest head;
    const char* text = nullptr;
    int answer = 0;
};

// answer is written before CompleteWindowRequest, so the block is complete by the time the request
// is marked done.
void serveAlert(WindowRequest* block, std::uint32_t) {
    auto* alert = reinterpret_cast<AlertBlock*>(block);
    // The system's box is drawn in the system's colours; the game's palette
    // comes back once it is answered.
    ShowSystemPalette();
    alert->answer = AlertBox(alert->text, ALERT_CAPTION);
    RealizeGamePalette();
    CompleteWindowRequest(block);
}

}  // namespace

// Starts as the system box; the pointer can be replaced and is what serveAlert calls.
int (*AlertBox)(const char* text, const char* caption) = systemAlertBox;
void (*MessageBoxIdle)() = nullptr;

void LayoutMessage(const char* text, BitmapFont* font, std::int32_t pair, MessageLayout* layout) {
    *layout = MessageLayout{};
    SetFont(font);
    const std::int32_t blank = GetTextWidth(" ");
    // Words at blanks and newlines; every word the table holds is kept.
    const char* p = text ? text : "";
    // Words go into a table of MESSAGE_WORDS entries; text past the last one that fits is dropped.
    // A null text is laid out as an empty one.
    while (*p && layout->wordCount < MESSAGE_WORDS) {
        while (*p == ' ' || *p == '\n') ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\n') ++p;
        MessageWord& word = layout->words[layout->wordCount++];
        word.start = start;
        word.length = static_cast<std::int32_t>(p - start);
        word.width = GetTextWidthN(start, word.length);
    }
    // Lines for the height.
    layout->lineCount = 1;
    std::int32_t running = 0, whole = 0;
    for (int i = 0; i < layout->wordCount; ++i) {
        const MessageWord& word = layout->words[i];
        if (running + word.width > MESSAGE_WRAP_WIDTH) {
            ++layout->lineCount;
            running = 0;
        }
        running += word.width + blank;
    }
    whole = GetTextWidth(text ? text : "");
    // Rows for the drawing.
    const std::int32_t target = whole / layout->lineCount;
    // Rows balance the text instead of filling to the wrap width: a word starts a new row once the
    // current row is wider than the whole width divided by the line count. With a whole width of
    // 300 over 2 lines the target is 150, so words of 100, 100, 100 give rows of 205 and 100.
    std::int32_t row = 0;
    // With no words there are no rows, and DrawMessage's loop draws nothing.
    layout->rowCount = layout->wordCount ? 1 : 0;
    for (int i = 0; i < layout->wordCount; ++i) {
        MessageWord& word = layout->words[i];
        if (row > target) {
            word.startsRow = 1;
            row = 0;
            ++layout->rowCount;
        } else {
            word.startsRow = 0;
            row += blank;
        }
        row += word.width;
        layout->textWidth = std::max(layout->textWidth, row);
    }
    // Lines are one and a half font heights apart.
    layout->lineStep = GetFontHeight(font) * 3 / 2;
    // Area width is the wider of the text and the button pair, plus a 20-pixel margin, rounded up
    // to a multiple of 4: 205 becomes 228. The height uses the line count, not the row count.
    layout->areaWidth = (std::max(layout->textWidth, pair) + 20 + 3) & ~3;
    layout->areaHeight = layout->lineCount * layout->lineStep + 20;
}

void DrawMessage(const MessageLayout& layout, BitmapFont* font, std::uint8_t* pixels, std::int32_t width,
                 std::int32_t height) {
    // Background is palette index 11, with a one-pixel border of index 7 on all four edges.
    std::memset(pixels, 11, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t x = 0; x < width; ++x) pixels[x] = pixels[static_cast<std::size_t>(height - 1) * width + x] = 7;
    for (std::int32_t y = 0; y < height; ++y) pixels[static_cast<std::size_t>(y) * width] = pixels[static_cast<std::size_t>(y) * width + width - 1] = 7;
    BitmapRegion target;
    target.width = target.blitWidth = width;
    target.height = target.blitHeight = height;
    target.pixels = pixels;
    // The pixel buffer becomes the drawing target for PrintAtN between the push and the pop.
    PushLogbase();
    SelectBitmapRegion(&target);
    SetFont(font);
    const std::int32_t blank = GetTextWidth(" ");
    // First baseline sits 10 pixels down, plus the font's ascent.
    std::int32_t y = 10 + GetFontHeight(font) - GetFontDescent(font);
    // Each row runs from a word to the next word marked startsRow and is centred by its width,
    // counting one blank between words.
    for (int first = 0; first < layout.wordCount;) {
        int end = first + 1;
        while (end < layout.wordCount && !layout.words[end].startsRow) ++end;
        std::int32_t rowWidth = 0;
        for (int i = first; i < end; ++i) rowWidth += layout.words[i].width + (i > first ? blank : 0);
        std::int32_t x = (width - rowWidth) / 2;
        for (int i = first; i < end; ++i) {
            PrintAtN(9, x, y, layout.words[i].start, layout.words[i].length);
            x += layout.words[i].width + blank;
        }
        y += layout.lineStep;
        first = end;
    }
    PopLogbase();
}

// Maps the description's gadget names to the ids used here; an unknown name is a fatal error.
std::int32_t MpHelpGetGagetId(const char* name) {
    static const struct {
        const char* name;
        std::int32_t id;
    } table[] = {{"bar", 0}, {"bartxt", 1}, {"ok", 2}, {"cancel", 3}, {"frame", 4}, {"message", 5}};
    for (const auto& entry : table)
        if (std::strcmp(entry.name, name) == 0) return entry.id;
    FatalError("Cannot find Gadget %s in mphelp xlate table", name);
    return -1;
}

// Only button presses answer: gadget 2 (OK) gives 1 and gadget 3 (Cancel) gives 2; anything else
// gives 0 and the box keeps waiting.
int MpHelpEvent(GuiEvent* event) {
    if (event->kind != DM_BUTTONPRESSED && event->kind != DM_OD_BUTT_PRESSED) return 0;
    if (event->b == 2) return 1;
    if (event->b == 3) return 2;
    return 0;
}

// Registers the name lookup and the event handler for window 42 before reading its description.
// With OK at x 10, width 60 and Cancel at x 90, width 60, the gap is 20 and the pair width 140.
void PrepareMessageBox() {
    SetScreenGadgetLookup(42, MpHelpGetGagetId);
    GuiEventHandlers[42] = MpHelpEvent;
    const int winfo = FindWinfo(42);
    const Winfo& description = WinfoStore.windows[winfo];
    windowWidth = description.width;
    windowHeight = description.height;
    auto read = [winfo](int gadgetId, MessageGadget& out) {
        GetWinfoGadgetRect(winfo, gadgetId, &out.x, &out.y, &out.w, &out.h);
    };
    read(0, barGadget);
    read(2, okGadget);
    read(3, cancelGadget);
    read(4, frameGadget);
    read(5, messageGadget);
    buttonGap = cancelGadget.x - okGadget.x - okGadget.w;
    pairWidth = okGadget.w + cancelGadget.w + buttonGap;
    prepared = true;
}

// Kept even when no box can be shown.
char LastGuiMessage[256] = {};

void ShowGuiMessage(const char* message, const char* detail) {
    // The joined text is cut to 255 characters; a null part counts as empty.
    std::snprintf(LastGuiMessage, sizeof LastGuiMessage, "%s%s", message ? message : "", detail ? detail : "");
    if (!FrontEndBuilt) return;
    ShowMessageBox(LastGuiMessage, "", GuiBitmapFonts[GUI_MESSAGE_FONT], 1);
}

int ShowMessageBox(const char* text, const char* title, BitmapFont* font, std::uint8_t kind) {
    if (!prepared) PrepareMessageBox();
    // Static because the layout is large; its word pointers point into text and are valid only
    // during this call.
    static MessageLayout layout;
    LayoutMessage(text, font, pairWidth, &layout);
    // The message gadget's offset inside the frame; the window grows by the text area plus this
    // margin on both sides.
    const std::int32_t marginX = messageGadget.x - frameGadget.x, marginY = messageGadget.y - frameGadget.y;
    GuiWindow window;
    window.windowId = 42;
    window.width = windowWidth + layout.areaWidth + 2 * marginX;
    window.height = windowHeight + layout.areaHeight + 2 * marginY;
    GuiWindow* background = BackgroundWindowRecord();
    // Centred in the background window, or on the desktop size when the background has zero width
    // or height.
    const std::int32_t parentWidth = background->width ? background->width : plat::DESKTOP_WIDTH;
    const std::int32_t parentHeight = background->height ? background->height : plat::DESKTOP_HEIGHT;
    window.x = (parentWidth - window.width) / 2;
    window.y = (parentHeight - window.height) / 2;
    AddWindowRequest(&window, GUI_WINDOW_SIZING | GUI_WINDOW_TOP);

    BitmapRegion message;
    message.x = messageGadget.x;
    message.y = messageGadget.y;
    message.width = message.blitWidth = layout.areaWidth;
    message.height = message.blitHeight = layout.areaHeight;
    message.gadgetId = 5;
    AddBitmapRegion(&message, &window);
    // Static buffer for the region's palette, built by scaling TreePalette with factor 2.
    static std::uint8_t tree[768];
    ScalePalette(tree, TreePalette, 0, 255, 2);
    ChangeBitmapRegionPalette(&message, 0, 255, tree);

    // The buttons move down by the text area's height plus both margins, so they sit below the
    // message.
    const std::int32_t buttonY = okGadget.y + layout.areaHeight + 2 * marginY;
    OwnerDrawRecord ok, cancel;
    ok.gadgetId = 2;
    cancel.gadgetId = 3;
    ok.width = okGadget.w;
    ok.height = okGadget.h;
    cancel.width = cancelGadget.w;
    cancel.height = cancelGadget.h;
    ok.y = cancel.y = buttonY;
    std::snprintf(ok.text, sizeof ok.text, "OK");
    std::snprintf(cancel.text, sizeof cancel.text, "Cancel");
    // Kind 1 shows OK alone at the message area's right edge; otherwise Cancel takes that edge and
    // OK sits one gap to its left.
    const bool twoButtons = kind != 1;
    if (twoButtons) {
        cancel.x = message.x + message.width - ok.width;
        ok.x = cancel.x - buttonGap - ok.width;
    } else {
        ok.x = message.x + message.width - ok.width;
    }
    AddOwnerDrawButton(&ok, &window, OWNERDRAW_PUSH);
    SetOwnerDrawDialogId(&ok, 1);
    if (twoButtons) {
        AddOwnerDrawButton(&cancel, &window, OWNERDRAW_PUSH);
        SetOwnerDrawDialogId(&cancel, 2);
    }
    GuiText caption;
    if (title) {
        std::snprintf(caption.text, sizeof caption.text, "%s", title);
        caption.x = barGadget.x;
        caption.y = barGadget.y;
        caption.gadgetId = 1;
        AddText(&caption, &window);
    }
    // Dialog keys are enabled for the box, and their previous state is put back once it is
    // answered.
    const std::uint8_t previousKeys = EnableDialogKeys(1);
    RevealWindow(&window);
    ChangeKeyboardFocus(ok.slot, 16);
    DrawMessage(layout, font, message.pixels, message.width, message.height);
    ShowBitmapRegion(&message);

    // Polls until an answer arrives; events of other windows are dropped unanswered, and an empty
    // queue runs MessageBoxIdle or sleeps 20 ms.
    int result = 0;
    while (!result) {
        GuiEvent* event = PeekGuiEvent();
        if (!event) {
            if (MessageBoxIdle) MessageBoxIdle();
            else plat::sleepMs(20);
            continue;
        }
        if (event->window && event->window->windowId == 42) result = MpHelpEvent(event);
        DropGuiEvent();
    }
    // Removes what was added, in reverse order; the caption only exists when a title was given.
    EnableDialogKeys(previousKeys);
    ConcealWindow(&window);
    DeleteOwnerDrawButton(&ok);
    if (twoButtons) DeleteOwnerDrawButton(&cancel);
    DeleteBitmapRegion(&message);
    if (title) DeleteText(&caption);
    DeleteWindow(&window);
    return result;
}

// vsnprintf is bounded to leave room for the suffix, so the strcat that follows stays inside the
// ALERT_TEXT_CHARS buffer.
void FormatAlertText(char (&out)[ALERT_TEXT_CHARS], const char* format, std::va_list args) {
    const std::size_t suffix = std::strlen(ALERT_SUFFIX);
    std::vsnprintf(out, sizeof out - suffix, format, args);
    std::strcat(out, ALERT_SUFFIX);
}

// From here on, KBT_ALERT window requests are served by serveAlert.
void InstallAlertRequest() { SetWindowRequestHandler(WindowRequestKind(KBT_ALERT), serveAlert); }
