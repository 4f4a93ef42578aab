// The ILS approach: the approach record of a runway of our airbase fixture
// on the hill world, the speed and glide-path cue words, the glide-path
// frames (lifted over the hill, skipped off the HUD) and the steer point.
#include "avionics/approach.h"

#include <cmath>
#include <cstring>

#include "cockpit/dispcmd.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/terrain.h"
#include "tests/avionics/hill_world.h"
#include "tests/hud/hud_fixture.h"

namespace {

using hudtest::HudFixture;
constexpr double kPi = 3.14159265358979323846;
constexpr double EIGHT_FEET = 2.4384;  // metres

class ApproachTest : public HudFixture {
protected:
    AirbaseTemplate templ{};
    Airbase base{};
    SSTarget area{};
    Flight* flight = nullptr;
    const SuperShapeCallRedirect* savedShapes = nullptr;

    void SetUp() override {
        HudFixture::SetUp();
        savedShapes = hillworld::LoadHillWorld();
        // The airbase on the sea tile (2, 0) east of the hill: runway 0 along
        // east, 4000 by 50 metres at the tile centre, its approach over the
        // hill; runway 1 along north, 200 m east of it.
        area.tileX = 2;
        area.tileZ = 0;
        TargetAreas = &area;
        TargetAreaCount = 1;
        templ.runwayCount = 2;
        templ.runways[0] = AirbaseRunway{};
        templ.runways[0].length = 4000.0;
        templ.runways[0].width = 50.0;
        templ.runways[0].heading = kPi / 2;
        templ.runways[0].direction = 1;
        templ.runways[1] = templ.runways[0];
        templ.runways[1].heading = 0.0;
        templ.runways[1].xOffset = 200.0;
        base.templ = &templ;
        base.area = 0;
        base.position[0] = 1024 * EIGHT_FEET;
        base.position[1] = 5120 * EIGHT_FEET;
        Airbases = &base;
        AirbaseCount = 1;
        AllocFlightStore(WORLD_FLIGHTS);
        flight = AllocFlight();
        flight->id = static_cast<std::int16_t>(flight->slot);
        numflights = static_cast<std::int16_t>(flight->id + 1);
        flight->homeAirbase = 0;
        flight->runway = 0;
        flight->mode = 9;  // cruising
        flight->members[0] = PLAYER;
        flight->memberCount = 1;
        player()->flight = flight->id;
        ResetApproach();
        Approach.runway = -1;
        ilsMarkers = 1;
        SPEEDSTRING[0] = ALTSTRING[0] = '\0';
    }
    void TearDown() override {
        ilsMarkers = 0;
        ResetApproach();
        player()->flight = -1;
        FreeFlightStore();
        Airbases = nullptr;
        AirbaseCount = 0;
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        hillworld::ReleaseHillWorld(savedShapes);
        HudFixture::TearDown();
    }
    static std::int32_t ground(std::int32_t x, std::int32_t z) { return -GetGroundHeight(0, x, z); }
    // The player at (x, y, z) in 8-foot units, heading east and level, in the
    // air at the speed (m/s); the camera follows.
    void placePlayer(std::int32_t x, std::int32_t y, std::int32_t z, double speed = 100.0) {
        Plane* p = player();
        p->pos = {x * 256, y * 256, z * 256};
        p->fmPosition = {z * EIGHT_FEET, x * EIGHT_FEET, y * EIGHT_FEET};
        p->fmSpeed = static_cast<float>(speed);
        p->heading = 0x4000;
        p->pitch = 0;
        p->roll = 0;
        p->onGround = 0;
        look();
    }
    std::string cues() const { return std::string(SPEEDSTRING) + "/" + ALTSTRING; }
};

TEST_F(ApproachTest, RecordOfTheFixtureRunwayByDirection) {
    // Half-length round(4000 x 0.410105 / 2) = 820, half-width round(10.25) =
    // 10; the centre is the tile centre (5120, 1024) at the negated ground.
    // Along east the approach comes in from the west: A 820 west of the
    // centre, B 3280 further and 3280 x 1717 / 32768 = 171 units higher.
    // The direction flag -1 turns the runway: the approach comes from the
    // east. (The 16-bit heading and its rotation are good to a unit or two
    // over 3280.)
    struct Case { std::int16_t direction; std::int32_t ax, bx; std::int16_t stepX; Angle heading; } cases[] = {
        {1, 5120 - 820, 5120 - 4100, -20, 16383},  // pi / 2 x 10430 = 16383.4
        {-1, 5120 + 820, 5120 + 4100, 20, 49153},  // -pi / 2 turned
    };
    for (const Case& c : cases) {
        templ.runways[0].direction = c.direction;
        ResetApproach();
        Approach.runway = -1;
        UpdateApproach();
        ASSERT_EQ(Approach.runwayCount, 2) << c.direction;
        const ApproachRecord& r = Approach.records[0][0];
        const std::int32_t y = ground(5120, 1024);
        EXPECT_EQ(r.heading, c.heading) << c.direction;
        EXPECT_EQ(r.halfLength, 820);
        EXPECT_EQ(r.halfWidth, 10);
        EXPECT_EQ(r.centre[0], 5120);
        EXPECT_EQ(r.centre[1], y);
        EXPECT_EQ(r.centre[2], 1024);
        EXPECT_NEAR(r.runwayEnd[0], c.ax, 1) << c.direction;
        EXPECT_EQ(r.runwayEnd[1], y);
        EXPECT_NEAR(r.runwayEnd[2], 1024, 1);
        EXPECT_NEAR(r.glideStart[0], c.bx, 3) << c.direction;
        EXPECT_EQ(r.glideStart[1], y - 171);
        EXPECT_NEAR(r.glideStart[2], 1024, 5);  // the sine table steps by 8 angle units
        EXPECT_NEAR(r.step[0], c.stepX, 1) << c.direction;
        EXPECT_NEAR(r.step[1], 0, 1);
    }
}

TEST_F(ApproachTest, NoApproachWithoutAirbaseOrRunway) {
    struct Case { std::uint8_t airbase, runway; } cases[] = {{AIRBASE_NONE, 0}, {1, 0}, {0, 2}, {0, 200}};
    for (const Case& c : cases) {
        flight->homeAirbase = c.airbase;
        flight->runway = c.runway;
        ResetApproach();
        Approach.runway = -1;
        UpdateApproach();
        EXPECT_EQ(Approach.runwayCount, 0) << int(c.airbase) << " " << int(c.runway);
        std::int32_t x = 7, z = 7;
        EXPECT_FALSE(GetApproachAirbasePosition(x, z));
        EXPECT_EQ(x, 0);
        EXPECT_EQ(z, 0);
    }
    flight->homeAirbase = 0;
    flight->runway = 0;
    UpdateApproach();
    std::int32_t x = 0, z = 0;
    EXPECT_TRUE(GetApproachAirbasePosition(x, z));
    EXPECT_EQ(x, 5120);
    EXPECT_EQ(z, 1024);
}

TEST_F(ApproachTest, ARunwayChangeRebuildsOnTheNextUpdate) {
    UpdateApproach();
    const std::int32_t along = Approach.records[0][0].runwayEnd[2];
    flight->runway = 1;
    UpdateApproach();
    // Runway 1 runs north at 200 m east: A lies 820 south of its centre.
    EXPECT_NEAR(Approach.records[0][0].runwayEnd[2], 1024 - 820, 1);
    EXPECT_EQ(Approach.records[0][0].centre[0], 5120 + 82);  // 200 x 0.410105 rounded
    EXPECT_NE(Approach.records[0][0].runwayEnd[2], along);
    // Nothing changed: the record is not rebuilt (a hand-made mark survives).
    Approach.records[0][0].halfWidth = 99;
    UpdateApproach();
    EXPECT_EQ(Approach.records[0][0].halfWidth, 99);
}

TEST(ApproachCues, SpeedAndGlidePathWordsAtTheirEdges) {
    struct Speed { double factor; const char* expected; } speeds[] = {
        {2.0, "EVEN"}, {2.0001, "FAST"}, {1.5, "EVEN"}, {1.4999, "SLOW"}, {1.75, "EVEN"}};
    for (const Speed& c : speeds) EXPECT_STREQ(ApproachSpeedCue(c.factor * 64.0, 64.0), c.expected) << c.factor;
    struct Glide { Angle pitch; const char* expected; } glides[] = {
        {596, "LEVEL"}, {597, "HIGH"}, {496, "LEVEL"}, {495, "LOW"}, {0x2000, "HIGH"},
        {0, "LOW"}, {0x8001, "LOW"}, {0xFFFF, "LOW"},  // the runway end above the plane
    };
    for (const Glide& c : glides) EXPECT_STREQ(GlidePathCue(c.pitch), c.expected) << c.pitch;
}

// The plane position (8-foot units, west of A on the runway's line) whose
// pitch down to A lies within [low, high]; false when none is found.
bool findPitch(const ApproachRecord& r, std::int32_t low, std::int32_t high, std::int32_t out[3]) {
    const IntVector a = {r.runwayEnd[0], r.runwayEnd[1], r.runwayEnd[2]};
    for (std::int32_t dx = 2000; dx < 2400; ++dx)
        for (std::int32_t dy = -dx / 8; dy < dx / 8; ++dy) {
            const IntVector from = {a.x - dx, a.y - dy, a.z};
            Angle angles[2];
            GetDirectionAngles(angles, a, from);
            const std::int32_t pitch = static_cast<std::int16_t>(angles[0]);
            if (pitch >= low && pitch <= high) {
                out[0] = from.x, out[1] = from.y, out[2] = from.z;
                return true;
            }
        }
    return false;
}

TEST_F(ApproachTest, CueWordsInFlight) {
    UpdateApproach();
    ApproachRecord& r = Approach.records[0][0];
    const std::int32_t seaLevelA = r.runwayEnd[1];
    struct Case {
        const char* name;
        std::int32_t raiseA;      // A lifted (8-foot units) for this case: a plane below it stays above the sea
        std::int32_t low, high;   // the pitch band to A to place the plane in
        double speedFactor;
        std::uint8_t onGround;
        std::int32_t far;         // x offset (8-foot units) from that place
        const char* expected;
    } cases[] = {
        {"on the path at twice the stall speed", 0, 497, 595, 2.0, 0, 0, "EVEN/LEVEL"},
        {"above twice", 0, 497, 595, 2.001, 0, 0, "FAST/LEVEL"},
        {"at 1.5 times", 0, 497, 595, 1.5, 0, 0, "EVEN/LEVEL"},
        {"below 1.5 times", 0, 497, 595, 1.499, 0, 0, "SLOW/LEVEL"},
        {"high", 0, 600, 900, 1.8, 0, 0, "EVEN/HIGH"},
        {"low", 0, 100, 490, 1.8, 0, 0, "EVEN/LOW"},
        {"runway end above the plane", 600, -900, -100, 1.8, 0, 0, "EVEN/LOW"},
        {"on the ground", 0, 497, 595, 1.8, 1, 0, "/"},
        {"beyond 25 km", 0, 497, 595, 1.8, 0, -10000, "/"},
    };
    for (const Case& c : cases) {
        r.runwayEnd[1] = seaLevelA - c.raiseA;
        std::int32_t at[3];
        ASSERT_TRUE(findPitch(r, c.low, c.high, at)) << c.name;
        placePlayer(at[0] + c.far, at[1], at[2]);
        // The stall speed at the plane's own height, nudged (by under a metre)
        // to one whose 1.5 multiple a float speed holds exactly.
        const double down = player()->fmPosition.z;
        float stallSpeed = 0.0f;
        for (int i = 0; i < 1000 && stallSpeed == 0.0f; ++i) {
            player()->fmPosition.z = down + i * 0.001;
            const float s = static_cast<float>(GetStallSpeed(APPROACH_REFERENCE_TYPE, player()->fmPosition.z));
            if (static_cast<double>(static_cast<float>(1.5 * s)) == 1.5 * s) stallSpeed = s;
        }
        ASSERT_GT(stallSpeed, 10.0f) << c.name;
        player()->fmSpeed = static_cast<float>(c.speedFactor * stallSpeed);
        player()->onGround = c.onGround;
        std::strcpy(SPEEDSTRING, "OLD");
        std::strcpy(ALTSTRING, "OLD");
        DrawIlsApproachCues();
        EXPECT_EQ(cues(), c.expected) << c.name;
    }
}

TEST_F(ApproachTest, CueWordsKeptWithMarkersOffOrWithoutAnAirbase) {
    UpdateApproach();
    placePlayer(2000, ground(5120, 1024) - 100, 1024);
    std::strcpy(SPEEDSTRING, "OLD");
    std::strcpy(ALTSTRING, "OLD");
    ilsMarkers = 0;
    DrawIlsApproachCues();
    EXPECT_EQ(cues(), "OLD/OLD");
    EXPECT_EQ(count("line"), 0);
    ilsMarkers = 1;
    ResetApproach();
    DrawIlsApproachCues();
    EXPECT_EQ(cues(), "OLD/OLD") << "no approach airbase: nothing happens";
    // A flight without an airbase after an approach: the words are emptied.
    UpdateApproach();
    flight->homeAirbase = AIRBASE_NONE;
    UpdateApproach();
    DrawIlsApproachCues();
    EXPECT_EQ(cues(), "/");
}

TEST_F(ApproachTest, FramesRideOverTheHillAndOffHudFramesAreSkipped) {
    UpdateApproach();
    const ApproachRecord& r = Approach.records[0][0];
    int lifted = 0;
    for (int k = 0; k < APPROACH_FRAMES; ++k) {
        std::int32_t p[3];
        GetApproachFramePoint(k, p);
        const std::int32_t path = r.runwayEnd[1] + k * (r.glideStart[1] - r.runwayEnd[1]) / 5;
        const std::int32_t lift = ground(p[0], p[2]) - 10;
        EXPECT_EQ(p[0], r.runwayEnd[0] + k * (r.glideStart[0] - r.runwayEnd[0]) / 5) << k;
        EXPECT_EQ(p[1], std::min(path, lift)) << k;
        lifted += lift < path;
    }
    EXPECT_GT(lifted, 0) << "the hill rises above the glide path somewhere";
    // West of B above the path: all six frames ahead, four lines each.
    placePlayer(r.glideStart[0] - 1000, r.glideStart[1] - 160, r.glideStart[2]);
    DrawIlsApproachCues();
    EXPECT_EQ(count("line"), 24) << all();
    // Between frames 2 and 3, looking east: frames 0-2 ahead, 3-5 behind.
    hudtest::drawn.clear();
    std::int32_t p2[3], p3[3];
    GetApproachFramePoint(2, p2);
    GetApproachFramePoint(3, p3);
    placePlayer((p2[0] + p3[0]) / 2 - 40, std::min(p2[1], p3[1]) - 20, r.runwayEnd[2]);
    DrawIlsApproachCues();
    EXPECT_EQ(count("line"), 12) << all();
    // (The frames stand along the runway axis.) 60 units short of frame 3's
    // near end and 30 above its centre: its near lower corner lands below the
    // HUD window (on the screen) and the frame is skipped; frames 0-2 are drawn.
    hudtest::drawn.clear();
    placePlayer(p3[0] - 80, p3[1] - 30, r.runwayEnd[2]);
    DrawIlsApproachCues();
    EXPECT_EQ(count("line"), 12) << all();
}

}  // namespace
