// Test support for the airfield operations: the general flight model's world
// (tests/flight/genworld.h) with one airbase built from a small template,
// the radio calls recorded instead of sent, and the AI's working record
// loaded for a plane as the plane AI's pass loads it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "ai/aistep.h"
#include "ai/radio.h"
#include "sim/abtempl.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/gamestate.h"
#include "tests/flight/genworld.h"
#include "tests/support/workdir.h"

namespace airfield {

// One runway along north (centre at the tile centre, 2438.4 m long, 48.768 m
// wide) with its two ends and a middle exit; a taxiway 243.84 m east of it
// joined to both ends and the exit; an apron facing west east of the
// taxiway's middle; a taxi node joined to nothing far to the north-east; one
// helipad. Offsets in 8-foot units.
inline const char* const Layout =
    "AIRBASE_TYPE ADEN_AIRBASE\n"
    "NUM_RUNWAYS 1\n"
    "RUNWAY 0 0 1000 20 0 3 0 1 2\n"
    "NUM_AIRBASE_NODES 8\n"
    "AIRBASE_NODE RUNEND 0 0 0 -500 2 1 3\n"
    "AIRBASE_NODE RUNWAY 0 0 0 0 3 0 2 4\n"
    "AIRBASE_NODE RUNEND 0 32768 0 500 2 1 5\n"
    "AIRBASE_NODE TAXI 0 0 100 -500 2 0 4\n"
    "AIRBASE_NODE TAXI 0 0 100 0 4 3 5 1 6\n"
    "AIRBASE_NODE TAXI 0 0 100 500 2 4 2\n"
    "AIRBASE_NODE APRON 1 49152 150 0 1 4\n"
    "AIRBASE_NODE TAXI 0 0 1000 1000 0\n"
    "NUM_HELIPADS 1\n"
    "HELIPAD 0 0 -200 0\n"
    "END_AIRBASE\n";

constexpr double UNIT = 2.4384;  // m per 8-foot unit

struct Call {
    int kind;
    std::int32_t data[5];
    std::int32_t av[5];
};
inline std::vector<Call> Calls;
inline std::uint8_t recordCall(int kind, const std::int32_t* data, const std::int32_t* av) {
    Call call{kind, {}, {}};
    for (int i = 0; i < 5; ++i) {
        call.data[i] = data[i];
        call.av[i] = av[i];
    }
    Calls.push_back(call);
    return 1;
}
inline int callsOf(int kind) {
    int n = 0;
    for (const Call& c : Calls) n += c.kind == kind;
    return n;
}

}  // namespace airfield

class AirfieldWorld : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        ReadAirbaseTemplates(writeTestFile("airfield", "airbase.dat", airfield::Layout).c_str());
        std::memset(SSTargets, 0, sizeof SSTargets);
        TargetAreas = SSTargets;
        TargetAreaCount = 0;
        AirfieldAreaCount = PortAreaCount = 0;
        SSTarget& a = SSTargets[TargetAreaCount];
        std::snprintf(a.name, sizeof a.name, "%s", "Aden Airport");
        a.type = 120;
        a.tileX = 100;
        a.tileZ = 50;
        a.airbase = a.port = -1;
        a.index = static_cast<std::int16_t>(TargetAreaCount++);
        ++AirfieldAreaCount;
        CreateAirbases();
        ResetAirbaseSlots();
        base = GetAirbase(0);
        airfield::Calls.clear();
        RadioSend = airfield::recordCall;
        PlayerPlaneId = -1;
        PlayerFlightId = -1;
        PlayerState.flags = 0;
    }
    void TearDown() override {
        RadioSend = PostRadioMessage;
        FreeAirbases();
        FreePorts();
        FreeAirbaseTemplateBlocks();
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        PlayerPlaneId = -1;
        PlayerFlightId = -1;
        GenWorld::TearDown();
    }
    // A position at (north, east) metres from the airbase's centre, on its ground.
    Vector3 at(double north, double east) const {
        return {base->position[0] + north, base->position[1] + east, base->groundLevel};
    }
    Vector3 node(int n) const {
        Vector3 p;
        GetApronNodePosition(p, 0, n);
        return p;
    }
    // A plane standing on the airbase's ground at a spot, facing `heading`,
    // in a flight based there (runway 0), in the mode given.
    Plane* groundPlane(ObjectId id, int type, Vector3 where, double heading, std::uint8_t mode) {
        Plane* plane = flyingPlane(id, type, 0.0, heading, base->groundLevel, where);
        plane->onGround = 1;
        plane->aiMode = mode;
        plane->taxiNode = plane->taxiDestination = -1;
        plane->apronSlot = plane->helipadSlot = -1;
        return plane;
    }
    Flight* basedFlight(std::vector<ObjectId> members, std::uint8_t mode) {
        Flight* flight = flightOf(members);
        flight->homeAirbase = flight->landAirbase = 0;
        flight->runway = 0;
        flight->mode = mode;
        return flight;
    }
    // Loads the plane into the AI's working record as the plane AI's pass does.
    void load(Plane* plane) {
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = plane->id;
        s.typeRow = &PlaneTypeTable[plane->type];
        s.flight = GetFlightSlot(plane->flight);
        s.stepTime = s.aiStepTime = s.timeStep = 0.02;
        LoadPlaneIntoFlightModel(plane);
        if (s.typeRow->role == ROLE_HELICOPTER)
            PrepareHelicopterStep();
        else
            PrepareFixedWingStep();
    }
    Airbase* base = nullptr;
    GeneralFlightState& s = GeneralFlight;
};
