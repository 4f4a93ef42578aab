#include "core/fatal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <strings.h>

#include "core/startup.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/window.h"

FatalErrorFn FatalError = FatalErrorStartup;
const char* ErrorLogName = nullptr;

namespace {

FatalHooks hooks = {};

[[noreturn]] void stopThisThread() {
    if (hooks.stopThread) hooks.stopThread();
    // Without a hook (or if it returned) wait for the exiting thread to end the process.
    for (;;) plat::sleepMs(1000);
}

constexpr std::size_t FatalMessageSize = 640;

// Stored as "$Revision: 5.191 $" and cut in place on first use.
char revisionLine[] = "version $Revision: 5.191 $ by  on Nov 16 1998";

// One-shot counters of the two reporters and the exit path.
std::atomic<int> startupShot{0};
std::atomic<int> loggedShot{0};
// The thread that is ending the process (0 while none is).
std::atomic<plat::ThreadId> exitingThread{0};

// Decides whether this call of a one-shot step acts. The first thread to reach
// any of them claims the exit, and only then is a counter read, so no other
// thread can find a counter already used and return into the failed
// operation: every other thread stops here while the first one ends the
// process. On the exiting thread each step acts once; a later call (from a
// clean-up function or the log write) returns and the first exit goes on.
bool firstShot(std::atomic<int>& counter) {
    plat::ThreadId me = plat::currentThreadId();
    plat::ThreadId owner = 0;
    if (!exitingThread.compare_exchange_strong(owner, me) && owner != me) stopThisThread();
    return counter.fetch_add(1) == 0;
}

// Per thread: the sound and disc threads read files of their own.
constexpr std::size_t DataPathRoom = FatalMessageSize / 4;
thread_local char lastDataFile[DataPathRoom] = "";
// Data files held open, innermost last; past the room the oldest is dropped,
// so the innermost is always the latest open (a handle never closed cannot
// stand in front of it).
struct OpenDataFile {
    int handle;
    char path[DataPathRoom];
};
constexpr int OpenDataFileRoom = 4;
thread_local OpenDataFile openDataFiles[OpenDataFileRoom];
thread_local int openDataFileCount = 0;

// True when text holds the file name of path (its part after the last
// folder separator) without case.
bool namesFile(const char* text, const char* path) {
    const char* name = path;
    for (const char* at = path; *at != '\0'; ++at)
        if (*at == '/' || *at == '\\') name = at + 1;
    const std::size_t n = std::strlen(name);
    if (n == 0) return true;
    for (; *text != '\0'; ++text)
        if (strncasecmp(text, name, n) == 0) return true;
    return false;
}

void formatMessage(char (&buffer)[FatalMessageSize], const char* format, va_list args) {
    std::vsnprintf(buffer, sizeof buffer, format, args);
    // An empty message ends the process quietly: it gets no line either.
    if (buffer[0] == '\0') return;
    const char* open = openDataFileCount > 0 ? openDataFiles[openDataFileCount - 1].path : "";
    const char* last = std::strcmp(lastDataFile, open) != 0 ? lastDataFile : "";
    // A text that names either file has said which one it means.
    if ((open[0] != '\0' && namesFile(buffer, open)) || (last[0] != '\0' && namesFile(buffer, last))) return;
    std::size_t length = std::strlen(buffer);
    if (open[0] != '\0') {
        std::snprintf(buffer + length, sizeof buffer - length, "\r\nWhile reading: %s", open);
        length = std::strlen(buffer);
    }
    if (last[0] != '\0') std::snprintf(buffer + length, sizeof buffer - length, "\r\nLast data file read: %s", last);
}

}  // namespace

void NoteDataFileRead(const char* path) {
    if (path == nullptr) return;
    std::snprintf(lastDataFile, sizeof lastDataFile, "%s", path);
}

const char* LastDataFileRead() { return lastDataFile; }

void NoteDataFileOpened(int handle, const char* path) {
    NoteDataFileRead(path);
    if (path == nullptr) return;
    if (openDataFileCount == OpenDataFileRoom) {
        for (int i = 0; i + 1 < OpenDataFileRoom; ++i) openDataFiles[i] = openDataFiles[i + 1];
        --openDataFileCount;
    }
    OpenDataFile& entry = openDataFiles[openDataFileCount++];
    entry.handle = handle;
    std::snprintf(entry.path, sizeof entry.path, "%s", path);
}

void NoteDataFileClosed(int handle) {
    for (int i = openDataFileCount - 1; i >= 0; --i) {
        if (openDataFiles[i].handle != handle) continue;
        for (int j = i; j + 1 < openDataFileCount; ++j) openDataFiles[j] = openDataFiles[j + 1];
        --openDataFileCount;
        return;
    }
}

namespace {

ExitFunction* exitStack = nullptr;
int exitCount = 0;
int exitCapacity = 0;
bool exitRegistered = false;

}  // namespace

void FatalErrorStartup(const char* format, ...) {
    if (!firstShot(startupShot)) return;
    char buffer[FatalMessageSize];
    va_list args;
    va_start(args, format);
    formatMessage(buffer, format, args);
    va_end(args);
    std::size_t length = std::strlen(buffer);
    if (length > 0) std::snprintf(buffer + length, sizeof buffer - length, "\r\n");
    FatalExit(buffer);
}

void FatalErrorLogged(const char* format, ...) {
    if (!firstShot(loggedShot)) return;
    char buffer[FatalMessageSize];
    va_list args;
    va_start(args, format);
    formatMessage(buffer, format, args);
    va_end(args);
    if (buffer[0] != '\0' && ErrorLogName) {
        CutRevisionLine();
        // The log text is cut to the reporter's buffer, as the message was.
        std::string log = std::string(buffer) + "\r\n" + revisionLine + "\r\n";
        if (log.size() > FatalMessageSize - 1) log.resize(FatalMessageSize - 1);
        // The whole file is replaced, as the disk layer's save does; a failed
        // write is dropped, as the save's own fatal report would return here.
        plat::replaceFile(plat::hostPath(ErrorLogName, true), log.data(), log.size());
        if (hooks.debugLine) hooks.debugLine(log.c_str());
    }
    FatalExit(buffer);
}

void CutRevisionLine() {
    char* dollar = std::strchr(revisionLine, '$');
    if (!dollar) return;
    char* colon = std::strchr(dollar, ':');
    if (!colon || colon[1] == '\0') return;
    std::memmove(dollar, colon + 2, std::strlen(colon + 2) + 1);
    char* second = std::strchr(dollar, '$');
    if (!second || second == revisionLine) return;
    std::memmove(second - 1, second + 1, std::strlen(second + 1) + 1);
}

const char* RevisionLine() { return revisionLine; }

namespace {
bool errorBoxWaits();
}  // namespace

void FatalExit(const char* message) {
    if (hooks.setDeactivateMode) hooks.setDeactivateMode(1, 0);
    static std::atomic<int> reentry{0};
    if (!firstShot(reentry)) return;
    if (message[0] != '\0') {
        PlatformRecordFatalMessage(message);
        if (!errorBoxWaits()) {
            // No box will show it: the message goes to standard error, one line.
            std::string line(message);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    FatalShutdown();
}

void FatalShutdown() { shutdownWithStatus(255); }

void QuitProgram() {
    if (hooks.setDeactivateMode) hooks.setDeactivateMode(1, 0);
    static std::atomic<int> reentry{0};
    if (!firstShot(reentry)) return;
    shutdownWithStatus(0);
}

void shutdownWithStatus(int status) {
    if (hooks.stopHardwareLayer) hooks.stopHardwareLayer();
    if (hooks.leaveExclusiveMode) hooks.leaveExclusiveMode();
    ClearGameThreadHandle();
    std::fflush(nullptr);
    RunExitFunctions();
    std::fflush(nullptr);
    plat::exitProcess(status);
}

void ShowFatalMessage() {
    char* message = TakeFatalMessage();
    if (!message) return;
    // The box comes up over the program's windows: the active one goes to the bottom.
    if (plat::Hwnd active = plat::GetActiveWindow())
        plat::SetWindowPos(active, plat::HWND_BOTTOM, 0, 0, 0, 0, plat::SWP_NOMOVE | plat::SWP_NOSIZE);
    plat::MessageBox(0, message, FatalBoxTitle(), plat::MB_OK | plat::MB_ICONERROR | plat::MB_TASKMODAL | plat::MB_SETFOREGROUND);
    std::free(message);
}

void RaiseDeferredFatal() {}

void PlatformRecordFatalMessage(const char* message) {
    std::free(Platform.fatalMessage);
    Platform.fatalMessage = strdup(message);
}

char* TakeFatalMessage() {
    char* message = Platform.fatalMessage;
    Platform.fatalMessage = nullptr;
    return message;
}

const char* FatalBoxTitle() { return Platform.boxTitle ? Platform.boxTitle : ProductTitle; }

void ClearGameThreadHandle() { Platform.gameThread = 0; }

void SetFatalHooks(const FatalHooks& table) { hooks = table; }
const FatalHooks& GetFatalHooks() { return hooks; }

namespace {
// True when the error box will show the kept message: the start-up pushed
// ShowFatalMessage. Benchmarks and tools do not, and print it instead.
bool errorBoxWaits() {
    for (int n = 0; n < exitCount; ++n) {
        if (exitStack[n] == ShowFatalMessage) return true;
    }
    return false;
}
}  // namespace

int AddExitFunction(ExitFunction function) {
    if (!exitRegistered) {
        exitRegistered = true;
        std::atexit(RunExitFunctions);
    }
    if (exitCount == exitCapacity) {
        auto* grown = static_cast<ExitFunction*>(std::realloc(exitStack, sizeof(ExitFunction) * (exitCapacity + 8)));
        if (!grown) return 1;
        exitStack = grown;
        exitCapacity += 8;
    }
    exitStack[exitCount++] = function;
    return 0;
}

void RunExitFunctions() {
    while (exitCount > 0) {
        --exitCount;
        exitStack[exitCount]();
    }
    std::free(exitStack);
    exitStack = nullptr;
    exitCapacity = 0;
}

int ExitFunctionCount() { return exitCount; }
