// Test support for the MFD pages: the instrument manager's scratch folder,
// the planes with the player's plane 1, and a 300 x 300 (or W x H) picture the software
// drawing set draws into through a whole-page viewport with the built
// "newhud" 7 font, so a page can be compared with its golden picture.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cockpit/buttons.h"
#include "cockpit/mfdview.h"
#include "core/fixmath.h"
#include "render/drawlist.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/ss.h"
#include "render/swdraw.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "tests/cockpit/cockpit_fixture.h"
#include "tests/render/day_palette.h"
#include "tests/support/golden.h"

// Page test base on top of InstrumentFixture: SetUp replaces the drawing, text, clip and shape
// globals with the fixture's own and saves the old values first, and TearDown puts them back in
// roughly the reverse order.
class PageFixture : public InstrumentFixture {
protected:
    // The picture's size; a test sets another before SetUp runs.
    int W = 300, H = 300;

    void SetUp() override {
        InstrumentFixture::SetUp();
        // Circles, dials and turned symbols read the sine tables.
        BuildSineTables();
        // The shape redirect is saved before it is overwritten and is the last thing TearDown
        // restores, so shape calls made anywhere in the test reach the no-op stubs.
        savedRedirect_ = SsCallRedirect;
        SsCallRedirect = &noShapes;
        savedLogbase_ = Logbase;
        savedState_ = ShapeState;
        savedTable_ = CurrentDrawTable;
        savedWindow_ = TextWindow;
        // The software set is installed into the fixture's own table_ and frame_, and
        // CurrentDrawTable then points at table_, so the table must live as long as the test does.
        InstallSoftwareSet(table_, frame_, nullptr);
        CurrentDrawTable = &table_;
        // W and H are read here, so a derived test must change them in its constructor, as the
        // stores and tactical tests do with 256. Index 0 is the cleared colour.
        pixels_.assign(static_cast<std::size_t>(W) * H, 0);
        Logbase.buffer = pixels_.data();
        BuildRowTable(W, H);
        Logbase.width = W;
        Logbase.height = H;
        ResetViewClip();
        // Both windows use inclusive bounds, so 0 to W-1 covers every column of the picture.
        SetClipWindow(0, W - 1, 0, H - 1);
        SetTextWindow(0, W - 1, 0, H - 1);
        std::ifstream in(std::string(Q71_BINARY_DIR) + "/fonts/newhud/7.fnt", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        font_ = ReadFontImage(bytes.data(), bytes.size());
        // A failed ASSERT returns from SetUp, so the viewport and the planes below are never set
        // up when the font is null.
        ASSERT_NE(font_, nullptr);
        viewport_ = mfdCreateViewport(1000, 1000, 500, 500, W, H, 0, 0, font_, 0);
        mfdSelectViewport(viewport_);
        // Plane 1 is created and made the player, so plane() and every page that looks up the
        // player plane find it.
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        CreatePlane(1, 0, 0, 0, 0, 0, 0);
        PlayerPlaneId = 1;
        // Detail 2 is the highest level the scope tests use (they also use 0 and 1), and the pages
        // draw at this level unless a test lowers it.
        page_.detail = 2;
        page_.clearSlot = -1;
        mfdClearHotAreas(&page_);
    }
    void TearDown() override {
        mfdClearHotAreas(&page_);
        PlayerPlaneId = -1;
        ResetPlanes();
        // The font is unset before it is freed, so nothing still points at it once FreeFont runs.
        SetFont(nullptr);
        mfdFreeViewport(viewport_);
        FreeFont(font_);
        Logbase = savedLogbase_;
        ShapeState = savedState_;
        CurrentDrawTable = savedTable_;
        TextWindow = savedWindow_;
        ResetViewClip();
        SsCallRedirect = savedRedirect_;
        InstrumentFixture::TearDown();
    }
    Plane* plane() { return GetPlane(1); }
    ::testing::AssertionResult matches(const std::string& name) {
        const std::vector<std::uint32_t> palette = dayPalette();
        std::vector<std::uint32_t> rgb(pixels_.size());
        for (std::size_t i = 0; i < pixels_.size(); ++i) rgb[i] = palette[pixels_[i]];
        return matchesGolden("tests/mfdpages/golden/" + name + ".png", rgb.data(), W, H);
    }

    // These stubs make every shape-name lookup return 0 and ignore every shape call and sequence.
    static std::int16_t noShape(const char*) { return 0; }
    static void noShapeCall(std::int16_t) {}
    static void noShapeSequence(std::int16_t, int) {}
    static constexpr SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};

    // Zero-initialised, then given detail 2 and clearSlot -1 in SetUp.
    MFD page_{};
    std::vector<std::uint8_t> pixels_;
    DrawTable table_{};
    FrameTable frame_{};
    LogbaseState savedLogbase_{};
    ShapeInterpreterState savedState_{};
    DrawTable* savedTable_ = nullptr;
    TextWindowRecord savedWindow_{};
    BitmapFont* font_ = nullptr;
    MFDViewport* viewport_ = nullptr;
    const SuperShapeCallRedirect* savedRedirect_ = nullptr;
};
