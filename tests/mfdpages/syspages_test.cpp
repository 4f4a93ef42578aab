// The systems status and flight recorder pages and the systems report: the
// report's lines, types and order on the warning queue, the recorder page's
// space count, recording mark and its two switches through the mouse.
#include "cockpit/syspages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acmi/acmi.h"
#include "cockpit/buttons.h"
#include "cockpit/layouts.h"
#include "core/gametime.h"
#include "flight/damage.h"
#include "flight/sysdamage.h"
#include "sim/gamestate.h"
#include "tests/mfdpages/page_fixture.h"

namespace {

// One warning-queue entry. Its type here runs from 0, used for the heading lines, up to 3, used
// for the worst damage and fires.
struct Queued {
    std::string text;
    int type;
};

class SystemsPagesTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // dir_ comes from InstrumentFixture. Turning on AUTO RECORD in the switch test records
        // into this folder.
        std::filesystem::create_directories(dir_ / "acmi");  // where AUTO RECORD records
        ResetWarningText();
        // The space count starts at 100 and the game clock at zero, so the counting and mark tests
        // start from known values.
        FlightRecorderPage = {100, 1, 0, 0, 0, 0};
        GameClock = {};
    }
    void TearDown() override {
        // A recording started through the AUTO RECORD switch is stopped before the recorder is
        // closed.
        if (IsACMIRecording()) StopACMIRecording();
        CloseACMIRecording();
        PageFixture::TearDown();
    }
    static std::vector<Queued> queued() {
        std::vector<Queued> out;
        // Only the first queueCount entries are live, and they are copied in queue order.
        for (int i = 0; i < WarningText.queueCount; ++i) out.push_back({WarningText.queue[i], WarningText.queueTypes[i]});
        return out;
    }
    // The mouse pressed (or held) at (x, y) over the page drawn last.
    void mouse(std::int32_t x, std::int32_t y, std::int32_t state) { mfdHitHotArea(x, y, state, &page_); }
};

TEST_F(SystemsPagesTest, ReportHeadsEveryReportAndNeedsAPlayerPlane) {
    UpdateSystemsReport();
    const std::vector<Queued> q = queued();
    ASSERT_EQ(q.size(), 3u) << "an undamaged plane: the heading only";
    EXPECT_EQ(q[0].text, "#Q-71 SYSTEMS REPORT");
    EXPECT_EQ(q[1].text, "-------------------");
    EXPECT_EQ(q[2].text, "Q-71 SYSTEM BIOS V5.191#");
    // With no damage, the report is just its three heading lines, all of type 0.
    for (const Queued& line : q) EXPECT_EQ(line.type, 0);
    ResetWarningText();
    PlayerPlaneId = -1;
    UpdateSystemsReport();
    // With no player plane the report queues nothing, not even the heading.
    EXPECT_EQ(WarningText.queueCount, 0);
}

TEST_F(SystemsPagesTest, ReportLinesByDamageBand) {
    struct Case {
        int damage;
        std::string line;  // "" none
        int type;
    } cases[] = {{30, "", 0},          {31, "RADAR %69", 1}, {40, "RADAR %60", 1},
                 {41, "RADAR %59", 2}, {70, "RADAR %30", 2}, {71, "RADAR %29", 3}};
    for (const Case& c : cases) {
        ResetWarningText();
        plane()->damage[DAMAGE_RADAR] = static_cast<std::uint8_t>(c.damage);
        UpdateSystemsReport();
        const std::vector<Queued> q = queued();
        if (c.line.empty()) {
            EXPECT_EQ(q.size(), 3u) << c.damage;
            continue;
        }
        ASSERT_EQ(q.size(), 4u) << c.damage;
        EXPECT_EQ(q[3].text, c.line);
        EXPECT_EQ(q[3].type, c.type) << c.damage;
    }
}

TEST_F(SystemsPagesTest, FireWarningsFuelLeakAndLineOrder) {
    plane()->damage[DAMAGE_ENGINE_1] = 85;
    plane()->damage[DAMAGE_AC_GENERATOR] = 81;
    plane()->damage[DAMAGE_ENGINE_2] = 80;
    plane()->damage[DAMAGE_FUEL_SYSTEM] = 45;
    plane()->damage[DAMAGE_UNDERCARRIAGE] = 35;
    plane()->damage[DAMAGE_AVIONICS_FIRST + 2] = 50;  // the avionics line takes the worst of its systems
    UpdateSystemsReport();
    const std::vector<Queued> q = queued();
    // The fire warnings come first: engine 1 at 85 and the generator at 81 are on fire, engine 2
    // at 80 is not. The leak warning follows. The fuel system at 45 shows only as that warning and
    // has no percentage line of its own. The system lines then follow, here in alphabetical order,
    // with figures 100-81=19, 100-85=15, 100-80=20 and 100-35=65.
    const std::vector<Queued> expected = {
        {"WARNING - ENGINE 1 FIRE!", 3}, {"WARNING - AC GENERATOR FIRE!", 3},
        {"WARNING - FUEL LEAK!", 2},     {"AC GENERATOR %19", 3},
        {"AVIONICS %50", 2},             {"ENGINE 1 %15", 3},
        {"ENGINE 2 %20", 3},             {"UNDERCARRIAGE %65", 1},
    };
    ASSERT_EQ(q.size(), 3 + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(q[3 + i].text, expected[i].text) << i;
        EXPECT_EQ(q[3 + i].type, expected[i].type) << expected[i].text;
    }
}

TEST_F(SystemsPagesTest, SpaceCountsDownAndStartsAgain) {
    std::vector<int> shown;
    // Each drawing takes 2 from the space count: 100, 98, and so on down to 100 - 2 x 50 = 0 at
    // the 51st drawing. The 52nd drawing sees it back at 100.
    for (int draw = 1; draw <= 52; ++draw) {
        shown.push_back(FlightRecorderPage.space);
        DrawFlightRecorderPage(&page_);
    }
    EXPECT_EQ(shown[0], 100);
    EXPECT_EQ(shown[1], 98);
    EXPECT_EQ(shown[50], 0) << "the 51st drawing";
    EXPECT_EQ(shown[51], 100) << "the 52nd drawing";
    page_.detail = 0;
    DrawFlightRecorderPage(&page_);
    // The 52nd drawing in the loop left the count at 98, and a drawing at detail 0 leaves it
    // there.
    EXPECT_EQ(FlightRecorderPage.space, 98) << "detail 0 draws nothing and counts nothing";
}

TEST_F(SystemsPagesTest, RecordingMarkGrowsMovesAndShrinksBySecond) {
    // count, phase after the drawing at each game second.
    std::vector<std::pair<int, int>> seen;
    // The mark changes once per new game second: it grows from 1 to 6, holds at 6 for one second
    // with the shrinking flag set, falls back to 1, where the flag clears, and then grows again.
    for (int second = 1; second <= 14; ++second) {
        GameClock.second = static_cast<std::int16_t>(second);
        DrawFlightRecorderPage(&page_);
        DrawFlightRecorderPage(&page_);  // the same second changes nothing
        seen.emplace_back(FlightRecorderPage.markCount, FlightRecorderPage.markShrinking);
    }
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {6, 1},
                                                       {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(seen, expected);
    // With recording off, the mark stops: both its count and the second it last changed stay where
    // the loop left them, even though the clock has jumped to 40.
    FlightRecorderPage.recording = 0;
    GameClock.second = 40;
    DrawFlightRecorderPage(&page_);
    EXPECT_EQ(FlightRecorderPage.markCount, 3) << "paused: the mark stands still";
    EXPECT_EQ(FlightRecorderPage.markSecond, 14);
}

TEST_F(SystemsPagesTest, AutoRecordAndIndicatorSwitchOncePerPress) {
    DrawFlightRecorderPage(&page_);
    // A switch acts only on the press, when the state goes from up (0) to down (1). A repeated 1
    // counts as holding the button.
    mouse(0, 150, 0);
    EXPECT_EQ(FlightRecorderPage.autoRecord, 0) << "the button up does nothing";
    // Turning AUTO RECORD on starts the recorder and its display together, and turning it off
    // stops both.
    mouse(0, 150, 1);
    EXPECT_EQ(FlightRecorderPage.autoRecord, 1);
    EXPECT_EQ(IsACMIRecording(), 1);
    EXPECT_EQ(IsACMIDisplayOn(), 1);
    mouse(0, 150, 1);
    // While the button stays down, the area first pressed keeps the mouse, so moving over the
    // indicator does not press it.
    mouse(200, 300, 1);  // still held, now over the indicator: captured
    EXPECT_EQ(FlightRecorderPage.autoRecord, 1) << "held: once";
    EXPECT_EQ(FlightRecorderPage.recording, 1);
    mouse(0, 150, 0);
    mouse(0, 150, 1);
    EXPECT_EQ(FlightRecorderPage.autoRecord, 0);
    EXPECT_EQ(IsACMIRecording(), 0);
    EXPECT_EQ(IsACMIDisplayOn(), 0);
    // The button is released first, so the press at the indicator's corner is a new press.
    mouse(0, 0, 0);
    mouse(-325, 345, 1);
    EXPECT_EQ(FlightRecorderPage.recording, 0) << "the indicator's corner";
    EXPECT_EQ(IsACMIRecording(), 0) << "the indicator leaves the recorder alone";
}

}  // namespace

namespace {

TEST_F(SystemsPagesTest, StatusPageColoursEachSystemByItsBand) {
    // Both systems are at 85. The burning generator takes DamageBlinkColour, while the air brake,
    // which does not burn, is drawn in 20 on 13.
    plane()->damage[DAMAGE_AC_GENERATOR] = 85;  // burning: the blink colour
    plane()->damage[DAMAGE_AIRBRAKE] = 85;      // not burning: 20 on 13
    plane()->damage[DAMAGE_RADAR] = 45;
    plane()->damage[DAMAGE_HYDRAULICS] = 20;
    DamageBlinkColour = 20;
    DrawSystemsStatusPage(&page_);
    EXPECT_TRUE(matches("systems_status"));
    std::fill(pixels_.begin(), pixels_.end(), 0);
    page_.detail = 0;
    DrawSystemsStatusPage(&page_);
    EXPECT_EQ(std::count(pixels_.begin(), pixels_.end(), 0), W * H) << "detail 0 draws nothing";
}

TEST_F(SystemsPagesTest, RecorderPageWithMarksAndBothSwitches) {
    FlightRecorderPage = {40, 1, 1, 4, 9, 0};
    GameClock.hour = 14;
    GameClock.minute = 5;
    GameClock.second = 9;
    DrawFlightRecorderPage(&page_);
    EXPECT_TRUE(matches("flight_recorder"));
    // The paused picture differs from the first in its first three fields: space 20 and two zeros.
    FlightRecorderPage = {20, 0, 0, 4, 9, 0};
    DrawFlightRecorderPage(&page_);
    EXPECT_TRUE(matches("flight_recorder_paused"));
}

}  // namespace
