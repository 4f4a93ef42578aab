// Test support for the general flight model and the plane AI: the real plane
// and flight stores, emptied for each test, planes placed in flight by hand,
// flat ground at a chosen height, and recorders in place of the shape,
// network-status and crash calls the model makes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/zones.h"
#include "core/vecmath.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"
#include "tests/support/fatal_throw.h"

namespace genworld {

inline double GroundDown = 0.0;  // down coordinate of the flat ground (m)
inline std::vector<std::string> Calls;

inline double flatGround(const Vector3&) { return GroundDown; }
inline void recordSequence(std::int16_t instance, int sequence) {
    Calls.push_back("seq " + std::to_string(instance) + " " + std::to_string(sequence));
}
inline void recordStatus(std::int16_t plane) { Calls.push_back("status " + std::to_string(plane)); }
inline void recordCrash(std::int16_t plane) {
    Calls.push_back("crash " + std::to_string(plane));
    GenFlightGameCalls.hitGround(plane);
}

inline int typeNamed(const char* name) {
    for (int i = 0; i < PLANE_TYPE_COUNT; ++i)
        if (std::strcmp(PlaneTypeTable[i].name, name) == 0) return i;
    ADD_FAILURE() << "no type " << name;
    return 0;
}

inline int count(const std::string& prefix) {
    int n = 0;
    for (const std::string& c : Calls) n += c.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace genworld

class GenWorld : public ::testing::Test {
protected:
    void SetUp() override {
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        AllocFlightStore(WORLD_FLIGHTS);
        ResetFlightStore();
        genworld::GroundDown = 0.0;
        genworld::Calls.clear();
        GroundHeightAtHook = genworld::flatGround;
        GenFlightCalls = {genworld::recordSequence, genworld::recordStatus, genworld::recordCrash};
        GeneralFlight = GeneralFlightState{};
        // The crash's consequences run the game's own kill path: its shape
        // calls are recorded like the flight model's (the planes' shapes are
        // made-up handles).
        savedShapes = SsCallRedirect;
        SsCallRedirect = &recordedShapes;
        // Two sides at war: allegiance 1 on side 1, every other on side 0; no
        // borders (all ground belongs to no allegiance, side 6, neutral).
        std::memcpy(savedMembership, SideMembership, sizeof SideMembership);
        std::memcpy(savedRelation, SideRelation, sizeof SideRelation);
        savedSideCount = SideCount;
        savedHooks = SideHooks;
        SideHooks = SideQueryHooks{};
        SideCount = 2;
        std::memset(SideMembership, 0, sizeof SideMembership);
        for (int a = 0; a < NUM_ALLEGIANCES; ++a) SideMembership[a == 1 ? 1 : 0][a] = 1;
        std::memset(SideRelation, RELATION_NEUTRAL, sizeof SideRelation);
        SideRelation[0][0] = SideRelation[1][1] = RELATION_ALLY;
        SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    }
    void TearDown() override {
        std::memcpy(SideMembership, savedMembership, sizeof SideMembership);
        std::memcpy(SideRelation, savedRelation, sizeof SideRelation);
        SideCount = savedSideCount;
        SideHooks = savedHooks;
        GenFlightCalls = GenFlightGameCalls;
        GroundHeightAtHook = nullptr;
        SsCallRedirect = savedShapes;
        FreeFlightStore();
        InitZones();  // the zone cells listed the flights just freed
        FreePlanes();
    }

    std::uint8_t savedMembership[MAX_SIDES][NUM_ALLEGIANCES];
    std::uint8_t savedRelation[MAX_SIDES][MAX_SIDES];
    std::int32_t savedSideCount = 0;
    ThrowingFatalScope fatalThrows;  // a fatal error fails the test with its message
    static constexpr SuperShapeCallRedirect recordedShapes = {
        [](const char*) -> std::int16_t { return -1; }, [](std::int16_t) {}, [](std::int16_t) {},
        genworld::recordSequence};
    const SuperShapeCallRedirect* savedShapes = nullptr;
    SideQueryHooks savedHooks{};

    // A live plane of the type flying level at a speed, heading and height
    // (down coordinate), engine running, gear up, fuel half the internal load.
    Plane* flyingPlane(ObjectId id, int type, double speed, double heading, double down,
                       Vector3 where = {500000.0, 500000.0, 0.0}) {
        Plane* plane = GetPlaneSlot(id);
        *plane = Plane{};
        plane->status = 0;
        plane->flags = PLANE_FLAG_ENGINE_WANTED;
        plane->id = id;
        plane->type = static_cast<std::uint8_t>(type);
        plane->typeRow = &PlaneTypeTable[type];
        plane->shape = 7;
        plane->flight = -1;
        plane->airTarget = plane->threatPlane = plane->groundTarget = plane->elementLeader = -1;
        plane->refueller = -1;
        plane->aiMode = 9;
        plane->fuel = PlaneTypeTable[type].internalFuel * 0.5f;
        where.z = down;
        plane->fmPosition = where;
        plane->fmHeading = float(heading);
        MakeRotationMatrix(plane->orientation, heading, 0.0, 0.0);
        plane->fmBodyVelocity = {speed, 0.0, 0.0};
        plane->fmWorldVelocity = {speed * std::cos(heading), speed * std::sin(heading), 0.0};
        plane->fmSpeed = float(speed);
        plane->fmGroundSpeed = float(speed);
        plane->fmTrack = float(heading);
        plane->requiredSpeed = float(speed);
        if (id > highestPlaneId) highestPlaneId = id;
        return plane;
    }

    // A flight in use of the given planes (wing positions by order), mode CRUISING.
    Flight* flightOf(std::vector<ObjectId> members, std::uint8_t allegiance = 0) {
        Flight* flight = AllocFlight();
        const std::int16_t id = static_cast<std::int16_t>(flight->slot);
        flight->id = id;
        if (id >= numflights) numflights = static_cast<std::int16_t>(id + 1);
        flight->mode = 9;
        flight->allegiance = allegiance;
        flight->attackerFlight = flight->tankerFlight = flight->escortedFlight = -1;
        flight->targetId = -1;
        flight->targetKind = TARGET_NONE;
        flight->mission = -1;
        flight->active = 1;
        for (int i = 0; i < FLIGHT_MEMBERS; ++i) flight->members[i] = -1;
        for (FlightContact& c : flight->contacts) c.plane = -1;
        int position = 0;
        for (ObjectId m : members) {
            flight->members[position] = m;
            Plane* plane = GetPlaneSlot(m);
            plane->flight = id;
            plane->allegiance = allegiance;
            SetWingPosition(*plane, position);
            ++position;
        }
        flight->memberCount = static_cast<std::uint8_t>(members.size());
        if (!members.empty()) {
            const Plane* leader = GetPlaneSlot(members[0]);
            flight->pos[0] = leader->fmPosition.x;
            flight->pos[1] = leader->fmPosition.y;
            flight->pos[2] = leader->fmPosition.z;
        }
        return flight;
    }
};
