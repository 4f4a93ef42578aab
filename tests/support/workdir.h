// Test support: a scratch folder under the build folder for one test
// program's fixture files. The folder name carries the process id, because
// CTest runs every test of a program as its own process, several at once.
#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

inline std::filesystem::path testWorkDir(const std::string& name) {
    std::filesystem::path dir =
        std::filesystem::path(Q71_BINARY_DIR) / "test-work" / (name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}
