/*
 * Tests the flight debug page and its on/off switch by swapping the page's hooks for test doubles.
 * SetUp installs record as the print hook so every drawn line's position and text is captured.
 * TearDown restores the saved hook, clears KBT and resets the page and base directory, so no font
 * or path carries into the next test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "flight/fmdebug.h"
#include "flight/fmodel.h"
#include "render/font.h"

namespace {

struct Printed {
    std::int32_t x, y;
    std::string text;
};
// record is installed as a plain function, so the only place it can put lines is this global,
// which SetUp empties.
std::vector<Printed> printed;
void record(std::int32_t x, std::int32_t y, const char* text) { printed.push_back({x, y, text}); }

class FlightDebugPage : public ::testing::Test {
protected:
    void SetUp() override {
        printed.clear();
        saved_ = FlightDebugPrint;
        FlightDebugPrint = record;
        // Resetting here means the next draw asks for the font again, which NoFontNoPage counts
        // on.
        ResetFlightDebugPage();
    }
    void TearDown() override {
        FlightDebugPrint = saved_;
        ResetFlightDebugPage();
        unsetenv("KBT");
        // Re-reads the base directory now that KBT is gone, undoing the build-directory path set
        // in EightLinesOfTheWorkspace.
        resetBaseDir();
    }
    FlightDebugPrinter saved_ = nullptr;
};

// The font is asked for once; without it there is no page.
std::vector<std::string> fontRequests;
BitmapFont* noFont(const char* name, int size) {
    fontRequests.push_back(std::string(name) + " " + std::to_string(size));
    return nullptr;
}

TEST_F(FlightDebugPage, NoFontNoPage) {
    fontRequests.clear();
    FlightDebugLoadFont = noFont;
    DrawFlightDebugInfo();
    DrawFlightDebugInfo();
    // TearDown puts back only the print hook, so the loader is restored here.
    FlightDebugLoadFont = LoadFont;
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(fontRequests, std::vector<std::string>{"HUDFONT 8"});
}

// Eight lines at x = 10, y = 20 to 90, in degrees, knots and feet, height and
// climb positive up.
TEST_F(FlightDebugPage, EightLinesOfTheWorkspace) {
    // Points the data path at the build directory so the real HUD font loads and the page draws.
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    FlightModelWorkspace& w = FlightModel;
    w.fm = FlightModelState{};
    // 100 m/s is printed as 194 knots, and a heading of 1 rad as 57.296 degrees.
    w.fm.trueAirspeed = 100.0;
    w.fm.mach = 0.5;
    w.fm.heading = 1.0;
    w.fm.pitch = 0.1;
    w.fm.roll = -0.5;
    w.fm.track = 3.0;
    w.fm.engines[0].throttle = 0.5;
    w.fm.engines[1].throttle = 0.25;
    w.fm.rudderPedals = -0.5;
    w.fm.pitchStick = 0.125;
    w.fm.rollStick = 1.0;
    w.fm.pitchTrim = -0.25;
    w.fm.engines[0].thrust = 93600.0;
    w.fm.engines[1].thrust = 1234.5;
    w.fm.rudder = 0.1;
    w.fm.stabilator = -0.2;
    w.fm.aileron = 0.05;
    w.fm.flaps = 0.6;
    w.fm.noseWheelAngle = -0.3;
    // Z force is listed first, and the moments are printed z, y, x, so yaw = 30 and roll = 10.
    w.totalForce = {1.0, -2.5, -150000.0};
    w.totalMoment = {10.0, 20.0, 30.0};
    w.fm.sideslip = 0.01;
    w.fm.angleOfAttack = 0.2;
    // z = -1000 m means 3280.8 ft up, and z velocity -10 m/s means a climb of 1968.5 ft per
    // minute.
    w.fm.position = {0.0, 0.0, -1000.0};
    w.fm.earthVelocity = {0.0, 0.0, -10.0};
    w.fm.pilotLoadFactor = 2.34;
    w.fm.systemFlags = FM_SYSTEM_STALL;
    w.fm.fuelMass = 4321.4;
    w.dt = 0.05;
    DrawFlightDebugInfo();
    const std::vector<std::string> expected = {
        "SPEED=  194 KTS, MACH NO. 0.50, YAW = 57.296, PITCH = 5.730, ROLL = -28.648, TRACK = 171.887",
        "THROTTLE 1 = 0.50, THROTTLE 2 = 0.25, YAW DEMAND = -0.50, PITCH DEMAND = 0.125, ROLL DEMAND = 1.000, "
        "TRIM DEMAND = -0.250",
        "THRUST 1 = 93600.00, THRUST 2 = 1234.50, RUDDER ANGLE = 5.73, ELEVATOR ANGLE = -11.46, AILERON ANGLE = "
        "2.86, FLAP ANGLE = 34.38, NOSE WHEEL ANGLE = -17.19",
        "NET Z FORCE = -150000.00, NET X FORCE =   1.00, NET SIDEFORCE =  -2.50, NET YAWING MOM =  30.00, "
        "NET PITCHING MOM =  20.00, NET ROLLING MOM =  10.00",
        "ANGLE OF SIDESLIP = 0.573, ANGLE OF ATTACK = 11.459",
        "ALTITUDE = 3280.8 FT, RATE OF CLIMB = 1968.5 FT PER MIN",
        "G LEVEL = 2.3, STALLED = 1, FUEL = 4321 KG",
        "TIMESTEP = 0.050 secs",
    };
    ASSERT_EQ(printed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(printed[i].x, 10);
        EXPECT_EQ(printed[i].y, 20 + 10 * int(i));
        EXPECT_EQ(printed[i].text, expected[i]) << "line " << i + 1;
    }
    // Huge figures are cut at the line's end, not past it.
    w.totalForce = {1e300, 1e300, 1e300};
    printed.clear();
    DrawFlightDebugInfo();
    ASSERT_EQ(printed.size(), 8u);
    // Each 1e300 prints as about 300 digits, so line four is cut to 255 characters.
    EXPECT_EQ(printed[3].text.size(), 255u);
}

// The switch reads Q71_FMDEBUG once.
TEST(FlightDebugSwitch, ReadsTheEnvironmentOnce) {
    const std::uint8_t saved = FlightDebugDisplay;
    // 0xFF makes the next call read Q71_FMDEBUG. The call after it keeps the stored answer even
    // though the variable has changed.
    FlightDebugDisplay = 0xFF;
    setenv("Q71_FMDEBUG", "1", 1);
    EXPECT_TRUE(FlightDebugDisplayOn());
    setenv("Q71_FMDEBUG", "0", 1);
    EXPECT_TRUE(FlightDebugDisplayOn());
    FlightDebugDisplay = 0xFF;
    EXPECT_FALSE(FlightDebugDisplayOn());
    unsetenv("Q71_FMDEBUG");
    FlightDebugDisplay = saved;
}

}  // namespace
