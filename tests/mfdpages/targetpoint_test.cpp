// The assigned-target point: set from the player's flight when it has a
// static target and an element for the player's wing position; the look-up
// by identifier; taking a plane sets it up.
#include "cockpit/targetpoint.h"

#include <gtest/gtest.h>

#include "net/commain.h"
#include "render/ss.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/planestate.h"
#include "sim/wpalien.h"

namespace {

// Do-nothing hooks for the supershape redirect, installed for each test and put back in TearDown;
// the name look-up answers 0 for every name.
std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noShapeSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};

class AssignedTargetPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The redirect goes in before the plane store and plane 1 are made, and the player's plane
        // and flight ids are set only once both exist.
        savedRedirect_ = SsCallRedirect;
        SsCallRedirect = &noShapes;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        AllocFlightStore(4);
        flight_ = AllocFlight();
        ASSERT_NE(flight_, nullptr);
        CreatePlane(1, 0, 0, 0, 0, 0, 0);
        PlayerPlaneId = 1;
        PlayerFlightId = flight_->id;
        // The previous static table and count are kept for TearDown; the test's own three-entry
        // table is zeroed, so only entry 2 has a position.
        savedElements_ = StaticElements;
        savedCount_ = StaticCount;
        for (Static& s : sh_targets) s = Static{};
        StaticElements = sh_targets;
        StaticCount = 3;
        sh_targets[2].pos = IntVector{7000, -300, 9000};
        // Cleared first, then given the marker point {1,2,3}, which shows afterwards whether an
        // update overwrote the point.
        AssignedTargetPoint = {};
        AssignedTargetPoint.point = IntVector{1, 2, 3};
        // The owner that every case expects on the record.
        CommsInfo.localId = 5;
    }
    // Restores the static table and the redirect, and sets the player ids to -1 so that no player
    // carries over into a later test.
    void TearDown() override {
        StaticElements = savedElements_;
        StaticCount = savedCount_;
        PlayerPlaneId = -1;
        PlayerFlightId = -1;
        CommsInfo.localId = -1;
        FreeFlightStore();
        ResetPlanes();
        SsCallRedirect = savedRedirect_;
    }
    void setWingPosition(int position) {
        // The wing position is stored shifted by WING_POSITION_SHIFT; every other bit of
        // flightSlot is cleared.
        GetPlane(1)->flightSlot = static_cast<std::uint16_t>(position << WING_POSITION_SHIFT);
    }
    Flight* flight_ = nullptr;
    Static* savedElements_ = nullptr;
    std::int32_t savedCount_ = 0;
    const SuperShapeCallRedirect* savedRedirect_ = nullptr;
};

// Each case starts from assigned 1 and the marker point. Only a static target whose entry is
// FIRST_STATIC_ID + 2 takes sh_targets[2]'s position. Otherwise assigned drops to 0 and the point
// is left as it was, while the id, class 7 and owner 5 hold in every case.
TEST_F(AssignedTargetPointTest, PointAndFlagByFlightTargetAndElement) {
    struct Case {
        const char* what;
        std::uint8_t targetKind;
        ObjectId element;  // the entry for wing position 2
        std::uint8_t assigned;
        IntVector point;
    } cases[] = {
        {"static target, element 2", TARGET_STATIC, FIRST_STATIC_ID + 2, 1, {7000, -300, 9000}},
        {"not a static target", TARGET_GROUP, FIRST_STATIC_ID + 2, 0, {1, 2, 3}},
        {"no element for the position", TARGET_STATIC, -1, 0, {1, 2, 3}},
        {"an element the look-up does not give", TARGET_STATIC, FIRST_STATIC_ID + 40, 0, {1, 2, 3}},
    };
    setWingPosition(2);
    for (const Case& c : cases) {
        AssignedTargetPoint = {};
        AssignedTargetPoint.point = IntVector{1, 2, 3};
        AssignedTargetPoint.assigned = 1;
        flight_->targetKind = c.targetKind;
        // Every other member entry gets FIRST_STATIC_ID, so only entry 2, for wing position 2,
        // decides the outcome.
        for (ObjectId& e : flight_->memberTargets) e = FIRST_STATIC_ID;
        flight_->memberTargets[2] = c.element;
        UpdateAssignedTargetPoint();
        const AssignedTargetPointRecord& r = AssignedTargetPoint;
        EXPECT_EQ(r.assigned, c.assigned) << c.what;
        EXPECT_EQ(r.point.x, c.point.x) << c.what;
        EXPECT_EQ(r.point.y, c.point.y) << c.what;
        EXPECT_EQ(r.point.z, c.point.z) << c.what;
        EXPECT_EQ(r.id, ASSIGNED_POINT_ID) << c.what;
        EXPECT_EQ(r.objectClass, 7) << c.what;
        EXPECT_EQ(r.owner, 5) << c.what;
    }
}

TEST_F(AssignedTargetPointTest, LookUpByIdentifierAndThroughGetObject) {
    // Only 32601 answers, and it gives the record even when nothing is assigned; GetObject on it
    // gives the record's point field.
    EXPECT_EQ(GetAssignedTargetPoint(32600), nullptr);
    EXPECT_EQ(GetAssignedTargetPoint(32601), &AssignedTargetPoint) << "whether or not assigned";
    EXPECT_EQ(GetObject(32601), &AssignedTargetPoint.point);
}

TEST_F(AssignedTargetPointTest, TakingAPlaneSetsItUp) {
    GetPlane(1)->flight = flight_->id;
    setWingPosition(0);
    flight_->targetKind = TARGET_STATIC;
    flight_->memberTargets[0] = FIRST_STATIC_ID + 2;
    // Cleared so that SetPlayerPlane(1) takes the plane anew. Wing position 0 selects
    // memberTargets[0], and z 9000 comes from sh_targets[2].
    PlayerPlaneId = -1;
    SetPlayerPlane(1);
    EXPECT_EQ(AssignedTargetPoint.assigned, 1);
    EXPECT_EQ(AssignedTargetPoint.point.z, 9000);
}

}  // namespace
