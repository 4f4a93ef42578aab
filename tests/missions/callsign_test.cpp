/*
 * Checks how callsign.txt is read and how ChooseCallsign picks a name for a plane type and an
 * allegiance. The fixture loads a two-row table before each test. Each expected answer is an index
 * into the CallsignNames vocabulary, found with MatchWordIn, so a word's place in that list is
 * what the tests compare. The table, CallsignCount and the random seed are global state. A later
 * ReadCallsignFile call changes the rows already loaded and does not rebuild them, and every West
 * pick uses up one random number.
 */
#include "missions/callsign.h"

#include <gtest/gtest.h>

#include <string>

#include "core/fixmath.h"
#include "missions/mdlwords.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Returns the path of the written file. The caller's c_str() stays valid because the temporary
// string lives until the end of the ReadCallsignFile call.
std::string callsignFile(const std::string& text) { return writeTestFile("callsign", "callsign.txt", text); }

// Gives the CallsignNames index of the word; an unknown word gives -1, as the lowercase plane name
// shows in MdlWordsTest.
int callsign(const char* name) { return MatchWordIn(CallsignNames, CALLSIGN_NAME_COUNT, name); }

class CallsignTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the two PLANE rows count: the comment line and the unknown keyword are read past
        // without a fatal error, which is why CallsignCount is 2 afterwards.
        ReadCallsignFile(callsignFile("CALLSIGNS\n"
                                      "PLANE F16 EAGLE MOSCOW BEJING SHURTA\n"
                                      "PLANE Q71 BLADE KIEV XIAN NONE\n"
                                      "; comment line\n"
                                      "UNKNOWN_KEYWORD is skipped\n"
                                      "END_CALLSIGNS\n")
                             .c_str());
    }
};

TEST_F(CallsignTest, ColumnsFollowTheAllegianceGroups) {
    struct Case {
        int allegiance;
        const char* expected;  // null for NONE
    };
    const Case cases[] = {
        {0, "EAGLE"}, {2, "EAGLE"}, {3, "EAGLE"},      // Western
        {11, "MOSCOW"},                                // RUSSIAN
        {1, "BEJING"},                                 // CHINA
        {4, "SHURTA"}, {12, "SHURTA"}, {14, "SHURTA"}, // everyone else
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseCallsign(2, c.allegiance), callsign(c.expected)) << c.allegiance;
    // Type 5 is Q71 (see MdlWordsTest), and its last column is NONE, so allegiance 4 gets -1.
    EXPECT_EQ(ChooseCallsign(5, 4), -1);      // NONE
    EXPECT_EQ(ChooseCallsign(0, 0), -1);      // a type the file does not list
    EXPECT_EQ(CallsignCount, 2);
}

TEST_F(CallsignTest, PlayerTypeInTheWestDrawsWolfOrIronBySeed) {
    // Each pick is one Random15 draw: odd gives IRON, even WOLF.
    for (std::uint32_t seed : {1u, 2u, 3u, 77u, 12345u}) {
        SetRandomSeed(seed);
        // The shift and mask copy a single Random15 draw. Reseeding before the call makes
        // ChooseCallsign see the same value that decided expected.
        const int expected = (NextRandom() >> 1) & 1 ? CALLSIGN_IRON : CALLSIGN_WOLF;
        SetRandomSeed(seed);
        EXPECT_EQ(ChooseCallsign(5, 2), expected) << seed;
    }
    // Allegiance 11 takes the KIEV column without drawing, so the first number after the call is
    // still the seed's first number.
    SetRandomSeed(1);
    const std::uint16_t before = NextRandom();
    SetRandomSeed(1);
    EXPECT_EQ(ChooseCallsign(5, 11), callsign("KIEV"));  // no draw outside the West
    EXPECT_EQ(NextRandom(), before);
}

TEST_F(CallsignTest, LaterLinesOverwriteAndAFileWithoutCallsignsKeepsOtherRows) {
    // There is no CALLSIGNS line here, yet the PLANE line still replaces the F16 row.
    // CallsignCount rises from 2 to 3 although F16 was already listed, so it counts rows read
    // rather than distinct types.
    ReadCallsignFile(callsignFile("PLANE F16 IRON IRON IRON IRON\n").c_str());
    EXPECT_EQ(ChooseCallsign(2, 0), callsign("IRON"));
    EXPECT_EQ(ChooseCallsign(5, 11), callsign("KIEV"));  // untouched row
    EXPECT_EQ(CallsignCount, 3);                        // not reset without CALLSIGNS
}

TEST(CallsignFileTest, FatalMessages) {
    struct Case {
        std::string text;
        std::string message;
    };
    std::string tooMany = "CALLSIGNS\n";
    // Eighty-eight rows are more than the table takes, so reading stops with the fatal message.
    for (int i = 0; i < 88; ++i) tooMany += "PLANE F14 MAGIC MAGIC MAGIC MAGIC\n";
    const Case cases[] = {
        {"CALLSIGNS\nPLANE F99 MAGIC MAGIC MAGIC MAGIC\n", "Unable to match plane type F99"},
        {"CALLSIGNS\nPLANE F14 MAGIC magic MAGIC MAGIC\n", "Unable to match call sign magic"},
        {tooMany, "Too many plane types in callsign.txt"},
    };
    for (const Case& c : cases) EXPECT_FATAL(ReadCallsignFile(callsignFile(c.text).c_str()), c.message);
    EXPECT_FATAL(ReadCallsignFile("/nonexistent/callsign.txt"), "ERROR: Unable to find /nonexistent/callsign.txt");
}

TEST(MdlWordsTest, VocabulariesHaveTheirSizesAndKnownPlaces) {
    // MAGIC sits at index 0, which is also what enemy flights get in custom missions.
    EXPECT_EQ(MatchWordIn(CallsignNames, CALLSIGN_NAME_COUNT, "MAGIC"), 0);
    EXPECT_EQ(MatchWordIn(CallsignNames, CALLSIGN_NAME_COUNT, "WOLF"), CALLSIGN_WOLF);
    EXPECT_EQ(MatchWordIn(CallsignNames, CALLSIGN_NAME_COUNT, "IVAN"), 85);
    EXPECT_EQ(MatchWordIn(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, "Q71"), 5);
    EXPECT_EQ(MatchWordIn(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, "UFO2"), 65);
    EXPECT_EQ(MatchWordIn(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, "q71"), -1);  // words match exactly
}

}  // namespace
