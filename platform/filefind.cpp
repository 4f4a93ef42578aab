/*
 * Lists the regular files of one directory whose names match a wildcard pattern. wildcardMatch
 * compares one name with the pattern, ignoring letter case. findMatchingFiles walks the directory,
 * keeps the names that match and sorts them.
 */
#include "platform/filefind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace plat {

bool wildcardMatch(const char* pattern, const char* name) {
    // Iterative matcher with one backtrack point for the last "*".
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' ||
                   (*pattern && std::tolower(static_cast<unsigned char>(*pattern)) ==
                                    std::tolower(static_cast<unsigned char>(*name)))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

std::vector<std::string> findMatchingFiles(const char* gameDirectory, const char* pattern) {
    std::vector<std::string> names;
    // A null or empty directory reads the current directory.
    std::string directory = (gameDirectory && *gameDirectory) ? hostPath(gameDirectory, false) : std::string(".");
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    if (error) return names;
    for (const auto& entry : it) {
        std::error_code statError;
        if (!entry.is_regular_file(statError)) continue;
        std::string name = entry.path().filename().string();
        // A null pattern matches every file.
        if (wildcardMatch(pattern ? pattern : "*", name.c_str())) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace plat
