// Which flights, ground units and weapons the recorder tracks, and what a
// sample stores in their slots.
#include <gtest/gtest.h>

#include <string>

#include "acmi/acmi.h"
#include "sim/gamestate.h"
#include "tests/acmi/acmi_fixture.h"

namespace {

// Scans every flight slot for `flightId` and returns the first slot holding it. -1 means the
// flight has no slot; the tests read that as "not tracked".
int slotOfFlight(int flightId) {
    for (int s = 0; s < ACMI_FLIGHT_SLOTS; ++s)
        if (ACMIFlightSlots[s].flightId == flightId) return s;
    return -1;
}

// Same scan over the weapon slots, matched on `weapon->id`. `weapon` is dereferenced, so it must
// point to a live weapon; -1 means the weapon is not placed.
int weaponSlotOf(const Weapon* weapon) {
    for (int s = 0; s < ACMI_WEAPON_SLOTS; ++s)
        if (ACMIWeaponSlots[s].weapon == weapon->id) return s;
    return -1;
}

using AcmiTracking = AcmiTest;

// A flight is tracked while both its north and east offsets from the player are within twelve
// tiles. 12.9 and -12.9 are kept on either axis, 13.0 and -13.0 are dropped, and 12.9 north with
// -12.9 east is kept because each axis is judged alone.
TEST_F(AcmiTracking, FlightsWithinTwelveTilesOnBothAxesCutTowardZero) {
    struct Case {
        double north, east;  // tiles from the player's flight
        bool tracked;
    } cases[] = {
        {12.5, 0, true}, {12.9, 0, true},  {13.0, 0, false},  {-12.9, 0, true}, {-13.0, 0, false},
        {0, 12.9, true}, {0, -12.9, true}, {0, 13.0, false},  {0, -13.0, false}, {12.9, -12.9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.north) + " north, " + std::to_string(c.east) + " east");
        // Flights, planes and slots are all emptied per case, so a slot taken in an earlier case
        // cannot satisfy or spoil this case's expectation.
        ResetFlightStore();
        ResetPlanes();
        ResetACMISlots();
        makePlayer();
        // The case's tile offsets become metres through TILE_METRES; the flight has the single
        // plane 10 and gets flight id 1, which the check below looks up.
        makeFlight({10}, 1, c.north * TILE_METRES, c.east * TILE_METRES);
        trackAllFlights();
        trackAllFlights();
        EXPECT_EQ(slotOfFlight(1) >= 0, c.tracked);
        EXPECT_EQ(slotOfFlight(0), 0) << "the player's own flight takes slot 0";
    }
}

// Ground groups use a six-tile range on each axis: 6.9 is kept (north, or south with east), 7.0 is
// dropped north or west. A tracked three-unit group fills exactly three ground slots, one per
// unit.
TEST_F(AcmiTracking, GroupsWithinSixTiles) {
    makePlayer();
    struct Case {
        double north, east;
        bool tracked;
    } cases[] = {{6.9, 0, true}, {-6.9, 6.9, true}, {7.0, 0, false}, {0, -7.0, false}};
    // Each case gets a fresh group id, so counting slots by `groupId` only ever counts this case's
    // group.
    std::int16_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.north) + " north, " + std::to_string(c.east) + " east");
        ResetACMISlots();
        // The group table and `numGroups` are cleared each case so the case's group is the only
        // candidate.
        for (Group*& slot : GroupSlots) slot = nullptr;
        numGroups = 0;
        makeGroup(id, 3, 1, c.north * TILE_METRES, c.east * TILE_METRES);
        // TrackACMIGroup looks at one candidate per call (see the next test), so MAX_GROUPS calls
        // give every table entry its turn.
        for (int i = 0; i < MAX_GROUPS; ++i) TrackACMIGroup();
        int slots = 0;
        for (const ACMIGroundSlot& slot : ACMIGroundSlots)
            if (slot.groupId == id) {
                ++slots;
                EXPECT_EQ(slot.side, 0) << "an enemy group";
            }
        EXPECT_EQ(slots, c.tracked ? 3 : 0);
        ++id;
    }
}

// Each TrackACMIGroup call takes the next group in turn. Calls 0, 1 and 2 bring the tracked count
// to 1, 2 and 3, with group g landing in slot g. Call 3 adds nothing because only three groups
// exist.
TEST_F(AcmiTracking, OneGroupCandidateAFrameInTurn) {
    makePlayer();
    for (std::int16_t g = 0; g < 3; ++g) makeGroup(g, 1, 1, 0, 0, g);
    for (int call = 0; call < 4; ++call) {
        SCOPED_TRACE(call);
        TrackACMIGroup();
        int tracked = 0;
        for (const ACMIGroundSlot& slot : ACMIGroundSlots) tracked += slot.groupId >= 0;
        // Worked through: call 0 gives 1, call 1 gives 2, call 2 gives 3, and call 3 stays at 3.
        EXPECT_EQ(tracked, call < 3 ? call + 1 : 3);
        if (call < 3) {
            EXPECT_EQ(ACMIGroundSlots[call].groupId, call);
        }
    }
}

// A group's units keep fixed slots in unit order. A destroyed member still holds its slot with
// `unit` -1 and the group's id, so later members do not shift. Once the group moves out of range,
// every slot it held is freed.
TEST_F(AcmiTracking, GroupLeavingFreesItsSlotsAndADestroyedMemberHoldsAnEmptySlot) {
    makePlayer();
    Group* group = makeGroup(2, 3, 0, 0, 0);
    // Marks the group's second unit destroyed before tracking, so its slot is created empty rather
    // than skipped.
    units_[1].status |= GBASED_DESTROYED;
    for (int i = 0; i < MAX_GROUPS; ++i) TrackACMIGroup();
    // Unit ids in slots are FIRST_GBASED_ID plus the unit's index in the group, so slot 2 holds
    // FIRST_GBASED_ID + 2.
    EXPECT_EQ(ACMIGroundSlots[0].unit, FIRST_GBASED_ID + 0);
    EXPECT_EQ(ACMIGroundSlots[1].unit, -1);
    EXPECT_EQ(ACMIGroundSlots[1].groupId, 2);
    EXPECT_EQ(ACMIGroundSlots[2].unit, FIRST_GBASED_ID + 2);
    EXPECT_EQ(ACMIGroundSlots[0].side, 1) << "an allied group";
    // Seven tiles north is past the six-tile range, so the next full round of turns releases all
    // three slots.
    group->posMetres[0] = 7 * TILE_METRES;
    for (int i = 0; i < MAX_GROUPS; ++i) TrackACMIGroup();
    for (const ACMIGroundSlot& slot : ACMIGroundSlots) EXPECT_EQ(slot.groupId, -1);
}

// Slot 0 is reserved for the player's flight. With it empty, the other flights share the remaining
// slots (19 here), and a surplus flight gets a slot only once one is freed and its own turn comes
// round.
TEST_F(AcmiTracking, SlotZeroIsKeptForThePlayerAndATwentiethFlightWaits) {
    makePlayer();
    // Twenty flights with plane ids 10, 20 … 200, spaced 1000 m apart northward.
    for (int f = 1; f <= 20; ++f) makeFlight({static_cast<ObjectId>(10 * f)}, 1, 1000.0 * f, 0);
    // Before the player's flight is a candidate, other flights never take slot 0.
    TrackACMIFlight();  // flight 0 is the first candidate: it takes slot 0
    EXPECT_EQ(ACMIFlightSlots[0].flightId, 0);
    ResetACMISlots();
    // The turn counter carries on past flight 0, so these twenty calls visit flights 1 to 20 once
    // each. Flights 1 to 19 take slots 1 to 19, and flight 20 finds none free because slot 0 stays
    // empty.
    for (int i = 0; i < 20; ++i) TrackACMIFlight();  // flights 1-20
    EXPECT_EQ(ACMIFlightSlots[0].flightId, -1);
    EXPECT_EQ(slotOfFlight(20), -1) << "19 slots for the others";
    TrackACMIFlight();  // the player's flight
    EXPECT_EQ(ACMIFlightSlots[0].flightId, 0);
    // Flight 3 leaves; flight 20 gets its slot on its next turn.
    FlightRecords[3].pos[0] = 20 * TILE_METRES;
    trackAllFlights();
    EXPECT_EQ(slotOfFlight(3), -1);
    // Flights 1 to 19 took slots in order, so flight 3 held slot 3, and flight 20 takes that freed
    // slot.
    EXPECT_EQ(slotOfFlight(20), 3);
}

// Even at the player's own position, a flight whose planes are all PLANE_DEAD, or whose `active`
// is 0, gets no slot.
TEST_F(AcmiTracking, AFlightWithoutLivePlanesOrInactiveIsNotTracked) {
    makePlayer();
    Flight* dead = makeFlight({10, 11}, 1, 0, 0);
    GetPlane(10)->status |= PLANE_DEAD;
    GetPlane(11)->status |= PLANE_DEAD;
    Flight* abstract = makeFlight({20}, 1, 0, 0);
    abstract->active = 0;
    trackAllFlights();
    EXPECT_EQ(slotOfFlight(dead->id), -1);
    EXPECT_EQ(slotOfFlight(abstract->id), -1);
}

// Losing a tracked flight writes one "has left the area" log line per member, in member order. The
// first member is named LEAD and the others by their position number.
TEST_F(AcmiTracking, ALeavingFlightWritesOneLineAMember) {
    makePlayer();
    Flight* flight = makeFlight({10, 11, 12}, 1, 0, 0);
    // Recording must be running for log lines to be written. One sample runs while the flight is
    // still tracked.
    StartACMIRecording();
    trackAllFlights();
    SampleACMI();
    // Thirteen tiles west is outside the twelve-tile range on the east axis.
    flight->pos[1] = -13 * TILE_METRES;
    trackAllFlights();
    EXPECT_EQ(slotOfFlight(flight->id), -1);
    StopACMIRecording();
    std::vector<std::pair<std::string, int>> leaving;
    for (const auto& line : fileLogLines())
        if (line.first.find("has left the area") != std::string::npos) leaving.push_back(line);
    ASSERT_EQ(leaving.size(), 3u);
    EXPECT_EQ(leaving[0].first, "12:34:56  f16 LEAD has left the area");
    EXPECT_EQ(leaving[1].first, "12:34:56  f16 2 has left the area");
    EXPECT_EQ(leaving[2].first, "12:34:56  f16 3 has left the area");
    for (const auto& line : leaving) EXPECT_EQ(line.second, 14);
}

// Weapon slots rank missiles over shells. Type 40 fills all but two slots and two type-1 shells
// fill the rest. A further shell, or a type-75 flare, only takes a free slot, so both are dropped.
// A new type-40 weapon evicts the first slot holding a shell.
TEST_F(AcmiTracking, WeaponSlotsMissilesDisplaceShellsAndShellsDisplaceNothing) {
    makePlayer();
    trackAllFlights();
    // The player's flight is tracked first so these weapons, launched by plane 0 with no target,
    // qualify for placement.
    for (int i = 0; i < ACMI_WEAPON_SLOTS - 2; ++i) makeWeapon(40, 0, -1);
    TrackACMIWeapons();
    Weapon* firstShell = makeWeapon(1, 0, -1);
    TrackACMIWeapons();
    Weapon* secondShell = makeWeapon(1, 0, -1);
    TrackACMIWeapons();
    for (const ACMIWeaponSlot& slot : ACMIWeaponSlots) ASSERT_GE(slot.weapon, 0);
    EXPECT_EQ(weaponSlotOf(firstShell), ACMI_WEAPON_SLOTS - 2);
    EXPECT_EQ(weaponSlotOf(secondShell), ACMI_WEAPON_SLOTS - 1);
    Weapon* shell = makeWeapon(1, 0, -1);
    Weapon* flare = makeWeapon(75, 0, -1);
    TrackACMIWeapons();
    EXPECT_EQ(weaponSlotOf(shell), -1) << "a shell takes only a free slot";
    EXPECT_EQ(weaponSlotOf(flare), -1) << "so does a flare";
    Weapon* missile = makeWeapon(40, 0, -1);
    TrackACMIWeapons();
    // The first shell sat in slot ACMI_WEAPON_SLOTS-2, the lower of the two shell slots, so the
    // missile replaces it while the second shell keeps its slot.
    EXPECT_EQ(weaponSlotOf(missile), ACMI_WEAPON_SLOTS - 2) << "the first slot holding a shell";
    EXPECT_EQ(weaponSlotOf(firstShell), -1);
    EXPECT_EQ(weaponSlotOf(secondShell), ACMI_WEAPON_SLOTS - 1);
    EXPECT_EQ(ACMIWeaponSlots[ACMI_WEAPON_SLOTS - 2].type, 40);
}

// A weapon is placed when its launcher or target is a tracked plane or tracked ground unit, and
// its launcher still exists. Plane 30 is untracked: it counts only when the other end is tracked.
// A launcher id matching nothing rules the weapon out even though it aims at the player. The slot
// colour comes from the launcher's side.
TEST_F(AcmiTracking, WhichWeaponsArePlaced) {
    makePlayer();
    // Twenty tiles north keeps plane 30 untracked, as the assertion below confirms.
    Flight* far = makeFlight({30}, 1, 20 * TILE_METRES, 0);
    makeGroup(1, 1, 1, 0, 0);
    trackAllFlights();
    for (int i = 0; i < MAX_GROUPS; ++i) TrackACMIGroup();
    ASSERT_EQ(slotOfFlight(far->id), -1);

    // `makeWeapon(type, launcher, target)`, with -1 for no target: this one is launched by the
    // player at plane 30.
    Weapon* fromPlayer = makeWeapon(40, 0, 30);
    Weapon* atPlayer = makeWeapon(40, 30, 0);
    // Launched by the tracked group's first unit at the untracked plane 30.
    Weapon* fromUnit = makeWeapon(50, FIRST_GBASED_ID, 30);
    Weapon* untracked = makeWeapon(40, 30, -1);
    Weapon* noLauncher = makeWeapon(40, 2222, 0);
    TrackACMIWeapons();
    // Shrapnel after the missiles: a missile placed later would take its slot.
    Weapon* shrapnel = makeWeapon(81, 30, -1);
    TrackACMIWeapons();
    EXPECT_GE(weaponSlotOf(fromPlayer), 0);
    EXPECT_GE(weaponSlotOf(atPlayer), 0);
    EXPECT_GE(weaponSlotOf(fromUnit), 0);
    EXPECT_EQ(weaponSlotOf(untracked), -1);
    EXPECT_EQ(weaponSlotOf(noLauncher), -1) << "a weapon whose launcher is gone";
    EXPECT_GE(weaponSlotOf(shrapnel), 0) << "shrapnel while a plane is tracked";
    EXPECT_EQ(ACMIWeaponSlots[weaponSlotOf(fromPlayer)].colour, ACMI_COLOUR_ALLY);
    EXPECT_EQ(ACMIWeaponSlots[weaponSlotOf(atPlayer)].colour, ACMI_COLOUR_ENEMY);

    // Without a tracked plane shrapnel stays out.
    ResetACMISlots();
    TrackACMIWeapons();
    EXPECT_EQ(weaponSlotOf(shrapnel), -1);
    // A neutral launcher gives the third colour.
    ResetACMISlots();
    // The player's flight is tracked again, and a second untracked flight (plane 40) is added 20
    // tiles out to act as the launcher.
    trackAllFlights();
    makeFlight({40}, 2, 20 * TILE_METRES, 0);
    Weapon* neutral = makeWeapon(40, 40, 0);
    TrackACMIWeapons();
    EXPECT_EQ(ACMIWeaponSlots[weaponSlotOf(neutral)].colour, ACMI_COLOUR_OTHER);
}

// At each sample, a slot is cleared if its weapon was deleted or its type changed since placement.
// A cleared slot's trail points are zeroed, while an unchanged weapon keeps its slot and trail.
TEST_F(AcmiTracking, FreedOrRetypedWeaponsLeaveAtTheSample) {
    makePlayer();
    trackAllFlights();
    Weapon* freed = makeWeapon(40, 0, -1);
    Weapon* retyped = makeWeapon(41, 0, -1);
    Weapon* kept = makeWeapon(42, 0, -1);
    TrackACMIWeapons();
    // The slot indices are saved before deletion, because `weaponSlotOf` can no longer find the
    // weapons afterwards.
    int freedSlot = weaponSlotOf(freed), retypedSlot = weaponSlotOf(retyped), keptSlot = weaponSlotOf(kept);
    SampleACMI();
    DeleteWeapon(freed);
    retyped->type = 43;
    SampleACMI();
    EXPECT_EQ(ACMIWeaponSlots[freedSlot].weapon, -1);
    EXPECT_EQ(ACMIWeaponSlots[retypedSlot].weapon, -1);
    EXPECT_EQ(ACMIWeaponSlots[keptSlot].weapon, kept->id);
    // A placed weapon's trail index starts at 0 and advances once per sample, so two samples give
    // 2.
    EXPECT_EQ(ACMIWeaponSlots[keptSlot].trailIndex, 2);
    for (const ACMIPoint& point : ACMIWeaponSlots[freedSlot].trail) EXPECT_EQ(point.x, 0);
}

TEST_F(AcmiTracking, SamplesOnlyPastFiveHundredMilliseconds) {
    makePlayer();
    SetACMIMode(1);
    SetACMIDisplayOn(1);
    // Frame steps are the mean of the last five frames; the first frame (no
    // previous one) and any frame after a gap over 500 ms count all five as 500.
    std::vector<int> sampled;
    // A sample is detected by a change in the player's first member trail index, since every
    // sample advances it.
    auto run = [&](int number, std::uint32_t ms) {
        int before = ACMIFlightSlots[0].members[0].trailIndex;
        frame(ms);
        if (ACMIFlightSlots[0].members[0].trailIndex != before) sampled.push_back(number);
    };
    run(1, 100);  // step 500: the accumulator reaches 500, not past it
    // Each sample takes 500 off the accumulator. Frame 2 gives 500+420=920, samples and keeps 420.
    // Frame 3 gives 760, leaving 260. Frame 4 gives 520, leaving 20. Frames 5 to 8 climb through
    // 200, 300, 400 and 500. Frame 9 reaches 600 and samples, leaving 100, and frame 14 reaches
    // 600 again.
    for (int f = 2; f <= 14; ++f) run(f, 100);
    // Steps 420, 340, 260, 180, then 100 a frame.
    EXPECT_EQ(sampled, (std::vector<int>{2, 3, 4, 9, 14}));
    sampled.clear();
    run(15, 700);  // a gap: step 500 again (100 + 500 passes 500)
    run(16, 100);  // step 420: 520
    run(17, 100);  // step 340: 360
    EXPECT_EQ(sampled, (std::vector<int>{15, 16}));
    sampled.clear();
    // While Paused is set, frames neither sample nor add to the accumulator.
    Paused = 1;
    for (int f = 18; f < 40; ++f) run(f, 100);
    EXPECT_TRUE(sampled.empty()) << "no sample while paused";
    Paused = 0;
    // After the pause each step is 100: frame 40 brings 360 to 460, frame 41 reaches 560 and
    // samples, and frame 42 leaves 160.
    run(40, 100);
    run(41, 100);
    run(42, 100);
    EXPECT_EQ(sampled, (std::vector<int>{41})) << "the accumulator kept 360 over the pause";
}

// Mode 1 alone, with neither the display on nor a recording started, never tracks anything, even
// over 50 frames.
TEST_F(AcmiTracking, NothingHappensWithoutTheDisplayOrARecording) {
    makePlayer();
    SetACMIMode(1);
    for (int f = 0; f < 50; ++f) frame(100);
    EXPECT_EQ(ACMIFlightSlots[0].flightId, -1);
}

// The plane trail wraps after 100 samples and the weapon trail after 20 (99 % 20 = 19, then 0). A
// sample writes at the advanced index, which is why the gun and hit flags land in point 1. The
// plane's `gunFired` is cleared when taken, so the following point carries no event.
TEST_F(AcmiTracking, TrailsWrapAndTheGunFlagIsTakenOnce) {
    makePlayer();
    trackAllFlights();
    Weapon* weapon = makeWeapon(40, 0, -1);
    TrackACMIWeapons();
    ACMIMemberSlot& player = ACMIFlightSlots[0].members[0];
    const int weaponSlot = weaponSlotOf(weapon);
    for (int i = 0; i < 99; ++i) SampleACMI();
    EXPECT_EQ(player.trailIndex, 99);
    EXPECT_EQ(ACMIWeaponSlots[weaponSlot].trailIndex, 99 % 20);
    SampleACMI();
    EXPECT_EQ(player.trailIndex, 0);
    EXPECT_EQ(ACMIWeaponSlots[weaponSlot].trailIndex, 0);

    Plane* plane = GetPlane(0);
    plane->gunFired = 1;
    // A hit logged on plane 0 before the sample is merged into the same point as the gun flag.
    LogACMIPlaneHit(0, 40);
    plane->pos.x = 4242;
    SampleACMI();
    EXPECT_EQ(player.trail[1].event, ACMI_EVENT_GUN | ACMI_EVENT_HIT);
    EXPECT_EQ(player.trail[1].x, 4242);
    EXPECT_EQ(player.current.x, 4242);
    EXPECT_EQ(plane->gunFired, 0);
    SampleACMI();
    EXPECT_EQ(player.trail[2].event, 0);
}

// A member links to the slot and member index of its air target only when that target is a tracked
// plane of another flight. Plane 11 is member 1 of the enemy slot. Untracked plane 20, no target
// (-1) and the player's own plane 0 all give ACMI_NO_LINK.
TEST_F(AcmiTracking, LinksOnlyToATrackedPlaneOfAnotherFlight) {
    makePlayer();
    makeFlight({10, 11}, 1, 0, 0);
    makeFlight({20}, 1, 20 * TILE_METRES, 0);  // not tracked
    trackAllFlights();
    int enemy = slotOfFlight(1);
    ASSERT_GT(enemy, 0);
    ACMIMemberSlot& player = ACMIFlightSlots[0].members[0];
    struct Case {
        ObjectId target;
        std::uint8_t slot, member;
    } cases[] = {{11, static_cast<std::uint8_t>(enemy), 1}, {20, ACMI_NO_LINK, ACMI_NO_LINK},
                 {-1, ACMI_NO_LINK, ACMI_NO_LINK}, {0, ACMI_NO_LINK, ACMI_NO_LINK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        GetPlane(0)->airTarget = c.target;
        SampleACMI();
        EXPECT_EQ(player.linkSlot, c.slot);
        EXPECT_EQ(player.linkMember, c.member);
    }
    // A mate of the same flight is no link either.
    GetPlane(10)->airTarget = 11;
    SampleACMI();
    EXPECT_EQ(ACMIFlightSlots[enemy].members[0].linkSlot, ACMI_NO_LINK);
}

// A ground unit's link comes from the target of its first turret, and only when its type has a
// nonzero `turretCount`. Unit 1 aims at plane 0, which gives slot 0, member 0. A target that is no
// plane, or a type with no turrets, gives no link.
TEST_F(AcmiTracking, AGroundUnitLinksToThePlaneItsFirstTurretAimsAt) {
    makePlayer();
    makeFlight({10, 11}, 1, 0, 0);
    makeGroup(0, 2, 1, 0, 0);
    Turret turrets[2] = {};
    turrets[0].target = 11;
    turrets[1].target = 0;
    // Each unit points at its own turret: unit 0 at the first, unit 1 at the second.
    units_[0].turrets = turrets;
    units_[1].turrets = &turrets[1];
    GBVTypes[3].turretCount = 1;
    trackAllFlights();
    for (int i = 0; i < MAX_GROUPS; ++i) TrackACMIGroup();
    SampleACMI();
    int enemy = slotOfFlight(1);
    EXPECT_EQ(ACMIGroundSlots[0].linkSlot, enemy);
    EXPECT_EQ(ACMIGroundSlots[0].linkMember, 1);
    EXPECT_EQ(ACMIGroundSlots[1].linkSlot, 0);
    EXPECT_EQ(ACMIGroundSlots[1].linkMember, 0);
    turrets[0].target = 20;  // no such plane
    GBVTypes[3].turretCount = 0;
    SampleACMI();
    EXPECT_EQ(ACMIGroundSlots[0].linkSlot, ACMI_NO_LINK);
    EXPECT_EQ(ACMIGroundSlots[1].linkSlot, ACMI_NO_LINK) << "a type without turrets";
}

TEST_F(AcmiTracking, NamesSidesAndTheNetworkTeamMap) {
    makePlayer();
    makeFlight({10, 11}, 1, 0, 0);
    makeFlight({20}, 2, 0, 0);
    makeGroup(0, 1, 2, 0, 0);
    trackAllFlights();
    for (int i = 0; i < MAX_GROUPS; ++i) TrackACMIGroup();
    SampleACMI();
    // The player's plane is named PILOT. Other members are named after the plane type, with LEAD
    // for the first member and the position number after it.
    EXPECT_STREQ(ACMIFlightSlots[0].members[0].name, "PILOT");
    EXPECT_EQ(ACMIFlightSlots[0].side, 1);
    EXPECT_STREQ(ACMIFlightSlots[slotOfFlight(1)].members[0].name, "f16 LEAD");
    EXPECT_STREQ(ACMIFlightSlots[slotOfFlight(1)].members[1].name, "f16 2");
    EXPECT_EQ(ACMIFlightSlots[slotOfFlight(1)].side, 0);
    EXPECT_EQ(ACMIFlightSlots[slotOfFlight(2)].side, 2);
    EXPECT_STREQ(ACMIGroundSlots[0].name, "T-72");
    EXPECT_EQ(ACMIGroundSlots[0].side, 2);

    // In a network game a flight flown by a player takes its side from the
    // player's team, and the plane shows the player's name.
    NetGameActive = 1;
    // `teamSides[team]` is the side expected for flight 1 when plane 11 is flown by a network
    // player on that team.
    const std::uint8_t teamSides[] = {4, 0, 3, 1, 2, 4};
    for (int team = 0; team < 6; ++team) {
        SCOPED_TRACE(team);
        TestNetPlayers[11] = {"Ann", team};
        // Slots are reset so each team's side and names are filled afresh instead of kept from the
        // last pass.
        ResetACMISlots();
        trackAllFlights();
        SampleACMI();
        EXPECT_EQ(ACMIFlightSlots[slotOfFlight(1)].side, teamSides[team]);
        EXPECT_STREQ(ACMIFlightSlots[slotOfFlight(1)].members[1].name, "Ann");
        EXPECT_STREQ(ACMIFlightSlots[slotOfFlight(1)].members[0].name, "f16 LEAD");
    }
}

}  // namespace
