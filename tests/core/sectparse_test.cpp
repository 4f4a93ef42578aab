/*
 * Exercises the INI-style section reader and its cursor helpers. iniParse walks a writable text
 * buffer and matches header lines against a table of section names, ignoring case. It hands each
 * following line, with comments and trailing blanks cut, to that section's handler, and returns 0
 * when no handler ran. The iniRead helpers, iniExpect and iniMatchKeyword step a caller's const
 * char* cursor through one line, each advancing it past what they took.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sectparse.h"
#include "tests/support/fatal_throw.h"

namespace {

std::vector<std::string> seen;
int onDir(char* line) {
    seen.push_back("dir:" + std::string(line));
    return 1;
}
int onBands(char* line) {
    seen.push_back("bands:" + std::string(line));
    return 2;
}

// Takes the text by value because iniParse is given a writable char*, so the caller's string is
// left as it was. The count 3 is passed explicitly and includes the "spare" entry, which has no
// handler.
int parse(std::string text) {
    seen.clear();
    IniSection table[] = {{"[dir]", onDir}, {"[bands]", onBands}, {"spare", nullptr}};
    return iniParse(text.data(), table, 3);
}

TEST(IniParse, HandsEachSectionsLinesToItsHandler) {
    const std::string text =
        "before any header\r\n"
        "[DIR]\r\n"
        "  first ; comment\r\n"
        "\t; only a comment\r\n"
        "\r\n"
        "second\r\n"
        " [bands]\r\n"
        "[unknown]\r\n"
        "ignored\r\n"
        "[bands] ; trailing comment\r\n"
        "last;\n";
    // Lines before any header are dropped, and so are the lines of the unknown section. " [bands]"
    // starts with a blank, so it is a data line of dir. A header may carry a comment, and "last;"
    // reaches the handler as "last". The result 2 is the value onBands returns.
    EXPECT_EQ(parse(text), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"dir:  first", "dir:second", "dir: [bands]", "bands:last"}));
}

TEST(IniParse, LfAndCrLfTextsReadAlike) {
    parse("[dir]\na\n\nb\n");
    std::vector<std::string> lf = seen;
    parse("[dir]\r\na\r\n\r\nb\r\n");
    EXPECT_EQ(seen, lf);
    EXPECT_EQ(lf, (std::vector<std::string>{"dir:a", "dir:b"}));
}

TEST(IniParse, LongLineIsCutToTheLineBuffer) {
    parse("[dir]\n" + std::string(150, 'x') + "\nnext\n");
    // The first INI_MAX_LINE characters reach the handler; the rest of that line is dropped, not
    // read as a further line.
    EXPECT_EQ(seen, (std::vector<std::string>{"dir:" + std::string(INI_MAX_LINE, 'x'), "dir:next"}));
}

TEST(IniParse, NothingRanGivesZero) {
    EXPECT_EQ(parse("no header\n[none]\nline\n"), 0);
    EXPECT_TRUE(seen.empty());
}

TEST(IniReaders, ReadIntStopsAtTheFirstNonDigit) {
    const char* text = "  42  x";
    const char* cursor = text;
    // Blanks on both sides of the digits are passed, leaving the cursor at 'x'. No sign is read,
    // so " -1" gives 0 with the cursor at '-'.
    EXPECT_EQ(iniReadInt(cursor), 42u);
    EXPECT_EQ(*cursor, 'x');
    text = " -1";
    cursor = text;
    EXPECT_EQ(iniReadInt(cursor), 0u);
    EXPECT_EQ(*cursor, '-');
}

TEST(IniReaders, ExpectStepsOverOrIsFatal) {
    const char* cursor = ",5";
    iniExpect(cursor, ',');
    EXPECT_EQ(*cursor, '5');
    EXPECT_FATAL(iniExpect(cursor, ','), "ini: expected ','");
}

TEST(IniReaders, ReadWordTakesARunAndTheBlanksAfterIt) {
    char word[8];
    const char* cursor = "  tex_01 , next";
    // The word buffer holds 7 characters plus the terminator. The cursor passes the whole run and
    // the blanks after it, even when the word was cut.
    iniReadWord(word, sizeof word, cursor);
    EXPECT_STREQ(word, "tex_01");
    EXPECT_EQ(*cursor, ',');
    iniReadWord(word, sizeof word, cursor);
    EXPECT_STREQ(word, "") << "no word at a comma";
    cursor = "abcdefghijk rest";
    iniReadWord(word, sizeof word, cursor);
    EXPECT_STREQ(word, "abcdefg") << "cut to the buffer";
    EXPECT_EQ(*cursor, 'r') << "the whole run is passed";
}

TEST(IniReaders, MatchKeywordTakesTheFirstEntryTheTextBeginsWith) {
    const char* const list[] = {"ab", "abc", nullptr};
    const char* cursor = "  abcd";
    // List order decides: "ab" wins over the longer "abc", and the cursor stops right after "ab".
    // A failed match returns -1 and leaves the cursor unmoved. Blanks after a match are passed, so
    // the cursor lands on "rest".
    EXPECT_EQ(iniMatchKeyword(list, cursor), 0);
    EXPECT_EQ(*cursor, 'c');
    const char* const other[] = {"xyz", nullptr};
    const char* before = cursor;
    EXPECT_EQ(iniMatchKeyword(other, cursor), -1);
    EXPECT_EQ(cursor, before);
    cursor = " abc  rest";
    const char* const exact[] = {"abc", nullptr};
    EXPECT_EQ(iniMatchKeyword(exact, cursor), 0);
    EXPECT_STREQ(cursor, "rest");
}

}  // namespace
