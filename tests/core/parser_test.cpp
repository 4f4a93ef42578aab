/*
 * Exercises the line parser that reads a file through a DOS handle. ParseReadLine fills
 * parser->line, skipping blank and comment lines while still counting them in lineNumber.
 * ParseNextToken, ParseNextWord and ParsePeekWord then cut that line into parser->token, and
 * ParseInt and ParseFloat convert the next token. ParseNextKeyword, ParseDispatch and ParseUntil
 * look tokens up in the table hung on parser->keywords and run handlers that read their own
 * arguments from the same parser. TextParser builds a fresh parser over a fixture file for each
 * case.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/workdir.h"
#include "core/dosfile.h"
#include "core/parser.h"
#include "tests/support/fatal_throw.h"

namespace {

// Passes the group name "parser" to writeTestFile and returns the written path.
std::string writeFixture(const std::string& name, const std::string& bytes) {
    return writeTestFile("parser", name, bytes);
}

// A parser over a file holding the given bytes; closes and frees on the way out.
struct TextParser {
    // -1 when the fixture could not be opened; in that case no parser is made.
    DosHandle handle;
    Parser* parser;
    explicit TextParser(const std::string& bytes, const std::string& name = "text.txt") {
        handle = dosOpen(writeFixture(name, bytes).c_str());
        parser = handle == -1 ? nullptr : ParseNew(handle);
    }
    // Undoes the constructor in reverse order: the parser is freed before its handle is closed.
    ~TextParser() {
        if (parser) ParseFree(parser);
        if (handle != -1) dosClose(handle);
    }
    // Lets tests read parser fields as text->token or text->line.
    Parser* operator->() { return parser; }
};

// Blank lines are skipped by ParseReadLine, so an empty line means the text has ended. numbers
// collects the counted line number of each line returned.
std::vector<std::string> allLines(Parser* parser, std::vector<int>* numbers = nullptr) {
    std::vector<std::string> lines;
    for (;;) {
        ParseReadLine(parser);
        if (parser->line[0] == '\0') break;
        lines.emplace_back(parser->line);
        if (numbers) numbers->push_back(parser->lineNumber);
    }
    return lines;
}

struct LexCase {
    const char* line;
    std::vector<std::string> expected;  // successive results, the last usually ""
};

TEST(ParseNextToken, SplitsLinesIntoTokens) {
    const std::string long100(100, 'x');
    // Traced rules: blanks, tabs and commas separate tokens, and empty fields between commas yield
    // nothing. '=' stays inside a token. Quotes group blanks and commas, a doubled quote gives one
    // quote, and an unclosed quote runs to the line's end. "KEY ; note" gives an empty token at
    // ';' and then "note", while "KEY ;note" gives nothing after the empty token.
    const LexCase cases[] = {
        {"ALT=5, \"two words\" \"say \"\"hi\"\"\" ; a comment", {"ALT=5", "two words", "say \"hi\"", ""}},
        {"KEY ; note", {"KEY", "", "note", ""}},
        {"KEY ;note", {"KEY", "", ""}},
        {"a,,b\tc,", {"a", "b", "c", ""}},
        {"ab\"\"cd ab\"cd", {"ab\"cd", "ab\"cd", ""}},
        {"\"a, b\"c \"unclosed, to the end", {"a, b", "c", "unclosed, to the end", ""}},
        {"\"\" next", {"", "next", ""}},
    };
    for (const LexCase& c : cases) {
        TextParser text(std::string(c.line) + "\r\n");
        ParseReadLine(text.parser);
        for (const std::string& expected : c.expected) {
            ParseNextToken(text.parser);
            EXPECT_EQ(text->token, expected) << "line: " << c.line;
        }
    }
}

// A token keeps 79 characters, the rest of the run is passed over, and the next call starts at
// "next".
TEST(ParseNextToken, LongTokenKeepsSeventyNineCharactersAndPassesTheRest) {
    TextParser text(std::string(100, 'x') + " next\n");
    ParseReadLine(text.parser);
    ParseNextToken(text.parser);
    EXPECT_EQ(text->token, std::string(79, 'x'));
    ParseNextToken(text.parser);
    EXPECT_STREQ(text->token, "next");
}

// Runs of letters, digits and '_' are words, and '=', ',' and '-' each come back alone. ';' ends
// the line. "\"\" y" gives a single blank before "y".
TEST(ParseNextWord, SplitsLinesIntoWords) {
    const LexCase cases[] = {
        {"ALT=5", {"ALT", "=", "5", ""}},
        {"\"\"x", {"x", ""}},
        {"\"\" y", {" ", "y", ""}},
        {"\"quoted, word\",z", {"quoted, word", ",", "z", ""}},
        {"a_b1-c ;rest", {"a_b1", "-", "c", ""}},
        {"\"\"", {""}},
    };
    for (const LexCase& c : cases) {
        TextParser text(std::string(c.line) + "\n");
        ParseReadLine(text.parser);
        for (const std::string& expected : c.expected) {
            ParseNextWord(text.parser);
            EXPECT_EQ(text->token, expected) << "line: " << c.line;
        }
    }
}

// A word keeps 80 characters, one more than a token, and the next call returns the remaining 5.
TEST(ParseNextWord, LongRunContinuesWithTheNextCall) {
    TextParser text(std::string(85, 'w') + "\n");
    ParseReadLine(text.parser);
    ParseNextWord(text.parser);
    EXPECT_EQ(text->token, std::string(80, 'w'));
    ParseNextWord(text.parser);
    EXPECT_EQ(text->token, std::string(5, 'w'));
}

// The peeked word comes back again from the next ParseNextWord.
TEST(ParsePeekWord, LeavesTheCursor) {
    TextParser text("first second\n");
    ParseReadLine(text.parser);
    ParsePeekWord(text.parser);
    EXPECT_STREQ(text->token, "first");
    ParseNextWord(text.parser);
    EXPECT_STREQ(text->token, "first");
    ParseNextWord(text.parser);
    EXPECT_STREQ(text->token, "second");
}

TEST(ParseInt, ConvertsTokens) {
    struct IntCase {
        const char* token;
        std::int32_t value;
        int notNumber;
    };
    // Traced: 0x or 0X reads hex and '-' a negative decimal, and digits stop at the first other
    // character (12abc is 12). '+' is no number, while a lone '-' gives 0 but counts as a number.
    // Overflow keeps the low 32 bits: 0xFFFFFFFF is -1, and 4294967297 = 2^32 + 1 gives 1. Quotes
    // around the number are read through.
    const IntCase cases[] = {
        {"0x1F", 31, 0},         {"0X1f", 31, 0},     {"-42", -42, 0},       {"12abc", 12, 0},
        {"+5", 0, 1},            {"abc", 0, 1},       {"-", 0, 0},           {"0xFFFFFFFF", -1, 0},
        {"0x123456789", 0x23456789, 0}, {"4294967297", 1, 0}, {"\"7\"", 7, 0},
    };
    for (const IntCase& c : cases) {
        TextParser text(std::string(c.token) + "\n");
        ParseReadLine(text.parser);
        EXPECT_EQ(ParseInt(text.parser), c.value) << c.token;
        EXPECT_EQ(ParseNotNumber(), c.notNumber) << c.token;
    }
    TextParser empty("word\n");
    ParseReadLine(empty.parser);
    // Consumes the only token, so ParseInt below meets an empty one.
    ParseNextToken(empty.parser);
    EXPECT_EQ(ParseInt(empty.parser), 0);
    EXPECT_EQ(ParseNotNumber(), 1) << "an empty token is no number";
}

// Reset before each case, so it counts the handler calls of one conversion.
int errorCalls = 0;
void countError(Parser*) { ++errorCalls; }

TEST(ParseFloat, ConvertsAndCallsTheErrorHandlerOnlyOutOfRange) {
    struct FloatCase {
        const char* token;
        float value;
        int errors;
    };
    // Text that is not a number gives 0 without an error, as does an underflow like 1e-999. Only
    // overflow, giving plus or minus HUGE_VALF, and the bad hex 0xZ1 call the handler once each.
    // Unlike ParseInt, "+7" is read.
    const FloatCase cases[] = {
        {"1.5", 1.5f, 0},   {"-2.5e3", -2500.0f, 0}, {".25", 0.25f, 0},   {"0x10", 16.0f, 0},
        {"3x", 3.0f, 0},    {"abc", 0.0f, 0},        {"1e-999", 0.0f, 0}, {"+7", 7.0f, 0},
        {"0xZ1", 1.0f, 1},  {"1e999", HUGE_VALF, 1}, {"-1e999", -HUGE_VALF, 1},
    };
    for (const FloatCase& c : cases) {
        TextParser text(std::string(c.token) + "\n");
        ParseReadLine(text.parser);
        errorCalls = 0;
        ParseSetErrorHandler(text.parser, countError);
        EXPECT_EQ(ParseFloat(text.parser), c.value) << c.token;
        EXPECT_EQ(errorCalls, c.errors) << c.token;
    }
}

TEST(ParseFloat, ReadsTheSameUnderACommaDecimalLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    std::string saved = previous ? previous : "C";
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    bool switched = false;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name)) {
            switched = true;
            break;
        }
    }
    // Returns before the locale was changed, so nothing needs restoring.
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
    TextParser text("2.75 1,5\n");
    ParseReadLine(text.parser);
    float a = ParseFloat(text.parser);
    float b = ParseFloat(text.parser);
    // Restores the saved locale as soon as both values are read, so the checks and later tests run
    // in it.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(a, 2.75f);
    EXPECT_EQ(b, 1.0f) << "the comma separates tokens";
}

TEST(ParseReadLine, SkipsCommentsAndBlankLinesButCountsThem) {
    TextParser text("; heading\n\n   first line  \n\t;indented comment\nsecond\n");
    std::vector<int> numbers;
    // Comment and blank lines are counted but not returned. Leading blanks are dropped, trailing
    // ones kept.
    EXPECT_EQ(allLines(text.parser, &numbers), (std::vector<std::string>{"first line  ", "second"}));
    EXPECT_EQ(numbers, (std::vector<int>{3, 5}));
}

TEST(ParseReadLine, CrLfAndLfTextsReadAlike) {
    const std::string lf = "A 1\n\n; note\nB 2\nC\"3\"\n";
    std::string crlf;
    // Builds the CRLF text from the LF one, so the two differ only in line ends.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    TextParser unix(lf, "lf.txt");
    TextParser dos(crlf, "crlf.txt");
    std::vector<int> unixNumbers, dosNumbers;
    std::vector<std::string> unixLines = allLines(unix.parser, &unixNumbers);
    EXPECT_EQ(unixLines, (std::vector<std::string>{"A 1", "B 2", "C\"3\""}));
    EXPECT_EQ(allLines(dos.parser, &dosNumbers), unixLines);
    EXPECT_EQ(dosNumbers, unixNumbers);
    EXPECT_EQ(unixNumbers, (std::vector<int>{1, 4, 5}));
}

TEST(ParseReadLine, CarriageReturnsInsideALineDisappear) {
    TextParser text("ab\rcd\r\r\n");
    // Every CR inside a line is removed, not only the one before LF.
    EXPECT_EQ(allLines(text.parser), std::vector<std::string>{"abcd"});
}

TEST(ParseReadLine, LastLineWithoutLineFeedThenEmptyLine) {
    TextParser text("one\ntwo");
    ParseReadLine(text.parser);
    ParseReadLine(text.parser);
    EXPECT_STREQ(text->line, "two");
    ParseReadLine(text.parser);
    // The last line has no LF and is still returned; after it every read gives "".
    EXPECT_STREQ(text->line, "");
    ParseReadLine(text.parser);
    EXPECT_STREQ(text->line, "") << "the end stays the end";
}

TEST(ParseReadLine, EndOfTextBytesEndTheLine) {
    TextParser ctrlZ(std::string("one\x1Atwo\n\x1A", 9));
    EXPECT_EQ(allLines(ctrlZ.parser), (std::vector<std::string>{"one", "two"}));
    TextParser zero(std::string("a\n\0b\n", 5));
    // In the second text the empty line ended by 0 stops the reading, so "b" is never returned.
    EXPECT_EQ(allLines(zero.parser), std::vector<std::string>{"a"}) << "an empty line ended by 0 is the end";
}

TEST(ParseReadLine, LineOf1024CharactersIsReadAnd1025IsFatal) {
    TextParser fits(std::string(1024, 'k') + "\nnext\n", "fits.txt");
    EXPECT_EQ(allLines(fits.parser), (std::vector<std::string>{std::string(1024, 'k'), "next"}));
    TextParser tooLong("  " + std::string(1025, 'k') + "\n", "long.txt");
    // 1024 characters is the limit; a longer line is fatal.
    EXPECT_FATAL(ParseReadLine(tooLong.parser), "Input line too long, increase PMAX_LINE_LENGTH - parser");
}

std::string handled;
// Reads its own argument with ParseInt, so the token after it is left for the caller.
void onAlpha(Parser* parser) {
    handled += "A";
    handled += std::to_string(ParseInt(parser));
}
void onBeta(Parser*) { handled += "B"; }
void onGamma(Parser*) { handled += "C"; }

TEST(ParseDispatch, RunsTheHandlerAndMovesTheMatchTowardsTheFront) {
    ParseKeyword table[] = {{"ALPHA", onAlpha}, {"BETA", onBeta}, {"GAMMA", onGamma}, {nullptr, nullptr}};
    TextParser text("gamma\nGamma\nalpha 7 trailing\nNOPE\n");
    text->keywords = table;
    handled.clear();
    ParseReadLine(text.parser);
    // Matching ignores case, and a match returns 1. Each match swaps the entry with the one before
    // it: GAMMA at 2 moves to 1, then to 0, and a later ALPHA at 1 moves back to 0.
    EXPECT_EQ(ParseNextKeyword(text.parser), 1);
    EXPECT_STREQ(table[1].keyword, "GAMMA");
    ParseReadLine(text.parser);
    EXPECT_EQ(ParseNextKeyword(text.parser), 1);
    EXPECT_STREQ(table[0].keyword, "GAMMA");
    EXPECT_STREQ(table[1].keyword, "ALPHA");
    EXPECT_STREQ(table[2].keyword, "BETA");
    ParseReadLine(text.parser);
    EXPECT_EQ(ParseNextKeyword(text.parser), 1);
    EXPECT_STREQ(table[0].keyword, "ALPHA");
    ParseNextToken(text.parser);
    EXPECT_STREQ(text->token, "trailing") << "the handler took its own argument only";
    ParseReadLine(text.parser);
    EXPECT_EQ(ParseNextKeyword(text.parser), 0);
    // NOPE matched nothing and returned 0, so only C, C and A7 were logged.
    EXPECT_EQ(handled, "CCA7");

    text->keywords = nullptr;
    // With no keyword table, dispatch finds nothing and returns 0.
    EXPECT_EQ(ParseDispatch(text.parser), 0);
}

TEST(ParseUntil, DispatchesAcrossLinesUntilTheExactEndWord) {
    ParseKeyword table[] = {{"BETA", onBeta}, {"GAMMA", onGamma}, {"END", nullptr}, {nullptr, nullptr}};
    // Traced: beta and gamma run their handlers. Lower-case "end" matches the END entry, which has
    // no handler. beta runs, and the exact "END" stops the call, leaving gamma unread on that
    // line.
    TextParser text("beta\ngamma end\nbeta END gamma\nbeta\n");
    text->keywords = table;
    handled.clear();
    ParseReadLine(text.parser);
    ParseUntil(text.parser, "END");
    EXPECT_EQ(handled, "BCB") << "lower-case end is only a keyword";
    ParseNextKeyword(text.parser);
    EXPECT_EQ(handled, "BCBC") << "the cursor stays after the end word";

    // With no STOP in the text, the call dispatches the last beta and ends with an empty line at
    // the end of the text.
    ParseUntil(text.parser, "STOP");
    EXPECT_EQ(handled, "BCBCB");
    EXPECT_STREQ(text->line, "") << "stopped at the end of the text";
}

TEST(ParseSetErrorHandler, ReturnsThePreviousAndNullRestoresTheDefault) {
    TextParser text("1e999\n");
    // A new parser's handler is ParseNoError, and setting a handler returns the one before it.
    EXPECT_EQ(ParseSetErrorHandler(text.parser, countError), &ParseNoError);
    EXPECT_EQ(ParseSetErrorHandler(text.parser, nullptr), &countError);
    errorCalls = 0;
    ParseReadLine(text.parser);
    ParseFloat(text.parser);
    // nullptr put ParseNoError back, so the overflow reaches no counting handler.
    EXPECT_EQ(errorCalls, 0);
}

}  // namespace
