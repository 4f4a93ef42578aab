// The view table and sequence readers, view selection and the camera update.
#include "avionics/views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cockpit/hudvars.h"
#include "core/datapath.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "input/controls.h"
#include "input/joystick.h"
#include "platform/joystick_fake.h"
#include "render/horizon.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "render/ss.h"
#include "tests/avionics/sensor_world.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Routes every super-shape call to the sensor-world stubs, so view code that reaches for shapes
// runs without any shape data loaded.
const SuperShapeCallRedirect noShapes = {sensorworld::noShape, sensorworld::noShapeCall, sensorworld::noShapeCall,
                                         sensorworld::noShapeSequence};

// Each test runs in its own work directory with fresh view, plane and camera state. The readers
// open q71data/views4.dat and q71data/seq4.dat relative to the current directory, so SetUp changes
// into the work directory and TearDown changes back.
class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildSineTables();
        // The global redirect is saved here and restored in TearDown, so the stub table stays
        // confined to this suite.
        savedRedirect_ = SsCallRedirect;
        SsCallRedirect = &noShapes;
        dir_ = testWorkDir("views");
        std::filesystem::create_directories(dir_ / "q71data");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        ResetViewStore();
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        // A fixed seed makes every random offset and shake repeat from run to run.
        SetRandomSeed(12345);
        // One tick per frame, so sequence step times, which are stored in ticks, count UpdateView
        // calls directly; SequenceStepsEndOnTimeOrDistance depends on this.
        FrameTicks = 1;
        LookControls = 0;
        PlayState = 0;
        PlayerState = {};
        // Clears every horizon band, so DrawHorizonShape finds no band unless a test sets one.
        for (HorizonBandRecord& band : HorizonBand) band = {};
    }
    void TearDown() override {
        // The next test then starts without a player plane, which SetViewRefusals needs for its
        // first refusals.
        PlayerPlaneId = -1;
        ResetPlanes();
        ResetViewStore();
        SsCallRedirect = savedRedirect_;
        std::filesystem::current_path(previous_);
    }

    void writeData(const std::string& name, const std::string& text) {
        // Binary mode writes the text byte for byte, so the line numbers in the readers' messages
        // count exactly the newlines in the test text.
        std::ofstream(dir_ / "q71data" / name, std::ios::binary) << text;
    }
    // A player plane (id 1) at the position, facing the heading.
    Plane* makePlayer(IntVector pos, Angle heading = 0) {
        // The other CreatePlane arguments stay zero; only the position, heading and player id are
        // set afterwards.
        CreatePlane(1, 0, 0, 0, 0, 0, 0);
        Plane* plane = GetPlane(1);
        plane->pos = pos;
        plane->heading = heading;
        PlayerPlaneId = 1;
        return plane;
    }
    // The file's views read; the current camera marked live for the update.
    void readViews(const std::string& text) {
        writeData("views4.dat", text);
        ReadGenViews();
    }
    // Returns the message that ReadGenViews raised, or an empty string if the file read without
    // error. While the scope lives, ThrowingFatalScope turns the fatal call into a
    // FatalErrorRaised exception.
    std::string viewsFatal(const std::string& text) {
        writeData("views4.dat", text);
        ThrowingFatalScope scope;
        try {
            ReadGenViews();
        } catch (const FatalErrorRaised& raised) {
            return raised.what();
        }
        return "";
    }
    // Works like viewsFatal but for ReadGenSeqs. Steps name views, so the views must be read
    // first.
    std::string seqFatal(const std::string& text) {
        writeData("seq4.dat", text);
        ThrowingFatalScope scope;
        try {
            ReadGenSeqs();
        } catch (const FatalErrorRaised& raised) {
            return raised.what();
        }
        return "";
    }
    // Selects the view on a live camera following the player's plane.
    void select(int view) {
        // The camera is made live with the player plane as its subject before SetView is called,
        // because SetView refuses an inside view when there is no plane (see SetViewRefusals).
        CameraRecord& c = CurrentCameraRecord();
        c.Live = 1;
        c.Subject = GetPlane(PlayerPlaneId);
        c.SubjectValid = 1;
        c.FollowSubject = 1;
        c.FollowTarget = 1;
        ASSERT_EQ(SetView(view), view);
    }

    // dir_ is this test's work directory; previous_ is the directory that TearDown returns to.
    std::filesystem::path dir_, previous_;
    const SuperShapeCallRedirect* savedRedirect_ = nullptr;
};

TEST_F(ViewsTest, ReaderKeywordsDefaultsScalingAndCase) {
    readViews(
        "; a comment\n"
        "stray line outside a block\n"
        "# PLAIN\n"
        "kind REL_CAM\n"
        "END\n"
        "# ALL\n"
        "kind fixed_dynamic_cam\n"
        "name \"Full Name\"\n"
        "key sf3\n"
        "cambob on\n"
        "location inside\n"
        "posdamping 0\n"
        "angdamping 100\n"
        "minalt 10\n"
        "rolllock banking_horizon\n"
        "offset 1, -2, 3.5\n"
        "randomoffset 0.5 0 0\n"
        "initialoffset 4 5 6\n"
        "lookatobj target\n"
        "lookat 1 -2 13.5\n"
        "dist 10 5 20 2\n"
        "xclamp 90 -45\n"
        "hudcenter 120.9\n"
        "hudheight 240\n"
        "insts none\n"
        "cockpit off\n"
        "end\n");
    // PLAIN sets only its kind, so each other field keeps the reader's default: NO_NAME, key NONE,
    // both dampings 100, MinAlt 50, Dist 640 within 320 to 1600 in steps of 64, HUD 99 and 199,
    // and the cockpit on.
    const ViewEntry& plain = ViewTable[0];
    EXPECT_STREQ(plain.Label, "PLAIN");
    EXPECT_STREQ(plain.Name, "NO_NAME");
    EXPECT_STREQ(plain.Key, "NONE");
    EXPECT_EQ(plain.Kind, REL_CAM);
    EXPECT_EQ(plain.Location, 0);
    EXPECT_EQ(plain.PosDamping, 100);
    EXPECT_EQ(plain.AngDamping, 100);
    EXPECT_EQ(plain.MinAlt, 50);
    EXPECT_EQ(plain.RollLock, ROLL_HORIZON);
    EXPECT_EQ(plain.Dist, 640);
    EXPECT_EQ(plain.DistMin, 320);
    EXPECT_EQ(plain.DistMax, 1600);
    EXPECT_EQ(plain.DistStep, 64);
    EXPECT_EQ(plain.HUDCenter, 99);
    EXPECT_EQ(plain.HUDHeight, 199);
    EXPECT_EQ(plain.Cockpit, 1);

    // Damping is stored as 100 minus the file value, so 0 gives 100 and 100 gives 0. Xclamp
    // degrees become 182 units each (90 gives 16380, -45 gives -8190), and XClamp[0] is set to 1
    // to mark that a clamp is present. Without a yclamp line, YClamp[0] stays 0.
    const ViewEntry& all = ViewTable[1];
    EXPECT_EQ(all.Number, 1);
    EXPECT_STREQ(all.Name, "Full Name");
    EXPECT_STREQ(all.Key, "sf3");
    EXPECT_EQ(all.Kind, FIXED_DYNAMIC_CAM);
    EXPECT_EQ(all.CamBob, 1);
    EXPECT_EQ(all.Location, 0) << "a lower-case inside makes an inside view";
    EXPECT_EQ(all.PosDamping, 100) << "file 0: follows at once";
    EXPECT_EQ(all.AngDamping, 0) << "file 100: frozen";
    EXPECT_EQ(all.MinAlt, -320);
    EXPECT_EQ(all.RollLock, ROLL_BANKING_HORIZON);
    EXPECT_EQ(all.OffSet[0], 32);
    EXPECT_EQ(all.OffSet[1], -64);
    EXPECT_EQ(all.OffSet[2], 112);
    EXPECT_EQ(all.RandomOffset[0], 16);
    // InitialOffsetCount counts the numbers read, three here; a count of six is fatal in
    // ReaderFailuresAreFatal.
    EXPECT_EQ(all.InitialOffsetCount, 3);
    EXPECT_EQ(all.InitialOffset[2], 192);
    EXPECT_EQ(all.LookAtObj, 1);
    EXPECT_EQ(all.XClamp[0], 1);
    EXPECT_EQ(all.XClamp[1], 16380);
    EXPECT_EQ(all.XClamp[2], -8190);
    EXPECT_EQ(all.YClamp[0], 0);
    EXPECT_EQ(all.HUDCenter, 120) << "truncated";
    EXPECT_EQ(all.HUDHeight, 240);
    EXPECT_EQ(all.Insts, nullptr);
    EXPECT_EQ(all.Cockpit, 0);
    // An inside orbit view: its angles aim from the offset at the look-at
    // point (straight ahead along +z here); the distance is not recomputed.
    EXPECT_EQ(all.LookPitch, 0);
    EXPECT_EQ(all.LookHeading, 0);
    EXPECT_EQ(all.Dist, 320);
    // Entry 2 was never read, yet it holds the defaults key NONE and label "_".
    EXPECT_STREQ(ViewTable[2].Key, "NONE") << "unread entries cannot be selected by key";
    EXPECT_STREQ(ViewTable[2].Label, "_");
}

TEST_F(ViewsTest, ExternalOrbitTakesItsDistanceAndBlockClosesAtTheEndOfTheFile) {
    readViews("# ORBIT\nx DYNAMIC_CAM\nLocation OUTSIDE\nOffSet 0 0 -30\nLookAt 40 0 0\n");
    const ViewEntry& orbit = ViewTable[0];
    // LookAt minus OffSet is (40, 0, 30), which is 50 ft long; times 32 that gives 1600. A heading
    // of 53.13 degrees is 53.13 / 360 * 65536, about 9672.
    EXPECT_EQ(orbit.Dist, 1600) << "length of LookAt - OffSet in world units (50 ft)";
    EXPECT_NEAR(orbit.LookHeading, 9672, 8) << "toward +x and +z: atan(40 / 30) = 53.13 degrees";
    EXPECT_EQ(orbit.LookPitch, 0);
}

// Each bad file must stop with exactly its message. An unknown keyword names the view. A second
// InitialOffSet line brings the count to six. An offset of 1e9 ft or a damping of 300 is out of
// range, and that message gives the file line and the block index.
TEST_F(ViewsTest, ReaderFailuresAreFatal) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"# A\nx REL_CAM\nZoom 3\nEND\n", "Unknown string in views.dat : Zoom view num=0"},
        {"# A\nx REL_CAM\nEND\n# B\nx REL_CAM\nInitialOffSet 1 2 3\nInitialOffSet 1 2 3\nEND\n",
         "ReadGenViews(), Views : ViewTable.InitialOffset[3] has wrong count = 6 - viewnum = 1"},
        {"# A\nx REL_CAM\nOffSet 1e9 0 0\nEND\n", "views4.dat : number out of range at line 3 (block 0)"},
        {"# A\nx REL_CAM\nPosDamping 300\nEND\n", "views4.dat : number out of range at line 3 (block 0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(viewsFatal(c.text), c.message) << c.text;
    // With views4.dat deleted, the failure to open it is fatal too, and the expected text is the
    // reader's own message word for word.
    std::filesystem::remove(dir_ / "q71data" / "views4.dat");
    ThrowingFatalScope scope;
    EXPECT_FATAL(ReadGenViews(), "ReadGenSeqs(), Views : Cannot open views4.dat");
}

TEST_F(ViewsTest, TextsAreCutToTheirFields) {
    // Of a 26-letter key only the first 14 characters are kept.
    readViews("# A\nx REL_CAM\nKey ABCDEFGHIJKLMNOPQRSTUVWXYZ\nEND\n");
    EXPECT_STREQ(ViewTable[0].Key, "ABCDEFGHIJKLMN");
}

TEST_F(ViewsTest, SequencesReadStepsAndIgnoreTheTenthBlock) {
    readViews("# A\nx REL_CAM\nLocation OUTSIDE\nEND\n# B\nx REL_CAM\nLocation OUTSIDE\nEND\n");
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "# S" + std::to_string(i) + "\nName \"SEQ " + std::to_string(i) + "\"\nKey SF" + std::to_string(i) +
                "\nLoop " + (i == 1 ? "on" : "off") + "\na 2 10\nB 0.5 0\nEND\n";
    writeData("seq4.dat", text);
    ReadGenSeqs();
    EXPECT_EQ(CameraSequence[3].Number, 74);
    EXPECT_EQ(CameraSequence[4].Number, 75);
    EXPECT_STREQ(CameraSequence[8].Label, "S8");
    EXPECT_STREQ(CameraSequence[0].DisplayName, "SEQ 0");
    EXPECT_STREQ(CameraSequence[0].Key, "SF0");
    EXPECT_EQ(CameraSequence[0].Loop, 0);
    EXPECT_EQ(CameraSequence[1].Loop, 1);
    EXPECT_EQ(CameraSequence[0].StepView[0], 0);
    EXPECT_EQ(CameraSequence[0].StepTime[0], 100);
    EXPECT_EQ(CameraSequence[0].StepDistance[0], 320);
    EXPECT_EQ(CameraSequence[0].StepView[1], 1);
    EXPECT_EQ(CameraSequence[0].StepTime[1], 25);
    EXPECT_EQ(CameraSequence[0].StepView[2], SEQUENCE_END);
    // After the sequences are read, the camera is marked for reinitialising and live, with no
    // sequence running.
    const CameraRecord& c = CurrentCameraRecord();
    EXPECT_EQ(c.Reinit, 1);
    EXPECT_EQ(c.Live, 1);
    EXPECT_EQ(c.Sequence, -1);

    // A step that names no view is fatal, and the message says where names are looked up.
    EXPECT_EQ(seqFatal("# S\nn N\nk K\nl L\nNOPE 1 0\nEND\n"), "ReadGenSeqs(), Views : Cannot find cam name : NOPE (not among the views of views4.dat)");
    std::string ten = "# S\nn N\nk K\nl L\n";
    for (int i = 0; i < 10; ++i) ten += "A 1 0\n";
    // Ten steps are one too many. Nine steps fill slots 0 to 8, and slot 9 keeps SEQUENCE_END.
    EXPECT_EQ(seqFatal(ten + "END\n"), "ReadGenSeqs(), Views : Too many steps in sequence 0");
    std::string nine = "# S\nn N\nk K\nl L\n";
    for (int i = 0; i < 9; ++i) nine += "A 1 0\n";
    EXPECT_EQ(seqFatal(nine + "END\n"), "") << "nine steps fit";
    EXPECT_EQ(CameraSequence[0].StepView[9], SEQUENCE_END);
    // A file cut short, inside a block or before its first, or emptied.
    EXPECT_EQ(seqFatal(nine), "ReadGenSeqs(), Views : No END to sequence 0 in seq4.dat");
    EXPECT_EQ(seqFatal("# S\nn N\nk K\nl L\nA 1 0\nEND\n# T\nn N\nk"),
              "ReadGenSeqs(), Views : No END to sequence 1 in seq4.dat");
    EXPECT_EQ(seqFatal("; nothing left but a comment\n"), "ReadGenSeqs(), Views : No sequence in seq4.dat");
    // With seq4.dat deleted, the failure to open it is fatal.
    std::filesystem::remove(dir_ / "q71data" / "seq4.dat");
    ThrowingFatalScope scope;
    EXPECT_FATAL(ReadGenSeqs(), "ReadGenSeqs(), Views : Cannot open seq4.dat");
}

// Numbers 71 and 72 select sequences 0 and 1; -1, 70, 80, 81 and 255 are rejected outright. Only
// sequence 0 has steps, and its single step is the inside view IN.
TEST_F(ViewsTest, SetViewRefusals) {
    readViews("# IN\nx REL_CAM\nLocation INSIDE\nEND\n# OUT\nx REL_CAM\nLocation OUTSIDE\nEND\n");
    writeData("seq4.dat", "# S\nn N\nk K\nl L\nIN 1 0\nEND\n");
    ReadGenSeqs();
    for (int view : {-1, 70, 80, 81, 255}) EXPECT_EQ(SetView(view), -1) << view;
    EXPECT_EQ(SetView(72), -1) << "a sequence without steps";
    EXPECT_EQ(SetView(1), 1);
    // Without a player plane the inside view 0 is refused, and the camera keeps view 1.
    EXPECT_EQ(SetView(0), -1) << "inside view without plane or parachute";
    EXPECT_EQ(CurrentCameraRecord().ViewNumber, 1);
    // Sequence 71 starts on IN, so it fails for the same reason, but Sequence is left at 0.
    EXPECT_EQ(SetView(71), -1);
    EXPECT_EQ(CurrentCameraRecord().Sequence, 0) << "the sequence was taken over before the refusal";
    makePlayer({0, -1000, 0});
    EXPECT_EQ(SetView(72), -1) << "still no steps with a plane";
    // The attempt on 72 clears Sequence back to -1.
    EXPECT_EQ(CurrentCameraRecord().Sequence, -1);
    EXPECT_EQ(SetView(0), 0);
    // INTERNAL reads 0 after the inside view and 1 after the outside view.
    EXPECT_EQ(INTERNAL, 0);
    EXPECT_EQ(SetView(1), 1);
    EXPECT_EQ(INTERNAL, 1);
}

// A TRACK_CAM with Dist 100 puts the eye 3200 units from the subject, on the side away from the
// target. A heading toward +x is 0x4000 on the camera and 0xC000, its negation mod 65536, in
// ViewAngles.
TEST_F(ViewsTest, TrackCameraSignConvention) {
    readViews("# COCKPIT\nx DYNAMIC_CAM\nEND\n# T\nx TRACK_CAM\nLocation OUTSIDE\nDist 100 10 1000 1\nEND\n");
    makePlayer({1000000, -50000, 1000000});
    select(1);
    CameraRecord& c = CurrentCameraRecord();
    ObjectHeader target{};
    target.pos = {1000000 + 500000, -50000, 1000000};  // due +x
    c.Target = &target;
    c.TargetValid = 1;
    UpdateView(0);
    EXPECT_EQ(c.Eye.x, 1000000 - 3200) << "the eye stands beyond the subject, away from the target";
    EXPECT_NEAR(c.Eye.z, 1000000, 2);
    EXPECT_EQ(c.Angles[1], 0x4000);
    EXPECT_EQ(ViewAngles[1], 0xC000) << "the engine gets the negated heading";

    // The engine's eye placement from negated angles matches R(p, h, 0)(0, 0, -d).
    const Angle cases[2][2] = {{0x1000, 0x3000}, {0xF000, 0xA000}};
    for (const auto& angles : cases) {
        const Angle rotation[3] = {angles[0], angles[1], 0};
        const std::int32_t back[3] = {0, 0, -1000};
        std::int32_t expected[3];
        RotateVectorByAngles(rotation, back, expected);
        SetEyeFromTarget(0, 0, 0, static_cast<Angle>(-angles[0]), static_cast<Angle>(-angles[1]), 1000);
        EXPECT_NEAR(EyePosition.x / 65536.0, expected[0], 2.0);
        EXPECT_NEAR(EyePosition.y / 65536.0, expected[1], 2.0);
        EXPECT_NEAR(EyePosition.z / 65536.0, expected[2], 2.0);
    }
}

TEST_F(ViewsTest, FrozenEyeFollowsWithItsAnglesOnly) {
    // FLYBY's eye sits 100 ft (3200) ahead along +z. File PosDamping 100 is stored as 0, so the
    // eye stays put while the subject moves 20000 past it. File AngDamping 0 is stored as 100, so
    // Angles match TargetAngles.
    readViews("# COCKPIT\nx DYNAMIC_CAM\nEND\n"
              "# FLYBY\nx FIXED_REL_CAM\nLocation OUTSIDE\nOffSet 0 0 100\nPosDamping 100\nAngDamping 0\nEND\n");
    Plane* plane = makePlayer({1000000, -50000, 1000000});
    select(1);
    CameraRecord& c = CurrentCameraRecord();
    // With Snap set, the first update places the eye at its offset at once, as the start check
    // shows.
    c.Snap = 1;
    UpdateView(0);
    const IntVector start = c.Eye;
    EXPECT_EQ(start.z, 1000000 + 3200);
    for (int frame = 0; frame < 10; ++frame) {
        plane->pos.z += 2000;
        UpdateView(0);
    }
    EXPECT_EQ(c.Eye.x, start.x);
    EXPECT_EQ(c.Eye.z, start.z) << "PosDamping byte 0 keeps the eye where it started";
    EXPECT_EQ(c.Angles[1], c.TargetAngles[1]);
    EXPECT_EQ(c.Angles[1], 0) << "the subject has flown past the eye: the camera turned to look north after it";
}

TEST_F(ViewsTest, DampedEyeKeepsUpWithAFastSubject) {
    // After 200 frames of 5000 units each, the eye must be within 50 of EyeTarget; file damping 50
    // must not leave it trailing further behind.
    readViews("# CHASE\nx FIXED_REL_CAM\nLocation OUTSIDE\nOffSet 0 0 -100\nPosDamping 50\nEND\n");
    Plane* plane = makePlayer({1000000, -50000, 1000000});
    select(0);
    CameraRecord& c = CurrentCameraRecord();
    c.Snap = 1;
    UpdateView(0);
    for (int frame = 0; frame < 200; ++frame) {
        plane->pos.z += 5000;
        UpdateView(0);
    }
    EXPECT_NEAR(c.Eye.z, c.EyeTarget.z, 50) << "motion compensation carries the eye along; only the damping lags";
}

TEST_F(ViewsTest, ZoomingIntoTheGroundIsUndone) {
    // View 1: view 0's set-up levels the look, which this orbit must keep.
    readViews(
        "# COCKPIT\nx DYNAMIC_CAM\nLocation INSIDE\nEND\n"
        "# ORBIT\nx FIXED_DYNAMIC_CAM\nLocation OUTSIDE\nMinAlt 10\nOffSet 0 10 -100\nLookAt 0 0 0\n"
        "Dist 0 0 2000 200\nEND\n");
    makePlayer({1000000, -2000, 1000000});
    select(1);
    CameraRecord& c = CurrentCameraRecord();
    c.Snap = 1;
    LookControls = 0x20;
    std::int32_t last = 0;
    for (int frame = 0; frame < 6; ++frame) {
        UpdateView(0);
        EXPECT_LE(c.EyeTarget.y, -320) << "frame " << frame;
        last = c.Dist;
    }
    // The zoomed distance is kept in ViewTable[1], and it ends below 3216 plus three steps.
    EXPECT_EQ(last, ViewTable[1].Dist);
    EXPECT_LT(last, 3216 + 3 * 6400) << "the zoom stopped where the eye would have gone into the ground";
    LookControls = 0;
}

// Held look bits move the cockpit head until it meets its limits. Bit 0x02 stops the heading at
// 0x7000. Bit 0x04 then leaves the pitch at 4096. Bits 0x01 with 0x08 end at heading 0x9000 and
// pitch 0xD000. Forty and eighty frames are enough to reach these limits.
TEST_F(ViewsTest, CockpitHeadLimits) {
    readViews("# COCKPIT\nx DYNAMIC_CAM\nLocation INSIDE\nRollLock INSIDE\nEND\n");
    makePlayer({1000000, -50000, 1000000});
    select(0);
    CameraRecord& c = CurrentCameraRecord();
    LookControls = 0x02;
    for (int frame = 0; frame < 40; ++frame) UpdateView(0);
    EXPECT_EQ(c.LookHeading, 0x7000) << "the head turns no further right";
    LookControls = 0x04;
    for (int frame = 0; frame < 40; ++frame) UpdateView(0);
    EXPECT_EQ(c.LookPitch, 4096) << "looking back over the shoulder lowers the pitch limit";
    LookControls = 0x01 | 0x08;
    for (int frame = 0; frame < 80; ++frame) UpdateView(0);
    EXPECT_EQ(c.LookHeading, 0x9000) << "nor further left";
    EXPECT_EQ(c.LookPitch, 0xD000);
    LookControls = 0;
}

TEST_F(ViewsTest, HeadTrackerTurnsTheCockpitHeadInsteadOfTheKeys) {
    namespace fake = plat::fakejoy;
    // The fake joystick layer supplies a device named HEAD_TRACKER_NAME, and detection must report
    // it before the view is read and selected.
    fake::install();
    ResetJoystickState();
    auto& tracker = fake::add(HEAD_TRACKER_NAME, true);
    IsDirectInputJoystickPresent();
    ASSERT_EQ(Joystick.trackerPresent, 1);
    readViews("# COCKPIT\nx DYNAMIC_CAM\nLocation INSIDE\nRollLock INSIDE\nEND\n");
    makePlayer({1000000, -50000, 1000000});
    select(0);
    CameraRecord& c = CurrentCameraRecord();
    LookControls = 0x02;  // a look key held: the tracker wins
    struct Case {
        std::uint16_t x, y;  // the tracker's values (its raw axes are twice these)
        Angle heading, pitch;
    };
    // Heading is x minus 0x4000 and pitch is 0x3FFF minus y, both mod 65536. So x 0x5000 gives
    // 0x1000, y 0x37FF gives 0x0800, x 0x3000 gives 0xF000 and y 0x47FF gives 0xF800.
    const Case cases[] = {
        {0x4000, 0x3FFF, 0, 0},            // centred: straight ahead
        {0x5000, 0x37FF, 0x1000, 0x0800},  // right and up
        {0x3000, 0x47FF, 0xF000, 0xF800},  // left and down
    };
    for (const Case& c2 : cases) {
        tracker.state.axes[0] = c2.x * 2;
        tracker.state.axes[1] = c2.y * 2;
        for (int frame = 0; frame < 2; ++frame) UpdateView(0);  // the first poll may only acquire
        EXPECT_EQ(c.LookHeading, c2.heading) << c2.x;
        EXPECT_EQ(c.LookPitch, c2.pitch) << c2.y;
    }
    // Detaching the tracker and zeroing axis 0 leaves the head where the last case put it.
    tracker.attached = false;
    tracker.state.axes[0] = 0;
    UpdateView(0);
    EXPECT_EQ(c.LookHeading, 0xF000) << "a lost tracker keeps its last values";
    LookControls = 0;
    // The joystick state and the fake layer are reset, so later tests see no tracker.
    ResetJoystickState();
    fake::uninstall();
}

TEST_F(ViewsTest, SequenceStepsEndOnTimeOrDistance) {
    // NEAR lasts 1 s, which is 50 ticks at one tick per frame, and ends on frame 51 once its timer
    // drops below zero. FAR has a 100 ft (3200) limit and a 500 ft offset with file damping 0, so
    // its eye passes the limit within a few frames. LAST has no loop after it.
    readViews(
        "# NEAR\nx FIXED_REL_CAM\nLocation OUTSIDE\nOffSet 0 0 -10\nEND\n"
        "# FAR\nx FIXED_REL_CAM\nLocation OUTSIDE\nOffSet 0 0 -500\nPosDamping 0\nEND\n"
        "# LAST\nx FIXED_REL_CAM\nLocation OUTSIDE\nEND\n");
    writeData("seq4.dat", "# S\nn \"TOUR\"\nk SF1\nl off\nNEAR 1 0\nFAR 100 100\nLAST 1 0\nEND\n");
    ReadGenSeqs();
    makePlayer({1000000, -50000, 1000000});
    CameraRecord& c = CurrentCameraRecord();
    c.Reinit = 0;
    c.Live = 1;
    c.Subject = GetPlane(1);
    c.FollowSubject = 1;
    // SetView(71) returns the first step's view, 0, and copies the sequence's name onto the
    // camera.
    ASSERT_EQ(SetView(71), 0);
    EXPECT_STREQ(c.SequenceName, "TOUR");
    int frames = 0;
    while (c.ViewNumber == 0 && frames < 100) {
        UpdateView(0);
        ++frames;
    }
    EXPECT_EQ(frames, 51) << "50 ticks, ended when the timer goes negative";
    EXPECT_EQ(c.ViewNumber, 1);
    frames = 0;
    while (c.ViewNumber == 1 && frames < 100) {
        UpdateView(0);
        ++frames;
    }
    EXPECT_LT(frames, 10) << "the 100 ft limit ends the step as soon as the eye is farther";
    EXPECT_EQ(c.ViewNumber, 2);
    for (int i = 0; i < 60; ++i) UpdateView(0);
    EXPECT_EQ(c.Sequence, -1) << "no loop: the last view stays";
    EXPECT_EQ(c.ViewNumber, 2);
}

TEST_F(ViewsTest, KeysCycleTheirViewsAfterTheirSequences) {
    // The views with key F5 are A, C (written f5) and D. Successive presses visit 2, 3, 0 and 2,
    // cycling over those views. Key matching ignores case, and sf2 starts sequence 0, whose first
    // step is B.
    readViews(
        "# A\nx REL_CAM\nLocation OUTSIDE\nKey F5\nEND\n# B\nx REL_CAM\nLocation OUTSIDE\nEND\n"
        "# C\nx REL_CAM\nLocation OUTSIDE\nKey f5\nEND\n# D\nx REL_CAM\nLocation OUTSIDE\nKey F5\nEND\n");
    writeData("seq4.dat", "# S\nn N\nk SF2\nl off\nB 1 0\nEND\n");
    ReadGenSeqs();
    makePlayer({1000000, -50000, 1000000});
    CameraRecord& c = CurrentCameraRecord();
    const int expected[] = {2, 3, 0, 2};
    for (int view : expected) {
        SelectViewByKey("F5");
        EXPECT_EQ(c.ViewNumber, view);
    }
    SelectViewByKey("sf2");
    EXPECT_EQ(c.ViewNumber, 1);
    EXPECT_EQ(c.Sequence, 0);
    // In VIEW_DEATH a key press changes nothing.
    c.ViewNumber = VIEW_DEATH;
    SelectViewByKey("F5");
    EXPECT_EQ(c.ViewNumber, VIEW_DEATH) << "no view keys in the death view";
}

TEST_F(ViewsTest, CameraShake) {
    // After the first start, one update keeps every angle below 10. Setting the fields directly
    // then shows three things: amplitude 1.0 with decay 0 leaves an angle unchanged, a zero timer
    // zeroes the angles, and the second start's arguments bring the amplitude to 0 within one
    // update.
    StartCameraShake(3, 10.0f, 0.5f);
    UpdateCameraShake();
    for (Angle a : ShakeAngles) EXPECT_LT(a, 10);
    ShakeAngles[0] = 7;
    ShakeAmplitude = 1.0f;
    ShakeDecay = 0.0f;
    ShakeTimer = 10;
    UpdateCameraShake();
    EXPECT_EQ(ShakeAngles[0], 7) << "an amplitude of 1.0 leaves the angles";
    ShakeTimer = 0;
    UpdateCameraShake();
    EXPECT_EQ(ShakeAngles[0], 0) << "the timer ran out";
    StartCameraShake(100, 5.0f, 6.0f);
    UpdateCameraShake();
    EXPECT_EQ(ShakeAmplitude, 0.0f);
    for (Angle a : ShakeAngles) EXPECT_EQ(a, 0) << "the amplitude ran out";
}

TEST_F(ViewsTest, HorizonBandChoice) {
    CameraRecord& c = CurrentCameraRecord();
    // Heights are a factor times a scale: the eye at 100 times 256, the bands at 50, 200, 60 and
    // 10 times 8. With no band the heading in ViewAngles is left alone. Band 10, whose second
    // field is 1, sets it to the heading passed in. Band 30, with shape 0, is never chosen, and
    // band 25 later wins with heading 0.
    c.Eye = {0, -100 * 256, 0};
    ViewAngles[1] = 0x1234;
    DrawHorizonShape(0, 0x2000, 0);
    EXPECT_EQ(ViewAngles[1], 0x1234) << "no band: the plain horizon, no sky shape";
    HorizonBand[10] = {-50 * 8, 1, 7};   // the eye is above it
    HorizonBand[20] = {-200 * 8, 0, 9};  // below the eye
    HorizonBand[30] = {-60 * 8, 0, 0};   // no shape
    DrawHorizonShape(0, 0x2000, 0);
    EXPECT_EQ(ViewAngles[1], 0x2000) << "band 10 (turns with the heading) is the highest the eye is above";
    HorizonBand[25] = {-10 * 8, 0, 5};
    DrawHorizonShape(0, 0x2000, 0);
    EXPECT_EQ(ViewAngles[1], 0) << "band 25 wins and keeps heading 0";
}

// Vectors with x and y in the hundreds of millions and z 55001 must come out of
// RotateVectorByAngles within 1.5% of their length of the exact product. The reference builds the
// same 1.15 matrix by a Y, then X, then Z rotation and divides by 32768.
TEST_F(ViewsTest, RotateVectorByAnglesAgreesWithDoublesAboveTheReducedPrecisionLimit) {
    SetRandomSeed(99);
    for (int i = 0; i < 200; ++i) {
        const Angle angles[3] = {NextRandom(), NextRandom(), NextRandom()};
        const std::int32_t v[3] = {static_cast<std::int32_t>(NextRandom()) * 16000 - 500000000,
                                   static_cast<std::int32_t>(NextRandom()) * 9000 - 300000000, 55001};
        std::int32_t out[3];
        RotateVectorByAngles(angles, v, out);
        // The exact product of the same 1.15 matrix: the reduced path loses
        // at most the low 7 bits of each element.
        FixedMatrix m;
        SetIdentityMatrix(m);
        RotateMatrixY(m, angles[1]);
        RotateMatrixX(m, angles[0]);
        RotateMatrixZ(m, angles[2]);
        double exact[3];
        for (int row = 0; row < 3; ++row)
            exact[row] = (double(m.m[3 * row]) * v[0] + double(m.m[3 * row + 1]) * v[1] + double(m.m[3 * row + 2]) * v[2]) / 32768.0;
        const double x3 = exact[0], y = exact[1], z3 = exact[2];
        const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        EXPECT_NEAR(out[0], x3, length * 0.015) << i;
        EXPECT_NEAR(out[1], y, length * 0.015) << i;
        EXPECT_NEAR(out[2], z3, length * 0.015) << i;
    }
}

// Without a player plane, ResetCamera leaves the subject null and invalid but sets Snap. With a
// plane at (5000, -6000, 7000) it takes the plane as its subject and puts the eye 9000 up and 9000
// along +z, on view 0.
TEST_F(ViewsTest, ResetCameraWithoutSubjectLeavesItInvalid) {
    readViews("# IN\nx REL_CAM\nEND\n");
    CameraRecord& c = CurrentCameraRecord();
    ResetCamera();
    EXPECT_EQ(c.Subject, nullptr);
    EXPECT_EQ(c.SubjectValid, 0);
    EXPECT_EQ(c.Snap, 1);
    ReleaseCameraObjects();
    Plane* plane = makePlayer({5000, -6000, 7000});
    ResetCamera();
    EXPECT_EQ(c.Subject, plane);
    EXPECT_EQ(c.SubjectValid, 1);
    EXPECT_EQ(c.Eye.y, -6000 - 9000);
    EXPECT_EQ(c.Eye.z, 7000 + 9000);
    EXPECT_EQ(c.ViewNumber, 0);
}

}  // namespace
