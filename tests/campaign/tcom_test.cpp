// Tcom scripts: our campaign's scripts from the base directory, the reader's
// fatal messages, the 29-attack limit and an allegiance change before the
// first attack.
#include <gtest/gtest.h>

#include <string>

#include "campaign/scenario.h"
#include "tests/campaign/war_fixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// The fixture writes each script to script.txt in the "tcom" work directory and returns its path.
// side(s) reads protagonist s of CampaignWar, whose attack list ends with an entry of
// TARGET_CLASS_NONE.
class TcomScript : public WarFixture {
protected:
    std::string write(const std::string& text) { return writeTestFile("tcom", "script.txt", text); }
    const Protagonist& side(int s) { return CampaignWar.protagonists[s]; }
};

// The bundled scripts are read from Q71_BINARY_DIR. In the first script, a change before side 0's
// third attack sets changeFlag(2) and changeAllegiance(2) and gives that attack the ally relation.
// Side 2 has no script, so its first entry is already the end marker.
TEST_F(TcomScript, ReadsOurCampaignScripts) {
    const std::string first = std::string(Q71_BINARY_DIR) + "\\cdl\\Q71TCOM1.TXT";
    ReadTcomScript(first.c_str());
    const TcomAttack& opening = side(0).attacks[0];
    EXPECT_EQ(opening.targetClass, 3);  // C4
    EXPECT_EQ(opening.threshold, 40);
    EXPECT_EQ(opening.duration, 24);
    EXPECT_EQ(side(0).attacks[1].targetClass, 1);  // AF
    // The change belongs to the entry that it precedes.
    EXPECT_EQ(side(0).changeFlag(2), 1);
    EXPECT_EQ(side(0).changeAllegiance(2), EGYPT);
    EXPECT_EQ(side(0).attacks[2].relation, RELATION_ALLY);
    EXPECT_EQ(side(0).attacks[2].targetClass, 0);  // ARMY
    EXPECT_EQ(side(0).changeFlag(3), 0);
    EXPECT_EQ(side(0).attacks[4].targetClass, TARGET_CLASS_NONE);
    EXPECT_EQ(side(1).attacks[2].targetClass, TARGET_CLASS_DEFD);
    EXPECT_EQ(side(1).attacks[3].duration, 96);
    EXPECT_EQ(side(1).attacks[4].targetClass, TARGET_CLASS_NONE);
    EXPECT_EQ(side(2).attacks[0].targetClass, TARGET_CLASS_NONE) << "the neutral side has no script";

    // The war state is reset between the two scripts, so the second file's entries do not mix with
    // the first's.
    ResetWarState();
    const std::string second = std::string(Q71_BINARY_DIR) + "\\cdl\\Q71TCOM2.TXT";
    ReadTcomScript(second.c_str());
    EXPECT_EQ(side(0).attacks[0].targetClass, TARGET_CLASS_DEFD);
    EXPECT_EQ(side(1).changeFlag(1), 1);
    EXPECT_EQ(side(1).changeAllegiance(1), ERITREA);
    EXPECT_EQ(side(1).attacks[1].relation, RELATION_ENEMY);
    EXPECT_EQ(side(1).attacks[3].targetClass, TARGET_CLASS_NONE);
}

// Each case starts from a reset war state. Target classes and sides match only in upper case (army
// and nato fail), and relation words must be ALLY, ENEMY or NEUTRAL. Threshold and duration must
// be numbers, and the reported line counts comment lines too.
TEST_F(TcomScript, BrokenScriptsStopWithTheirMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"ATTACK ARMY 10 10 x\n", "ATTACK command found outside SCRIPT start, end"},
        {"PROT_SCRIPT NATO\nEND_PROT_SCRIPT\nATTACK ARMY 10 10 x\n",
         "ATTACK command found outside SCRIPT start, end"},
        {"PROT_SCRIPT NATO\nATTACK TANKS 10 10 x\n", "Undefined target class TANKS"},
        {"PROT_SCRIPT NATO\nATTACK army 10 10 x\n", "Undefined target class army"},
        {"PROT_SCRIPT SOVIET\n", "SOVIET Prot is not involved in this conflict"},
        {"PROT_SCRIPT nato\n", "nato Prot is not involved in this conflict"},
        {"PROT_SCRIPT NATO\nALLEG_CHANGE ATLANTIS ALLY\n", "unable to match allegiance string ATLANTIS"},
        {"PROT_SCRIPT NATO\nALLEG_CHANGE EGYPT FRIEND\n", "FRIEND failed in allegiance matrix"},
        {"; a comment\nPROT_SCRIPT NATO\nATTACK ARMY many 10 x\n", "Tcom script file error many at line 3"},
        {"PROT_SCRIPT NATO\nATTACK ARMY 10 long x\n", "Tcom script file error long at line 2"},
    };
    for (const Case& c : cases) {
        ResetWarState();
        const std::string path = write(c.text);
        EXPECT_FATAL(ReadTcomScript(path.c_str()), c.message);
    }
    const std::string missing = (testWorkDir("tcom") / "none.txt").string();
    // A missing file is fatal, and the message ends with the path that was tried.
    EXPECT_FATAL(ReadTcomScript(missing.c_str()), "ERROR: Unable to find tcom script file - " + missing);
}

// Twenty-nine attacks fill slots 0 to 28, so attack 28 has threshold 28 and duration 128, and slot
// 29 keeps TARGET_CLASS_NONE. A thirtieth attack, inserted before END_PROT_SCRIPT, is fatal and
// leaves slot 29 unchanged.
TEST_F(TcomScript, TwentyNineAttacksFitAndTheThirtiethIsRefused) {
    std::string text = "PROT_SCRIPT ARAB_COALITION\n";
    for (int i = 0; i < 29; ++i) text += "ATTACK POL " + std::to_string(i) + " " + std::to_string(100 + i) + " w\n";
    text += "END_PROT_SCRIPT\n";
    std::string path = write(text);
    ReadTcomScript(path.c_str());
    EXPECT_EQ(side(1).attacks[28].threshold, 28);
    EXPECT_EQ(side(1).attacks[28].duration, 128);
    EXPECT_EQ(side(1).attacks[29].targetClass, TARGET_CLASS_NONE);

    ResetWarState();
    text.insert(text.size() - std::string("END_PROT_SCRIPT\n").size(), "ATTACK POL 1 1 w\n");
    path = write(text);
    EXPECT_FATAL(ReadTcomScript(path.c_str()), "Too many ATTACKS in tcom script: max=30");
    EXPECT_EQ(side(1).attacks[29].targetClass, TARGET_CLASS_NONE) << "the end marker stays";
}

TEST_F(TcomScript, ChangeBeforeTheFirstAttackLandsInTheHours) {
    // A change before the first attack is kept in hoursInAttack as 1 plus 256 times the country,
    // and its relation goes on attack 0. The next change, before attack 1, uses that entry's flag
    // and allegiance instead.
    const std::string path = write(
        "PROT_SCRIPT NATO\nALLEG_CHANGE SAUDI NEUTRAL\nATTACK AF 20 30 w\n"
        "ALLEG_CHANGE SUDAN ENEMY\nATTACK NAV 30 40 w\nEND_PROT_SCRIPT\n");
    ReadTcomScript(path.c_str());
    EXPECT_EQ(side(0).hoursInAttack, 1 + 256 * SAUDI);
    EXPECT_EQ(side(0).attacks[0].relation, RELATION_NEUTRAL);
    EXPECT_EQ(side(0).attacks[0].targetClass, 1);
    EXPECT_EQ(side(0).changeFlag(1), 1);
    EXPECT_EQ(side(0).changeAllegiance(1), SUDAN);
    EXPECT_EQ(side(0).changeFlag(2), 0) << "the entry after an attack starts without a change";
}

TEST_F(TcomScript, RelationWordsMatchInAnyCase) {
    // Relation words match in any case; any other word is fatal, with the word named in the
    // message.
    EXPECT_EQ(MatchAllegianceRelation("ally"), RELATION_ALLY);
    EXPECT_EQ(MatchAllegianceRelation("Enemy"), RELATION_ENEMY);
    EXPECT_EQ(MatchAllegianceRelation("NEUTRAL"), RELATION_NEUTRAL);
    EXPECT_FATAL(MatchAllegianceRelation("ALLIED"), "ALLIED failed in allegiance matrix");
}

}  // namespace
