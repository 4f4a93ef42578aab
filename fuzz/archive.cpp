// libFuzzer target for the archive reader: the input is served as an archive
// file from memory (the handle layer's in-memory file set, so no input waits
// on a disk), opened, and every directory entry is sized, loaded and read
// through a member handle; a few names are looked up through the data-file
// layer too. A fatal report (the reader's own errors) ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/files.h"
#include "fuzz/support/fuzzinput.h"
#include "fuzz/support/memfiles.h"

namespace {

// Larger loads are skipped to keep executions fast (a damaged header can ask
// for megabytes, whose writing is page faults, not new paths); the reader
// itself allows more, and the decoders have targets of their own.
constexpr std::uint32_t MaxLoad = 1u << 16;
constexpr std::size_t MaxEntries = 64;

// A block of exactly `size` bytes for one load, so the sanitizer sees any
// write past it; left uninitialised (a load writes what is read back).
std::unique_ptr<std::uint8_t[]> block(std::uint32_t size) { return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]); }

void exercise(DatFile* archive) {
    std::size_t entries = archive->dirCount < MaxEntries ? archive->dirCount : MaxEntries;
    for (std::size_t i = 0; i < entries; ++i) {
        const DirEntry* entry = &archive->directory[i];
        std::uint32_t size = datfileEntrySize(entry, archive);
        if (size > 0 && size <= MaxLoad) {
            datfileLoadEntry(entry, block(size).get(), archive);
        }
        if (size <= MaxLoad) {
            std::int32_t handle = fileOpenEntry(entry, archive);
            if (handle != -1) {
                std::uint8_t piece[700];
                for (int reads = 0; reads < 64; ++reads) {
                    if (fileRead(piece, sizeof piece, handle, archive) < sizeof piece) {
                        break;
                    }
                }
                fileClose(handle, archive);
            }
        }
    }
    // Lookups by name go through the name conversion and the binary search.
    DatFile1 = archive;
    for (const char* name : {"q71data\\vdx_opts.cfg", "abc", "3\\f16.3", "a.b.c", ""}) {
        std::uint32_t size = dosFileSize(name);
        if (size > 0 && size <= MaxLoad) {
            dosLoadFile(name, block(size).get(), size);
        }
        std::uint32_t stored = dosStoredSize(name);
        if (stored > 0 && stored <= MaxLoad) {
            dosLoadRaw(name, block(stored).get(), stored);
        }
    }
    DatFile1 = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* path = "fuzz.dat";
    memfiles::install({{path, data, size}});
    FatalError = ThrowingFatalError;
    ArchiveSearchMask = 1;
    DatFile* archive = nullptr;
    try {
        archive = datfileOpen(path, false);
        if (archive != nullptr) {
            exercise(archive);
        }
    } catch (const FatalErrorRaised&) {
        DatFile1 = nullptr;
    }
    datfileClose(archive);
    CloseAllFiles();
    return 0;
}
