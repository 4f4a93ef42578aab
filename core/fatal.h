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

// The data files in this thread's hands, for the fatal path: a fatal text
// that does not name them gets a line for each, "While reading: <path>" (the
// innermost data file held open, as a keyword reader holds its file) and
// "Last data file read: <path>" (the last one opened to read, when another),
// so a reader's complaint about a damaged file (a bad number, an unknown
// name, a corrupt image) says which file it was. A name the text already
// holds, in any case, gets no line. The file layer notes its read opens,
// archive members and clump members copied out. Where loading is over (the
// start-up chain's checks, each front-end and flight frame) the last file is
// forgotten, so a later fault that is not a file's gets no line.
void NoteDataFileRead(const char* path);  // "" forgets the last file
const char* LastDataFileRead();           // "" when this thread has read none
// A data file held open under a handle (dosOpen), and its close.
void NoteDataFileOpened(int handle, const char* path);
void NoteDataFileClosed(int handle);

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
// The same shutdown (display, exit stack) ending the process with the status.
void shutdownWithStatus(int status);
// A quit the player chose (the confirmed window close): the fatal path's
// shutdown with status 0, so scripts and launchers see no failure.
void QuitProgram();

// Exit function registered first (so it runs last): shows the kept message.
void ShowFatalMessage();

// Reports a deferred fatal message; nothing stores one, so it returns at once.
void RaiseDeferredFatal();

// The shutdown steps of the exit path that belong to modules above the core:
// start-up fills the table (InstallFatalHooks, before anything can fail on
// the window thread). Every slot may be null: a null step is skipped. They
// run on the failing thread, in the order listed.
struct FatalHooks {
    // Sets the game window's deactivation mode (1, 0: no longer topmost, no
    // minimising) from whichever thread fails; runs before the exit is claimed.
    void (*setDeactivateMode)(int flag, int value);
    // Copies the logged text to debug channel 1 (FatalErrorLogged only).
    void (*debugLine)(const char* text);
    // Returns drawing to the software tables and closes the hardware effects.
    void (*stopHardwareLayer)();
    // Leaves the exclusive display mode; also the fault filter's step before
    // it hands a fault to the system.
    void (*leaveExclusiveMode)();
    // Runs on a thread that fails while another thread ends the process and
    // must not return: the window thread keeps serving messages (so the
    // exiting thread's window requests complete), any other thread stops.
    // Null: the thread waits for the process to end.
    void (*stopThread)();
};
// Replaces the whole table.
void SetFatalHooks(const FatalHooks& hooks);
const FatalHooks& GetFatalHooks();

// The fatal path's part of the platform record (core/startup.h): the kept
// message, the box title and the game-thread handle.
void PlatformRecordFatalMessage(const char* message);  // keeps a heap copy
char* TakeFatalMessage();                               // hands the copy over (caller frees)
const char* FatalBoxTitle();
void ClearGameThreadHandle();


using ExitFunction = void (*)();
// Pushes a clean-up function; 0 when pushed, 1 when the stack cannot grow.
int AddExitFunction(ExitFunction function);
// Runs the stack top first, including functions pushed while it runs, then frees it.
void RunExitFunctions();
// Number of functions on the stack (tests and diagnostics).
int ExitFunctionCount();

// Title of the error and question boxes: "KBT Q71 Vardex".
constexpr const char* ProductTitle = "KBT Q71 Vardex";
