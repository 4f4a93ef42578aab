/*
 * Checks how object ids map to records and classes, and the helpers built on that mapping. From
 * the cases: planes from 0, ground units from 4000, weapons from 5500 to 6499, static elements
 * from 6500 to 32499, 32600 for the targeting pod and 32601 for the assigned target point;
 * negatives, 32500 to 32599 and ids above 32601 are invalid. Free or dead records give a null
 * object but keep their range's class. Further tests cover subclasses, mobile lookup, tracking the
 * nearest incoming weapon, participant positions in metres, and unit and angle conversions.
 */
#include "sim/objects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "avionics/pod.h"
#include "cockpit/targetpoint.h"
#include "sim/cg_targ.h"
#include "sim/groups.h"
#include "sim/weapons.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"

namespace {

class ObjectIdTest : public WorldTest {
protected:
    // Planes 0 and 17 plus the dummy, a live ground unit in slot 2 (id 4002), a free one in slot
    // 3, and two static elements at ids 6500 and 6501.
    void SetUp() override {
        WorldTest::SetUp();
        makePlane(0);
        makePlane(17);
        makePlane(DUMMY_PLANE_ID, 0);
        unit_.id = 4002;
        unit_.status = 0;
        unit_.unitType = 3;
        GBasedSlots[2] = &unit_;
        freeUnit_.status = GBASED_FREE;
        GBasedSlots[3] = &freeUnit_;
        // Records 2-6 live and die; record 7 (id 5507) is the live weapon.
        InitWeaponLists();
        // Keeps the sixth allocation as the live weapon; every other live one is then marked dead.
        for (int i = 0; i < 6; ++i) weapon_ = AllocWeapon();
        for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w)) if (w != weapon_) w->flags |= WEAPON_DEAD;
        statics_[0].pos = {1, 2, 3};
        statics_[1].pos = {4, 5, 6};
        StaticElements = statics_;
        StaticCount = 2;
    }

    GBased unit_{};
    GBased freeUnit_{};
    Weapon* weapon_ = nullptr;
    Static statics_[2]{};
};

TEST_F(ObjectIdTest, EachIdRangeReachesItsRecordAndClass) {
    struct Case {
        ObjectId id;
        const IntVector* object;  // what GetObject must answer
        ObjectClass objectClass;
    };
    const Case cases[] = {
        {-1, nullptr, OBJECT_INVALID},
        {-32768, nullptr, OBJECT_INVALID},
        {0, &GetPlane(0)->pos, OBJECT_PLANE},
        {17, &GetPlane(17)->pos, OBJECT_PLANE},
        {18, nullptr, OBJECT_PLANE},                     // free slot: its range's class
        {DUMMY_PLANE_ID, nullptr, OBJECT_PLANE},         // the dummy exists but is never returned
        {4002, &unit_.pos, OBJECT_GBASED},
        {4003, nullptr, OBJECT_GBASED},                  // free unit
        {5499, nullptr, OBJECT_GBASED},
        {5507, &weapon_->pos, OBJECT_MISSILE},
        {5506, nullptr, OBJECT_MISSILE},                 // marked dead
        {5508, nullptr, OBJECT_MISSILE},                 // never used
        {6499, nullptr, OBJECT_MISSILE},
        {6500, &statics_[0].pos, OBJECT_STATIC},
        {6501, &statics_[1].pos, OBJECT_STATIC},
        {6502, nullptr, OBJECT_STATIC},                  // beyond the elements built
        {32499, nullptr, OBJECT_STATIC},
        {32500, nullptr, OBJECT_INVALID},
        {32599, nullptr, OBJECT_INVALID},
        {32600, &PodState.pos, OBJECT_LANTIRN},
        {32601, &AssignedTargetPoint.point, OBJECT_JDAM},
        {32602, nullptr, OBJECT_INVALID},
        {32767, nullptr, OBJECT_INVALID},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetObject(c.id), c.object) << "GetObject(" << c.id << ")";
        EXPECT_EQ(GetObjectClass(c.id), c.objectClass) << "GetObjectClass(" << c.id << ")";
    }
    // The dummy plane has a slot of its own even though GetObject returns null for it.
    EXPECT_EQ(GetPlaneSlot(DUMMY_PLANE_ID)->id, DUMMY_PLANE_ID);
    EXPECT_EQ(GetStatic(6502), nullptr);
    EXPECT_EQ(GetStatic(6501), &statics_[1]);
}

TEST_F(ObjectIdTest, SubclassTellsGroundUnitsApart) {
    struct Case {
        ObjectId id;
        std::uint8_t unitType;
        std::uint8_t role;
        ObjectClass expected;
    };
    // A free unit is GBASED whatever its type. Types 32 and up are ships whatever the role; below
    // that a unit is a SAM when its type's role is surface-to-air or all roles, and GBASED
    // otherwise. Other ranges keep their plain class.
    const Case cases[] = {
        {4003, 0, GBV_SURFACE_TO_AIR, OBJECT_GBASED},  // free unit: 1 whatever its type
        {4002, 3, GBV_UNARMED, OBJECT_GBASED},
        {4002, 3, GBV_SURFACE_TO_SURFACE, OBJECT_GBASED},
        {4002, 3, GBV_SURFACE_TO_AIR, OBJECT_SAM},
        {4002, 3, GBV_ALL_ROLES, OBJECT_SAM},
        {4002, 31, GBV_SURFACE_TO_AIR, OBJECT_SAM},
        {4002, 32, GBV_SURFACE_TO_AIR, OBJECT_SHIP},   // a ship whatever its role
        {4002, 200, GBV_UNARMED, OBJECT_SHIP},
        {17, 0, 0, OBJECT_PLANE},
        {6500, 0, 0, OBJECT_STATIC},
        {-1, 0, 0, OBJECT_INVALID},
    };
    for (const Case& c : cases) {
        unit_.unitType = c.unitType;
        // GBVTypes is written per case, so the role read is the one set here.
        GBVTypes[c.unitType].role = c.role;
        EXPECT_EQ(GetObjectSubclass(c.id), c.expected) << c.id << " type " << int(c.unitType) << " role " << int(c.role);
    }
}

// Ids below 4000 look up planes, with null for the dummy; the 4000 range looks up ground units;
// weapons and invalid ids give null.
TEST_F(ObjectIdTest, MobileLookupSplitsAt4000) {
    EXPECT_EQ(GetMobile(17), GetPlane(17));
    EXPECT_EQ(GetMobile(DUMMY_PLANE_ID), nullptr);
    EXPECT_EQ(GetMobile(4002), &unit_);
    EXPECT_EQ(GetMobile(5507), nullptr);  // weapons are not mobiles
    EXPECT_EQ(GetMobile(-1), nullptr);
}

// Only the store's own record counts: a copy of plane 17 with the same id fails, as does a ground
// unit whose id names no plane slot.
TEST_F(ObjectIdTest, PlaneRecordTestNeedsTheStoresOwnRecord) {
    EXPECT_TRUE(IsPlaneRecord(GetPlane(17)));
    EXPECT_TRUE(IsPlaneRecord(GetPlaneSlot(DUMMY_PLANE_ID)));
    EXPECT_FALSE(IsPlaneRecord(nullptr));
    EXPECT_FALSE(IsPlaneRecord(&unit_));  // id 4002 names no plane slot
    Plane copy = *GetPlane(17);
    EXPECT_FALSE(IsPlaneRecord(&copy));
}

TEST_F(ObjectIdTest, ClassNamesTable) {
    EXPECT_STREQ(ObjectClassNames[OBJECT_PLANE], "PLANE");
    EXPECT_STREQ(ObjectClassNames[OBJECT_LANTIRN], "LANTIRN");
    EXPECT_STREQ(ObjectClassNames[OBJECT_CENTCOM], "CENTCOM");
    EXPECT_STREQ(ObjectClassNames[OBJECT_MISSILE], "MISSILE");
    EXPECT_STREQ(ObjectClassNames[OBJECT_PORT], "PORT");
}

class IncomingMissileTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        plane_ = makePlane(3);
        plane_->pos = {0x100000, 0, 0x100000};
    }
    // Builds a weapon offset from plane 3 in x and z; these tests measure offsets in 0x10000-unit
    // steps.
    Weapon at(std::int32_t dx, std::int32_t dz) {
        Weapon weapon{};
        weapon.pos = {plane_->pos.x + dx, 0, plane_->pos.z + dz};
        return weapon;
    }
    Plane* plane_ = nullptr;
};

// Distance is the larger axis in 0x10000 steps: 5 for far, 2 for near. A weapon replaces the
// current one only when it is not farther.
TEST_F(IncomingMissileTest, KeepsTheNearerWeaponByLargerAxisInSteps) {
    Weapon far = at(5 * 0x10000, 0);
    Weapon near = at(0, -2 * 0x10000);
    SetPlaneIncomingMissile(3, &far);
    EXPECT_EQ(plane_->incomingMissile, &far);
    SetPlaneIncomingMissile(3, &near);
    EXPECT_EQ(plane_->incomingMissile, &near);
    SetPlaneIncomingMissile(3, &far);  // farther: the near one stays
    EXPECT_EQ(plane_->incomingMissile, &near);
}

// Both are 3 steps away on their larger axis, so whichever is set last is kept.
TEST_F(IncomingMissileTest, EqualDistanceGoesToTheWeaponSetLast) {
    Weapon first = at(3 * 0x10000, 0x10000);
    Weapon second = at(-0x10000, 3 * 0x10000);  // larger axis 3 steps as well
    SetPlaneIncomingMissile(3, &first);
    SetPlaneIncomingMissile(3, &second);
    EXPECT_EQ(plane_->incomingMissile, &second);
    SetPlaneIncomingMissile(3, &first);
    EXPECT_EQ(plane_->incomingMissile, &first);
}

TEST_F(IncomingMissileTest, DistanceCountsWholeStepsOfTheShiftedCoordinates) {
    // 0xFFFF units away but across a step boundary counts one step; 0xFFFF
    // within the same step counts none.
    plane_->pos = {0x10000, 0, 0x10000};
    Weapon acrossBoundary{};
    acrossBoundary.pos = {0xFFFF, 0, 0x10000};
    Weapon sameStep{};
    sameStep.pos = {0x1FFFF, 0, 0x10000};
    // Coordinates are shifted right by 16 before subtracting: 0x1FFFF and 0x10000 both give 1, no
    // step apart, while 0xFFFF gives 0 against the plane's 1, one step.
    SetPlaneIncomingMissile(3, &sameStep);
    SetPlaneIncomingMissile(3, &acrossBoundary);
    EXPECT_EQ(plane_->incomingMissile, &sameStep);
}

// Clearing needs the very weapon linked: another at the same place leaves the link. A free plane
// slot takes nothing, ground unit 4000 takes a type 6 weapon, and ids of other classes are
// ignored.
TEST_F(IncomingMissileTest, ClearOnlyForTheLinkedWeaponAndOnlyPlanesAndUnits) {
    Weapon linked = at(0, 0);
    Weapon other = at(0, 0);
    SetIncomingMissile(3, &linked);
    ClearIncomingMissile(3, &other);
    EXPECT_EQ(plane_->incomingMissile, &linked);
    ClearIncomingMissile(3, &linked);
    EXPECT_EQ(plane_->incomingMissile, nullptr);

    SetIncomingMissile(4, &linked);  // a free slot: nothing
    EXPECT_EQ(GetPlaneSlot(4)->incomingMissile, nullptr);

    GBased unit{};
    GBasedSlots[0] = &unit;
    linked.type = 6;  // ground units count only weapons with a seeker
    SetIncomingMissile(4000, &linked);
    EXPECT_EQ(unit.incomingMissile, &linked);
    ClearIncomingMissile(4000, &linked);
    EXPECT_EQ(unit.incomingMissile, nullptr);
    SetIncomingMissile(5500, &linked);  // other classes: nothing, no crash
    SetIncomingMissile(-1, &linked);
}

// Plane world units become metres at 0.009525 each with the axes rotated: out.x from z, out.y from
// x, out.z from y. Classes without a position and an absent plane leave the output untouched;
// flights and groups copy their stored metre positions.
TEST_F(ObjectIdTest, ParticipantPositionsByClass) {
    Plane* plane = GetPlane(17);
    plane->pos = {1000, -200, 3000};
    const Vector3 untouched{-7.0, -8.0, -9.0};

    Vector3 out = untouched;
    GetParticipantPosition(out, OBJECT_PLANE, 17);
    EXPECT_DOUBLE_EQ(out.x, 3000 * 0.009525);
    EXPECT_DOUBLE_EQ(out.y, 1000 * 0.009525);
    EXPECT_DOUBLE_EQ(out.z, -200 * 0.009525);

    const ObjectClass withoutPosition[] = {OBJECT_LANTIRN, OBJECT_JDAM, OBJECT_ALIEN, OBJECT_BCOM,
                                           OBJECT_TCOM,    OBJECT_CENTCOM, OBJECT_PORT, 200};
    for (ObjectClass c : withoutPosition) {
        out = untouched;
        GetParticipantPosition(out, c, 17);
        EXPECT_DOUBLE_EQ(out.x, untouched.x) << "class " << int(c);
    }
    out = untouched;
    GetParticipantPosition(out, OBJECT_PLANE, 18);  // missing plane: unchanged
    EXPECT_DOUBLE_EQ(out.x, untouched.x);

    Flight* flight = makeFlight({17});
    flight->pos[0] = 11.0;
    flight->pos[1] = 22.0;
    flight->pos[2] = -33.0;
    GetParticipantPosition(out, OBJECT_FLIGHT, flight->id);
    EXPECT_DOUBLE_EQ(out.y, 22.0);

    Group group{};
    group.posMetres[0] = 5.0;
    group.members[0] = 4000;
    group.memberCount = 1;
    GroupSlots[9] = &group;
    GetParticipantPosition(out, OBJECT_GROUP, 9);
    EXPECT_DOUBLE_EQ(out.x, 5.0);
}

// World units to metres and back differ by at most one unit and never grow in size, across values
// from 0 up to 819200 * 256.
TEST(HeaderConversionTest, MetresRoundTripLosesAtMostOneUnitTowardZero) {
    for (std::int32_t units : {0, 1, -1, 105, -105, 123456, -123456, 819200 * 256, -16384 * 256}) {
        ObjectHeader header{};
        header.pos = {units, units, units};
        Vector3 metres;
        GetObjectMetres(header, metres);
        const std::int32_t back = metresToWorldUnits(metres.x);
        EXPECT_LE(std::abs(back - units), 1) << units;
        EXPECT_LE(std::abs(back), std::abs(units)) << units;  // truncation is toward zero
    }
}

// A full turn is 65536 steps, so pi maps to 0x8000 and minus a quarter turn to 0xC000.
TEST(HeaderConversionTest, AnglesWrapModuloAFullTurnAndNegativesTruncateTowardZero) {
    struct Case {
        double radians;
        Angle expected;
    };
    const Case cases[] = {
        {0.0, 0},
        {6.283185307179586, 0},  // a full turn wraps to 0
        {3.141592653589793, 0x8000},
        {-1.5707963267948966, 0xC000},
        {-0.00005, 0},           // -0.52 steps truncate to 0, not -1
        {-0.0002, 0xFFFE},       // -2.09 steps truncate to -2
        {1e300, 0},              // out of range: INT32_MIN, whose low 16 bits are 0
    };
    for (const Case& c : cases) EXPECT_EQ(radiansToAngle(c.radians), c.expected) << c.radians;
}

// Every height tried, from far below zero to INT32_MAX, reads as visible.
TEST(HeightVisibilityTest, EveryHeightIsVisible) {
    EXPECT_EQ(IsHeightVisible(0), 1);
    EXPECT_EQ(IsHeightVisible(-100000), 1);
    EXPECT_EQ(IsHeightVisible(INT32_MAX), 1);
}

}  // namespace
