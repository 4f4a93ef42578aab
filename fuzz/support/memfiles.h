// An in-memory file set for fuzz targets whose readers open files by name:
// installed as the handle layer's read source, it serves each input as a
// stream over the input's own bytes, so a run never waits on a disk. Names
// not in the set are missing. Header only, so any target can take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/files.h"

namespace memfiles {

struct File {
    std::string name;
    const std::uint8_t* data;
    std::size_t size;
};

// The files of the current input; the bytes belong to the caller and must
// outlive every stream opened on them.
inline std::vector<File>& set() {
    static std::vector<File> files;
    return files;
}

inline std::FILE* open(const char* name) {
    static char empty = 0;  // a zero-length stream still needs a buffer
    for (const File& file : set()) {
        if (file.name == name) {
            void* bytes = file.size > 0 ? const_cast<std::uint8_t*>(file.data) : static_cast<void*>(&empty);
            return fmemopen(bytes, file.size, "rb");
        }
    }
    return nullptr;
}

// Replaces the set with these files and makes it the handle layer's source
// of reads (the disk is no longer looked at).
inline void install(std::vector<File> files) {
    set() = std::move(files);
    FileSetReadSource(open);
}

}  // namespace memfiles
