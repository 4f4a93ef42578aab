// Joystick calibration: the calibrator's walk over the devices with the
// scripted panel, the calibration file in a scratch state directory, and
// the calibrated readings the joystick layer then reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "input/calibrate.h"
#include "input/joystick.h"
#include "input_fixture.h"
#include "platform/calibpanel_fake.h"
#include "platform/joycalib.h"
#include "platform/joystick_fake.h"
#include "tests/support/workdir.h"

using namespace inputtest;
namespace fake = plat::fakejoy;
namespace panel = plat::fakepanel;

namespace {

plat::JoyState stick(std::int32_t x, std::int32_t y) {
    plat::JoyState state;
    state.axes[plat::JOY_AXIS_X] = x;
    state.axes[plat::JOY_AXIS_Y] = y;
    return state;
}

// A sweep of a stick whose X travels 1000-60000 around 30000 and whose Y
// travels 500-64000 around 33000, ending centred.
panel::Script fullSweep(bool ok = true) {
    return panel::Script{{stick(30000, 33000), stick(1000, 33000), stick(60000, 33000), stick(30000, 500),
                          stick(30000, 64000), stick(30000, 33000)},
                         ok};
}

class CalibrateTest : public ::testing::Test {
protected:
    void SetUp() override {
        FatalError = ThrowingFatalError;
        const char* state = std::getenv("XDG_STATE_HOME");
        hadState_ = state != nullptr;
        if (state) previousState_ = state;
        stateDir_ = testWorkDir("calibrate") / "state";
        std::filesystem::remove_all(stateDir_);
        ::setenv("XDG_STATE_HOME", stateDir_.c_str(), 1);
        fake::install();
        plat::forgetJoyCalibrations();
        ResetJoystickState();
    }
    void TearDown() override {
        ResetJoystickState();
        panel::uninstall();
        fake::uninstall();
        plat::forgetJoyCalibrations();
        if (hadState_) ::setenv("XDG_STATE_HOME", previousState_.c_str(), 1);
        else ::unsetenv("XDG_STATE_HOME");
    }
    std::string fileText() const {
        std::ifstream in(stateDir_ / "q71" / plat::JOY_CALIBRATION_FILE, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Opens the joystick and makes the poll that acquires it.
    static void open() {
        ASSERT_TRUE(IsDirectInputJoystickPresent());
        DIPollJoystick();
    }
    // Raw X and Y of the opened joystick after one poll with the device at (x, y).
    std::pair<std::int32_t, std::int32_t> readAt(fake::Device& device, std::int32_t x, std::int32_t y) {
        device.state = stick(x, y);
        EXPECT_TRUE(DIPollJoystick());
        return {Joystick.rawX, Joystick.rawY};
    }
    std::filesystem::path stateDir_;
    bool hadState_ = false;
    std::string previousState_;
};

TEST_F(CalibrateTest, NoDeviceOpensNoPanel) {
    panel::install({fullSweep()});
    LaunchJoystickCalibrator();
    EXPECT_TRUE(panel::runs().empty());
    EXPECT_FALSE(std::filesystem::exists(stateDir_ / "q71" / plat::JOY_CALIBRATION_FILE));
}

TEST_F(CalibrateTest, OnlyDevicesWithXAndYGetAPanel) {
    fake::Device& pedals = fake::add("Pedals");
    pedals.info.axes[plat::JOY_AXIS_Y] = false;
    fake::add("Stick");
    panel::install({fullSweep(false), fullSweep(false)});
    LaunchJoystickCalibrator();
    ASSERT_EQ(panel::runs().size(), 1u);
    EXPECT_EQ(panel::runs()[0].name, "Stick");
    EXPECT_EQ(panel::runs()[0].index, 1);
}

TEST_F(CalibrateTest, SweepAndCentreGiveTheFullRangeAndPersist) {
    fake::Device& device = fake::add("Stick");
    panel::install({fullSweep()});
    LaunchJoystickCalibrator();
    ASSERT_EQ(panel::runs().size(), 1u);
    EXPECT_EQ(fileText(),
              "; Q-71 joystick calibrations: <device>=<axis> <minimum> <centre> <maximum>\n"
              "Stick=X 1000 30000 60000\n"
              "Stick=Y 500 33000 64000\n");

    open();
    EXPECT_TRUE(JoystickCalibrated());
    struct Case {
        std::int32_t rawX, rawY, x, y;
    };
    const Case cases[] = {
        {1000, 500, 0, 0},            // the extremes seen
        {30000, 33000, 32767, 32767}, // the centre
        {60000, 64000, 65535, 65535},
        {0, 0, 0, 0},                 // beyond the extremes: held at the ends
        {65535, 65535, 65535, 65535},
        {45000, 16750, 49151, 16383},  // each half of the travel scaled on its own
    };
    for (const Case& c : cases) {
        const auto [x, y] = readAt(device, c.rawX, c.rawY);
        EXPECT_EQ(x, c.x) << c.rawX;
        EXPECT_EQ(y, c.y) << c.rawY;
    }
    // Read back from the file by a fresh start.
    ResetJoystickState();
    plat::forgetJoyCalibrations();
    open();
    EXPECT_EQ(readAt(device, 30000, 500), std::make_pair(32767, 0));
}

TEST_F(CalibrateTest, CancelKeepsTheStoredCalibration) {
    fake::Device& device = fake::add("Stick");
    panel::install({fullSweep(), panel::Script{{stick(20000, 20000), stick(40000, 40000), stick(30000, 30000)}, false}});
    LaunchJoystickCalibrator();
    const std::string kept = fileText();
    LaunchJoystickCalibrator();
    ASSERT_EQ(panel::runs().size(), 2u);
    EXPECT_EQ(fileText(), kept);
    open();
    EXPECT_EQ(readAt(device, 60000, 30000).first, 65535) << "the first calibration still applies";
}

TEST_F(CalibrateTest, AnAxisNotSweptBothWaysStaysRaw) {
    fake::Device& device = fake::add("Stick");
    // Y never moves: it keeps its raw readings.
    panel::install({panel::Script{{stick(30000, 40000), stick(1000, 40000), stick(60000, 40000), stick(30000, 40000)}}});
    LaunchJoystickCalibrator();
    open();
    EXPECT_EQ(readAt(device, 1000, 12345), std::make_pair(0, 12345));
}

TEST_F(CalibrateTest, WithoutADisplayThePanelCancelsWithOneLine) {
    fake::add("Stick");
    // No presenter serves a desktop here: the panel cannot show.
    testing::internal::CaptureStderr();
    LaunchJoystickCalibrator();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Joystick calibration: Stick: no display for the panel, cancelled\n");
    EXPECT_FALSE(std::filesystem::exists(stateDir_ / "q71" / plat::JOY_CALIBRATION_FILE));
}

TEST_F(CalibrateTest, AJoystickLayerThatCannotStartIsFatal) {
    static const plat::JoystickBackend broken = [] {
        plat::JoystickBackend backend = plat::joystickBackend();
        backend.count = [] { return -1; };
        return backend;
    }();
    plat::setJoystickBackend(&broken);
    EXPECT_FATAL(LaunchJoystickCalibrator(), "Couldn't Launch joystick calibrator.");
    EXPECT_FALSE(IsJoystickPresent());
}

}  // namespace
