// An in-memory file set for fuzz targets whose readers open files by name:
// installed as the handle layer's read source, it serves each input as a
// stream over the input's own bytes, and as its write source it keeps what
// the code under test writes in memory, so a run never waits on a disk. Names are compared as the
// platform's paths are looked up: letter case aside, '\' and '/' alike. Names
// not in the set are missing. Header only, so any target can take it.
#pragma once

#include <sys/types.h>  // ssize_t; fopencookie is a GNU extension, which C++ builds declare

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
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

// Files written since start, by normalised name (the last content written).
inline std::map<std::string, std::string>& written() {
    static std::map<std::string, std::string> files;
    return files;
}

inline std::string normalised(const char* name) {
    std::string key(name);
    for (char& c : key) {
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

inline std::FILE* open(const char* name) {
    static char empty = 0;  // a zero-length stream still needs a buffer
    const std::string key = normalised(name);
    for (const File& file : set()) {
        if (normalised(file.name.c_str()) == key) {
            void* bytes = file.size > 0 ? const_cast<std::uint8_t*>(file.data) : static_cast<void*>(&empty);
            return fmemopen(bytes, file.size, "rb");
        }
    }
    return nullptr;
}

// A write stream appending to its entry of written(); no seeking.
inline ssize_t writeToEntry(void* cookie, const char* bytes, std::size_t size) {
    static_cast<std::string*>(cookie)->append(bytes, size);
    return static_cast<ssize_t>(size);
}
inline std::FILE* create(const char* name, bool append) {
    std::string& content = written()[normalised(name)];
    if (!append) content.clear();
    cookie_io_functions_t functions{};
    functions.write = writeToEntry;
    return fopencookie(&content, "w", functions);
}

// Replaces the set with these files and makes it the handle layer's source
// of reads (the disk is no longer looked at for reading).
inline void install(std::vector<File> files) {
    set() = std::move(files);
    FileSetReadSource(open);
}

// Makes written() the handle layer's place of writes: nothing is written to
// the disk until FileSetWriteSource(nullptr).
inline void captureWrites() { FileSetWriteSource(create); }

}  // namespace memfiles
