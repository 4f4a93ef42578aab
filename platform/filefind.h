// Finding files by pattern: the names in one game directory that match a
// wildcard pattern ("*" and "?", letter case ignored), sorted, as the front
// end's picture sets and file dialogs list them.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Names (not paths) of the regular files in the game directory (mapped as
// hostPath does; empty means the current directory) that match the pattern.
// Empty when the directory cannot be read.
std::vector<std::string> findMatchingFiles(const char* gameDirectory, const char* pattern);
// true when the name matches the wildcard pattern, letter case ignored.
bool wildcardMatch(const char* pattern, const char* name);

}  // namespace plat
