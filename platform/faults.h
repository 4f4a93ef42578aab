// Hard-fault trapping with signals: SIGSEGV, SIGBUS, SIGILL, SIGFPE and stack
// overflow (taken on an alternate signal stack) of the trapped thread reach
// the game's fault filter with the faulting registers.
#pragma once

#include <cstdint>

namespace plat {

enum class FaultKind {
    AccessViolation,   // SIGSEGV
    Misalignment,      // SIGBUS with a bad alignment
    InPageError,       // other SIGBUS
    IllegalInstruction,
    PrivilegedInstruction,
    StackOverflow,     // SIGSEGV within the guard region below the stack
    IntegerDivideByZero,
    IntegerOverflow,
    FloatingPoint,
};

// The registers of the faulting thread that exist on this processor, in the
// places the game's report prints them. 64-bit values.
struct FaultContext {
    std::uint64_t ip, bp, sp, flags;
    std::uint64_t ax, bx, cx, dx, si, di;
    std::uint64_t ds, es, fs, gs, cs, ss;
};

enum class FaultAction {
    ContinueSearch,     // not ours: the system's own handling takes the fault
    ContinueExecution,  // resume at context.ip (possibly changed by the filter)
};

// The filter runs inside the signal handler on the faulting thread. When it
// wants to report the fault it may call a function that never returns.
using FaultFilterFn = FaultAction (*)(FaultKind kind, FaultContext& context);

// Installs the filter for faults of the calling thread (with an alternate
// signal stack for it). Faults on other threads take the system's handling.
void installFaultTrap(FaultFilterFn filter);

}  // namespace plat
