// Runway control on small airbases of our own templates: the queues and their
// radio calls, the wind's runway choice, cratering and repair.
#include "sim/runway.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "core/vecmath.h"
#include "sim/airbase.h"
#include "sim/weapons.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

namespace {

// Two airbases share the same shape of template: runways at headings 0 and pi/2, both 2000 × 50 m
// with direction 1.
class RunwayControl : public WorldTest {
protected:
    AirbaseTemplate templ[2]{};
    Airbase bases[2]{};

    void SetUp() override {
        WorldTest::SetUp();
        WorldWindDirection = 0.0;
        for (int b = 0; b < 2; ++b) {
            templ[b].runwayCount = 2;
            templ[b].runways[0].heading = 0.0;
            templ[b].runways[1].heading = kPi / 2;
            for (AirbaseRunway& r : templ[b].runways) {
                r.direction = 1;
                r.length = 2000.0;
                r.width = 50.0;
            }
            bases[b].templ = &templ[b];
            bases[b].number = b;
            for (RunwaySlots& s : bases[b].runwaySlots)
                for (int w = 0; w < RunwaySlots::WORDS; ++w) s.words[w] = w == RunwaySlots::DAMAGE ? 0 : -1;
        }
        // Airbases points into this fixture, so TearDown nulls it before the arrays go away.
        Airbases = bases;
        AirbaseCount = 2;
        // The remembered state of every airbase back to "all open".
        for (int b = 0; b < 2; ++b) UpdateAirbase(b);
        Fake.calls.clear();
    }
    void TearDown() override {
        Airbases = nullptr;
        AirbaseCount = 0;
        WorldTest::TearDown();
    }
    std::int16_t flight(std::uint8_t mode = AI_CRUISING) {
        Flight* f = makeFlight({});
        f->mode = mode;
        // Callsign 20 + id and number id make each flight's radio text predictable.
        f->callsign = static_cast<std::int16_t>(20 + f->id);
        f->callsignNumber = static_cast<std::uint8_t>(f->id);
        f->homeAirbase = 0;
        return f->id;
    }
    std::int16_t* words(int airbase, int runway) { return bases[airbase].runwaySlots[runway].words; }
    std::vector<std::string> radio() const { return Fake.callsStartingWith("radio"); }
};

TEST_F(RunwayControl, FullHoldQueueGivesNoRunwayAndNoMessage) {
    flight();  // flight 0: the ids below are not 0, which the recorder would drop as trailing words
    // Both a and b are given runway 0 and send one radio call each.
    const std::int16_t a = flight(), b = flight(), c = flight();
    EXPECT_EQ(RequestTakeoffRunway(a, 0), 0) << "runway 0 is the take-off runway";
    EXPECT_EQ(RequestTakeoffRunway(b, 0), 0);
    ASSERT_EQ(radio().size(), 2u);
    // Airbase 0, flight a, runway 0, no start node; callsign, number, designator 0.
    EXPECT_EQ(radio()[0], "radio 97 m:12,0,16," + std::to_string(a) + ",0,-1 av:" + std::to_string(20 + a) + "," +
                              std::to_string(a));
    // The hold queue has no room left after a and b, so c's join returns 0.
    EXPECT_EQ(JoinHoldQueue(0, 0, c), 0);
    EXPECT_EQ(RequestTakeoffRunway(c, 0), 0);
    EXPECT_EQ(radio().size(), 2u) << "a full hold queue sends nothing";
    EXPECT_EQ(JoinHoldQueue(0, 0, a), 1) << "a flight already queued keeps its place";
}

TEST_F(RunwayControl, LandingQueuePlaces) {
    const std::int16_t a = flight(), b = flight(), c = flight();
    // Places are numbered from 1; a flight that joins again keeps its number.
    EXPECT_EQ(JoinLandingQueue(0, 0, a), 1);
    EXPECT_EQ(JoinLandingQueue(0, 0, b), 2);
    EXPECT_EQ(JoinLandingQueue(0, 0, c), 3);
    EXPECT_EQ(JoinLandingQueue(0, 0, b), 2);
    // Places 4 to 6 fill up, so a seventh flight is refused with 0.
    for (int n = 0; n < 3; ++n) JoinLandingQueue(0, 0, flight());
    EXPECT_EQ(JoinLandingQueue(0, 0, flight()), 0) << "six places";
}

TEST_F(RunwayControl, LeavingTheApproachCallsTheQueueForward) {
    const std::int16_t leaving = flight(AI_LANDING);
    const std::int16_t others[3] = {flight(AI_LANDING), flight(AI_LANDING), flight(AI_LANDING)};
    const std::int16_t queued[3] = {flight(), flight(), flight()};
    JoinApproachQueue(0, 0, leaving);
    for (std::int16_t f : others) JoinApproachQueue(0, 0, f);
    for (std::int16_t f : queued) JoinLandingQueue(0, 0, f);
    // The leaving flight takes the runway, queued[0] is called to the approach with a 113 call,
    // and the two flights behind it get 121 calls that differ only in flight and final number, 5
    // then 6.
    LeaveApproachQueue(0, 0, leaving);
    EXPECT_EQ(words(0, 0)[RunwaySlots::RUNWAY], leaving);
    const std::vector<std::string> calls = radio();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].substr(0, 10), "radio 113 ");
    EXPECT_NE(calls[0].find("m:12,0,16," + std::to_string(queued[0]) + " "), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1], "radio 121 m:12,0,16," + std::to_string(queued[1]) + " av:0," +
                            std::to_string(20 + queued[1]) + "," + std::to_string(queued[1]) + ",0,1,5");
    EXPECT_EQ(calls[2], "radio 121 m:12,0,16," + std::to_string(queued[2]) + " av:0," +
                            std::to_string(20 + queued[2]) + "," + std::to_string(queued[2]) + ",0,1,6");
    EXPECT_EQ(words(0, 0)[RunwaySlots::LANDING_QUEUE], queued[1]);
    // The landing queue shifts up to queued[1], queued[2], leaving the third place empty.
    EXPECT_EQ(words(0, 0)[RunwaySlots::LANDING_QUEUE + 2], -1);
}

TEST_F(RunwayControl, EveryEmptyApproachPlaceCallsOneFlight) {
    const std::int16_t leaving = flight(AI_LANDING), third = flight(AI_LANDING);
    const std::int16_t queued[2] = {flight(), flight()};
    JoinApproachQueue(0, 0, leaving);
    // After the leaving flight goes, places 0 and 1 are empty, so two queued flights should be
    // called.
    words(0, 0)[RunwaySlots::APPROACH + 2] = third;  // place 2 taken, place 1 empty
    for (std::int16_t f : queued) JoinLandingQueue(0, 0, f);
    LeaveApproachQueue(0, 0, leaving);
    int called = 0;
    // rfind with position 0 is a prefix test.
    for (const std::string& call : radio()) called += call.rfind("radio 113 ", 0) == 0;
    EXPECT_EQ(called, 2);
}

TEST_F(RunwayControl, HoldingFlightIsClearedOntoTheRunway) {
    const std::int16_t holding = flight(AI_WAITING_ON_HOLD), next = flight();
    words(0, 0)[RunwaySlots::HOLD] = holding;
    JoinHoldQueue(0, 0, next);
    // One update moves the holding flight onto the runway, advances the hold queue and sends a
    // single 98 call.
    UpdateRunway(0, 0);
    EXPECT_EQ(words(0, 0)[RunwaySlots::RUNWAY], holding);
    EXPECT_EQ(words(0, 0)[RunwaySlots::HOLD], -1);
    EXPECT_EQ(words(0, 0)[RunwaySlots::HOLD_QUEUE], -1) << "the queue advanced";
    ASSERT_EQ(radio().size(), 1u);
    EXPECT_EQ(radio()[0].substr(0, 9), "radio 98 ");
    // On the runway: kept while waiting, released once taking off.
    UpdateRunway(0, 0);
    EXPECT_EQ(words(0, 0)[RunwaySlots::RUNWAY], holding);
    // Only once the flight is taking off does the update free the runway.
    GetFlightSlot(holding)->mode = AI_TAKING_OFF;
    UpdateRunway(0, 0);
    EXPECT_EQ(words(0, 0)[RunwaySlots::RUNWAY], -1);
}

TEST_F(RunwayControl, InactiveFlightsLeaveEveryQueue) {
    const std::int16_t gone = flight(), behind = flight(), last = flight();
    for (std::int16_t f : {gone, behind, last}) JoinLandingQueue(0, 0, f);
    JoinApproachQueue(0, 0, gone);
    JoinApproachQueue(0, 0, behind);
    // The flights behind the deactivated one shift up one place in both queues.
    GetFlightSlot(gone)->active = 0;
    UpdateRunway(0, 0);
    EXPECT_EQ(words(0, 0)[RunwaySlots::LANDING_QUEUE], behind);
    EXPECT_EQ(words(0, 0)[RunwaySlots::LANDING_QUEUE + 1], last);
    EXPECT_EQ(words(0, 0)[RunwaySlots::LANDING_QUEUE + 2], -1);
    EXPECT_EQ(words(0, 0)[RunwaySlots::APPROACH], behind);
    EXPECT_EQ(words(0, 0)[RunwaySlots::APPROACH + 1], -1);
}

TEST_F(RunwayControl, WindChoosesTheRunwayAndItsDirection) {
    // Heading 0.0 against a wind from 0.1 rad: d2 = pi - 0.1 beats d1 = 2 pi - 0.1.
    templ[0].runwayCount = 1;
    WorldWindDirection = 0.1;
    ChooseActiveRunways(0);
    EXPECT_EQ(bases[0].landingRunway, 0);
    // Landing against the wind on the heading-0 runway reverses its direction to -1.
    EXPECT_EQ(templ[0].runways[0].direction, -1);
    // Three open runways: the landing one first, the take-off one among the others.
    templ[1].runwayCount = 3;
    // Runway 1 lines up exactly with the pi/2 wind and lands; runway 2, 0.05 rad off, takes off in
    // its own direction.
    templ[1].runways[2].heading = kPi / 2 + 0.05;
    WorldWindDirection = kPi / 2;
    ChooseActiveRunways(1);
    EXPECT_EQ(bases[1].landingRunway, 1);
    EXPECT_EQ(bases[1].takeoffRunway, 2);
    EXPECT_EQ(templ[1].runways[2].direction, 1);
}

TEST_F(RunwayControl, CrateredRunwayIsRepairedIn100Updates) {
    WorldWindDirection = 0.0;
    bases[0].landingRunway = bases[0].takeoffRunway = 0;
    const std::int16_t waiting = flight(), approaching = flight(AI_LANDING);
    JoinHoldQueue(0, 0, waiting);
    JoinApproachQueue(0, 0, approaching);
    words(0, 0)[RunwaySlots::DAMAGE] = 100;
    // The first update moves both duties and every waiting or approaching flight to runway 1, and
    // takes damage from 100 to 99.
    UpdateAirbase(0);
    EXPECT_EQ(bases[0].landingRunway, 1) << "the other runway serves both";
    EXPECT_EQ(bases[0].takeoffRunway, 1);
    EXPECT_EQ(GetFlightSlot(waiting)->runway, 1);
    EXPECT_EQ(GetFlightSlot(approaching)->runway, 1);
    EXPECT_EQ(words(0, 0)[RunwaySlots::DAMAGE], 99);
    // 98 more updates bring the damage down to 1.
    for (int n = 1; n < 99; ++n) UpdateAirbase(0);
    EXPECT_EQ(words(0, 0)[RunwaySlots::DAMAGE], 1);
    EXPECT_EQ(bases[0].landingRunway, 1) << "still closed after 99 updates";
    // The 100th update reaches 0, and the wind at 0 gives landing back to runway 0.
    UpdateAirbase(0);
    EXPECT_EQ(words(0, 0)[RunwaySlots::DAMAGE], 0);
    EXPECT_EQ(bases[0].landingRunway, 0) << "open again after 100";
}

TEST_F(RunwayControl, EachAirbaseRemembersItsOwnRunways) {
    // Airbase 1 cratered while airbase 0 is open: airbase 1 still moves its
    // traffic, though the last update (airbase 0's) found no damage.
    words(1, 0)[RunwaySlots::DAMAGE] = 100;
    UpdateAirbase(0);
    UpdateAirbase(1);
    EXPECT_EQ(bases[1].landingRunway, 1);
    // A second crater during the repair is a new state as well.
    words(1, 1)[RunwaySlots::DAMAGE] = 100;
    UpdateAirbase(1);
    // With both runways cratered, no runway is open.
    EXPECT_EQ(CountOpenRunways(1), 0);
    EXPECT_EQ(bases[1].landingRunway, 1) << "no open runway: the choice stays";
}

TEST_F(RunwayControl, WeaponsCraterRunways) {
    Weapon weapon{};
    // Both runways of airbase 0 cross at its tile centre, where the weapon lands.
    bases[0].position[0] = bases[0].position[1] = 0.0;
    struct Case {
        int type;
        int result, damage;
    } cases[] = {{36, 1, 100}, {42, 1, 100}, {46, 1, 100}, {49, 1, 100}, {43, 0, 40}, {1, 0, 40}, {50, 0, 40}};
    for (const Case& c : cases) {
        // Damage is reset for every case, so each result stands alone.
        words(0, 0)[RunwaySlots::DAMAGE] = 40;
        words(0, 1)[RunwaySlots::DAMAGE] = 0;
        weapon.type = static_cast<std::uint8_t>(c.type);
        weapon.pos = {0, 0, 0};
        EXPECT_EQ(WeaponHitsRunway(&weapon, 0), c.result) << c.type;
        EXPECT_EQ(words(0, 0)[RunwaySlots::DAMAGE], c.damage) << "type " << c.type << " leaves a repair as it is";
    }
    // Airbase 7 is beyond AirbaseCount 2.
    EXPECT_EQ(WeaponHitsRunway(&weapon, 7), 0) << "no such airbase";
}

TEST_F(RunwayControl, NumbersOutsideTheStoreDoNothing) {
    // Airbase 5, runway 4, airbase -1, airbase 200 and runway 9 all fall outside the two bases and
    // their slots: the calls return 0 and send no radio.
    EXPECT_EQ(JoinHoldQueue(5, 0, 1), 0);
    EXPECT_EQ(JoinLandingQueue(0, 4, 1), 0);
    EXPECT_EQ(IsRunwayFree(-1, 0), 0);
    UpdateAirbase(200);
    RepairRunway(0, 9);
    EXPECT_TRUE(radio().empty());
}

TEST_F(RunwayControl, DesignatorsAndFiveDegreeRounding) {
    EXPECT_EQ(RunwayDesignator(0.0), 0);
    EXPECT_EQ(RunwayDesignator(kPi / 2), 9);
    // Negative headings wrap: -90 degrees becomes 270, designator 27.
    EXPECT_EQ(RunwayDesignator(-kPi / 2), 27);
    EXPECT_EQ(RunwayDesignator(355.0 / 57.29577951), 0);
    EXPECT_EQ(RoundToFiveDegrees(0.0), 0);
    // Values round to the nearest 5 degrees: 7 → 5, 8 → 10, and 358 → 360, which wraps to 0.
    EXPECT_EQ(RoundToFiveDegrees(7.0 * 0.017453292), 5);
    EXPECT_EQ(RoundToFiveDegrees(8.0 * 0.017453292), 10);
    EXPECT_EQ(RoundToFiveDegrees(-kPi / 2), 270);
    EXPECT_EQ(RoundToFiveDegrees(358.0 * 0.017453292), 0);
}

}  // namespace
