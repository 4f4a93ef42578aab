// The full-screen target camera: steering, comeback and the looked-at point.
#include "avionics/fulltarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "avionics/views.h"
#include "core/datapath.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "sim/gamestate.h"
#include "render/logbase.h"
#include "render/ss.h"
#include "render/textwin.h"
#include "sim/wpalien.h"
#include "tests/avionics/sensor_world.h"
#include "tests/support/workdir.h"

namespace {

// A shape-call redirect whose four entries are all sensorworld's noShape handlers; SetUp installs
// it for each FullTargetTest and TearDown puts the earlier one back.
const SuperShapeCallRedirect noShapes = {sensorworld::noShape, sensorworld::noShapeCall, sensorworld::noShapeCall,
                                         sensorworld::noShapeSequence};

class FullTargetTest : public ::testing::Test {
protected:
    const SuperShapeCallRedirect* savedRedirect_ = nullptr;
    // Clears the camera, the pass count and every key state, so a key or aim left by an earlier
    // test cannot steer this one.
    void SetUp() override {
        BuildSineTables();
        savedRedirect_ = SsCallRedirect;
        SsCallRedirect = &noShapes;
        TargetCamera = {};
        ControlsPassCount = 0;
        for (auto& key : GameKeyState) key.store(0);
    }
    void TearDown() override {
        for (auto& key : GameKeyState) key.store(0);
        ControlsPassCount = 0;
        SsCallRedirect = savedRedirect_;
    }
};

// Each steering call moves pitch or heading by 256. Traces: 80 - 256 is below 80 and is undone;
// 400 - 256 = 144 is kept; with pitch-down and right held, 144 + 256 = 400 and heading 0 + 256 =
// 256.
TEST_F(FullTargetTest, PitchNeverGoesBelow80) {
    TargetCamera.pitch = 80;
    GameKeyState[TARGET_KEY_PITCH_UP].store(1);
    SteerTargetCamera();
    EXPECT_EQ(TargetCamera.pitch, 80) << "the camera never looks up";
    TargetCamera.pitch = 300;
    SteerTargetCamera();
    EXPECT_EQ(TargetCamera.pitch, 300) << "300 - 256 is below 80: undone";
    TargetCamera.pitch = 400;
    SteerTargetCamera();
    EXPECT_EQ(TargetCamera.pitch, 144);
    GameKeyState[TARGET_KEY_PITCH_UP].store(0);
    GameKeyState[TARGET_KEY_PITCH_DOWN].store(1);
    GameKeyState[TARGET_KEY_RIGHT].store(1);
    SteerTargetCamera();
    EXPECT_EQ(TargetCamera.pitch, 400);
    EXPECT_EQ(TargetCamera.heading, 256);
    // Pitched past straight down into the back (signed below 80): undone.
    TargetCamera.pitch = 0x7F80;
    SteerTargetCamera();
    EXPECT_EQ(TargetCamera.pitch, 0x7F80);
}

TEST_F(FullTargetTest, StraightDownLooksUnderTheEye) {
    // A full turn is 65536 units (see the tangent below), so 0x4000 is a quarter turn: straight
    // down. The looked-at point then sits under the eye whatever the heading.
    TargetCamera.pitch = 0x4000;
    TargetCamera.heading = 0x1234;
    LocateLookedAtPoint(500000, -3000, 700000);
    EXPECT_EQ(TargetCamera.groundX, 500000);
    EXPECT_EQ(TargetCamera.groundZ, 700000);
}

TEST_F(FullTargetTest, NearLevelRangePassesSixteenBits) {
    // 160,000 ft up, looking 80 units (0.44 degrees) down along the heading east.
    TargetCamera.pitch = 80;
    TargetCamera.heading = 0x4000;
    LocateLookedAtPoint(1000000, -20000, 1000000);
    // About 20000 / tan(0.00767 rad), roughly 2.6 million units. That is far beyond 65536, so the
    // ground distance must not be kept in 16 bits.
    const double expected = 20000.0 / std::tan(80 * 2 * M_PI / 65536);
    EXPECT_GT(expected, 65536.0);
    EXPECT_NEAR(TargetCamera.groundX - 1000000, expected, expected * 0.01) << "heading east moves x";
    EXPECT_NEAR(TargetCamera.groundZ, 1000000, expected * 0.001);
}

TEST_F(FullTargetTest, ComesBackAlongThePlayersHeadingAndBlinks) {
    // Plane 1 is made the player so the comeback can read its heading.
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    CreatePlane(1, 0, 0, 0, 0, 0, 0);
    GetPlane(1)->heading = 0x2000;
    PlayerPlaneId = 1;
    TargetCamera.pitch = 5000;
    // A pass count of 1 means the view was drawn last pass. At 2 the camera returns to pitch 1280
    // on the player's heading, and the count is reset to 0.
    ControlsPassCount = 1;
    StartTargetCameraFrame();
    EXPECT_EQ(TargetCamera.pitch, 5000) << "drawn last pass: the aim is kept";
    ControlsPassCount = 2;
    StartTargetCameraFrame();
    EXPECT_EQ(TargetCamera.pitch, 1280);
    EXPECT_EQ(TargetCamera.heading, 0x2000);
    EXPECT_EQ(ControlsPassCount, 0u);
    // The "T" blinks: blink runs 0, 1, 0, 1 over the frames after the first.
    TargetCamera.blink = 0;
    // With blink set to 0, each frame start flips it, giving 1, 0, 1, 0.
    std::int16_t seen[4];
    for (std::int16_t& b : seen) {
        StartTargetCameraFrame();
        b = TargetCamera.blink;
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[2], 1);
    EXPECT_EQ(seen[3], 0);
    // Clears the player and the planes so later tests start without them.
    PlayerPlaneId = -1;
    ResetPlanes();
}

// The marker our data builds (a cross-hair with an open centre) is loaded
// with the avionics and drawn centred on the point; without the file there is
// no marker.
TEST(TargetMarker, OurCrossHairLoadsAndAMissingFileLeavesNone) {
    // Saves KBT so it can be restored at the end; resetBaseDir must follow each setenv so the new
    // data root is used.
    const char* previous = std::getenv("KBT");
    const std::string saved = previous ? previous : "";
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    LoadTargetMarkerSprites();
    ASSERT_NE(TargetMarkerSprites, nullptr);
    // A 32x32 byte frame for the blit, with the text window as the clip area; the sprite is drawn
    // at the centre (16, 16).
    std::uint8_t pixels[32 * 32] = {};
    ResetLogbaseState();
    Logbase.buffer = pixels;
    Logbase.width = Logbase.height = 32;
    BuildRowTable(32, 32);
    SetTextWindow(0, 31, 0, 31);
    BlitSprite(TargetMarkerSprites, 0, 16, 16);
    auto at = [&](int x, int y) { return pixels[y * 32 + x]; };
    EXPECT_EQ(at(16, 16), 0) << "the centre stays open";
    for (int x : {9, 13, 19, 23}) EXPECT_EQ(at(x, 16), 254) << "arm at column " << x;
    for (int y : {9, 13, 19, 23}) EXPECT_EQ(at(16, y), 254) << "arm at row " << y;
    EXPECT_EQ(at(8, 16), 0) << "the frame is 16 wide: x - 8 is its clear first column";
    // Restores the full-screen window before the data root is moved to an empty directory.
    ResetLogbaseState();
    SetTextWindow(0, 319, 0, 199);
    const std::filesystem::path empty = testWorkDir("nomarker");
    std::filesystem::create_directories(empty);
    setenv("KBT", empty.c_str(), 1);
    resetBaseDir();
    LoadTargetMarkerSprites();
    // With no marker file the sprite pointer stays null.
    EXPECT_EQ(TargetMarkerSprites, nullptr);
    if (previous) setenv("KBT", saved.c_str(), 1);
    else unsetenv("KBT");
    resetBaseDir();
}

TEST(FullTargetView, OurViewFileHasTheTargetCameraOnShiftF8) {
    const std::filesystem::path dir = testWorkDir("fulltarget");
    std::filesystem::create_directories(dir / "q71data");
    std::filesystem::copy_file(std::filesystem::path(Q71_SOURCE_DIR) / "data" / "q71data" / "views4.dat",
                               dir / "q71data" / "views4.dat", std::filesystem::copy_options::overwrite_existing);
    // ReadGenViews reads relative to the working directory, so the directory is switched for the
    // read and restored before any ASSERT can return early.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    ResetViewStore();
    ReadGenViews();
    std::filesystem::current_path(previous);
    int found = -1;
    // Keeps the last table slot whose instruments are DisplayFullTarget.
    for (int n = 0; n < VIEW_TABLE_SIZE; ++n)
        if (ViewTable[n].Insts == DisplayFullTarget) found = n;
    ASSERT_GE(found, 0);
    EXPECT_STREQ(ViewTable[found].Key, "SF8");
    EXPECT_STREQ(ViewTable[found].Name, "TARGET CAMERA");
    ResetViewStore();
}

}  // namespace
