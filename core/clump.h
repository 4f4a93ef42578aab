// Clump archives: the files of one data directory, named by a list file,
// gathered into one memory block at start-up so the 3D engine's shape and
// supershape loaders can fetch them by name without touching the disk. Start-up
// opens the two clumps and closes them at exit; "RA" files stay packed inside.
#pragma once

#include <cstdint>

struct ClumpEntry {
    std::uint32_t hash = 0;              // NameHashFn of the name as the list writes it
    std::uint32_t size = 0;              // bytes a copy produces: unpacked size for "RA"
    const std::uint8_t* data = nullptr;  // stored bytes inside the clump's data block
    std::uint32_t storedSize = 0;        // stored bytes at data
    const char* name = nullptr;          // the list's line, inside Clump::names
};

struct Clump {
    const char* listName;   // list file: one name a line, each line ended by CR LF
    const char* directory;  // below the base directory, ending in "\"
    const char* extension;  // with its "."
    std::uint32_t count = 0;          // entries; 0 = not open
    ClumpEntry* entries = nullptr;    // sorted by hash (signed order)
    std::uint8_t* data = nullptr;     // the listed files' stored bytes, back to back
    char* names = nullptr;            // the list text, cut into its lines (the entries' names)
};

// The shape clump ("clump_3.txt", "3\", ".3") and the supershape clump
// ("clump_ss.txt", "ss\", ".ssd"); opened by OpenStartupClumps.
extern Clump ShapeClump;
extern Clump SuperShapeClump;

// The entry found by the last ClumpFindEntry, or null. One value for both
// clumps: a find and its size and read calls are made back to back.
extern const ClumpEntry* ClumpCurrent;

// Reads the list file (current directory, then the base directory) and loads
// every listed file. 0 when the list file is missing or empty (the clump stays
// empty), otherwise 1. Fatal "clump: no file '%s'" for a listed file that is
// not found, "clump: %s bad packer" for a "JR" file, "clump: couldn't allocate
// %d bytes" when memory runs out. An open clump is closed first.
int ClumpOpen(Clump* clump);
// Frees the clump's block and table; its count becomes 0.
void ClumpClose(Clump* clump);
// 1 when the clump holds the name (as written, no directory or extension),
// which becomes ClumpCurrent; 0 otherwise, with ClumpCurrent null.
int ClumpFindEntry(Clump* clump, const char* name);
// Size of ClumpCurrent in bytes (0 when none).
std::uint32_t ClumpEntrySize();
// Copies ClumpCurrent into a destination of ClumpEntrySize bytes, unpacking
// "RA" data; an invalid image is fatal "clump: ra '%s'" (the member's path).
void ClumpReadEntry(void* destination);

// Start-up: opens both clumps. CloseStartupClumps, registered at exit, closes them.
void OpenStartupClumps();
void CloseStartupClumps();
