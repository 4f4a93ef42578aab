// The exclusive full-screen display: surfaces, flips, palettes, restore, the
// presenter's picture of the flipped frame, and the GDI stretch and system palette.
#include "platform/exclusive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/system.h"
#include "platform/window.h"

using namespace plat;

namespace {

// Every message goes to DefWindowProc. The tests only need a registered class, not any message
// handling of their own.
LRESULT plainProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// Green falls from 255 to 0, so all 256 entries differ. Entry 100, for example, has red (400 &
// 0xFC) = 144, green 155 and blue (700 & 0xFC) = 188.
std::vector<PaletteEntry> rampPalette() {
    std::vector<PaletteEntry> entries(256);
    for (int i = 0; i < 256; ++i)
        entries[static_cast<std::size_t>(i)] =
            PaletteEntry{static_cast<std::uint8_t>((i * 4) & 0xFC), static_cast<std::uint8_t>(255 - i),
                         static_cast<std::uint8_t>((i * 7) & 0xFC), 0};
    return entries;
}

// An entry is packed as 0x00RRGGBB, the form desktopPixels returns; {1, 2, 3} becomes 0x010203.
std::uint32_t xrgb(const PaletteEntry& e) {
    return (static_cast<std::uint32_t>(e.red) << 16) | (static_cast<std::uint32_t>(e.green) << 8) | e.blue;
}

class ExclusiveDisplay : public ::testing::Test {
protected:
    // Both the window system and the display are reset before and after each test, so modes,
    // palettes, windows and injected failures do not carry over into the next test.
    void SetUp() override {
        resetWindowSystem();
        resetDisplay();
        WindowClass windowClass;
        windowClass.name = "Game";
        windowClass.proc = plainProc;
        ASSERT_TRUE(RegisterClass(windowClass));
        // The game window is a visible popup over the whole default desktop, and it is the window
        // that takes the exclusive level.
        window = CreateWindow("Game", "Game", WS_POPUP | WS_VISIBLE, 0, 0, DESKTOP_WIDTH, DESKTOP_HEIGHT, 0, 0);
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        resetDisplay();
        resetWindowSystem();
    }

    // Exclusive at width x height x 8 with surfaces over `memory` and the ramp palette.
    void enter(int width, int height) {
        // There is one palette index byte per pixel, and the pitch equals the width, as passed to
        // displaySetOffscreenMemory.
        memory.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        // The calls go in this order: object, cooperative level, mode, primary, offscreen, memory,
        // palette. ModesLevelsAndInjectedResults shows that a primary is refused without the
        // exclusive level.
        ASSERT_EQ(displayCreateObject(), DisplayResult::Ok);
        ASSERT_EQ(displaySetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_ALLOWMODEX),
                  DisplayResult::Ok);
        ASSERT_EQ(displaySetMode(width, height, 8), DisplayResult::Ok);
        ASSERT_EQ(displayCreatePrimary(), DisplayResult::Ok);
        ASSERT_EQ(displayCreateOffscreen(width, height), DisplayResult::Ok);
        ASSERT_EQ(displaySetOffscreenMemory(memory.data(), width), DisplayResult::Ok);
        palette = rampPalette();
        ASSERT_EQ(displayCreatePalette(palette.data()), DisplayResult::Ok);
    }

    // The offscreen surface is copied to the back buffer and then flipped. A blit that fails
    // returns its result, and no flip happens.
    DisplayResult present(int width, int height) {
        DisplayResult result = displayBltFast(width, height);
        return result == DisplayResult::Ok ? displayFlip() : result;
    }

    Hwnd window = 0;
    std::vector<std::uint8_t> memory;
    std::vector<PaletteEntry> palette;
};

TEST_F(ExclusiveDisplay, PresenterShowsTheFlippedFrameThroughItsPaletteHeadless) {
    enter(800, 600);
    // i * 31 gives neighbouring pixels different indices, and the i / 800 term shifts the pattern
    // on each row.
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 31 + i / 800);
    ASSERT_EQ(present(800, 600), DisplayResult::Ok);
    // In an 800 x 600 mode the desktop has exactly one pixel for each frame byte.
    std::vector<std::uint32_t> desktop = desktopPixels();
    ASSERT_EQ(desktop.size(), memory.size());
    int wrong = 0;
    for (std::size_t i = 0; i < memory.size(); ++i)
        if (desktop[i] != xrgb(palette[memory[i]])) ++wrong;
    EXPECT_EQ(wrong, 0) << "every pixel is the palette entry of the frame's byte";
    // A palette change shows the same frame in the new colours.
    palette[memory[0]] = PaletteEntry{1, 2, 3, 0};
    ASSERT_EQ(displaySetPaletteEntries(palette.data()), DisplayResult::Ok);
    // Setting the entries shows the flipped frame again in the new colours, with no further flip.
    EXPECT_EQ(desktopPixels()[0], 0x010203u);
}

TEST_F(ExclusiveDisplay, PresenterKeepsTheAspectOfSmallerModesAndWindowsAboveShowOverTheFrame) {
    enter(320, 200);
    // Every byte is index 9 except the top-left one, which is 10; this lets the test see where
    // source pixel 0 lands after scaling.
    std::fill(memory.begin(), memory.end(), 9);
    memory[0] = 10;
    ASSERT_EQ(present(320, 200), DisplayResult::Ok);
    // The desktop is the mode: the frame covers it one to one.
    Size size;
    std::vector<std::uint32_t> desktop = desktopPixels(&size);
    ASSERT_EQ(size.cx, 320);
    ASSERT_EQ(size.cy, 200);
    EXPECT_EQ(desktop[0], xrgb(palette[10]));
    EXPECT_EQ(desktop[1], xrgb(palette[9]));
    EXPECT_EQ(desktop.back(), xrgb(palette[9]));
    // On a picture of another shape (the presenter's screen) it keeps its aspect:
    // 320 x 200 fills 800 x 500, 50 black rows above and below.
    std::uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = xrgb(palette[static_cast<std::size_t>(i)]);
    // The picture is filled with 1, so black written by the scaler (0) can be told apart from
    // pixels it never touched.
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(DESKTOP_WIDTH) * DESKTOP_HEIGHT, 1u);
    // The scale is min(800/320, 600/200) = 2.5, giving 800 x 500. That is centred with (600 - 500)
    // / 2 = 50 black rows above it, so picture rows 50 to 549 hold the frame.
    scaleIndexedFrame(memory.data(), 320, 200, table, scaled.data(), DESKTOP_WIDTH, DESKTOP_HEIGHT);
    EXPECT_EQ(scaled[0], 0u);
    EXPECT_EQ(scaled[49 * DESKTOP_WIDTH], 0u);
    EXPECT_EQ(scaled[50 * DESKTOP_WIDTH], xrgb(palette[10]));
    EXPECT_EQ(scaled[50 * DESKTOP_WIDTH + 2], xrgb(palette[10])) << "a source pixel covers 2.5 columns";
    // Source pixel 0 spans picture columns 0 to 2.5, so column 3 already comes from source pixel
    // 1.
    EXPECT_EQ(scaled[50 * DESKTOP_WIDTH + 3], xrgb(palette[9]));
    EXPECT_EQ(scaled[549 * DESKTOP_WIDTH + 799], xrgb(palette[9]));
    EXPECT_EQ(scaled[550 * DESKTOP_WIDTH], 0u);
    // A box above the game window covers the frame where it lies.
    Hwnd box = CreateWindow("Game", "Box", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, 0, 0);
    ASSERT_NE(box, 0u);
    // The box is raised to topmost so it shows over the game frame. (120, 120) lies inside its 100
    // to 150 square, and (300, 180) lies outside.
    SetWindowPos(box, HWND_TOPMOST, 100, 100, 50, 50, 0);
    desktop = desktopPixels();
    EXPECT_NE(desktop[120 * 320 + 120], xrgb(palette[9]));
    EXPECT_EQ(desktop[180 * 320 + 300], xrgb(palette[9]));
}

TEST_F(ExclusiveDisplay, CardFramesCoverTheScreenAtTheirWindowWidenedAndCorrected) {
    // A 640 x 400 frame of the 3D card: its left half white, its right half
    // pure 5-6-5 green 0x07E0 with one pixel of the smallest red (0x0800).
    std::vector<std::uint16_t> frame(640 * 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) frame[static_cast<std::size_t>(y * 640 + x)] = x < 320 ? 0xFFFF : 0x07E0;
    frame[0] = 0x0800;
    // The frame is shown on the game window with gamma 1.0, so colours come out unchanged.
    displayPresentCard(window, frame.data(), 640, 400, 1.0f);
    // The frame keeps its aspect on the 800 x 600 desktop: 800 x 500, 50 black rows above and below.
    std::vector<std::uint32_t> desktop = desktopPixels();
    ASSERT_EQ(desktop.size(), static_cast<std::size_t>(DESKTOP_WIDTH) * DESKTOP_HEIGHT);
    EXPECT_EQ(desktop[10 * DESKTOP_WIDTH + 10], 0u);
    EXPECT_EQ(desktop[50 * DESKTOP_WIDTH], 0x080000u) << "5 bits widened by replication: 00001 -> 00001000";
    // Desktop column 100 maps to source column 80, in the white half. Column 700 maps to column
    // 560, in the green half.
    EXPECT_EQ(desktop[300 * DESKTOP_WIDTH + 100], 0xFFFFFFu);
    // Six bits of green, 111111, widen to 0xFF.
    EXPECT_EQ(desktop[300 * DESKTOP_WIDTH + 700], 0x00FF00u);
    // The newest frame wins; gamma changes only what is shown.
    frame[0] = 0x8410;  // 5-6-5 grey of 0x84, 0x82, 0x84
    displayPresentCard(window, frame.data(), 640, 400, 2.0f);
    desktop = desktopPixels();
    // Gamma 2 maps v to 255 * sqrt(v / 255). For example, 0x84 (132) gives lround(255 * 0.7195) =
    // 183.
    const auto corrected = [](int v) { return static_cast<std::uint32_t>(std::lround(255 * std::sqrt(v / 255.0))); };
    EXPECT_EQ(desktop[50 * DESKTOP_WIDTH], corrected(0x84) << 16 | corrected(0x82) << 8 | corrected(0x84));
    // Two frames have been presented to the game window so far.
    EXPECT_EQ(displayCardFrames(), 2u);
    // Another window's place in the order shows nothing of it; a closed card shows nothing.
    displayPresentCard(window + 1000, frame.data(), 640, 400, 1.0f);
    EXPECT_NE(desktopPixels()[300 * DESKTOP_WIDTH + 700], 0x00FF00u);
    displayPresentCard(window, frame.data(), 640, 400, 1.0f);
    displayCloseCard();
    EXPECT_NE(desktopPixels()[300 * DESKTOP_WIDTH + 700], 0x00FF00u);
    // After displayCloseCard, no shown card frame is reported.
    EXPECT_FALSE(displayShownCardFrame(nullptr, nullptr, nullptr));
}

// Every width and row count the conversion meets (vector steps of 64 pixels,
// their scalar tails, pitches wider than the rows) gives the table's entries.
TEST(IndexedConversion, RowsOfEveryWidthMatchTheTable) {
    std::uint32_t table[256];
    // An odd multiplier makes i + 1 times it distinct for each i modulo 2^32, and the xor keeps
    // the values distinct. A lookup with the wrong index therefore gives a wrong value.
    for (int i = 0; i < 256; ++i) table[i] = 0x01000193u * static_cast<std::uint32_t>(i + 1) ^ 0x00A5C3E1u;
    // The widths sit around the 64-pixel step: 63 is tail only, 64 is one whole step, 65 is a step
    // plus one pixel, 220 is 3 * 64 + 28, 800 is 12 * 64 + 32, and 1100 is 17 * 64 + 12.
    for (std::size_t width : {1u, 63u, 64u, 65u, 220u, 800u, 1100u}) {
        for (std::size_t rows : {1u, 2u, 7u}) {
            // Both pitches are wider than the width, so each row's start must come from the pitch
            // and not from the width.
            const std::size_t sourcePitch = width + 13, outPitch = width + 5;
            std::vector<std::uint8_t> source(sourcePitch * rows);
            for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
            // The sentinel fill shows any write into the padding past each row's width.
            std::vector<std::uint32_t> out(outPitch * rows, 0xDEADBEEFu);
            convertIndexedRows(source.data(), sourcePitch, width, rows, table, out.data(), outPitch);
            int wrong = 0;
            for (std::size_t r = 0; r < rows; ++r)
                for (std::size_t x = 0; x < outPitch; ++x) {
                    const std::uint32_t expected = x < width ? table[source[r * sourcePitch + x]] : 0xDEADBEEFu;
                    if (out[r * outPitch + x] != expected) ++wrong;
                }
            EXPECT_EQ(wrong, 0) << width << " x " << rows << " (nothing written past a row's width)";
        }
    }
}

// The desktop takes the size of every mode set, in a window or exclusive, and
// giving up the exclusive level puts the size it had back.
TEST_F(ExclusiveDisplay, DesktopFollowsTheModeSet) {
    EXPECT_EQ(desktopSize().cx, DESKTOP_WIDTH);
    EXPECT_EQ(desktopSize().cy, DESKTOP_HEIGHT);
    // A 32-bit mode is accepted without the exclusive level, and it resizes the desktop.
    ASSERT_EQ(displaySetMode(640, 480, 32), DisplayResult::Ok);
    Size size;
    std::vector<std::uint32_t> desktop = desktopPixels(&size);
    EXPECT_EQ(size.cx, 640);
    EXPECT_EQ(size.cy, 480);
    EXPECT_EQ(desktop.size(), 640u * 480u);
    ASSERT_EQ(displaySetMode(700, 500, 32), DisplayResult::Other);
    EXPECT_EQ(desktopSize().cx, 640) << "a refused mode leaves the desktop as it was";
    // A window reaching past the smaller desktop is cut at its edge.
    Hwnd wide = CreateWindow("Game", "Wide", WS_POPUP | WS_VISIBLE, 600, 440, 100, 100, 0, 0);
    ASSERT_NE(wide, 0u);
    EXPECT_EQ(desktopPixels().size(), 640u * 480u);
    // Entering exclusive from the 640 x 480 state records that mode as the one to return to.
    enter(1024, 768);
    EXPECT_EQ(desktopSize().cx, 1024);
    EXPECT_EQ(desktopSize().cy, 768);
    std::fill(memory.begin(), memory.end(), 4);
    memory.back() = 5;
    ASSERT_EQ(present(1024, 768), DisplayResult::Ok);
    DestroyWindow(wide);
    desktop = desktopPixels(&size);
    ASSERT_EQ(desktop.size(), 1024u * 768u);
    EXPECT_EQ(desktop.back(), xrgb(palette[5])) << "the frame fills the 1024 x 768 desktop";
    ASSERT_EQ(displaySetCooperativeLevel(window, DDSCL_NORMAL), DisplayResult::Ok);
    EXPECT_EQ(desktopSize().cx, 640) << "the mode the exclusive level started from";
    EXPECT_EQ(desktopSize().cy, 480);
    // resetDisplay goes back to the default desktop, not to the last mode that was set.
    resetDisplay();
    EXPECT_EQ(desktopSize().cx, DESKTOP_WIDTH);
}

// A 256-colour desktop keeps its depth at any size; a true-colour one goes
// to 8 bits only for the exclusive window.
TEST_F(ExclusiveDisplay, A256ColourDesktopChangesSizeAt8Bits) {
    // resetDisplay(8) starts the test with an 8-bit desktop.
    resetDisplay(8);
    EXPECT_EQ(displayBitsPerPixel(), 8);
    EXPECT_EQ(displaySetMode(640, 480, 8), DisplayResult::Ok);
    EXPECT_EQ(desktopSize().cx, 640);
    // After the 32-bit mode the desktop is true colour, so 640 x 480 at 8 bits is refused outside
    // the exclusive level.
    EXPECT_EQ(displaySetMode(800, 600, 32), DisplayResult::Ok);
    EXPECT_EQ(displaySetMode(640, 480, 8), DisplayResult::Other);
}

TEST_F(ExclusiveDisplay, FlipNeverWaitsAndANewerFrameReplacesOneNotShown) {
    enter(640, 480);
    std::fill(memory.begin(), memory.end(), 1);
    // Two presents run back to back. Neither waits for the first frame to be shown.
    ASSERT_EQ(present(640, 480), DisplayResult::Ok);
    std::fill(memory.begin(), memory.end(), 2);
    ASSERT_EQ(present(640, 480), DisplayResult::Ok);
    // Both flips are counted, though only the newer frame is shown.
    EXPECT_EQ(displayFlips(), 2u);
    std::vector<std::uint32_t> shown;
    int width = 0, height = 0;
    // The presenter's frame comes back as 0x00RRGGBB pixels together with its size.
    ASSERT_TRUE(displayShownFrame(&shown, &width, &height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(shown[0], xrgb(palette[2]));
    EXPECT_EQ(desktopPixels()[300 * 640 + 400], xrgb(palette[2]));
}

TEST_F(ExclusiveDisplay, LostSurfacesAnswerLostUntilRestoredAndRestoreFailsOnlyWhileIconified) {
    enter(640, 480);
    // Once iconified, the blit and the flip both answer SurfaceLost.
    displaySetIconified(true);
    EXPECT_EQ(displayBltFast(640, 480), DisplayResult::SurfaceLost) << "an iconified display loses its surfaces";
    EXPECT_EQ(displayFlip(), DisplayResult::SurfaceLost);
    // Restore answers Other while the display is iconified and Ok once it is not.
    EXPECT_EQ(displayRestore(DisplaySurface::Primary), DisplayResult::Other);
    displaySetIconified(false);
    EXPECT_EQ(displayRestore(DisplaySurface::Primary), DisplayResult::Ok);
    EXPECT_EQ(displayRestore(DisplaySurface::Back), DisplayResult::Ok);
    EXPECT_EQ(displayRestore(DisplaySurface::Offscreen), DisplayResult::Ok);
    // After all three surfaces are restored, a full present succeeds again.
    EXPECT_EQ(present(640, 480), DisplayResult::Ok);
}

TEST_F(ExclusiveDisplay, ModesLevelsAndInjectedResults) {
    std::vector<DisplayMode> modes;
    // The mode list in this state starts at 320 wide and ends at 1024 wide.
    ASSERT_EQ(displayEnumModes(&modes), DisplayResult::Ok);
    EXPECT_EQ(modes.front().width, 320);
    EXPECT_EQ(modes.back().width, 1024);
    displayRemoveMode(640, 400);
    ASSERT_EQ(displayEnumModes(&modes), DisplayResult::Ok);
    for (const DisplayMode& mode : modes) EXPECT_FALSE(mode.width == 640 && mode.height == 400);
    EXPECT_EQ(displaySetMode(640, 480, 8), DisplayResult::Other) << "8 bits only for the exclusive window";
    EXPECT_EQ(displaySetMode(640, 480, 32), DisplayResult::Ok);
    EXPECT_EQ(displaySetMode(700, 500, 32), DisplayResult::Other);
    EXPECT_EQ(displayCreatePrimary(), DisplayResult::Other) << "no primary without the exclusive level";
    // DDSCL_EXCLUSIVE without DDSCL_FULLSCREEN is refused.
    EXPECT_EQ(displaySetCooperativeLevel(window, DDSCL_EXCLUSIVE), DisplayResult::Other) << "exclusive is full screen";
    // The failure is injected before enter, so it applies to the first two flips after entering:
    // two StillDrawing answers, then Ok.
    failDisplayOp(DisplayOp::Flip, DisplayResult::StillDrawing, 2);
    enter(800, 600);
    EXPECT_EQ(displayFlip(), DisplayResult::StillDrawing);
    EXPECT_EQ(displayFlip(), DisplayResult::StillDrawing);
    EXPECT_EQ(displayFlip(), DisplayResult::Ok);
    // In the 800 x 600 mode, an offscreen surface 1025 pixels wide is refused.
    EXPECT_EQ(displayCreateOffscreen(1025, 768), DisplayResult::Other);
    EXPECT_EQ(displayBltFast(801, 600), DisplayResult::Other) << "a blit larger than the surfaces is refused";
    // A mode of another size loses the surfaces; they cannot come back at the old size.
    ASSERT_EQ(displaySetMode(640, 480, 8), DisplayResult::Ok);
    EXPECT_EQ(displayFlip(), DisplayResult::SurfaceLost);
    EXPECT_EQ(displayRestore(DisplaySurface::Primary), DisplayResult::Other);
}

// Long runs take the vector path where the processor has one: every index and
// every byte of the entries must come out as a plain lookup gives it, the tail
// past the last 64 pixels too.
TEST_F(ExclusiveDisplay, LongConversionRunsMatchThePlainLookup) {
    std::uint32_t table[256];
    // A linear congruential sequence seeded with 71 fills every byte of every entry, so the test
    // catches any byte a lookup gets wrong.
    std::uint32_t state = 71;
    for (std::uint32_t& entry : table) {
        state = state * 1664525u + 1013904223u;
        entry = state;
    }
    // 64 * 40 + 37 = 2597 pixels: 40 whole 64-pixel steps and a 37-pixel tail.
    std::vector<std::uint8_t> source(64 * 40 + 37);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    // One extra slot past the run holds a sentinel.
    std::vector<std::uint32_t> out(source.size() + 1, 0xABCDEFu);
    convertIndexed(source.data(), source.size(), table, out.data());
    for (std::size_t i = 0; i < source.size(); ++i) ASSERT_EQ(out[i], table[source[i]]) << "pixel " << i;
    EXPECT_EQ(out.back(), 0xABCDEFu) << "nothing written past the run";
}

TEST_F(ExclusiveDisplay, ConversionAndScaleTables) {
    std::uint32_t table[256];
    // This grey table maps index i to i in each channel; 128, for example, gives 0x808080.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint32_t>(i) * 0x010101u;
    std::vector<std::uint8_t> source = {0, 1, 2, 255, 128};
    std::vector<std::uint32_t> out(5);
    convertIndexed(source.data(), source.size(), table, out.data());
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 0x010101u, 0x020202u, 0xFFFFFFu, 0x808080u}));
    struct Case {
        int width, height;
        int left, top, shownWidth, shownHeight;
    };
    // Each case gives the rectangle the frame should fill on 800 x 600. 640 x 480 is scaled by
    // 1.25 and 1024 x 768 by 0.78125, and both fill the screen. 100 x 300 is scaled by 2 to 200 x
    // 600, starting at column (800 - 200) / 2 = 300.
    for (const Case& c : {Case{800, 600, 0, 0, 800, 600}, Case{640, 480, 0, 0, 800, 600}, Case{320, 200, 0, 50, 800, 500},
                          Case{640, 400, 0, 50, 800, 500}, Case{1024, 768, 0, 0, 800, 600}, Case{100, 300, 300, 0, 200, 600}}) {
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(c.width) * c.height, 7);
        std::vector<std::uint32_t> picture(800 * 600, 0xDEADu);
        scaleIndexedFrame(frame.data(), c.width, c.height, table, picture.data(), 800, 600);
        int inside = 0, black = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                bool in = x >= c.left && x < c.left + c.shownWidth && y >= c.top && y < c.top + c.shownHeight;
                std::uint32_t pixel = picture[static_cast<std::size_t>(y) * 800 + x];
                // Pixels inside the rectangle must be index 7's grey, and pixels outside it must
                // be black.
                if (in && pixel == 0x070707u) ++inside;
                if (!in && pixel == 0) ++black;
            }
        EXPECT_EQ(inside, c.shownWidth * c.shownHeight) << c.width << "x" << c.height;
        EXPECT_EQ(black, 800 * 600 - c.shownWidth * c.shownHeight) << c.width << "x" << c.height;
    }
}

TEST_F(ExclusiveDisplay, StretchBltTakesTheNearestSourcePixel) {
    RgbQuad colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = RgbQuad{static_cast<std::uint8_t>(i), 0, 0, 0};
    std::uint8_t* bits = nullptr;
    // Colour-table entry i comes back on the desktop as the value i, so each desktop pixel reads
    // as its source index.
    Hbitmap dib = CreateDIBSection8(4, 2, colours, &bits);
    ASSERT_NE(dib, 0u);
    // The first row shows indices 1 to 4 and the second row 5 to 8.
    for (int i = 0; i < 8; ++i) bits[i] = static_cast<std::uint8_t>(i + 1);
    Hdc memoryDc = CreateCompatibleDC(0);
    SelectObject(memoryDc, dib);
    Hdc hdc = GetDC(window);
    // A 4 x 2 source goes to 8 x 6 at (10, 20), a factor of 2 across and 3 down.
    ASSERT_TRUE(StretchBlt(hdc, 10, 20, 8, 6, memoryDc, 0, 0, 4, 2));
    ReleaseDC(window, hdc);
    std::vector<std::uint32_t> desktop = desktopPixels();
    auto at = [&](int x, int y) { return desktop[static_cast<std::size_t>(y) * DESKTOP_WIDTH + x]; };
    // Each source pixel covers 2 x 3 destination pixels.
    EXPECT_EQ(at(10, 20), 1u);
    EXPECT_EQ(at(11, 22), 1u);
    EXPECT_EQ(at(12, 20), 2u);
    // (17, 22) maps to source column 7 / 2 = 3 and row 2 / 3 = 0, which holds 4.
    EXPECT_EQ(at(17, 22), 4u);
    EXPECT_EQ(at(10, 23), 5u);
    // (17, 25) maps to column 3 and row 5 / 3 = 1, which holds 8.
    EXPECT_EQ(at(17, 25), 8u);
    EXPECT_NE(at(18, 25), 8u) << "nothing beyond the destination rectangle";
    // A zero-width destination makes the stretch fail.
    EXPECT_FALSE(StretchBlt(hdc, 0, 0, 0, 6, memoryDc, 0, 0, 4, 2));
    DeleteDC(memoryDc);
    DeleteObject(dib);
}

TEST_F(ExclusiveDisplay, SystemPaletteUseAndEntries) {
    // The call returns the previous use, which starts as SYSPAL_STATIC.
    EXPECT_EQ(SetSystemPaletteUse(SYSPAL_NOSTATIC), SYSPAL_STATIC);
    EXPECT_EQ(GetSystemPaletteUse(), SYSPAL_NOSTATIC);
    EXPECT_EQ(SetSystemPaletteUse(7), 0u) << "an unknown use is refused";
    PaletteEntry saved[256];
    // All 256 entries are saved so the test can put them back at its end.
    ASSERT_EQ(GetSystemPaletteEntries(0, 256, saved), 256u);
    PaletteEntry red{255, 0, 0, 0};
    // From entry 255 only one entry fits, so 1 comes back although 5 were asked for.
    EXPECT_EQ(SetSystemPaletteEntries(255, 5, &red), 1u) << "the count stops at the last entry";
    PaletteEntry back{};
    GetSystemPaletteEntries(255, 1, &back);
    EXPECT_EQ(back.red, 255);
    SetSystemPaletteEntries(0, 256, saved);
    SetSystemPaletteUse(SYSPAL_STATIC);
}

TEST_F(ExclusiveDisplay, CloseOfTheDisplayReachesTheHiddenFallbackWindow) {
    // Hiding the only window leaves no active window.
    ShowWindow(window, SW_HIDE);
    ASSERT_EQ(GetActiveWindow(), 0u) << "no window can take the close";
    // With a fallback window set, the WM_CLOSE that no active window can take goes to this hidden
    // window.
    setCloseFallbackWindow(window);
    InputEvent close;
    close.kind = InputKind::Close;
    ASSERT_TRUE(postInputEvent(close));
    Msg message;
    bool closed = false;
    // The queue is drained, noting any WM_CLOSE addressed to the game window.
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE))
        if (message.hwnd == window && message.message == WM_CLOSE) closed = true;
    EXPECT_TRUE(closed);
}

// Under a virtual display: the presenter fills the screen while a window is
// exclusive and shows flipped frames; back in a window afterwards.
TEST_F(ExclusiveDisplay, PresenterGoesFullScreenForTheExclusiveDisplay) {
    // The presenter needs a real display, so the test is skipped when headless.
    if (isHeadless()) GTEST_SKIP() << "headless: no display to present to";
    ASSERT_TRUE(startPresenter());
    enter(640, 480);
    std::fill(memory.begin(), memory.end(), 5);
    ASSERT_EQ(present(640, 480), DisplayResult::Ok);
    std::uint32_t before = presentedFrames();
    Msg message;
    // Up to 100000 messages are pumped until a new frame is presented and the presenter fills the
    // screen. Each WM_USER post gives GetMessage something to return, so the loop does not block.
    for (int i = 0; i < 100000 && (presentedFrames() == before || !presenterFillsScreen()); ++i) {
        PostMessage(window, WM_USER, 0, 0);
        ASSERT_EQ(GetMessage(&message, 0, 0, 0), 1);
    }
    EXPECT_TRUE(presenterFillsScreen());
    EXPECT_GT(presentedFrames(), before);
    ASSERT_EQ(displaySetCooperativeLevel(window, DDSCL_NORMAL), DisplayResult::Ok);
    // After going back to the normal level, messages are pumped until the presenter leaves full
    // screen.
    for (int i = 0; i < 100000 && presenterFillsScreen(); ++i) {
        PostMessage(window, WM_USER, 0, 0);
        ASSERT_EQ(GetMessage(&message, 0, 0, 0), 1);
    }
    EXPECT_FALSE(presenterFillsScreen());
}

}  // namespace
