// The airbase template reader: a small layout read back field by field
// (units, axes, lists, routes), the faults it traces and reads past without
// writing beyond a table, and the data tree's own "airbase.dat".
#include "sim/abtempl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

constexpr double M = 2.4384;                   // metres per 8-foot unit
constexpr double RAD = 9.58737992e-05;         // radians per binary angle

// Every line the reader sends to AirbaseTraceSink, in order. SetUp clears it and installs
// keepTrace; TearDown removes the sink and frees the template blocks, so each test starts from an
// empty table.
std::vector<std::string> Traces;
void keepTrace(const char* line) { Traces.emplace_back(line); }

class TemplateTest : public ::testing::Test {
protected:
    // Held for each test so that fatal reader errors can be checked with EXPECT_FATAL.
    ThrowingFatalScope throwing;
    void SetUp() override {
        Traces.clear();
        AirbaseTraceSink = keepTrace;
    }
    void TearDown() override {
        AirbaseTraceSink = nullptr;
        FreeAirbaseTemplateBlocks();
    }
    // Writes the text as airbase.dat in this suite's work directory and reads templates from that
    // path.
    void read(const std::string& text) {
        ReadAirbaseTemplates(writeTestFile("abtempl", "airbase.dat", text).c_str());
    }
};

// A runway along z with both ends, a taxi node and two parking places.
const char* const Small =
    "; comment\n"
    "NUM_AIRBASES 1\n"
    "AIRBASE_TYPE ASYUT_AIRBASE\n"
    "NUM_RUNWAYS 1\n"
    "RUNWAY 10 -20 1000 20 16384 2 0 1\n"
    "NUM_AIRBASE_NODES 5\n"
    "AIRBASE_NODE RUNEND 0 0 0 -500 1 2\n"
    "AIRBASE_NODE RUNEND 0 49152 0 500 1 2\n"
    "AIRBASE_NODE TAXI 0 0 30 0 4 0 1 3 4\n"
    "AIRBASE_NODE APRON 2 16384 70 0 1 2\n"
    "AIRBASE_NODE HANG 4 0 30 40 1 2\n"
    "NUM_HELIPADS 1\n"
    "HELIPAD 7 3 -100 200\n"
    "END_AIRBASE\n";

TEST_F(TemplateTest, ASmallLayoutReadsInMetresAndRadiansWithXBeforeZ) {
    read(Small);
    ASSERT_EQ(AirbaseTemplateCount, 1);
    const AirbaseTemplate& t = AirbaseTemplates[0];
    EXPECT_EQ(t.name, 1);  // ASYUT_AIRBASE
    ASSERT_EQ(t.runwayCount, 1);
    const AirbaseRunway& r = t.runways[0];
    // Runway fields after the keyword are x, z, length, width, heading, point count and points.
    // Distances are multiplied by M, so the x of 10 units becomes 24.384 m.
    EXPECT_DOUBLE_EQ(r.xOffset, 10 * M);
    EXPECT_DOUBLE_EQ(r.zOffset, -20 * M);
    EXPECT_DOUBLE_EQ(r.length, 1000 * M);
    EXPECT_DOUBLE_EQ(r.width, 20 * M);
    // 16384 binary angles times RAD is about 1.5708 radians, a quarter turn.
    EXPECT_DOUBLE_EQ(r.heading, 16384 * RAD);
    EXPECT_EQ(r.pointCount, 2);
    EXPECT_EQ(r.points[0], 0);
    EXPECT_EQ(r.points[1], 1);
    EXPECT_EQ(r.direction, 1);
    ASSERT_EQ(t.nodeCount, 5);
    // Node fields are kind, size class, heading, x, z, connection count and connections, so APRON
    // 2 16384 70 0 gives class 2, x = 70 units and z = 0.
    EXPECT_EQ(t.nodes[3].kind, NODE_APRON);
    EXPECT_EQ(t.nodes[3].sizeClass, 2);
    EXPECT_DOUBLE_EQ(t.nodes[3].xOffset, 70 * M);
    EXPECT_DOUBLE_EQ(t.nodes[3].zOffset, 0.0);
    EXPECT_DOUBLE_EQ(t.nodes[4].zOffset, 40 * M);
    // 49152 binary is above pi: brought down by a turn.
    EXPECT_NEAR(t.nodes[1].heading, 49152 * RAD - 2 * M_PI, 1e-9);
    EXPECT_DOUBLE_EQ(t.nodes[3].heading, 16384 * RAD);
    ASSERT_EQ(t.helipadCount, 1);
    EXPECT_EQ(t.helipads[0].value, 7);
    EXPECT_EQ(t.helipads[0].heading, 3);
    EXPECT_DOUBLE_EQ(t.helipads[0].xOffset, -100 * M);
    EXPECT_DOUBLE_EQ(t.helipads[0].zOffset, 200 * M);
    // The message is streamed only when the check fails, which is exactly when Traces has a first
    // line to show.
    EXPECT_TRUE(Traces.empty()) << Traces[0];
}

TEST_F(TemplateTest, ListsAndRouteTablesFollowTheNodes) {
    read(Small);
    const AirbaseTemplate& t = AirbaseTemplates[0];
    // The apron and hangar nodes, 3 and 4, are the parking places; the destinations are the two
    // runway ends followed by those two.
    EXPECT_EQ(t.parkingCount, 2);
    EXPECT_EQ(t.parkingList[0], 3);
    EXPECT_EQ(t.parkingList[1], 4);
    ASSERT_EQ(t.destinationCount, 4);
    EXPECT_EQ((std::vector<std::int32_t>(t.destinationList, t.destinationList + 4)),
              (std::vector<std::int32_t>{0, 1, 3, 4}));
    // A destination's index is its place in destinationList; node 2, a taxi node, has none.
    EXPECT_EQ(GetTaxiDestinationIndex(t, 3), 2);
    EXPECT_EQ(GetTaxiDestinationIndex(t, 2), -1);
    // Destination 2 (the apron, node 3): from node 0 via the taxi node.
    const int k = 2;
    // Node 0 sits at x 0, z -500 and node 2 at x 30, z 0, so sqrt(30^2 + 500^2) x M is about
    // 1221.4 m, kept as 1221. Node 3 is 40 units along x from node 2, which is 97.536 m kept as
    // 97, so the whole route is 1318.
    const std::int32_t leg02 = static_cast<std::int32_t>(std::sqrt(std::pow(30 * M, 2) + std::pow(500 * M, 2)));
    const std::int32_t leg23 = static_cast<std::int32_t>(40 * M);
    EXPECT_EQ(t.nodes[0].nextHop[k], 2);
    EXPECT_EQ(t.nodes[2].nextHop[k], 3);
    // A destination's own node names itself as the next hop, at distance 0.
    EXPECT_EQ(t.nodes[3].nextHop[k], 3);
    EXPECT_EQ(t.nodes[0].routeDistance[k], leg02 + leg23);
    EXPECT_EQ(t.nodes[3].routeDistance[k], 0);
}

TEST_F(TemplateTest, FaultsAreTracedAndNothingIsWrittenPastATable) {
    // Each case puts one faulty line into an ADEN_AIRBASE template that is read alone. The first
    // trace must name the fault, and every count read back must stay within its table whatever
    // count the line gave.
    struct Case {
        const char* lines;  // inserted into a template before its nodes' count
        const char* trace;
    } cases[] = {
        {"NUM_AIRBASES -1\n", "Error in airbase types data. Negative number of airbase types."},
        {"NUM_AIRBASES 21\n", "Error in airbase types data. 21 airbase types is too many."},
        {"NUM_RUNWAYS -2\n", "Error in airbase types data. Negative number of runways."},
        {"NUM_RUNWAYS 5\n", "Error in airbase types data. 5 runways is too many."},
        {"RUNWAY 0 0 10 10 0 -1\n", "Error in airbase types data. Negative number of runway points."},
        {"RUNWAY 0 0 10 10 0 21 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n",
         "Error in airbase types data. 21 runway points is too many."},
        {"NUM_HELIPADS -1\n", "Error in airbase types data. Negative number of helipads."},
        {"NUM_HELIPADS 21\n", "Error in airbase types data. 21 helipads is too many."},
        {"AIRBASE_NODE TAXI 0 0 0 0 0\n", "Node index too high at airbase ADEN_AIRBASE \n index = 0, airbase node = 0"},
        {"NUM_AIRBASE_NODES -3\n", "Error in airbase types data. Negative number of airbase nodes."},
        {"NUM_AIRBASE_NODES 201\n", "Error in airbase types data. 201 airbase nodes is too many."},
    };
    for (const Case& c : cases) {
        Traces.clear();
        read(std::string("AIRBASE_TYPE ADEN_AIRBASE\n") + c.lines + "END_AIRBASE\n");
        ASSERT_FALSE(Traces.empty()) << c.lines;
        EXPECT_EQ(Traces[0], c.trace) << c.lines;
        const AirbaseTemplate& t = AirbaseTemplates[0];
        EXPECT_LE(t.runwayCount, MAX_RUNWAYS);
        EXPECT_LE(t.runways[0].pointCount, MAX_RUNWAY_POINTS);
        EXPECT_LE(t.helipadCount, MAX_HELIPADS);
        // A negative node count leaves no negative count behind.
        EXPECT_GE(t.nodeCount, 0);
        EXPECT_LE(t.nodeCount, MAX_AIRBASE_NODES);
    }
}

TEST_F(TemplateTest, NodeFaultsTraceAndKeepTheNodesInTheirTables) {
    // NOWHERE_AIRBASE is not a known name and GATE is not a known kind. Node 1 lists 14
    // connections, and the third node line is index 2 of a two-node table. The second template
    // links node 0 to node 5 of 3 and gives only two of its three node lines.
    read("AIRBASE_TYPE NOWHERE_AIRBASE\n"
         "NUM_AIRBASE_NODES 2\n"
         "AIRBASE_NODE GATE 0 0 0 0 1 1\n"
         "AIRBASE_NODE TAXI 0 0 10 0 14 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
         "AIRBASE_NODE TAXI 0 0 20 0 1 0\n"
         "END_AIRBASE\n"
         "AIRBASE_TYPE ASYUT_AIRBASE\n"
         "NUM_AIRBASE_NODES 3\n"
         "AIRBASE_NODE TAXI 0 0 0 0 2 1 5\n"
         "AIRBASE_NODE APRON 1 0 10 0 0\n"
         "END_AIRBASE\n");
    // Traces come in read order, one per fault; the unknown airbase name shows as ? in the index
    // trace.
    const std::vector<std::string> expected = {
        "Failed to read airbase name NOWHERE_AIRBASE from airbase_type data file - line 1",
        "Failed to read airbase node type GATE from airbase_type data file - line 3",
        "Too many connections - airbase 0 node 1",
        "Node index too high at airbase ? \n index = 2, airbase node = 2",
        "Invalid connection - airbase 1 node 0 to 5",
        "Incorrect number of nodes anc = 2,airbase_node_counter",
    };
    EXPECT_EQ(Traces, expected);
    // An unknown name or kind is stored as its NONE value, and the faulty template still counts.
    EXPECT_EQ(AirbaseTemplates[0].name, AIRBASE_NAME_NONE);
    EXPECT_EQ(AirbaseTemplates[0].nodes[0].kind, NODE_KIND_NONE);
    EXPECT_EQ(AirbaseTemplateCount, 2);
    // The second template's connection rows start empty: its apron (node 1)
    // lists no connections, so node 0 cannot reach it, whatever the first
    // template's node 1 connected to.
    ASSERT_EQ(AirbaseTemplates[1].destinationCount, 1);
    EXPECT_EQ(AirbaseTemplates[1].nodes[0].routeDistance[0], TAXI_UNREACHABLE);
    EXPECT_EQ(AirbaseTemplates[1].nodes[1].routeDistance[0], 0);
}

TEST_F(TemplateTest, AConnectionCountBeyondTheLineIsFatalWithTheLine) {
    const std::string path = writeTestFile("abtempl", "airbase.dat",
                                           "AIRBASE_TYPE ASYUT_AIRBASE\n"
                                           "NUM_AIRBASE_NODES 2\n"
                                           "AIRBASE_NODE TAXI 0 0 0 0 2147483647 1\n"
                                           "AIRBASE_NODE TAXI 0 0 0 0 1 0\n"
                                           "END_AIRBASE\n");
    // The count is the largest int32, far past the single connection on the line. The reader stops
    // fatally and names both the file and the line.
    EXPECT_FATAL(ReadAirbaseTemplates(path.c_str()),
                 "ERROR: 2147483647 node connections but 1 on the line in airbase template file " + path + " - line 3");
}

// A node whose line is missing has no connections, whatever the node of the
// same number connected to before its airbase counted its nodes again (to
// fewer): no route is worked out through a node past the new table.
TEST_F(TemplateTest, ANodeWithoutItsLineKeepsNoLinksOfATableCountedAgain) {
    read("AIRBASE_TYPE ASYUT_AIRBASE\n"
         "NUM_AIRBASE_NODES 4\n"
         "AIRBASE_NODE TAXI 0 0 0 0 1 1\n"
         "AIRBASE_NODE TAXI 0 0 10 0 1 2\n"
         "AIRBASE_NODE TAXI 0 0 20 0 1 3\n"
         "AIRBASE_NODE APRON 1 0 30 0 1 2\n"
         "NUM_AIRBASE_NODES 3\n"
         "AIRBASE_NODE TAXI 0 0 0 0 1 1\n"
         "AIRBASE_NODE APRON 1 0 10 0 1 0\n"
         "END_AIRBASE\n");
    ASSERT_EQ(AirbaseTemplateCount, 1);
    const AirbaseTemplate& templ = AirbaseTemplates[0];
    // The apron is the only destination, because this layout has no runway ends.
    ASSERT_EQ(templ.destinationCount, 1);
    // Node 0 links to the apron (node 1), which is 10 units along x: 24.384 m, kept as 24. Node 2
    // has no line in the recount, so it reaches nothing.
    EXPECT_EQ(templ.nodes[0].routeDistance[0], static_cast<std::int32_t>(10 * M));
    EXPECT_EQ(templ.nodes[2].routeDistance[0], TAXI_UNREACHABLE);
}

// Offsets any distance apart: a link past what a route length holds is no
// route, and its length is worked out without overflow.
TEST_F(TemplateTest, ALinkTooLongToTaxiIsNoRoute) {
    read("AIRBASE_TYPE ASYUT_AIRBASE\n"
         "NUM_AIRBASE_NODES 3\n"
         "AIRBASE_NODE TAXI 0 0 -2000000000 0 2 1 2\n"
         "AIRBASE_NODE APRON 1 0 2000000000 0 1 0\n"
         "AIRBASE_NODE TAXI 0 0 -2000000010 0 1 0\n"
         "END_AIRBASE\n");
    const AirbaseTemplate& templ = AirbaseTemplates[0];
    ASSERT_EQ(templ.destinationCount, 1);
    // The nodes lie 4,000,000,000 units apart, about 9.75e9 m, which is past any int32 distance,
    // so the link from node 0 to the apron is no route.
    EXPECT_EQ(templ.nodes[0].routeDistance[0], TAXI_UNREACHABLE);
    // Node 2 is only 10 units from node 0, but its one link leads through that node, so it is
    // unreachable too.
    EXPECT_EQ(templ.nodes[2].routeDistance[0], TAXI_UNREACHABLE);
}

TEST_F(TemplateTest, TemplatesBeyondTwentyAreDroppedWithTheirTrace) {
    std::string text;
    // Twenty-one identical one-apron templates, one more than the twenty that are kept.
    for (int i = 0; i < 21; ++i) text += "AIRBASE_TYPE GENERIC_1\nNUM_AIRBASE_NODES 1\nAIRBASE_NODE APRON 1 0 0 0 0\nEND_AIRBASE\n";
    read(text);
    EXPECT_EQ(AirbaseTemplateCount, 20);
    // The twenty-first template is dropped with a single trace, and the first twenty stay.
    EXPECT_EQ(Traces, std::vector<std::string>{"Too many airbases in airbase file - increase MAX_AIRBASE_TYPES"});
}

TEST_F(TemplateTest, AMissingFileIsFatal) {
    const std::string path = (testWorkDir("abtempl") / "none.dat").string();
    // An absent file is fatal, and the message carries the path as given.
    EXPECT_FATAL(ReadAirbaseTemplates(path.c_str()), "ERROR: Unable to find airbase template file - " + path);
}

TEST_F(TemplateTest, TheDataTreesLayoutsAreWhole) {
    // The airbase.dat of the built data tree, read from the binary directory.
    ReadAirbaseTemplates((std::string(Q71_BINARY_DIR) + "/airbase.dat").c_str());
    EXPECT_TRUE(Traces.empty());
    ASSERT_EQ(AirbaseTemplateCount, 2);
    EXPECT_EQ(AirbaseTemplates[0].name, 0);
    EXPECT_EQ(AirbaseTemplates[1].name, 1);
    EXPECT_EQ(AirbaseTemplates[1].runwayCount, 3);
    for (int t = 0; t < 2; ++t) {
        const AirbaseTemplate& templ = AirbaseTemplates[t];
        bool classes[5] = {}, hangar = false;
        for (int i = 0; i < templ.nodeCount; ++i) {
            // Taking the size class modulo 5 keeps any value inside the five flags.
            if (templ.nodes[i].kind == NODE_APRON) classes[templ.nodes[i].sizeClass % 5] = true;
            if (templ.nodes[i].kind == NODE_HANG) hangar = true;
            // Every node reaches every destination.
            for (int k = 0; k < templ.destinationCount; ++k)
                EXPECT_LT(templ.nodes[i].routeDistance[k], TAXI_UNREACHABLE) << t << " node " << i << " dest " << k;
        }
        // Each layout needs aprons of classes 1 to 4, a hangar and at least one helipad.
        EXPECT_TRUE(classes[1] && classes[2] && classes[3] && classes[4]) << t;
        EXPECT_TRUE(hangar) << t;
        EXPECT_GE(templ.helipadCount, 1) << t;
        for (int r = 0; r < templ.runwayCount; ++r) {
            int ends = 0;
            for (int p = 0; p < templ.runways[r].pointCount; ++p)
                ends += templ.nodes[templ.runways[r].points[p]].kind == NODE_RUNEND;
            // Exactly two of each runway's points are runway ends.
            EXPECT_EQ(ends, 2) << t << " runway " << r;
            // An exit along the runway for the landing roll.
            int exits = 0;
            for (int p = 0; p < templ.runways[r].pointCount; ++p)
                exits += templ.nodes[templ.runways[r].points[p]].kind == NODE_RUNWAY;
            EXPECT_GE(exits, 1) << t << " runway " << r;
        }
        // Hold-short room: a taxi node whose next hop is a runway end lies at
        // least 2 x the runway's width + 5.25 x a fighter's wing area (27.87)
        // of route before it, so a flight of four holds short on the taxiway.
        for (int k = 0; k < templ.destinationCount; ++k) {
            const int end = templ.destinationList[k];
            if (templ.nodes[end].kind != NODE_RUNEND) continue;
            for (int i = 0; i < templ.nodeCount; ++i)
                if (templ.nodes[i].kind == NODE_TAXI && templ.nodes[i].nextHop[k] == end) {
                    // With 20 units as the width, this is 2 x 48.768 m + 5.25 x 27.87 = 97.536 +
                    // 146.3175, about 243.85 m.
                    EXPECT_GE(templ.nodes[i].routeDistance[k], 2 * 20 * M + 5.25 * 27.87)
                        << t << " node " << i << " before end " << end;
                }
        }
    }
    // Template 1 has two helipads.
    EXPECT_EQ(AirbaseTemplates[1].helipadCount, 2);
}

}  // namespace
