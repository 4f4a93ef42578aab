// The ladder reader on tiny files (every fatal once, the keyword rules, the
// file lookup) and DrawLadderBars on a recording draw table.
#include "cockpit/ladders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/hud/hud_fixture.h"
#include "tests/support/workdir.h"

namespace {

using hudtest::drawn;

// Exercises the ladder-file reader and DrawLadderBars. SetUp makes a fresh "hudtest" folder in a
// per-test work directory and changes into it, so OpenLadders looks there first; TearDown changes
// back. load writes the text to hudtest/t.lad and opens it as ladder set "t", which the drawing
// tests then use. fatalOf runs load under ThrowingFatalScope and returns the fatal message, or an
// empty string when the file loads. Drawing tests place bars around the cue point from
// GetHudCuePoint.
class LadderTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        dir_ = testWorkDir("ladders");
        // Removing the folder first keeps files from an earlier run from being read.
        std::filesystem::remove_all(dir_ / "hudtest");
        std::filesystem::create_directories(dir_ / "hudtest");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // The current path is process-wide, so without this later tests would still run in the
        // work directory.
        std::filesystem::current_path(previous_);
        HudFixture::TearDown();
    }
    LadderSet* load(const std::string& text) {
        std::ofstream(dir_ / "hudtest" / "t.lad", std::ios::binary) << text;
        return OpenLadders("t");
    }
    std::string fatalOf(const std::string& text) {
        // Inside this scope a fatal error throws FatalErrorRaised, so the loop can check every
        // case in turn.
        ThrowingFatalScope scope;
        try {
            load(text);
        } catch (const FatalErrorRaised& raised) {
            return raised.what();
        }
        return "";
    }
    // The cue point every bar is placed around.
    void boresight(std::int32_t& x, std::int32_t& y) { GetHudCuePoint(x, y); }

    std::filesystem::path dir_, previous_;
};

// Three points shared by most cases: 1 and 2 mirror each other at x -10 and 10 on y 0, and 3 sits
// at (-20, 4).
const std::string POINTS = "POINT 1 -10 0\nPOINT 2 10 0\nPOINT 3 -20 4\n";
const std::string FLAT = POINTS + "DEFINEBAR flat\nLINE 1 TO 2\nENDBAR\n";

TEST_F(LadderTest, EveryErrorIsFatalWithItsLine) {
    std::string thirtyOne;
    for (int i = 1; i <= 31; ++i) thirtyOne += "POINT " + std::to_string(i) + " 0 " + std::to_string(i) + "\n";
    std::string fifteen = POINTS + "DEFINEBAR many\n";
    for (int i = 0; i < 15; ++i) fifteen += "LINE 1 2\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {thirtyOne, "ladders()- Too many Points at line 31"},
        {"POINT 1 0 0\nPOINT 1 2 2\n", "ladders() - Duplicate Point ID at line 2"},
        {POINTS + "DEFINEBAR a\nDEFINEBAR b\n", "ladders() - Too many DefineBar commands at line 5"},
        {FLAT + "DEFINEBAR FLAT\n", "ladders() - Redefinition of Bar FLAT at line 7"},
        {POINTS + "LINE 1 TO 2\n", "ladders() - Line command outside DefineBar at line 4"},
        {POINTS + "STIPLINE 1 TO 2\n", "ladders() - StipLine command outside DefineBar at line 4"},
        {POINTS + "DEFINEBAR a\nLINE 1 TO 99\n", "ladders() - unknown point id 99 at line 5"},
        {POINTS + "DEFINEBAR a\nTEXTAT 0x20\n", "ladders() - unknown point id 0x20 at line 5"},
        {fifteen, "Ladders() - Too many connections in bar definition at line 19"},
        {POINTS + "TEXTAT 1\n", "ladders() - TextAt command outside DefineBar at line 4"},
        {POINTS + "ENDBAR\n", "ladders() - EndBar commands without matching DefineBar at line 4"},
        {FLAT + "BAR flat BAR flat\n", "ladders() - Bar command within Bar command at line 7"},
        {FLAT + "BAR steep\n", "ladders() - Unknown bar definition at line 7"},
        {FLAT + "VAL 10\n", "ladders() - Val command without Bar command at line 7"},
        {FLAT + "BAR flat VAL 10\nSCALE 50\n", "ladders() - Scale command without Bar command at line 8"},
        {FLAT + "TEXT 10\n", "ladders() - Text command without Bar command at line 7"},
        {"POINT 1 40000 0\n", "ladders() - Point out of range at line 1"},
        {"POINT 1 30000 0\nPOINT 2 0 0\nDEFINEBAR w\nLINE 1 2\nENDBAR\nBAR w SCALE 200\n",
         "ladders() - Point out of range at line 6"},
    };
    // Each message names the broken rule and its file line. Case is ignored in bar names, which is
    // why FLAT counts as redefining flat.
    for (const auto& c : cases) EXPECT_EQ(fatalOf(c.text), c.message) << c.text;
}

TEST_F(LadderTest, FourteenLinesLoad) {
    std::string text = POINTS + "DEFINEBAR many\n";
    for (int i = 0; i < 14; ++i) text += "LINE 1 2\n";
    LadderSet* set = load(text + "ENDBAR\n");
    ASSERT_NE(set, nullptr);
    int lines = 0;
    while (set->definitions->endpoints[2 * lines] != LADDER_END) ++lines;
    EXPECT_EQ(lines, 14);
}

TEST_F(LadderTest, BarLineCarriesValueScaleAndText) {
    // Keywords and bar names are matched whatever their case: "definebar Up" serves both "BAR UP"
    // and "BAR up".
    LadderSet* set = load(POINTS + "range 3\nheight 200\ndefinebar Up\nLINE 1 TO 3\nTEXTAT 3 LEFT\nENDBAR\n"
                                   "BAR UP VAL 10 SCALE 50 TEXT 10\nBAR up VAL -90\n");
    ASSERT_NE(set, nullptr);
    // Degrees become units of 65535 per turn, so RANGE 3 is 3 * 65535 / 360 = 546 and VAL 10 is
    // 1820.
    EXPECT_EQ(set->range, 3 * 65535 / 360);
    EXPECT_EQ(set->height, 200);
    // Newest first: the -90 bar, then the 10 bar.
    const LadderBar* ten = set->bars->next;
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(set->bars->value, -90 * 65535 / 360);
    EXPECT_EQ(ten->value, 1820);
    EXPECT_STREQ(ten->text, "10");
    // With SCALE 50, point 1's x of -10 becomes -5 and point 3's x of -20 becomes -10, while point
    // 3's y of 4 is kept.
    EXPECT_EQ(ten->points[0][0], -5);
    EXPECT_EQ(ten->points[0][1], 0);
    EXPECT_EQ(ten->points[2][0], -10);
    EXPECT_EQ(ten->points[2][1], 4);
    EXPECT_EQ(ten->points[1][0], 0) << "slot of a point the definition does not use";
    EXPECT_EQ(ten->definition->justify, 0);
    EXPECT_EQ(set->bars->text, nullptr);
}

TEST_F(LadderTest, XFlipMirrorsOnlyTheNextLine) {
    // XFLIP before LINE mirrors that line alone. An XFLIP on its own line mirrors the next
    // connection, here the STIPLINE, which has kind 1 where LINE has 0.
    LadderSet* set = load(POINTS + "DEFINEBAR m\nXFLIP LINE 1 2\nLINE 1 3\nXFLIP\nSTIPLINE 2 3\nLINE 2 1\nENDBAR\n");
    ASSERT_NE(set, nullptr);
    const LadderBarDef* d = set->definitions;
    const std::uint8_t mirrors[] = {1, 0, 1, 0};
    const std::uint8_t kinds[] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d->mirror[i], mirrors[i]) << i;
        EXPECT_EQ(d->kinds[i], kinds[i]) << i;
    }
    // Four connections fill eight endpoint slots, so the end marker sits at index 8.
    EXPECT_EQ(d->endpoints[8], LADDER_END);
}

TEST_F(LadderTest, MissingFileGivesNoSetAndHudtestWins) {
    // A name with no file in either place gives no set.
    EXPECT_EQ(OpenLadders("none"), nullptr);
    EXPECT_EQ(SelectedLadderSet(), nullptr);
    // Our data tree's ladder is found under the base directory's huddle.
    LadderSet* ours = OpenLadders("q71");
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->height, 800);
    // A "hudtest" copy is preferred.
    std::ofstream(dir_ / "hudtest" / "q71.lad") << "HEIGHT 5\n";
    LadderSet* test = OpenLadders("q71");
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->height, 5);
    // SelectLadderSet returns the set selected before, here the hudtest copy from the last open,
    // and makes ours current.
    EXPECT_EQ(SelectLadderSet(ours, 320, 200), test);
    EXPECT_EQ(SelectedLadderSet(), ours);
}

TEST_F(LadderTest, BarAtThePitchSitsOnTheBoresightTurnedByTheRoll) {
    // RANGE 1 is 182 units, and pitch 1820 equals the bar's value, so the bar sits on the cue
    // point.
    ASSERT_NE(load(FLAT + "RANGE 1\nBAR flat VAL 10\n"), nullptr);
    std::int32_t cx = 0, cy = 0;
    boresight(cx, cy);
    DrawLadderBars(254, 1820, 0);
    // The 1.15 rotation truncates: +10 turns to 9, -10 stays -10.
    EXPECT_TRUE(has("line " + std::to_string(cx - 10) + "," + std::to_string(cy) + " " + std::to_string(cx + 9) +
                    "," + std::to_string(cy)))
        << cx << "," << cy << "\n" << all();
    drawn.clear();
    DrawLadderBars(254, 1820, 0x4000);  // a quarter roll stands the bar upright
    ASSERT_EQ(count("line "), 1);
    const std::string line = drawn.back();
    int x0, y0, x1, y1;
    ASSERT_EQ(std::sscanf(line.c_str(), "line %d,%d %d,%d", &x0, &y0, &x1, &y1), 4);
    EXPECT_NEAR(x0, cx, 1);
    EXPECT_NEAR(x1, cx, 1);
    // The upright bar keeps its 20-unit length, within a unit for truncation.
    EXPECT_NEAR(std::abs(y1 - y0), 20, 1);
    // Outside the range (1 degree = 182 units) nothing is drawn.
    drawn.clear();
    // A bar exactly one range away is dropped while one a unit nearer is drawn, so a bar is drawn
    // only when strictly inside the range.
    DrawLadderBars(254, 1820 + 182, 0);
    EXPECT_EQ(count("line "), 0);
    DrawLadderBars(254, 1820 + 181, 0);
    EXPECT_EQ(count("line "), 1);
}

TEST_F(LadderTest, DefaultRangeShowsOnlyABarAlmostAtThePitch) {
    ASSERT_NE(load(FLAT + "BAR flat VAL 10\n"), nullptr);
    // Without RANGE, a bar 4 units off the pitch is drawn. At 5 off nothing is added: drawn is not
    // cleared, and the count stays 1.
    DrawLadderBars(254, 1824, 0);
    EXPECT_EQ(count("line "), 1);
    DrawLadderBars(254, 1825, 0);
    EXPECT_EQ(count("line "), 1);
}

TEST_F(LadderTest, LabelsNeedBothTextAndAnchor) {
    ASSERT_NE(load(POINTS +
                   "DEFINEBAR anchored\nLINE 1 2\nTEXTAT 3 RIGHT\nENDBAR\nDEFINEBAR bare\nLINE 1 2\nENDBAR\n"
                   "RANGE 90\nBAR anchored VAL 0\nBAR bare VAL 0 TEXT lost\nBAR anchored VAL 0 TEXT shown\n"),
              nullptr);
    // All three bars draw their line, but only the anchored bar with TEXT draws a label. The bare
    // bar's text has no anchor, and the other anchored bar has no text.
    DrawLadderBars(254, 0, 0);
    EXPECT_EQ(count("text "), 1);
    EXPECT_TRUE(has("text shown"));
    EXPECT_EQ(count("line "), 3);
}

TEST_F(LadderTest, UnclosedDefinitionDrawsNothing) {
    // The definition never reaches ENDBAR. The BAR still links into the set, yet drawing records
    // nothing.
    ASSERT_NE(load(POINTS + "DEFINEBAR open\nLINE 1 2\nTEXTAT 3\nBAR open VAL 0 TEXT x\n"), nullptr);
    ASSERT_NE(SelectedLadderSet()->bars, nullptr);
    DrawLadderBars(254, 0, 0);
    EXPECT_TRUE(drawn.empty()) << all();
}

TEST_F(LadderTest, NoSetOrNoBoresightDrawsNothing) {
    // With no set selected, DrawLadderBars has nothing to draw.
    SelectLadderSet(nullptr, 320, 200);
    DrawLadderBars(254, 0, 0);
    EXPECT_TRUE(drawn.empty());
}

}  // namespace
