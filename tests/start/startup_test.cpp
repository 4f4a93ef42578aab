/*
 * Tests start-up's handling of the command line: splitting a line into words with entry 0 kept for
 * the program, the word limit, lobby words, NAME=value words moved into the environment, the
 * switches read from a short list of words, and the FPE and CPU checks. Split keeps its own
 * NUL-terminated copy of the line for splitCommandWords to work on. The tests that move
 * environment words call moveEnvironmentWords first and hand its smaller count on to the next
 * reader.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/capflags.h"
#include "start/winmain.h"
#include "tests/support/fatal_throw.h"

namespace {

// Owns the splitting of one line: the words array and count come from splitCommandWords over the
// copied buffer, so the buffer must live as long as the words are read.
struct Split {
    std::vector<char> buffer;
    char* words[MAX_CMDLINE_ENTRIES] = {};
    int count = 0;

    explicit Split(const std::string& line) : buffer(line.begin(), line.end()) {
        buffer.push_back('\0');
        count = splitCommandWords(buffer.data(), words);
    }
    // The count includes entry 0, so list() starts at entry 1: "q71.exe a b" gives count 3 and the
    // list {"a", "b"}.
    std::vector<std::string> list() const { return {words + 1, words + count}; }
};

}  // namespace

TEST(CommandLine, SplitsWordsAfterTheProgram) {
    // Runs of spaces, tabs and CR LF all separate words; a full path as the first word is taken as
    // the program, while a switch as the first word is kept as a word.
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"q71.exe", {}},
        {"C:\\GAMES\\Q71.EXE  TEN\tnormal_mode", {"TEN", "normal_mode"}},
        {"q71.exe   a  b\r\nc ", {"a", "b", "c"}},
        // Without a program name every word counts.
        {"dont_load_world KBT=x", {"dont_load_world", "KBT=x"}},
        {"q71.exe 1 2 3 4 5 6 7", {"1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const Case& c : cases) {
        Split split(c.line);
        EXPECT_EQ(split.list(), c.words) << "line \"" << c.line << "\"";
        EXPECT_STREQ(split.words[0], "") << "entry 0 stands for the program";
    }
}

// Seven words pass in the case above; the eighth is fatal with this exact message.
TEST(CommandLine, EighthWordIsFatal) {
    EXPECT_FATAL(Split("q71.exe 1 2 3 4 5 6 7 8"), "too many cmdline args!");
}

// "ten" sets both LobbyStartFlag and LobbyMode to 1 and "kali" sets KaliFlag; the words are only
// read, so count stays 3 (program plus two words).
TEST(CommandLine, LobbyWordsIgnoreCaseAndStayInTheList) {
    LobbyStartFlag = LobbyMode = KaliFlag = 0;
    Split split("q71.exe ten kali");
    readLobbyWords(split.count, split.words);
    EXPECT_EQ(LobbyStartFlag, 1);
    EXPECT_EQ(LobbyMode, 1);
    EXPECT_EQ(KaliFlag, 1);
    EXPECT_EQ(split.count, 3);

    Split later("q71.exe TEN Dpl");
    readLobbyWords(later.count, later.words);
    EXPECT_EQ(LobbyMode, 2) << "a later lobby word overrides an earlier one";
}

// Of 5 words plus entry 0 (count 6), the two NAME=value words are removed and the rest close up,
// giving count 3; the value is everything after the first '=', so "x=y" survives whole.
TEST(CommandLine, EnvironmentWordsLeaveTheListBeforeTrapFlagIsRead) {
    unsetenv("DONT_TRAP_FAULTS");
    unsetenv("Q71_TEST_WORD");
    Split split("q71.exe a DONT_TRAP_FAULTS=1 b Q71_TEST_WORD=x=y");
    int count = moveEnvironmentWords(split.count, split.words);
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(split.words[1], "a");
    EXPECT_STREQ(split.words[2], "b");
    EXPECT_EQ(DontTrapFaults, 1);
    ASSERT_NE(std::getenv("Q71_TEST_WORD"), nullptr);
    EXPECT_STREQ(std::getenv("Q71_TEST_WORD"), "x=y");
    unsetenv("DONT_TRAP_FAULTS");
    unsetenv("Q71_TEST_WORD");
}

TEST(CommandSwitches, OneToFourWordsAreComparedExactly) {
    struct Case {
        const char* line;
        int preload, switchRez, normal;
    } cases[] = {
        {"q71.exe", 1, 1, 1},
        {"q71.exe dont_load_world", 0, 1, 1},
        {"q71.exe Dont_Load_World", 1, 1, 1},
        {"q71.exe x dont_switch_rez normal_mode y", 1, 0, 0},
        // Five words: none takes effect.
        {"q71.exe dont_load_world dont_switch_rez normal_mode a b", 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Each flag starts at 7, so every expected 1 shows that ReadCommandSwitches writes a
        // default into each flag on every call, not only when its word is found.
        PreloadWorldFlag = SwitchRezFlag = NormalModeFlag = NormalModeSoundFlag = 7;
        Split split(c.line);
        ReadCommandSwitches(split.count, split.words);
        EXPECT_EQ(PreloadWorldFlag, c.preload) << c.line;
        EXPECT_EQ(SwitchRezFlag, c.switchRez) << c.line;
        EXPECT_EQ(NormalModeFlag, c.normal) << c.line;
        EXPECT_EQ(NormalModeSoundFlag, c.normal) << c.line;
    }
}

// The four NAME=value words leave first, dropping count from 6 to 2, so dont_load_world is read
// even though the raw line has five words.
TEST(CommandSwitches, EnvironmentWordsDoNotCountTowardsTheSwitchLimit) {
    Split split("q71.exe A=1 B=2 dont_load_world C=3 D=4");
    int count = moveEnvironmentWords(split.count, split.words);
    ReadCommandSwitches(count, split.words);
    EXPECT_EQ(PreloadWorldFlag, 0);
    for (const char* name : {"A", "B", "C", "D"}) unsetenv(name);
}

// CheckFpeMode answers 1 when passed 1 and is fatal when passed 0; the CPU family is expected to
// be at least 3.
TEST(StartupChecks, FpeModeAndCpuFamily) {
    EXPECT_EQ(CheckFpeMode(1), 1);
    EXPECT_FATAL(CheckFpeMode(0), "only FPE supported");
    EXPECT_GE(GetCpuFamily(), 3);
}
