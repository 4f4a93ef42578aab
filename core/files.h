// File handle layer: five numbered handles (100-104) over buffered streams.
// Every loose disk file the game reads or writes passes through here; the
// whole-file load and save (core/diskfile), the data-file layer, the clump
// reader, the unpacker and the option files call it.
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


// Opens the game path (resolved through plat::hostPath) in mode "rb" / "wb"
// in the lowest free slot. -1 when all five slots are taken or the file
// cannot be opened (no slot is taken then); a directory cannot be opened.
int FileOpenRead(const char* name);
int FileOpenWrite(const char* name);
// As FileOpenWrite in mode "ab": an existing file is kept and every write goes
// to its end; a missing one is created.
int FileOpenAppend(const char* name);
// The rest take a handle that must be open: any other is fatal "bad file handle".
int FileClose(int handle);                                    // fclose result; the slot is freed
long FileRead(void* buffer, long count, int handle);          // bytes read (negative count: 0)
long FileWrite(const void* buffer, long count, int handle);   // bytes written
long FileSeek(long offset, int origin, int handle);           // new position from the start
long FileSeekStart(long offset, int handle);
long FileSeekCurrent(long offset, int handle);
long FileSeekEnd(long offset, int handle);                    // FileSeekEnd(0, h) = length
// Bytes read from offset on (negative count or offset: 0). For a file on disk
// one read call, past the stream's buffer; the stream's position is then
// unspecified: seek before the next FileRead.
long FileReadAt(void* buffer, long count, long offset, int handle);
// Gives the stream a fully buffered buffer of `size` bytes (call before any
// read); the buffer is freed when the handle closes.
void FileSetBuffer(long size, int handle);
// Length in bytes (open, seek to the end, close), or -1 when it cannot be opened.
long FileLength(const char* name);

// Closes every open handle (tests and shutdown).
void CloseAllFiles();

// What tells one state of a disk file from another: the file (device and
// inode), its length and its modification and status-change times. Writing
// the file in place moves the times, replacing it changes the inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    long changedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the regular file the game path names, or of the file an
// open handle reads; false when there is none, and always while a read
// source is installed (its streams are not disk files).
bool FileIdentityOf(const char* name, FileIdentity* out);
bool FileHandleIdentity(int handle, FileIdentity* out);
// Whether an identity can tell the next change of its file: true when the
// file was last modified more than FileSettleSeconds before now. A change in the
// same tick of the file system's clock as the last one could leave the times
// as they were, so a cache keeps what it read from a file only when this holds.
constexpr std::int64_t FileSettleSeconds = 2;
bool FileIdentitySettled(const FileIdentity& identity);

// Where FileOpenRead takes its streams from instead of the disk, for harnesses
// that run a reader thousands of times a second (the fuzz targets): the source
// returns a stream open for reading, or null for a file that does not exist.
// While one is installed the disk is never looked at for reading; writing is
// unchanged. Null (the start state) reads from the disk again.
using FileReadSource = std::FILE* (*)(const char* name);
void FileSetReadSource(FileReadSource source);
// The same for FileOpenWrite and FileOpenAppend (append true): the source
// returns a stream open for writing, or null when the file cannot be made.
// While one is installed nothing is written to the disk. Null: the disk.
using FileWriteSource = std::FILE* (*)(const char* name, bool append);
void FileSetWriteSource(FileWriteSource source);
