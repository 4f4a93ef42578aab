/*
 * Gives a fuzz process one scratch file in a folder named from a random number, created on first
 * use and removed at exit, and replaces that file's content with each input before a reader opens
 * it by name.
 */
#include "fuzz/support/fuzzinput.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

std::filesystem::path inputFolder;

void removeInputFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(inputFolder, ignored);
}

}  // namespace

const std::string& fuzzInputPath(const char* fileName) {
    // Initialised only once, so the first call's fileName fixes the path returned to every later
    // call.
    static const std::string path = [fileName] {
        std::random_device device;
        // A memory file system where there is one: rewriting a disk file for
        // every input waits on the disk.
        std::filesystem::path root = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                : std::filesystem::temp_directory_path();
        inputFolder = root / ("q71-fuzz-" + std::to_string(device()));
        std::filesystem::create_directories(inputFolder);
        std::atexit(removeInputFolder);
        return (inputFolder / fileName).string();
    }();
    return path;
}

void writeFuzzInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    // Truncating drops the bytes a longer previous input left behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
