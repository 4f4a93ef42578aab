// The detection zones' command-and-control coverage: the rings an AWACS or a
// JSTARS marks by its altitude, the coverage buffer pair and its swap, and
// the filing edges of the flight grid.
#include <gtest/gtest.h>

#include "ai/zones.h"
#include "net/commain.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "tests/support/fatal_throw.h"

namespace {

constexpr std::uint8_t E3 = 56, E8 = 57, A50 = 58, F16 = 2;
// Edge of one grid cell in metres; c2 centres a flight at (index + 0.5) × CELL, and FilingEdges
// uses a position 0.0176 m past one edge.
constexpr double CELL = 159802.9824;  // m

class Zones : public ::testing::Test {
protected:
    void SetUp() override {
        AllocFlightStore(WORLD_FLIGHTS);
        ResetFlightStore();
        InitZones();
    }
    void TearDown() override {
        InitZones();
        FreeFlightStore();
    }
    // A C2 flight of the type and allegiance over the middle of cell (row, column) at the altitude (feet).
    Flight* c2(std::uint8_t type, std::uint8_t allegiance, int row, int column, double feet) {
        // The id is the store slot, and numflights is only ever raised, so each flight made in a
        // test stays inside the counted range.
        Flight* flight = AllocFlight();
        flight->id = static_cast<std::int16_t>(flight->slot);
        if (flight->id >= numflights) numflights = static_cast<std::int16_t>(flight->id + 1);
        flight->planeType = type;
        flight->allegiance = allegiance;
        flight->pos[0] = (column + 0.5) * CELL;
        flight->pos[1] = (row + 0.5) * CELL;
        // Altitude is stored negated and in metres: 10,000 ft gives about -3048.
        flight->pos[2] = -feet / 3.2808;
        ZoneFlight(flight->id);
        return flight;
    }
    // The cells of the coverage read buffer whose word of the allegiance has the bits.
    static int cellsWith(bool groups, int allegiance, std::int16_t bits) {
        // A cell counts only when every requested bit is set, so passing two flags counts the
        // cells that carry both.
        int n = 0;
        for (int r = 0; r < ZONE_CELLS; ++r)
            for (int c = 0; c < ZONE_CELLS; ++c) {
                const ZoneCoverage* cell = groups ? GetGroupCoverage(r, c) : GetFlightCoverage(r, c);
                n += (cell->words[allegiance] & bits) == bits;
            }
        return n;
    }
    ThrowingFatalScope fatalThrows;
};

TEST_F(Zones, RingRadiiByAltitude) {
    struct Case {
        int feet, inner, middle, outer;
    };
    // The cases straddle 2,000, 4,000 and 10,000 ft; in every row the JSTARS inner radius equals
    // the AWACS inner and the JSTARS outer equals the AWACS middle.
    for (const Case& c : {Case{1999, 0, 0, 0}, Case{2000, 1, 1, 0}, Case{3999, 1, 1, 0}, Case{4000, 2, 2, 0},
                          Case{9999, 2, 2, 0}, Case{10000, 5, 4, 1}}) {
        SCOPED_TRACE(c.feet);
        EXPECT_EQ(GetAwacsInnerRange(c.feet), c.inner);
        EXPECT_EQ(GetAwacsMiddleRange(c.feet), c.middle);
        EXPECT_EQ(GetAwacsOuterRange(c.feet), c.outer);
        EXPECT_EQ(GetJstarsInnerRange(c.feet), c.inner);
        EXPECT_EQ(GetJstarsOuterRange(c.feet), c.middle);
    }
}

TEST_F(Zones, AnAwacsMarksItsRingsInTheNextCoverage) {
    c2(E3, 3, 6, 6, 10000.0);
    // Marks go into the write buffer, while the getters read the other buffer until the swap.
    UpdateDetectionZones(0);
    EXPECT_EQ(cellsWith(false, 3, AWACS_INNER_COVERAGE), 0) << "readers see the last complete marks";
    SwapDetectionZones();
    // At 10,000 ft the radii are 5, 4 and 1 around cell (6, 6), and radius r covers (2r + 1)
    // squared cells: 11 × 11, 9 × 9 and 3 × 3, none clipped by the grid's edge.
    EXPECT_EQ(cellsWith(false, 3, AWACS_INNER_COVERAGE), 11 * 11);
    EXPECT_EQ(cellsWith(false, 3, AWACS_MIDDLE_COVERAGE), 9 * 9);
    EXPECT_EQ(cellsWith(false, 3, AWACS_OUTER_COVERAGE), 3 * 3);
    EXPECT_EQ(cellsWith(true, 3, JSTARS_INNER_COVERAGE), 0);
    EXPECT_EQ(cellsWith(false, 2, AWACS_INNER_COVERAGE), 0) << "other allegiances untouched";
    // The next swap clears the buffer that becomes the write buffer.
    SwapDetectionZones();
    // The first swap makes the marked buffer the write buffer and clears it; the second brings it
    // back as the read buffer, now empty.
    SwapDetectionZones();
    EXPECT_EQ(cellsWith(false, 3, AWACS_INNER_COVERAGE), 0);
}

TEST_F(Zones, RingsAtTheEdgeAndBelowTheFloor) {
    // At 9,999 ft rings of 2, 2 and 0 around corner cell (0, 0): 3 x 3 cells.
    c2(A50, 1, 0, 0, 9999.0);
    UpdateDetectionZones(0);
    SwapDetectionZones();
    EXPECT_EQ(cellsWith(false, 1, AWACS_INNER_COVERAGE | AWACS_MIDDLE_COVERAGE), 9);
    EXPECT_EQ(cellsWith(false, 1, AWACS_OUTER_COVERAGE), 1) << "a ring of radius 0 is the cell itself";
    // Low: every ring is the cell itself.
    c2(E3, 2, 4, 4, 500.0);
    // 500 ft is under the 2,000 ft floor, so all three radii are 0 and only cell (4, 4) is marked.
    UpdateDetectionZones(1);
    SwapDetectionZones();
    EXPECT_EQ(cellsWith(false, 2, AWACS_INNER_COVERAGE), 1);
    EXPECT_EQ(GetFlightCoverage(4, 4)->words[2], AWACS_INNER_COVERAGE | AWACS_MIDDLE_COVERAGE | AWACS_OUTER_COVERAGE);
    EXPECT_EQ(GetFlightCoverage(13, 0), nullptr);
    EXPECT_EQ(GetGroupCoverage(0, -1), nullptr);
}

TEST_F(Zones, JstarsRingsAreOnTheGroupGrid) {
    // 4,000 ft gives JSTARS radii of 2 and 2, so both bits cover 5 × 5 cells of the group grid.
    c2(E8, 0, 6, 6, 4000.0);
    EXPECT_EQ(IsC2Flight(0), 1);
    UpdateDetectionZones(0);
    SwapDetectionZones();
    EXPECT_EQ(cellsWith(true, 0, JSTARS_INNER_COVERAGE | JSTARS_OUTER_COVERAGE), 5 * 5);
    EXPECT_EQ(cellsWith(false, 0, 1), 0);
}

TEST_F(Zones, TheLastC2FlightOfAnAllegianceWins) {
    c2(E3, 5, 2, 2, 20000.0);
    c2(E3, 5, 10, 10, 20000.0);
    // After one swap, (2, 2)'s word is 0, so the later flight's update replaced allegiance 5's
    // marks rather than adding to them.
    UpdateDetectionZones(0);
    UpdateDetectionZones(1);
    SwapDetectionZones();
    EXPECT_EQ(GetFlightCoverage(10, 10)->words[5] & AWACS_OUTER_COVERAGE, AWACS_OUTER_COVERAGE);
    EXPECT_EQ(GetFlightCoverage(2, 2)->words[5], 0);
}

TEST_F(Zones, OnlyTheThreeC2TypesAreC2Flights) {
    c2(F16, 0, 6, 6, 20000.0);
    EXPECT_EQ(IsC2Flight(0), 0);
    EXPECT_EQ(IsC2Flight(-1), 0);
    // Updating a flight whose type is not C2 is fatal, and the message carries its plane type, 2.
    EXPECT_FATAL(UpdateDetectionZones(0), "Unknown C2 node type 2 in UpdateDetectionZones");
}

TEST_F(Zones, FilingEdges) {
    Flight* flight = c2(F16, 0, 0, 0, 0.0);
    flight->pos[0] = 0.0;
    // 159803 is just past one CELL, so zoneCell[0] becomes 1: zoneCell[0] follows pos[1] and
    // zoneCell[1] follows pos[0].
    flight->pos[1] = 159803.0;
    ZoneFlight(flight->id);
    EXPECT_EQ(flight->zoneCell[0], 1);
    EXPECT_EQ(flight->zoneCell[1], 0);
    flight->pos[1] = -1000.0;
    ZoneFlight(flight->id);
    EXPECT_EQ(flight->zoneCell[0], 15);
}

}  // namespace

namespace {

TEST_F(Zones, APeersGroupOutsideTheGridIsNotFiledALocalOneIsFatal) {
    AllocGroupStore(4);
    ResetGroupStore();
    Group* group = GroupSlots[0];
    group->id = 0;
    for (ObjectId& member : group->members) member = -1;
    group->members[0] = 4000;
    group->memberCount = 1;
    numGroups = 1;
    group->pos[0] = -100;  // just outside the lower edge
    group->pos[2] = 1000;
    const std::uint8_t savedNet = NetGameActive;
    const std::int32_t savedLocal = CommsInfo.localId;
    NetGameActive = 1;
    CommsInfo.localId = 1;
    group->ownerNetId = 2;
    ZoneGroup(0);  // traced, not filed, no fatal
    // The group is owned by peer 2 while the local id is 1, so its out-of-grid position is still
    // traced to column 15 but it is filed in no cell.
    EXPECT_EQ(group->zoneX, 15);
    for (int c = 0; c < ZONE_CELLS; ++c) EXPECT_EQ(GetGroupZone(0, c)->head, nullptr);
    group->ownerNetId = 1;
    EXPECT_FATAL(ZoneGroup(0), "Group 0 is not in a zone");
    NetGameActive = savedNet;
    CommsInfo.localId = savedLocal;
    numGroups = 0;
    FreeGroupStore();
}

}  // namespace
