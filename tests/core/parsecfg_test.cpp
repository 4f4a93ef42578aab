/*
 * Exercises the configuration reader through its three calls: ParseCfg_Load takes a file and a
 * language, ParseCfg_Main reads every line against a table of variables, and ParseCfg_End releases
 * the load. The tables point at shared globals that a read fills, and at callbacks that log the
 * name with ParseCfgValue or ParseCfgString into calls. Each test can therefore check both the
 * stored bytes and the trail of callbacks. Passing 1 as ParseCfg_Main's second argument makes a
 * bad line fatal, checked with EXPECT_FATAL. Passing 0 makes it skip the line and return 0, except
 * for the cases the tests mark as fatal even without reporting.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/workdir.h"
#include "core/parsecfg.h"
#include "tests/support/fatal_throw.h"

namespace {

// Passes the group name "parsecfg" to writeTestFile and returns the written path, which is later
// given to ParseCfg_Load and quoted in expected messages.
std::string writeFixture(const std::string& name, const std::string& bytes) {
    return writeTestFile("parsecfg", name, bytes);
}

// Values the table below fills, and what its callbacks saw.
std::uint8_t byteValue;
// Filled by WORD with width 2, so only the low 16 bits of a value land here.
std::uint16_t wordValue;
// Shared by LONG and MASK, so whichever of their lines comes later in a file decides the value.
std::uint32_t longValue;
// Target of ODD, whose width of 3 the tests expect to store nothing at all.
std::uint32_t oddWidthValue;
// One byte more than TEXT's width of 80, leaving room for the terminator after a full 80-character
// value.
char stringValue[81];
// NAME has width 10; the extra byte holds the terminator.
char wordText[11];
// TITLE's width is 80, but a language string must stay below it, so at most 79 characters plus the
// terminator land here.
char langValue[81];
// Log of callbacks in order; a line that fails adds nothing, so an empty log shows no callback
// ran.
std::vector<std::string> calls;

// ParseCfgValue holds the number as read, before it is cut to the variable's width. For example,
// WORD=0x12345 logs 74565 while wordValue keeps 0x2345; integer lines leave the string part empty.
void record(ParseCfgVariable* variable) {
    calls.push_back(std::string(variable->name) + ":" + std::to_string(ParseCfgValue) + ":" + ParseCfgString);
}
// Logs the code that the matched routine table entry carries, e.g. "ACTION:10" for "open door".
void recordRoutine(ParseCfgVariable* variable) {
    calls.push_back(std::string(variable->name) + ":" + std::to_string(ParseCfgRoutine));
}

// Ends with an empty name, while Routines ends with nullptr; the tests read both tables to their
// ends. Matching ignores case, so "GREEN" finds "Green".
const ParseCfgTableEntry Colours[] = {{"red", 1}, {"Green", 2}, {"", 0}};
const ParseCfgTableEntry Routines[] = {{"open door", 10}, {"CLOSE", 11}, {nullptr, 0}};

// Fields are name, type, target, width, table and callback, and the empty name ends the table.
// COLOUR and BYTE share byteValue.
ParseCfgVariable Variables[] = {
    {"FLAG", CFG_TYPE_NONE, nullptr, 0, nullptr, record},
    {"COLOUR", CFG_TYPE_ENUM, &byteValue, 1, Colours, record},
    {"ACTION", CFG_TYPE_ROUTINE, nullptr, 0, Routines, recordRoutine},
    {"BYTE", CFG_TYPE_INT, &byteValue, 1, nullptr, record},
    {"WORD", CFG_TYPE_INT, &wordValue, 2, nullptr, record},
    {"LONG", CFG_TYPE_INT, &longValue, 4, nullptr, record},
    {"ODD", CFG_TYPE_INT, &oddWidthValue, 3, nullptr, record},
    {"MASK", CFG_TYPE_HEX, &longValue, 4, nullptr, record},
    {"TEXT", CFG_TYPE_STRING, stringValue, 80, nullptr, record},
    {"NAME", CFG_TYPE_WORD, wordText, 10, nullptr, record},
    {"TITLE", CFG_TYPE_LANGSTRING, langValue, 80, nullptr, record},
    {"", 0, nullptr, 0, nullptr, nullptr},
};

class ParseCfgTest : public ::testing::Test {
protected:
    // The targets and the log are globals that outlive each test, so every test starts from zeroes
    // and empty strings.
    void SetUp() override {
        byteValue = 0;
        wordValue = 0;
        longValue = 0;
        oddWidthValue = 0;
        stringValue[0] = wordText[0] = langValue[0] = '\0';
        calls.clear();
        // record reads ParseCfgString on every call, so a value left from an earlier test would
        // show up in calls.
        ParseCfgString[0] = '\0';
    }
    void TearDown() override {
        // State 1 is a load not yet ended. After ParseCfg_End the state is 2, and ending a second
        // time is fatal, so tests that already ended leave nothing for TearDown to do.
        if (parseCfgLoadState() == 1) ParseCfg_End();
    }
    // Loads a file holding text; returns its path.
    std::string load(const std::string& text, int language = CFG_LANGUAGE_ENGLISH, const char* name = "test.cfg") {
        std::string path = writeFixture(name, text);
        // 0 means the file was taken; an empty or missing file gives 1.
        EXPECT_EQ(ParseCfg_Load(path.c_str(), language), 0);
        return path;
    }
    // Loads the text and reads it with reporting off; the result of ParseCfg_Main.
    int read(const std::string& text, int language = CFG_LANGUAGE_ENGLISH) {
        load(text, language);
        // Returns 1 when every line was read and 0 when some line was skipped.
        return ParseCfg_Main(Variables, 0);
    }
};

TEST_F(ParseCfgTest, NumbersAreStoredWithTheVariablesWidth) {
    // Traced: 0x12345 keeps 0x2345 in 16 bits, 0x1FF keeps 0xFF in a byte, and MASK reads "beef"
    // as hex without a 0x prefix. A lone blank may separate name and value, as in "BYTE 0x1FF",
    // and the callback still runs for the width-3 ODD.
    EXPECT_EQ(read("WORD=0x12345\r\nLONG = -2\r\nODD=77\r\nBYTE 0x1FF\r\nMASK=beef\r\n"), 1);
    EXPECT_EQ(wordValue, 0x2345);
    EXPECT_EQ(longValue, 0xBEEFu) << "MASK came later and wins";
    EXPECT_EQ(oddWidthValue, 0u) << "width 3 stores nothing";
    EXPECT_EQ(byteValue, 0xFF);
    EXPECT_EQ(calls, (std::vector<std::string>{"WORD:74565:", "LONG:-2:", "ODD:77:", "BYTE:511:", "MASK:48879:"}));
}

TEST_F(ParseCfgTest, SeparatorsMayMixBlanksTabsAndEquals) {
    // Any run of blanks, tabs and '=' separates name from value, and names match ignoring case, as
    // "word" shows.
    EXPECT_EQ(read("LONG == 5\r\nword\t=\t= 6\r\n"), 1);
    EXPECT_EQ(longValue, 5u);
    EXPECT_EQ(wordValue, 6);
}

TEST_F(ParseCfgTest, StringsAreCutAtTheCommentAndLoseTrailingBlanks) {
    // A string value stops at ';' and loses trailing blanks and tabs. A word value keeps only its
    // first blank-delimited word, and ParseCfgStringLength reports its length.
    EXPECT_EQ(read("TEXT = some words  \t; a comment\r\nNAME=abc def\r\n"), 1);
    EXPECT_STREQ(stringValue, "some words");
    EXPECT_STREQ(wordText, "abc");
    EXPECT_EQ(ParseCfgStringLength, 3);
}

TEST_F(ParseCfgTest, StringLengthLimits) {
    const std::string s80(80, 's'), s79(79, 'l');
    // TEXT takes exactly its width of 80, while TITLE, a language string, takes at most 79.
    EXPECT_EQ(read("TEXT=" + s80 + "\r\nTITLE=" + s79 + "\r\n"), 1);
    EXPECT_EQ(stringValue, s80);
    EXPECT_EQ(langValue, s79);
    ParseCfg_End();
    // Clears the two callbacks of the good read, so the final check sees only what the failing
    // reads logged.
    calls.clear();

    // 81 characters exceed TEXT's 80, so the line is skipped and stringValue keeps the earlier
    // value.
    EXPECT_EQ(read("TEXT=" + s80 + "s\r\n"), 0);
    EXPECT_EQ(stringValue, s80) << "a failed line stores nothing";
    ParseCfg_End();
    EXPECT_EQ(read("TITLE=" + std::string(80, 'l') + "\r\n"), 0) << "a language string must be shorter than its maximum";
    ParseCfg_End();
    EXPECT_EQ(read("NAME=" + std::string(11, 'w') + "\r\n"), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ParseCfgTest, LineHoldingOnlyTheName) {
    // A name with no value still runs the callback, with value 0 and an empty string, and leaves
    // TEXT empty.
    EXPECT_EQ(read("FLAG\r\nTEXT\r\n"), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"FLAG:0:", "TEXT:0:"}));
    EXPECT_STREQ(stringValue, "");
    ParseCfg_End();

    std::string path = load("LONG\r\n");
    // An integer variable needs a value, so the message quotes an empty parameter.
    EXPECT_FATAL(ParseCfg_Main(Variables, 1), "CFG file `" + path + "` line 1: Variable `LONG` has bad/no Parameter ``");
    ParseCfg_End();
    path = load("FLAG\r\n\r\nTITLE   \r\n");
    EXPECT_FATAL(ParseCfg_Main(Variables, 1), "CFG file `" + path + "` line 3: String missing for Variable `TITLE`");
}

TEST_F(ParseCfgTest, LanguageStringsFollowTheLoadedLanguage) {
    // A language word may stand between name and value, matched ignoring case. A line in another
    // language is passed over without a callback.
    EXPECT_EQ(read("TITLE=german Hallo\r\nTITLE English = Hello ; c\r\n", CFG_LANGUAGE_ENGLISH), 1);
    EXPECT_STREQ(langValue, "Hello");
    EXPECT_EQ(calls.size(), 1u) << "the German line has no effect";
    ParseCfg_End();

    // When German is loaded, the line without a language word is taken and the English line is
    // passed over.
    EXPECT_EQ(read("TITLE=Hallo Welt\r\nTITLE=English Hello\r\n", CFG_LANGUAGE_GERMAN), 1);
    EXPECT_STREQ(langValue, "Hallo Welt") << "a line without a language word is the loaded language's";
}

TEST_F(ParseCfgTest, EnumAndRoutineTablesMatchIgnoringCase) {
    EXPECT_EQ(read("COLOUR=GREEN\r\nACTION = Open Door\r\n"), 1);
    EXPECT_EQ(byteValue, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"COLOUR:2:", "ACTION:10"}));
    ParseCfg_End();

    std::string path = load("COLOUR=blue\r\n");
    EXPECT_FATAL(ParseCfg_Main(Variables, 1), "CFG file `" + path + "` line 1: Parameter 'blue' not valid for variable `COLOUR`");
    // The same load can be read again, this time quietly: the unknown enum value is skipped and
    // Main returns 0.
    EXPECT_EQ(ParseCfg_Main(Variables, 0), 0);
    ParseCfg_End();

    path = load("\r\nACTION=jump\r\n");
    // An unknown routine is fatal even with reporting off, and its message takes the "Reading CFG
    // file" form.
    EXPECT_FATAL(ParseCfg_Main(Variables, 0),
                 "Reading CFG file `" + path + "` line 2: Command `ACTION`,Routine 'jump' not found in translation table");
}

TEST_F(ParseCfgTest, BadLinesAreReportedWithFileAndLine) {
    struct BadLine {
        std::string line;
        std::string message;
    };
    const std::string tooLong(132, 'L');
    const BadLine cases[] = {
        {"UNKNOWN=1", "String `UNKNOWN` not recognised as a Variable"},
        {"=5", "Rubbish at start of line/parameter too long: `=5`"},
        {tooLong, "Line too long `" + std::string(31, 'L') + "`"},
        {"BYTE=?", "Variable `BYTE` has bad/no Parameter `?`"},
        {"TEXT=" + std::string(81, 't'), "Text String Parameter `" + std::string(81, 't') + "` too long for Variable `TEXT`"},
        {"NAME=abcdefghijkl", "Text Word Parameter `abcdefghijkl` too long for Variable `NAME`"},
    };
    for (const BadLine& c : cases) {
        // LONG=1 follows the bad line so the quiet pass below can show reading goes on past it.
        std::string path = load("; comment\r\n\r\n" + c.line + "\r\nLONG=1\r\n");
        EXPECT_FATAL(ParseCfg_Main(Variables, 1), "CFG file `" + path + "` line 3: " + c.message);
        longValue = 0;
        // The quiet run reports the bad line only by returning 0.
        EXPECT_EQ(ParseCfg_Main(Variables, 0), 0) << c.line;
        EXPECT_EQ(longValue, 1u) << "lines after a bad one are read: " << c.line;
        ParseCfg_End();
    }
}

TEST_F(ParseCfgTest, NumberThatCannotBeReadIsFatalEvenWithoutReporting) {
    // A number that cannot be read stops even a quiet read, and the message quotes the rest of the
    // line from the value on.
    std::string path = load("LONG=abc rest\r\n");
    EXPECT_FATAL(ParseCfg_Main(Variables, 0),
                 "Reading CFG file `" + path + "` line 1: Command `LONG`,requires Hex or Decimal number, found 'abc rest'");
    ParseCfg_End();
    path = load("MASK=0xZZ\r\n");
    EXPECT_FATAL(ParseCfg_Main(Variables, 0), "Reading CFG file `" + path + "` line 1: Command `MASK`,bad Hex, '0xZZ'");
}

TEST_F(ParseCfgTest, MisusedTablesAreFatal) {
    // Each entry breaks a rule of the table itself: an enum without a table, string widths of 129
    // and 200, and type 9. WIDESTRING's 100 is refused only when padding pushes the value further
    // in. Here the table ends with a nullptr name.
    ParseCfgVariable misused[] = {
        {"NOENUM", CFG_TYPE_ENUM, nullptr, 1, nullptr, nullptr},
        {"BIGSTRING", CFG_TYPE_STRING, nullptr, 129, nullptr, nullptr},
        {"WIDESTRING", CFG_TYPE_STRING, nullptr, 100, nullptr, nullptr},
        {"BIGLANG", CFG_TYPE_LANGSTRING, nullptr, 200, nullptr, nullptr},
        {"DUFF", 9, nullptr, 0, nullptr, nullptr},
        {nullptr, 0, nullptr, 0, nullptr, nullptr},
    };
    struct Misuse {
        std::string line;
        const char* message;  // after the file name
    };
    // Each message holds %s where the fixture path goes; these three are fatal even with reporting
    // off.
    const Misuse cases[] = {
        {"NOENUM=x", "Parsecfg use error: file `%s` line 1: No enum table provided for variable `NOENUM`"},
        {"BIGSTRING=x", "Parsecfg use Error. Reading CFG file `%s` line 1: Allowable length for String Variable "
                        "`BIGSTRING` too big"},
        {"BIGLANG=x", "Internal Error. Reading CFG file `%s` line 1: Allowable length for Language String Variable "
                      "`BIGLANG` too big. Asking for `200`, Max allowed is `128`"},
    };
    for (const Misuse& c : cases) {
        std::string path = load(c.line + "\r\n");
        char expected[512];
        // Puts the path of this run's fixture into the message template.
        std::snprintf(expected, sizeof expected, c.message, path.c_str());
        EXPECT_FATAL(ParseCfg_Main(misused, 0), expected);
        ParseCfg_End();
    }
    // Blanks that push a value past the room of a long string are the file's
    // doing: a quiet read skips the line, a reporting one stops.
    std::string path = load("WIDESTRING" + std::string(40, ' ') + "= x\r\n");
    EXPECT_EQ(ParseCfg_Main(misused, 0), 0);
    EXPECT_FATAL(ParseCfg_Main(misused, 1), "Internal Error. Reading CFG file `" + path +
                                                "` line 1: Allowable length for Sring Variable `WIDESTRING` too big, (2)");
    ParseCfg_End();
    // An unknown type is skipped quietly but is fatal when reporting.
    path = load("DUFF=1\r\n");
    EXPECT_EQ(ParseCfg_Main(misused, 0), 0);
    EXPECT_FATAL(ParseCfg_Main(misused, 1), "CFG file `" + path + "` line 1: `DUFF` is a Duff command type");
}

TEST_F(ParseCfgTest, LfCrLfAndCrLineEndsReadAlike) {
    const char* texts[] = {"BYTE=1\n\nWORD=2\nUNKNOWN\n", "BYTE=1\r\n\r\nWORD=2\r\nUNKNOWN\r\n", "BYTE=1\r\rWORD=2\rUNKNOWN"};
    for (const char* text : texts) {
        std::string path = load(text);
        byteValue = 0;
        wordValue = 0;
        EXPECT_FATAL(ParseCfg_Main(Variables, 1), "CFG file `" + path + "` line 4: String `UNKNOWN` not recognised as a Variable");
        EXPECT_EQ(byteValue, 1);
        EXPECT_EQ(wordValue, 2);
        ParseCfg_End();
    }
}

TEST_F(ParseCfgTest, EndOfFileMarkIsDropped) {
    // The 0x1A byte after the last line is dropped rather than read as a line, so the read returns
    // 1.
    EXPECT_EQ(read("LONG=7\r\n\x1A"), 1);
    EXPECT_EQ(longValue, 7u);
}

TEST_F(ParseCfgTest, EveryMainCallSeesTheWholeText) {
    // A second table that knows only TEXT and has no callback.
    ParseCfgVariable onlyText[] = {{"TEXT", CFG_TYPE_STRING, stringValue, 80, nullptr, nullptr}, {"", 0, nullptr, 0, nullptr, nullptr}};
    load("LONG=3\r\nTEXT=hello\r\n");
    EXPECT_EQ(ParseCfg_Main(Variables, 0), 1);
    EXPECT_EQ(longValue, 3u);
    stringValue[0] = '\0';
    // The second Main reads the text from its start again. It stores TEXT and returns 0 because
    // the LONG line is unknown to this table.
    EXPECT_EQ(ParseCfg_Main(onlyText, 0), 0) << "LONG is unknown to the second table";
    EXPECT_STREQ(stringValue, "hello");
}

TEST_F(ParseCfgTest, LoadResultsAndCallingOrder) {
    // An empty file and a missing file both give 1, and neither counts as a load.
    EXPECT_EQ(ParseCfg_Load(writeFixture("empty.cfg", "").c_str(), 0), 1);
    EXPECT_EQ(ParseCfg_Load((testWorkDir("parsecfg") / "missing.cfg").c_str(), 0), 1);
    // State 0 holds only if no earlier test in this process loaded a file; after any End the state
    // is 2 and the messages below do not apply.
    if (parseCfgLoadState() == 0) {
        EXPECT_FATAL(ParseCfg_Main(Variables, 0), "parsecfg: ParseCfg_Main called before a sucessfull ParseCfg_Load");
        EXPECT_FATAL(ParseCfg_End(), "parsecfg: ParseCfg_End called before ParseCfg_Load");
    }
    load("LONG=1\r\n");
    // A second load while one is open is fatal.
    EXPECT_FATAL(ParseCfg_Load(writeFixture("other.cfg", "x").c_str(), 0),
                 "parsecfg: ParseCfg_Load called when a file is already loaded");
    ParseCfg_End();
    EXPECT_EQ(parseCfgLoadState(), 2);
    EXPECT_FATAL(ParseCfg_Main(Variables, 0),
                 "parsecfg: ParseCfg_Main called after ParseCfg_End, or before another ParseCfg_Load");
    EXPECT_FATAL(ParseCfg_End(), "parsecfg: ParseCfg_End called twice");
    // After End a new load is allowed, and reading works again.
    load("LONG=2\r\n");
    EXPECT_EQ(ParseCfg_Main(Variables, 0), 1);
    EXPECT_EQ(longValue, 2u);
}

}  // namespace
