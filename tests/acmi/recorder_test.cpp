// The own-plane flight recorder: a flight recorded step by step replays into
// the same plane and flight-model states, fast playback steps five at a time,
// a cut tail holds the last whole step and a bad header is fatal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "acmi/recorder.h"
#include "core/datapath.h"
#include "flight/fmodel.h"
#include "sim/gamestate.h"
#include "tests/acmi/acmi_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

// What the recorder restores: the header's place and angles, the plane's
// flight-model copies and the model's state and out fields.
struct PlaneState {
    // Equality is byte-for-byte over the whole vector, so a difference in any one byte of any
    // captured field fails the comparison; both sides always come from capture(), so they share
    // one field order.
    std::vector<std::uint8_t> bytes;
    bool operator==(const PlaneState&) const = default;
};

// Appends the n raw bytes at p to out, in memory order.
void appendBytes(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// Reads the player's plane, then walks the flight-model field table and keeps only the State and
// Out fields, each copied from its offset inside PlayerFlightModel.
PlaneState capture() {
    PlaneState s;
    const Plane* plane = GetPlane(PlayerPlaneId);
    appendBytes(s.bytes, &plane->pos, sizeof plane->pos);
    appendBytes(s.bytes, &plane->pitch, sizeof plane->pitch);
    appendBytes(s.bytes, &plane->heading, sizeof plane->heading);
    appendBytes(s.bytes, &plane->roll, sizeof plane->roll);
    appendBytes(s.bytes, &plane->fmPosition, sizeof plane->fmPosition);
    appendBytes(s.bytes, &plane->fmWorldVelocity, sizeof plane->fmWorldVelocity);
    appendBytes(s.bytes, &plane->fmHeading, sizeof plane->fmHeading);
    for (int i = 0; i < FlightModelFieldCount; ++i) {
        const FlightModelField& field = FlightModelFields[i];
        if (field.fieldClass != FieldClass::State && field.fieldClass != FieldClass::Out) continue;
        // The engines field is not copied as one block: only these bytes of each engine record go
        // into the state.
        if (std::strcmp(field.name, "engines") == 0) {
            for (const EngineRecord& e : PlayerFlightModel.engines) {
                appendBytes(s.bytes, &e.running, 1);
                appendBytes(s.bytes, &e.afterburnerLocked, 1);
                // Copies the throttle and the five doubles laid out after it in the record, 48
                // bytes per engine where doubles are 8 bytes.
                appendBytes(s.bytes, &e.throttle, 6 * sizeof(double));
            }
            continue;
        }
        appendBytes(s.bytes, reinterpret_cast<const char*>(&PlayerFlightModel) + field.offset, field.size);
    }
    return s;
}

class FlightRecorder : public AcmiTest {
protected:
    // Each test starts from a fresh model at a fixed position, speed and fuel load. Both engines
    // are set running at 0.8 throttle after SelectFlightModel, so these are the values in force
    // when flying starts.
    void SetUp() override {
        AcmiTest::SetUp();
        makePlayer();
        PlayerFlightModel = FlightModelState{};
        PlayerFlightModel.position = {1000.0, 2000.0, -3000.0};
        PlayerFlightModel.bodyVelocity = {200.0, 0.0, 0.0};
        PlayerFlightModel.fuelMass = 3000.0;
        SelectFlightModel(3, PlayerFlightModel);
        PlayerFlightModel.engines[0].running = PlayerFlightModel.engines[1].running = 1;
        PlayerFlightModel.engines[0].throttle = PlayerFlightModel.engines[1].throttle = 0.8;
    }
    // RecorderMode and FastPlayback are globals that outlive the test, so they are reset before
    // the base tear-down.
    void TearDown() override {
        RecorderMode = RECORDER_OFF;
        FastPlayback = 0;
        AcmiTest::TearDown();
    }

    // One frame of the controls pass while recording: the model flies a step
    // and the hand-over copies it into the plane.
    void flyFrame(int f) {
        // The stick inputs depend on the frame number, so consecutive steps differ. For example,
        // frame 0 gives pitch 0 and roll 0.2.
        PlayerFlightModel.pitchStick = 0.3 * std::sin(f * 0.2);
        PlayerFlightModel.rollStick = 0.2 * std::cos(f * 0.3);
        StepFlightModel(0.04, PlayerFlightModel);
        Plane* plane = GetPlane(PlayerPlaneId);
        plane->fmPosition = PlayerFlightModel.position;
        plane->fmWorldVelocity = PlayerFlightModel.earthVelocity;
        plane->fmHeading = static_cast<float>(PlayerFlightModel.heading);
        // The world position takes the model's y, z and x in that order, converted to world units.
        // Heading is copied as is, while pitch and roll are negated.
        plane->pos = {metresToWorldUnits(PlayerFlightModel.position.y), metresToWorldUnits(PlayerFlightModel.position.z),
                      metresToWorldUnits(PlayerFlightModel.position.x)};
        plane->heading = radiansToAngle(PlayerFlightModel.heading);
        plane->pitch = radiansToAngle(-PlayerFlightModel.pitch);
        plane->roll = radiansToAngle(-PlayerFlightModel.roll);
    }

    // Each frame is flown, recorded and then captured, so states[f] is what the f-th playback step
    // must reproduce. Every RecordPlayerStep call is expected to return 1.
    std::vector<PlaneState> record(int frames) {
        RecorderMode = RECORDER_RECORDING;
        std::vector<PlaneState> states;
        for (int f = 0; f < frames; ++f) {
            flyFrame(f);
            EXPECT_EQ(RecordPlayerStep(), 1);
            states.push_back(capture());
        }
        // Closing the recorder completes the file on disk before any size check or playback reads
        // it.
        CloseFlightRecorder();
        return states;
    }

    // A different state, so that playback has to restore everything.
    void scramble() {
        // Only a few fields change, but that is enough for a playback that restored nothing to
        // fail the comparison.
        PlayerFlightModel.position = {0.0, 0.0, 0.0};
        PlayerFlightModel.heading = 1.0;
        PlayerFlightModel.mach = 9.0;
        PlayerFlightModel.engines[1].spool = 0.0;
        GetPlane(PlayerPlaneId)->pos = {1, 2, 3};
    }

    std::filesystem::path recordingFile() const { return dataDir_ / "acmi" / "flight.rec"; }
};

TEST_F(FlightRecorder, PlaybackGivesTheRecordedStatesFrameByFrame) {
    std::vector<PlaneState> recorded = record(50);
    ASSERT_NE(recorded.front(), recorded.back()) << "the plane flew";
    // The file holds an 8-byte header plus one fixed-size record per step: 8 + 50 ×
    // flightRecordSize() for this flight.
    EXPECT_EQ(std::filesystem::file_size(recordingFile()), 8u + 50u * static_cast<unsigned>(flightRecordSize()));
    scramble();
    RecorderMode = RECORDER_PLAYING;
    for (int f = 0; f < 50; ++f) {
        SCOPED_TRACE(f);
        // Each call here must land exactly on the next recorded state, in order.
        PlayBackPlayerStep();
        ASSERT_EQ(capture(), recorded[f]);
    }
}

TEST_F(FlightRecorder, FastPlaybackTakesFiveStepsAPass) {
    std::vector<PlaneState> recorded = record(50);
    scramble();
    RecorderMode = RECORDER_PLAYING;
    FastPlayback = 1;
    for (int pass = 0; pass < 10; ++pass) {
        SCOPED_TRACE(pass);
        // After each group of five calls the state must equal recorded step 5 × pass + 4. For
        // example, pass 0 checks step 4 and pass 9 checks step 49, the last one.
        for (int i = 0; i < 5; ++i) PlayBackPlayerStep();
        ASSERT_EQ(capture(), recorded[5 * pass + 4]);
    }
}

TEST_F(FlightRecorder, ACutTailHoldsTheLastWholeStep) {
    std::vector<PlaneState> recorded = record(10);
    // Removing 5 bytes breaks the tenth record and leaves nine whole ones, steps 0 to 8. Fifteen
    // calls run past them, and the state must stay at step 8.
    std::filesystem::resize_file(recordingFile(), std::filesystem::file_size(recordingFile()) - 5);
    scramble();
    for (int f = 0; f < 15; ++f) PlayBackPlayerStep();
    EXPECT_EQ(capture(), recorded[8]);
}

TEST_F(FlightRecorder, EveryStateAndOutFieldIsRestored) {
    // Each byte of every field the model's steps write gets its own value.
    std::uint8_t value = 1;
    for (int i = 0; i < FlightModelFieldCount; ++i) {
        const FlightModelField& field = FlightModelFields[i];
        if (field.fieldClass != FieldClass::State && field.fieldClass != FieldClass::Out) continue;
        auto* bytes = reinterpret_cast<std::uint8_t*>(&PlayerFlightModel) + field.offset;
        // The counter is a byte, so after 255 it wraps to 0 and continues.
        for (std::size_t b = 0; b < field.size; ++b) bytes[b] = value++;
    }
    PlaneState filled = capture();
    ASSERT_EQ(RecordPlayerStep(), 1);
    CloseFlightRecorder();
    // The model is reset and reselected, so every compared byte has to come back from the file.
    PlayerFlightModel = FlightModelState{};
    SelectFlightModel(3, PlayerFlightModel);
    PlayBackPlayerStep();
    EXPECT_EQ(capture(), filled);
    EXPECT_NE(PlayerFlightModel.stepRoutine, nullptr) << "the step routine is never read from the file";
}

// The expected message uses the base path built from the backslash form of the file name. The file
// is first missing, then has its first header byte overwritten, then is replaced by four bytes,
// fewer than the 8-byte header.
TEST_F(FlightRecorder, AMissingOrDamagedRecordingIsFatal) {
    char path[DataPathMax];
    MakeBasePath(path, "acmi\\flight.rec");
    const std::string expected = std::string("Flight recording ") + path + " is missing or damaged";
    EXPECT_FATAL(PlayBackPlayerStep(), expected);
    record(3);
    std::fstream file(recordingFile(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0);
    file.put('X');
    file.close();
    EXPECT_FATAL(PlayBackPlayerStep(), expected);
    std::ofstream(recordingFile(), std::ios::binary | std::ios::trunc) << "Q71R";
    EXPECT_FATAL(PlayBackPlayerStep(), expected);
}

TEST_F(FlightRecorder, RecordingFailsWhenTheFileCannotBeCreated) {
    // With the acmi directory gone the file cannot be created, and the step reports 0.
    std::filesystem::remove_all(dataDir_ / "acmi");
    EXPECT_EQ(RecordPlayerStep(), 0);
}

TEST_F(FlightRecorder, AFlightsFirstStepStartsANewFile) {
    // The second flight's first step starts the file over, so its size counts only that flight's
    // two steps.
    record(4);
    record(2);
    EXPECT_EQ(std::filesystem::file_size(recordingFile()), 8u + 2u * static_cast<unsigned>(flightRecordSize()));
}

}  // namespace
