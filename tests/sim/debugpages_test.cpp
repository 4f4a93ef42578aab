// The debug pages through a recording draw table.
#include "sim/debugpages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory.h"
#include "hwacl/tables.h"
#include "input/keycmds.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/overlays.h"

namespace {

struct Printed {
    int size, colour, x, y;
    std::string text;
};
std::vector<Printed> printed;
void print9(int colour, int x, int y, const char* text) { printed.push_back({9, colour, x, y, text}); }
void print6(int colour, int x, int y, const char* text) { printed.push_back({6, colour, x, y, text}); }

class DebugPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.printText9 = print9;
        table.printText6 = print6;
        saved = CurrentDrawTable;
        CurrentDrawTable = &table;
        printed.clear();
    }
    void TearDown() override {
        CurrentDrawTable = saved;
        DebugPage = 0;
    }
    DrawTable table{};
    DrawTable* saved = nullptr;
};

TEST_F(DebugPageTest, PagesWithoutContentDrawNothingAndTitlesShowOnTheirRow) {
    for (std::uint8_t page : {0, 7, 18, 255}) {
        DebugPage = page;
        DrawDebugPage();
        EXPECT_TRUE(printed.empty()) << int(page);
    }
    struct Case {
        std::uint8_t page;
        const char* title;
        int row;
    };
    const Case cases[] = {{2, "PLANE INFORMATION", 1},  {5, "GBASED INFORMATION", 1},
                          {6, "GBASED FORMATION INFORMATION", 1}, {8, "TAXIWAY INFORMATION", 1},
                          {10, "SMOKE INFORMATION", 1}, {16, "SHRAPNEL DEBUG:", 2},
                          {17, "PARACHUTE INFO", 1}};
    for (const Case& c : cases) {
        printed.clear();
        DebugPage = c.page;
        DrawDebugPage();
        ASSERT_EQ(printed.size(), 2u) << int(c.page) << ": shadow and text";
        EXPECT_EQ(printed[1].text, c.title);
        EXPECT_EQ(printed[1].y, c.row * 9);
    }
}

TEST_F(DebugPageTest, FlightPageDescribesThePlayersFlight) {
    emmInit();
    ASSERT_GT(AllocFlightStore(2), 0);
    Flight* flight = AllocFlight();
    flight->id = static_cast<std::int16_t>(flight->slot);
    if (numflights <= flight->id) numflights = static_cast<std::int16_t>(flight->id + 1);
    flight->mode = 9;
    flight->active = 1;
    flight->memberCount = 1;
    for (ObjectId& member : flight->members) member = -1;
    flight->members[0] = 0;
    flight->ownerNetId = 3;
    flight->flags = 0x02;
    flight->pos[0] = 0.0;
    flight->pos[1] = 0.0;
    flight->waypointCount = 4;
    flight->currentWaypoint = 1;
    flight->waypoints[1].z = 2048 * 7;
    flight->waypoints[1].x = 2048 * 5;
    flight->waypoints[1].task = 30;
    flight->waypoints[1].hour = 12;
    flight->waypoints[1].minute = 5;
    flight->waypoints[1].second = 9;
    flight->targetId = -1;
    flight->attackerFlight = -1;
    const std::int16_t savedFlight = PlayerFlightId;
    PlayerFlightId = flight->id;
    DebugPage = 3;
    DrawDebugPage();
    ASSERT_EQ(printed.size(), 5u);
    const int rows[] = {8, 14, 20, 26, 38};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(printed[i].size, 6);
        EXPECT_EQ(printed[i].colour, 12);
        EXPECT_EQ(printed[i].y, rows[i]);
    }
    EXPECT_EQ(printed[0].text, "FLT " + std::to_string(flight->id) + "  1");
    EXPECT_EQ(printed[2].text, "MODE 9 MCHN 3");
    EXPECT_EQ(printed[3].text, "A 1 WP 1 OF 4 N 7 E 5 T 30 TIME 12:5:9");
    EXPECT_EQ(printed[4].text.rfind("INTERCEPT -1 ", 0), 0u);
    printed.clear();
    PlayerFlightId = -1;
    DrawDebugPage();
    EXPECT_TRUE(printed.empty()) << "no flight: nothing";
    PlayerFlightId = savedFlight;
    FreeFlightStore();
}

}  // namespace
