/*
 * Maps the handles 100 to 104 onto stdio streams kept in FileTable and runs every read, write,
 * seek and close through them. openFile takes the lowest free slot and gets its stream from an
 * installed read or write source, or else from the host path. Each call that takes a handle first
 * passes streamOf, which reports a fatal error for a handle that is out of range or not open.
 * Buffers set by FileSetBuffer belong to their slot until FileClose frees them, and the identity
 * calls read the stat data of the disk file behind a name or a handle.
 */
#include "core/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>

#include "core/fatal.h"
#include "platform/paths.h"

std::FILE* FileTable[FILE_TABLE_SLOTS] = {};

namespace {

// Buffers given by FileSetBuffer, freed when their handle closes.
char* slotBuffers[FILE_TABLE_SLOTS] = {};

// Set by FileSetReadSource and FileSetWriteSource; null: disk files.
FileReadSource readSource = nullptr;
FileWriteSource writeSource = nullptr;

// Slots are searched before the name is looked at, so a full table and a null name both give -1
// and nothing is opened; with slots 0 and 1 taken, the stream lands in slot 2 and the caller gets
// handle 102.
int openFile(const char* name, const char* mode, bool forWrite) {
    int slot = 0;
    while (slot < FILE_TABLE_SLOTS && FileTable[slot]) ++slot;
    if (slot == FILE_TABLE_SLOTS || !name) return -1;
    std::FILE* stream = nullptr;
    // Each source serves only its own direction: with a read source installed, write opens still
    // go to the write source or the disk.
    if (readSource && !forWrite) {
        stream = readSource(name);
    } else if (writeSource && forWrite) {
        // Only the first mode letter is looked at: append is true for FileOpenAppend's "ab" and
        // false for "wb".
        stream = writeSource(name, mode[0] == 'a');
    } else {
        std::string path = plat::hostPath(name, forWrite);
        stream = plat::openHostFile(path, mode);
    }
    // FileTable is written only after the stream exists, so a failed open leaves the slot free.
    if (!stream) return -1;
    FileTable[slot] = stream;
    return slot + FIRST_FILE_HANDLE;
}

// The open stream of a handle; anything else is fatal.
std::FILE* streamOf(int handle) {
    // Valid handles run from FIRST_FILE_HANDLE up to one below FIRST_FILE_HANDLE +
    // FILE_TABLE_SLOTS: 99 or 105 is fatal, and so is a handle whose slot is already closed.
    if (handle < FIRST_FILE_HANDLE || handle >= FIRST_FILE_HANDLE + FILE_TABLE_SLOTS ||
        !FileTable[handle - FIRST_FILE_HANDLE]) {
        FatalError("bad file handle");
        return nullptr;  // only when the reporter returns (re-entered fatal path)
    }
    return FileTable[handle - FIRST_FILE_HANDLE];
}

}  // namespace

int FileOpenRead(const char* name) {
    const int handle = openFile(name, "rb", false);
    // Only a successful open is noted, and it is noted under the game name as given, not the host
    // path.
    if (handle >= 0) NoteDataFileRead(name);
    return handle;
}

int FileOpenWrite(const char* name) { return openFile(name, "wb", true); }
int FileOpenAppend(const char* name) { return openFile(name, "ab", true); }

int FileClose(int handle) {
    std::FILE* stream = streamOf(handle);
    if (!stream) return EOF;
    int slot = handle - FIRST_FILE_HANDLE;
    // The slot is freed before fclose, so the handle is free again whatever fclose returns.
    FileTable[slot] = nullptr;
    int result = std::fclose(stream);
    // The buffer is freed only after fclose, because the stream may use a setvbuf buffer until it
    // is closed.
    std::free(slotBuffers[slot]);
    slotBuffers[slot] = nullptr;
    return result;
}

long FileRead(void* buffer, long count, int handle) {
    std::FILE* stream = streamOf(handle);
    if (!stream || count <= 0) return 0;
    return static_cast<long>(std::fread(buffer, 1, static_cast<std::size_t>(count), stream));
}

long FileReadAt(void* buffer, long count, long offset, int handle) {
    std::FILE* stream = streamOf(handle);
    if (!stream || count <= 0 || offset < 0) return 0;
    const int fd = ::fileno(stream);
    if (fd < 0) {
        // A stream without a descriptor (a test's read source).
        if (std::fseek(stream, offset, SEEK_SET) != 0) return 0;
        return static_cast<long>(std::fread(buffer, 1, static_cast<std::size_t>(count), stream));
    }
    // pread reads from the descriptor at the absolute offset, outside the stream's buffer. The
    // loop retries an interrupted call and stops at end of file or on any other error, returning
    // the bytes gathered so far.
    long done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, static_cast<char*>(buffer) + done, static_cast<std::size_t>(count - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<long>(got);
    }
    return done;
}

long FileWrite(const void* buffer, long count, int handle) {
    std::FILE* stream = streamOf(handle);
    if (!stream || count <= 0) return 0;
    return static_cast<long>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), stream));
}

long FileSeek(long offset, int origin, int handle) {
    std::FILE* stream = streamOf(handle);
    if (!stream) return -1;
    // Any origin other than FILE_SEEK_CURRENT or FILE_SEEK_END counts as the start.
    int whence = origin == FILE_SEEK_CURRENT ? SEEK_CUR : (origin == FILE_SEEK_END ? SEEK_END : SEEK_SET);
    // A failed fseek is not reported: ftell then gives the unchanged position, or -1 if ftell
    // itself fails.
    std::fseek(stream, offset, whence);
    return std::ftell(stream);
}

long FileSeekStart(long offset, int handle) { return FileSeek(offset, FILE_SEEK_START, handle); }
long FileSeekCurrent(long offset, int handle) { return FileSeek(offset, FILE_SEEK_CURRENT, handle); }
long FileSeekEnd(long offset, int handle) { return FileSeek(offset, FILE_SEEK_END, handle); }

void FileSetBuffer(long size, int handle) {
    std::FILE* stream = streamOf(handle);
    if (!stream || size <= 0) return;
    int slot = handle - FIRST_FILE_HANDLE;
    char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
    // If setvbuf refuses, the new block is freed and the slot keeps its earlier buffer.
    if (std::setvbuf(stream, buffer, _IOFBF, static_cast<std::size_t>(size)) != 0) {
        std::free(buffer);
        return;
    }
    // After a successful setvbuf the stream no longer uses the previous block, so that block is
    // freed and the slot owns the new one.
    std::free(slotBuffers[slot]);
    slotBuffers[slot] = buffer;
}

long FileLength(const char* name) {
    // A measure, not a read: the fatal path's last data file stays as it was.
    int handle = openFile(name, "rb", false);
    if (handle < 0) return -1;
    long length = FileSeekEnd(0, handle);
    FileClose(handle);
    return length;
}

namespace {

// Anything but a regular file, such as a directory, gives false and leaves out untouched.
bool identityOf(const struct stat& info, FileIdentity* out) {
    if (!S_ISREG(info.st_mode)) return false;
    out->device = static_cast<std::uint64_t>(info.st_dev);
    out->inode = static_cast<std::uint64_t>(info.st_ino);
    out->size = static_cast<std::int64_t>(info.st_size);
    out->modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    out->modifiedNanoseconds = info.st_mtim.tv_nsec;
    out->changedSeconds = static_cast<std::int64_t>(info.st_ctim.tv_sec);
    out->changedNanoseconds = info.st_ctim.tv_nsec;
    return true;
}

}  // namespace

bool FileIdentityOf(const char* name, FileIdentity* out) {
    if (readSource || !name) return false;
    struct stat info;
    const std::string path = plat::hostPath(name, false);
    return ::stat(path.c_str(), &info) == 0 && identityOf(info, out);
}

bool FileHandleIdentity(int handle, FileIdentity* out) {
    std::FILE* stream = streamOf(handle);
    // The handle is checked first, so a bad handle is fatal even while a read source is installed.
    if (readSource || !stream) return false;
    struct stat info;
    return ::fstat(::fileno(stream), &info) == 0 && identityOf(info, out);
}

bool FileIdentitySettled(const FileIdentity& identity) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Only whole seconds are compared, and the test is strict: a file modified at second 100
    // counts as settled from second 103 on, not at 102.
    return identity.modifiedSeconds + FileSettleSeconds < static_cast<std::int64_t>(now.tv_sec);
}

void FileSetReadSource(FileReadSource source) { readSource = source; }
void FileSetWriteSource(FileWriteSource source) { writeSource = source; }

void CloseAllFiles() {
    for (int slot = 0; slot < FILE_TABLE_SLOTS; ++slot) {
        // Closing through FileClose also frees each slot's buffer.
        if (FileTable[slot]) FileClose(slot + FIRST_FILE_HANDLE);
    }
}
