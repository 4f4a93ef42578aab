// Test support for the radio: a recording fake in place of the services the
// radio and the plane receiver call that are not built (the other receiver
// classes, threat warnings, tanker contact, store releases, the AI mode
// change, the sides and airbases), and a fixture with a small world: the
// player's plane and flight, an allied plane near and one far, a hostile
// plane, the side's AWACS, and the cockpit queues made for the flight.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/flights.h"
#include "sim/objects.h"
#include "sim/wpalien.h"
#include "tests/support/fatal_throw.h"

struct RadioFake {
    // One line per call: "Flight 60 m:0,3,16,1", "WarnRadarLock 2 5", ...
    std::vector<std::string> calls;
    std::uint8_t hostileAllegiance = 1;   // AreEnemies(a, b) when exactly one of them is this one
    ObjectId sideAwacs = -1;              // GetSideAwacsPlane
    int airbases = 0;                     // GetAirbaseCount
    std::uint8_t airbaseAllegiance = 0;   // GetAirbaseAllegiance
    std::int32_t taxiDestinations = 0;    // IsAirbaseTaxiDestination: 0 .. this - 1
    bool refuseMode = false;              // SetPlaneAIMode refuses

    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
};
extern RadioFake Radio;

// "k:<kind> m:<words>" with trailing zero words left out.
std::string describeBlock(const std::int32_t* block, int size);

class RadioWorldTest : public ::testing::Test {
protected:
    // Plane ids of the small world.
    static constexpr ObjectId PLAYER = 1;
    static constexpr ObjectId WINGMAN = 2;
    static constexpr ObjectId ALLY_NEAR = 3;
    static constexpr ObjectId ALLY_FAR = 4;
    static constexpr ObjectId HOSTILE = 5;
    static constexpr ObjectId AWACS = 6;

    void SetUp() override;
    void TearDown() override;

    Plane* makePlane(ObjectId id, std::uint8_t allegiance, double northMetres);
    Flight* makeFlight(std::vector<ObjectId> members, std::uint8_t allegiance);
    // Fills the cockpit queue with n messages nobody hears.
    void fillQueue(int n);

    std::int16_t playerFlight_ = -1;
    std::int16_t allyFlight_ = -1;
    std::int16_t farFlight_ = -1;
    std::int16_t hostileFlight_ = -1;
    std::int16_t awacsFlight_ = -1;
    ThrowingFatalScope fatalThrows_;
};
