// Screen text in the game font scaled from the 320 x 200 design space, the
// target printer's styles, the screen message and the in-flight text entry
// driven through the keyboard's own key handler (its ring and Shift states).
#include "render/gameprint.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/gametime.h"
#include "hwacl/tables.h"
#include "input/keyboard.h"
#include "input/scancodes.h"
#include "render/coltab.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "tests/support/fatal_throw.h"

namespace {

// Each Print is one printed string, with its position and colour as the draw table saw them.
struct Print {
    std::string text;
    int x, y, colour;
};
std::vector<Print> prints;
std::vector<std::vector<int>> rects;
int lastGlyphX = INT_MIN;
// The draw table calls this once per glyph. A new Print starts only when the glyph's x does not
// lie right of the previous glyph's, as happens at the start of each string. The whole string is
// then taken from LastGamePrintfText, so the list holds one entry per string rather than one per
// glyph.
void recordGlyph(const GlyphRecord&) {
    if (prints.empty() || TextState.textX <= lastGlyphX)
        prints.push_back({LastGamePrintfText, TextState.textX, TextState.textY, static_cast<int>(TextState.textColour)});
    lastGlyphX = TextState.textX;
}
// The 8-pixel clipped text path hands over its whole string at once, so it is recorded directly.
void recordText8(int colour, int x, int y, const char* text) { prints.push_back({text, x, y, colour}); }
void recordRect(int colour, int x0, int y0, int x1, int y1) { rects.push_back({colour, x0, y0, x1, y1}); }

// This counts the calls to the entry's completion callback. The tests expect it to stay at 0 after
// Escape.
int doneCalls = 0;
void done() { ++doneCalls; }

class ScreenText : public ::testing::Test {
protected:
    // Fatal errors throw for the test's lifetime, so EXPECT_FATAL can catch the bad position type.
    ThrowingFatalScope throwing;
    DrawTable table_{};
    DrawTable* saved_ = nullptr;
    FrameTable* savedFrames_ = nullptr;
    FrameTable frames_{};
    // The buffer has room for 800 x 600, the largest mode the tests use, and every smaller mode
    // fits inside it.
    std::vector<std::uint8_t> screen_ = std::vector<std::uint8_t>(800 * 600);
    LogbaseState savedLogbase_{};
    ScreenSizePair savedScreenSize_{};
    std::uint8_t* savedColourPage_ = nullptr;
    std::uint8_t* savedRasterPage_ = nullptr;
    TextWindowRecord savedTextWindow_{};

    void SetUp() override {
        // KBT is pointed at the build's binary directory, and resetBaseDir re-reads it, so
        // LoadFont finds the font files there. TearDown unsets KBT and resets the base directory
        // again.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        // Bit and byte glyphs, clipped or not, all go to the same recorder, so the tests do not
        // depend on which path a font takes.
        table_.bitGlyph = table_.bitGlyphClipped = table_.byteGlyph = table_.byteGlyphClipped = recordGlyph;
        table_.printText8Clipped = recordText8;
        table_.fillRectClipped = recordRect;
        saved_ = CurrentDrawTable;
        savedFrames_ = CurrentFrameTable;
        CurrentDrawTable = &table_;
        frames_.enterBitmap = [](std::uint8_t*) {};
        frames_.leaveBitmap = [] {};
        CurrentFrameTable = &frames_;
        // The target, its size, the colour pages and the text window are
        // the fixture's own: the ones in force before are put back after.
        savedLogbase_ = Logbase;
        savedScreenSize_ = CurrentScreenSize;
        savedColourPage_ = ColourPage;
        savedRasterPage_ = RasterColourPage;
        savedTextWindow_ = TextWindow;
        mode(320, 200);
        prints.clear();
        rects.clear();
        lastGlyphX = INT_MIN;
        doneCalls = 0;
        GameTextSuppressed = 0;
        // An empty layout code selects the default layout, which gives QWYAZ for the scan codes in
        // the layout test.
        KeyboardLayoutCode[0] = '\0';
        EndTextEntry();
        ClearGameKeys();
        ClearKeyRing();
        FrameTicks = 1;
    }
    void TearDown() override {
        Logbase = savedLogbase_;
        CurrentScreenSize = savedScreenSize_;
        ColourPage = savedColourPage_;
        RasterColourPage = savedRasterPage_;
        TextWindow = savedTextWindow_;
        ResetViewClip();
        CurrentDrawTable = saved_;
        CurrentFrameTable = savedFrames_;
        EndTextEntry();
        ClearGameKeys();
        ClearKeyRing();
        unsetenv("KBT");
        resetBaseDir();
    }
    // Sets the target, the screen size, the text window and the clip window to the whole of a
    // width by height screen.
    void mode(int width, int height) {
        SetLogbase(screen_.data(), width, height);
        CurrentScreenSize = {width, height};
        SetTextWindow(0, width - 1, 0, height - 1);
        SetClipWindow(0, width - 1, 0, height - 1);
    }
    // The scan code goes in bits 16 and up of lParam, as in a Windows WM_KEYDOWN message. The
    // keyboard's own handler then turns it into the key ring and key states.
    static void key(int code) { GameKeyHandler(0, plat::WM_KEYDOWN, 0, static_cast<plat::LPARAM>(code) << 16); }
    // All the codes are queued before a single UpdateTextEntry, which takes them off the ring in
    // order.
    static void type(const std::vector<int>& codes) {
        for (int code : codes) key(code);
        UpdateTextEntry();
    }
    static std::int32_t width(const char* text, const char* font, int size) {
        SetFont(LoadFont(font, size));
        return GetTextWidth(text);
    }
};

TEST_F(ScreenText, PositionTypesAcrossTheModes) {
    struct Case {
        int width, height, position;
        const char* font;  // the game font of the mode
        int size;
        // Position 1 right-aligns the text 5 pixels from the edge, and position 2 centres it. Each
        // mode has its own game font, so the expected x is measured with that font.
        int x;  // -1: W - width - 5, -2: centred
        int y;
    } cases[] = {
        {320, 200, 0, "hudfont", 8, 5, 50},   {320, 200, 1, "hudfont", 8, -1, 50},
        {320, 200, 2, "hudfont", 8, -2, 50},  {640, 480, 2, "newhud", 7, -2, 100},
        {800, 600, 1, "newhud", 13, -1, 150},
    };
    for (const Case& c : cases) {
        mode(c.width, c.height);
        prints.clear();
        lastGlyphX = INT_MIN;
        // GamePrintf returns 1 when it prints. When GameTextSuppressed is set, it returns 0 and
        // prints nothing.
        EXPECT_EQ(GamePrintf(12, c.position, 50, 0, "SCORE %d", 42), 1);
        const std::int32_t w = width("SCORE 42", c.font, c.size);
        const int x = c.x == -1 ? c.width - w - 5 : c.x == -2 ? (c.width - w) / 2 : c.x;
        ASSERT_FALSE(prints.empty()) << c.width << " " << c.position;
        EXPECT_EQ(prints[0].x, x) << c.width << " " << c.position;
        EXPECT_EQ(prints[0].text, "SCORE 42");
        EXPECT_EQ(prints[0].colour, 12);
    }
    EXPECT_FATAL(GamePrintf(12, 3, 50, 0, "X"), "Unreconised position type 3 in GamePrintf");
    GameTextSuppressed = 1;
    prints.clear();
    EXPECT_EQ(GamePrintf(12, 0, 50, 0, "HIDDEN"), 0);
    EXPECT_EQ(GamePrintfAt(12, 0, 50, 0, "HIDDEN"), 0);
    EXPECT_TRUE(prints.empty());
}

TEST_F(ScreenText, DesignPointsScaleWithTheMode) {
    struct Case {
        int width, height, x, y, px;
    } cases[] = {{320, 200, 101, 20, 101}, {640, 480, 101, 20, 202}, {800, 600, 101, 20, 252}};
    for (const Case& c : cases) {
        mode(c.width, c.height);
        prints.clear();
        lastGlyphX = INT_MIN;
        // Passing "%n" as an argument checks that the text is printed as given, and never used as
        // a format.
        GamePrintfAt(7, c.x, c.y, 0, "%s", "%n");
        ASSERT_FALSE(prints.empty());
        EXPECT_EQ(prints[0].x, c.px) << c.width;
        EXPECT_EQ(LastGamePrintfText, std::string("%n")) << "texts print through %s";
    }
}

TEST_F(ScreenText, TargetStylesAndTheScreenMessage) {
    TargetPrintf(9, 0, 30, 40, "%d UNITS", 3);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].text, "3 UNITS");
    EXPECT_EQ(prints[0].x, 30);
    // Style 0 is 8 pixels a character and style 2 is 6, so "ABCD" measures 32 and 24.
    EXPECT_EQ(TargetTextWidth(0, "%s", "ABCD"), 32);
    EXPECT_EQ(TargetTextWidth(2, "%s", "ABCD"), 24);
    prints.clear();
    mode(800, 600);
    SetScreenMessage("%s%n");
    FrameTicks = 100;
    int shown = 0;
    for (int frame = 0; frame < 5; ++frame) {
        const std::size_t before = prints.size();
        ShowScreenMessage();
        shown += prints.size() > before;
    }
    // The message lasts 250 ticks and each frame takes 100. It shows with 250, 150 and 50 left,
    // then stops, giving 3 of the 5 frames.
    EXPECT_EQ(shown, 3) << "250 ticks at 100 a frame";
    ASSERT_FALSE(prints.empty());
    EXPECT_EQ(prints[0].text, "%s%n") << "style 1 - 2 at 800 x 600: the 8-pixel text, printed literally";
}

TEST_F(ScreenText, EntryTypesShiftsAndIsAccepted) {
    char destination[8];
    // The arguments are the destination, the prompt, the callback, the design x and y, and the tag
    // read back from entryTag.
    StartTextEntry(destination, "NOTE:", done, 10, 60, 1);
    EXPECT_TRUE(IsTextEntryActive());
    EXPECT_EQ(TextEntry.entryTag, 1);
    StartTextEntry(destination, "OTHER", nullptr, 0, 0, 0);
    EXPECT_EQ(TextEntry.onDone, done) << "ignored while one is open";
    type({14});
    EXPECT_EQ(TextEntry.length, 0) << "Backspace on an empty text";
    // Letters come out upper-case, and 57 gives a space.
    type({35, 18, 38, 38, 24, 57, 2});  // h e l l o space 1
    EXPECT_STREQ(TextEntry.text, "HELLO 1");
    GameKeyState[KEY_LSHIFT] = 1;
    // With Shift held, code 2 gives '!'. Code 12 adds nothing.
    type({2, 12});  // ! and a code that is ignored
    GameKeyState[KEY_LSHIFT] = 0;
    EXPECT_STREQ(TextEntry.text, "HELLO 1!");
    type({14});
    EXPECT_STREQ(TextEntry.text, "HELLO 1");
    // UpdateTextEntry returns 1 while an entry is open.
    EXPECT_EQ(UpdateTextEntry(), 1);
    // Code 28 accepts the entry: the callback runs, the text is copied into the destination and
    // the entry closes. The 8-byte destination holds the 7 characters and the terminator.
    type({28});
    EXPECT_FALSE(IsTextEntryActive());
    EXPECT_EQ(doneCalls, 1);
    EXPECT_STREQ(destination, "HELLO 1") << "cut to the destination's size";
    EXPECT_EQ(TextEntry.length, 0);
}

TEST_F(ScreenText, FortyCharactersEscapeAndLayouts) {
    char destination[64] = "KEPT";
    StartTextEntry(destination, nullptr, done, 10, 60, 0);
    // Three batches of fourteen 'A's make 42 presses, and the entry stops at 40.
    for (int batch = 0; batch < 3; ++batch) type(std::vector<int>(14, 30));
    EXPECT_EQ(TextEntry.length, 40) << "the 41st and 42nd characters are ignored";
    // Code 1 cancels: the entry closes without calling the callback or touching the destination.
    type({1});
    EXPECT_FALSE(IsTextEntryActive());
    EXPECT_EQ(doneCalls, 0);
    EXPECT_STREQ(destination, "KEPT") << "Escape leaves the destination";
    struct Case {
        const char* layout;
        const char* typed;  // codes 16, 17, 21, 30, 44
    } cases[] = {{"", "QWYAZ"}, {"fr", "AZYQW"}, {"gr", "QWZAY"}};
    for (const Case& c : cases) {
        std::snprintf(KeyboardLayoutCode, sizeof KeyboardLayoutCode, "%s", c.layout);
        StartTextEntry(destination, nullptr, nullptr, 0, 0, 0);
        type({16, 17, 21, 30, 44, 28});
        EXPECT_STREQ(destination, c.typed) << "layout '" << c.layout << "'";
    }
}

TEST_F(ScreenText, PromptTextAndCursorAt800) {
    mode(800, 600);
    char destination[8];
    // At 800 x 600, design point (10, 60) scales to (25, 180), since 10 * 800 / 320 = 25 and 60 *
    // 600 / 200 = 180.
    StartTextEntry(destination, "%n MSG", nullptr, 10, 60, 0);
    type({30});
    // 25 ticks take the blink count past 20, so the cursor rectangle is drawn.
    FrameTicks = 25;
    UpdateTextEntry();
    // Each text prints twice (shadow, then text): the text's own print is the
    // one at the smaller position.
    auto at = [](const char* text) {
        Print found{"", INT_MAX, INT_MAX, 0};
        for (const Print& p : prints)
            if (p.text == text && p.x <= found.x && p.y <= found.y) found = p;
        return found;
    };
    EXPECT_EQ(at("%n MSG").x, 25);
    EXPECT_EQ(at("%n MSG").y, 180);
    EXPECT_EQ(at("A").x, 25);
    // 8 design rows at 600 / 200 make 24 pixels, so the typed text sits at 180 + 24 = 204.
    EXPECT_EQ(at("A").y, 204) << "8 design rows below the prompt";
    ASSERT_FALSE(rects.empty()) << "the cursor shows past 20 blink ticks";
    const std::int32_t w = width("A", "newhud", 13);
    // The cursor is a colour 254 block 7 pixels wide and rows 204 to 207, starting right after the
    // typed text's width.
    EXPECT_EQ(rects.back(), (std::vector<int>{254, 25 + w, 204, 25 + w + 7, 207}));
}

}  // namespace
