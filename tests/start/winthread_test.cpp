/*
 * Tests the window-thread side of start-up: the message handler table that MainWindowProc offers
 * each message through, the power and device messages, the fault trap that start-up installs, the
 * single division handler and the close question. The handler template appends its letter to calls
 * for WM_USER and returns its fixed answer, so calls records the order handlers were offered the
 * message. The MessageHandlers fixture clears the table before and after each test, so
 * registrations do not leak between tests. Fault tests run in death-test children because a
 * trapped fault ends the process.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "core/startup.h"
#include "core/winthread.h"
#include "start/mainwnd.h"
#include "start/winmain.h"
#include "tests/support/fatal_throw.h"

namespace {

std::string calls;
// Each <C, Answer> pair is a separate function, so the same template can be registered many times
// with different letters.
template <char C, int Answer>
int handler(plat::Hwnd, unsigned message, plat::WPARAM, plat::LPARAM) {
    if (message == plat::WM_USER) calls += C;
    return Answer;
}

class MessageHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMessageHandlers();
        calls.clear();
    }
    void TearDown() override { ResetMessageHandlers(); }
};

}  // namespace

// Handlers run lowest priority number first, and the two at 50 run in registration order (c before
// d); e answers 1 and ends the offer, so f at 250 never runs, and the procedure returns 0.
TEST_F(MessageHandlers, OfferedByPriorityEqualOnesInRegistrationOrder) {
    AddMessageHandler(50, handler<'c', 2>);
    AddMessageHandler(10, handler<'a', 2>);
    AddMessageHandler(50, handler<'d', 2>);
    AddMessageHandler(20, handler<'b', 2>);
    AddMessageHandler(200, handler<'e', 1>);
    AddMessageHandler(250, handler<'f', 2>);
    EXPECT_EQ(MainWindowProc(0, plat::WM_USER, 0, 0), 0);
    EXPECT_EQ(calls, "abcde") << "the first handler answering 1 ends the offer";
}

// Answer 3 also ends the offer after a, but it makes MainWindowProc return 1.
TEST_F(MessageHandlers, AnswerThreeMakesTheProcedureReturnOne) {
    AddMessageHandler(10, handler<'a', 3>);
    AddMessageHandler(20, handler<'b', 1>);
    EXPECT_EQ(MainWindowProc(0, plat::WM_USER, 0, 0), 1);
    EXPECT_EQ(calls, "a");
}

// MAX_MESSAGE_HANDLERS registrations are accepted; one more is fatal.
TEST_F(MessageHandlers, SevenAcceptedEighthIsFatal) {
    for (int i = 0; i < MAX_MESSAGE_HANDLERS; ++i) AddMessageHandler(static_cast<std::uint8_t>(i), handler<'x', 2>);
    EXPECT_FATAL(AddMessageHandler(1, handler<'y', 2>), "too many message handlers");
}

TEST(PowerBroadcast, SuspendClearsAndResumeSetsThePowerFlag) {
    PowerFlag = 1;
    OnPowerBroadcast(plat::PBT_APMSUSPEND);
    EXPECT_EQ(PowerFlag, 0);
    OnPowerBroadcast(0x0A);  // an event the game ignores
    EXPECT_EQ(PowerFlag, 0);
    OnPowerBroadcast(plat::PBT_APMRESUMESUSPEND);
    EXPECT_EQ(PowerFlag, 1);
    EXPECT_EQ(OnDeviceChange(0x18, 0), 1) << "every device event is answered TRUE";
}

// Fault trapping ends the process, so these run in death-test children.
using FaultTrapDeathTest = ::testing::Test;

namespace {
// Writes to an unmapped low address: a real access violation, not one the
// sanitizers stop before it happens.
volatile std::uintptr_t unmappedAddress = 0x10;
// The store goes through a volatile pointer so it cannot be optimised away, and the sanitizers are
// switched off so the process takes the hardware fault itself.
__attribute__((no_sanitize("address", "undefined"))) void touchNull() {
    *reinterpret_cast<volatile int*>(unmappedAddress) = 1;
}

// Sets the child up as start-up does: the fatal path's shutdown steps, the start-up reporter, the error box
// as an exit function when wanted, and the game thread's fault trap.
void trapFaultsAsStartupDoes(int dontTrap, bool withErrorBox) {
    // The steps follow start-up's order, ending with InstallFaultFilter once DontTrapFaults holds
    // the test's value.
    InstallFatalHooks();
    if (withErrorBox) AddExitFunction(ShowFatalMessage);
    FatalError = FatalErrorStartup;
    DontTrapFaults = dontTrap;
    InstallFaultFilter();
}
}  // namespace

// Expected: exit code 255 and one report line naming the fault address in hex, followed by a code
// of at least 8 hex digits.
TEST_F(FaultTrapDeathTest, HardFaultBecomesOneProgramFaultReport) {
    EXPECT_EXIT(
        {
            trapFaultsAsStartupDoes(0, true);
            touchNull();
        },
        ::testing::ExitedWithCode(255), "KBT Q71 Vardex: Program fault at 0x[0-9A-F]+, cleanup up and exiting! [0-9A-F]{8,}");
}

namespace {
// Recurses until the stack runs out; the volatile buffer keeps each frame.
volatile bool keepRecursing = true;
// Adding frame[0] after the recursive call blocks a tail call, and the volatile flag keeps the
// compiler from proving that the recursion never ends, so each call really uses stack.
__attribute__((no_sanitize("address", "undefined"))) int recurseForever(int depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    if (!keepRecursing) return frame[0];
    return recurseForever(depth + 1) + frame[0];
}
}  // namespace

// A stack overflow leaves no room for the handler on the normal stack, so the same report is
// expected here too, with no trailing code required.
TEST_F(FaultTrapDeathTest, StackOverflowIsReportedFromTheAlternateStack) {
    EXPECT_EXIT(
        {
            trapFaultsAsStartupDoes(0, true);
            recurseForever(0);
        },
        ::testing::ExitedWithCode(255), "KBT Q71 Vardex: Program fault at 0x[0-9A-F]+, cleanup up and exiting!");
}

// touchNull is added as an exit function before the trap is installed, so the report's clean-up
// faults a second time; the process is then expected to die by SIGSEGV instead of exiting with
// 255.
TEST_F(FaultTrapDeathTest, SecondHardFaultDuringTheReportGoesToTheSystem) {
    EXPECT_EXIT(
        {
            AddExitFunction(touchNull);  // the report's clean-up faults again
            trapFaultsAsStartupDoes(0, false);
            touchNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

// With DontTrapFaults set to 1, the same write is expected to end the child by SIGSEGV, with no
// report.
TEST_F(FaultTrapDeathTest, DontTrapFaultsHandsTheFaultToTheSystem) {
    EXPECT_EXIT(
        {
            trapFaultsAsStartupDoes(1, false);
            touchNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

// The throwing scope turns a first fatal into an exception so the test goes on; after the first
// call a handler is installed either way, so the second call must be fatal.
TEST(DivisionHandler, SecondInstallationIsFatal) {
    // Start-up's engine tables may already have installed the one hook.
    ThrowingFatalScope scope;
    try {
        SetDivisionHandler(DefaultDivisionHook);
    } catch (const FatalErrorRaised&) {
    }
    EXPECT_FATAL(SetDivisionHandler(DefaultDivisionHook), "only 1 division handler allowed");
}

using MainWindowDeathTest = ::testing::Test;

// The close input goes to the active window, its Yes ends the loop with exit code 0, and stderr
// must hold only the question line.
TEST_F(MainWindowDeathTest, ClosingTheMainWindowAsksAndYesEndsQuietly) {
    // Headless, the question box takes its default answer, Yes.
    EXPECT_EXIT(
        {
            plat::resetWindowSystem();
            InstallFatalHooks();
            FatalError = FatalErrorStartup;
            plat::WindowClass mainClass;
            mainClass.name = ProductTitle;
            mainClass.proc = MainWindowProc;
            plat::RegisterClass(mainClass);
            plat::Hwnd window = plat::CreateWindow(ProductTitle, ProductTitle, plat::WS_POPUP | plat::WS_VISIBLE, 0, 0,
                                                   800, 600, 0, 0);
            plat::SetActiveWindow(window);
            plat::InputEvent close;
            close.kind = plat::InputKind::Close;
            plat::postInputEvent(close);
            plat::Msg message;
            while (plat::GetMessage(&message, 0, 0, 0) == 1) plat::DispatchMessage(&message);
        },
        ::testing::ExitedWithCode(0), "^KBT Q71 Vardex: Are you sure\n$");
}
