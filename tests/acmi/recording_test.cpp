// The recording file the recorder writes: blocks, records, log lines, runs,
// the end-of-recording block, and the fatal file errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "acmi/acmi.h"
#include "acmi/recorder.h"
#include "avionics/director.h"
#include "core/gametime.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/gamestate.h"
#include "tests/acmi/acmi_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

using AcmiRecording = AcmiTest;

// A log-line record is the opcode, the text, then the colour as a 16-bit value.
Bytes logLine(const std::string& text, int colour) {
    Bytes b;
    return b.u16(ACMI_OP_LOG_LINE).text(text).u16(colour);
}

// The opcode argument is ignored. The record is x, y and z as signed 32-bit values, then pitch,
// heading and roll as 16-bit values, 18 bytes in all.
Bytes position(int opcode, std::int32_t x, std::int32_t y, std::int32_t z, int pitch, int heading, int roll) {
    Bytes b;
    (void)opcode;
    b.s32(x).s32(y).s32(z).u16(pitch).u16(heading).u16(roll);
    return b;
}

int countOpcode(const std::vector<FileRecord>& records, std::uint16_t opcode) {
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [&](const FileRecord& r) { return r.opcode == opcode; }));
}

// The whole file is rebuilt by hand and compared with what was written. It has three blocks: the
// first frame, the stop lines, and the end-of-recording record.
TEST_F(AcmiRecording, AScriptedSceneByteForByte) {
    makePlayer();
    FlightRecords[0].role = 2;
    makeFlight({10}, 1, 1000.0, 0.0);
    BeginACMIMission("Single: ", "Red Dawn");
    StartACMIRecording();
    trackAllFlights();
    Weapon* weapon = makeWeapon(40, 10, 0);
    TrackACMIWeapons();
    SampleACMI();
    WriteACMIFrame();
    StopACMIRecording();
    CloseACMIRecording();

    // Both planes share this y value, the world form of -3000 metres.
    const std::int32_t down = metresToWorldUnits(-3000.0);
    Bytes frame;
    // Each run opens with a blank line, the start line and another blank line, all in colour 9,
    // ahead of the mission info.
    frame.bytes(logLine(" ", 9)).bytes(logLine("12:34:56  START ACMI RECORDING", 9)).bytes(logLine(" ", 9));
    // The mission info holds five texts. The fourth joins the mission prefix and name, as in
    // "Single: " + "Red Dawn".
    frame.u16(ACMI_OP_MISSION_INFO).text("").text("Air Kill").text("N/A").text("Single: Red Dawn").text("N/A");
    frame.u16(ACMI_OP_PLANE_ENTERS).u8(0).u8(0).u16(1).name("PILOT");
    frame.bytes(logLine("12:34:56  PILOT has entered the area", 15));
    frame.u16(ACMI_OP_PLANE_ENTERS).u8(1).u8(0).u16(0).name("f16 LEAD");
    frame.bytes(logLine("12:34:56  f16 LEAD has entered the area", 15));
    // The weapon goes in weapon slot 0 with the enemy colour, followed by 40, the first value
    // given to makeWeapon.
    frame.u16(ACMI_OP_WEAPON_ENTERS).u16(0).u16(ACMI_COLOUR_ENEMY).name("FAB250R").u16(40);
    // Each plane position carries the slot and member bytes before the 18 position bytes and ends
    // with a 16-bit zero.
    frame.u16(ACMI_OP_PLANE_POSITION).u8(0).u8(0).bytes(position(0, 0, down, 0, 0xFF00, 0x1000, 0)).u16(0);
    frame.u16(ACMI_OP_PLANE_POSITION).u8(1).u8(0);
    // The lead stands 1000 metres along z, and its pitch, heading and roll differ from the
    // player's by -10, +10 and 30.
    frame.bytes(position(0, 0, down, metresToWorldUnits(1000.0), 0xFF00 - 10, 0x1000 + 10, 30)).u16(0);
    // The weapon's x includes its id, so the expected bytes follow whatever id makeWeapon
    // assigned.
    frame.u16(ACMI_OP_WEAPON_POSITION).u16(0).bytes(position(2, 1000 + weapon->id, -2000, 3000, 0, 0x4000, 0));
    frame.u16(ACMI_OP_END_FRAME);
    Bytes stop;
    stop.bytes(logLine(" ", 9)).bytes(logLine("12:34:56  STOP ACMI RECORDING", 9)).bytes(logLine(" ", 9));
    stop.u16(ACMI_OP_END_FRAME);
    Bytes end;
    end.u16(ACMI_OP_END_RECORDING);
    Bytes file;
    // Each block is written as its byte count, a signed 32-bit value, followed by its bytes.
    for (const Bytes* block : {&frame, &stop, &end}) file.s32(static_cast<std::int32_t>(block->size())).bytes(*block);
    EXPECT_EQ(fileBytes(), file.data);
    // A recording with one written frame leaves the recording time at 5.
    EXPECT_EQ(ACMIRecordingTime, 5);
    for (const ACMITrailSlot& slot : ACMIFlightSlots) EXPECT_EQ(slot.flightId, -1) << "stopping resets the slots";
}

// The five texts of the file's mission-info record.
std::vector<std::string> missionInfo(const std::vector<FileRecord>& records) {
    // Each zero byte ends one text, and bytes after the last zero are dropped. If the file held
    // several mission-info records, their texts would all end up in one list.
    std::vector<std::string> texts;
    for (const FileRecord& record : records) {
        if (record.opcode != ACMI_OP_MISSION_INFO) continue;
        std::string text;
        for (std::uint8_t byte : record.fields) {
            if (byte) {
                text += static_cast<char>(byte);
            } else {
                texts.push_back(text);
                text.clear();
            }
        }
    }
    return texts;
}

TEST_F(AcmiRecording, MissionInfoNamesTheHomeBaseAndTheStaticTargetsType) {
    // Two airbases and two target areas: a town (type 16) whose one element
    // stands on its tile, and a monument (type 30), whose type has no name.
    Airbase bases[2] = {};
    std::snprintf(bases[0].name, sizeof bases[0].name, "Aden Airport");
    std::snprintf(bases[1].name, sizeof bases[1].name, "Luxor Airport");
    SSTarget areas[2] = {};
    areas[0].type = 16;
    areas[0].tileX = 3;
    areas[0].tileZ = 5;
    areas[1].type = 30;
    Static element{};
    // (3 << 19) + 0x40000 is half a tile past the start of tile 3 along x, and the same holds for
    // tile 5 along z, so the element sits mid-tile on the town's tile.
    element.pos = {(3 << 19) + 0x40000, 0, (5 << 19) + 0x40000};
    Airbases = bases;
    AirbaseCount = 2;
    TargetAreas = areas;
    TargetAreaCount = 2;
    StaticElements = &element;
    StaticCount = 1;
    // The grid cell is saved and pointed at area 0 so the element's tile resolves to the town. It
    // is put back at the end.
    const std::int16_t gridCell = TargetGrid[3][5];
    TargetGrid[3][5] = 0;
    struct Case {
        std::uint8_t homeAirbase, targetKind;
        std::int16_t targetId;
        const char* base;
        const char* target;
    } cases[] = {
        {1, TARGET_STATIC, 0, "Luxor Airport", "Town"},
        {0, TARGET_STATIC_ELEMENT, 6500, "Aden Airport", "Town"},  // the campaign names the element
        {255, TARGET_STATIC, 1, "N/A", "N/A"},
        {2, TARGET_STATIC, 7, "N/A", "N/A"},  // past the airbases and the areas
    };
    makePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.homeAirbase) + " target " + std::to_string(c.targetId));
        Flight& player = FlightRecords[PlayerFlightId];
        player.homeAirbase = c.homeAirbase;
        player.targetKind = c.targetKind;
        player.targetId = c.targetId;
        // Each pass begins a new mission, which empties the file, so the records hold only this
        // pass's mission info.
        BeginACMIMission("", "m");
        StartACMIRecording();
        StopACMIRecording();
        CloseACMIRecording();
        const std::vector<std::string> texts = missionInfo(fileRecords());
        ASSERT_EQ(texts.size(), 5u);
        EXPECT_EQ(texts[2], c.base);
        EXPECT_EQ(texts[4], c.target);
    }
    TargetGrid[3][5] = gridCell;
    // These globals point at arrays on this test's stack, so they are cleared before the arrays go
    // away.
    Airbases = nullptr;
    AirbaseCount = 0;
    TargetAreas = nullptr;
    TargetAreaCount = 0;
    StaticElements = nullptr;
    StaticCount = 0;
}

TEST_F(AcmiRecording, TwoRunsEachStartWithTheirLinesAndOneEndBlockCloses) {
    makePlayer();
    BeginACMIMission("", "m");
    EXPECT_FALSE(WasACMIRecorded());
    for (int run = 0; run < 2; ++run) {
        ToggleACMIRecording();
        EXPECT_TRUE(IsACMIRecording());
        trackAllFlights();
        SampleACMI();
        WriteACMIFrame();
        ToggleACMIRecording();
        EXPECT_FALSE(IsACMIRecording());
    }
    EXPECT_TRUE(WasACMIRecorded());
    EXPECT_TRUE(IsACMIRecordingUnsaved());
    CloseACMIRecording();
    std::vector<FileBlock> blocks = fileBlocks();
    // There is a start block and a stop block for each run, plus one end block written only by
    // CloseACMIRecording.
    ASSERT_EQ(blocks.size(), 5u);
    int starts = 0, stops = 0;
    for (const auto& line : fileLogLines()) {
        starts += line.first == "12:34:56  START ACMI RECORDING";
        stops += line.first == "12:34:56  STOP ACMI RECORDING";
    }
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(stops, 2);
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(countOpcode(blocks[2 * run].records, ACMI_OP_MISSION_INFO), 1);
        EXPECT_EQ(countOpcode(blocks[2 * run].records, ACMI_OP_PLANE_ENTERS), 1)
            << "each run enters the planes again";
    }
    EXPECT_EQ(countOpcode(fileRecords(), ACMI_OP_END_RECORDING), 1);
    ASSERT_EQ(blocks.back().records.size(), 1u);
    EXPECT_EQ(blocks.back().records[0].opcode, ACMI_OP_END_RECORDING);
    // Marking the recording saved clears the unsaved flag. The next mission then empties the file
    // and forgets that anything was recorded.
    SetACMIRecordingSaved();
    EXPECT_FALSE(IsACMIRecordingUnsaved());
    BeginACMIMission("", "next");
    EXPECT_TRUE(fileBytes().empty()) << "a new mission starts an empty file";
    EXPECT_FALSE(WasACMIRecorded());
}

TEST_F(AcmiRecording, AnEmptyFrameIsCountTwoAndRecordThirteen) {
    StartACMIRecording();
    WriteACMIFrame();
    WriteACMIFrame();
    StopACMIRecording();
    std::vector<FileBlock> blocks = fileBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    // A block's count is its byte length. An empty frame is just the 2-byte end-frame opcode, so
    // the second frame alone fills block 1.
    EXPECT_EQ(blocks[1].count, 2);
    ASSERT_EQ(blocks[1].records.size(), 1u);
    EXPECT_EQ(blocks[1].records[0].opcode, ACMI_OP_END_FRAME);
}

TEST_F(AcmiRecording, LogLinesOnlyWhileRecordingAndTheNoneLineIsABlank) {
    LogACMILine("not recording", 3);
    StartACMIRecording();
    LogACMILine("a comment", 3);
    LogACMILine(nullptr, 4);
    StopACMIRecording();
    std::vector<std::pair<std::string, int>> lines = fileLogLines();
    // The line logged before recording starts is dropped. The eight lines are three start lines,
    // the comment, the blank that stands in for the null text, and three stop lines.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], std::make_pair(std::string("12:34:56  a comment"), 3));
    EXPECT_EQ(lines[4], std::make_pair(std::string(" "), 4));
}

TEST_F(AcmiRecording, ALongTextIsCutToFitOneBlock) {
    StartACMIRecording();
    std::string text(20000, 'x');
    LogACMILine(text.c_str(), 3);
    StopACMIRecording();
    std::vector<FileBlock> blocks = fileBlocks();
    ASSERT_GE(blocks.size(), 2u);
    bool found = false;
    for (const FileBlock& block : blocks) {
        EXPECT_LE(block.count, ACMI_BLOCK_SIZE);
        for (const FileRecord& record : block.records)
            if (record.opcode == ACMI_OP_LOG_LINE && record.fields.size() > 100) {
                // The cut text's fields plus its 2-byte opcode fill the block exactly, so the
                // block holds nothing else.
                EXPECT_EQ(record.fields.size() + 2, static_cast<std::size_t>(ACMI_BLOCK_SIZE));
                EXPECT_EQ(block.count, ACMI_BLOCK_SIZE);
                found = true;
            }
    }
    EXPECT_TRUE(found);
}

TEST_F(AcmiRecording, EightyPlanesEnteringAtOnceSpanBlocksAndReadBackWhole) {
    makeFlight({0, 1, 2, 3}, 0, 0, 0);
    PlayerPlaneId = 0;
    PlayerFlightId = 0;
    // The player's flight of four and 19 flights of four give 80 planes, all entering in one
    // frame.
    for (int f = 0; f < 19; ++f) {
        ObjectId base = static_cast<ObjectId>(100 + 4 * f);
        makeFlight({base, static_cast<ObjectId>(base + 1), static_cast<ObjectId>(base + 2), static_cast<ObjectId>(base + 3)},
                   1, 100.0 * f, 50.0 * f);
    }
    StartACMIRecording();
    trackAllFlights();
    int tracked = 0;
    for (const ACMITrailSlot& slot : ACMIFlightSlots)
        for (const ACMIMemberSlot& member : slot.members) tracked += member.plane >= 0;
    ASSERT_EQ(tracked, 80);
    SampleACMI();
    WriteACMIFrame();
    ACMITrailSlot written[ACMI_FLIGHT_SLOTS];
    // The slots are copied before stopping so the written names and positions can be compared with
    // what playback reads back.
    std::copy(std::begin(ACMIFlightSlots), std::end(ACMIFlightSlots), written);
    StopACMIRecording();

    std::vector<FileBlock> blocks = fileBlocks();
    ASSERT_GE(blocks.size(), 3u) << "the entering frame takes more than one block";
    for (const FileBlock& block : blocks) EXPECT_LE(block.count, ACMI_BLOCK_SIZE);
    // The entering frame continues past the first block, so no end-frame record may appear in it.
    EXPECT_EQ(countOpcode(blocks[0].records, ACMI_OP_END_FRAME), 0);
    EXPECT_EQ(countOpcode(fileRecords(), ACMI_OP_PLANE_ENTERS), 80);

    SetACMIMode(2);  // the viewer from a debrief screen
    OpenACMIPlayback();
    playACMIRecording();
    // One read has to gather the frame across its blocks and fill every member slot as replayed,
    // with the written name and z.
    ReadACMIFrame();
    EXPECT_FALSE(isACMIAtEnd());
    for (int s = 0; s < ACMI_FLIGHT_SLOTS; ++s)
        for (int m = 0; m < ACMI_MEMBERS; ++m) {
            SCOPED_TRACE(std::to_string(s) + "/" + std::to_string(m));
            const ACMIMemberSlot& read = ACMIFlightSlots[s].members[m];
            EXPECT_EQ(read.plane, ACMI_REPLAYED);
            EXPECT_STREQ(read.name, written[s].members[m].name);
            EXPECT_EQ(read.current.z, written[s].members[m].current.z);
        }
    ReadACMIFrame();  // the stop lines' frame
    ReadACMIFrame();  // no record 14 was written: the file ends
    EXPECT_TRUE(isACMIAtEnd());
}

TEST_F(AcmiRecording, HitAndKillLinesByColourAndSlotFrees) {
    makePlayer();
    makeFlight({10, 11}, 1, 0, 0);    // enemy: side 0
    makeFlight({20}, 0, 0, 0);        // ally: side 1
    makeFlight({30}, 2, 0, 0);        // neutral: side 2
    makeFlight({40}, 1, 0, 0);        // a network player's: team 0 gives side 4
    // The hit line uses colours 7, 6, 8 and 5 for sides 0, 1, 2 and 4, and each kill uses its own
    // colour, 13, 14, 15 or 20. The network player is named from its entry rather than its flight.
    makeGroup(0, 2, 1, 0, 0);
    NetGameActive = 1;
    TestNetPlayers[40] = {"Bob", 0};
    StartACMIRecording();
    trackAllFlights();
    trackAllFlights();
    for (int i = 0; i < MAX_GROUPS; ++i) TrackACMIGroup();
    SampleACMI();
    WriteACMIFrame();
    Plane* untracked = makePlane(99, 1, 0, 0);
    (void)untracked;

    struct Case {
        ObjectId plane;
        const char* name;
        int hit, destroyed;
    } cases[] = {{11, "f16 2", 7, 13}, {20, "f16 LEAD", 6, 14}, {30, "f16 LEAD", 8, 15}, {40, "Bob", 5, 20}};
    for (const Case& c : cases) {
        LogACMIPlaneHit(c.plane, 40);
        LogACMIPlaneDestroyed(c.plane);
    }
    // Plane 99 was never tracked, so it must log nothing. Any line between the kill lines and the
    // ground unit's lines would break the contiguous slice compared below.
    LogACMIPlaneHit(99, 40);
    LogACMIPlaneDestroyed(99);
    LogACMIGroundUnitHit(FIRST_GBASED_ID + 1, 40);
    LogACMIGroundUnitDestroyed(FIRST_GBASED_ID + 1);
    LogACMIGroundUnitHit(FIRST_GBASED_ID + 30, 40);  // not tracked
    StopACMIRecording();

    std::vector<std::pair<std::string, int>> lines = fileLogLines();
    std::vector<std::pair<std::string, int>> expected;
    for (const Case& c : cases) {
        expected.emplace_back(std::string("12:34:56  ") + c.name + " has been hit by FAB250R", c.hit);
        // Each destruction is framed by blank lines in the destroyed colour. The hit line's blank
        // lines come from the same colour.
        expected.emplace_back(" ", c.destroyed);
        expected.emplace_back(std::string("12:34:56  ") + c.name + " has been destroyed", c.destroyed);
        expected.emplace_back(" ", c.destroyed);
    }
    expected.emplace_back("12:34:56  T-72 has been hit by FAB250R", 7);
    expected.emplace_back(" ", 13);
    expected.emplace_back("12:34:56  T-72 has been destroyed", 13);
    expected.emplace_back(" ", 13);
    auto first = std::find(lines.begin(), lines.end(), expected[0]);
    ASSERT_NE(first, lines.end());
    ASSERT_GE(lines.end() - first, static_cast<long>(expected.size()));
    std::vector<std::pair<std::string, int>> logged(first, first + static_cast<long>(expected.size()));
    EXPECT_EQ(logged, expected);
}

TEST_F(AcmiRecording, ADestroyedPlaneFreesItsFlightSlotWithItsLastMember) {
    makePlayer();
    makeFlight({10, 11}, 1, 0, 0);
    SetACMIMode(1);
    trackAllFlights();
    // A flight slot is taken even without recording, with mode 1 set directly.
    int slot = ACMIFlightSlots[1].flightId == 1 ? 1 : -1;
    ASSERT_EQ(slot, 1);
    LogACMIPlaneDestroyed(10);
    // Losing one member clears only that member. The flight slot is freed once the last member is
    // destroyed.
    EXPECT_EQ(ACMIFlightSlots[1].members[0].plane, -1);
    EXPECT_EQ(ACMIFlightSlots[1].flightId, 1);
    LogACMIPlaneDestroyed(11);
    EXPECT_EQ(ACMIFlightSlots[1].flightId, -1);
    makeGroup(0, 1, 1, 0, 0);
    for (int i = 0; i < MAX_GROUPS; ++i) TrackACMIGroup();
    LogACMIGroundUnitDestroyed(FIRST_GBASED_ID);
    EXPECT_EQ(ACMIGroundSlots[0].unit, -1);
}

TEST_F(AcmiRecording, ToggleNeedsAPlayerPlaneAndNoDemonstration) {
    // Without a player plane the toggle does nothing. During a demonstration neither the toggle
    // nor StartACMIRecording starts a run.
    ToggleACMIRecording();
    EXPECT_FALSE(IsACMIRecording()) << "no player plane";
    makePlayer();
    DemoRunning = 1;
    ToggleACMIRecording();
    StartACMIRecording();
    EXPECT_FALSE(IsACMIRecording()) << "a demonstration flight";
    DemoRunning = 0;
    ToggleACMIRecording();
    EXPECT_TRUE(IsACMIRecording());
    EXPECT_EQ(GetACMIMode(), 1);
}

TEST_F(AcmiRecording, StoppingKeepsTheSlotsWhileTheInFlightViewerShows) {
    makePlayer();
    // While the in-flight viewer is shown, stopping keeps the slots; only closing the recording
    // clears them.
    SetACMIDisplayOn(1);
    StartACMIRecording();
    trackAllFlights();
    StopACMIRecording();
    EXPECT_EQ(ACMIFlightSlots[0].flightId, 0);
    CloseACMIRecording();
    EXPECT_EQ(ACMIFlightSlots[0].flightId, -1);
}

TEST_F(AcmiRecording, UpdateWritesAFrameAtEverySample) {
    makePlayer();
    StartACMIRecording();
    for (int f = 0; f < 60; ++f) frame(20);
    StopACMIRecording();
    // Steps 500, 404, 308, 212, 116, then 20: samples at frames 2, 3, 5, 29
    // and 54.
    std::vector<FileBlock> blocks = fileBlocks();
    // Five sampled frames give five blocks, with the start lines in the first, plus one block for
    // the stop lines. At 5 per frame, five frames give a recording time of 25.
    EXPECT_EQ(blocks.size(), 5u + 1u);
    EXPECT_EQ(ACMIRecordingTime, 25);
}

TEST_F(AcmiRecording, FileErrorsAreFatalWithThePath) {
    // With the acmi directory removed, each of these file operations fails fatally, and the
    // message names the game path.
    std::filesystem::remove_all(dataDir_ / "acmi");
    EXPECT_FATAL(CreateACMIFile(), "ACMI: Error creating default acmi file: " + gamePath());
    EXPECT_FATAL(StartACMIRecording(), "ACMI: Error appending to default acmi file: " + gamePath());
    EXPECT_FATAL(CloseACMIRecording(), "ACMI: Error appending to default acmi file: " + gamePath());
    EXPECT_FATAL(OpenACMIPlayback(), "ACMI: Error creating default acmi file: " + gamePath());
}

TEST_F(AcmiRecording, ARecordingNeverChangesTheFrameClock) {
    // These globals are registered as time sources for the frame clock. The list is emptied at the
    // end so later tests use the default sources.
    SetGameTimeSources({&GameClock, &NetGameActive, &RecorderMode, &FastPlayback});
    makePlayer();
    makeFlight({10}, 1, 0, 0);
    // The uneven steps, repeated four times, exercise short, long and repeated frame lengths.
    const std::uint32_t steps[] = {20, 35, 60, 250, 20, 900, 41, 20, 20, 77};
    StartACMIRecording();
    ResetFrameStamps();
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        TestMs += steps[i % 10];
        UpdateFrameClock();
        const std::int16_t ticks = FrameTicks;
        const double seconds = FrameSeconds;
        // UpdateACMI must leave the frame's ticks, seconds and the recorder mode exactly as the
        // clock update set them.
        UpdateACMI();
        EXPECT_EQ(FrameTicks, ticks);
        EXPECT_EQ(FrameSeconds, seconds);
        EXPECT_EQ(RecorderMode, RECORDER_OFF);
    }
    StopACMIRecording();
    EXPECT_GT(fileBlocks().size(), 3u) << "the run wrote frames";
    SetGameTimeSources({});
}

}  // namespace
