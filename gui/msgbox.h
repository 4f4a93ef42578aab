// Message boxes: the front end's own modal box (window 42, "mphelp"), its
// message word-wrapped in a bitmap font with OK or OK and Cancel; and the
// alert in the system's box that lets the player resume or end the program.
#pragma once

#include <cstdarg>
#include <cstdint>

struct BitmapFont;
struct GuiEvent;

constexpr int MESSAGE_WORDS = 64;        // words a message can hold
constexpr int MESSAGE_WRAP_WIDTH = 260;  // the line count's running width limit
constexpr int ALERT_TEXT_CHARS = 512;    // the alert's text with its suffix and end mark
constexpr const char* ALERT_SUFFIX = "\nSelect OK to resume or CANCEL to exit";
constexpr const char* ALERT_CAPTION = "KBT Q71 Vardex";

struct MessageWord {
    const char* start = nullptr;  // null ends the table
    std::int32_t length = 0;
    std::int32_t width = 0;
    std::uint8_t startsRow = 0;
};

// The layout of a message: its words, line count, rows and text area.
struct MessageLayout {
    MessageWord words[MESSAGE_WORDS + 1];
    std::int32_t wordCount = 0;
    std::int32_t lineCount = 0;
    std::int32_t rowCount = 0;
    std::int32_t textWidth = 0;
    std::int32_t lineStep = 0;
    std::int32_t areaWidth = 0;
    std::int32_t areaHeight = 0;
};

// Splits the text at blanks and newlines and lays it out in the font, with the
// button pair's width as the least width.
void LayoutMessage(const char* text, BitmapFont* font, std::int32_t pairWidth, MessageLayout* layout);
// Draws the laid-out message into width x height pixels: fill 11, edges 7,
// rows centred in colour 9.
void DrawMessage(const MessageLayout& layout, BitmapFont* font, std::uint8_t* pixels, std::int32_t width,
                 std::int32_t height);

// Fills the message window's records from the "mphelp" description.
void PrepareMessageBox();
// Modal: 1 for OK, 2 for Cancel. Kind 1 shows OK alone.
int ShowMessageBox(const char* text, const char* title, BitmapFont* font, std::uint8_t kind);
// The interface's message font: the slot of GuiBitmapFonts (TOPAZPRO) its messages use.
constexpr int GUI_MESSAGE_FONT = 1;
// The two texts joined (message first, at most 255 characters) in an OK-only
// box with an empty title in the message font. Before the front end is built
// (or after it is torn down) there is no interface to show it in: the text is
// only kept.
void ShowGuiMessage(const char* message, const char* detail = nullptr);
// The text of the last ShowGuiMessage.
extern char LastGuiMessage[256];
int MpHelpEvent(GuiEvent* event);
std::int32_t MpHelpGetGagetId(const char* name);
// The alert's text: the formatted message cut to leave room for the suffix, then the suffix.
void FormatAlertText(char (&out)[ALERT_TEXT_CHARS], const char* format, std::va_list args);
// The window thread's handler of the alert request.
void InstallAlertRequest();
// The system box the alert shows (tests install a recorder).
extern int (*AlertBox)(const char* text, const char* caption);
// Runs while the box waits with no event (the headless input script); null:
// the box sleeps a tick.
extern void (*MessageBoxIdle)();
