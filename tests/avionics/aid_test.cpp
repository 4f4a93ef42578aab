// The director's shot file "aid4.dat": our data file, the keywords and every fatal.
#include "avionics/aid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

std::string repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// One step as five lines. The ending line says what follows: Seqs another step of the same option,
// Option a new option, EndSet the end of the set, and in events End with an event name starts that
// event.
std::string stepLines(const std::string& roles, const std::string& dist, const std::string& time,
                      const std::string& view, const std::string& end) {
    return "Objects " + roles + "\nDist " + dist + "\nTime " + time + "\nView " + view + "\n" + end + "\n";
}

// A whole file: the priorities, then block 0's first set from `firstSet`
// (its option lines, the ending line included), every other set one step.
std::string aidFile(const std::string& firstSet, const std::string& priority = "7") {
    // All 80 activity priorities take `priority`, so one value can be put out of range, then come
    // nine role priorities.
    std::string text = "HEAD\n" + repeat("X " + priority + "\n", 80) + "ROLES\n" + repeat("X 3\n", 9) + "SHOTS\n";
    const std::string plainSet = "SET\nOption 1\n" + stepLines("PARENT NONE", "0 ~", "1", "AID_FIXED", "EndSet");
    // Two blocks of eight sets, where only block 0's first set takes the caller's text.
    for (int block = 0; block < 2; ++block) {
        text += "BLOCK\n";
        for (int set = 1; set <= 8; ++set) text += block == 0 && set == 1 ? "SET\n" + firstSet : plainSet;
    }
    text += "Event DOGFIGHTING\nOPTIONS\nOption 1\n" + stepLines("PARENT NONE", "0 ~", "2", "AID_FLY_BY", "End taking_off");
    text += "OPTIONS\nOption 1\n" + stepLines("PARENT THREAT", "0 ~", "2", "AID_CLOSURE", "End");
    return text;
}

class AidDataTest : public ::testing::Test {
protected:
    ThrowingFatalScope throwing;
    std::filesystem::path dir, previous;
    // The reader opens q71data/aid4.dat from the current directory, so each test moves into its
    // own work folder and TearDown moves back.
    void SetUp() override {
        dir = testWorkDir("aid");
        std::filesystem::create_directories(dir / "q71data");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        ResetAidData();
    }
    void write(const std::string& text) { std::ofstream(dir / "q71data" / "aid4.dat", std::ios::binary) << text; }
    // Returns the fatal message, or an empty string when the file reads without one.
    std::string fatalOf(const std::string& text) {
        write(text);
        try {
            ReadAidData();
        } catch (const FatalErrorRaised& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(AidDataTest, OurFileReadsWhole) {
    std::filesystem::copy_file(std::filesystem::path(Q71_SOURCE_DIR) / "data" / "q71data" / "aid4.dat",
                               dir / "q71data" / "aid4.dat", std::filesystem::copy_options::overwrite_existing);
    ReadAidData();
    EXPECT_EQ(ActivityPriority[9], 70) << "DOGFIGHTING";
    EXPECT_EQ(RolePriority[SHOT_ROLE_MTHREAT], 70);
    const StepRecord& first = StepRecords[0][0];
    EXPECT_EQ(first.View, 32);
    EXPECT_EQ(first.Role1, SHOT_ROLE_PARENT);
    EXPECT_EQ(first.Role2, SHOT_ROLE_NONE);
    EXPECT_EQ(first.Time, 300);
    EXPECT_EQ(first.DistMax, 0);
    EXPECT_EQ(ShotSets[0][SHOT_ROLE_PARENT].OptionCount, 3);
    // An option is a list of step numbers into the block's StepRecords, ended by AID_END.
    EXPECT_EQ(ShotSets[0][SHOT_ROLE_PARENT].Steps[1][0], 2);
    EXPECT_EQ(ShotSets[0][SHOT_ROLE_PARENT].Steps[1][2], AID_END);
    EXPECT_EQ(ShotSets[1][SHOT_ROLE_SSPOS].OptionCount, 1);
    EXPECT_EQ(SpecialEvents[0].Code, 19) << "AVOIDING_MISSILE";
    EXPECT_EQ(SpecialEvents[0].Options.OptionCount, 2);
    EXPECT_EQ(SpecialEvents[1].Code, 7) << "TAKING_OFF";
    EXPECT_EQ(EventStepRecords[SpecialEvents[1].Options.Steps[0][0]].View, 37);
    // Every step of every set names a view of our view file (0-69).
    for (const auto& block : StepRecords)
        for (const StepRecord& step : block)
            if (step.View != AID_END) {
                EXPECT_LT(step.View, 70);
            }
}

TEST_F(AidDataTest, StepKeywords) {
    // Role words match in any case (parent Target), while view names must match exactly, as the
    // aid_fixed case among the fatals shows.
    write(aidFile("Option 1\n" + stepLines("parent Target", "100.5 ~far", "2.5", "PLANE_TO_TARGET", "seqs") +
                  stepLines("MTHREAT wingman", "-3 30000", "0.01", "AID_FIXED", "option") +
                  stepLines("SSPOS none", "0 1", "1", "AID_CLO_FB", "EndSet")));
    ReadAidData();
    const StepRecord* steps = StepRecords[0];
    EXPECT_EQ(steps[0].Role1, SHOT_ROLE_PARENT);
    EXPECT_EQ(steps[0].Role2, SHOT_ROLE_TARGET);
    // Distances are scaled by 32: 100.5 gives 3216, -3 gives -96 and 30000 gives 960000.
    EXPECT_EQ(steps[0].DistMin, 3216);
    EXPECT_EQ(steps[0].DistMax, 0) << "\"~\" has no upper limit";
    // Times are scaled by 50: 2.5 gives 125, and 0.01 gives 0.5, stored as 0.
    EXPECT_EQ(steps[0].Time, 125);
    EXPECT_EQ(steps[1].Role1, SHOT_ROLE_MTHREAT);
    EXPECT_EQ(steps[1].Role2, SHOT_ROLE_WINGMAN);
    EXPECT_EQ(steps[1].DistMin, -96);
    EXPECT_EQ(steps[1].DistMax, 960000);
    EXPECT_EQ(steps[1].Time, 0);
    EXPECT_EQ(steps[2].View, 78);
    const ShotOptions& set = ShotSets[0][SHOT_ROLE_PARENT];
    EXPECT_EQ(set.OptionCount, 2);
    EXPECT_EQ(set.Steps[0][0], 0);
    EXPECT_EQ(set.Steps[0][1], 1);
    EXPECT_EQ(set.Steps[0][2], AID_END);
    EXPECT_EQ(set.Steps[1][0], 2);
    // The sets of one block share StepRecords, so set 2's step follows set 1's three.
    EXPECT_EQ(StepRecords[0][3].Role1, SHOT_ROLE_PARENT) << "the next set's step follows in the block";
    EXPECT_EQ(StepRecords[1][0].View, 32) << "the ground block numbers its steps from 0";
    // Event code 9 matches the ActivityPriority index that OurFileReadsWhole labels DOGFIGHTING.
    EXPECT_EQ(SpecialEvents[0].Code, 9);
    EXPECT_EQ(SpecialEvents[1].Code, 7) << "the ending line names the second event, any case";
    EXPECT_EQ(EventStepRecords[1].Role2, SHOT_ROLE_THREAT) << "event steps have their own table";
}

TEST_F(AidDataTest, FatalsWithTheirTexts) {
    const std::string one = stepLines("PARENT NONE", "0 ~", "1", "AID_FIXED", "Seqs");
    const std::string last = stepLines("PARENT NONE", "0 ~", "1", "AID_FIXED", "EndSet");
    const std::string toNext = stepLines("PARENT NONE", "0 ~", "1", "AID_FIXED", "Option");
    const std::string plain = "Option 1\n" + last;
    // Lines: 1 head, 2-81 activities, 82 roles head, 83-91 roles, 92 shots
    // head, 93 block, 94 set, 95 the first option, 96-100 its first step
    // (Objects, Dist, Time, View, the ending line). The end of the text is
    // counted as the line after the last.
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {aidFile("Option 1\n" + stepLines("PILOT NONE", "0 ~", "1", "AID_FIXED", "EndSet")),
         "Aid, ReadAidData() : Unknown object1 def, PILOT Line 96 in file q71data\\aid.dat"},
        {aidFile("Option 1\n" + stepLines("NONE PARENT", "0 ~", "1", "AID_FIXED", "EndSet")),
         "Aid, ReadAidData() : Unknown object1 def, NONE Line 96 in file q71data\\aid.dat"},
        {aidFile("Option 1\n" + stepLines("PARENT ANY", "0 ~", "1", "AID_FIXED", "EndSet")),
         "Aid, ReadAidData() : Unknown object2 def, ANY Line 96 in file q71data\\aid.dat"},
        {aidFile("Option 1\n" + stepLines("PARENT NONE", "0 ~", "1", "aid_fixed", "EndSet")),
         "Cannot find SmarView: aid_fixed in xlate table"},
        {aidFile(plain, "256"), "Aid, ReadAidData() : Number out of range, 256 Line 2 in file q71data\\aid.dat"},
        {aidFile(plain, "99999999999999999999"),
         "Aid, ReadAidData() : Number out of range, 99999999999999999999 Line 2 in file q71data\\aid.dat"},
        {aidFile("Option 1\n" + stepLines("PARENT NONE", "70000000 ~", "1", "AID_FIXED", "EndSet")),
         "Aid, ReadAidData() : Number out of range, 70000000 Line 97 in file q71data\\aid.dat"},
        {aidFile("Option 1\n" + stepLines("PARENT NONE", "0 ~", "1311", "AID_FIXED", "EndSet")),
         "Aid, ReadAidData() : Number out of range, 1311 Line 98 in file q71data\\aid.dat"},
        {aidFile("Option 1\n" + repeat(toNext, 10) + last),
         "Aid, ReadAidData() : Too many options in block 0 Line 145 in file q71data\\aid.dat"},
        {aidFile("Option 1\n" + repeat(one, 20) + last),
         "Aid, ReadAidData() : Too many steps in an option Line 195 in file q71data\\aid.dat"},
        {aidFile("Option 1\n" + repeat(repeat(one, 19) + toNext, 5) + last),
         "Aid, ReadAidData() : Too many steps in block 0 Line 595 in file q71data\\aid.dat"},
        {aidFile(plain).substr(0, 5 + 50 * 4), "Aid, ReadAidData() : Unexpected end of file Line 52 in file q71data\\aid.dat"},
    };
    // The line numbers show each limit: ten Option endings ask for an 11th option at 145, twenty
    // Seqs steps ask for a 21st at 195, and five options of 20 steps ask for a 101st step at 595;
    // so a set holds 10 options, an option 20 steps and a block 100.
    for (const Case& c : cases) EXPECT_EQ(fatalOf(c.text), c.message);
    // The special events' names.
    std::string text = aidFile(plain);
    // The replace lengths are those of the replaced text: 17 for Event DOGFIGHTING, 13 for Event
    // Default.
    text.replace(text.find("Event DOGFIGHTING"), 17, "Event Default");
    EXPECT_EQ(fatalOf(text), "") << "\"Default\" is a name (it never fires)";
    text.replace(text.find("Event Default"), 13, "Event DANCING");
    EXPECT_EQ(fatalOf(text), "Aid, ReadAidData - Unknown special event: DANCING Line 207");
    std::filesystem::remove(dir / "q71data" / "aid4.dat");
    try {
        ReadAidData();
        ADD_FAILURE() << "a missing file is fatal";
    } catch (const FatalErrorRaised& e) {
        // The missing-file message names aid4.dat alone, not the q71data\aid.dat of the parse
        // messages.
        EXPECT_STREQ(e.what(), "Aid, ReadAidData() : Cannot open aid4.dat");
    }
}

}  // namespace
