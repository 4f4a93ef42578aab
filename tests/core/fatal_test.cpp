#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/startup.h"
#include "platform/system.h"
#include "tests/support/fatal_throw.h"

namespace {

std::string order;
template <char C>
void record() {
    order += C;
}
void registersAnother() {
    order += 'R';
    AddExitFunction(record<'N'>);
}

}  // namespace

TEST(ExitFunctions, RunLastRegisteredFirst) {
    RunExitFunctions();  // start from an empty stack
    order.clear();
    ExitFunction functions[] = {record<'A'>, record<'B'>, record<'C'>, record<'D'>, record<'E'>,
                                record<'F'>, record<'G'>, record<'H'>, record<'I'>, record<'J'>};
    for (ExitFunction f : functions) ASSERT_EQ(AddExitFunction(f), 0);
    EXPECT_EQ(ExitFunctionCount(), 10);
    RunExitFunctions();
    EXPECT_EQ(order, "JIHGFEDCBA");
    EXPECT_EQ(ExitFunctionCount(), 0);
}

TEST(ExitFunctions, FunctionRegisteredWhileRunningRunsNext) {
    RunExitFunctions();
    order.clear();
    AddExitFunction(record<'A'>);
    AddExitFunction(registersAnother);
    RunExitFunctions();
    EXPECT_EQ(order, "RNA");
}

TEST(RevisionLine, IsCutOnceAndStaysCut) {
    CutRevisionLine();
    EXPECT_STREQ(RevisionLine(), "version 5.191 by  on Nov 16 1998");
    CutRevisionLine();
    EXPECT_STREQ(RevisionLine(), "version 5.191 by  on Nov 16 1998");
}

// The real exit path ends the process: these run in death-test children,
// which start with no data file read (tests before them in the same process
// read some).
struct FatalDeathTest : ::testing::Test {
    void SetUp() override { NoteDataFileRead(""); }
};

TEST_F(FatalDeathTest, EmptyMessageEndsQuietlyWithStatus255) {
    EXPECT_EXIT(
        {
            FatalError = FatalErrorStartup;
            FatalError("%s", "");
        },
        ::testing::ExitedWithCode(255), "^$");
}

namespace {
// Exit function that runs before the error box and prints the message the box
// will show, with its line ends made visible.
void printKeptMessage() {
    char* kept = TakeFatalMessage();
    std::string shown;
    for (const char* p = kept ? kept : ""; *p; ++p) {
        if (*p == '\r') shown += "<CR>";
        else if (*p == '\n') shown += "<LF>";
        else shown += *p;
    }
    std::fprintf(stderr, "kept [%s]\n", shown.c_str());
    if (kept) PlatformRecordFatalMessage(kept);
    std::free(kept);
}
}  // namespace

TEST_F(FatalDeathTest, BoxGetsLineEndOnlyFromTheStartupVariant) {
    EXPECT_EXIT(
        {
            AddExitFunction(ShowFatalMessage);
            AddExitFunction(printKeptMessage);
            FatalError = FatalErrorStartup;
            FatalError("too many %s!", "cmdline args");
        },
        ::testing::ExitedWithCode(255), "kept \\[too many cmdline args!<CR><LF>\\]\nKBT Q71 Vardex: too many cmdline args!");
    EXPECT_EXIT(
        {
            AddExitFunction(printKeptMessage);
            FatalError = FatalErrorLogged;
            FatalError("logged %d", 7);
        },
        ::testing::ExitedWithCode(255), "kept \\[logged 7\\]");
}

// A program without the start-up's error box (a benchmark, a tool) still
// tells why it stopped: the message goes to standard error, once.
TEST_F(FatalDeathTest, WithoutTheErrorBoxTheMessageGoesToStandardError) {
    EXPECT_EXIT(
        {
            FatalError = FatalErrorStartup;
            FatalError("Cannot open %s", "\\lev\\coll.dat");
        },
        ::testing::ExitedWithCode(255), "^Cannot open \\\\lev\\\\coll.dat\n$");
    EXPECT_EXIT(
        {
            AddExitFunction(ShowFatalMessage);
            FatalError = FatalErrorStartup;
            FatalError("boxed");
        },
        ::testing::ExitedWithCode(255), "^KBT Q71 Vardex: boxed[^x]*$");
}

TEST_F(FatalDeathTest, SecondErrorFromAnExitFunctionIsAbsorbed) {
    EXPECT_EXIT(
        {
            AddExitFunction(ShowFatalMessage);
            AddExitFunction([] { FatalError("second"); });
            FatalError = FatalErrorStartup;
            FatalError("first");
        },
        ::testing::ExitedWithCode(255), "first");
}

namespace {
plat::Event bothReady(true, false);
void countExit() { std::fputs("exit stack ran\n", stderr); }
void fatalFromSecondThread(void*) {
    bothReady.wait();
    FatalError("from the second thread");
}
}  // namespace

TEST_F(FatalDeathTest, TwoThreadsFailingAtOnceEndTheProcessOnce) {
    // Whichever thread wins ends the process; the other stops where it is.
    // The exit stack runs exactly once and nothing deadlocks.
    EXPECT_EXIT(
        {
            FatalError = FatalErrorStartup;
            AddExitFunction(countExit);
            plat::startThread(fatalFromSecondThread, nullptr, 0x8000);
            bothReady.set();
            FatalError("from the first thread");
        },
        // Without the error box the winner's message goes to standard error first.
        ::testing::ExitedWithCode(255), "^from the (first|second) thread\nexit stack ran\n$");
}

namespace {
// Shutdown steps that print their name, so the child's output shows which
// ran, how often and in what order.
void hookDeactivate(int flag, int value) { std::fprintf(stderr, "deactivate %d %d\n", flag, value); }
void hookDebugLine(const char* text) { std::fprintf(stderr, "debug [%s]\n", text); }
void hookStopHardware() { std::fputs("stop hardware\n", stderr); }
void hookLeaveExclusive() { std::fputs("leave exclusive\n", stderr); }
void exitStackRan() { std::fputs("exit stack\n", stderr); }
}  // namespace

TEST_F(FatalDeathTest, ShutdownHooksRunOnceInOrderAndNullSlotsAreSkipped) {
    // The logged variant with every slot but the thread stop: each step once,
    // in the exit path's order, before the exit stack. The log write fails
    // (no directory), which only returns: the first error's exit goes on.
    EXPECT_EXIT(
        {
            SetFatalHooks({hookDeactivate, hookDebugLine, hookStopHardware, hookLeaveExclusive, nullptr});
            AddExitFunction(exitStackRan);
            ErrorLogName = "c:\\no such folder\\q71.$$$";
            FatalError = FatalErrorLogged;
            FatalError("broken %s", "world");
        },
        ::testing::ExitedWithCode(255),
        "^debug \\[broken world\r\nversion 5.191 by  on Nov 16 1998\r\n\\]\ndeactivate 1 0\nbroken world\nstop hardware\nleave "
        "exclusive\nexit stack\n$");
    // Null slots are skipped: only the two set steps run.
    EXPECT_EXIT(
        {
            SetFatalHooks({nullptr, nullptr, hookStopHardware, nullptr, nullptr});
            AddExitFunction(exitStackRan);
            FatalError = FatalErrorStartup;
            FatalError("%s", "");
        },
        ::testing::ExitedWithCode(255), "^stop hardware\nexit stack\n$");
}

// A fatal text that does not name the data file read last gets a line naming
// it; one that names it (in any case) is left as it is; an empty message
// still ends quietly.
TEST_F(FatalDeathTest, TheDataFilesInHandAreNamedWhenTheTextDoesNot) {
    const std::string path = ::testing::TempDir() + "fatal-damaged.dat";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("MAXDEFS 2147483647\n", file);
    std::fclose(file);
    auto readThenFail = [&](const char* message) {
        const int handle = FileOpenRead(path.c_str());
        if (handle >= 0) FileClose(handle);
        FatalError = FatalErrorStartup;
        FatalError("%s", message);
    };
    EXPECT_EXIT(readThenFail("Unable to allocate 2147483647 smokedefs at line 1"), ::testing::ExitedWithCode(255),
                "^Unable to allocate 2147483647 smokedefs at line 1\r\nLast data file read: " + path + "\n$");
    EXPECT_EXIT(readThenFail("bad line in FATAL-DAMAGED.DAT"), ::testing::ExitedWithCode(255),
                "^bad line in FATAL-DAMAGED.DAT\n$");
    EXPECT_EXIT(readThenFail(""), ::testing::ExitedWithCode(255), "^$");

    // A reader holding its file open loads another whole (an image): both are named.
    const std::string held = ::testing::TempDir() + "fatal-held.win";
    std::fclose(std::fopen(held.c_str(), "wb"));
    auto holdThenFail = [&](const char* message) {
        const DosHandle reader = dosOpen(held.c_str());
        const int image = FileOpenRead(path.c_str());
        if (image >= 0) FileClose(image);
        FatalError = FatalErrorStartup;
        FatalError("%s", message);
        dosClose(reader);
    };
    EXPECT_EXIT(holdThenFail("Window id 7 not found in winfo list"), ::testing::ExitedWithCode(255),
                "^Window id 7 not found in winfo list\r\nWhile reading: " + held + "\r\nLast data file read: " + path +
                    "\n$");
    EXPECT_EXIT(holdThenFail("Too many winfo positions 9, fatal-held.win line 3"), ::testing::ExitedWithCode(255),
                "^Too many winfo positions 9, fatal-held.win line 3\n$");
    // Handles never closed do not hide the latest open.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 4; ++i) dosOpen(held.c_str());  // four of the five file slots
            dosOpen(path.c_str());
            FatalError = FatalErrorStartup;
            FatalError("deep");
        },
        ::testing::ExitedWithCode(255), "^deep\r\nWhile reading: " + path + "\n$");
    // Closed, the reader's file is no longer named.
    EXPECT_EXIT(
        {
            dosClose(dosOpen(held.c_str()));
            FatalError = FatalErrorStartup;
            FatalError("later");
        },
        ::testing::ExitedWithCode(255), "^later\r\nLast data file read: " + held + "\n$");
    std::remove(held.c_str());
    std::remove(path.c_str());
}
