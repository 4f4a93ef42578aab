// The war-save unit writer: what it writes, and that the unit reader rebuilds
// the same planes and ground units from it.
#include "missions/writeudl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "missions/readpdl.h"
#include "missions/readudl.h"
#include "missions/writemdl.h"
#include "platform/system.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "tests/missions/mission_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

class WriteUdlTest : public MissionTest {
protected:
    // Reads the file in binary mode, so the carriage-return check below sees the bytes exactly as
    // the writer left them.
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

// A ground unit's type, allegiance and destroyed flag, taken before and after the round trip and
// compared field by field. An id with no unit gives -1 in every field, so a unit missing after
// rereading fails the comparison instead of being dereferenced.
struct UnitState {
    int type, allegiance, destroyed;
};

UnitState unitState(ObjectId id) {
    const GBased* unit = GetGBased(id);
    if (!unit) return {-1, -1, -1};
    // Only the destroyed bit of status is compared, reduced to 0 or 1, so other status bits may
    // differ across the round trip.
    return {unit->unitType, unit->allegiance, (unit->status & GBASED_DESTROYED) ? 1 : 0};
}

}  // namespace

TEST_F(WriteUdlTest, WritesWhatTheReaderRebuilds) {
    ResetPdlState();
    // The input has two planes and three ground units. The T80 is read in as CRIPPLED, and the
    // ship's id is the last of the three.
    ReadUDL(write("udl/U.UDL", "PLANE SU27 2 YEMEN 7 9 3 OK\nPLANE F16 5 USA 0 0 0 OK\n"
                               "SAM SA_6 4000 YEMEN OK\nGBASED T80 4001 YEMEN CRIPPLED\nSHIP TYPE42 5499 YEMEN OK\n")
               .c_str());
    const std::string out = (base() / "udl" / "SAVE.UDL").string();
    WriteUdlFile(out.c_str());
    const std::string text = read(out);
    // rfind with position 0 matches only at the very start, so the file must open with the two
    // plane lines and a blank line. The SU27's three numbers 7 9 3 are written back as 0 0 0.
    EXPECT_EQ(text.rfind("PLANE SU27 2 YEMEN 0 0 0 OK\nPLANE F16 5 USA 0 0 0 OK\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("SAM SA_6 4000 YEMEN OK ; Mission -1\n"), std::string::npos) << text;
    // A CRIPPLED unit is written as DEAD, and the reread below checks that the destroyed flag read
    // from DEAD matches the one read from CRIPPLED.
    EXPECT_NE(text.find("GBASED T80 4001 YEMEN DEAD\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SHIP TYPE42 5499 YEMEN OK ; Mission -1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\n; Just dumped: 3 Campgb reckons: "), std::string::npos) << text;
    // Every line must end in a bare newline, with no carriage return anywhere in the file.
    EXPECT_EQ(text.find('\r'), std::string::npos);

    // The expected values are taken from the first read, not from literals, so the round trip only
    // has to reproduce whatever the reader built.
    const UnitState before[] = {unitState(4000), unitState(4001), unitState(5499)};
    const int planeTypes[] = {GetPlane(2)->type, GetPlane(5)->type};
    // The plane and ground stores are cleared before rereading, so any unit found afterwards can
    // only have come from the written file.
    ResetPlanes();
    ResetGBasedStore();
    ResetPdlState();
    ReadUDL(out.c_str());
    ASSERT_NE(GetPlane(2), nullptr);
    EXPECT_EQ(GetPlane(2)->type, planeTypes[0]);
    EXPECT_EQ(GetPlane(5)->type, planeTypes[1]);
    const ObjectId ids[] = {4000, 4001, 5499};
    for (int k = 0; k < 3; ++k) {
        const UnitState after = unitState(ids[k]);
        EXPECT_EQ(after.type, before[k].type) << ids[k];
        EXPECT_EQ(after.allegiance, before[k].allegiance) << ids[k];
        EXPECT_EQ(after.destroyed, before[k].destroyed) << ids[k];
    }
}

TEST_F(WriteUdlTest, AFileThatCannotBeWrittenIsFatal) {
    // This path is under a directory that does not exist below the test base, so the writer cannot
    // open it. The fatal message must quote the path exactly.
    const std::string out = (base() / "no" / "such" / "dir" / "SAVE.UDL").string();
    EXPECT_FATAL(WriteUdlFile(out.c_str()), "Unable to open file " + out + " in writeudl");
}

TEST(GetEnvOrEmpty, GivesTheValueOrNothing) {
    // Puts the name into this process's environment first. An unset name comes back as an empty
    // string, so this call cannot tell an unset value from an empty one.
    ASSERT_TRUE(plat::putEnvironmentWord("Q71_ENV_PROBE=abc"));
    EXPECT_EQ(GetEnvOrEmpty("Q71_ENV_PROBE"), "abc");
    EXPECT_EQ(GetEnvOrEmpty("Q71_ENV_PROBE_UNSET_NAME"), "");
}
