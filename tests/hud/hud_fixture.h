// Test support for the HUD's code-drawn parts: a 640 x 400 picture the
// software drawing set draws into, through a HUD viewport whose units are its
// pixels (as the cockpit's second screen mode), with the game's three HUD
// fonts; the planes with the player's plane 1 level at the origin, heading
// north; the camera in the cockpit and the engine's projection set to look
// along the plane's nose from its position. Lines, plots and texts are also
// recorded in drawing order.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "avionics/avionics.h"
#include "avionics/contacts.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "avionics/views.h"
#include "cockpit/hud.h"
#include "cockpit/huddisp.h"
#include "cockpit/hudvars.h"
#include "cockpit/hudweapon.h"
#include "cockpit/insts.h"
#include "cockpit/ladders.h"
#include "cockpit/mfdview.h"
#include "cockpit/shootcue.h"
#include "cockpit/symbols.h"
#include "cockpit/zoom.h"
#include "core/datapath.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "render/drawlist.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/ss.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "sim/gamestate.h"
#include "sim/predict.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "tests/render/day_palette.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"
#include "tests/support/swscreen.h"

namespace hudtest {

// Sets up a HUD test harness: a 640 x 400 software screen, a draw table whose line, patterned-line
// and pixel entries are replaced by recorders, and a text hook that is replaced the same way. Each
// recorder appends a text entry to drawn and then forwards to the table that was current at SetUp,
// so pixels still land in pixels_. SetUp saves the previous draw table, text hook, side hooks and
// shape redirect, and TearDown puts them back. Tests read drawn through has, count and all, and
// compare pixels with golden images through matches. After moving the player, a test must call
// look again so the camera follows.
inline std::vector<std::string> drawn;
// The table made current during a test: a copy of software with three entries replaced by the
// recorders below.
inline DrawTable recording{};
// The draw table copied at SetUp; recorders forward to it, so logging never stops the real
// drawing.
inline DrawTable software{};

// Reads the endpoints from the GlobalLine record and logs them as "line x0,y0 x1,y1", so
// count("line") counts the segments drawn.
inline void recordLine() {
    const LineRecord& l = GlobalLine.line;
    drawn.push_back("line " + std::to_string(l.x0) + "," + std::to_string(l.y0) + " " + std::to_string(l.x1) + "," +
                    std::to_string(l.y1));
    software.globalLine();
}
inline void recordStyled(const PatternedLineRecord& r) {
    drawn.push_back("styled " + std::to_string(r.line.x0) + "," + std::to_string(r.line.y0) + " " +
                    std::to_string(r.line.x1) + "," + std::to_string(r.line.y1));
    software.patternedLine(r);
}
inline void recordPixel(int colour, int x, int y) {
    drawn.push_back("plot " + std::to_string(x) + "," + std::to_string(y));
    software.plotPixelClipped(colour, x, y);
}
// Logs the text before printing it, and passes Print's result back as HudTextOut's result.
inline int recordText(const char* text) {
    drawn.push_back("text " + std::string(text));
    return Print(text);
}

// Reads the whole file at Q71_BINARY_DIR/fonts/<name>/<size>.fnt and hands the bytes to
// ReadFontImage; SetUp checks only the first font for null.
inline BitmapFont* loadFont(const char* name, int size) {
    std::ifstream in(std::string(Q71_BINARY_DIR) + "/fonts/" + name + "/" + std::to_string(size) + ".fnt",
                     std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadFontImage(bytes.data(), bytes.size());
}

class HudFixture : public ::testing::Test {
protected:
    static constexpr int W = 640, H = 400;
    static constexpr ObjectId PLAYER = 1;

    void SetUp() override {
        // KBT is set before resetBaseDir so that data paths resolve under the build directory;
        // TearDown unsets it and resets again.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        BuildSineTables();
        pixels_.assign(static_cast<std::size_t>(W) * H, 0);
        screen_ = std::make_unique<SoftwareScreen>(pixels_.data(), W, H);
        // The copy is taken after the screen is constructed, and recording is made current only
        // after the copy, so the recorders forward to the table in place at this point.
        software = *CurrentDrawTable;
        recording = software;
        recording.globalLine = recordLine;
        recording.patternedLine = recordStyled;
        recording.plotPixelClipped = recordPixel;
        savedTable_ = CurrentDrawTable;
        CurrentDrawTable = &recording;
        drawn.clear();
        savedText_ = HudTextOut;
        HudTextOut = recordText;
        SetClipWindow(0, W - 1, 0, H - 1);
        SetTextWindow(0, W - 1, 0, H - 1);
        fonts_[0] = loadFont("hudfont", 8);
        fonts_[1] = loadFont("newhud", 7);
        fonts_[2] = loadFont("newhud", 13);
        ASSERT_NE(fonts_[0], nullptr);
        viewport_ = mfdCreateViewport(W, H, 0, 0, W, H, 0, 0, fonts_[0], 0);
        mfdAddFont(fonts_[1], viewport_);
        mfdAddFont(fonts_[2], viewport_);
        mfdSelectViewport(viewport_);
        ResetHudVariables();
        ResetHudInterpreter();
        hudBuildSymbolTables();
        HudDrawState = {320, 200, 400, 300, 0, 0};
        HUDCOL = 254;
        HudColour = 254;
        savedHooks_ = SideHooks;
        SideHooks.relation = relation;
        SideHooks.allegianceSide = sideOf;
        savedRedirect_ = SsCallRedirect;
        // Shape lookups go to noShapes, which returns id 0 and draws nothing, so no shape files
        // are needed.
        SsCallRedirect = &noShapes;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        // The player plane starts at the origin with all angles zero; look, at the end of SetUp,
        // then aims the camera from it.
        CreatePlane(PLAYER, 0, 0, 0, 0, 0, 0);
        PlayerPlaneId = PLAYER;
        CurrentCameraRecord() = CameraRecord{};
        CurrentCameraRecord().ViewNumber = 1;
        ResetTargetState();
        ClearContacts();
        ResetShootLists();
        ResetImpactPredictor();
        FrameTicks = 1;
        Paused = 0;
        steerBearing = 0;
        DECLUTTER = 0;
        DesignatorBlink = 0;
        DesignatorBlinkCounter = 0;
        DesignatorSearchState = 3;
        SetProjectionScale(256, 256);
        SetProjectionCentre(320, 200);
        look();
    }
    void TearDown() override {
        // Clearing the player id before ResetPlanes keeps the player from pointing at a removed
        // plane.
        PlayerPlaneId = -1;
        ResetPlanes();
        SsCallRedirect = savedRedirect_;
        SideHooks = savedHooks_;
        SelectLadderSet(nullptr, 320, 200);
        SetFont(nullptr);
        mfdFreeViewport(viewport_);
        for (BitmapFont* f : fonts_) FreeFont(f);
        HudTextOut = savedText_;
        CurrentDrawTable = savedTable_;
        screen_.reset();
        ResetViewClip();
        ResetHudVariables();
        ResetHudInterpreter();
        unsetenv("KBT");
        resetBaseDir();
    }

    static Plane* player() { return GetPlane(PLAYER); }
    // The camera at the player plane's position, looking along its nose.
    void look() {
        const Plane* p = player();
        CameraRecord& c = CurrentCameraRecord();
        c.Eye = p->pos;
        // pos is in 1/256 of the coarse unit: a pos.x of 5120 x 256 gives a coarse x of 5120.
        c.EyeCoarse = {p->pos.x >> 8, p->pos.y >> 8, p->pos.z >> 8};
        // The plane's angles are negated for the view rotation. Positions are shifted left 8
        // through uint32 because left-shifting a negative signed value is undefined before C++20.
        SetViewAngles(static_cast<Angle>(-p->pitch), static_cast<Angle>(-p->heading), static_cast<Angle>(-p->roll));
        SetEyePosition(static_cast<std::int32_t>(static_cast<std::uint32_t>(p->pos.x) << 8),
                       static_cast<std::int32_t>(static_cast<std::uint32_t>(p->pos.y) << 8),
                       static_cast<std::int32_t>(static_cast<std::uint32_t>(p->pos.z) << 8));
    }
    // Pixels that are not the background.
    int lit() const {
        int n = 0;
        for (std::uint8_t p : pixels_) n += p != 0;
        return n;
    }
    bool has(const std::string& entry) const {
        for (const std::string& d : drawn)
            if (d == entry) return true;
        return false;
    }
    // Everything drawn, one entry a line (failure messages).
    static std::string all() {
        std::string text;
        for (const std::string& d : drawn) text += d + "\n";
        return text;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        // rfind with start 0 matches only at the front, so it acts as a prefix test: "line" counts
        // line entries but not "styled" ones.
        for (const std::string& d : drawn) n += d.rfind(prefix, 0) == 0;
        return n;
    }
    ::testing::AssertionResult matches(const std::string& name) {
        const std::vector<std::uint32_t> palette = dayPalette();
        std::vector<std::uint32_t> rgb(pixels_.size());
        // Each stored pixel is a palette index, mapped to RGB through the day palette before the
        // golden comparison.
        for (std::size_t i = 0; i < pixels_.size(); ++i) rgb[i] = palette[pixels_[i]];
        return matchesGolden("tests/cockpit/golden/" + name + ".png", rgb.data(), W, H);
    }

    // Allegiance 0 is the player's side, every other the enemy's.
    static std::uint8_t sideOf(std::uint8_t allegiance) { return allegiance == 0 ? 0 : 1; }
    static std::uint8_t relation(std::uint8_t a, std::uint8_t b) {
        // Two allegiances are allies only when sideOf puts them on the same side, so allegiances 2
        // and 3 are allies of each other.
        return sideOf(a) == sideOf(b) ? RELATION_ALLY : RELATION_ENEMY;
    }
    SideQueryHooks savedHooks_{};
    static std::int16_t noShape(const char*) { return 0; }
    static void noShapeCall(std::int16_t) {}
    static void noShapeSequence(std::int16_t, int) {}
    // The function pointers are listed in the struct's member order: a lookup returning 0, two
    // no-op calls and a no-op sequence.
    static constexpr SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};
    const SuperShapeCallRedirect* savedRedirect_ = nullptr;

    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<SoftwareScreen> screen_;
    BitmapFont* fonts_[3] = {};
    MFDViewport* viewport_ = nullptr;
    DrawTable* savedTable_ = nullptr;
    int (*savedText_)(const char*) = nullptr;
};

}  // namespace hudtest
