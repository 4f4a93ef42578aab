// System services the game's start-up, window thread and fatal path use:
// threads with a chosen stack size, thread identities, events, semaphores,
// mutexes, the millisecond clock, the process environment, the processor
// identification, the platform's version answer and the single-instance lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace plat {

// ---- threads --------------------------------------------------------------

using ThreadId = std::uint32_t;  // small, never 0, unique for the process's life
ThreadId currentThreadId();

using ThreadFunction = void (*)(void* argument);
// Starts a detached thread with at least stackBytes of stack. Returns its id,
// or 0 when the thread could not be created.
ThreadId startThread(ThreadFunction function, void* argument, std::size_t stackBytes);

void sleepMs(std::uint32_t milliseconds);
// Blocks the calling thread for good (used by a thread that must not go on
// while another thread ends the process).
[[noreturn]] void parkForever();
// Flushes the standard streams and ends the process at once with the status,
// without running static destructors or other threads' code.
[[noreturn]] void exitProcess(int status);

// ---- synchronisation --------------------------------------------------------

// An event: auto-reset (a wait consumes the signal) or manual-reset (stays
// signalled until reset).
class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    void set();
    void reset();
    void wait();
    // false on time-out.
    bool waitFor(std::uint32_t milliseconds);
    bool isSet() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool manual_;
    bool set_;
};

// A counting semaphore with a maximum count; release beyond the maximum fails.
class Semaphore {
public:
    Semaphore(long initial, long maximum);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    // false (count unchanged) when the count would pass the maximum.
    bool release(long count = 1);
    void wait();
    bool waitFor(std::uint32_t milliseconds);
    long count() const;

private:
    mutable std::mutex lock_;
    std::condition_variable available_;
    long count_;
    long maximum_;
};

// Recursive mutex, as the game's mutexes and critical sections are.
using Mutex = std::recursive_mutex;
using CriticalSection = std::recursive_mutex;

// ---- clocks ---------------------------------------------------------------

// Milliseconds since an arbitrary start, wrapping at 2^32.
std::uint32_t msClock();

// ---- environment ----------------------------------------------------------

// Puts a NAME=VALUE word into the process environment. false when the word has
// no "=" or the environment refused it.
bool putEnvironmentWord(const std::string& word);
// The variable's value, or nullptr when it is not set.
const char* environmentValue(const char* name);

// ---- processor ------------------------------------------------------------

struct CpuInfo {
    bool hasCpuid = false;
    std::uint32_t family = 0;  // bits 8-11 of leaf 1's EAX
    bool mmx = false;          // leaf 1 EDX bit 23
};
CpuInfo cpuInfo();

// ---- platform version -----------------------------------------------------

// The version answer of the platform, in the terms the game's platform check
// asks for. This layer always answers as an NT-family system of version 4 or later.
struct VersionInfo {
    std::uint32_t platformId;  // 0 Win32s, 1 Windows 95 family, 2 NT family
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t build;
};
VersionInfo versionInfo();

// ---- single instance ------------------------------------------------------

enum class InstanceLockResult {
    Taken,           // this process holds the lock until it releases it or ends
    HeldElsewhere,   // another live process holds it: a real second instance
    Unsafe,          // the lock cannot be trusted (see the reason); not a second instance
};

// Takes the named single-instance lock for the life of the process: a lock file
// in the lock directory (runtimeDirectory()), which is created 0700 when
// missing and must be a directory of this user that no one else can write.
// The lock file must be a regular file of this user closed to everyone else.
// A lock left by a process that died is free. On Unsafe, *reason (when given)
// says in one sentence what is wrong, naming the path.
InstanceLockResult takeInstanceLock(const std::string& name, std::string* reason = nullptr);
void releaseInstanceLock();

// The per-user directory for lock files: $XDG_RUNTIME_DIR/q71 when that
// variable holds the absolute path of an existing folder, else the state
// directory. Not created by this call.
std::string runtimeDirectory();

}  // namespace plat
