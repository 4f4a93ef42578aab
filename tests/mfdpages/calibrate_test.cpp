// The calibration layout: its switches through the mouse, the handle drags on
// a 640 x 480 screen, the keypad moving the zoom record and restarting the zoom,
// the saved layout file's exact bytes (read back by the instrument reader)
// and its picture.
#include "cockpit/calibrate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cockpit/instman.h"
#include "cockpit/zoom.h"
#include "input/keycmd.h"
#include "input/keycmds.h"
#include "tests/mfdpages/page_fixture.h"

namespace {

// Sets up a 640 x 480 screen and a target MFD named TCentre. It has one 200 x 150 viewport at
// (100, 50), as its SCREEN line shows, a backdrop in slot 462 framed at pixels 67, 7 to 253, 193,
// and a zoom record. The page sequence 0x1207 holds the zoom index 0x07 in its low byte. TearDown
// restores the calibration keys a keypad frame may install, frees every viewport slot, and puts
// back the screen and the fixture's viewport.
class CalibrateTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        savedScreen_ = ScreenTarget;
        ScreenTarget.width = 640;
        ScreenTarget.height = 480;
        CalibrationState = {};
        DoCockpitZoom(0xFF, 6);
        target_.name = name_;
        target_.screens[0] = mfdCreateViewport(1000, 1000, 500, 500, 200, 150, 100, 50, nullptr, 0);
        backdrop_ = MFDBackdrop{462, 0, 0, 255, 191, 67, 7, 253, 193, 0};
        target_.backdrops[0] = &backdrop_;
        zoom_ = ZoomSpec{{0, -20, 60, -1200, 0, 0}};
        target_.zoomSpecs[0] = &zoom_;
        target_.details[0] = 2;
        target_.screenCount = 1;
        calibrationTarget = &target_;
        ZoomedScreenIndex = 0;
        page_.sequence = 0x1207;
    }
    void TearDown() override {
        RestoreCalibrationKeys();
        calibrationTarget = nullptr;
        CalibrationState = {};
        for (MFDViewport*& v : target_.screens) {
            mfdFreeViewport(v);
            v = nullptr;
        }
        ScreenTarget = savedScreen_;
        mfdSelectViewport(viewport_);
        PageFixture::TearDown();
    }
    // A frame of the layout, then the mouse at (x, y) with the button state.
    void frame() {
        // Each frame rebuilds the hot areas, so the old list is cleared first.
        mfdClearHotAreas(&page_);
        calibrate(&page_);
    }
    void mouse(std::int32_t x, std::int32_t y, std::int32_t state) { mfdHitHotArea(x, y, state, &page_); }
    // Makes a full click: the press and the release both hit the areas the fresh frame laid out.
    void click(std::int32_t x, std::int32_t y) {
        frame();
        mouse(x, y, 1);
        mouse(x, y, 0);
    }
    int hotAreas() const {
        int n = 0;
        for (const HotArea* a = page_.hotAreas; a != nullptr; a = a->next) ++n;
        return n;
    }
    // Binary mode keeps the \r\n line ends the saved layout is compared with.
    static std::string readFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    char name_[16] = "TCentre";
    MFD target_{};
    MFDBackdrop backdrop_{};
    ZoomSpec zoom_{};
    ScreenTargetRecord savedScreen_{};
};

// With the panel at the origin, y 275 is BACKDROP ADJ and y 375 is MFD ADJ. The table shows each
// click of either box alternating the two adjust flags, backdrop first. A press at y 75 reported
// twice toggles keypadOn only once. Sliding the held button onto BACKDROP ON/OFF at y 175 and
// releasing there leaves backdropOn off.
TEST_F(CalibrateTest, AdjustSwitchesAlternateAndAHeldPressSwitchesOnce) {
    struct Step {
        std::int32_t y;  // the box pressed (panel at the origin)
        std::int32_t backdropAdjust, mfdAdjust;
    } steps[] = {{275, 1, 0}, {275, 0, 1}, {375, 1, 0}, {375, 0, 1}};  // BACKDROP ADJ twice, MFD ADJ twice
    for (const Step& s : steps) {
        click(0, s.y);
        EXPECT_EQ(CalibrationState.backdropAdjust, s.backdropAdjust) << s.y;
        EXPECT_EQ(CalibrationState.mfdAdjust, s.mfdAdjust) << s.y;
    }
    frame();
    mouse(0, 75, 1);
    mouse(0, 75, 1);
    mouse(0, 175, 1);  // held over BACKDROP ON/OFF
    mouse(0, 175, 0);
    EXPECT_EQ(CalibrationState.keypadOn, 1) << "held: once";
    EXPECT_EQ(CalibrationState.backdropOn, 0);
}

// Without a target, the frame clears CalibrationState.adjusted and lays out only two hot areas.
// After the drag is grabbed at (-75, 0), the panel position becomes the mouse position itself,
// (200, -300), with no offset for the grab point.
TEST_F(CalibrateTest, WithoutATargetOnlyDragAndKeypadAndTheDragMovesThePanel) {
    std::int32_t value = 0;
    CalibrationState.adjusted = &value;
    calibrationTarget = nullptr;
    frame();
    EXPECT_EQ(hotAreas(), 2);
    EXPECT_EQ(CalibrationState.adjusted, nullptr);
    mouse(-75, 0, 1);
    mouse(200, -300, 1);
    EXPECT_EQ(CalibrationState.panelX, 200) << "the drag follows the held mouse anywhere";
    EXPECT_EQ(CalibrationState.panelY, -300);
}

// Layout units run from -500 to 500 across the screen: pixel p is p * 1000 / 640 - 500 across and
// p * 1000 / 480 - 500 down. So the left edge at pixel 100 is -344, and row 150 is -188. Dragging
// that edge to 0, which is pixel 320, moves the viewport and keeps its width. Dragging the right
// edge at pixel 519 (unit 310) to 0 shrinks the width to 1, and it stays 1 further left and after
// a minus step.
TEST_F(CalibrateTest, ViewportDragsOnA640By480Screen) {
    CalibrationState.mfdAdjust = 1;
    MFDViewport* v = target_.screens[0];
    // Left edge: X1 = 100 * 1000 / 640 - 500.
    frame();
    const std::int32_t X1 = 100 * 1000 / 640 - 500, Ymid = (50 + 100) * 1000 / 480 - 500;
    mouse(X1, Ymid, 1);
    mouse(0, Ymid, 1);
    EXPECT_EQ(v->px, 320);
    EXPECT_EQ(v->pw, 200) << "the width kept";
    EXPECT_EQ(CalibrationState.adjusted, &v->px);
    EXPECT_EQ(CalibrationState.adjustedViewport, v);
    mouse(0, Ymid, 0);
    // Right edge now at (320 + 199) pixels.
    frame();
    const std::int32_t X2 = (320 + 200 - 1) * 1000 / 640 - 500;
    mouse(X2, Ymid, 1);
    mouse(0, Ymid, 1);
    EXPECT_EQ(v->pw, 1);
    mouse(-200, Ymid, 1);
    EXPECT_EQ(v->pw, 1) << "further left the width stays 1";
    mouse(0, Ymid, 0);
    // The minus key below 1 keeps the viewport valid.
    CalibrationStepAdjusted(-1);
    EXPECT_EQ(v->pw, 1);
    EXPECT_EQ(CalibrationState.adjusted, &v->pw);
}

// After the left edge is dragged to -500 (pixel 0), the top grip sits under the moved frame's
// centre, 60 units below the top edge. Dragging it to y 0 puts the edge at -60, which is (500 -
// 60) * 480 / 1000 = 211 pixels. adjusted then points at y1, and no reapply callback is set.
TEST_F(CalibrateTest, BackdropEdgeAndGripDrags) {
    CalibrationState.backdropAdjust = 1;
    frame();
    const std::int32_t X1 = 67 * 1000 / 640 - 500, Y1 = 7 * 1000 / 480 - 500, X2 = 253 * 1000 / 640 - 500;
    const std::int32_t M = (X1 + X2) >> 1, Y2 = 193 * 1000 / 480 - 500;
    mouse(X1, (Y1 + Y2) / 2, 1);  // the left edge
    mouse(-500, 0, 1);
    EXPECT_EQ(backdrop_.x1, 0);
    mouse(-500, 0, 0);
    frame();
    const std::int32_t X1now = -500;
    mouse((X1now + X2) >> 1, Y1 + 60, 1);  // the top grip, under the moved frame's centre
    mouse(M, 0, 1);
    EXPECT_EQ(backdrop_.y1, 480 * 440 / 1000) << "the edge 60 units above the mouse";
    EXPECT_EQ(CalibrationState.adjusted, &backdrop_.y1);
    EXPECT_EQ(CalibrationState.reapply, nullptr);
}

// KeyCalibrate(77) raises values[0] from 0 to 640 and sets the restart counter. The next frame
// restarts the glide to the sequence's index 0x07 at phase 1 and step 0, clears the counter, and
// sets X and Z to 640 and 60 from values[0] and values[2]. A later frame without the counter
// leaves phase 2 alone. The final DoCockpitZoom puts the zoom back as SetUp left it.
TEST_F(CalibrateTest, KeypadMovesTheZoomSpecAndRestartsTheZoom) {
    CalibrationState.keypadOn = 1;
    frame();  // installs the calibration keys
    KeyCalibrate(77);  // keypad 6: X up
    EXPECT_EQ(zoom_.values[0], 640);
    EXPECT_EQ(CalibrationState.zoomRestart, 4);
    // Settled on another instrument: the restart clears the phase and glides
    // again to the layout's zoom index (the low byte of its sequence).
    CockpitZoom.target = 3;
    CockpitZoom.outward = 0;
    CockpitZoom.step = 30;
    CockpitZoom.phase = 4;
    frame();
    EXPECT_EQ(CockpitZoom.target, 0x07);
    EXPECT_EQ(CockpitZoom.phase, 1);
    EXPECT_EQ(CockpitZoom.step, 0) << "a new glide starts";
    EXPECT_EQ(CalibrationState.zoomRestart, 0);
    EXPECT_EQ(CalibrationState.X, 640);
    EXPECT_EQ(CalibrationState.Z, 60);
    CockpitZoom.phase = 2;
    frame();
    EXPECT_EQ(CockpitZoom.phase, 2) << "no restart without a counter";
    DoCockpitZoom(0xFF, 6);
}

// Pressing at y 475 saves the layout to TCentre.mfd. Each screen block starts with a blank line,
// and every line ends in \r\n. The backdrop slot is written plus one, so 462 becomes 463 and the
// picture-less -1 becomes 0, and BACKDROP_OVER is not written. The viewport in slot 4, after the
// empty slot 3, does not appear.
TEST_F(CalibrateTest, SavedLayoutBytesAndNames) {
    MFDBackdrop noPicture{-1, 1, 2, 3, 4, 5, 6, 7, 8, BACKDROP_OVER};
    ZoomSpec lone{{9, 9, 9, 9, 9, 9}};
    target_.screens[1] = mfdCreateViewport(1000, 1000, 500, 500, 300, 300, 170, 50, nullptr, 0);
    target_.backdrops[1] = &noPicture;
    target_.details[1] = 1;
    target_.screens[2] = mfdCreateViewport(1000, 1000, 500, 500, 450, 450, 175, 75, nullptr, 0);
    target_.zoomSpecs[2] = &lone;  // no backdrop: not written
    target_.screens[4] = mfdCreateViewport(1000, 1000, 500, 500, 10, 10, 0, 0, nullptr, 0);  // after a gap
    frame();
    mouse(0, 475, 1);
    const std::string expected =
        "\nSCREEN 100 50 200 150 DETAIL 2\r\n"
        "BACKDROP 463 0 0 255 191 67 7 253 193\r\n"
        "\nZOOMSPEC 0 -20 60 -1200 0 0\r\n"
        "\nSCREEN 170 50 300 300 DETAIL 1\r\n"
        "BACKDROP 0 1 2 3 4 5 6 7 8\r\n"
        "\nSCREEN 175 75 450 450 DETAIL 0\r\n";
    EXPECT_EQ(readFile("TCentre.mfd"), expected);

    // File names turn '.', '/' and spaces into '_', keep at most eight characters and add .mfd. So
    // "../up" cannot write outside the working directory, as the existence check confirms.
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {{"TCentre", "TCentre.mfd"}, {"calibrate", "calibrat.mfd"}, {"../up", "___up.mfd"},
                 {"a/b c", "a_b_c.mfd"},    {"", ".mfd"}};
    for (const Case& c : cases) EXPECT_EQ(MFDLayoutFileName(c.name), c.file) << c.name;
    EXPECT_FALSE(std::filesystem::exists("../up.mfd"));
}

// FormatMFDLayout's text is placed inside an MFD block of an instrumentation script and loaded.
// The reader gives back the same viewport, detail and zoom values, and the slot written as 463
// reads as 462 again.
TEST_F(CalibrateTest, TheSavedLinesReadBackThroughTheInstrumentReader) {
    const std::string saved = FormatMFDLayout(target_);
    Instrumentation* inst = load("BUFFER 16000\nMFD back\nMAP 0 0 0 64 48\n" + saved + "ENDMFD\n", "back");
    ASSERT_NE(inst, nullptr);
    SelectInstrumentation("back");
    MFD* back = mfdFindMFD("back");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->screens[0], nullptr);
    EXPECT_EQ(back->screens[0]->px, 100);
    EXPECT_EQ(back->screens[0]->ph, 150);
    EXPECT_EQ(back->details[0], 2);
    ASSERT_NE(back->backdrops[0], nullptr);
    EXPECT_EQ(back->backdrops[0]->slot, 462);
    EXPECT_EQ(back->backdrops[0]->y2, 193);
    ASSERT_NE(back->zoomSpecs[0], nullptr);
    EXPECT_EQ(back->zoomSpecs[0]->values[3], -1200);
}

// Compares two drawn frames with stored pictures. The first shows the moved viewport's frame with
// the panel at (-300, -450). The second, on a cleared buffer, shows the backdrop frame with
// backdrop adjust on.
TEST_F(CalibrateTest, PictureOfThePanelAndTheViewportFrame) {
    ScreenTarget.width = W;
    ScreenTarget.height = H;
    mfdMoveViewport(target_.screens[0], 120, 90, 150, 120);
    CalibrationState.mfdAdjust = 1;
    CalibrationState.panelX = -300;
    CalibrationState.panelY = -450;
    mfdSelectViewport(viewport_);
    frame();
    EXPECT_TRUE(matches("calibrate_viewport"));
    std::fill(pixels_.begin(), pixels_.end(), 0);
    CalibrationState.mfdAdjust = 0;
    CalibrationState.backdropAdjust = 1;
    backdrop_ = MFDBackdrop{462, 0, 0, 255, 191, 140, 110, 280, 220, 0};
    frame();
    EXPECT_TRUE(matches("calibrate_backdrop"));
}

}  // namespace
