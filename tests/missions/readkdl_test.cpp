/*
 * Tests LoadKdlFile on rules files written below the scratch directory. It covers team sections,
 * weapon names and pylon loads in TeamRulesTable, win and end conditions, and the multiplayer
 * limits in MpRules. It also checks the reset at the start of each file, the fatal texts, and the
 * two rules files shipped in the data tree. The fixture zeroes the current team and weapon and
 * clears MpRules, because they carry over from one load to the next.
 */
#include "missions/readkdl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/mprules_pending.h"
#include "sim/weapontypes.h"
#include "tests/missions/mission_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

class ReadKdlTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        KdlCurrentTeam = 0;
        KdlCurrentWeapon = 0;
        MpRules = {};
    }
    // Each call writes the file again, by default to the same name, and returns its full path.
    std::string kdl(const std::string& text, const char* name = "kdl/rules.kdl") { return write(name, text); }
};

// Pylon loads hold an index into WeaponKeywords, so this maps a keyword back to the number the
// table stores; an unknown name gives -1.
int weaponType(const char* name) {
    for (int n = 0; n < WEAPON_KEYWORD_COUNT; ++n)
        if (std::strcmp(WeaponKeywords[n], name) == 0) return n;
    return -1;
}

}  // namespace

TEST_F(ReadKdlTest, ReadsTeamsWeaponsAndLimits) {
    const std::string path = kdl(
        "; rules\n"
        "team RED\nWEAPON 3 " + std::string(60, 'W') + "\nWEAPON 2 LIGHT\nPYLON 19 " + std::string(WeaponKeywords[1]) + "\nWIN_CONDITION SCORE_LIMIT\n"
        "TEAM BLUE\nWIN_CONDITION TIME_LIMIT\n"
        "SCORE_LIMIT 500\nTIME_LIMIT 30 extra\nPLAYER_RESTART 1\nEND_CONDITION TIME_LIMIT\nGAME_OPEN 1\nCOOP 1\n");
    // The command word "team" is accepted in lower case, while the colour "red" is refused, as the
    // fault cases below show.
    EXPECT_EQ(LoadKdlFile(path.c_str()), 1);
    const TeamRules& red = TeamRulesTable[1];
    // RED lands in slot 1 and BLUE in slot 4.
    EXPECT_EQ(red.present, 2);
    EXPECT_STREQ(red.weaponName[2], "LIGHT");
    // The 60-character name is cut to its first 49.
    EXPECT_EQ(std::string(red.weaponName[3]), std::string(49, 'W'));  // a longer name keeps 49 characters
    // The PYLON line belongs to weapon 2, the last WEAPON read, and stores keyword index 1 on
    // pylon 19.
    EXPECT_EQ(red.weaponLoad[2][19], 1);
    // SCORE_LIMIT is stored as 1 and TIME_LIMIT as 2, for win and end conditions alike.
    EXPECT_EQ(red.winCondition, 1);
    EXPECT_EQ(TeamRulesTable[4].winCondition, 2);
    for (int t : {0, 2, 3}) EXPECT_EQ(TeamRulesTable[t].present, 0) << t;
    EXPECT_EQ(MpRules.scoreLimit, 500);
    // The surplus "extra" after the limit raises no fault.
    EXPECT_EQ(MpRules.timeLimit, 30);  // no surplus check on the limits
    EXPECT_EQ(MpRules.playerRestart, 1);
    EXPECT_EQ(MpRules.endCondition, 2);
    EXPECT_EQ(MpRules.gameOpen, 1);
    EXPECT_EQ(MpRules.coop, 1);
}

TEST_F(ReadKdlTest, LinesBeforeTheFirstTeamGoToTheTeamOfBefore) {
    const std::string first = kdl("TEAM GREEN\nWEAPON 1 A\n", "kdl/a.kdl");
    const std::string second = kdl("WEAPON 4 B\nPYLON 0 " + std::string(WeaponKeywords[2]) + "\nWIN_CONDITION SCORE_LIMIT\n", "kdl/b.kdl");
    LoadKdlFile(first.c_str());
    // GREEN is team 3, and it stays current after the file ends.
    ASSERT_EQ(KdlCurrentTeam, 3);
    // The second file has no TEAM line, so its WEAPON, PYLON and WIN_CONDITION go to team 3.
    // Presence is not set again, and the reset cleared weapon 1's name.
    LoadKdlFile(second.c_str());
    // The second file's reset cleared the first's names and presence.
    EXPECT_EQ(TeamRulesTable[3].present, 0);
    EXPECT_STREQ(TeamRulesTable[3].weaponName[1], "");
    EXPECT_STREQ(TeamRulesTable[3].weaponName[4], "B");
    EXPECT_EQ(TeamRulesTable[3].weaponLoad[4][0], 2);
    EXPECT_EQ(TeamRulesTable[3].winCondition, 1);
}

TEST_F(ReadKdlTest, TheResetClearsLoadsWithNames) {
    const std::string path = kdl("TEAM WHITE\nWEAPON 0 X\nPYLON 5 " + std::string(WeaponKeywords[3]) + "\n");
    LoadKdlFile(path.c_str());
    ASSERT_EQ(TeamRulesTable[0].weaponLoad[0][5], 3);
    const std::string other = kdl("TEAM RED\n", "kdl/other.kdl");
    LoadKdlFile(other.c_str());
    // Loading another file clears team 0's pylon loads even though that file never names team 0.
    EXPECT_EQ(TeamRulesTable[0].weaponLoad[0][5], 0);
}

TEST_F(ReadKdlTest, FaultsAreFatalWithTheirTexts) {
    const std::string weapon = WeaponKeywords[1];
    const struct {
        std::string text;
        std::string message;  // %s: the file
    } cases[] = {
        {"TEAM PURPLE\n", "Failed to read team colour PURPLE from KDL file - line 1"},
        {"TEAM red\n", "Failed to read team colour red from KDL file - line 1"},
        {"WEAPON 10 X\n", "Weapon choice too high in KDL file"},
        {"WEAPON -1 X\n", "Weapon choice -1 below 0 in KDL file - line 1"},
        {"PYLON 20 " + weapon + "\n", "Pylon 20 outside 0-19 in KDL file - line 1"},
        {"PYLON -1 " + weapon + "\n", "Pylon -1 outside 0-19 in KDL file - line 1"},
        {"PYLON 1 NOSUCHWEAPON\n", "Failed to read weapon type NOSUCHWEAPON from KDL file - line 1"},
        {"WIN_CONDITION NEVER\n", "Failed to read win condition NEVER from KDL file - line 1"},
        {"\nEND_CONDITION NEVER\n", "Failed to read end condition NEVER from KDL file - line 2"},
        {"FLY 1\n", "Unknown command \"FLY\" in KDL file - line 1"},
        {"WEAPON 1 A B\n", "Too many arguments for line:\n\"WEAPON 1 A B\"\nCFG file: %s\nLine number: 1\nArgument \"B\" was not expected."},
        {"WEAPON 1\n", "Too few arguments for line:\n\"WEAPON 1\"\nCFG file: %s\nLine number: 1"},
    };
    for (const auto& c : cases) {
        const std::string path = kdl(c.text);
        std::string expected = c.message;
        // Messages that quote the file carry %s, which is replaced by the path just written.
        if (const auto at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, path);
        EXPECT_FATAL(LoadKdlFile(path.c_str()), expected);
    }
    // The extension is checked before the file is looked for, and both messages show the name in
    // upper case.
    EXPECT_FATAL(LoadKdlFile("kdl/rules.txt"), "KDL/RULES.TXT is not a kdl file");
    EXPECT_FATAL(LoadKdlFile("kdl/none.kdl"), "ERROR: Unable to find KDL file - KDL/NONE.KDL");
}

TEST_F(ReadKdlTest, ShippedRulesFilesRead) {
    // The shipped files must load without any fatal report.
    ThrowingFatalScope fatal;
    const std::string red = std::string(Q71_SOURCE_DIR) + "/data/base/KDL/rudu1.kdl";
    EXPECT_EQ(LoadKdlFile(red.c_str()), 1);
    EXPECT_EQ(TeamRulesTable[1].present, 2);
    EXPECT_EQ(TeamRulesTable[4].present, 2);
    EXPECT_STREQ(TeamRulesTable[1].weaponName[1], "ESCORT");
    EXPECT_EQ(TeamRulesTable[1].weaponLoad[1][6], weaponType("CENTRE_FUEL"));
    EXPECT_EQ(MpRules.scoreLimit, 20);
    const std::string custom = std::string(Q71_SOURCE_DIR) + "/data/base/KDL/custom.kdl";
    EXPECT_EQ(LoadKdlFile(custom.c_str()), 1);
    // The custom file's reset clears RED, so only team 0 is present after it.
    EXPECT_EQ(TeamRulesTable[0].present, 2);
    EXPECT_EQ(TeamRulesTable[1].present, 0);
    EXPECT_EQ(TeamRulesTable[0].weaponLoad[2][0], weaponType("HARPOON"));
    EXPECT_EQ(MpRules.coop, 1);
}
