#include "platform/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalFolded(const char* a, const std::string& b) {
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    }
    return a[i] == '\0' && i == b.size();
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

// The name in `directory` that equals `component` without regard to ASCII case:
// the exact name when it exists, else the byte-wise smallest folded match,
// else an empty string.
std::string findComponent(const std::string& directory, const std::string& component) {
    if (pathExists(joinPath(directory, component))) return component;
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return std::string();
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        if (!equalFolded(entry->d_name, component)) continue;
        if (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
    }
    ::closedir(dir);
    return best;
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

std::string hostPath(const char* gamePath, bool forWrite) {
    if (!gamePath) return std::string();
    const char* rest = gamePath;
    std::string base;
    if (((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= 'A' && rest[0] <= 'Z')) && rest[1] == ':') {
        base = stateDirectory();
        if (forWrite) makeDirectories(base);
        rest += 2;
    } else if (isSeparator(rest[0])) {
        base = "/";
    }

    std::vector<std::string> components;
    for (const char* p = rest; *p != '\0';) {
        while (isSeparator(*p)) ++p;
        const char* start = p;
        while (*p != '\0' && !isSeparator(*p)) ++p;
        if (p > start) components.emplace_back(start, p);
    }

    std::string path = base;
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

bool hostFileExists(const char* gamePath) {
    struct stat info;
    std::string path = hostPath(gamePath, false);
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::FILE* openHostFile(const std::string& hostPath, const char* mode) {
    std::FILE* stream = std::fopen(hostPath.c_str(), mode);
    if (!stream) return nullptr;
    struct stat info;
    if (::fstat(::fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        errno = EISDIR;
        return nullptr;
    }
    return stream;
}

ReplaceResult replaceFile(const std::string& hostTarget, const void* data, std::size_t size) {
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
