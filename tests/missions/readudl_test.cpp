// The unit description reader: plane id order, ground units, names and messages.
#include "missions/readudl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/readpdl.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "tests/missions/mission_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

// Mission fixture with a helper that writes plane-only unit files, so each case controls the exact
// order of plane ids the reader sees.
class UdlTest : public MissionTest {
protected:
    // Writes one identical F16 line per id, in the given order, to udl/P.UDL and returns the
    // written path; only the id differs between lines.
    std::string planes(const std::vector<int>& ids) {
        std::string text;
        for (int id : ids) text += "PLANE F16 " + std::to_string(id) + " USA 0 0 0 OK\n";
        return write("udl/P.UDL", text);
    }
};

// Ascending ids and a first id of 0 pass, but an equal or lower id can be refused. For example, 8
// after 10 passes while 6 after 10 is refused, so the check is not a plain ascending order.
TEST_F(UdlTest, PlaneIdsMustNotFallBelowTheThreshold) {
    struct Case {
        std::vector<int> ids;
        int repeat;  // the id refused, -1 none
    };
    const Case cases[] = {
        {{0, 1, 2}, -1}, {{5, 6, 7}, -1}, {{5, 3}, 3}, {{5, 10, 8}, -1}, {{5, 10, 6}, 6}, {{0, 0}, 0}, {{0, 3, 1}, 1},
    };
    for (const Case& c : cases) {
        // Planes from the previous case are cleared, otherwise its ids would count against this
        // one.
        ResetPlanes();
        const std::string path = planes(c.ids);
        if (c.repeat < 0) {
            ReadUDL(path.c_str());
            for (int id : c.ids) EXPECT_NE(GetPlane(static_cast<ObjectId>(id)), nullptr) << id;
        } else {
            // The read stops fatally at the refused id, and the message names that id.
            EXPECT_FATAL(ReadUDL(path.c_str()), "UDL Error: Repeat plane ID: " + std::to_string(c.repeat));
        }
    }
}

TEST_F(UdlTest, UnitsAreCreatedWithTheirTypesAndStates) {
    // The objective lists get one entry each with a known id and a type of -1; the checks at the
    // end show the reader writing the unit's type into the entry whose id matches.
    ResetPdlState();
    ObjectivePlanes[0] = {2, -1};
    ObjectivePlaneCount = 1;
    ObjectiveGBased[0] = {4001, -1};
    ObjectiveGBasedCount = 1;
    // The lower-case keyword and the tokens after the status are accepted; SAM, GBASED and SHIP
    // lines all go to the ground-based store.
    ReadUDL(write("udl/U.UDL", "plane SU27 2 YEMEN 7 9 3 TAKEOFF surplus tokens\n"
                               "SAM SA_6 4000 YEMEN OK\n"
                               "GBASED T80 4001 YEMEN CRIPPLED\n"
                               "SHIP TYPE42 5499 YEMEN OK\n")
                .c_str());
    const Plane* plane = GetPlane(2);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->type, 10);
    EXPECT_EQ(plane->allegiance, 5);
    EXPECT_EQ(plane->unitValue1, 7);
    EXPECT_EQ(plane->unitValue2, 9);
    EXPECT_EQ(GetGBased(4000)->unitType, 22);
    EXPECT_EQ(GetGBased(4000)->status & GBASED_DESTROYED, 0);
    EXPECT_EQ(GetGBased(4001)->status & GBASED_DESTROYED, GBASED_DESTROYED);  // CRIPPLED: created destroyed
    EXPECT_EQ(GetGBased(5499)->unitType, 36);
    // Only the three ground lines are counted here; the plane is not.
    EXPECT_EQ(UdlGBasedCount, 3);
    EXPECT_EQ(ObjectivePlanes[0].type, 10);
    EXPECT_EQ(ObjectiveGBased[0].type, 25);
}

TEST_F(UdlTest, FileNameAndFatalMessages) {
    // A lower-case name is read, but a mixed-case one is refused with the file's path in the
    // message.
    ReadUDL(write("udl/units.udl", "; no units\n").c_str());  // lower case is accepted
    const std::string mixed = write("udl/Units.Udl", "; no units\n");
    EXPECT_FATAL(ReadUDL(mixed.c_str()), mixed + " is not a udl file");
    // The missing path is built without writing, so no file exists there.
    const std::string missing = (base() / "udl/NONE.UDL").string();
    EXPECT_FATAL(ReadUDL(missing.c_str()), "ERROR: Unable to find UDL file - " + missing);
    const std::string path = (base() / "udl/F.UDL").string();
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {"PLANE F99 0 USA 0 0 0 OK\n", "Defined plane type is not recognised: \"F99\" at line 1\nUDL file: \"" + path + "\""},
        {"PLANE F16 3999 USA 0 0 0 OK\n", "Invalid mobile number\n must be between 0 and 4000, line 1 in readudl"},
        {"PLANE F16 -4 USA 0 0 0 OK\n", "UDL Error: Repeat plane ID: -4"},  // below the 16-bit threshold it sets
        {"PLANE F16 0 MARS 0 0 0 OK\n", "Failed to read Allegiance MARS from mission file - line 1"},
        {"PLANE F16 0 USA 0 0 0 BROKEN\n",
         "Defined status type is not recognised: \"BROKEN\" at line 1\nUDL file: \"" + path + "\""},
        {"PLANE F16 0 USA 0 0 0\n",
         "Too few arguments for line:\n\"PLANE F16 0 USA 0 0 0\"\nUDL file: " + path + "\nLine number: 1"},
        {"SAM TANK 4000 USA OK\n", "Failed to read group type TANK from UDL file - line 1"},
        {"SAM T80 3999 USA OK\n", "Invalid mobile number\n must be between 4000 and 5499, line 1 in readudl"},
        {"SHIP T80 5500 USA OK\n", "Invalid mobile number\n must be between 4000 and 5499, line 1 in readudl"},
        {"TANK T80 4000 USA OK\n", "Unknown command \"TANK\" in UDL file - line 1"},
    };
    for (const Case& c : cases) {
        // Both stores are emptied so each case is read against empty stores and fails only for its
        // own line.
        ResetPlanes();
        ResetGBasedStore();
        EXPECT_FATAL(ReadUDL(write("udl/F.UDL", c.text).c_str()), c.message);
    }
}

}  // namespace
