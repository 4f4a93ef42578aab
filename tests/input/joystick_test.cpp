// The joystick, the head tracker and force feedback over the fake device
// backend of the platform layer.
#include "input_fixture.h"

#include "fuzz/support/memfiles.h"
#include "core/startup.h"
#include "gui/guiwin.h"
#include "input/calibrate.h"
#include "input/forcefeed.h"
#include "input/joystick.h"
#include "input/tracker.h"
#include "platform/joystick_fake.h"
#include "sim/overlays.h"

using namespace inputtest;
namespace fake = plat::fakejoy;

namespace {

// Unlike the input fixture, no plane or player is built: each test adds its own devices to the
// fake backend and opens them through the joystick code.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fatal paths go to the throwing handler, so that EXPECT_FATAL can check them as ordinary
        // test outcomes.
        FatalError = ThrowingFatalError;
        fake::install();
        ResetJoystickState();
    }
    void TearDown() override {
        // Joystick state is cleared before the backend is removed, so no device opened here is
        // carried into the next test.
        ResetJoystickState();
        fake::uninstall();
    }
    // Opens the devices and makes one poll that reads.
    void open() {
        // Detection alone reads nothing. The first poll after it acquires the device, and only the
        // second has to report a reading.
        ASSERT_TRUE(IsDirectInputJoystickPresent());
        DIPollJoystick();
        ASSERT_TRUE(DIPollJoystick());
    }
};

TEST_F(JoystickTest, StickResponseIsSquared) {
    auto& stick = fake::add("Stick");
    open();
    struct Case {
        std::int32_t raw;
        std::int32_t out;
    };
    // Centre 32767, half range 32767.
    for (const Case c : {Case{32767, 0}, Case{32767 + 16383, 127}, Case{32767 + 16384, 128}, Case{65535, 512},
                         Case{0, -512}, Case{32767 - 16384, -128}}) {
        stick.state.axes[0] = c.raw;
        DIPollStick();
        EXPECT_EQ(StickX, c.out) << c.raw;
    }
    stick.maximum[0] = 70000;  // a value beyond the range's end is limited
}

TEST_F(JoystickTest, ThrottleAndRudderAxes) {
    auto& stick = fake::add("Stick", true, true);
    // Axis 2 exists because of the first flag passed to add, and axis 3 because of the second.
    // These limits check that the throttle is scaled from the axis's own minimum, not from 0.
    stick.minimum[2] = 1000;  // a throttle whose range does not start at 0
    stick.maximum[2] = 3000;
    open();
    double value = -1;
    struct Case {
        std::int32_t raw;
        double throttle;
    };
    // The throttle runs opposite to the axis: (3000 - raw) / (3000 - 1000), limited to 0–1. So
    // 2000 gives 0.5, and 0 (below the minimum) gives 1.0.
    for (const Case c : {Case{1000, 1.0}, Case{3000, 0.0}, Case{2000, 0.5}, Case{0, 1.0}}) {
        stick.state.axes[2] = c.raw;
        DIPollJoystick();
        ASSERT_TRUE(GetJoystickThrottle(&value));
        EXPECT_DOUBLE_EQ(value, c.throttle) << c.raw;
    }
    // Rudder: centre 32767; half way toward the maximum gives -0.275.
    stick.state.axes[3] = 32767 + 16384;
    DIPollJoystick();
    ASSERT_TRUE(GetJoystickRudder(&value));
    EXPECT_NEAR(value, -0.275, 1e-3);
    stick.state.axes[3] = 65535;
    DIPollJoystick();
    GetJoystickRudder(&value);
    EXPECT_DOUBLE_EQ(value, -1.0) << "limited from -1.1";
    stick.state.axes[3] = 32767;
    DIPollJoystick();
    GetJoystickRudder(&value);
    EXPECT_DOUBLE_EQ(value, 0.0);
}

TEST_F(JoystickTest, DegenerateRangesReadAsNoAxis) {
    auto& stick = fake::add("Stick", true, true);
    // When the minimum equals the maximum, the half range is zero. Instead of dividing by it, the
    // read reports no axis.
    stick.minimum[2] = stick.maximum[2] = 500;
    stick.minimum[3] = stick.maximum[3] = 500;
    stick.minimum[0] = stick.maximum[0] = 7;
    open();
    double value;
    EXPECT_FALSE(GetJoystickThrottle(&value));
    EXPECT_FALSE(GetJoystickRudder(&value));
    StickX = 99;
    DIPollStick();
    EXPECT_EQ(StickX, 99) << "a zero half range leaves the stick as it was";
}

TEST_F(JoystickTest, HatAnglesToDirections) {
    auto& stick = fake::add("Stick", false, false, true);
    open();
    struct Case {
        std::int32_t angle;
        std::uint8_t direction;
    };
    // Angles are in hundredths of a degree. 0–4500 and 31500–36000 give 1, 4501–13499 give 2,
    // 13500–22500 give 3, and 22501–31499 give 4. Centred (-1) or out of range gives 0. The four
    // cases on either side of each boundary pin down which end is inclusive.
    for (const Case c : {Case{0, 1}, Case{4500, 1}, Case{4501, 2}, Case{13499, 2}, Case{13500, 3}, Case{22500, 3},
                         Case{22501, 4}, Case{31499, 4}, Case{31500, 1}, Case{36000, 1}, Case{-1, 0}, Case{36001, 0}}) {
        stick.state.hat = c.angle;
        DIPollJoystick();
        std::uint8_t direction = 99;
        ASSERT_TRUE(GetJoystickHat(&direction));
        EXPECT_EQ(direction, c.direction) << c.angle;
    }
}

TEST_F(JoystickTest, TrackerIsNeverTheJoystick) {
    // Detection skips a device with the tracker's name when choosing the joystick, but it still
    // marks the tracker as present.
    fake::add(HEAD_TRACKER_NAME, true);
    EXPECT_FALSE(IsDirectInputJoystickPresent());
    EXPECT_EQ(Joystick.trackerPresent, 1);
    ResetJoystickState();
    auto& tracker = fake::devices()[0];
    // Modifying the device in place leaves it first in the list. The stick added after it must
    // then be chosen as device 1.
    tracker.openFails = true;  // even a tracker that cannot be opened is skipped
    fake::add("Stick");
    EXPECT_TRUE(IsDirectInputJoystickPresent());
    EXPECT_EQ(Joystick.device, 1);
}

TEST_F(JoystickTest, TrackerValuesAreShifted) {
    auto& tracker = fake::add(HEAD_TRACKER_NAME, true);
    IsDirectInputJoystickPresent();
    // The head tracker's axes are halved: 1000 becomes 500, and 65535 becomes 32767.
    tracker.state.axes[0] = 1000;
    tracker.state.axes[2] = 65535;
    DIPollHeadTracker();
    ASSERT_TRUE(DIPollHeadTracker());
    EXPECT_EQ(Joystick.trackerValues[0], 500);
    EXPECT_EQ(Joystick.trackerValues[2], 32767);
}

TEST_F(JoystickTest, TrackerWithoutZIsFatal) {
    // Added without the first flag, the tracker has no Z axis. Detection then fails while reading
    // that axis's property, and this is fatal.
    fake::add(HEAD_TRACKER_NAME);
    EXPECT_FATAL(IsDirectInputJoystickPresent(),
                 "Failed to get DirectInput Property DIJOFS_Z\nAn undetermined error occurred.");
}

TEST_F(JoystickTest, UnplugKeepsLastValuesAndComesBack) {
    auto& stick = fake::add("Stick");
    open();
    stick.state.axes[0] = 65535;
    DIPollStick();
    ASSERT_EQ(StickX, 512);
    // When the device is detached, the poll fails and the next stick read leaves StickX at its
    // last value, even though the axis now reads 0.
    stick.attached = false;
    stick.state.axes[0] = 0;
    DIPollStick();
    EXPECT_FALSE(DIPollJoystick());
    EXPECT_EQ(StickX, 512) << "input lost keeps the last values";
    stick.attached = true;
    // The first poll after the device comes back only reacquires it and still returns false.
    // Readings resume on the poll after that.
    EXPECT_FALSE(DIPollJoystick()) << "the poll after the return reacquires";
    EXPECT_TRUE(DIPollJoystick());
    DIPollStick();
    EXPECT_EQ(StickX, -512);
}

TEST_F(JoystickTest, OtherPollFailuresAreFatal) {
    auto& stick = fake::add("Stick");
    open();
    // Only a lost device is treated as recoverable. Any other poll result stops the game with the
    // call's name and error text.
    stick.pollFailure = plat::JoyResult::Failed;
    EXPECT_FATAL(DIPollJoystick(), "IDirectInputDevice2_GetDeviceState() failed\nAn undetermined error occurred.");
}

TEST_F(JoystickTest, ErrorTexts) {
    // A code with no entry of its own maps to "Unknown error", while a listed code maps to its own
    // text.
    EXPECT_STREQ(DIErrorText(12), "Equal to DI_EFFECTRESTARTED | DI_TRUNCATED.");
    EXPECT_STREQ(DIErrorText(0x12345), "Unknown error");
    EXPECT_STRNE(DIErrorText(static_cast<std::int32_t>(0x8007001Eu)), "Unknown error");
}

TEST_F(JoystickTest, WithoutAJoystickNothingMoves) {
    EXPECT_FALSE(IsDirectInputJoystickPresent());
    EXPECT_FALSE(DIPollJoystick());
    DIPollStick();
    EXPECT_EQ(StickX, 0);
    EXPECT_EQ(StickY, 0);
}

// ---- force feedback --------------------------------------------------------------------------

class ForceFeedbackTest : public JoystickTest {
protected:
    // The project exercises the reader: a comment line, a CRLF ending, one line that does not
    // parse, and one effect name that matches no slot of the game.
    void SetUp() override {
        JoystickTest::SetUp();
        project = "; test project\n"
                  "Stiffness spring 0 10000\n"
                  "Planehit constant 8000 300\r\n"
                  "Cannon periodic 3000 40 60000\n"
                  "PayloadRelease ramp 9000 0 200\n"
                  "bad line\n"
                  "Unknown spring 1 1\n";
        // The fifth flag gives the device force feedback, so that effects can be created on it.
        stick = &fake::add("FF Stick", false, false, false, true);
    }
    void TearDown() override {
        FileSetReadSource(nullptr);
        JoystickTest::TearDown();
    }
    // This maps a game effect slot to the device's effect through the index that the effect table
    // keeps. A slot whose effect was never made holds -1, and at() then throws instead of reading
    // out of range.
    fake::Effect& effect(int n) { return stick->effects.at(static_cast<std::size_t>(ForceEffects[n].effect)); }
    // Serves the project as "ffkbt.ifr" and opens the joystick with one reading poll.
    void openWithProject() {
        memfiles::install({{FF_PROJECT_FILE, reinterpret_cast<const std::uint8_t*>(project.data()), project.size()}});
        open();
    }
    std::string project;
    fake::Device* stick = nullptr;
};

TEST_F(ForceFeedbackTest, ProjectReaderSkipsBadLines) {
    // "Unknown" still counts, because the reader keeps any well-formed line. Only "bad line" and
    // the comment are dropped, which leaves 5 of the 6 lines.
    const int handle = plat::ifLoadProject(project.data(), project.size(), 0);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(plat::ifProjectEffectCount(handle), 5);
    plat::ifReleaseProject(handle);
    // Each of these lines is rejected, including a periodic line with two numbers where the good
    // one has three. With nothing readable, the loader returns handle 0.
    const std::string bad = "Stiffness spring 20000 0\nCannon periodic 1 2\nX\n";
    EXPECT_EQ(plat::ifLoadProject(bad.data(), bad.size(), 0), 0) << "nothing readable: no project";
}

TEST_F(ForceFeedbackTest, EffectsAreMadeByNameAndStiffnessStarts) {
    openWithProject();
    ASSERT_EQ(Joystick.forceFeedback, 1);
    for (int n : {FF_STIFFNESS, FF_PLANE_HIT, FF_CANNON, FF_PAYLOAD_RELEASE}) EXPECT_GE(ForceEffects[n].effect, 0) << n;
    for (int n : {FF_BOMB_BAY_DOORS, FF_UNDERCARRIAGE, FF_TOUCH_DOWN, FF_G_FORCE})
        EXPECT_EQ(ForceEffects[n].effect, -1) << "not in the project: " << n;
    EXPECT_TRUE(effect(FF_STIFFNESS).playing);
    // Opening applies the project's effects and starts Stiffness at once. The acquiring poll also
    // turns the device's own autocentre off.
    EXPECT_FALSE(stick->autocentre) << "the first poll acquires with the autocentre off";
    DIStartFFEffect(FF_BOMB_BAY_DOORS);  // absent: nothing
    DIStartFFPlaneHit();
    EXPECT_EQ(effect(FF_PLANE_HIT).starts, 1);
}

TEST_F(ForceFeedbackTest, StiffnessFollowsTheRequestedLevelOnce) {
    openWithProject();
    // A speed of 450 gives level (450 - 50) × 0.125 = 50. The next poll writes it as the
    // coefficient 5000 on both the positive and negative sides.
    SetFFStiffness((450 - 50) * 0.125);  // speed 450
    DIPollJoystick();
    EXPECT_EQ(effect(FF_STIFFNESS).condition.positive[0], 5000);
    EXPECT_EQ(effect(FF_STIFFNESS).condition.negative[1], 5000);
    const int writes = effect(FF_STIFFNESS).conditionWrites;
    // 50.0 is the level already applied. The polls compare against it and write nothing, so the
    // write count stays the same.
    SetFFStiffness(50.0);
    DIPollJoystick();
    DIPollJoystick();
    EXPECT_EQ(effect(FF_STIFFNESS).conditionWrites, writes) << "a repeated level touches no device";
}

TEST_F(ForceFeedbackTest, EachFrameTheStickStiffensWithThePlayersSpeed) {
    openWithProject();
    // The player's plane reads its type from the built data, not the project's memory files.
    FileSetReadSource(nullptr);
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    SsCallRedirect = &noShapes;
    emmInit();
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    CreatePlane(0, 5, 0, 0, 0, 0, 0);
    PlayerPlaneId = 0;
    struct Case {
        float speed;
        int coefficient;
    };
    // (speed - 50) within 0-800, x 0.125, is the level 0-100.
    for (const Case c : {Case{900, 10000}, Case{450, 5000}, Case{30, 0}}) {
        GetPlane(0)->speed = c.speed;
        UpdateForceFeedbackEffects();
        DIPollJoystick();
        EXPECT_EQ(effect(FF_STIFFNESS).condition.positive[0], c.coefficient) << c.speed;
    }
    // The cannon flag on the player's plane is turned into an effect request by the update, and
    // the request is sent to the device on the next poll.
    GetPlane(0)->flags |= PLANE_FLAG_CANNON_UNSENT;
    UpdateForceFeedbackEffects();
    DIPollJoystick();
    EXPECT_EQ(effect(FF_CANNON).starts, 1) << "the cannon's rumble follows the cannon-fired flag";
    PlayerPlaneId = -1;
    UpdateForceFeedbackEffects();  // no player plane: nothing asked
    FreePlanes();
    SsCallRedirect = nullptr;
    unsetenv("KBT");
    resetBaseDir();
}

TEST_F(ForceFeedbackTest, CannonStartsOncePerBurst) {
    openWithProject();
    SetFFCannon(1);
    // The effect is started once when the request rises to 1. Further polls with the request
    // unchanged leave it running.
    for (int i = 0; i < 5; ++i) DIPollJoystick();
    EXPECT_EQ(effect(FF_CANNON).starts, 1);
    SetFFCannon(0);
    DIPollJoystick();
    EXPECT_EQ(effect(FF_CANNON).stops, 1);
    EXPECT_FALSE(effect(FF_CANNON).playing);
}

TEST_F(ForceFeedbackTest, EffectsAreMadeAgainAfterTheDeviceReturns) {
    openWithProject();
    const std::size_t before = stick->effects.size();
    stick->attached = false;
    EXPECT_FALSE(DIPollJoystick());
    stick->attached = true;
    EXPECT_FALSE(DIPollJoystick());
    // The reacquiring poll makes the effects again as new device entries. The effect table then
    // points at the new entries, which are alive and playing, with the autocentre off once more.
    EXPECT_GT(stick->effects.size(), before);
    EXPECT_TRUE(effect(FF_STIFFNESS).alive);
    EXPECT_TRUE(effect(FF_STIFFNESS).playing);
    EXPECT_FALSE(stick->autocentre);
    EXPECT_TRUE(DIPollJoystick());
}

TEST_F(ForceFeedbackTest, MissingProjectLeavesNoEffects) {
    // With no project file, every slot keeps -1, and starting an effect does nothing.
    memfiles::install({});
    open();
    for (const ForceEffectEntry& entry : ForceEffects) EXPECT_EQ(entry.effect, -1);
    DIStartFFPlaneHit();
    EXPECT_TRUE(stick->effects.empty());
}

TEST_F(ForceFeedbackTest, AutocentreFailureIsFatal) {
    // The autocentre is set during the first poll's acquire, so detection succeeds and the fatal
    // error comes from the poll.
    stick->autocentreFails = true;
    memfiles::install({});
    ASSERT_TRUE(IsDirectInputJoystickPresent());
    EXPECT_FATAL(DIPollJoystick(), "Failed to set DirectInput AutoCenter Property \nAn undetermined error occurred.");
}

TEST_F(ForceFeedbackTest, WithoutForceFeedbackStartsAreIgnored) {
    fake::devices().clear();
    fake::add("Plain stick");
    memfiles::install({});
    open();
    EXPECT_FALSE(IsForceFeedbackAvailable());
    DIStartFFPlaneHit();
    SetFFCannon(1);
    DIPollJoystick();
    EXPECT_TRUE(fake::devices()[0].effects.empty());
}

}  // namespace

// ---- head tracker and calibration --------------------------------------------------------------

namespace {

// This is shared by every case of the probe test. fakeVfxDriver puts it into AL of its reply.
std::uint8_t fakeDriverAnswerAl = 0;
// A VFX1 driver that owns function 0x65 and answers it with AH 0x7F and the AL set above.
int fakeVfxDriver(int interrupt, void* registers) {
    auto* r = static_cast<InterruptRegisters*>(registers);
    // The driver answers only interrupt 0x33 with AH 0x65 and AL 0x7F. Any other call leaves the
    // registers unchanged, as the call stub does.
    if (interrupt == 0x33 && (r->ax >> 8) == 0x65 && (r->ax & 0xFF) == 0x7F) r->ax = 0x7F00 | fakeDriverAnswerAl;
    return 0;
}

TEST(HeadTracker, ProbeByType) {
    ThrowingFatalScope fatalThrows;
    struct Case {
        std::uint16_t type, port;
        InterruptService service;
        std::uint8_t answerAl;
        const char* fatal;  // null: the start-up goes on and the type is returned
    };
    // Types 0 and 7 return without probing. Type 1 needs the driver to answer AL 0x65, so the
    // stub, or an answer of 0x66, fails. Type 3's error names the configured port.
    const Case cases[] = {
        {0, 1, CallInterruptStub, 0, nullptr},
        {7, 1, CallInterruptStub, 0, nullptr},
        {1, 1, CallInterruptStub, 0, "Cannot find VFX1 headset! - rerun config\n"},
        {1, 1, fakeVfxDriver, 0x65, nullptr},
        {1, 1, fakeVfxDriver, 0x66, "Cannot find VFX1 headset! - rerun config\n"},
        {2, 3, CallInterruptStub, 0, "iglasses not implemented"},
        {3, 2, CallInterruptStub, 0, "Cannot find Cybermax headset on com port 2!\n"},
    };
    for (const Case& c : cases) {
        HeadTrackerType = c.type;
        HeadTrackerPort = c.port;
        TrackerInterruptService = c.service;
        fakeDriverAnswerAl = c.answerAl;
        VfxDriverFunction = 0;
        if (c.fatal) {
            EXPECT_FATAL(InitHeadTracker(), c.fatal);
        } else {
            EXPECT_EQ(InitHeadTracker(), c.type);
        }
    }
    // This case is run again outside the table so that the function recorded by a successful VFX1
    // probe can be checked.
    HeadTrackerType = 1;
    TrackerInterruptService = fakeVfxDriver;
    fakeDriverAnswerAl = 0x65;
    InitHeadTracker();
    EXPECT_EQ(VfxDriverFunction, 0x65) << "the driver's own function";
    // The globals are reset to the values the first case set, so later tests see a tracker of type
    // 0 with the call stub.
    HeadTrackerType = 0;
    HeadTrackerPort = 1;
    TrackerInterruptService = CallInterruptStub;
}

TEST_F(JoystickTest, JoystickPresenceAndTheCalibratorOwner) {
    // Presence here only looks for a listed device, with no open or poll.
    EXPECT_FALSE(IsJoystickPresent()) << "no device listed";
    fake::add("Stick");
    EXPECT_TRUE(IsJoystickPresent());
    GuiWindow owner;
    // The owner is kept as the given pointer, and null clears it.
    SetCalibratorOwner(&owner);
    EXPECT_EQ(CalibratorOwner, &owner);
    SetCalibratorOwner(nullptr);
    EXPECT_EQ(CalibratorOwner, nullptr);
}

}  // namespace
