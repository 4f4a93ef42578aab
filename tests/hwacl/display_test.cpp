// The display layer and the screen modes: the 3D window, entering and leaving
// the 3D view full screen and windowed, the present, palettes, the frame
// hand-over between two threads, saved frames and every fatal text.
#include "hwacl/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/capflags.h"
#include "core/fatal.h"
#include "core/startup.h"
#include "core/winthread.h"
#include "gui/guiproc.h"
#include "gui/winface.h"
#include "hwacl/glide.h"
#include "hwacl/hwacl.h"
#include "hwacl/texmgr.h"
#include "platform/glidelib_fake.h"
#include "hwacl/screenmode.h"
#include "input/curves_pending.h"
#include "platform/exclusive.h"
#include "platform/system.h"
#include "render/heavenly.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/query.h"
#include "render/viewclip.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/lighting_data.h"

namespace {

// Installed as hwaclProbe in SetUp, so every probe reports 0 and tests run without hardware
// acceleration; the Glide test installs a probe that returns 1 instead.
int noHardware() { return 0; }

// Window procedure for the class registered under ProductTitle. Registered message handlers get
// the first chance at each message, and a handler's result is returned as is; only unclaimed
// messages reach the default procedure.
plat::LRESULT mainClassProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    plat::LRESULT result = 0;
    if (OfferToMessageHandlers(window, message, wParam, lParam, result)) return result;
    return plat::DefWindowProc(window, message, wParam, lParam);
}

// Procedure given to the request window in becomeWindowThread: every message goes to
// DispatchWindowRequest, and the return value is always 0.
plat::LRESULT requestProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    DispatchWindowRequest(window, message, wParam, lParam);
    return 0;
}

// Builds a palette whose three guns all stay within 0..63, the 6-bit range the display shifts up
// by 2. For example, index 10 gives (10, 30, 53) and index 70 gives (6, 18, 57).
Palette rampPalette() {
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        palette.rgb[i][0] = static_cast<std::uint8_t>(i & 63);
        palette.rgb[i][1] = static_cast<std::uint8_t>((i * 3) & 63);
        palette.rgb[i][2] = static_cast<std::uint8_t>(63 - (i & 63));
    }
    return palette;
}

// Packs a palette entry into the 0xRRGGBB value the platform shows, each 6-bit gun shifted left by
// 2. For example, the ramp's index 10, (10, 30, 53), becomes (40, 120, 212), which is 0x2878D4.
std::uint32_t expectedColour(const Palette& palette, int index) {
    return (static_cast<std::uint32_t>(palette.rgb[index][0] << 2) << 16) |
           (static_cast<std::uint32_t>(palette.rgb[index][1] << 2) << 8) | static_cast<std::uint32_t>(palette.rgb[index][2] << 2);
}

// Fixture for the display layer. SetUp and TearDown reset every global the display, screen modes,
// logbase, hardware layer and window system keep, because that state outlives a single test in the
// same process.
class DisplayLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets come first, so the hooks, flags and window class set below land on a clean state.
        plat::resetWindowSystem();
        plat::resetDisplay();
        ResetWindowRequestChannel();
        ResetMessageHandlers();
        ResetDisplayState();
        ResetScreenModes();
        ResetLogbaseState();
        hwaclReset();
        // Set after hwaclReset so the reset cannot put back another probe.
        hwaclProbe = noHardware;
        resetCapabilityFlags();
        initCapabilityFlags();
        SetCurrentModeLevel(0);
        // Full screen by default; the windowed tests clear NormalModeFlag before startUp, and
        // TearDown sets it back to 1.
        NormalModeFlag = 1;
        PowerFlag = 1;
        HandOverPauseMs = 0;
        RestorePauseMs = 0;
        // Every test begins with the ramp as the working palette, which is what expectedColour
        // compares against.
        WorkingPalette = rampPalette();
        plat::WindowClass mainClass;
        mainClass.name = ProductTitle;
        mainClass.proc = mainClassProc;
        // If registration fails, this fatal assertion stops SetUp and the test body does not run.
        ASSERT_TRUE(plat::RegisterClass(mainClass));
        hwaclInstallWindowRequests();
    }
    void TearDown() override {
        // Joins the request thread if one was started, so no thread is still running when the
        // globals it uses are reset.
        if (requestThread.joinable()) stopRequestThread();
        ResetDisplayState();
        ResetScreenModes();
        ResetLogbaseState();
        ResetMessageHandlers();
        ResetWindowRequestChannel();
        hwaclReset();
        glideResetForTests();
        texmgrResetForTests();
        plat::SetGlideLibraryOverride(nullptr);
        plat::resetDisplay();
        plat::resetWindowSystem();
        NormalModeFlag = 1;
    }

    // Order matters: the display settings are recorded before the 3D window is made, and both
    // happen before any SetRez or Enter3DView.
    void startUp() {
        ThrowingFatalScope fatal;
        DDInitDisplaySettings();
        Create3DWindow();
    }
    // SetRez picks the mode and Enter3DView enters it. The fatal-text tests show that entry
    // failures come from Enter3DView, after SetRez has succeeded.
    void enter(int mode) {
        ThrowingFatalScope fatal;
        SetRez(mode);
        Enter3DView(0);
    }
    // Shorthand for the logical screen's buffer, which SetRez sizes to the mode's width times
    // height, one byte per pixel.
    std::uint8_t* screen() { return ScreenTarget.buffer; }

    // This thread is the window thread: its request window serves the game
    // thread's requests when pumped.
    void becomeWindowThread() {
        // A zero-size popup that is never shown; it exists only to receive request messages on
        // this thread.
        plat::Hwnd request = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
        plat::SetWindowProc(request, requestProc);
        SetRequestWindow(request, plat::currentThreadId());
    }
    // Drains this thread's queue and returns once it is empty, so requests posted after the call
    // wait for the next pump.
    static void pump() {
        plat::Msg message;
        while (plat::PeekMessage(&message, 0, 0, 0, plat::PM_REMOVE)) plat::DispatchMessage(&message);
    }

    std::thread requestThread;
    void stopRequestThread() { requestThread.join(); }
    // Any unexpected fatal error fails the test with its text instead of ending the run.
    ThrowingFatalScope fatalScope_;
};

// ---- full screen ---------------------------------------------------------------------------------

TEST_F(DisplayLayer, NightVisionPresentEmptiesTheQueriesAndSparkles) {
    // The flight starts at mode 6, which is 800 x 600.
    startUp();
    enter(6);
    ASSERT_NE(screen(), nullptr);
    // Every pixel starts at 0x12, so any byte changed by the present counts as a sparkle.
    std::memset(screen(), 0x12, 800 * 600);
    ResetLogbase();
    // The clip window covers the whole 800 x 600 screen, so sparkles may land anywhere on it.
    SetClipWindow(0, 799, 0, 599);
    SetNvgMode(1);
    VisibilityQueryCount = 7;  // the frame's light queries
    PresentFrame(screen());
    EXPECT_EQ(VisibilityQueryCount, 0) << "the flares pass empties the store";
    int sparkles = 0;
    // Each changed pixel must hold a value in 224..238; the first one outside that range stops the
    // test.
    for (int i = 0; i < 800 * 600; ++i) {
        if (screen()[i] == 0x12) continue;
        ++sparkles;
        ASSERT_GE(screen()[i], 224);
        ASSERT_LE(screen()[i], 238);
    }
    // (800 + 600) x 100 / 30 is 4666.67, so the upper bound of 4666 is the attempt count
    // truncated, and the lower bound allows some attempts to leave nothing visible.
    EXPECT_GT(sparkles, 4000) << "(800 + 600) x 100 / 30 attempts";
    EXPECT_LE(sparkles, 4666);
    SetNvgMode(0);
    // With night vision off, the same fill must come through the present untouched.
    std::memset(screen(), 0x12, 800 * 600);
    PresentFrame(screen());
    EXPECT_EQ(screen()[0], 0x12);
    EXPECT_EQ(std::count(screen(), screen() + 800 * 600, 0x12), 800 * 600) << "no sparkle without night vision";
    ResetHeavenlyBody();
    Leave3DView(0);
}

TEST_F(DisplayLayer, PresenterShowsAFullScreenFrameThroughThePaletteExactly) {
    startUp();
    // Display.suppress is 1 from startUp until the first Enter3DView clears it.
    EXPECT_EQ(Display.suppress, 1) << "nothing is presented before the first flight";
    enter(6);
    EXPECT_EQ(Display.suppress, 0);
    EXPECT_EQ(DesktopInterfaceShowing, 0);
    // Full screen, the 3D window holds the exclusive level and the mode is 800 x 600 at 8 bits.
    EXPECT_EQ(plat::displayExclusiveWindow(), GameWindow);
    plat::DisplayMode mode;
    plat::displayGetMode(&mode);
    EXPECT_EQ(mode.width, 800);
    EXPECT_EQ(mode.bits, 8);
    ASSERT_NE(screen(), nullptr);
    // The index varies with both position and row, so all 256 palette entries appear. For example,
    // i = 801 gives 5607 + 1 = 5608, and 5608 mod 256 = 232.
    for (int i = 0; i < 800 * 600; ++i) screen()[i] = static_cast<std::uint8_t>(i * 7 + i / 800);
    PresentFrame(screen());
    std::vector<std::uint32_t> desktop = plat::desktopPixels();
    int wrong = 0;
    for (int i = 0; i < 800 * 600; ++i)
        if (desktop[static_cast<std::size_t>(i)] != expectedColour(WorkingPalette, screen()[i])) ++wrong;
    EXPECT_EQ(wrong, 0) << "6-bit guns shifted by 2 lose nothing";
    // Leaving the 3D view puts back the 32-bit desktop at the same 800 width and gives up the
    // exclusive level.
    Leave3DView(0);
    EXPECT_EQ(Display.suppress, 1) << "nothing is presented between flights";
    EXPECT_EQ(Display.in3D, 0);
    EXPECT_EQ(Display.left3D, 1);
    EXPECT_EQ(DesktopInterfaceShowing, 1);
    EXPECT_EQ(plat::displayExclusiveWindow(), 0u);
    plat::displayGetMode(&mode);
    EXPECT_EQ(mode.width, 800);
    EXPECT_EQ(mode.bits, 32);
    // Counts flips before and after the present, so a suppressed present must leave the count
    // unchanged.
    std::uint32_t flips = plat::displayFlips();
    PresentFrame(screen());
    EXPECT_EQ(plat::displayFlips(), flips) << "a suppressed present shows nothing";
    // The next flight enters and leaves the same way.
    Enter3DView(0);
    EXPECT_EQ(Display.suppress, 0);
    Leave3DView(0);
    EXPECT_EQ(Display.suppress, 1);
}

TEST_F(DisplayLayer, Mode640x400WithoutThatModeRunsIn640x480WithThePictureAtTheTopOverBlackRows) {
    // Removing 640 x 400 before startUp means the recorded modes lack it when the entry picks a
    // display mode.
    plat::displayRemoveMode(640, 400);
    startUp();
    {
        ThrowingFatalScope fatal;
        SetRez(2);
    }
    // Fills the whole context screen with 77, so rows 400..479 would show colour 77 unless the
    // entry clears them to 0.
    std::memset(DDContext.screen, 77, sizeof DDContext.screen);  // whatever lay beyond the picture
    std::memset(screen(), 5, 640 * 400);
    Enter3DView(0);
    EXPECT_EQ(DDContext.height, 480);
    EXPECT_EQ(ScreenTarget.height, 400) << "the logical screen stays 640 x 400";
    // Fills only the 400 picture rows; anything below them comes from the clear.
    std::memset(screen(), 5, 640 * 400);
    PresentFrame(screen());
    std::vector<std::uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(plat::displayShownFrame(&shown, &width, &height));
    ASSERT_EQ(height, 480);
    EXPECT_EQ(shown[0], expectedColour(WorkingPalette, 5));
    // 399 x 640 + 639 is the last pixel of the picture's last row.
    EXPECT_EQ(shown[399 * 640 + 639], expectedColour(WorkingPalette, 5));
    // Index 77 has red 13 and index 0 has red 0, so the checks below can tell a cleared row from
    // an uncleared one.
    ASSERT_NE(expectedColour(WorkingPalette, 77), expectedColour(WorkingPalette, 0));
    // Samples the middle column of the first, a middle and the last of the 80 rows below the
    // picture.
    for (int row : {400, 440, 479})
        EXPECT_EQ(shown[static_cast<std::size_t>(row) * 640 + 320], expectedColour(WorkingPalette, 0))
            << "row " << row << " is cleared to colour 0";
}

TEST_F(DisplayLayer, Mode1024x768FitsTheScreenBuffer) {
    startUp();
    enter(7);
    EXPECT_EQ(ScreenTarget.width, 1024);
    std::memset(screen(), 3, 1024 * 768);  // the whole mode: the buffer holds it
    PresentFrame(screen());
    std::vector<std::uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(plat::displayShownFrame(&shown, &width, &height));
    // 1024 x 768 is 786432 pixels, and the last one must show palette index 3.
    EXPECT_EQ(width * height, 1024 * 768);
    EXPECT_EQ(shown.back(), expectedColour(WorkingPalette, 3));
}

TEST_F(DisplayLayer, FlipScreenRetriesStillDrawingRestoresLostSurfacesAndGivesUpOtherwise) {
    startUp();
    enter(5);
    // times is how many consecutive calls of op fail with result; iconified makes a restore
    // attempt fail; flipped says whether the present still ends in one flip.
    struct Case {
        const char* name;
        plat::DisplayOp op;
        plat::DisplayResult result;
        int times;
        bool iconified;
        bool flipped;
    };
    const Case cases[] = {
        {"still drawing on the blit", plat::DisplayOp::BltFast, plat::DisplayResult::StillDrawing, 3, false, true},
        {"still drawing on the flip", plat::DisplayOp::Flip, plat::DisplayResult::StillDrawing, 3, false, true},
        {"lost on the flip, restored", plat::DisplayOp::Flip, plat::DisplayResult::SurfaceLost, 1, false, true},
        {"another error ends the present", plat::DisplayOp::BltFast, plat::DisplayResult::Other, 1, false, false},
        {"lost and not restorable ends the present", plat::DisplayOp::BltFast, plat::DisplayResult::SurfaceLost, 1, true,
         false},
    };
    for (const Case& c : cases) {
        // The failure is armed just before the present, so it hits only that present's blit or
        // flip.
        plat::failDisplayOp(c.op, c.result, c.times);
        plat::displaySetIconified(c.iconified);
        std::uint32_t before = plat::displayFlips();
        PresentFrame(screen());
        EXPECT_EQ(plat::displayFlips() - before, c.flipped ? 1u : 0u) << c.name;
        // Disarms the failure, clears the icon state and restores surfaces so the next case starts
        // from working surfaces.
        plat::failDisplayOp(c.op, plat::DisplayResult::Ok, 0);
        plat::displaySetIconified(false);
        RestoreSurfaces();
    }
    std::uint32_t before = plat::displayFlips();
    PresentFrame(screen());
    // No failure is armed here; a present after the failed ones must flip exactly once.
    EXPECT_EQ(plat::displayFlips() - before, 1u) << "the next present after a failed one shows";
}

TEST_F(DisplayLayer, FullScreenPaletteIsShiftedByTwoAndOnlyUpdatedWhileFramesAreReady) {
    startUp();
    enter(6);
    Palette palette = rampPalette();
    // Guns set to the ends of the range: red 63 shifts to 252 and blue 1 shifts to 4.
    palette.rgb[0][0] = 63;
    palette.rgb[255][2] = 1;
    ApplyDisplayPalette(palette);
    EXPECT_EQ(DDContext.entries[0].red, 252);
    EXPECT_EQ(DDContext.entries[255].blue, 4);
    EXPECT_EQ(DDContext.entries[0].flags, 0);
    // 33 << 2 = 132, and this time the palette arrives through the engine's SetPalette instead of
    // ApplyDisplayPalette.
    palette.rgb[1][1] = 33;
    SetPalette(palette);
    EXPECT_EQ(DDContext.entries[1].green, 132) << "the engine's SetPalette reaches the display";
    // With frameReady clear, ApplyDisplayPalette leaves the entries alone, so entry 0 keeps the
    // 252 set above.
    Display.frameReady = 0;
    Palette other = palette;
    other.rgb[0][0] = 1;
    ApplyDisplayPalette(other);
    EXPECT_EQ(DDContext.entries[0].red, 252) << "not while no frame is ready";
    Display.frameReady = 1;
    // Even with a frame ready, hardwareAtEntry set also keeps the palette from changing.
    Display.hardwareAtEntry = 1;
    ApplyDisplayPalette(other);
    EXPECT_EQ(DDContext.entries[0].red, 252) << "not when the hardware drew at entry";
}

TEST_F(DisplayLayer, SavedFrameIsStoredOnceAndRestoredAfterAHandOver) {
    startUp();
    enter(5);
    // The first store saves a frame of 11s; the second, made after the screen is refilled with
    // 12s, must leave that frame alone.
    std::memset(screen(), 11, 640 * 480);
    DDStoreSurface();
    std::memset(screen(), 12, 640 * 480);
    DDStoreSurface();  // a saved frame exists: nothing happens
    DDRestoreSurface();
    EXPECT_EQ(screen()[0], 12) << "nothing is restored before a hand-over asks for it";
    ResumeAfterHandOver();
    // Flips are counted only after ResumeAfterHandOver, so the 3 flips checked below all come from
    // the restore.
    std::uint32_t before = plat::displayFlips();
    DDRestoreSurface();
    EXPECT_EQ(screen()[0], 11);
    EXPECT_EQ(screen()[640 * 480 - 1], 11);
    EXPECT_EQ(plat::displayFlips() - before, 3u) << "flips once, copies back, flips twice";
    // Frees the saved frame, so a restore after the next hand-over finds nothing and adds no
    // flips.
    DDFreeSurface();
    ResumeAfterHandOver();
    DDRestoreSurface();
    EXPECT_EQ(plat::displayFlips() - before, 3u) << "nothing to restore once freed";
}

// ---- screen modes --------------------------------------------------------------------------------------

TEST_F(DisplayLayer, SetRezMapsRequestsAndRefusesUnknownModes) {
    startUp();
    {
        ThrowingFatalScope fatal;
        SetRez(2);
    }
    EXPECT_EQ(CurrentScreenMode, 2);
    EXPECT_EQ(ScreenTarget.width, 640);
    EXPECT_EQ(ScreenTarget.height, 400);
    // PaletteApplyCount and the buffer pointer are taken at mode 2, so mapping 3 and 4 onto it
    // must change neither.
    int applies = PaletteApplyCount;
    std::uint8_t* buffer = screen();
    SetRez(3);
    SetRez(4);
    EXPECT_EQ(PaletteApplyCount, applies) << "3 and 4 are kept as 2: nothing happens";
    EXPECT_EQ(screen(), buffer);
    // Mode 0 is accepted and recorded as the current mode.
    SetRez(0);
    EXPECT_EQ(CurrentScreenMode, 0);
    EXPECT_FATAL(SetRez(8), "SetRez: unknown mode");
    // SetRezExact refuses 4, while SetRez accepts 4 as mode 2.
    EXPECT_FATAL(SetRezExact(4), "SetRez: unknown setExact mode");
    struct Case {
        int mode, width, height;
    };
    // 4 comes last, after mode 7, so the current mode is not 2 and the request really moves the
    // screen to 640 x 400.
    for (const Case& c : {Case{1, 320, 200}, Case{5, 640, 480}, Case{6, 800, 600}, Case{7, 1024, 768}, Case{4, 640, 400}}) {
        ThrowingFatalScope fatal;
        SetRez(c.mode);
        EXPECT_EQ(ScreenTarget.width, c.width) << "mode " << c.mode;
        EXPECT_EQ(ScreenTarget.height, c.height) << "mode " << c.mode;
        // At one byte per pixel, row 1 of the logbase row table starts width bytes in; for
        // example, 1024 in mode 7.
        EXPECT_EQ(Logbase.rowTable[1], c.width) << "mode " << c.mode;
    }
}

TEST_F(DisplayLayer, UnknownModeIsFatalEvenWithNoModeSet) {
    startUp();
    ASSERT_EQ(CurrentScreenMode, 0);
    // 9 is refused even while the current mode is still 0.
    EXPECT_FATAL(SetRez(9), "SetRez: unknown mode");
}

// ---- windowed ---------------------------------------------------------------------------------------

TEST_F(DisplayLayer, WindowedDesktopSizesAndBlitModes) {
    NormalModeFlag = 0;
    startUp();
    struct Case {
        int mode;
        int desktopWidth, desktopHeight;
        int blitMode;
        bool remove640x400;
    };
    // Each case gives the desktop mode the entry must switch to and how the DIB is copied onto the
    // window.
    const Case cases[] = {
        {1, 640, 480, BLIT_STRETCHED, false},   // 320 x 200 switches the desktop to 640 x 480
        {2, 640, 400, BLIT_ONE_TO_ONE, false},  // the size itself
        {2, 640, 480, BLIT_CENTRED, true},      // 640 x 400 without that mode: centred on 640 x 480
        {6, 800, 600, BLIT_ONE_TO_ONE, false},  // the desktop already has it
    };
    for (const Case& c : cases) {
        // Each case starts with a fresh display, so a mode removed in one case is not carried into
        // the next.
        plat::resetDisplay();
        if (c.remove640x400) plat::displayRemoveMode(640, 400);
        {
            ThrowingFatalScope fatal;
            DDInitDisplaySettings();
        }
        // Clears the mode left by the previous case, so SetRez works from nothing.
        ResetScreenModes();
        {
            ThrowingFatalScope fatal;
            SetRez(c.mode);
            Enter3DView(0);
        }
        plat::DisplayMode mode;
        plat::displayGetMode(&mode);
        EXPECT_EQ(mode.width, c.desktopWidth) << "mode " << c.mode;
        EXPECT_EQ(mode.height, c.desktopHeight) << "mode " << c.mode;
        EXPECT_EQ(Windowed.blitMode, c.blitMode) << "mode " << c.mode;
        EXPECT_EQ(Display.frameReady, 1);
        Leave3DView(0);
        plat::displayGetMode(&mode);
        // The fake desktop starts at 800 x 600, so every case must end back at width 800.
        EXPECT_EQ(mode.width, 800) << "the desktop goes back to the size it had when the 3D window was made";
    }
}

TEST_F(DisplayLayer, WindowedDibHeaderPaletteCurvesAndPresent) {
    NormalModeFlag = 0;
    startUp();
    // Red 10 maps to 20 through curve 0 here, while the identity would keep 10.
    ResponseCurves[0][10] = 20;  // a curve that is not the identity
    {
        ThrowingFatalScope fatal;
        SetRez(1);
    }
    EXPECT_EQ(Windowed.header.size, 40u);
    EXPECT_EQ(Windowed.header.width, 320);
    // A negative height makes the bitmap top-down, so row 0 of the buffer is the top row. 320 x
    // 200 is 64000 bytes.
    EXPECT_EQ(Windowed.header.height, -200);
    EXPECT_EQ(Windowed.header.planes, 1);
    EXPECT_EQ(Windowed.header.bitCount, 8);
    EXPECT_EQ(Windowed.header.compression, 0u);
    EXPECT_EQ(Windowed.header.imageSize, 320u * 200u);
    Palette palette = rampPalette();
    palette.rgb[0][0] = 10;
    palette.rgb[255][0] = 10;
    palette.rgb[7][0] = 10;
    // Entries 0, 7 and 255 all get red 10, so only the curve and the skipping of the two end
    // entries can make them differ.
    ApplyDisplayPalette(palette);
    // Red 10 goes through the curve to 20, then shifts by 2 to 80.
    EXPECT_EQ(Windowed.colours[7].red, 80) << "entry 7 goes through the curve";
    EXPECT_EQ(Windowed.colours[0].red, 0) << "entry 0 is left alone";
    EXPECT_EQ(Windowed.colours[255].red, 0) << "entry 255 is left alone";
    // Puts the curve back to the identity for the present below.
    ResponseCurves[0][10] = 10;
    // An odd width rounds up to even.
    std::uint8_t* pixels = SetDisplayModeSize(321, 10, palette);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(Windowed.header.width, 322);
    // Width 321 rounds to 322, and the 322-byte rows pad to 324, a multiple of 4, giving 3240
    // bytes for 10 rows.
    EXPECT_EQ(Windowed.header.imageSize, 324u * 10u);
    {
        ThrowingFatalScope fatal;
        ResetScreenModes();
        // Windowed mode 6 on the 800 x 600 desktop, which the earlier table shows as a one-to-one
        // blit.
        SetRez(6);
        Enter3DView(0);
    }
    std::memset(screen(), 7, 800 * 600);
    PresentFrame(screen());
    std::vector<std::uint32_t> desktop = plat::desktopPixels();
    plat::Rect rect;
    plat::GetWindowRect(GameWindow, &rect);
    // The pixel at the window's centre, offset 400 across and 300 down from its top-left corner,
    // must show index 7 shifted by 2.
    EXPECT_EQ(desktop[static_cast<std::size_t>(rect.top + 300) * plat::DESKTOP_WIDTH + rect.left + 400],
              (static_cast<std::uint32_t>(WorkingPalette.rgb[7][0] << 2) << 16) |
                  (static_cast<std::uint32_t>(WorkingPalette.rgb[7][1] << 2) << 8) | (WorkingPalette.rgb[7][2] << 2));
    // The handle is kept before the release so the test can check afterwards that it no longer
    // names a GDI object.
    plat::Hbitmap dib = Windowed.dib;
    ReleaseGameWindowSurface();
    EXPECT_FALSE(plat::IsGdiObject(dib)) << "WM_DESTROY frees the DIB section";
    EXPECT_EQ(Windowed.memoryDc, 0u);
}

// ---- the hand-over ------------------------------------------------------------------------------------

// The game thread presents in a loop and signals each completed hand-over.
struct GameThread {
    // Read at the top of each pass, so finish can join only once the loop is not blocked inside
    // FrameHandOver.
    std::atomic<bool> stop{false};
    std::atomic<int> handOvers{0};
    std::atomic<int> presents{0};
    // Set after each completed hand-over; the tests wait on it before checking handOvers or
    // frameReady.
    plat::Event resumed{false, false};
    // Set after every present; start waits on it once.
    plat::Event firstPresent{true, false};
    std::thread thread;

    void start(std::uint8_t* buffer) {
        // Each pass first offers to take a pending hand-over and then presents, the same order the
        // game thread uses in the tests below.
        thread = std::thread([this, buffer] {
            while (!stop) {
                if (FrameHandOver()) {
                    ++handOvers;
                    resumed.set();
                }
                PresentFrame(buffer);
                ++presents;
                firstPresent.set();
            }
        });
        // Returns only after the first present, so the tests do not deactivate before the game
        // thread is in its loop.
        firstPresent.wait();
    }
    void finish() {
        stop = true;
        thread.join();
    }
};

TEST_F(DisplayLayer, DeactivationBlocksTheGameUntilQueryOpenAndASecondOneReturnsAtOnce) {
    startUp();
    enter(5);
    becomeWindowThread();
    GameThread game;
    game.start(screen());
    // Called on this thread, the window thread. The checks right after it need the game thread to
    // have taken the hand-over by the time it returns.
    MinimizeGame();
    EXPECT_EQ(Display.frameReady, 0);
    EXPECT_EQ(Display.handOverRequest, 2) << "the game thread took the hand-over and waits for the next frame";
    EXPECT_TRUE(plat::IsIconic(GameWindow)) << "full screen, the 3D window goes to an icon";
    // The present count is taken while the game thread is blocked; the second MinimizeGame must
    // not let it move.
    int presents = game.presents;
    MinimizeGame();  // frame-ready is clear: returns at once
    EXPECT_EQ(game.presents, presents) << "the game stays blocked";
    // With PowerFlag clear, WM_QUERYOPEN answers 0, so the window stays an icon and the game
    // thread stays blocked.
    PowerFlag = 0;
    EXPECT_EQ(plat::SendMessage(GameWindow, plat::WM_QUERYOPEN, 0, 0), 0) << "suspended: stay minimised";
    PowerFlag = 1;
    EXPECT_EQ(plat::SendMessage(GameWindow, plat::WM_QUERYOPEN, 0, 0), 1);
    // Waits for the game thread to leave FrameHandOver before its count and frameReady are
    // checked.
    game.resumed.wait();
    EXPECT_EQ(game.handOvers, 1);
    EXPECT_EQ(Display.frameReady, 1);
    // The one hand-over has completed, so a further WM_QUERYOPEN has nothing to release.
    EXPECT_EQ(plat::SendMessage(GameWindow, plat::WM_QUERYOPEN, 0, 0), 0) << "no hand-over pending";
    game.finish();
}

TEST_F(DisplayLayer, WindowedDeactivationPutsTheDesktopBackAndTheRestoreSwitchesItAgain) {
    NormalModeFlag = 0;
    // Makes the window's move back onto the screen restore the windowed display, as the test does
    // below.
    ResizeWatching = 1;
    startUp();
    enter(1);
    becomeWindowThread();
    plat::DisplayMode mode;
    plat::displayGetMode(&mode);
    ASSERT_EQ(mode.width, 640) << "320 x 200 runs on a 640 x 480 desktop";
    GameThread game;
    game.start(screen());
    // Windowed, the deactivation puts the recorded 800-wide desktop back instead of keeping the
    // 640 x 480 one.
    MinimizeGame();
    EXPECT_TRUE(plat::IsIconic(GameWindow));
    plat::displayGetMode(&mode);
    EXPECT_EQ(mode.width, 800) << "the recorded desktop mode is put back";
    EXPECT_EQ(Display.frameReady, 0);
    EXPECT_EQ(plat::SendMessage(GameWindow, plat::WM_QUERYOPEN, 0, 0), 1);
    // WM_QUERYOPEN releases the game thread at once but leaves restoreWindowPending set until the
    // window is restored.
    EXPECT_EQ(Display.restoreWindowPending, 1);
    game.resumed.wait();
    // The system restores the icon; the window's move back to the screen
    // restores the windowed display.
    plat::ShowWindow(GameWindow, plat::SW_RESTORE);
    pump();
    EXPECT_EQ(Display.restoreWindowPending, 0);
    plat::displayGetMode(&mode);
    EXPECT_EQ(mode.width, 640);
    EXPECT_EQ(Windowed.blitMode, BLIT_STRETCHED);
    EXPECT_EQ(Display.frameReady, 1);
    // After the restore the 3D window is a popup again, covering 0,0 to 640,480, the whole
    // switched desktop.
    EXPECT_EQ(plat::GetWindowStyle(GameWindow) & plat::WS_POPUP, plat::WS_POPUP);
    plat::Rect rect;
    plat::GetWindowRect(GameWindow, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 640) << "the window covers the screen at its size";
    EXPECT_EQ(rect.bottom, 480);
    game.finish();
}

TEST_F(DisplayLayer, UnderGlideADeactivationIsOnlyRecordedAndClearedAtTheNextHandOver) {
    // The probe installs the fake Glide library before loading it and reports hardware with 1, so
    // hwaclInit takes the Glide path.
    hwaclProbe = [] {
        plat::SetGlideLibraryOverride(plat::fakeglide::Install());
        ldglideLoad();
        return 1;
    };
    // Scene and frame hooks are no-ops apart from bitmap entry and leave, and enabling the
    // hardware only reads texture memory bounds.
    hwaclInstallHardware = [] {
        HardwareDrawTable.beginScene = [] {};
        HardwareDrawTable.endScene = [] {};
        HardwareFrameTable.disableHardware = [] {};
        HardwareFrameTable.enterBitmap = hwaclEnterBitmap;
        HardwareFrameTable.leaveBitmap = hwaclLeaveBitmap;
        hwaclHardwareEnable = [] { glideTexMemBounds(); };
        hwaclAvailability = HWACL_HARDWARE_INSTALLED;
        hwaclApi = HWACL_API_GLIDE;
    };
    hwaclInit();
    startUp();
    enter(5);
    useOurLightingTables();  // the hardware start reads them
    // Starts the hardware after the 3D view is entered at 640 x 480; the assertion requires the
    // Glide path to be running.
    hwaclStart();
    ASSERT_TRUE(hwaclGlideRunning());
    MinimizeGame();
    EXPECT_EQ(Display.deactivatedUnderGlide, 1);
    EXPECT_EQ(Display.handOverRequest, 0) << "the game goes on";
    EXPECT_EQ(Display.frameReady, 1);
    // The hardware is stopped before the resume, so only the recorded flag is left to clear.
    hwaclStop();
    plat::displaySetIconified(true);  // a restore attempt would never succeed
    ResumeAfterHandOver();
    EXPECT_EQ(Display.deactivatedUnderGlide, 0) << "cleared without restoring anything";
    plat::displaySetIconified(false);
}

TEST_F(DisplayLayer, AWindowRequestDuringTheDeactivationNeverHangsInEitherOrder) {
    startUp();
    enter(5);
    becomeWindowThread();
    // Static so the captureless handler lambda below can count without capturing anything.
    static std::atomic<int> served{0};
    served = 0;
    // The handler counts each request and completes its block, which is what lets
    // PostWindowRequest return on the game thread.
    SetWindowRequestHandler(WindowRequestKind(KBT_REDRAWWINDOW), [](WindowRequest* block, std::uint32_t) {
        ++served;
        CompleteWindowRequest(block);
    });
    // Runs both orders: the request already queued before the deactivation, and the deactivation
    // already waiting (handOverRequest 1) when the request is posted.
    for (bool requestFirst : {true, false}) {
        served = 0;
        std::thread game([&] {
            // The game thread waits for a window request instead of presenting.
            if (!requestFirst)
                while (Display.handOverRequest.load() != 1) std::this_thread::yield();
            // The block lives on the game thread's stack, so that thread must stay inside
            // PostWindowRequest until the request is completed.
            WindowRequest block{};
            PostWindowRequest(KBT_REDRAWWINDOW, 0, &block);
        });
        // Polls without removing anything, so the request is still queued for pump to serve after
        // MinimizeGame.
        if (requestFirst) {
            // Wait until the request waits in this thread's queue.
            plat::Msg peek;
            while (!plat::PeekMessage(&peek, GetRequestWindow(), 0, 0, plat::PM_NOREMOVE)) std::this_thread::yield();
        }
        // No GameThread runs here, so no present ever takes the hand-over; MinimizeGame must still
        // return, with the request withdrawn.
        MinimizeGame();
        EXPECT_EQ(Display.handOverRequest, 0) << (requestFirst ? "request first" : "deactivation first");
        EXPECT_EQ(Display.frameReady, 1) << "withdrawn, the deactivation ends as when no frame is ready";
        // Serves the queued request; only then can the game thread's post return and the join
        // finish.
        pump();
        game.join();
        EXPECT_EQ(served, 1);
    }
}

// ---- fatal texts ------------------------------------------------------------------------------------------

TEST_F(DisplayLayer, EveryInjectedFailureEndsWithItsText) {
    struct Case {
        plat::DisplayOp op;
        const char* message;
    };
    // Failures inside DDInitDisplaySettings, each armed on a freshly reset display so that only
    // the one operation fails.
    const Case atInit[] = {
        {plat::DisplayOp::CreateObject, "DDInitDisplaySettings(): Failed to create DirectDraw object."},
        {plat::DisplayOp::QueryInterface, "DDInitDisplaySettings(): Failed querying for DirectDraw2 interface."},
        {plat::DisplayOp::GetMode, "DDUpdateRecordedRez(): Failed to get current screen rez information."},
    };
    for (const Case& c : atInit) {
        plat::resetDisplay();
        plat::failDisplayOp(c.op, plat::DisplayResult::Other);
        EXPECT_FATAL(DDInitDisplaySettings(), c.message);
    }
    const Case atEnter[] = {
        {plat::DisplayOp::EnumModes, "DDEnumDisplayModes(): Couldn't enumerate display modes!"},
        {plat::DisplayOp::SetCooperativeLevel, "DDEnterExclusiveEnv(): Failed to Set DirectDraw Exclusive mode."},
        {plat::DisplayOp::SetMode, "DDEnterExclusiveEnv(): Failed to set display mode."},
        {plat::DisplayOp::CreatePrimary, "DDMakeSurfaces(): Couldn't get DirectDraw primary surface."},
        {plat::DisplayOp::QueryPrimary, "DDMakeSurfaces(): Couldn't query for DirectDrawSurface3 interface (primary surface)."},
        {plat::DisplayOp::GetAttached, "DDMakeSurfaces(): Couldn't attach DirectDrawSurface3 back buffer."},
        {plat::DisplayOp::CreateOffscreen, "DDMakeSurfaces(): Couldn't create off screen surface."},
        {plat::DisplayOp::QueryOffscreen, "DDMakeSurfaces(): Couldn't query for DirectDrawSurface3 interface."},
        {plat::DisplayOp::GetSurfaceDesc, "DDMakeSurfaces(): Couldn't GetSurfaceDesc of surface."},
        {plat::DisplayOp::CreatePalette, "DDMakeSurfacePalette(): Couldn't create DirectDraw palette."},
        {plat::DisplayOp::SetPrimaryPalette, "DDMakeSurfacePalette(): Failed to set DirectDraw primary palette."},
        {plat::DisplayOp::SetOffscreenPalette, "DDMakeSurfacePalette(): Failed to set DirectDraw offscreen palette."},
    };
    // TearDown and SetUp rebuild the whole fixture for each case, so every entry starts from an
    // unentered display with only one failure armed.
    for (const Case& c : atEnter) {
        TearDown();
        SetUp();
        startUp();
        {
            ThrowingFatalScope fatal;
            SetRez(5);
        }
        // Armed after SetRez(5), so the failure hits an operation inside Enter3DView.
        plat::failDisplayOp(c.op, plat::DisplayResult::Other);
        EXPECT_FATAL(Enter3DView(0), c.message);
    }
    // Creating the context's object on the first entry.
    TearDown();
    SetUp();
    startUp();
    // Armed after startUp has already made its object, so the failing creation is the one inside
    // Enter3DView.
    plat::failDisplayOp(plat::DisplayOp::CreateObject, plat::DisplayResult::Other);
    EXPECT_FATAL(Enter3DView(0), "DDEnterExclusiveEnv(): Failed to create DirectDraw object.");
    TearDown();
    SetUp();
    startUp();
    plat::failDisplayOp(plat::DisplayOp::QueryInterface, plat::DisplayResult::Other);
    EXPECT_FATAL(Enter3DView(0), "DDEnterExclusiveEnv(): Failed querying for DirectDraw2 interface.");
    TearDown();
    SetUp();
    startUp();
    // Armed after startUp, so the mode read that fails is the one that records the desktop during
    // Enter3DView.
    plat::failDisplayOp(plat::DisplayOp::GetMode, plat::DisplayResult::Other);
    EXPECT_FATAL(Enter3DView(0), "DDRememberDesktopRez(): Failed to get current screen rez information.");
    // A palette update and the way out.
    TearDown();
    SetUp();
    startUp();
    enter(5);
    // Entered without failures first, so only the palette update fails, and then only the
    // cooperative level set on the way out.
    plat::failDisplayOp(plat::DisplayOp::SetPaletteEntries, plat::DisplayResult::Other);
    EXPECT_FATAL(ApplyDisplayPalette(WorkingPalette), "DDUpdateFast3DWindowPalette(): Could not update palette.");
    plat::failDisplayOp(plat::DisplayOp::SetCooperativeLevel, plat::DisplayResult::Other);
    EXPECT_FATAL(Leave3DView(0), "DDExitFast3DWindow(): Failed to Set DirectDraw Normal mode.");
}

TEST_F(DisplayLayer, ModeSettingsAndRegistrationFatalTexts) {
    // With the class gone, Create3DWindow cannot make its window and ends with the fatal text.
    plat::UnregisterClass(ProductTitle);
    EXPECT_FATAL(Create3DWindow(), "Could not create 3d window");
    ResetMessageHandlers();
    plat::WindowClass mainClass;
    mainClass.name = ProductTitle;
    mainClass.proc = mainClassProc;
    ASSERT_TRUE(plat::RegisterClass(mainClass));
    // Both calls come before startUp, so the display settings have not been recorded yet.
    EXPECT_FATAL(ChangeDisplayMode(640, 480, -1), "Cannot rez change - DirectDraw is uninitialised.");
    EXPECT_FATAL(DDFinaliseDisplaySettings(), "DDFinaliseDisplaySettings(): Display settings are uninitialised.");
    // 320 x 200 is removed before startUp, so the full-screen entry at mode 1 finds no such mode.
    plat::displayRemoveMode(320, 200);
    startUp();
    {
        ThrowingFatalScope fatal;
        SetRez(1);
    }
    EXPECT_FATAL(Enter3DView(0), "DDCreateFast3DScreen(): Requested graphics mode is unsupported.");
    // MAX_MINIMISE_FLAGS + 1 bytes, so the flag that is one too many has its own address.
    std::uint8_t flags[MAX_MINIMISE_FLAGS + 1] = {};
    for (int i = 0; i < MAX_MINIMISE_FLAGS; ++i) RegisterMinimiseFlag(&flags[i]);
    EXPECT_FATAL(RegisterMinimiseFlag(&flags[MAX_MINIMISE_FLAGS]),
                 "Too many game flags registered with minimizing/maximizing.");
}

TEST_F(DisplayLayer, SettingsAreRecordedAndRestoredAndTheDesktopDepthIsCached) {
    startUp();
    EXPECT_EQ(GetDesktopBitDepth(), 32);
    // 640 x 480 exists on the fake display and returns 0; 700 x 500 does not and returns -1.
    EXPECT_EQ(ChangeDisplayMode(640, 480, -1), 0);
    EXPECT_EQ(ChangeDisplayMode(700, 500, -1), -1);
    plat::DisplayMode mode;
    plat::displayGetMode(&mode);
    EXPECT_EQ(mode.bits, 32) << "-1 keeps the recorded depth";
    EXPECT_EQ(GetDesktopBitDepth(), 32);
    // Finalising releases exactly one display object and puts the recorded 800-wide mode back.
    int objects = plat::displayObjectCount();
    DDFinaliseDisplaySettings();
    plat::displayGetMode(&mode);
    EXPECT_EQ(mode.width, 800) << "the recorded mode comes back";
    EXPECT_EQ(plat::displayObjectCount(), objects - 1);
    // The exit function SetDesktopRez registers runs after the window thread's
    // finalise at a normal exit: it has nothing left to restore.
    {
        ThrowingFatalScope fatal;
        EXPECT_NO_THROW(RestoreRecordedMode());
    }
    EXPECT_EQ(GetGameWindow(), GameWindow);
    // Destroying the window clears what GetGameWindow returns to 0.
    Destroy3DWindow();
    EXPECT_EQ(GetGameWindow(), 0u);
    // A 3D window made again keeps its one handler entry: an eighth entry would be fatal.
    EXPECT_NO_THROW({
        for (int i = 0; i < MAX_MESSAGE_HANDLERS; ++i) {
            Create3DWindow();
            Destroy3DWindow();
        }
    });
}

TEST_F(DisplayLayer, EmergencyExitLeavesTheExclusiveLevel) {
    startUp();
    enter(5);
    ASSERT_NE(plat::displayExclusiveWindow(), 0u);
    int objects = plat::displayObjectCount();
    // Leaves the exclusive level, clears frameReady and releases one object; the second call must
    // release nothing more.
    DDLeaveExclusive();
    EXPECT_EQ(plat::displayExclusiveWindow(), 0u);
    EXPECT_EQ(Display.frameReady, 0);
    EXPECT_EQ(plat::displayObjectCount(), objects - 1);
    DDLeaveExclusive();  // twice does nothing more
    EXPECT_EQ(plat::displayObjectCount(), objects - 1);
}

// ---- the desktop follows the mode -------------------------------------------------------------------

// 640 x 400 on a display without that mode, full screen: the desktop is the
// 640 x 480 mode, the picture on its top 400 rows and the 80 below cleared to colour 0.
TEST_F(DisplayLayer, FullScreenMode2On640x480DesktopShowsThePictureAtTheTop) {
    plat::displayRemoveMode(640, 400);
    startUp();
    enter(2);
    for (int y = 0; y < 400; ++y) std::memset(screen() + y * 640, 1 + y % 200, 640);
    PresentFrame(screen());
    plat::Size size;
    std::vector<std::uint32_t> desktop = plat::desktopPixels(&size);
    ASSERT_EQ(size.cx, 640);
    ASSERT_EQ(size.cy, 480) << "the desktop takes the mode's size";
    ASSERT_EQ(desktop.size(), 640u * 480u);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        const std::uint32_t expected = expectedColour(WorkingPalette, y < 400 ? 1 + y % 200 : 0);
        for (int x = 0; x < 640; x += 7)
            if (desktop[static_cast<std::size_t>(y) * 640 + x] != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "rows 0-399 the picture one to one, rows 400-479 colour 0";
    Leave3DView(0);
    EXPECT_EQ(plat::desktopSize().cx, 800) << "leaving the 3D view puts the 800 x 600 desktop back";
    EXPECT_EQ(plat::desktopPixels().size(), 800u * 600u);
}

// Windowed, the same request switches the desktop to 640 x 480 and the 3D
// window shows the 400-line DIB centred on it: rows 40 to 439.
TEST_F(DisplayLayer, WindowedMode2On640x480DesktopIsCentredOnTheWholeDesktop) {
    NormalModeFlag = 0;
    plat::displayRemoveMode(640, 400);
    startUp();
    enter(2);
    ASSERT_EQ(Windowed.blitMode, BLIT_CENTRED);
    for (int y = 0; y < 400; ++y) std::memset(screen() + y * 640, 1 + y % 200, 640);
    PresentFrame(screen());
    plat::Size size;
    std::vector<std::uint32_t> desktop = plat::desktopPixels(&size);
    ASSERT_EQ(size.cx, 640);
    ASSERT_EQ(size.cy, 480);
    int wrong = 0;
    for (int y = 40; y < 440; ++y)
        for (int x = 0; x < 640; x += 7)
            if (desktop[static_cast<std::size_t>(y) * 640 + x] != expectedColour(WorkingPalette, 1 + (y - 40) % 200)) ++wrong;
    EXPECT_EQ(wrong, 0) << "picture row r shows on desktop row 40 + r";
    EXPECT_NE(desktop[39 * 640], expectedColour(WorkingPalette, 1)) << "nothing of the picture above row 40";
    EXPECT_NE(desktop[440 * 640], expectedColour(WorkingPalette, 1 + 400 % 200)) << "nothing of it below row 439";
    Leave3DView(0);
    EXPECT_EQ(plat::desktopSize().cx, 800);
    EXPECT_EQ(plat::desktopSize().cy, 600);
}

// ---- the 256-colour desktop ----------------------------------------------------------------------

// The display layer on a desktop of `bits`, windowed, the 3D view entered at 320 x 200.
class PaletteDesktop : public DisplayLayer {
protected:
    // Back to a fresh display layer (for a loop over cases).
    void restart() {
        // Resets the display layer's state but not the platform fake, so the system palette and
        // its use carry over unless a case sets them.
        ResetDisplayState();
        ResetScreenModes();
        ResetMessageHandlers();
        HandOverPauseMs = 0;
        RestorePauseMs = 0;
    }
    void enterOn(int bits) {
        // Rebuilds the fake display at the given depth before a windowed startUp and an entry at
        // mode 1.
        plat::resetDisplay(bits);
        NormalModeFlag = 0;
        startUp();
        enter(1);
    }
    static plat::PaletteEntry systemEntry(unsigned index) {
        plat::PaletteEntry entry;
        plat::GetSystemPaletteEntries(index, 1, &entry);
        return entry;
    }
    // Packs full 8-bit guns into 0xRRGGBB with no shift, unlike expectedColour.
    static std::uint32_t rgb(const plat::PaletteEntry& e) {
        return (static_cast<std::uint32_t>(e.red) << 16) | (static_cast<std::uint32_t>(e.green) << 8) | e.blue;
    }
    void SetUp() override {
        DisplayLayer::SetUp();
        // The system palette is saved before any case changes it, so TearDown can put back all 256
        // entries.
        ASSERT_EQ(plat::GetSystemPaletteEntries(0, 256, savedSystem_), 256u);
        plat::SetSystemPaletteUse(plat::SYSPAL_STATIC);
    }
    void TearDown() override {
        plat::SetSystemPaletteEntries(0, 256, savedSystem_);
        plat::SetSystemPaletteUse(plat::SYSPAL_STATIC);
        // Puts PlatformKind back to NT, because the Win95 case changes it.
        Platform.PlatformKind = PLATFORM_NT;
        DisplayLayer::TearDown();
    }
    plat::PaletteEntry savedSystem_[256];
};

TEST_F(PaletteDesktop, InitColourSavesTheSystemPaletteOnlyOn256Colours) {
    struct Case {
        int bits;
        bool saved;
        unsigned use;  // the system palette's use after the first mode
    } cases[] = {{8, true, plat::SYSPAL_NOSTATIC}, {16, false, plat::SYSPAL_STATIC}, {32, false, plat::SYSPAL_STATIC}};
    for (const Case& c : cases) {
        restart();
        // The use is set back to static each pass, so any NOSTATIC seen must come from this case's
        // SetRez.
        plat::SetSystemPaletteUse(plat::SYSPAL_STATIC);
        plat::resetDisplay(c.bits);
        NormalModeFlag = 0;
        startUp();
        {
            ThrowingFatalScope fatal;
            SetRez(1);
        }
        // desktopAbove8 follows the depth, so only the 8-bit desktop saves the system palette and
        // switches its use to NOSTATIC.
        EXPECT_EQ(Windowed.desktopBits, c.bits);
        EXPECT_EQ(Windowed.desktopAbove8, c.bits > 8);
        EXPECT_EQ(Windowed.systemSaved, c.saved) << c.bits << " bits";
        EXPECT_EQ(plat::GetSystemPaletteUse(), c.use) << c.bits << " bits";
        EXPECT_EQ(Windowed.logical[1].flags, 0x04) << "entries 1-254 are no-collapse";
        EXPECT_EQ(Windowed.logical[254].flags, 0x04);
        EXPECT_EQ(Windowed.logical[255].flags, 0);
        if (c.saved) {
            // The grey ramp the platform's system palette starts with.
            EXPECT_EQ(rgb(Windowed.savedSystem[0]), 0u);
            EXPECT_EQ(rgb(Windowed.savedSystem[200]), 0xC8C8C8u);
            EXPECT_EQ(rgb(Windowed.logical[0]), rgb(Windowed.savedSystem[0])) << "entry 0 from the system palette";
        }
    }
}

TEST_F(PaletteDesktop, OnlyA256ColourDesktopGetsTheLogicalPaletteAndRealisesIt) {
    for (int bits : {8, 32}) {
        restart();
        // The system palette is reloaded from the saved copy, so the 8-bit run's realisation does
        // not carry into the 32-bit run.
        plat::SetSystemPaletteEntries(0, 256, savedSystem_);
        enterOn(bits);
        Palette palette = rampPalette();
        palette.rgb[5][0] = 33;
        ApplyDisplayPalette(palette);
        if (bits == 8) {
            // 33 << 2 = 132 in logical entry 5, while entry 255 keeps 0.
            EXPECT_EQ(Windowed.logical[5].red, 33 << 2) << "entries 1-254 go into the logical palette";
            EXPECT_EQ(Windowed.logical[255].red, 0) << "entry 255 stays out";
            EXPECT_TRUE(Windowed.paletteChanged);
        } else {
            EXPECT_EQ(Windowed.logical[5].red, 0) << "a true-colour desktop has no logical palette";
        }
        // On 8 bits the present realises the logical palette and clears paletteChanged; entries 0
        // and 255 stay the system's.
        PresentFrame(screen());
        if (bits == 8) {
            EXPECT_EQ(systemEntry(5).red, 33 << 2) << "the present realises the changed palette";
            EXPECT_EQ(rgb(systemEntry(0)), rgb(savedSystem_[0])) << "entry 0 is the system's";
            EXPECT_EQ(rgb(systemEntry(255)), rgb(savedSystem_[255])) << "entry 255 is the system's";
            EXPECT_FALSE(Windowed.paletteChanged);
        } else {
            EXPECT_EQ(rgb(systemEntry(5)), rgb(savedSystem_[5])) << "a true-colour desktop realises nothing";
        }
    }
}

TEST_F(PaletteDesktop, UnchangedPaletteIsRealisedAgainOnlyOutsideTheWin95Family) {
    struct Case {
        std::uint8_t platform;
        bool realisedAgain;
    } cases[] = {{PLATFORM_WIN95, false}, {PLATFORM_NT, true}, {PLATFORM_NT_OLD, true}};
    for (const Case& c : cases) {
        restart();
        Platform.PlatformKind = c.platform;
        enterOn(8);
        // The first present realises the palette and clears paletteChanged, so the second present
        // has nothing new to realise.
        PresentFrame(screen());
        ASSERT_FALSE(Windowed.paletteChanged);
        plat::PaletteEntry other{9, 9, 9, 0};
        // Entry 7 is overwritten directly; only a present that realises again puts the game's
        // colour back.
        plat::SetSystemPaletteEntries(7, 1, &other);  // another program took entry 7
        PresentFrame(screen());
        EXPECT_EQ(systemEntry(7).red == 9, !c.realisedAgain) << "platform " << int(c.platform);
    }
}

TEST_F(PaletteDesktop, PaletteMessagesRealiseOnlyWhenColoursChanged) {
    enterOn(8);
    plat::Hwnd other = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 10, 10, 0, 0);
    constexpr int NOT_HANDLED = 0, HANDLED_0 = 1, HANDLED_1 = 3;
    // The window's own handle as wParam marks its own realisation, which the handler leaves
    // unanswered.
    EXPECT_EQ(Display3DWindowHandler(GameWindow, plat::WM_PALETTECHANGED, GameWindow, 0), NOT_HANDLED)
        << "its own realisation is not answered";
    Palette palette = rampPalette();
    // Green 1 shifts to 4; a change from another window's realisation then realises it.
    palette.rgb[9][1] = 1;
    ApplyDisplayPalette(palette);
    EXPECT_EQ(Display3DWindowHandler(GameWindow, plat::WM_PALETTECHANGED, other, 0), HANDLED_1);
    EXPECT_EQ(systemEntry(9).green, 4) << "realised";
    // Nothing changed since the last realisation, so the handler answers HANDLED_0 and realises
    // nothing.
    EXPECT_EQ(Display3DWindowHandler(GameWindow, plat::WM_QUERYNEWPALETTE, 0, 0), HANDLED_0) << "nothing changed since";
    palette.rgb[9][1] = 2;
    ApplyDisplayPalette(palette);
    EXPECT_EQ(Display3DWindowHandler(GameWindow, plat::WM_QUERYNEWPALETTE, 0, 0), HANDLED_1);
    EXPECT_EQ(systemEntry(9).green, 8);
    // On a true-colour desktop the messages realise nothing.
    restart();
    // The system palette is not reloaded here, so entry 9 keeps the 8 that the 8-bit run realised.
    enterOn(32);
    palette.rgb[9][1] = 3;
    ApplyDisplayPalette(palette);
    EXPECT_EQ(Display3DWindowHandler(GameWindow, plat::WM_QUERYNEWPALETTE, 0, 0), HANDLED_0);
    EXPECT_EQ(systemEntry(9).green, 8);
}

TEST_F(PaletteDesktop, SystemPaletteAroundBoxesAndAtExit) {
    struct Case {
        int bits;
        unsigned useInBox;   // after ShowSystemPalette
        unsigned useAfter;   // after RealizeGamePalette
        unsigned useAtExit;  // after RestoreSystemPalette
    } cases[] = {{8, plat::SYSPAL_STATIC, plat::SYSPAL_NOSTATIC, plat::SYSPAL_STATIC},
                 {32, plat::SYSPAL_NOSTATIC, plat::SYSPAL_NOSTATIC, plat::SYSPAL_NOSTATIC}};
    for (const Case& c : cases) {
        restart();
        plat::SetSystemPaletteEntries(0, 256, savedSystem_);
        plat::SetSystemPaletteUse(plat::SYSPAL_STATIC);
        enterOn(c.bits);
        Palette palette = rampPalette();
        palette.rgb[100][2] = 5;
        ApplyDisplayPalette(palette);
        // The present realises the game's palette on 8 bits, so the box below has something to put
        // aside.
        PresentFrame(screen());
        // On 8 bits the box gets the static system palette and the saved colours, so entry 100
        // shows the system's colour again.
        ShowSystemPalette();
        EXPECT_EQ(plat::GetSystemPaletteUse(), c.useInBox) << c.bits << " bits";
        if (c.bits == 8) {
            EXPECT_EQ(rgb(systemEntry(100)), rgb(savedSystem_[100])) << "the box sees the system's colours";
        }
        // Blue 5 shifts to 20 when the game's palette is realised again on 8 bits.
        RealizeGamePalette();
        EXPECT_EQ(plat::GetSystemPaletteUse(), c.useAfter) << c.bits << " bits";
        if (c.bits == 8) {
            EXPECT_EQ(systemEntry(100).blue, 5 << 2) << "the game's palette is realised again by the repaint";
        }
        // Use is forced to NOSTATIC first, so on 8 bits the STATIC seen afterwards comes from
        // RestoreSystemPalette itself.
        plat::SetSystemPaletteUse(plat::SYSPAL_NOSTATIC);
        RestoreSystemPalette();
        EXPECT_EQ(plat::GetSystemPaletteUse(), c.bits == 8 ? c.useAtExit : plat::SYSPAL_NOSTATIC) << c.bits << " bits";
        if (c.bits == 8) {
            EXPECT_EQ(rgb(systemEntry(100)), rgb(savedSystem_[100])) << "the system's palette comes back at exit";
        }
    }
}

}  // namespace
