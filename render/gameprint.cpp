/*
 * Screen text for the game thread. GamePrintf and GamePrintfAt format into LastGamePrintfText, log
 * the print, pick the game font from the screen width's shift, scale the 320-wide design position
 * and draw, then restore the caller's text state. TargetPrintf draws formatted text directly on
 * the drawing target in one of three fonts. A timed screen message is redrawn each frame until its
 * tick count runs out. A one-line text entry is opened with StartTextEntry and then driven by
 * UpdateTextEntry once per frame, which draws it and consumes the key ring until Enter or Escape
 * closes it.
 */
#include "render/gameprint.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cockpit/avm.h"
#include "cockpit/smallfont.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "hwacl/tables.h"
#include "input/keyboard.h"
#include "input/scancodes.h"
#include "render/blit.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "sim/overlays.h"

// Checked before any formatting, so a suppressed print changes neither LastGamePrintfText nor the
// log.
std::uint8_t GameTextSuppressed = 0;
char LastGamePrintfText[128] = {};
GamePrintRecord GamePrintLog[GAME_PRINT_LOG] = {};
// Keeps counting past GAME_PRINT_LOG, so it tells how many prints happened even when only the
// first 64 are stored.
int GamePrintCount = 0;
TextEntryState TextEntry{};

namespace {

constexpr int SHADOW_COLOUR = 180;

// Copied by SetScreenMessage, cut to 127 characters and terminated.
char screenMessage[128] = {};
// In game ticks; ShowScreenMessage counts it down by FrameTicks.
std::int16_t screenMessageTimer = 0;

// The design width of each shift; only GamePrintf uses it, to place right-aligned and centred text
// in screen pixels.
int screenWidth(int shift) { return shift == 0 ? 320 : shift == 1 ? 640 : 800; }

// The text state of the caller comes back when a print in the game font
// ends: the font, its glyph routines and the pen are the caller's.
struct KeepTextState {
    // Copied at construction, so every return path, including GamePrintfAt's early return when no
    // font is available, puts the caller's state back.
    TextStateRecord saved = TextState;
    ~KeepTextState() { TextState = saved; }
};

// Prints the formatted text at (x, y) in the game font of the mode.
void printText(int colour, std::int32_t x, std::int32_t y, int shadow, const char* text) {
    if (shadow != 0) {
        PrintAtShadowed(colour, SHADOW_COLOUR, x, y, text);
    } else {
        PrintAt(colour, x, y, text);
    }
}

// Selects the game font; false when it cannot be loaded or the drawing table
// has no glyph routines (nothing can be printed).
bool selectGameFont(int shift) {
    // Bit fonts need the table's bit glyph routines and byte fonts the byte ones; both the plain
    // and the clipped routine must be present.
    BitmapFont* font = GameFont(shift);
    if (font == nullptr || CurrentDrawTable == nullptr) return false;
    const DrawTable& table = *CurrentDrawTable;
    const bool bits = (font->flags & FONT_FLAG_BITS) != 0;
    if (bits ? (table.bitGlyph == nullptr || table.bitGlyphClipped == nullptr)
             : (table.byteGlyph == nullptr || table.byteGlyphClipped == nullptr))
        return false;
    SetFont(font);
    return true;
}

// Keeps the formatted text (LastGamePrintfText) in the print log.
void logPrint(int colour, int position, int x, int y, int shadow) {
    // Runs before any font selection, so prints are logged even when nothing can be drawn or the
    // position type is fatal.
    if (GamePrintCount < GAME_PRINT_LOG) {
        GamePrintRecord& record = GamePrintLog[GamePrintCount];
        // The target field records Logbase.buffer, the pixel buffer being drawn into at the time
        // of the print.
        record = {colour, position, x, y, shadow, {}, Logbase.buffer};
        std::snprintf(record.text, sizeof record.text, "%s", LastGamePrintfText);
    }
    ++GamePrintCount;
}

// For example, x = 101 gives 101 at shift 0, 202 at shift 1 and 505 / 2 = 252 at shift 2; y = 10
// gives 30 at shift 2.
std::int32_t scaleX(int shift, std::int32_t x) { return shift == 0 ? x : shift == 1 ? 2 * x : x * 5 / 2; }
std::int32_t scaleY(int shift, std::int32_t y) { return y * (shift + 1); }

}  // namespace

void ClearGamePrintLog() {
    GamePrintCount = 0;
    LastGamePrintfText[0] = '\0';
}

// A 1024-wide target gives 2, 700 gives 1 and 320 gives 0.
int ScreenSizeShift() {
    const std::int32_t width = CurrentScreenSize.width;
    return width >= 800 ? 2 : width >= 640 ? 1 : 0;
}

int GamePrintf(int colour, int position, int y, int shadow, const char* format, ...) {
    if (GameTextSuppressed) return 0;
    va_list args;
    va_start(args, format);
    std::vsnprintf(LastGamePrintfText, sizeof LastGamePrintfText, format, args);
    va_end(args);
    logPrint(colour, position, 0, y, shadow);
    const int shift = ScreenSizeShift();
    const int width = screenWidth(shift);
    KeepTextState keep;
    const bool haveFont = selectGameFont(shift);
    // Without a font the width is 0 and nothing is drawn below, but the call still returns 1.
    const std::int32_t textWidth = haveFont ? GetTextWidth(LastGamePrintfText) : 0;
    // x is computed in screen pixels and is not scaled: at shift 1 with text 100 pixels wide,
    // position 1 gives 640 - 100 - 5 = 535 and position 2 gives 270.
    std::int32_t x = 0;
    switch (position) {
    case 0: x = 5; break;
    case 1: x = width - textWidth - 5; break;
    case 2: x = (width - textWidth) / 2; break;
    default:
        FatalError("Unreconised position type %d in GamePrintf", position);
        return 0;
    }
    if (haveFont) printText(colour, x, scaleY(shift, y), shadow, LastGamePrintfText);
    return 1;
}

int GamePrintfAt(int colour, int x, int y, int shadow, const char* format, ...) {
    if (GameTextSuppressed) return 0;
    va_list args;
    va_start(args, format);
    std::vsnprintf(LastGamePrintfText, sizeof LastGamePrintfText, format, args);
    va_end(args);
    logPrint(colour, -1, x, y, shadow);
    const int shift = ScreenSizeShift();
    KeepTextState keep;
    // Returns 1 even when nothing is drawn, matching GamePrintf when no font is available.
    if (!selectGameFont(shift)) return 1;
    const std::int32_t px = scaleX(shift, x), py = scaleY(shift, y);
    SetTextPos(px, py);
    printText(colour, px, py, shadow, LastGamePrintfText);
    return 1;
}

void TargetPrintf(int colour, int style, int x, int y, const char* format, ...) {
    // Formatted text is cut to 255 characters.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    switch (style) {
    case 1: DrawSmallText(colour, x, y, text); break;
    case 2: PrintFont6x7(static_cast<std::uint8_t>(colour), x, y, text); break;
    default:
        // The default style draws nothing when the drawing table or its 8-pixel clipped routine is
        // missing.
        if (CurrentDrawTable != nullptr && CurrentDrawTable->printText8Clipped != nullptr)
            CurrentDrawTable->printText8Clipped(colour, x, y, text);
        break;
    }
}

std::int32_t TargetTextWidth(int style, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Widths are 6 or 8 pixels per character, so "ABC" measures 18 in style 2 and 24 in the
    // default style; style 1 is measured by the small font itself.
    const auto length = static_cast<std::int32_t>(std::strlen(text));
    if (style == 1) return TextWidthSmallFont(text);
    return style == 2 ? 6 * length : 8 * length;
}

void SetScreenMessage(const char* text) {
    std::snprintf(screenMessage, sizeof screenMessage, "%s", text);
    // Each new message restarts the full 250 ticks, even if one is still showing.
    screenMessageTimer = SCREEN_MESSAGE_TICKS;
}

void ShowScreenMessage() {
    if (screenMessageTimer <= 0) return;
    // The style is 1 - shift: small font at shift 0, and the default 8-pixel text at shifts 1 and
    // 2 (styles 0 and -1). The point (17, 17) is not scaled.
    TargetPrintf(6, 1 - ScreenSizeShift(), 17, 17, "%s", screenMessage);
    // With FrameTicks at 5, 250 ticks last 50 frames; the timer stops at 0.
    screenMessageTimer = static_cast<std::int16_t>(screenMessageTimer - FrameTicks);
    if (screenMessageTimer < 0) screenMessageTimer = 0;
}

// ---- text entry ---------------------------------------------------------------------

void StartTextEntry(std::span<char> destination, const char* prompt, void (*onDone)(), int x, int y, int tag) {
    if (TextEntry.entryActive) return;
    // Emptying the ring drops keys typed before the entry opened.
    ClearKeyRing();
    GameKeyState[KEY_LSHIFT].store(0, std::memory_order_relaxed);
    GameKeyState[KEY_RSHIFT].store(0, std::memory_order_relaxed);
    // The reset empties the text and zeroes its length and the blink counter.
    TextEntry = TextEntryState{};
    TextEntry.destination = destination;
    TextEntry.prompt = prompt;
    TextEntry.onDone = onDone;
    // Values outside the int16 range are truncated by these casts.
    TextEntry.entryX = static_cast<std::int16_t>(x);
    TextEntry.entryY = static_cast<std::int16_t>(y);
    TextEntry.entryTag = static_cast<std::int16_t>(tag);
    TextEntry.entryActive = 1;
}

bool IsTextEntryActive() { return TextEntry.entryActive != 0; }

void EndTextEntry() { TextEntry = TextEntryState{}; }

namespace {

// The scan code a layout's keys carry: French swaps A/Q and Z/W, German Y/Z.
int layoutCode(int code) {
    // The layout is chosen by the first letter of KeyboardLayoutCode, in either case; any other
    // letter leaves every code unchanged.
    const char first = KeyboardLayoutCode[0];
    if (first == 'f' || first == 'F') {
        if (code == 16) return 30;
        if (code == 30) return 16;
        if (code == 17) return 44;
        if (code == 44) return 17;
    } else if (first == 'g' || first == 'G') {
        if (code == 21) return 44;
        if (code == 44) return 21;
    }
    return code;
}

bool producesCharacter(int code) {
    // Only codes in these ranges are looked up in the character tables; other keys are ignored.
    return (code >= 2 && code <= 11) || (code >= 15 && code <= 27) || (code >= 30 && code <= 41) ||
           (code >= 43 && code <= 53) || code == 55 || code == 57;
}

}  // namespace

int UpdateTextEntry() {
    if (!TextEntry.entryActive) return 0;
    const int shift = ScreenSizeShift();
    // Both windows cover the whole drawing target, so the entry can be drawn anywhere on it.
    SetTextWindow(0, Logbase.width - 1, 0, Logbase.height - 1);
    SetClipWindow(0, Logbase.width - 1, 0, Logbase.height - 1);
    std::int32_t y = TextEntry.entryY;
    if (TextEntry.prompt != nullptr) {
        GamePrintfAt(12, TextEntry.entryX, y, 1, "%s", TextEntry.prompt);
        // The text goes one design row of 8 below the prompt: entryY 100 puts it at 108, which is
        // 216 on screen at shift 1.
        y += 8;
    }
    // The cursor follows the text at the scale the text is printed at.
    std::int32_t textWidth = 0;
    {
        KeepTextState keep;
        if (selectGameFont(shift)) textWidth = GetTextWidth(TextEntry.text);
    }
    // Both parts are in screen pixels: at shift 1 with entryX 20 and text 48 pixels wide, the
    // cursor starts at 88.
    const std::int32_t cursorX = textWidth + scaleX(shift, TextEntry.entryX);
    TextEntry.blink = static_cast<std::int16_t>(TextEntry.blink + FrameTicks);
    // Subtracting 40 once keeps the counter cycling within 40 ticks; the cursor shows while the
    // counter is above 20, about half of each cycle.
    if (TextEntry.blink > 40) TextEntry.blink = static_cast<std::int16_t>(TextEntry.blink - 40);
    if (TextEntry.blink > 20 && CurrentDrawTable != nullptr && CurrentDrawTable->fillRectClipped != nullptr)
        CurrentDrawTable->fillRectClipped(254, cursorX, scaleY(shift, y), cursorX + scaleX(shift, 3), scaleY(shift, y + 1));
    GamePrintfAt(254, TextEntry.entryX, y, 1, "%s", TextEntry.text);

    enum class End { None, Accepted, Cancelled } end = End::None;
    // Every key of the ring is taken; those after the entry's end are dropped.
    for (int key = ReadKeyRing(); key != -1; key = ReadKeyRing()) {
        // Keys after Enter or Escape are still read, so the ring is empty when the entry closes.
        if (end != End::None) continue;
        if (key == KEY_ESC) {
            end = End::Cancelled;
        } else if (key == 14) {
            // Removes the last character; does nothing on empty text.
            if (TextEntry.length > 0) TextEntry.text[--TextEntry.length] = '\0';
        } else if (key == KEY_ENTER) {
            if (!TextEntry.destination.empty()) {
                // The copy is cut to leave room for the terminator: 10 characters into an 8-byte
                // destination copy 7. With an empty destination nothing is copied, but the entry
                // is still accepted.
                const std::size_t n = std::min<std::size_t>(TextEntry.length, TextEntry.destination.size() - 1);
                std::memcpy(TextEntry.destination.data(), TextEntry.text, n);
                TextEntry.destination[n] = '\0';
            }
            end = End::Accepted;
        } else if (TextEntry.length < TEXT_ENTRY_MAX && producesCharacter(key)) {
            const int code = layoutCode(key);
            const bool shifted = GameKeyState[KEY_LSHIFT].load(std::memory_order_relaxed) != 0 ||
                                 GameKeyState[KEY_RSHIFT].load(std::memory_order_relaxed) != 0;
            // The layout-adjusted code indexes the shifted or plain table. Lowercase letters are
            // then upper-cased, so letters come out as capitals either way. A zero entry adds
            // nothing.
            char c = (shifted ? ShiftedScanCodeChars : ScanCodeChars)[code];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != '\0') {
                TextEntry.text[TextEntry.length++] = c;
                TextEntry.text[TextEntry.length] = '\0';
            }
        }
    }
    if (end == End::Accepted) {
        void (*done)() = TextEntry.onDone;
        // onDone runs before EndTextEntry, so it can still read TextEntry's text and tag.
        if (done != nullptr) done();
        EndTextEntry();
    } else if (end == End::Cancelled) {
        EndTextEntry();
    }
    // Returns 0 on the frame in which the entry ends.
    return TextEntry.entryActive ? 1 : 0;
}
