// The war block's codec: every region at its offset and width, the head from
// the side store, the hours/entry-0 alias, exact size, and byte-exact round
// trips of arbitrary blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "tests/campaign/war_fixture.h"

namespace {

// Reads width bytes at offset as little-endian, starting from the highest byte and shifting left.
// For example, bytes 0x34 0x12 give 0x12 first, then 0x1234. It is used with widths 1, 2 and 4.
std::uint32_t readField(const std::vector<std::uint8_t>& bytes, std::size_t offset, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return v;
}

// Encodes the current CampaignWar, together with the side store globals, into a buffer of exactly
// the block's size.
std::vector<std::uint8_t> encodeNow() {
    std::vector<std::uint8_t> bytes(WAR_STATE_SIZE);
    EncodeWarState(CampaignWar, bytes.data());
    return bytes;
}

// One table row: where a field sits in the block, the value expected there, and accessors that
// write and read that field on a WarState.
struct FieldCase {
    const char* name;
    std::size_t offset;
    int width;
    std::uint32_t value;  // as stored, little-endian
    std::function<void(WarState&, std::uint32_t)> set;
    std::function<std::uint32_t(const WarState&)> get;
};

using W = WarState;
// Mask of the low 8×width bits, e.g. 0xFFFF for width 2. Width 4 takes its own branch because
// shifting a 32-bit 1 by 32 is undefined.
constexpr std::uint32_t widthMask(int width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u; }
// The setter converts to the field's own type; decltype of the lvalue is a reference, hence
// remove_reference_t. The getter masks to the field's width, so a signed field holding 0xFFFF
// still compares equal to 0xFFFF, even though it reads back as -1 and widens to 0xFFFFFFFF.
#define FIELD(name, offset, width, value, expr)                                         \
    FieldCase {                                                                         \
        name, offset, width, value, [](W& w, std::uint32_t v) { expr = static_cast<std::remove_reference_t<decltype(expr)>>(v); }, \
            [](const W& w) { return static_cast<std::uint32_t>(expr) & widthMask(width); } \
    }

// Built once and shared by both passes of the round-trip test. Offsets are a region's base plus
// the index times the entry size, so a wrong stride shows up. Kill items are rows of 100
// eight-byte entries (kind 1, index 2, use 1, value 4), so 2/99 value sits at 165 + 2×800 + 99×8 +
// 4. Protagonist blocks are 245 bytes: current attack, hours, then 30 eight-byte entries from byte
// 2. Several values fill the top byte of their width, so a shortened or reversed write does not
// match.
const std::vector<FieldCase>& fieldCases() {
    static const std::vector<FieldCase> cases = {
        FIELD("kill item 1/7 kind", 165 + 800 + 56, 1, 16, w.killItems[1][7].kind),
        FIELD("kill item 1/7 index", 165 + 800 + 56 + 1, 2, 0xFEDC, w.killItems[1][7].index),
        FIELD("kill item 1/7 use", 165 + 800 + 56 + 3, 1, 9, w.killItems[1][7].useCount),
        FIELD("kill item 2/99 value", 165 + 1600 + 792 + 4, 4, 0x81234567, w.killItems[2][99].value),
        FIELD("CAP point 3/10 use", 2565 + 310 * 11, 1, 0xF3, w.capPoints[3][10].useCount),
        FIELD("CAP point 3/10 y", 2565 + 310 * 11 + 3, 2, 0x0123, w.capPoints[3][10].y),
        FIELD("CAP point 3/10 score", 2565 + 310 * 11 + 5, 4, 0x0FFFFFFF, w.capPoints[3][10].score),
        FIELD("refuel 14/14 kind", 19065 + 224 * 11 + 9, 2, 0xFFFF, w.refuelPoints[14][14].kind),
        FIELD("AWACS 0/1 x", 21540 + 11 + 1, 2, 399, w.awacsPoints[0][1].x),
        FIELD("JSTARS 5/0 use", 24015 + 75 * 11, 1, 2, w.jstarsPoints[5][0].useCount),
        FIELD("side 4 current attack", 26490 + 4 * 245, 2, 29, w.protagonists[4].currentAttack),
        FIELD("side 4 hours", 26490 + 4 * 245 + 2, 2, 0x0601, w.protagonists[4].hoursInAttack),
        FIELD("side 2 entry 0 relation", 26490 + 490 + 4, 1, 2, w.protagonists[2].attacks[0].relation),
        FIELD("side 2 entry 1 change", 26490 + 490 + 10, 1, 1, w.protagonists[2].attacks[1].changeFlag),
        FIELD("side 2 entry 1 allegiance", 26490 + 490 + 11, 1, 14, w.protagonists[2].attacks[1].allegiance),
        FIELD("side 2 entry 3 class", 26490 + 490 + 2 + 24 + 3, 2, 0xFFFF, w.protagonists[2].attacks[3].targetClass),
        FIELD("side 2 entry 3 threshold", 26490 + 490 + 2 + 24 + 5, 1, 75, w.protagonists[2].attacks[3].threshold),
        FIELD("side 6 entry 29 duration", 26490 + 1470 + 2 + 232 + 6, 2, 0x1234, w.protagonists[6].attacks[29].duration),
        FIELD("side 6 spare", 26490 + 1470 + 244, 1, 0x5A, w.protagonists[6].spare[2]),
        FIELD("tcom path", 28205 + 254, 1, 'X', w.tcomScriptPath[254]),
        FIELD("fast forward", 28460, 1, 1, w.fastForward),
        FIELD("war hour", 28461, 4, 0x00010203, w.warHour),
        FIELD("airbase count 14", 28465 + 56, 4, 29, w.airbaseCount[14]),
        FIELD("airbase 2/3 id", 28525 + 63 * 91, 2, 0xFFFF, w.airbases[2][3].airbase),
        FIELD("airbase 2/3 zone", 28525 + 63 * 91 + 2, 1, 2, w.airbases[2][3].zone),
        FIELD("airbase 2/3 countdown 4", 28525 + 63 * 91 + 3 + 16, 4, 0x00000E10, w.airbases[2][3].countdown[4]),
        FIELD("airbase 2/3 active 8", 28525 + 63 * 91 + 39 + 32, 4, 3, w.airbases[2][3].active[8]),
        FIELD("airbase 2/3 score", 28525 + 63 * 91 + 75, 4, 0x00ABCDEF, w.airbases[2][3].score),
        FIELD("airbase 2/3 minute", 28525 + 63 * 91 + 79 + 4, 2, 59, w.airbases[2][3].lastUpdate.minute),
        FIELD("airbase 14/29 effective", 28525 + 449 * 91 + 90, 1, 100, w.airbases[14][29].effectiveDamage),
        FIELD("allegiance damage 4/10", 69475 + 54, 1, 77, w.allegianceClassDamage[4][10]),
        FIELD("side damage 6/10", 69640 + 76, 1, 88, w.sideClassDamage[6][10]),
        FIELD("class history 10/1/399", 69717 + 21 * 400 + 399, 1, 42, w.classHistory[10][1][399]),
        FIELD("end hour", 78517, 4, 720, w.endHour),
        FIELD("resume", 78521, 1, 1, w.resumeFlag),
        FIELD("result", 78522, 1, 2, w.warResult),
        FIELD("rating", 78523, 4, 123456, w.ratingScore),
        FIELD("rank", 78527, 1, 4, w.rank),
        FIELD("previous rank", 78528, 1, 3, w.previousRank),
        FIELD("loss map 39/39 enemy", 78529 + 3199, 1, 255, w.lossMap[39][39][1]),
        FIELD("friendly losses", 81729, 4, 17, w.friendlyLosses),
        FIELD("enemy losses", 81733, 4, 31, w.enemyLosses),
        FIELD("rating history 399", 81737 + 1596, 4, 0xFFFFFFFF, w.ratingHistory[399]),
        FIELD("change pending", 83337, 1, 1, w.changePending),
        FIELD("change allegiance", 83338, 1, 9, w.changeAllegiance),
        FIELD("change relation", 83339, 1, 1, w.changeRelation),
        FIELD("scenario index", 83340, 1, 5, w.scenarioIndex),
        FIELD("event log 23/99", 83341 + 2399, 1, 'z', w.eventLog[23][99]),
        FIELD("event colour 23", 85764, 1, 7, w.eventColour[23]),
        FIELD("sortie series 3/399", 85765 + 1599, 1, 200, w.sortieSeries[3][399]),
        FIELD("sortie counter 3", 87365 + 6, 2, 0x7FFF, w.sortieCounters[3]),
        FIELD("player in flight", 87373, 1, 1, w.playerInFlight),
        FIELD("objective 49", 87374 + 98, 2, 0x1B5E, w.objectives[49]),
        FIELD("last tick hour", 87474, 2, 23, w.lastTickHour),
        FIELD("last quarter", 87476, 2, 3, w.lastQuarter),
        FIELD("record 0 start", 87478, 2, 0x0102, w.playerMissions[0].start),
        FIELD("record 0 end", 87480, 2, 0x0304, w.playerMissions[0].end),
        FIELD("record 399 state", 87478 + 1995 + 4, 1, 6, w.playerMissions[399].gameState),
        FIELD("record count", 89478, 2, 400, w.playerMissionCount),
    };
    return cases;
}

class WarCodec : public WarFixture {};

TEST_F(WarCodec, EveryFieldAtItsOffsetAndBack) {
    ClearWarState();
    for (const FieldCase& c : fieldCases()) c.set(CampaignWar, c.value);
    const std::vector<std::uint8_t> bytes = encodeNow();
    for (const FieldCase& c : fieldCases())
        EXPECT_EQ(readField(bytes, c.offset, c.width), c.value) << c.name << " at " << c.offset;

    // Clearing before the decode means a field the decoder skipped would read as cleared and fail
    // the check below, instead of still holding the value set above.
    ClearWarState();
    ASSERT_TRUE(DecodeWarState(bytes.data(), bytes.size(), CampaignWar));
    for (const FieldCase& c : fieldCases()) EXPECT_EQ(c.get(CampaignWar), c.value) << c.name << " decoded";
    // Re-encoding the decoded state reproduces the block byte for byte, which also covers every
    // byte the table does not list.
    EXPECT_EQ(encodeNow(), bytes);
}

TEST_F(WarCodec, HeadComesFromAndGoesToTheSideStore) {
    SideCount = 3;
    SideProtagonist[5] = 0xEE;
    SideMembership[2][5] = 1;
    SideMembership[6][14] = 1;
    SideRelation[6][1] = RELATION_NEUTRAL;
    // The head is taken from the side store globals, not from CampaignWar. The side count sits at
    // 0 (4 bytes) and one protagonist byte per side starts at 4. Membership starts at 11, with 15
    // allegiance bytes per side. Relations start at 116, with 7 bytes per side.
    const std::vector<std::uint8_t> bytes = encodeNow();
    EXPECT_EQ(readField(bytes, 0, 4), 3u);
    EXPECT_EQ(bytes[4 + 0], 0u);  // NATO
    EXPECT_EQ(bytes[4 + 1], 3u);  // ARAB_COALITION
    EXPECT_EQ(bytes[4 + 5], 0xEEu);
    EXPECT_EQ(bytes[11 + 2 * 15 + 5], 1u);
    EXPECT_EQ(bytes[11 + 6 * 15 + 14], 1u);
    // Side 0's relation to side 1 is the fixture's enemy setting; side 6's relation to side 1 was
    // set just above.
    EXPECT_EQ(bytes[116 + 0 * 7 + 1], RELATION_ENEMY);
    EXPECT_EQ(bytes[116 + 6 * 7 + 1], RELATION_NEUTRAL);

    // ClearWarState empties the side store too, so the values checked next can only have come from
    // the bytes.
    ClearWarState();
    EXPECT_EQ(SideCount, 0);
    ASSERT_TRUE(DecodeWarState(bytes.data(), bytes.size(), CampaignWar));
    EXPECT_EQ(SideCount, 3);
    EXPECT_EQ(SideProtagonist[1], 3);
    EXPECT_EQ(SideProtagonist[5], 0xEE);
    EXPECT_EQ(SideMembership[6][14], 1);
    // Decoded from the fixture's symmetric enemy setting, stored at 116 + 1×7 + 0.
    EXPECT_EQ(SideRelation[1][0], RELATION_ENEMY);
    EXPECT_EQ(SideRelation[6][1], RELATION_NEUTRAL);
}

TEST_F(WarCodec, EntryZeroChangeIsTheHoursCounter) {
    Protagonist& prot = CampaignWar.protagonists[1];
    prot.hoursInAttack = 0;
    // Entry 0's change lives in hoursInAttack: flag 1 in the low byte and EGYPT (6) in the high
    // byte, giving 1 + 256×6 = 1537.
    prot.setChange(0, 1, EGYPT);
    EXPECT_EQ(prot.hoursInAttack, 1 + 256 * EGYPT);
    prot.setChange(1, 1, SUDAN);
    EXPECT_EQ(prot.hoursInAttack, 1 + 256 * EGYPT) << "entry 1 has bytes of its own";
    std::vector<std::uint8_t> bytes = encodeNow();
    // Side 1's protagonist block. Its hours sit at base + 2, and entry 1's flag and allegiance at
    // base + 10 and 11.
    const std::size_t base = WS_PROTAGONISTS + WS_PROTAGONIST_SIZE;
    EXPECT_EQ(bytes[base + 2], 1u);
    EXPECT_EQ(bytes[base + 3], EGYPT);
    EXPECT_EQ(bytes[base + 10], 1u);
    EXPECT_EQ(bytes[base + 11], SUDAN);

    bytes[base + 2] = 0;  // the hours' low byte is entry 0's change flag
    bytes[base + 3] = 3;
    ASSERT_TRUE(DecodeWarState(bytes.data(), bytes.size(), CampaignWar));
    EXPECT_EQ(prot.changeFlag(0), 0);
    EXPECT_EQ(prot.changeAllegiance(0), 3);
    // Flag 0 and allegiance 3 read back as hours 3×256 = 768, because they are the same two bytes;
    // entry 1 keeps its own.
    EXPECT_EQ(prot.hoursInAttack, 3 * 256);
    EXPECT_EQ(prot.changeAllegiance(1), SUDAN);
}

TEST_F(WarCodec, WritesExactlyTheBlock) {
    // The player mission count is the block's last field, two bytes at 89478. So the size is
    // 89480, and 0x0102 ends the block as 0x02 then 0x01.
    EXPECT_EQ(WAR_STATE_SIZE, 89480u);
    // Sixteen guard bytes of 0xAB past the block catch any write beyond it.
    std::vector<std::uint8_t> bytes(WAR_STATE_SIZE + 16, 0xAB);
    CampaignWar.playerMissionCount = 0x0102;
    EncodeWarState(CampaignWar, bytes.data());
    EXPECT_EQ(bytes[WAR_STATE_SIZE - 2], 0x02);
    EXPECT_EQ(bytes[WAR_STATE_SIZE - 1], 0x01);
    for (std::size_t i = WAR_STATE_SIZE; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0xAB) << "wrote past the block at " << i;
}

TEST_F(WarCodec, ShortBlockIsRefusedAndChangesNothing) {
    std::vector<std::uint8_t> bytes = encodeNow();
    // Changed after the encode, so it shows whether a refused decode wrote anything.
    CampaignWar.warHour = 77;
    std::vector<std::uint8_t> other(WAR_STATE_SIZE, 0x11);
    // A length one byte short and a null buffer are both refused. Neither the war state nor the
    // side count the fixture set (3) changes.
    EXPECT_FALSE(DecodeWarState(other.data(), WAR_STATE_SIZE - 1, CampaignWar));
    EXPECT_FALSE(DecodeWarState(nullptr, WAR_STATE_SIZE, CampaignWar));
    EXPECT_EQ(CampaignWar.warHour, 77);
    EXPECT_EQ(SideCount, 3);
    // A longer input (a whole save file) is read up to the block's end.
    other.resize(WAR_STATE_SIZE + 100, 0x22);
    EXPECT_TRUE(DecodeWarState(other.data(), other.size(), CampaignWar));
    // The first WAR_STATE_SIZE bytes are all 0x11, so the four-byte war hour reads 0x11111111; the
    // 0x22 tail is never used.
    EXPECT_EQ(CampaignWar.warHour, 0x11111111);
}

TEST_F(WarCodec, ArbitraryBlocksRoundTripByteForByte) {
    // A fixed seed makes the three runs repeatable.
    std::mt19937 random(0x5EED);
    std::vector<std::uint8_t> bytes(WAR_STATE_SIZE);
    for (int run = 0; run < 3; ++run) {
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        // Any byte pattern must decode and re-encode unchanged, so the codec may not clamp,
        // normalise or drop any byte of the block.
        ASSERT_TRUE(DecodeWarState(bytes.data(), bytes.size(), CampaignWar));
        ASSERT_EQ(encodeNow(), bytes) << "run " << run;
    }
}

}  // namespace
