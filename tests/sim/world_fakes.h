// Test support for the world stores: one recording fake that takes the place
// of the shape, network and side services the stores call and of the radio's
// posting (the RadioSend slot); it logs each call or message as one line and
// answers from settings the test makes; and a fixture
// that sets up empty plane, flight and mission stores around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/flights.h"
#include "sim/objects.h"
#include "sim/wpalien.h"

struct WorldFake {
    // One line per call: "ssLoad f14", "ssRunSequence 3 89", "radio 136 m:0,5,16,2,1 av:7,2,0,1", ...
    std::vector<std::string> calls;
    // Settings the fake answers from.
    bool everyoneEnemies = false;              // AreEnemies of two different allegiances
    std::uint8_t groundAllegiance = 255;       // GetAllegianceAt
    std::uint8_t neutralAllegiance = 255;      // AreNeutral(a, b) when either is this one
    std::uint8_t allegianceSide = 0;           // GetAllegianceSide
    std::int16_t nextInstance = 1;             // what ssLoad hands out next
    bool ssLoadFails = false;                  // ssLoad answers -1
    ObjectId netPlayerPlane = -1;              // IsNetPlayerPlaneId / IsNetPlayerPlaneInGame
    std::int16_t netPlayerFlight = -1;         // IsNetPlayerInFlight

    // The calls whose line starts with the prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
};
extern WorldFake Fake;
// The side hooks answering from Fake, installed at start; a test of the real
// side tables clears SideHooks and puts these back after it.
struct SideQueryHooks;
extern const SideQueryHooks FakeSideHooks;

// Empty stores (planes, 800 flights, missions) and default game state for each
// test; freed afterwards.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates a live plane of the type in the store.
    Plane* makePlane(ObjectId id, std::uint8_t type = 2, std::uint8_t allegiance = 0);
    // Takes the next flight off the stack and makes it a flight in use of the
    // given planes (wing positions by order), mode CRUISING, active.
    Flight* makeFlight(std::vector<ObjectId> members, std::uint8_t allegiance = 0, std::uint8_t type = 2);
};
