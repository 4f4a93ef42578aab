#include "platform/system.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace plat {

namespace {

std::atomic<ThreadId> nextThreadId{1};
thread_local ThreadId thisThreadId = 0;

struct ThreadStart {
    ThreadFunction function;
    void* argument;
};

void* threadTrampoline(void* raw) {
    ThreadStart start = *static_cast<ThreadStart*>(raw);
    delete static_cast<ThreadStart*>(raw);
    start.function(start.argument);
    return nullptr;
}

int instanceLockFd = -1;

}  // namespace

ThreadId currentThreadId() {
    if (thisThreadId == 0) thisThreadId = nextThreadId.fetch_add(1);
    return thisThreadId;
}

ThreadId startThread(ThreadFunction function, void* argument, std::size_t stackBytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return 0;
    // The sanitizers and the C++ runtime need more than the old minimum; never go below it either.
    std::size_t stack = stackBytes < 0x40000 ? 0x40000 : stackBytes;
    pthread_attr_setstacksize(&attributes, stack);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    auto* start = new ThreadStart{function, argument};
    pthread_t thread;
    int result = pthread_create(&thread, &attributes, threadTrampoline, start);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete start;
        return 0;
    }
    // The new thread takes its own id when it first asks; this id only tells success.
    return 1;
}

void sleepMs(std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void parkForever() {
    for (;;) pause();
}

void exitProcess(int status) {
    std::fflush(nullptr);
    _exit(status);
}

Event::Event(bool manualReset, bool initiallySet) : manual_(manualReset), set_(initiallySet) {}

// Waiters are woken while the lock is held: a woken waiter may destroy the
// object as soon as it can take the lock, so nothing may touch it after.
void Event::set() {
    std::lock_guard<std::mutex> guard(lock_);
    set_ = true;
    if (manual_)
        changed_.notify_all();
    else
        changed_.notify_one();
}

void Event::reset() {
    std::lock_guard<std::mutex> guard(lock_);
    set_ = false;
}

void Event::wait() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return set_; });
    if (!manual_) set_ = false;
}

bool Event::waitFor(std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> guard(lock_);
    if (!changed_.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return set_; })) return false;
    if (!manual_) set_ = false;
    return true;
}

bool Event::isSet() const {
    std::lock_guard<std::mutex> guard(lock_);
    return set_;
}

Semaphore::Semaphore(long initial, long maximum) : count_(initial), maximum_(maximum) {}

bool Semaphore::release(long count) {
    std::lock_guard<std::mutex> guard(lock_);
    if (count <= 0 || count_ + count > maximum_) return false;
    count_ += count;
    available_.notify_all();
    return true;
}

void Semaphore::wait() {
    std::unique_lock<std::mutex> guard(lock_);
    available_.wait(guard, [this] { return count_ > 0; });
    --count_;
}

bool Semaphore::waitFor(std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> guard(lock_);
    if (!available_.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return count_ > 0; }))
        return false;
    --count_;
    return true;
}

long Semaphore::count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return count_;
}

std::uint32_t msClock() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

bool putEnvironmentWord(const std::string& word) {
    std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    std::string name = word.substr(0, equals);
    std::string value = word.substr(equals + 1);
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}

const char* environmentValue(const char* name) { return std::getenv(name); }

CpuInfo cpuInfo() {
    CpuInfo info;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        info.hasCpuid = true;
        info.family = (eax >> 8) & 0xF;
        info.mmx = (edx >> 23) & 1;
    }
#endif
    return info;
}

VersionInfo versionInfo() { return VersionInfo{2, 4, 0, 1381}; }

std::string runtimeDirectory() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // A variable naming no existing folder is ignored, as the XDG rules ask.
    struct stat info;
    if (xdg && xdg[0] == '/' && ::stat(xdg, &info) == 0 && S_ISDIR(info.st_mode)) return std::string(xdg) + "/q71";
    return stateDirectory();
}

namespace {

std::string errorText(int error) { return std::strerror(error); }

// Creates the lock directory when missing (0700) and opens it, refusing one
// that another user owns or can write: such a user could take the lock first
// or swap the lock file. -1 with the reason on refusal.
int openLockDirectory(const std::string& dir, std::string& reason) {
    errno = 0;
    bool made = dir == stateDirectory() ? makeStateDirectory() : (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST);
    int makeError = errno;
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        int openError = errno;
        if (openError == ENOTDIR)
            reason = "the lock directory " + dir + " is not a directory";
        else if (!made)
            reason = "the lock directory " + dir + " cannot be created: " + errorText(makeError);
        else
            reason = "the lock directory " + dir + " cannot be opened: " + errorText(openError);
        return -1;
    }
    struct stat info;
    if (::fstat(dirFd, &info) != 0) {
        reason = "the lock directory " + dir + " cannot be examined: " + errorText(errno);
    } else if (info.st_uid != ::geteuid()) {
        reason = "the lock directory " + dir + " is owned by another user";
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = "the lock directory " + dir + " can be written by other users";
    } else {
        return dirFd;
    }
    ::close(dirFd);
    return -1;
}

}  // namespace

InstanceLockResult takeInstanceLock(const std::string& name, std::string* reason) {
    std::string why;
    auto unsafe = [&](std::string text) {
        if (reason) *reason = std::move(text);
        return InstanceLockResult::Unsafe;
    };
    const std::string dir = runtimeDirectory();
    int dirFd = openLockDirectory(dir, why);
    if (dirFd < 0) return unsafe(why);

    // The lock file's name is the mutex name with anything but letters and digits replaced.
    std::string file;
    for (char c : name) file += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    file += ".lock";
    const std::string path = dir + "/" + file;

    // Look before opening, so that a FIFO or a device standing there is never
    // opened; the open itself neither follows a link nor waits on a FIFO.
    struct stat info;
    if (::fstatat(dirFd, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode)) {
        ::close(dirFd);
        return unsafe("the lock path " + path + " is not a regular file");
    }
    int fd = ::openat(dirFd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    int openError = errno;
    ::close(dirFd);
    if (fd < 0) {
        if (openError == ELOOP || openError == EISDIR || openError == ENXIO)
            return unsafe("the lock path " + path + " is not a regular file");
        return unsafe("the lock file " + path + " cannot be opened: " + errorText(openError));
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return unsafe("the lock path " + path + " is not a regular file");
    }
    if (info.st_uid != ::geteuid()) {
        ::close(fd);
        return unsafe("the lock file " + path + " is owned by another user");
    }
    // Anyone who can open the file can flock it and so hold the lock.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        return unsafe("the lock file " + path + " is open to other users");
    }
    // flock locks die with their process, so a crashed instance leaves nothing behind.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return InstanceLockResult::HeldElsewhere;
        return unsafe("the lock file " + path + " cannot be locked: " + errorText(error));
    }
    instanceLockFd = fd;
    return InstanceLockResult::Taken;
}

void releaseInstanceLock() {
    if (instanceLockFd >= 0) {
        flock(instanceLockFd, LOCK_UN);
        close(instanceLockFd);
        instanceLockFd = -1;
    }
}

}  // namespace plat
