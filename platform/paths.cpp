#include "platform/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plat {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string joinPath(const std::string& base, const std::string& name) {
    if (base.empty()) return name;
    if (base.back() == '/') return base + name;
    return base + "/" + name;
}

bool pathExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string foldedName(const char* name) {
    std::string folded(name);
    for (char& c : folded) c = foldAscii(c);
    return folded;
}

// A directory's names by their case-folded form (the byte-wise smallest name
// of each form), kept while the directory stays as it was listed: the same
// directory (device and inode) with the same modification time, which every
// entry added, removed or renamed moves on. A listing is kept only when the
// directory had not changed for ListingSettleSeconds before it was read, so a
// change in the same tick of the file system's clock as the last one (which
// would leave the time as it was) cannot go unseen.
struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::unordered_map<std::string, std::string> byFolded;
};
constexpr time_t ListingSettleSeconds = 2;
std::mutex listingsMutex;
std::unordered_map<std::string, Listing> listings;

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The folded match of component in directory (empty when none), from the
// kept listing when it is still the directory's, else from a new listing.
std::string findFolded(const std::string& directory, const std::string& component) {
    const std::string path = directory.empty() ? "." : directory;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::string();
    const std::string folded = foldedName(component.c_str());
    std::lock_guard<std::mutex> lock(listingsMutex);
    auto kept = listings.find(path);
    if (kept != listings.end()) {
        const Listing& l = kept->second;
        if (l.device == info.st_dev && l.inode == info.st_ino && sameTime(l.modified, info.st_mtim)) {
            auto match = l.byFolded.find(folded);
            return match == l.byFolded.end() ? std::string() : match->second;
        }
        listings.erase(kept);
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return std::string();
    Listing listing;
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    listing.modified = info.st_mtim;
    while (const dirent* entry = ::readdir(dir)) {
        std::string& best = listing.byFolded[foldedName(entry->d_name)];
        if (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
    }
    ::closedir(dir);
    auto match = listing.byFolded.find(folded);
    std::string result = match == listing.byFolded.end() ? std::string() : match->second;
    if (info.st_mtim.tv_sec + ListingSettleSeconds < now.tv_sec) listings[path] = std::move(listing);
    return result;
}

// The name in `directory` that equals `component` without regard to ASCII case:
// the exact name when it exists, else the byte-wise smallest folded match,
// else an empty string.
std::string findComponent(const std::string& directory, const std::string& component) {
    if (pathExists(joinPath(directory, component))) return component;
    return findFolded(directory, component);
}

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    std::size_t start = 0;
    if (path[0] == '/') {
        partial = "/";
        start = 1;
    }
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) {
            partial = joinPath(partial, path.substr(start, end - start));
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
        start = end + 1;
    }
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::string stateDirectory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return joinPath(state, "q71");
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] == '\0') home = "/tmp";
    return joinPath(home, ".local/state/q71");
}

bool makeStateDirectory() { return makeDirectories(stateDirectory()); }

std::string programDirectory() {
    std::vector<char> buffer(4096);
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return ".";
    std::string program(buffer.data(), static_cast<std::size_t>(length));
    std::size_t slash = program.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : program.substr(0, slash);
}

std::string hostPath(const char* gamePath, bool forWrite) {
    if (!gamePath) return std::string();
    const char* rest = gamePath;
    std::string base;
    bool drive = false;
    if (((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= 'A' && rest[0] <= 'Z')) && rest[1] == ':') {
        base = stateDirectory();
        if (forWrite) makeDirectories(base);
        rest += 2;
        drive = true;
    } else if (isSeparator(rest[0])) {
        base = "/";
    }

    std::vector<std::string> components;
    for (const char* p = rest; *p != '\0';) {
        while (isSeparator(*p)) ++p;
        const char* start = p;
        while (*p != '\0' && !isSeparator(*p)) ++p;
        if (p == start) continue;
        std::string component(start, p);
        // A drive's root has no parent: "." and ".." are resolved by name
        // within the drive, so a drive-letter path never leaves the state
        // directory ("c:\..\..\x" is "c:\x").
        if (drive && component == ".") continue;
        if (drive && component == "..") {
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(std::move(component));
    }

    // Most names are written as they are on the disk: when the path exists as
    // written, every component is its own exact match, so the walk below
    // would give this same path.
    std::string path = base;
    for (const std::string& component : components) path = joinPath(path, component);
    if (!components.empty() && pathExists(path)) return path;

    path = base;
    bool found = true;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        std::string name = component;
        if (found && component != "." && component != "..") {
            std::string match = findComponent(path, component);
            if (match.empty()) {
                found = false;
            } else {
                name = match;
            }
        }
        path = joinPath(path, name);
    }
    return path;
}

std::string currentDirectory() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

bool makeDirectory(const char* gamePath) {
    const std::string path = hostPath(gamePath, true);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    return ::mkdir(path.c_str(), 0755) == 0;
}

bool hostFileExists(const char* gamePath) {
    struct stat info;
    std::string path = hostPath(gamePath, false);
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::FILE* openHostFile(const std::string& hostPath, const char* mode) {
    if (!mode) return nullptr;
    // The open flags of the fopen mode.
    int flags = 0;
    switch (mode[0]) {
    case 'r': flags = O_RDONLY; break;
    case 'w': flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
    }
    for (const char* m = mode + 1; *m != '\0'; ++m) {
        if (*m == '+') flags = (flags & ~O_WRONLY) | O_RDWR;
        if (*m == 'x') flags |= O_EXCL;
    }
    // Look before opening: opening a FIFO waits for a writer and opening a
    // device may act on it, while the game only ever wants regular files.
    // Anything else reads as a missing file, so the caller gives its own message.
    struct stat info;
    if (::stat(hostPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : ENOENT;
        return nullptr;
    }
    // Non-blocking, in case a FIFO took the file's place since the look.
    int fd = ::open(hostPath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : ENOENT;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(fd, mode);
    if (!stream) ::close(fd);
    return stream;
}

namespace {

// When this process started, to the second: a temporary file older than that
// cannot be one this process is writing.
const std::time_t ProcessStart = std::time(nullptr);

// The pid in a name "<base>.<pid>.tmp", or -1 when the name is not of that form.
long temporaryOwner(const char* name, const std::string& base) {
    const std::size_t length = std::strlen(name);
    if (length <= base.size() + 5 || std::strncmp(name, base.c_str(), base.size()) != 0 || name[base.size()] != '.' ||
        std::strcmp(name + length - 4, ".tmp") != 0)
        return -1;
    long pid = 0;
    for (std::size_t i = base.size() + 1; i < length - 4; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 99999999) return -1;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Removes the temporary files of the target that an earlier writer left
// behind when it was killed or stopped by a file-size limit: regular files
// named "<target>.<pid>.tmp" of another pid whose process is gone, or made
// before this process started (the pid has been used again since).
void removeStaleTemporaries(const std::string& hostTarget) {
    const std::size_t slash = hostTarget.rfind('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : hostTarget.substr(0, slash));
    const std::string base = slash == std::string::npos ? hostTarget : hostTarget.substr(slash + 1);
    if (base.empty()) return;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = temporaryOwner(entry->d_name, base);
        if (pid < 0 || pid == self) continue;
        const std::string path = joinPath(directory, entry->d_name);
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const bool ownerGone = pid == 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (ownerGone || info.st_mtime < ProcessStart) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace

ReplaceResult replaceFile(const std::string& hostTarget, const void* data, std::size_t size) {
    removeStaleTemporaries(hostTarget);
    std::string temporary = hostTarget + "." + std::to_string(static_cast<long>(::getpid())) + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return ReplaceResult::CannotCreate;
    bool ok = writeAll(fd, static_cast<const std::uint8_t*>(data), size) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temporary.c_str(), hostTarget.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temporary.c_str());
        return ReplaceResult::CannotWrite;
    }
    // The rename itself must reach the disk too: flush the directory.
    std::size_t slash = hostTarget.rfind('/');
    std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : hostTarget.substr(0, slash));
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return ReplaceResult::Done;
}

}  // namespace plat
