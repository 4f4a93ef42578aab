/*
 * Turns hardware fault signals on one thread into calls to the filter given to installFaultTrap.
 * Installing records the calling thread and its stack bounds, gives that thread an alternate
 * signal stack, and routes SIGSEGV, SIGBUS, SIGILL and SIGFPE to faultHandler. The handler
 * classifies the signal, copies the x86-64 registers into a FaultContext and lets the filter
 * decide. On ContinueSearch, on another thread, or with no filter set, the default action is
 * restored so the fault ends the process.
 */
#include "platform/faults.h"

#include <csignal>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include <pthread.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

namespace plat {

namespace {

FaultFilterFn trapFilter = nullptr;
pthread_t trappedThread;
// The trapped thread's stack: a fault address just below it is a stack overflow.
std::uintptr_t stackLow = 0;
std::uintptr_t stackHigh = 0;

constexpr std::size_t AltStackSize = 256 * 1024;

FaultKind classify(int signal, const siginfo_t* info) {
    switch (signal) {
    case SIGSEGV: {
        auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        // A fault within 1 MiB below the stack's low end counts as an overflow. For example, with
        // stackLow 0x7000000, address 0x6FFF000 gives StackOverflow, but an address 2 MiB lower is
        // an AccessViolation. A stackLow of 0 means the bounds were never read, so no fault is
        // treated as an overflow.
        if (stackLow != 0 && address < stackLow && address + 1024 * 1024 >= stackLow) return FaultKind::StackOverflow;
        return FaultKind::AccessViolation;
    }
    case SIGBUS:
        return info->si_code == BUS_ADRALN ? FaultKind::Misalignment : FaultKind::InPageError;
    case SIGILL:
        return info->si_code == ILL_PRVOPC ? FaultKind::PrivilegedInstruction : FaultKind::IllegalInstruction;
    default:  // SIGFPE
        if (info->si_code == FPE_INTDIV) return FaultKind::IntegerDivideByZero;
        if (info->si_code == FPE_INTOVF) return FaultKind::IntegerOverflow;
        return FaultKind::FloatingPoint;
    }
}

void takeSystemHandling(int signal) {
    // Restore the default action; returning re-executes the faulting
    // instruction, which now ends the process the system's way.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
}

void faultHandler(int signal, siginfo_t* info, void* raw) {
    // Signal dispositions are process-wide, so faults on other threads also land here and must be
    // passed back to the system.
    if (!trapFilter || !pthread_equal(pthread_self(), trappedThread)) {
        takeSystemHandling(signal);
        return;
    }
    FaultContext context{};
#if defined(__x86_64__)
    auto* uc = static_cast<ucontext_t*>(raw);
    greg_t* r = uc->uc_mcontext.gregs;
    context.ip = static_cast<std::uint64_t>(r[REG_RIP]);
    context.bp = static_cast<std::uint64_t>(r[REG_RBP]);
    context.sp = static_cast<std::uint64_t>(r[REG_RSP]);
    context.flags = static_cast<std::uint64_t>(r[REG_EFL]);
    context.ax = static_cast<std::uint64_t>(r[REG_RAX]);
    context.bx = static_cast<std::uint64_t>(r[REG_RBX]);
    context.cx = static_cast<std::uint64_t>(r[REG_RCX]);
    context.dx = static_cast<std::uint64_t>(r[REG_RDX]);
    context.si = static_cast<std::uint64_t>(r[REG_RSI]);
    context.di = static_cast<std::uint64_t>(r[REG_RDI]);
    // CSGSFS packs cs, gs and fs as 16-bit fields; ss sits in the last one.
    std::uint64_t segments = static_cast<std::uint64_t>(r[REG_CSGSFS]);
    context.cs = segments & 0xFFFF;
    context.gs = (segments >> 16) & 0xFFFF;
    context.fs = (segments >> 32) & 0xFFFF;
    context.ss = (segments >> 48) & 0xFFFF;
#else
    (void)raw;
#endif
    // The ip is saved so the handler can tell whether the filter moved it.
    std::uint64_t before = context.ip;
    FaultAction action = trapFilter(classify(signal, info), context);
    if (action == FaultAction::ContinueSearch) {
        takeSystemHandling(signal);
        return;
    }
#if defined(__x86_64__)
    // Only a changed ip is written back, letting the filter resume elsewhere; an unchanged ip
    // re-runs the faulting instruction. Other edits to the context are dropped.
    if (context.ip != before) r[REG_RIP] = static_cast<greg_t>(context.ip);
#else
    (void)before;
#endif
}

}  // namespace

void installFaultTrap(FaultFilterFn filter) {
    trapFilter = filter;
    trappedThread = pthread_self();

    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* base = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attributes, &base, &size) == 0) {
            stackLow = reinterpret_cast<std::uintptr_t>(base);
            stackHigh = stackLow + size;
        }
        pthread_attr_destroy(&attributes);
    }

    stack_t alternate;
    // When the fault is the thread's own stack overflowing, the handler still needs stack space of
    // its own to run on.
    alternate.ss_sp = std::malloc(AltStackSize);
    alternate.ss_size = AltStackSize;
    alternate.ss_flags = 0;
    if (alternate.ss_sp) sigaltstack(&alternate, nullptr);

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = faultHandler;
    // SA_NODEFER leaves the signal unblocked while the handler runs, so a fault inside the filter
    // re-enters the handler.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(signal, &action, nullptr);
}

}  // namespace plat
