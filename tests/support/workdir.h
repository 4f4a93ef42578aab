// Test support: a scratch folder under the build folder for one test
// program's fixture files. The folder name carries the process id, because
// CTest runs every test of a program as its own process, several at once.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

inline std::filesystem::path testWorkDir(const std::string& name) {
    std::filesystem::path dir =
        std::filesystem::path(Q71_BINARY_DIR) / "test-work" / (name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Writes the bytes as a fixture file in the program's scratch folder `name`
// and returns its path.
inline std::string writeTestFile(const std::string& name, const std::string& file, const std::string& bytes) {
    std::filesystem::path path = testWorkDir(name) / file;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}
