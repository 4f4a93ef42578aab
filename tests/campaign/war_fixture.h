// A small campaign for the war-state tests: NATO (side 0, the player's: USA,
// UK, EGYPT) against ARAB_COALITION (side 1: YEMEN, SUDAN), the rest on the
// neutral side 2; sides 0 and 1 enemies. Game mode 3 at 10:50 with the last
// tick at that hour and quarter; the fakes' log empty.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "campaign/rank.h"
#include "campaign/war_pending.h"
#include "campaign/warsave.h"
#include "campaign/warstate.h"
#include "core/gametime.h"
#include "gui/roster.h"
#include "input/keycmd.h"
#include "platform/paths.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "tests/campaign/war_fakes.h"

constexpr std::uint8_t USA = 0, UK = 2, SAUDI = 4, YEMEN = 5, EGYPT = 6, SUDAN = 7, ERITREA = 9;

class WarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ClearWarState();
        ResetWarState();
        ResetWarClock();
        resetWarFakes();
        SideCount = 3;
        SideProtagonist[0] = 0;  // NATO
        SideProtagonist[1] = 3;  // ARAB_COALITION
        SideProtagonist[2] = 6;  // NEUTRAL_NATIONS
        for (int a = 0; a < NUM_ALLEGIANCES; ++a) SideMembership[2][a] = 1;
        for (std::uint8_t a : {USA, UK, EGYPT}) join(0, a);
        for (std::uint8_t a : {YEMEN, SUDAN}) join(1, a);
        for (int s = 0; s < 3; ++s)
            for (int t = 0; t < 3; ++t) SideRelation[s][t] = s == t ? RELATION_ALLY : RELATION_NEUTRAL;
        SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
        PlayerSide = 0;
        GameMode = GAME_MODE_CAMPAIGN;
        Paused = PauseRequest = 0;
        LevelEnd = 0;
        PlayState = 0;
        FrameTicks = 1;
        CheatMode = 0;
        SortieInProgress = 0;
        WarRoomPage = 0;
        WarRoomRefreshRequest = 0;
        GameClock = GameTime{0, 10, 50, 0, 0};
        CampaignWar.lastTickHour = 10;
        CampaignWar.lastQuarter = 3;
        CampaignWar.warHour = 20;
        CampaignWar.endHour = 500;
        // CTest runs the tests of a program as processes at once: each has its save.
        std::strcpy(CampaignName, saveName().c_str());
        std::strcpy(PilotDirectory, "c:\\");
    }
    void TearDown() override {
        if (IsPlayerRecordOpen()) RecordPlayerMission(0);
        std::error_code ignored;
        std::filesystem::remove(plat::hostPath(("c:\\" + saveName() + ".sav").c_str(), false), ignored);
        SideCount = 0;
        GameMode = 0;
        LevelEnd = 0;
    }

    static std::string saveName() { return "warstate_test_" + std::to_string(getpid()); }
    static void join(int side, std::uint8_t allegiance) {
        for (int s = 0; s < MAX_SIDES; ++s) SideMembership[s][allegiance] = 0;
        SideMembership[side][allegiance] = 1;
    }
    static void setAttack(int side, int entry, int targetClass, int threshold, int duration) {
        TcomAttack& a = CampaignWar.protagonists[side].attacks[entry];
        a.targetClass = static_cast<std::int16_t>(targetClass);
        a.threshold = static_cast<std::uint8_t>(threshold);
        a.duration = static_cast<std::int16_t>(duration);
    }
    // The game clock moves to the time and the war step runs one frame.
    static void frameAt(int hour, int minute) {
        GameClock.hour = static_cast<std::int16_t>(hour);
        GameClock.minute = static_cast<std::int16_t>(minute);
        CampaignFrameStep();
    }
};
