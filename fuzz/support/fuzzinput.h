// Shared by the fuzz targets: a reporter that ends the input instead of the
// process (ThrowingFatalError from the test support), and a scratch file that
// readers which open files by name can be given each input through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/fatal_throw.h"

// Path of this process's scratch file with the given name, in a folder of its
// own (in memory where /dev/shm exists), removed at exit.
const std::string& fuzzInputPath(const char* fileName);
// Writes the input as the whole content of the scratch file.
void writeFuzzInput(const std::string& path, const std::uint8_t* data, std::size_t size);
