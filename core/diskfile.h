// Whole-file size, load (unpacking "JR" and "RA" files) and save of loose disk
// files, over the file handle layer. The data-file layer, the clump reader
// and the option files call it.
#pragma once

#include <cstdint>

// The first 8 bytes of a disk file as the loaders look at them: magic word
// (JR_MAGIC, RA_MAGIC or anything else for a plain file) and, at offset 4,
// the unpacked size; both little-endian.
struct PackedHeader {
    std::uint16_t magic;
    std::uint32_t unpackedSize;
};

// Bytes LoadDiskFile needs for the file: the unpacked size + 16 for "JR", the
// unpacked size for "RA", else the length. 0 when the file cannot be opened,
// is empty, or is a packed file whose header is cut short or claims more than
// its stream could hold (such a file counts as missing).
std::uint32_t GetDiskFileSize(const char* name);
// Loads the whole file into a destination of `capacity` bytes, unpacking
// packed files; capacity is what GetDiskFileSize gave the caller. 1 loaded;
// 0 when missing, when the packed data is invalid, or when the file no longer
// needs exactly `capacity` bytes (it changed since the caller measured it).
// Nothing is ever written past `capacity` bytes. A "JR" file is read into a
// scratch block from MemoryHeapAlloc; when that fails it is unpacked in place
// at the end of the destination.
int LoadDiskFile(const char* name, void* destination, std::uint32_t capacity);
// A copy of the plain file the last GetDiskFileSize of this same game path
// read and holds, when the file is still as it was read: malloc'd bytes (the
// caller frees them) and their count. false when it holds no such file; the
// data-file layer then opens the file itself.
bool CopyHeldDiskFile(const char* name, std::uint8_t** bytes, std::uint32_t* size);
// Writes the buffer as the whole file: written beside it and renamed over it,
// so the old contents survive a failure half-way. Returns 0; failure is fatal
// "unable to create %s" or "unable to write %s".
int SaveDiskFile(const char* name, const void* buffer, long count);
// As SaveDiskFile, for saves the program goes on without (settings): a
// failure is no fatal error but false, with the old file as it was.
bool TrySaveDiskFile(const char* name, const void* buffer, long count);
