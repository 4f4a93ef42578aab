// File handle layer: five numbered handles (100-104) over buffered streams, and
// the whole-file size, load (unpacking "JR" and "RA" files) and save. Every
// loose disk file the game reads or writes passes through here; the data-file
// layer, the clump reader, the option files and the fatal log call it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int FILE_TABLE_SLOTS = 5;
constexpr int FIRST_FILE_HANDLE = 100;  // handle = slot + 100

// Open streams by slot; null = free. Written only by this module's open and close.
extern std::FILE* FileTable[FILE_TABLE_SLOTS];

// Origins of FileSeek.
constexpr int FILE_SEEK_START = 0;
constexpr int FILE_SEEK_CURRENT = 1;
constexpr int FILE_SEEK_END = 2;

// The first 8 bytes of a disk file as the loaders look at them: magic word
// (JR_MAGIC, RA_MAGIC or anything else for a plain file) and, at offset 4,
// the unpacked size; both little-endian.
struct PackedHeader {
    std::uint16_t magic;
    std::uint32_t unpackedSize;
};

// Opens the game path (resolved through plat::hostPath) in mode "rb" / "wb"
// in the lowest free slot. -1 when all five slots are taken or the file
// cannot be opened (no slot is taken then); a directory cannot be opened.
int FileOpenRead(const char* name);
int FileOpenWrite(const char* name);
// The rest take a handle that must be open: any other is fatal "bad file handle".
int FileClose(int handle);                                    // fclose result; the slot is freed
long FileRead(void* buffer, long count, int handle);          // bytes read (negative count: 0)
long FileWrite(const void* buffer, long count, int handle);   // bytes written
long FileSeek(long offset, int origin, int handle);           // new position from the start
long FileSeekStart(long offset, int handle);
long FileSeekCurrent(long offset, int handle);
long FileSeekEnd(long offset, int handle);                    // FileSeekEnd(0, h) = length
// Gives the stream a fully buffered buffer of `size` bytes (call before any
// read); the buffer is freed when the handle closes.
void FileSetBuffer(long size, int handle);
// Length in bytes (open, seek to the end, close), or -1 when it cannot be opened.
long FileLength(const char* name);

// Bytes LoadDiskFile needs for the file: the unpacked size + 16 for "JR", the
// unpacked size for "RA", else the length. 0 when the file cannot be opened,
// is empty, or is a packed file whose header is cut short or claims more than
// its stream could hold (such a file counts as missing).
std::uint32_t GetDiskFileSize(const char* name);
// Loads the whole file into a destination of GetDiskFileSize bytes, unpacking
// packed files. 1 loaded; 0 when missing or the packed data is invalid. A "JR"
// file is read into a scratch block from MemoryHeapAlloc; when that fails it
// is unpacked in place at the end of the destination.
int LoadDiskFile(const char* name, void* destination);
// Writes the buffer as the whole file: written beside it and renamed over it,
// so the old contents survive a failure half-way. Returns 0; failure is fatal
// "unable to create %s" or "unable to write %s".
int SaveDiskFile(const char* name, const void* buffer, long count);

// Closes every open handle (tests and shutdown).
void CloseAllFiles();
