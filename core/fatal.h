// Fatal errors and the exit-function stack.
// Every failure in data, capacity or set-up calls FatalError, which reports the
// message (error log, debug window, error box) and ends the process once.
// Modules push their clean-up functions with AddExitFunction; they run last
// registered first when the process ends, normally or fatally.
#pragma once

#include <cstddef>

// printf-style reporter. Does not return to its caller, except when it is
// re-entered on the thread that is already ending the process (from a clean-up
// function or the log write): then it returns at once and the first exit goes on.
typedef void (*FatalErrorFn)(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The process-wide reporter: FatalErrorStartup until LoadStartupSettings
// installs FatalErrorLogged. Tests install a reporter of their own.
extern FatalErrorFn FatalError;

void FatalErrorStartup(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FatalErrorLogged(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Name of the error log; null until LoadStartupSettings sets it to "c:\q71.$$$".
extern const char* ErrorLogName;

// Cuts the stored revision line in place ("version $Revision: 5.191 $ by ..."
// becomes "version 5.191 by ..."); later calls change nothing.
void CutRevisionLine();
// The revision line as it stands now (cut or not).
const char* RevisionLine();

// The common exit path of both reporters: keeps a copy of a non-empty message
// for the error box, shuts the display down, runs the exit stack and ends the
// process with status 255.
void FatalExit(const char* message);
void FatalShutdown();

// Exit function registered first (so it runs last): shows the kept message.
void ShowFatalMessage();

// Reports a deferred fatal message; nothing stores one, so it returns at once.
void RaiseDeferredFatal();

using ExitFunction = void (*)();
// Pushes a clean-up function; 0 when pushed, 1 when the stack cannot grow.
int AddExitFunction(ExitFunction function);
// Runs the stack top first, including functions pushed while it runs, then frees it.
void RunExitFunctions();
// Number of functions on the stack (tests and diagnostics).
int ExitFunctionCount();

// Title of the error and question boxes: "KBT Q71 Vardex".
constexpr const char* ProductTitle = "KBT Q71 Vardex";
