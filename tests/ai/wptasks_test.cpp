#include <gtest/gtest.h>

#include <string>

#include "ai/wptasks.h"
#include "missions/mdlwords.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// A file of one LAND block: wingmen 0 and 1 share a two-point sub-route,
// 2 and 3 have one of a single point.
const char* const LandBlock =
    "WP_TASK LAND \"Hold\"\n"
    "NUM_SUB_ROUTES 2\n"
    "SUB_ROUTE 2\n"
    "POINT 0 10 -5 500 1 INGRESS\n"
    "POINT 1, 0, 0, 0, 0, PATROL\n"
    "WINGMAN 0\n"
    "WINGMAN 1\n"
    "SUB_ROUTE 1\n"
    "POINT 0 0 0 0 0 NO_TASK\n"
    "WINGMAN 2\n"
    "WINGMAN 3\n"
    "END_ROUTE\n";

std::string fileOf(const std::string& text) { return writeTestFile("wptasks", "wptasks.txt", text); }

class WaypointSubroutes : public ::testing::Test {
protected:
    void TearDown() override { ClearWaypointSubroutes(); }
    ThrowingFatalScope fatalThrows;
};

// The example point: offsets in 8-foot units and feet become metres, the
// next point and the action are kept; tasks without a block stay empty.
TEST_F(WaypointSubroutes, ABlockFillsItsTaskAndNoOther) {
    EXPECT_EQ(LoadWaypointSubroutes(fileOf(std::string("NUM_WP_TASK_ROUTES 1\n") + LandBlock).c_str()), 1);
    const WaypointSubrouteSet* set = SubrouteTaskTable[1];
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->description, "Hold");
    for (int task = 0; task < SUBROUTE_TASKS; ++task)
        if (task != 1) EXPECT_EQ(SubrouteTaskTable[task], nullptr) << task;
    ASSERT_NE(set->wingman[0], nullptr);
    EXPECT_EQ(set->wingman[0], set->wingman[1]);
    EXPECT_EQ(set->wingman[2], set->wingman[3]);
    EXPECT_NE(set->wingman[0], set->wingman[2]);
    const Subroute& route = *set->wingman[0];
    EXPECT_EQ(route.pointCount, 2);
    const SubroutePoint& p = route.points[0];
    EXPECT_NEAR(p.offsetY, 24.384, 1e-9);
    EXPECT_NEAR(p.offsetX, -12.192, 1e-9);
    EXPECT_NEAR(p.offsetDown, -152.4, 1e-9);
    EXPECT_EQ(p.next, 1);
    EXPECT_EQ(p.action, SPT_INGRESS);
    EXPECT_EQ(route.points[1].action, SPT_PATROL);
    EXPECT_EQ(set->wingman[2]->pointCount, 1);
}

// A description is cut to the parser's 79 characters without an error.
TEST_F(WaypointSubroutes, ALongDescriptionIsCutTo79Characters) {
    const std::string ninety(90, 'd');
    std::string text = std::string("NUM_WP_TASK_ROUTES 1\n") + LandBlock;
    text.replace(text.find("\"Hold\""), 6, "\"" + ninety + "\"");
    LoadWaypointSubroutes(fileOf(text).c_str());
    ASSERT_NE(SubrouteTaskTable[1], nullptr);
    EXPECT_EQ(std::string(SubrouteTaskTable[1]->description), ninety.substr(0, 79));
}

// A NUM_WP_TASK_ROUTES line clears what was read before it.
TEST_F(WaypointSubroutes, ACountLineClearsTheTables) {
    LoadWaypointSubroutes(fileOf(std::string("NUM_WP_TASK_ROUTES 1\n") + LandBlock + "NUM_WP_TASK_ROUTES 0\n").c_str());
    for (const WaypointSubrouteSet* set : SubrouteTaskTable) EXPECT_EQ(set, nullptr);
    EXPECT_EQ(Subroutes[1][0].pointCount, 0);
}

// Every fault of the file, each with its own message, the line and the file
// (the mends: a negative point or next point, a sub-route of no points,
// points and wingmen before a sub-route, END_ROUTE outside a block, a block
// open at the end).
TEST_F(WaypointSubroutes, EachFaultIsFatalWithItsMessage) {
    struct Case {
        std::string body;     // after "NUM_WP_TASK_ROUTES 1" on line 1
        int line;             // the line named
        std::string message;  // %L the line, %F the file
    };
    const std::string head = "WP_TASK LAND \"x\"\nNUM_SUB_ROUTES 1\nSUB_ROUTE 2\n";  // lines 2-4
    const Case cases[] = {
        {std::string(LandBlock) + LandBlock, 14, "Too many routes in template, line %L, %F"},
        {"WP_TASK LAND \"x\"\nWP_TASK PASS \"y\"\n", 3, "Missing END_ROUTE, line %L, %F"},
        {"WP_TASK LANDING \"x\"\n", 2, "Failed to match waypoint task LANDING from subroute file - line %L"},
        {"WP_TASK LAND \"x\"\nNUM_SUB_ROUTES 1\nSUB_ROUTE 11\n", 4, "Too many points in subroute, line %L, %F"},
        {head + "SUB_ROUTE 2\n", 5, "Too many routes in template, line %L, %F"},
        {head + "POINT 2 0 0 0 0 NO_TASK\n", 5, "Point ID is too high, line %L, %F"},
        {head + "POINT 0 0 0 0 2 NO_TASK\n", 5, "Invalid Next point on route, line %L, %F"},
        {head + "POINT 0 0 0 0 1 ATTACK\n", 5, "Unable to match waypoint task ATTACK"},
        {head + "WINGMAN 4\n", 5, "Wingman Number is too high, line %L, %F"},
        {head + "WINGMAN 1\nWINGMAN 1\n", 6, "Wingman is being reallocated a route, line %L"},
        {head + "WINGMAN 0\nWINGMAN 1\nWINGMAN 2\nEND_ROUTE\n", 8, "Missing subroute for wingman 3, line %L, %F"},
        {head + "POINT -1 0 0 0 0 NO_TASK\n", 5, "Point ID is too high, line %L, %F"},
        {head + "POINT 0 0 0 0 -1 NO_TASK\n", 5, "Invalid Next point on route, line %L, %F"},
        {head + "WINGMAN -1\n", 5, "Wingman Number is too high, line %L, %F"},
        {"WP_TASK LAND \"x\"\nNUM_SUB_ROUTES 1\nSUB_ROUTE 0\n", 4, "Subroute without points, line %L, %F"},
        {"WP_TASK LAND \"x\"\nNUM_SUB_ROUTES 1\nPOINT 0 0 0 0 0 NO_TASK\n", 4, "POINT before SUB_ROUTE, line %L, %F"},
        {"WP_TASK LAND \"x\"\nNUM_SUB_ROUTES 1\nWINGMAN 0\n", 4, "WINGMAN before SUB_ROUTE, line %L, %F"},
        {"END_ROUTE\n", 2, "END_ROUTE outside a WP_TASK block, line %L, %F"},
        {"SUB_ROUTE 2\n", 2, "SUB_ROUTE outside a WP_TASK block, line %L, %F"},
        {head + "POINT 0 0 0 0 0 NO_TASK\nWINGMAN 0\n", 2, "Missing END_ROUTE for the block of line %L, %F"},
    };
    for (const Case& c : cases) {
        const std::string path = fileOf("NUM_WP_TASK_ROUTES 1\n" + c.body);
        std::string expected = c.message;
        if (auto at = expected.find("%L"); at != std::string::npos) expected.replace(at, 2, std::to_string(c.line));
        if (auto at = expected.find("%F"); at != std::string::npos) expected.replace(at, 2, path);
        EXPECT_FATAL(LoadWaypointSubroutes(path.c_str()), expected);
        ClearWaypointSubroutes();
    }
}

TEST_F(WaypointSubroutes, AMissingFileIsFatal) {
    const std::string path = (testWorkDir("wptasks") / "none.txt").string();
    EXPECT_FATAL(LoadWaypointSubroutes(path.c_str()), "ERROR: Unable to find waypoint subroute file - " + path);
}

// Our own file: every block complete, every wingman's sub-route closed in
// its points, no take-off or pass pattern, the loops on the patrol tasks.
TEST_F(WaypointSubroutes, OurFileReadsWhole) {
    const std::string path = std::string(Q71_BINARY_DIR) + "/q71data/wptasks.txt";
    LoadWaypointSubroutes(path.c_str());
    EXPECT_EQ(SubrouteTaskTable[0], nullptr) << "TAKEOFF";
    EXPECT_EQ(SubrouteTaskTable[3], nullptr) << "PASS";
    EXPECT_EQ(SubrouteTaskTable[2], nullptr) << "REFUEL: the flight flies to the rendezvous and asks on arrival";
    int tasks = 0;
    for (int task = 0; task < SUBROUTE_TASKS; ++task) {
        const WaypointSubrouteSet* set = SubrouteTaskTable[task];
        if (!set) continue;
        ++tasks;
        for (const Subroute* route : set->wingman) {
            ASSERT_NE(route, nullptr) << WaypointTaskNames[task];
            ASSERT_GE(route->pointCount, 1);
            for (int i = 0; i < route->pointCount; ++i) EXPECT_LT(route->points[i].next, route->pointCount);
        }
    }
    EXPECT_EQ(tasks, 13);
    for (const char* loop : {"LAND", "PATROL", "CAP_1", "AWACS_PATROL", "JSTARS_PATROL"}) {
        int task = 0;
        while (std::string(WaypointTaskNames[task]) != loop) ++task;
        ASSERT_NE(SubrouteTaskTable[task], nullptr) << loop;
        const Subroute& route = *SubrouteTaskTable[task]->wingman[0];
        EXPECT_LT(route.points[route.pointCount - 1].next, route.pointCount - 1) << loop << " loops";
    }
}

}  // namespace
