// Collision areas: the area walk, damage and its codes, the segment tests
// and the checks of corrupt area blocks, on supershapes that the assembler
// builds from a few lines and the supershape loader reads from a scratch
// base directory.
#include "sim/chkcol.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/clump.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "core/fixmath.h"
#include "render/drawlist.h"
#include "render/shapeint.h"
#include "render/ss.h"
#include "render/sseffects.h"
#include "render/viewclip.h"
#include "sim/mainloop.h"
#include "render/ssasm.h"
#include "sim/terrain.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace fs = std::filesystem;

namespace {

const char* const kLabels = "COLLISION_BOXES 1\nCLOUD_BOXES 2\n";

// Area 1 (locals 0-1) uses box list A, area 2 (locals 2-3) list B of two
// boxes, area 100 an inline box. Locals 8-11 count the runs of area 1's
// codes for 25, 50, 75 and 100; its 100 code also replaces its boxes.
const char* const kHouse = R"(
locals 24
seq 0 init
init:
 setlocals 0 0 @listA 0 @listB 0 0 0 0 0 0 0 0
 end
c25:
 addlocal 8 1
 end
c50:
 addlocal 9 1
 end
c75:
 addlocal 10 1
 end
c100:
 addlocal 11 1
 areaboxes 100 -10 100 110 0 120 -1
 end
none:
 end
block COLLISION_BOXES
 area 1 0 c25 c50 c75 c100
 area 2 2 none none none none
 area 100 - none none none none
 box -30 -5 -30 -25 5 -25
 endareas
listA:
 box 0 -10 0 10 0 20
listB:
 box 40 -10 40 50 0 50
 box 60 -20 60 70 0 90
block CLOUD_BOXES
 area 7 - 11 12 13 14
 endareas
)";

class CollisionAreas : public ::testing::Test {
protected:
    fs::path base;
    ThrowingFatalScope throwing;

    void SetUp() override {
        base = testWorkDir("chkcol");
        fs::remove_all(base / "ss");
        fs::create_directories(base / "ss");
        std::ofstream(base / "ss" / "ssinfo.fn", std::ios::binary) << "0\r\n";
        std::ofstream(base / "ss" / "ssinfo.lab", std::ios::binary) << kLabels;
        setenv("KBT", base.c_str(), 1);
        resetBaseDir();
        ClumpClose(&SuperShapeClump);
        emmInit();
        BuildSineTables();  // the rotation of freely rotated instances reads them
        ssClose();
        ssInitialise();
        SetCurrentSegment(0, 0, 0, 0, 0, 0);
    }
    void TearDown() override {
        ssClose();
        unsetenv("KBT");
        resetBaseDir();
    }
    std::int16_t load(const std::string& key, const std::string& source) {
        SsAsmNames names;
        ssParseLabels(kLabels, names.labels);
        std::vector<std::uint8_t> image;
        std::string error;
        EXPECT_TRUE(ssAssemble(source, names, image, error)) << error;
        std::ofstream(base / "ss" / (key + ".ssd"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        return ssLoad(key.c_str());
    }
    static std::int16_t local(std::int16_t handle, int n) { return *ssGetLocalPtr(handle, n); }
};

TEST_F(CollisionAreas, WalkVisitsTheAreasInOrder) {
    std::int16_t house = load("house", kHouse);
    ASSERT_EQ(ssSelectAreas(house), 1);
    std::vector<int> numbers{ssGetAreaNumber()};
    while (ssNextArea()) numbers.push_back(ssGetAreaNumber());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 100}));
    EXPECT_EQ(ssGetAreaNumber(), 0) << "no area is current after the last";

    // Area 2's list has two boxes; area 100's box is inline.
    ssSelectAreas(house);
    ssNextArea();
    std::int32_t box = ssFirstAreaBox();
    ASSERT_GE(box, 0);
    EXPECT_EQ(ssReadAreaBox(box).x1, 40);
    box = ssNextAreaBox(box);
    ASSERT_GE(box, 0);
    EXPECT_EQ(ssReadAreaBox(box).z2, 90);
    EXPECT_EQ(ssNextAreaBox(box), -1);
    ssNextArea();
    EXPECT_EQ(ssReadAreaBox(ssFirstAreaBox()).x1, -30);
}

TEST_F(CollisionAreas, CloudBlockGivesItsWords) {
    std::int16_t house = load("house", kHouse);
    ssSelectAreaBlock("CLOUD_BOXES");
    ASSERT_EQ(ssSelectAreas(house), 1);
    std::int16_t a = 0, b = 0, c = 0;
    EXPECT_EQ(ssGetAreaWords(&a, &b, &c), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 11);
    EXPECT_EQ(c, 12);
    EXPECT_EQ(ssNextArea(), 0);
    EXPECT_EQ(ssGetAreaWords(&a, &b, &c), 0);
}

TEST_F(CollisionAreas, ShapeWithoutTheBlockHasNoAreas) {
    std::int16_t plain = load("plain", "locals 2\nseq 0 s\ns:\n end\n");
    EXPECT_EQ(ssSelectAreas(plain), 0);
    EXPECT_EQ(ssNextArea(), 0);
    EXPECT_EQ(ssDamageCollision(10), 1) << "damaging a shape without areas";
    EXPECT_FATAL(ssReplaceAreaBoxes(5), "no collision area to replace");
}

TEST_F(CollisionAreas, ClosingTheSuperShapesEndsTheWalk) {
    std::int16_t house = load("house", kHouse);
    ASSERT_EQ(ssSelectAreas(house), 1);
    ssClose();  // frees the instance and the image the walk was in
    std::int16_t a = 0, b = 0, c = 0;
    EXPECT_EQ(ssGetAreaNumber(), 0);
    EXPECT_EQ(ssGetAreaDamage(), 0);
    EXPECT_EQ(ssGetAreaWords(&a, &b, &c), 0);
    EXPECT_EQ(ssNextArea(), 0);
    EXPECT_EQ(ssFirstAreaBox(), -1);
    EXPECT_FATAL(ssReplaceAreaBoxes(5), "no collision area to replace");
}

TEST_F(CollisionAreas, DamageRunsTheCodeOfTheQuarterEntered) {
    struct Step {
        int start, amount;
        int damage, result;
        int runs[4];  // runs of the 25, 50, 75 and 100 codes
    };
    const Step steps[] = {
        {20, 10, 30, 0, {1, 0, 0, 0}},
        {30, 10, 40, 0, {0, 0, 0, 0}},
        {90, 50, 100, 1, {0, 0, 0, 1}},
        {0, 60, 60, 0, {0, 1, 0, 0}},  // skipping a quarter runs the code of the one entered
        {100, 5, 100, 1, {0, 0, 0, 0}},
        {10, 0, 10, 0, {0, 0, 0, 0}},
        {10, 2000000000, 100, 1, {0, 0, 0, 1}},
    };
    for (const Step& s : steps) {
        std::int16_t house = load("house", kHouse);
        ssSelectAreas(house);
        ssSetAreaDamageAndNext(static_cast<std::int16_t>(s.start));
        ssSelectAreas(house);
        EXPECT_EQ(ssDamageCollision(s.amount), s.result) << s.start << " + " << s.amount;
        EXPECT_EQ(ssGetAreaDamage(), s.damage) << s.start << " + " << s.amount;
        for (int q = 0; q < 4; ++q) EXPECT_EQ(local(house, 8 + q), s.runs[q]) << s.start << " + " << s.amount << ", code " << q;
        ssUnload(house);
    }
}

TEST_F(CollisionAreas, DamageFaults) {
    std::int16_t house = load("house", kHouse);
    ssSelectAreas(house);
    EXPECT_FATAL(ssDamageCollision(-1), "ssDamageCollision: amount < 0");
    // Area 100 has no local state: nothing to damage, and it keeps its boxes.
    ssNextArea();
    ssNextArea();
    EXPECT_EQ(ssDamageCollision(30), 1);
    EXPECT_EQ(ssGetAreaDamage(), 0);
    ssReplaceAreaBoxes(3);
    EXPECT_EQ(ssReadAreaBox(ssFirstAreaBox()).x1, -30);
}

TEST_F(CollisionAreas, SettingDamageWalksAllAreas) {
    std::int16_t house = load("house", kHouse);
    ssSelectAreas(house);
    while (ssSetAreaDamageAndNext(40)) {}
    EXPECT_EQ(local(house, 0), 40);
    EXPECT_EQ(local(house, 2), 40);
}

// The 8-foot segment from a to b; the fine one the same times 256.
void segment(std::int32_t ax, std::int32_t ay, std::int32_t az, std::int32_t bx, std::int32_t by, std::int32_t bz) {
    SetCurrentSegment(ax, ay, az, bx, by, bz);
    CurrentSegmentFine[0] = ax * 256;
    CurrentSegmentFine[1] = ay * 256;
    CurrentSegmentFine[2] = az * 256;
    CurrentSegmentFine[3] = bx * 256;
    CurrentSegmentFine[4] = by * 256;
    CurrentSegmentFine[5] = bz * 256;
}

TEST_F(CollisionAreas, SegmentTests) {
    std::int16_t house = load("house", kHouse);
    struct Case {
        const char* what;
        std::int32_t a[3], b[3];
        std::int32_t at[3];
        int turn;
        int hit, area;
    };
    // Box A: x 0..10, y -10..0, z 0..20.
    const Case cases[] = {
        {"through box A along z", {5, -5, -10}, {5, -5, 30}, {0, 0, 0}, 0, 1, 1},
        {"beside it: crosses x-z and x-y, not z-y", {3, 17, 16}, {10, -8, 23}, {0, 0, 0}, 0, 0, 0},
        {"along +x, no turn, passes south", {-10, -5, -5}, {30, -5, -5}, {0, 0, 0}, 0, 0, 0},
        {"along +x becomes +z under quarter turn 1", {-10, -5, -5}, {30, -5, -5}, {0, 0, 0}, 1, 1, 1},
        {"instance moved onto the segment", {95, 45, 105}, {105, 45, 105}, {100, 50, 100}, 0, 1, 1},
        {"second box of area 2's list", {65, -5, 0}, {65, -5, 100}, {0, 0, 0}, 0, 1, 2},
        {"inline box of area 100", {-40, 0, -28}, {0, 0, -28}, {0, 0, 0}, 0, 1, 100},
        {"touching a face only", {10, -5, -5}, {10, -5, 30}, {0, 0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        segment(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]);
        EXPECT_EQ(SegmentHitsAreasTurned(house, c.at[0], c.at[1], c.at[2], c.turn, false), c.hit) << c.what;
        if (c.hit) {
            EXPECT_EQ(ssGetAreaNumber(), c.area) << c.what;
        }
        EXPECT_EQ(SegmentHitsAreasTurned(house, c.at[0] * 256, c.at[1] * 256, c.at[2] * 256, c.turn, true), c.hit)
            << c.what << " (fine)";
    }
}

TEST_F(CollisionAreas, FineAgreesWithCoarseTimes256) {
    std::int16_t house = load("house", kHouse);
    std::mt19937 random(145);
    std::uniform_int_distribution<int> coordinate(-50, 130);
    int hits = 0;
    for (int n = 0; n < 3000; ++n) {
        std::int32_t v[6];
        for (std::int32_t& x : v) x = coordinate(random);
        segment(v[0], v[1], v[2], v[3], v[4], v[5]);
        const int turn = n % 4;
        const int coarse = SegmentHitsAreasTurned(house, 3, -1, 2, turn, false);
        const int coarseArea = coarse ? ssGetAreaNumber() : -1;
        ASSERT_EQ(SegmentHitsAreasTurned(house, 3 * 256, -256, 2 * 256, turn, true), coarse) << n;
        if (coarse) {
            EXPECT_EQ(ssGetAreaNumber(), coarseArea);
        }
        hits += coarse;
    }
    // Both answers occur in the mix.
    EXPECT_GT(hits, 20);
    EXPECT_LT(hits, 2900);
}

TEST_F(CollisionAreas, DifferencesWrapIn16Bits) {
    std::int16_t house = load("house", kHouse);
    // The segment lies past 32767 and the instance just below: the 16-bit
    // copies wrap, their differences do not.
    SetCurrentSegment(32765, -5, 32700, 32765, -5, 32900);
    EXPECT_EQ(SegmentHitsAreas(house, 32760, 0, 32750), 1);
    SetCurrentSegment(32775, -5, 32700, 32775, -5, 32900);
    EXPECT_EQ(SegmentHitsAreas(house, 32760, 0, 32750), 0);
}

TEST_F(CollisionAreas, HitBoxCentreExtentAndPoints) {
    std::int16_t house = load("house", kHouse);
    std::int16_t centre[3];
    segment(-10, -5, -5, 30, -5, -5);
    ASSERT_EQ(SegmentHitsAreasTurned(house, 0, 0, 0, 1, false), 1);
    GetHitAreaCentre(house, centre);
    // Box A's centre (5, -5, 10) turned back by quarter turn 1.
    EXPECT_EQ(centre[0], 10);
    EXPECT_EQ(centre[1], -5);
    EXPECT_EQ(centre[2], -5);
    EXPECT_EQ(GetHitAreaMinExtent(), 10);

    segment(65, -5, 0, 65, -5, 100);
    ASSERT_EQ(SegmentHitsAreasTurned(house, 0, 0, 0, 0, false), 1);
    GetHitAreaCentre(house, centre);
    EXPECT_EQ(centre[0], 65);
    EXPECT_EQ(centre[2], 75);
    // The list walked last is area 2's: both its boxes count, edges included.
    const struct {
        std::int32_t x, z;
        int inside;
    } points[] = {{45, 45, 1}, {70, 90, 1}, {40, 40, 1}, {55, 55, 0}, {5, 5, 0}};
    for (const auto& p : points) EXPECT_EQ(PointInHitAreaBoxes(p.x, p.z), p.inside) << p.x << "," << p.z;
}

TEST_F(CollisionAreas, FreelyRotatedInstance) {
    std::int16_t house = load("house", kHouse);
    segment(-10, -5, -5, 30, -5, -5);
    ASSERT_EQ(SegmentHitsAreas(house, 0, 0, 0), 0);
    // A quarter turn of heading brings box A under the same segment.
    ssSetAngles(house, 0, 0x4000, 0);
    segment(-10, -5, 5, 30, -5, 5);
    const int plus = SegmentHitsAreas(house, 0, 0, 0);
    segment(-10, -5, -5, 30, -5, -5);
    const int minus = SegmentHitsAreas(house, 0, 0, 0);
    EXPECT_EQ(plus + minus, 1) << "one side of the turned box lies under the segment";
    segment(-10, -5, plus ? 5 : -5, 30, -5, plus ? 5 : -5);
    EXPECT_EQ(SegmentHitsAreasFine(house, 0, 0, 0), 1);
    std::int16_t centre[3];
    EXPECT_FATAL(GetHitAreaCentre(house, centre), "chkcol: can't get center of mobile collision area");
}

TEST_F(CollisionAreas, DamageCodeReplacesTheBoxes) {
    std::int16_t house = load("house", kHouse);
    segment(105, -5, 90, 105, -5, 130);
    EXPECT_EQ(SegmentHitsAreas(house, 0, 0, 0), 0);
    ssSelectAreas(house);
    EXPECT_EQ(ssDamageCollision(100), 1);
    EXPECT_EQ(SegmentHitsAreas(house, 0, 0, 0), 1) << "the 100 code put in the ruin's box";
    EXPECT_EQ(ssGetAreaNumber(), 1);
    // A reset runs sequence 0 again: the first boxes and no damage.
    ssReset(house);
    EXPECT_EQ(SegmentHitsAreas(house, 0, 0, 0), 0);
    ssSelectAreas(house);
    EXPECT_EQ(ssGetAreaDamage(), 0);
}

// Area blocks written word by word: each fault is the template's corruption.
TEST_F(CollisionAreas, CorruptBlocksAreFatal) {
    const std::string head = "locals 4\nseq 0 s\ns:\n setlocals 0 0 @boxes\n end\nboxes:\n box 0 0 0 9 9 9\n";
    struct Case {
        const char* what;
        std::string block;
        int action;  // 0 select and walk, 1 first box, 2 walk boxes, 3 damage to 30
    };
    const Case cases[] = {
        {"entry longer than the block", "block COLLISION_BOXES\n word 40 1 -1 0 0 0 0\n", 0},
        {"entry shorter than its words", "block COLLISION_BOXES\n word 3 1 -1\n", 0},
        {"negative length", "block COLLISION_BOXES\n word -7 1 -1 0 0 0 0 0\n", 0},
        {"no ending word", "block COLLISION_BOXES\n word 7 1 -1 0 0 0 0\n", 0},
        {"local index outside the locals", "block COLLISION_BOXES\n word 7 1 1 0 0 0 0 0\n", 1},
        {"inline box past the image", "block COLLISION_BOXES\n word 9 1 -1 0 0 0 0 1 2\n", 1},
        {"box link outside the image", "block COLLISION_BOXES\n word 15 1 -1 0 0 0 0 0 0 0 9 9 9 3000 0\n", 2},
        {"box list in a loop", "block COLLISION_BOXES\n word 15 1 -1 0 0 0 0 0 0 0 9 9 9 0 0\n", 2},
        {"code offset outside the image", "block COLLISION_BOXES\n word 7 1 0 -3000 0 0 0 0\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int16_t bad = load("bad", head + c.block);
        switch (c.action) {
        case 0: EXPECT_FATAL(ssSelectAreas(bad) && ssNextArea(), "ss: 'bad' is corrupt"); break;
        case 1: EXPECT_FATAL((ssSelectAreas(bad), ssFirstAreaBox()), "ss: 'bad' is corrupt"); break;
        case 2:
            EXPECT_FATAL(
                {
                    ssSelectAreas(bad);
                    for (std::int32_t box = ssFirstAreaBox(); box >= 0; box = ssNextAreaBox(box)) {}
                },
                "ss: 'bad' is corrupt");
            break;
        case 3: EXPECT_FATAL((ssSelectAreas(bad), ssDamageCollision(30)), "ss: 'bad' is corrupt"); break;
        }
        ssClose();
        ssInitialise();
    }
}

}  // namespace

namespace {

TEST_F(CollisionAreas, PointInsideAreasKeepsTheSegment) {
    std::int16_t house = load("house", kHouse);
    SetCurrentSegment(1, 2, 3, 4, 5, 6);
    const IntVector at{100, 0, 100};
    EXPECT_EQ(PointInCollisionAreas(house, at, IntVector{105, -5, 110}), 1);
    EXPECT_EQ(ssGetAreaNumber(), 1);
    EXPECT_EQ(PointInCollisionAreas(house, at, IntVector{100, -5, 110}), 0) << "a point on a face is outside";
    EXPECT_EQ(PointInCollisionAreas(house, at, IntVector{5, -5, 10}), 0) << "the instance stands elsewhere";
    EXPECT_EQ(CurrentSegment.startX, 1);
    EXPECT_EQ(CurrentSegment.endZ, 6);
}

}  // namespace

namespace {

// Our Q71 shape, as the game loads it: whatever sequence its owners run (the
// bays, the canopy, the gun, the damage looks, the ground events), a segment
// along its fuselage still meets the fuselage's area through the box list
// its locals name. The canopy's local once doubled as that list, and the
// first weapon to pass the plane after the canopy closed stopped the game.
TEST(OurPlaneShapes, EverySequenceOfTheQ71LeavesItsCollisionAreasWhole) {
    ThrowingFatalScope throwing;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    ClumpClose(&SuperShapeClump);
    emmInit();
    BuildSineTables();
    ssClose();
    ssInitialise();
    const std::int16_t q71 = ssLoad("q71");
    ASSERT_GE(q71, 0);
    for (int sequence = 0; sequence <= 163; ++sequence) {
        ssRunSequence(q71, sequence);
        segment(0, 0, -20, 0, 0, 20);
        ASSERT_EQ(SegmentHitsAreasTurned(q71, 0, 0, 0, 0, false), 1) << "after sequence " << sequence;
        EXPECT_EQ(ssGetAreaNumber(), 1) << "after sequence " << sequence;
    }
    ssClose();
    unsetenv("KBT");
    resetBaseDir();
}

}  // namespace

namespace {

std::vector<std::vector<std::int16_t>>& siteLaunches() {
    static std::vector<std::vector<std::int16_t>> log;
    return log;
}
int recordSiteLaunch(const std::int16_t* launch) {
    siteLaunches().emplace_back(launch, launch + 9);
    return 1;
}

// Our gun site (the unit m_163_vu): it fires its one shot when the viewer is
// near, swings its gun's trail, throws a case with the shot and moves its
// radar round its square by all five easing laws without ever ending.
TEST(OurGunSite, FiresSwingsThrowsAndGoesRoundItsPath) {
    ThrowingFatalScope throwing;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    ClumpClose(&SuperShapeClump);
    emmInit();
    BuildSineTables();
    ResetDrawList();
    ResetViewClip();
    const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
    std::memcpy(ShapeViewMatrix, identity, sizeof identity);
    EyePosition = {};
    ssClose();
    ssInitialise();
    SuperShapeHooks.fireWeapon = recordSiteLaunch;
    siteLaunches().clear();
    const std::int16_t site = ssLoad("m_163_vu");
    ASSERT_GE(site, 0);
    ssRunSequence(site, 0);
    std::vector<int> swings;
    std::vector<std::pair<int, int>> radar;
    SlowTickFlag = 1;
    for (int tick = 0; tick < 100; ++tick) {
        ResetDrawList();
        ssSetCurrent(site, 0, 0, 100);
        ssRunSequence(site, 1);
        swings.push_back(*ssGetLocalPtr(site, 8));
        radar.emplace_back(*ssGetLocalPtr(site, 49), *ssGetLocalPtr(site, 51));
    }
    SlowTickFlag = 0;
    EXPECT_EQ(siteLaunches().size(), 1u) << "one shot at 0 % shots";
    ASSERT_FALSE(siteLaunches().empty());
    EXPECT_EQ(siteLaunches()[0][3], 2048) << "the gun's pitch";
    EXPECT_EQ(siteLaunches()[0][6], 1) << "cannon shells";
    EXPECT_EQ(*std::max_element(swings.begin(), swings.end()), 2000);
    EXPECT_EQ(*std::min_element(swings.begin(), swings.end()), -2000);
    EXPECT_NE(DebrisLiveHead, -1) << "a case in the air";
    EXPECT_EQ(ssGetPartVar(site, 3, 0), 0);
    const std::set<std::pair<int, int>> places(radar.begin(), radar.end());
    EXPECT_GT(places.size(), 40u) << "the radar moves";
    ssClose();
    unsetenv("KBT");
    resetBaseDir();
}

}  // namespace
