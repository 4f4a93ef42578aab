// Our HUD script drawn whole at 640 x 400 with our ladder and fonts, in the
// three kinds of flight it shows: air-to-air with a target in the middle of
// the AIM120C's range band, air-to-ground bombing, and navigation. Compared
// pixel for pixel with the pictures in tests/cockpit/golden.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "avionics/avionics.h"
#include "sim/cg_targ.h"
#include "flight/fmodel.h"
#include "sim/flights.h"
#include "tests/hud/hud_fixture.h"

namespace {

constexpr std::uint8_t AIM120C = 6;
constexpr std::uint8_t MK82 = 37;

class HudGoldenTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        ResetHudCompiler(HudVariableTable, HudDisplayTable);
        program_ = CompileHud("q71hud");
        ASSERT_NE(program_, nullptr);
        ASSERT_NE(OpenLadders("q71"), nullptr);
        ForgetBombRings();
        ResetHudToAirToAir();
        ResetHUDCues();
        DesignatorSearchState = 3;
        AllocFlightStore(4);
        numflights = 0;
        PlayerFlightModel = FlightModelState{};
        PlayerFlightModel.trueAirspeed = 200.0;
        PlayerFlightModel.mach = 0.62;
        PlayerFlightModel.pilotLoadFactor = 1.0;
        ALTITUDE = 12000;
        RPM = 32;
        FrameTicks = 10;
    }
    void TearDown() override {
        StaticElements = nullptr;
        StaticCount = 0;
        ClearContacts();
        FreeFlightStore();
        numflights = 0;
        HudLaunchRange = HudWeaponMinRange = 0;
        HudFixture::TearDown();
    }

    // The player's attitude and speed along its nose; the camera follows.
    void fly(std::int32_t altitudeUnits, Angle pitch, Angle heading, Angle roll, float speed) {
        Plane* p = player();
        p->pos = {0, -(altitudeUnits << 8), 0};
        p->pitch = pitch;
        p->heading = heading;
        p->roll = roll;
        p->fmSpeed = speed;
        // Header pitch is positive nose down, so it is also the down component's sign.
        const double h = static_cast<std::int16_t>(heading) * ANGLE_TO_RADIANS;
        const double down = static_cast<std::int16_t>(pitch) * ANGLE_TO_RADIANS;
        p->fmWorldVelocity = {static_cast<float>(speed * std::cos(down) * std::cos(h)),
                              static_cast<float>(speed * std::cos(down) * std::sin(h)),
                              static_cast<float>(speed * std::sin(down))};
        p->fmPosition = {p->pos.z * WORLD_UNITS_TO_METRES, p->pos.x * WORLD_UNITS_TO_METRES,
                         p->pos.y * WORLD_UNITS_TO_METRES};
        look();
    }
    // A point in the player's axes (sideways, down, ahead; 8-foot units) in world units.
    IntVector offset(std::int32_t side, std::int32_t down, std::int32_t ahead) {
        const Plane* p = player();
        SetCurrentMatrix(1, p->pitch, p->heading, p->roll);
        IntVector turned{};
        TransformByCurrentMatrix64(turned, side, down, ahead);
        return {p->pos.x + turned.x * 256, p->pos.y + turned.y * 256, p->pos.z + turned.z * 256};
    }
    Plane* enemy(ObjectId id, const IntVector& at) {
        CreatePlane(id, 2, 1, 0, 0, 0, 0);
        Plane* p = GetPlane(id);
        p->pos = at;
        p->heading = 0x8000;
        p->fmPosition = {at.z * WORLD_UNITS_TO_METRES, at.x * WORLD_UNITS_TO_METRES, at.y * WORLD_UNITS_TO_METRES};
        return p;
    }
    // The player's flight with two waypoints (8-foot units), the second current.
    void route(std::int32_t fromX, std::int32_t fromZ, std::int32_t toX, std::int32_t toZ) {
        Flight* flight = AllocFlight();
        flight->id = static_cast<std::int16_t>(flight->slot);
        numflights = static_cast<std::int16_t>(flight->id + 1);
        flight->mode = 9;
        flight->allegiance = 0;
        flight->members[0] = PLAYER;
        flight->memberCount = 1;
        flight->waypoints[0].x = fromX;
        flight->waypoints[0].z = fromZ;
        flight->waypoints[1].x = toX;
        flight->waypoints[1].z = toZ;
        flight->currentWaypoint = 1;
        player()->flight = flight->id;
    }
    void arm(std::uint8_t type) {
        Plane* p = player();
        p->stations[0].weaponType = type;
        p->stations[0].count = 4;
        p->selectedStation = 0;
    }
    // Frames of the script; the picture keeps the last.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            std::fill(pixels_.begin(), pixels_.end(), 0);
            mfdSelectViewport(viewport_);
            DoHud(program_, FrameTicks);
        }
    }

    HudProgram* program_ = nullptr;
    Static statics_[1]{};
};

TEST_F(HudGoldenTest, AirToAirTargetInTheMiddleOfTheBand) {
    fly(1250, static_cast<Angle>(-1820), 0, static_cast<Angle>(-3641), 250.0f);
    player()->status |= PLANE_BRAKE_SHOWN;
    arm(AIM120C);
    hudmode = 3;
    TargetingMode = 0;
    EMCON = 3;
    CurrentCameraRecord().Location = 0;
    enemy(2, offset(60, -30, 2000));
    enemy(3, offset(-700, 40, 3000));
    enemy(4, offset(-480, 40, 3000));
    SetCurrentTarget(2);
    AddContact(OBJECT_PLANE, 2, GetPlane(2), IntVector{}, 1, CONTACT_RADAR);
    AddContact(OBJECT_PLANE, 3, GetPlane(3), IntVector{}, 1, CONTACT_SHORT_RANGE);
    AddContact(OBJECT_PLANE, 4, GetPlane(4), IntVector{}, 1, CONTACT_SHORT_RANGE);
    HudLaunchRange = 3000;
    HudWeaponMinRange = 1000;
    TARGETDIST = 2000.0 / 683.0;
    SHOWTARGET = 1;
    // The designator box starts on the target: it lands in the first frame
    // and shows again in the second.
    std::int32_t x = 0, y = 0;
    ASSERT_EQ(ProjectWorldPoint(GetPlane(2)->pos, x, y), 1);
    DesignatorPoint[0] = static_cast<std::int16_t>(x);
    DesignatorPoint[1] = static_cast<std::int16_t>(y);
    frames(2);
    EXPECT_EQ(ShootTarget, CurrentTargetObject);
    EXPECT_EQ(SHOWCUE, 1);
    EXPECT_EQ(TARGETLOCK, 1);
    EXPECT_TRUE(has("text SHOOT"));
    EXPECT_TRUE(has("text 2")) << "the two merged contacts";
    EXPECT_TRUE(matches("hud_air_to_air"));
}

TEST_F(HudGoldenTest, AirToGroundBombing) {
    fly(250, 0, 0, static_cast<Angle>(-1200), 200.0f);
    arm(MK82);
    hudmode = 4;
    std::snprintf(MODENAME, sizeof MODENAME, "%s", " AG HUD");
    TargetingMode = 3;
    route(0, -4000, 40, 1500);
    statics_[0].pos = {-60 << 8, 0, 1300 << 8};
    statics_[0].id = 6500;
    StaticElements = statics_;
    StaticCount = 1;
    SetCurrentTarget(6500);
    frames(1);
    EXPECT_TRUE(matches("hud_air_to_ground"));
}

TEST_F(HudGoldenTest, NavigationAtThreeFiftyFiveAndAHalf) {
    fly(1000, 0, static_cast<Angle>(-820), 0, 180.0f);
    player()->fmWorldVelocity.z = -5.0f;
    player()->fuel = 9000.0f + 1800.0f;
    hudmode = 5;
    std::snprintf(MODENAME, sizeof MODENAME, "%s", " NAV");
    route(4000, 0, 0, 0);  // the route runs west
    steerBearing = 0x4000;  // the steer point lies east
    WAYTIME = 95;
    frames(1);
    EXPECT_STREQ(HUDTEXT, "ON ROUTE");
    EXPECT_STREQ(VSISTRING, "VSI +16");
    EXPECT_TRUE(matches("hud_navigation"));
}

}  // namespace
