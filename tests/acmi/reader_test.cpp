// Reading a recording back: damaged files end playback without applying
// anything past the damage, bounded names and links, the log store, and a
// scripted flight whose every frame reads back as the writer's slots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "acmi/acmi.h"
#include "sim/gamestate.h"
#include "tests/acmi/acmi_fixture.h"

namespace {

using AcmiReader = AcmiTest;

// Frames records as one block: their byte count as s32, then the records themselves.
Bytes block(const Bytes& records) {
    Bytes b;
    return b.s32(static_cast<std::int32_t>(records.size())).bytes(records);
}

// A whole record 3 for flight slot 5 member 0: applied only if the reader
// went on past the damage before it.
Bytes witness() {
    Bytes b;
    return b.u16(ACMI_OP_PLANE_ENTERS).u8(5).u8(0).u16(1).name("WITNESS");
}

void startPlayback() {
    SetACMIMode(2);  // the viewer from a debrief screen
    OpenACMIPlayback();
    playACMIRecording();
}

TEST_F(AcmiReader, DamagedFilesEndPlaybackAndNothingPastTheDamageIsApplied) {
    struct Case {
        const char* rule;
        Bytes file;
    };
    Bytes pad;
    for (int i = 0; i < 8193; ++i) pad.u8(0);
    Bytes w = witness();
    // Used after the damage in most cases, so a reader that skipped past the damage would apply
    // the witness.
    Bytes frameWithWitness = block(Bytes(w).u16(ACMI_OP_END_FRAME));
    std::vector<Case> cases;
    cases.push_back({"count below 0", Bytes().s32(-1).bytes(frameWithWitness)});
    // The pad makes the file long enough that a reader accepting the count would find every byte,
    // so only the 8192 bound can end it.
    cases.push_back({"count above 8192", Bytes().s32(8193).bytes(w).bytes(pad)});
    cases.push_back({"block past the end of the file", Bytes().s32(100).bytes(w).u16(ACMI_OP_END_FRAME)});
    cases.push_back({"record past the end of its block",
                     block(Bytes().u16(ACMI_OP_PLANE_POSITION).u8(0).u8(0).s32(7)).bytes(frameWithWitness)});
    cases.push_back({"opcode cut inside the block", block(Bytes().u8(0)).bytes(frameWithWitness)});
    // In this case and the ones below, the witness follows in the same block, so a reader that did
    // not stop at the bad record would apply it.
    cases.push_back({"flight slot out of range",
                     block(Bytes().u16(ACMI_OP_PLANE_ENTERS).u8(20).u8(0).u16(1).name("X").bytes(w))});
    cases.push_back({"member out of range", block(Bytes()
                                                      .u16(ACMI_OP_PLANE_POSITION)
                                                      .u8(0)
                                                      .u8(4)
                                                      .s32(1)
                                                      .s32(2)
                                                      .s32(3)
                                                      .u16(0)
                                                      .u16(0)
                                                      .u16(0)
                                                      .u16(0)
                                                      .bytes(w))});
    cases.push_back({"ground slot out of range", block(Bytes().u16(ACMI_OP_GROUND_LEAVES).u8(40).bytes(w))});
    cases.push_back({"ground unit enters out of range",
                     block(Bytes().u16(ACMI_OP_GROUND_ENTERS).u8(41).u16(0).name("G").bytes(w))});
    cases.push_back({"weapon slot out of range", block(Bytes().u16(ACMI_OP_WEAPON_LEAVES).u16(50).bytes(w))});
    cases.push_back({"weapon enters out of range",
                     block(Bytes().u16(ACMI_OP_WEAPON_ENTERS).u16(999).u16(192).name("W").u16(40).bytes(w))});
    cases.push_back({"plane leaves out of range", block(Bytes().u16(ACMI_OP_PLANE_LEAVES).u8(0).u8(9).bytes(w))});
    cases.push_back({"opcode above 14", block(Bytes().u16(15).bytes(w))});
    cases.push_back({"opcode far above 14", block(Bytes().u16(0xFFFF).bytes(w))});
    // Record 14 ends the recording, so the witness after it in the same block must not be read.
    cases.push_back({"end of recording", block(Bytes().u16(ACMI_OP_END_RECORDING).bytes(w))});
    // The three log cases cut the text's NUL, one byte of the two-byte colour, and the fifth
    // mission-info string.
    cases.push_back({"log text without its NUL",
                     block(Bytes().u16(ACMI_OP_LOG_LINE).u8('a').u8('b').u8('c')).bytes(frameWithWitness)});
    cases.push_back({"log line without its colour",
                     block(Bytes().u16(ACMI_OP_LOG_LINE).text("ab").u8(9)).bytes(frameWithWitness)});
    cases.push_back({"mission info short of its fifth string",
                     block(Bytes().u16(ACMI_OP_MISSION_INFO).text("a").text("b").text("c").text("d"))
                         .bytes(frameWithWitness)});
    cases.push_back({"empty file", Bytes()});
    // Two bytes of the four-byte count.
    cases.push_back({"count cut short", Bytes().u8(4).u8(0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        writeFile(c.file.data);
        startPlayback();
        ReadACMIFrame();
        EXPECT_TRUE(isACMIAtEnd());
        EXPECT_FALSE(isACMIPlaying());
        // -1 marks an empty slot, as occupied() reads it.
        EXPECT_EQ(ACMIFlightSlots[5].members[0].plane, -1) << "a record past the damage was applied";
        std::int32_t time = ACMIRecordingTime;
        ReadACMIFrame();
        EXPECT_EQ(ACMIRecordingTime, time) << "reading goes on after the end";
        playACMIRecording();
        EXPECT_FALSE(isACMIPlaying()) << "play is refused at the end until a rewind";
    }
}

// The first block holds the witness with no end-frame record and the second block is empty, so one
// ReadACMIFrame must run through all three blocks. The time advances once for that frame.
TEST_F(AcmiReader, AFrameGoesOnAcrossBlocksToItsRecordThirteen) {
    Bytes first = witness();
    Bytes second;
    second.u16(ACMI_OP_PLANE_ENTERS).u8(6).u8(1).u16(2).name("SECOND").u16(ACMI_OP_END_FRAME);
    writeFile(Bytes().bytes(block(first)).bytes(block(Bytes())).bytes(block(second)).data);
    startPlayback();
    ReadACMIFrame();
    EXPECT_FALSE(isACMIAtEnd());
    EXPECT_EQ(ACMIFlightSlots[5].members[0].plane, ACMI_REPLAYED);
    EXPECT_EQ(ACMIFlightSlots[6].members[1].plane, ACMI_REPLAYED);
    // The side is the record's u16 field: 2 here, against the witness's 1.
    EXPECT_EQ(ACMIFlightSlots[6].side, 2);
    EXPECT_EQ(ACMIRecordingTime, 5);
    ReadACMIFrame();
    EXPECT_TRUE(isACMIAtEnd()) << "the file ends";
}

// The name is exactly ACMI_NAME_SIZE characters with no NUL and must come back one character
// shorter. Links to slot 3 and 19 read back as written, while slot 20, slot 200 and member 4 read
// as no link. The long log text and the long title are cut to their store sizes.
TEST_F(AcmiReader, LinksOutOfRangeReadAsNoneAndNamesAreBounded) {
    std::string longName(ACMI_NAME_SIZE, 'A');
    Bytes records;
    records.u16(ACMI_OP_PLANE_ENTERS).u8(0).u8(0).u16(1);
    for (char c : longName) records.u8(c);
    records.u16(ACMI_OP_PLANE_LINK).u8(0).u8(0).u8(3).u8(2);
    records.u16(ACMI_OP_PLANE_LINK).u8(0).u8(1).u8(20).u8(0);
    records.u16(ACMI_OP_PLANE_LINK).u8(0).u8(2).u8(1).u8(4);
    records.u16(ACMI_OP_GROUND_LINK).u8(3).u8(19).u8(3);
    records.u16(ACMI_OP_GROUND_LINK).u8(4).u8(200).u8(0);
    records.u16(ACMI_OP_LOG_LINE).text(std::string(100, 'L')).u16(12);
    records.u16(ACMI_OP_MISSION_INFO).text("CAP").text("Escort").text("N/A").text(std::string(200, 'T')).text("f16");
    records.u16(ACMI_OP_END_FRAME);
    writeFile(block(records).data);
    // Earlier links that the records must overwrite.
    startPlayback();
    // Links set before reading, so the records must overwrite them rather than leave them in
    // place.
    ACMIFlightSlots[0].members[1].linkSlot = 1;
    ACMIFlightSlots[0].members[2].linkSlot = 1;
    ReadACMIFrame();
    ASSERT_FALSE(isACMIAtEnd());
    EXPECT_EQ(std::string(ACMIFlightSlots[0].members[0].name), std::string(ACMI_NAME_SIZE - 1, 'A'));
    EXPECT_EQ(ACMIFlightSlots[0].members[0].linkSlot, 3);
    EXPECT_EQ(ACMIFlightSlots[0].members[0].linkMember, 2);
    EXPECT_EQ(ACMIFlightSlots[0].members[1].linkSlot, ACMI_NO_LINK);
    EXPECT_EQ(ACMIFlightSlots[0].members[2].linkSlot, ACMI_NO_LINK);
    EXPECT_EQ(ACMIFlightSlots[0].members[2].linkMember, ACMI_NO_LINK);
    EXPECT_EQ(ACMIGroundSlots[3].linkSlot, 19);
    EXPECT_EQ(ACMIGroundSlots[3].linkMember, 3);
    EXPECT_EQ(ACMIGroundSlots[4].linkSlot, ACMI_NO_LINK);
    EXPECT_EQ(std::string(ACMILog[ACMI_LOG_LINES - 1].text), std::string(ACMI_LOG_LINE_SIZE - 1, 'L'));
    EXPECT_EQ(ACMILog[ACMI_LOG_LINES - 1].colour, 12);
    EXPECT_STREQ(ACMIReadInfo.missionType, "CAP");
    EXPECT_STREQ(ACMIReadInfo.flightRole, "Escort");
    EXPECT_STREQ(ACMIReadInfo.takeoffBase, "N/A");
    EXPECT_EQ(std::string(ACMIReadInfo.title), std::string(ACMI_INFO_SIZE - 1, 'T'));
    EXPECT_STREQ(ACMIReadInfo.target, "f16");
}

TEST_F(AcmiReader, TheViewerReadsAFrameEachTimeHalfASecondHasPassed) {
    Bytes file;
    for (int i = 0; i < 10; ++i) file.bytes(block(Bytes().u16(ACMI_OP_END_FRAME)));
    file.bytes(block(Bytes().u16(ACMI_OP_END_RECORDING)));
    writeFile(file.data);
    // Playback here advances only through frame(), that is through UpdateACMI with the display on,
    // as the viewer runs it.
    SetACMIDisplayOn(1);
    startPlayback();
    std::vector<int> read;
    for (int f = 1; f <= 14; ++f) {
        std::int32_t before = ACMIRecordingTime;
        frame(100);
        if (ACMIRecordingTime != before) read.push_back(f);
    }
    // The same steps as the recorder's: 500 (not past 500), 420, 340, 260,
    // 180, then 100 a frame.
    EXPECT_EQ(read, (std::vector<int>{2, 3, 4, 9, 14}));
    // Reads at most 100 more frames up to the end record. Eleven frames at 5 each give 55.
    for (int f = 0; f < 100 && !isACMIAtEnd(); ++f) frame(100);
    EXPECT_TRUE(isACMIAtEnd());
    EXPECT_EQ(ACMIRecordingTime, 55) << "ten frames and the end block";
}

TEST_F(AcmiReader, TheLogKeepsTwentySixLinesAndScrollsAtMost312) {
    for (int i = 0; i < 30; ++i) AddACMILogLine(("line " + std::to_string(i)).c_str(), static_cast<std::int16_t>(i));
    EXPECT_STREQ(ACMILog[0].text, "line 4");
    EXPECT_STREQ(ACMILog[ACMI_LOG_LINES - 1].text, "line 29");
    EXPECT_EQ(ACMILog[ACMI_LOG_LINES - 1].colour, 29);
    EXPECT_EQ(ACMILogScroll, 312);
    ClearACMILog();
    AddACMILogLine("one", 1);
    EXPECT_EQ(ACMILogScroll, 12);
    EXPECT_STREQ(ACMILog[ACMI_LOG_LINES - 2].text, "");
}

// The writer's slots after each frame it wrote.
struct Snapshot {
    // Whole copies of the writer's slot arrays, taken after each frame in which ACMIRecordingTime
    // changed.
    ACMITrailSlot flights[ACMI_FLIGHT_SLOTS];
    ACMIGroundSlot ground[ACMI_GROUND_SLOTS];
    ACMIWeaponSlot weapons[ACMI_WEAPON_SLOTS];
};

// All six fields are compared exactly: the reader must reproduce the writer's integers bit for
// bit.
void expectSamePoint(const ACMIPoint& read, const ACMIPoint& written) {
    EXPECT_EQ(read.x, written.x);
    EXPECT_EQ(read.y, written.y);
    EXPECT_EQ(read.z, written.z);
    EXPECT_EQ(read.pitch, written.pitch);
    EXPECT_EQ(read.heading, written.heading);
    EXPECT_EQ(read.roll, written.roll);
}

// The player's flight and an enemy flight are nearby, a neutral flight later moves away, a far
// enemy flight closes in, and three enemy ground units stand in a group. Recording starts at frame
// 10 and the loop runs until 25 frames are written, capped at 400. On the way come targets
// (links), a gun shot, two weapons with one deleted, a hit, the neutral flight leaving, a plane
// killed and a ground unit destroyed.
TEST_F(AcmiReader, AScriptedFlightReadsBackFrameByFrame) {
    makeFlight({0, 1}, 0, 0, 0);
    PlayerPlaneId = 0;
    PlayerFlightId = 0;
    makeFlight({10, 11, 12}, 1, 3000, 2000);
    Flight* leaving = makeFlight({20}, 2, -4000, 1000);
    makeFlight({30, 31}, 1, 8 * TILE_METRES, 0);  // enters when it closes in
    makeGroup(0, 3, 1, 2000, 2000);
    BeginACMIMission("Single: ", "Round Trip");
    std::vector<std::unique_ptr<Snapshot>> written;
    Weapon* missile = nullptr;
    for (int f = 0; written.size() < 25; ++f) {
        ASSERT_LT(f, 400);
        if (f == 10) StartACMIRecording();
        // The world moves.
        for (ObjectId id : {0, 1, 10, 11, 12, 20, 30, 31}) {
            Plane* plane = GetPlane(id);
            if (!plane) continue;
            plane->pos.x += 37 * (id + 1);
            plane->pos.z -= 11 * f;
            plane->heading = static_cast<Angle>(plane->heading + 300);
            plane->roll = static_cast<Angle>(plane->roll - 77);
        }
        // Index 3 is the fourth flight made above, the far one. It moves south by 2 tiles every 25
        // frames.
        FlightRecords[3].pos[0] -= 2 * TILE_METRES / 25;
        for (int u = 0; u < 3; ++u) units_[u].pos.x += 5;
        if (f == 20) GetPlane(0)->airTarget = 11;
        if (f == 30) GetPlane(10)->airTarget = 0;
        if (f == 33) GetPlane(11)->gunFired = 1;
        if (f == 40) missile = makeWeapon(40, 10, 0);
        if (f == 45) makeWeapon(1, 0, 10);
        if (f == 47) LogACMIPlaneHit(1, 40);
        if (f == 60 && missile) DeleteWeapon(missile);
        if (f == 70) leaving->pos[1] = 20 * TILE_METRES;
        if (f == 80) {
            GetPlane(12)->status |= PLANE_DEAD;
            LogACMIPlaneDestroyed(12);
        }
        if (f == 90) units_[2].status |= GBASED_DESTROYED;
        if (f == 90) LogACMIGroundUnitDestroyed(FIRST_GBASED_ID + 2);
        // Each live weapon climbs or sinks 100 world units a frame, so its recorded point changes
        // every frame.
        for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w)) w->pos.y -= 100;
        std::int32_t before = ACMIRecordingTime;
        frame(100);
        if (ACMIRecordingTime != before) {
            auto snapshot = std::make_unique<Snapshot>();
            std::copy(std::begin(ACMIFlightSlots), std::end(ACMIFlightSlots), snapshot->flights);
            std::copy(std::begin(ACMIGroundSlots), std::end(ACMIGroundSlots), snapshot->ground);
            std::copy(std::begin(ACMIWeaponSlots), std::end(ACMIWeaponSlots), snapshot->weapons);
            written.push_back(std::move(snapshot));
        }
    }
    // Stopping writes the stop lines and closing writes record 14, which the two reads after the
    // loop expect.
    StopACMIRecording();
    CloseACMIRecording();

    int planesSeen = 0, unitsSeen = 0, weaponsSeen = 0, linksSeen = 0, eventsSeen = 0;
    startPlayback();
    for (std::size_t n = 0; n < written.size(); ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        ReadACMIFrame();
        ASSERT_FALSE(isACMIAtEnd());
        const Snapshot& w = *written[n];
        for (int s = 0; s < ACMI_FLIGHT_SLOTS; ++s)
            for (int m = 0; m < ACMI_MEMBERS; ++m) {
                SCOPED_TRACE("plane slot " + std::to_string(s) + "/" + std::to_string(m));
                const ACMIMemberSlot& read = ACMIFlightSlots[s].members[m];
                const ACMIMemberSlot& wrote = w.flights[s].members[m];
                // Occupancy must match before anything else is compared, and only the slots the
                // writer filled are checked.
                ASSERT_EQ(read.plane >= 0, wrote.plane >= 0);
                if (wrote.plane < 0) continue;
                ++planesSeen;
                expectSamePoint(read.current, wrote.current);
                // Only the trail event at each side's current index is compared.
                EXPECT_EQ(read.trail[read.trailIndex].event, wrote.trail[wrote.trailIndex].event);
                eventsSeen += wrote.trail[wrote.trailIndex].event != 0;
                EXPECT_EQ(ACMIFlightSlots[s].side, w.flights[s].side);
                EXPECT_STREQ(read.name, wrote.name);
                EXPECT_EQ(read.linkSlot, wrote.linkSlot);
                EXPECT_EQ(read.linkMember, wrote.linkMember);
                linksSeen += wrote.linkSlot != ACMI_NO_LINK;
            }
        for (int s = 0; s < ACMI_GROUND_SLOTS; ++s) {
            SCOPED_TRACE("ground slot " + std::to_string(s));
            const ACMIGroundSlot& read = ACMIGroundSlots[s];
            const ACMIGroundSlot& wrote = w.ground[s];
            ASSERT_EQ(read.unit >= 0, wrote.unit >= 0);
            if (wrote.unit < 0) continue;
            ++unitsSeen;
            expectSamePoint(read.current, wrote.current);
            EXPECT_EQ(read.side, wrote.side);
            EXPECT_STREQ(read.name, wrote.name);
            EXPECT_EQ(read.linkSlot, wrote.linkSlot);
        }
        for (int s = 0; s < ACMI_WEAPON_SLOTS; ++s) {
            SCOPED_TRACE("weapon slot " + std::to_string(s));
            const ACMIWeaponSlot& read = ACMIWeaponSlots[s];
            const ACMIWeaponSlot& wrote = w.weapons[s];
            ASSERT_EQ(read.weapon >= 0, wrote.weapon >= 0);
            if (wrote.weapon < 0) continue;
            ++weaponsSeen;
            expectSamePoint(read.current, wrote.current);
            EXPECT_EQ(read.colour, wrote.colour);
            EXPECT_EQ(read.type, wrote.type);
            EXPECT_STREQ(read.name, wrote.name);
        }
    }
    ReadACMIFrame();  // the stop lines
    EXPECT_FALSE(isACMIAtEnd());
    ReadACMIFrame();  // record 14
    EXPECT_TRUE(isACMIAtEnd());
    // The scene exercised what it was built for.
    EXPECT_GT(planesSeen, 100);
    EXPECT_GT(unitsSeen, 20);
    EXPECT_GT(weaponsSeen, 5);
    EXPECT_GT(linksSeen, 5);
    EXPECT_GE(eventsSeen, 2);
    // Scans the file through the fixture's own reader rather than the recorder's, looking for the
    // closing flight's entry line and the neutral flight's departure line.
    bool sawFourth = false, sawLeaving = false;
    for (const auto& line : fileLogLines()) {
        sawFourth |= line.first.find("f16 LEAD has entered") != std::string::npos;
        sawLeaving |= line.first.find("has left the area") != std::string::npos;
    }
    EXPECT_TRUE(sawFourth);
    EXPECT_TRUE(sawLeaving);
}

}  // namespace
