// Screen text over the 3D view and the in-flight text entry: texts placed in
// a 320 x 200 design space and scaled to the screen mode in its game font,
// formatted text on the drawing target in one of three styles, the timed
// screen message and the one-line entry with which the player types a chat
// message or a note. Callers: the status-text pass of the main loop, the
// overlays, the cockpit's readouts, the AWACS screen, the key commands. Game
// thread only.
#pragma once

#include <cstdint>
#include <span>


// The screen-size shift of the current target: 0 below 640 wide, 1 below
// 800, 2 from 800 on.
int ScreenSizeShift();

// While set, GamePrintf and GamePrintfAt print nothing (and answer 0).
extern std::uint8_t GameTextSuppressed;
// The last text GamePrintf or GamePrintfAt formatted (empty before the first).
extern char LastGamePrintfText[128];
// The prints since the log was last cleared, the first GAME_PRINT_LOG kept:
// what the overlays put on the screen, for the debug page and the tests.
// position is 0-2 for GamePrintf, -1 for GamePrintfAt (then x holds its x);
// target is the pixel buffer that was the drawing target.
struct GamePrintRecord {
    int colour, position, x, y, shadow;
    char text[128];
    const std::uint8_t* target;
};
constexpr int GAME_PRINT_LOG = 64;
extern GamePrintRecord GamePrintLog[GAME_PRINT_LOG];
extern int GamePrintCount;
void ClearGamePrintLog();

// Prints in the game font of the mode at design row y (scaled by 1, 2 or 3)
// and x by position type: 0 left (5), 1 right (W - width - 5), 2 centred.
// Another type is fatal "Unreconised position type %d in GamePrintf". A
// non-zero shadow prints with shadow colour 180. 0 when suppressed, else 1.
int GamePrintf(int colour, int position, int y, int shadow, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The same at design point (x, y): 640 doubles both, 800 takes x x 2.5
// (truncated) and y x 3.
int GamePrintfAt(int colour, int x, int y, int shadow, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Formats and prints on the drawing target: style 1 the small cockpit font,
// 2 the 6 x 7 screen font, else the drawing table's 8-pixel text (slot 40).
void TargetPrintf(int colour, int style, int x, int y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
std::int32_t TargetTextWidth(int style, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The screen message: SetScreenMessage keeps it for 250 ticks;
// ShowScreenMessage prints it each frame while its timer lasts.
constexpr std::int16_t SCREEN_MESSAGE_TICKS = 250;
void SetScreenMessage(const char* text);
void ShowScreenMessage();

// ---- text entry ---------------------------------------------------------------------

constexpr int TEXT_ENTRY_MAX = 40;
struct TextEntryState {
    std::uint8_t entryActive;
    std::span<char> destination;  // where Enter copies the text (cut to its size, terminated)
    const char* prompt;           // may be null
    void (*onDone)();             // may be null
    std::int16_t entryX, entryY;  // design space
    std::int16_t entryTag;        // the chat's addressee
    char text[TEXT_ENTRY_MAX + 1];
    std::uint16_t length;
    std::int16_t blink;
};
extern TextEntryState TextEntry;

// Opens the entry (ignored while one is open): clears the key ring and the
// Shift states, keeps the arguments, empties the text.
void StartTextEntry(std::span<char> destination, const char* prompt, void (*onDone)(), int x, int y, int tag);
// Once a frame: draws prompt, text and cursor and takes the keys of the key
// ring (Escape cancels, Backspace, Enter copies the text and calls onDone).
// 1 while the entry is still open afterwards.
int UpdateTextEntry();
bool IsTextEntryActive();
// Closes the entry and empties its text.
void EndTextEntry();
