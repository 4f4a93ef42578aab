// The custom combat screen's logic: its gadget names, its registration with
// the front end, the opening (defaults, the last fight restored, the allies
// of a network game) and the buttons' effects on the record.
#include "missions/customscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/package_pending.h"
#include "gui/screentab.h"
#include "missions/custom.h"
#include "net/customnet_pending.h"
#include "net/level_pending.h"
#include "planner/sky_pending.h"
#include "sim/gamestate.h"
#include "tests/support/fatal_throw.h"

namespace {

std::vector<std::string> Warnings;
int recordWarning(const char* text, int) {
    Warnings.push_back(text);
    return 2;  // stay on the screen
}

class CustomScreen : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = CustomWarning;
        CustomWarning = recordWarning;
        Warnings.clear();
        CustomCombatActive = 0;
        NetGameActive = 0;
        CustomScreenChoices = CustomChoices{CUSTOM_AIRCRAFT, 2, 1, 1, CUSTOM_AIR, {CUSTOM_PLAYER_TYPE, 0, 32}};
        for (NetPlayer& player : NetPlayers) player.status = 0;
    }
    void TearDown() override {
        CustomWarning = saved_;
        CustomCombatActive = 0;
        NetGameActive = 0;
        for (NetPlayer& player : NetPlayers) player.status = 0;
    }
    static void press(int gadget) {
        GuiEvent event;
        event.kind = DM_BUTTONPRESSED;
        event.b = gadget;
        CustomEvent(&event);
    }
    static std::vector<int> sides() {
        std::vector<int> out;
        for (std::int32_t i = CustomDetails.first; i != -1 && out.size() <= CUSTOM_ENTRIES; i = CustomDetails.entries[i].next)
            out.push_back(CustomDetails.entries[i].side * 10 + CustomDetails.entries[i].number);
        return out;
    }
    int (*saved_)(const char*, int) = nullptr;
};

}  // namespace

TEST_F(CustomScreen, EveryGadgetNameHasItsIdAndOthersAreFatal) {
    for (int id = 0; id < CUSTOM_GADGETS; ++id) EXPECT_EQ(CustomGetGagetId(CustomGadgetNames[id]), id);
    EXPECT_EQ(CustomGetGagetId("cust_weap"), 59);
    EXPECT_EQ(CustomGetGagetId("t1"), 60);
    ThrowingFatalScope fatal;
    EXPECT_FATAL(CustomGetGagetId("Cancel"), "Cannot find Gadget Cancel in custom xlate table");
}

TEST_F(CustomScreen, BuildRegistersTheHandlersAndTheLookup) {
    BuildCustomCombat();
    EXPECT_EQ(GuiEventHandlers[CUSTOM_WINDOW_ID], CustomEvent);
    EXPECT_EQ(ScreenFrames[CUSTOM_WINDOW_ID], CustomFrame);
    EXPECT_EQ(FindScreenRow("custom")->lookup, CustomGetGagetId);
}

TEST_F(CustomScreen, OpeningMakesTheDefaultsOrRestoresTheLastFight) {
    const int loads = SkyBackdropLoads;
    OpenCustomCombatScreen();
    EXPECT_EQ(sides(), (std::vector<int>{2, 12}));  // an allied pair, an enemy pair
    EXPECT_EQ(CustomDetails.entries[CustomDetails.edited].side, CUSTOM_ENEMY);
    EXPECT_EQ(SkyBackdropLoads, loads + 1);

    CustomDetails.entries[1].number = 3;
    CustomDetails.entries[1].range = 2;
    CustomDetails.entries[1].loads[4] = 6;
    CustomDetails.location = CUSTOM_SEA;
    CustomDetails.timeOfDay = 2;
    CustomFlownDetails = CustomDetails;
    CustomCombatActive = 1;
    OpenCustomCombatScreen();
    EXPECT_EQ(sides(), (std::vector<int>{2, 13}));
    EXPECT_EQ(CustomDetails.entries[1].range, 2);
    EXPECT_EQ(CustomDetails.entries[1].loads[4], 6);
    EXPECT_EQ(CustomDetails.location, CUSTOM_SEA);
    EXPECT_EQ(SkyBackdropTime, 2);

    // A network game of six joined players: allied entries of four and two,
    // then the last fight's enemy entries only.
    NetGameActive = 1;
    for (int n = 0; n < 6; ++n) NetPlayers[n].status = 2;
    OpenCustomCombatScreen();
    EXPECT_EQ(sides(), (std::vector<int>{4, 2, 13}));
    EXPECT_EQ(CustomDetails.entries[0].range, CustomFlownDetails.entries[0].range);
    CustomCombatActive = 0;
    CustomScreenChoices.number = 1;  // a new entry takes the screen's number
    OpenCustomCombatScreen();
    EXPECT_EQ(sides(), (std::vector<int>{4, 2, 11}));
}

TEST_F(CustomScreen, ButtonsEditTheRecord) {
    OpenCustomCombatScreen();
    CustomEntry& enemy = CustomDetails.entries[1];
    struct Case {
        int gadget;
        int (*read)();
        int expected;
    };
    const Case cases[] = {
        {11, [] { return int{CustomDetails.entries[1].number}; }, 3},
        {28, [] { return int{CustomDetails.location}; }, CUSTOM_DESERT},
        {30, [] { return int{CustomDetails.location}; }, CUSTOM_SEA},
        {29, [] { return int{CustomDetails.location}; }, CUSTOM_HILLS},
        {33, [] { return int{CustomDetails.timeOfDay}; }, 2},
        {33, [] { return SkyBackdropTime; }, 2},
        {35, [] { return int{CustomDetails.advantage}; }, CUSTOM_ADV_ENEMY},
        {50, [] { return int{CustomDetails.entries[1].range}; }, 2},
        {55, [] { return int{CustomDetails.entries[1].altitude}; }, CUSTOM_RANDOM},
        {56, [] { return int{CustomDetails.entries[1].weapons}; }, CUSTOM_GUNS},
        {7, [] { return int{CustomDetails.entries[1].weapons}; }, CUSTOM_GUNS},  // does nothing
    };
    for (const Case& c : cases) {
        press(c.gadget);
        EXPECT_EQ(c.read(), c.expected) << "gadget " << c.gadget;
    }
    EXPECT_TRUE(Warnings.empty());

    // Only the first changed choice goes into the entry per event.
    CustomScreenChoices.range = 0;
    CustomScreenChoices.altitude = 0;
    press(7);
    EXPECT_EQ(enemy.range, 0);
    EXPECT_EQ(enemy.altitude, CUSTOM_RANDOM);
    press(7);
    EXPECT_EQ(enemy.altitude, 0);

    press(42);  // the enemy entry becomes ground vehicles of the last ground type
    EXPECT_EQ(enemy.kind, CUSTOM_GROUND);
    press(59);
    EXPECT_EQ(Warnings, std::vector<std::string>{"There are no weapon packages associated with this aircraft."});
    press(41);
    press(59);
    EXPECT_EQ(PackageSelectionType, enemy.type);
    EXPECT_EQ(PackageSelectionLoads, enemy.loads);
    EXPECT_EQ(enemy.weapons, CUSTOM_CUSTOM_LOADS);

    press(13);  // a new enemy entry of the current kind and the screen's number
    EXPECT_EQ(sides(), (std::vector<int>{2, 13, 13}));
    EXPECT_EQ(CustomDetails.entries[2].kind, CUSTOM_AIRCRAFT);
    press(14);  // and away again
    EXPECT_EQ(sides(), (std::vector<int>{2, 13}));
    EXPECT_EQ(CustomDetails.edited, 1);
}

TEST_F(CustomScreen, LeavingAndFlyingFollowTheGameKind) {
    OpenCustomCombatScreen();
    // At sea with a ground entry the player stays on the screen when asked.
    CustomDetails.location = CUSTOM_SEA;
    CustomDetails.entries[1].kind = CUSTOM_GROUND;
    press(1);
    EXPECT_EQ(Warnings, std::vector<std::string>{"This is a sea based mission. Ground vehicles selected will be ignored"});
    EXPECT_EQ(CustomCombatActive, 0);
    // In a network game leaving goes to the create-game screen and keeps the fight.
    NetGameActive = 1;
    CustomCombatActive = 1;
    const int opens = CreateGameScreenOpens;
    press(0);
    EXPECT_EQ(CreateGameScreenOpens, opens + 1);
    EXPECT_EQ(CustomCombatActive, 1);
}
