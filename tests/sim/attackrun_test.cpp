// The attack run in a small loaded world (sea tiles, the weapons' lists and
// shapes): the release conditions that reach the weapon store.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/aistep.h"
#include "ai/groundattack.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/predict.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "tests/sim/weapon_world.h"

namespace {

using namespace weapontest;

constexpr double kPi = 3.141592653589793;

class AttackWorld : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        for (int type : {2, 15, 29, 38}) LoadWeaponTypeShapes(type);
    }
    void TearDown() override {
        GeneralFlight = GeneralFlightState{};
        WeaponWorldTest::TearDown();
    }
    // A plane at a height (m) over the centre flying along a heading at 200 m/s.
    Plane* flying(double height, double heading) {
        if (GetPlane(1)) ReleasePlane(1);
        Plane* plane = target(1, centre(height), V{200.0 * std::cos(heading), 200.0 * std::sin(heading), 0.0});
        plane->fmHeading = float(heading);
        plane->fmTrack = float(heading);
        plane->fmSpeed = 200.0f;
        plane->fmGroundSpeed = 200.0f;
        plane->fmBodyVelocity = {200.0, 0.0, 0.0};
        MakeRotationMatrix(plane->orientation, heading, 0.0, 0.0);
        plane->heading = radiansToAngle(heading);
        plane->selectedStation = 0;
        plane->groundTarget = -1;
        for (WeaponStation& station : plane->stations) station = WeaponStation{};
        return plane;
    }
    void load(Plane* plane) {
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = plane->id;
        s.typeRow = &PlaneTypeTable[plane->type];
        s.flight = nullptr;
        s.stepTime = s.aiStepTime = s.timeStep = 0.02;
        LoadPlaneIntoFlightModel(plane);
        PrepareFixedWingStep();
    }
};

// A guided bomb is released when the heading wanted and the track agree
// within 10 degrees, measured across north-south: on a southbound run the
// two lie either side of +-180 degrees and a plain difference never agrees.
TEST_F(AttackWorld, GuidedBombReleasesOnASouthboundRun) {
    struct Case {
        double track, wanted;
        bool releases;
    };
    const Case cases[] = {
        {kPi - 0.005, -kPi + 0.005, true},  // south, either side of the wrap
        {0.0, 0.05, true},                   // north
        {kPi - 0.005, kPi / 2.0, false},     // 90 degrees off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " wanted " << c.wanted);
        Plane* plane = flying(2000.0, c.track);
        plane->stations[0] = WeaponStation{29, 2};  // GBU24
        load(plane);
        double impact[3];
        CalcBombImpact(impact, plane->id, 38);
        GeneralFlightState& s = GeneralFlight;
        s.track = c.track;
        s.requiredHeading = c.wanted;
        s.requiredAltitude = s.position.z;
        s.requiredSpeed = 200.0;
        EXPECT_EQ(AttackRun({impact[0], impact[1], impact[2]}, 29, true), c.releases);
        EXPECT_EQ(plane->stations[0].count, c.releases ? 1 : 2);
        // Without line of sight nothing is released.
        plane->refireDelay = 0;
        load(plane);
        s.track = c.track;
        s.requiredHeading = c.wanted;
        EXPECT_FALSE(AttackRun({impact[0], impact[1], impact[2]}, 29, false));
    }
}

}  // namespace
