#include "core/clump.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/diskfile.h"
#include "core/files.h"
#include "core/unpack.h"

Clump ShapeClump{"clump_3.txt", "3\\", ".3"};
Clump SuperShapeClump{"clump_ss.txt", "ss\\", ".ssd"};
const ClumpEntry* ClumpCurrent = nullptr;

namespace {

// The clump that holds ClumpCurrent (a damaged member's message names its path).
const Clump* CurrentClump = nullptr;

// Allocations past this are treated as failing (the list and the block of
// stored files are loaded whole).
constexpr std::uint64_t ClumpMaxBlock = DosMaxUnpackedSize;

// A cleared block, or fatal "clump: couldn't allocate %d bytes".
void* clumpAlloc(std::uint64_t bytes) {
    void* block = bytes <= ClumpMaxBlock ? std::calloc(bytes > 0 ? bytes : 1, 1) : nullptr;
    if (block == nullptr) {
        FatalError("clump: couldn't allocate %llu bytes", static_cast<unsigned long long>(bytes));
    }
    return block;
}

void releaseClump(Clump* clump) {
    if (ClumpCurrent != nullptr && clump->entries != nullptr && ClumpCurrent >= clump->entries &&
        ClumpCurrent < clump->entries + clump->count) {
        ClumpCurrent = nullptr;
    }
    if (CurrentClump == clump) {
        CurrentClump = nullptr;
    }
    std::free(clump->data);
    std::free(clump->entries);
    std::free(clump->names);
    clump->data = nullptr;
    clump->entries = nullptr;
    clump->names = nullptr;
    clump->count = 0;
}

// The next line of the list text: from *cursor to its LF (cut there) or the
// text's end. A line asked for past the end is empty.
const char* nextLine(char*& cursor) {
    char* line = cursor;
    char* feed = std::strchr(cursor, '\n');
    if (feed != nullptr) {
        *feed = '\0';
        cursor = feed + 1;
    } else {
        cursor += std::strlen(cursor);
    }
    return line;
}

// MakeBasePath(directory) + name + extension; false when it does not fit.
bool memberPath(const Clump* clump, const char* name, char (&path)[DataPathMax]) {
    bool fits = MakeBasePath(path, clump->directory);
    std::size_t used = std::strlen(path);
    std::size_t need = std::strlen(name) + std::strlen(clump->extension);
    if (!fits || used + need >= sizeof path) {
        return false;
    }
    std::strcat(path, name);
    std::strcat(path, clump->extension);
    return true;
}

// Whether an "RA" member unpacks whole: a size its stream could produce, the
// stream not cut short, the checksum right.
bool packedMemberUnpacks(const std::uint8_t* data, std::uint32_t stored) {
    const PackedInfo info = inspectPacked(data, stored < 8 ? stored : 8, stored);
    if (info.loadSize == 0 && info.unpackedSize != 0) return false;
    std::vector<std::uint8_t> scratch(info.loadSize);
    return unpackRA(scratch.data(), scratch.size(), data, stored) == 1;
}

// Everything the open has built so far, freed before a fatal report.
struct OpenState {
    char* text = nullptr;
    Clump* clump = nullptr;
    void abandon() {
        std::free(text);
        text = nullptr;
        releaseClump(clump);
    }
};

}  // namespace

int ClumpOpen(Clump* clump) {
    if (clump->count != 0 || clump->entries != nullptr || clump->data != nullptr) {
        ClumpClose(clump);
    }
    char listPath[DataPathMax];
    std::strncpy(listPath, clump->listName, sizeof listPath - 1);
    listPath[sizeof listPath - 1] = '\0';
    std::uint32_t size = GetDiskFileSize(listPath);
    if (size == 0) {
        MakeBasePath(listPath, clump->listName);
        size = GetDiskFileSize(listPath);
        if (size == 0) {
            return 0;
        }
    }

    OpenState state;
    state.clump = clump;
    state.text = static_cast<char*>(clumpAlloc(static_cast<std::uint64_t>(size) + 1));
    if (state.text == nullptr) {
        return 0;
    }
    // A list that cannot be loaded (damaged packed data, or changed since it
    // was measured) is a missing list: the clump stays closed.
    if (LoadDiskFile(listPath, state.text, size) != 1) {
        state.abandon();
        return 0;
    }
    state.text[size] = '\0';

    // Every CR counts a line, and goes.
    std::uint32_t lines = 0;
    char* write = state.text;
    for (const char* read = state.text; *read != '\0'; ++read) {
        if (*read == '\r') {
            ++lines;
        } else {
            *write++ = *read;
        }
    }
    *write = '\0';

    clump->entries = static_cast<ClumpEntry*>(clumpAlloc(sizeof(ClumpEntry) * static_cast<std::uint64_t>(lines)));
    if (clump->entries == nullptr) {
        state.abandon();
        return 0;
    }
    clump->count = lines;

    // First pass: the stored size of every listed file.
    std::uint64_t total = 0;
    char* cursor = state.text;
    char path[DataPathMax];
    for (std::uint32_t i = 0; i < lines; ++i) {
        const char* name = nextLine(cursor);
        std::uint32_t stored = memberPath(clump, name, path) ? dosStoredSize(path) : 0;
        if (stored == 0) {
            state.abandon();
            FatalError("clump: no file '%s'", path);
            return 0;
        }
        clump->entries[i].storedSize = stored;
        total += stored;
    }

    clump->data = static_cast<std::uint8_t*>(clumpAlloc(total));
    if (clump->data == nullptr) {
        state.abandon();
        return 0;
    }

    // Second pass: the stored bytes, back to back; the list text was cut at
    // its LFs by the first pass, so its lines lie one behind the other.
    cursor = state.text;
    std::uint8_t* next = clump->data;
    for (std::uint32_t i = 0; i < lines; ++i) {
        const char* name = cursor;
        cursor += std::strlen(cursor);
        if (cursor < write) {
            ++cursor;
        }
        ClumpEntry& entry = clump->entries[i];
        memberPath(clump, name, path);
        // The file must still fit the room its first-pass size reserved.
        if (dosLoadRaw(path, next, entry.storedSize) != 1) {
            state.abandon();
            FatalError("clump: no file '%s'", path);
            return 0;
        }
        entry.data = next;
        entry.size = entry.storedSize;
        if (entry.storedSize >= 2) {
            ByteReader head(next, entry.storedSize);
            std::uint16_t magic = head.u16le();
            if (magic == JR_MAGIC) {
                state.abandon();
                FatalError("clump: %s bad packer", path);
                return 0;
            }
            if (magic == RA_MAGIC) {
                head.skip(2);
                entry.size = head.u32le();
                // Unpacked once here, so that a member cut short or damaged
                // stops the start naming its file, rather than only when a
                // scene first asks for it (or never, with the game running on).
                if (!packedMemberUnpacks(next, entry.storedSize)) {
                    state.abandon();
                    FatalError("clump: ra '%s'", path);
                    return 0;
                }
            }
        }
        entry.hash = NameHashFn(name);
        entry.name = name;
        next += entry.storedSize;
    }

    std::sort(clump->entries, clump->entries + lines, [](const ClumpEntry& a, const ClumpEntry& b) {
        return static_cast<std::int32_t>(a.hash) < static_cast<std::int32_t>(b.hash);
    });
    clump->names = state.text;
    return 1;
}

void ClumpClose(Clump* clump) { releaseClump(clump); }

int ClumpFindEntry(Clump* clump, const char* name) {
    ClumpCurrent = nullptr;
    CurrentClump = nullptr;
    if (clump->count == 0) {
        return 0;
    }
    auto hash = static_cast<std::int32_t>(NameHashFn(name));
    const ClumpEntry* begin = clump->entries;
    const ClumpEntry* end = clump->entries + clump->count;
    const ClumpEntry* hit = std::lower_bound(
        begin, end, hash, [](const ClumpEntry& entry, std::int32_t key) { return static_cast<std::int32_t>(entry.hash) < key; });
    if (hit == end || static_cast<std::int32_t>(hit->hash) != hash) {
        return 0;
    }
    ClumpCurrent = hit;
    CurrentClump = clump;
    return 1;
}

std::uint32_t ClumpEntrySize() { return ClumpCurrent != nullptr ? ClumpCurrent->size : 0; }

void ClumpReadEntry(void* destination) {
    if (ClumpCurrent == nullptr) {
        return;
    }
    // A clump member is read from memory: it is the file read for the fatal path.
    char path[DataPathMax] = "";
    if (CurrentClump == nullptr || !memberPath(CurrentClump, ClumpCurrent->name, path)) {
        std::strncpy(path, ClumpCurrent->name, sizeof path - 1);
    }
    NoteDataFileRead(path);
    if (ByteReader(ClumpCurrent->data, ClumpCurrent->storedSize).u16le() != RA_MAGIC) {
        std::memcpy(destination, ClumpCurrent->data, ClumpCurrent->size);
        return;
    }
    if (unpackRA(destination, ClumpCurrent->size, ClumpCurrent->data, ClumpCurrent->storedSize) != 1) {
        FatalError("clump: ra '%s'", path);
    }
}

void OpenStartupClumps() {
    ClumpOpen(&ShapeClump);
    ClumpOpen(&SuperShapeClump);
}

void CloseStartupClumps() {
    ClumpClose(&ShapeClump);
    ClumpClose(&SuperShapeClump);
}
