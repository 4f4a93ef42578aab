#include "core/files.h"

#include <cstdlib>
#include <string>

#include "core/bytes.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/unpack.h"
#include "platform/paths.h"

std::FILE* FileTable[FILE_TABLE_SLOTS] = {};


namespace {

// Buffers given by FileSetBuffer, freed when their handle closes.
char* slotBuffers[FILE_TABLE_SLOTS] = {};

int openFile(const char* name, const char* mode, bool forWrite) {
    int slot = 0;
    while (slot < FILE_TABLE_SLOTS && FileTable[slot]) ++slot;
    if (slot == FILE_TABLE_SLOTS || !name) return -1;
    std::string path = plat::hostPath(name, forWrite);
    std::FILE* stream = plat::openHostFile(path, mode);
    if (!stream) return -1;
    FileTable[slot] = stream;
    return slot + FIRST_FILE_HANDLE;
}

// The open stream of a handle; anything else is fatal.
std::FILE* streamOf(int handle) {
    if (handle < FIRST_FILE_HANDLE || handle >= FIRST_FILE_HANDLE + FILE_TABLE_SLOTS ||
        !FileTable[handle - FIRST_FILE_HANDLE]) {
        FatalError("bad file handle");
        return nullptr;  // only when the reporter returns (re-entered fatal path)
    }
    return FileTable[handle - FIRST_FILE_HANDLE];
}

// Reads the packed header of an open file and rewinds it. bytes: how many of
// the 8 header bytes the file had.
PackedHeader readHeader(int handle, std::uint8_t (&head)[8], long& bytes) {
    bytes = FileRead(head, 8, handle);
    FileSeekStart(0, handle);
    PackedHeader header{0, 0};
    if (bytes >= 2) header.magic = readLe16(head);
    if (bytes >= 8) header.unpackedSize = readLe32(head + 4);
    return header;
}

}  // namespace

int FileOpenRead(const char* name) { return openFile(name, "rb", false); }

int FileOpenWrite(const char* name) { return openFile(name, "wb", true); }

int FileClose(int handle) {
    std::FILE* stream = streamOf(handle);
    if (!stream) return EOF;
    int slot = handle - FIRST_FILE_HANDLE;
    FileTable[slot] = nullptr;
    int result = std::fclose(stream);
    std::free(slotBuffers[slot]);
    slotBuffers[slot] = nullptr;
    return result;
}

long FileRead(void* buffer, long count, int handle) {
    std::FILE* stream = streamOf(handle);
    if (!stream || count <= 0) return 0;
    return static_cast<long>(std::fread(buffer, 1, static_cast<std::size_t>(count), stream));
}

long FileWrite(const void* buffer, long count, int handle) {
    std::FILE* stream = streamOf(handle);
    if (!stream || count <= 0) return 0;
    return static_cast<long>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), stream));
}

long FileSeek(long offset, int origin, int handle) {
    std::FILE* stream = streamOf(handle);
    if (!stream) return -1;
    int whence = origin == FILE_SEEK_CURRENT ? SEEK_CUR : (origin == FILE_SEEK_END ? SEEK_END : SEEK_SET);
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
    if (std::setvbuf(stream, buffer, _IOFBF, static_cast<std::size_t>(size)) != 0) {
        std::free(buffer);
        return;
    }
    std::free(slotBuffers[slot]);
    slotBuffers[slot] = buffer;
}

long FileLength(const char* name) {
    int handle = FileOpenRead(name);
    if (handle < 0) return -1;
    long length = FileSeekEnd(0, handle);
    FileClose(handle);
    return length;
}

std::uint32_t GetDiskFileSize(const char* name) {
    int handle = FileOpenRead(name);
    if (handle < 0) return 0;
    std::uint8_t head[8];
    long bytes = 0;
    readHeader(handle, head, bytes);
    long length = FileSeekEnd(0, handle);
    FileClose(handle);
    if (length <= 0) return 0;
    return inspectPacked(head, static_cast<std::size_t>(bytes), static_cast<std::uint64_t>(length)).loadSize;
}

int LoadDiskFile(const char* name, void* destination) {
    std::uint32_t size = GetDiskFileSize(name);
    if (size == 0) return 0;
    int handle = FileOpenRead(name);
    if (handle < 0) return 0;
    std::uint8_t head[8];
    long bytes = 0;
    PackedHeader header = readHeader(handle, head, bytes);
    auto* out = static_cast<std::uint8_t*>(destination);
    int result = 0;

    if (header.magic == RA_MAGIC) {
        result = unpackRAFile(out, size, handle);
    } else if (header.magic == JR_MAGIC) {
        long length = FileSeekEnd(0, handle);
        FileSeekStart(0, handle);
        std::size_t stored = length > 0 ? static_cast<std::size_t>(length) : 0;
        // The plain heap allocation, which may fail without ending the program.
        auto* scratch = static_cast<std::uint8_t*>(MemoryHeapAlloc(stored + JR_SLACK));
        if (scratch) {
            if (FileRead(scratch, length, handle) == length) result = unpackJR(scratch, stored, out, size);
            std::free(scratch);
        } else if (stored <= size) {
            // In place: the packed bytes end at the end of the N + 16 destination,
            // so the 16 bytes of slack keep the output behind the input still to
            // be read; the decoder refuses an image that would be overtaken.
            std::uint8_t* at = out + (size - stored);
            if (FileRead(at, length, handle) == length) result = unpackJR(at, stored, out, size);
        }
    } else {
        result = FileRead(out, static_cast<long>(size), handle) == static_cast<long>(size) ? 1 : 0;
    }
    FileClose(handle);
    return result;
}

int SaveDiskFile(const char* name, const void* buffer, long count) {
    std::string path = plat::hostPath(name, true);
    std::size_t bytes = count > 0 ? static_cast<std::size_t>(count) : 0;
    switch (plat::replaceFile(path, buffer, bytes)) {
    case plat::ReplaceResult::CannotCreate:
        FatalError("unable to create %s", name);
        break;
    case plat::ReplaceResult::CannotWrite:
        FatalError("unable to write %s", name);
        break;
    case plat::ReplaceResult::Done:
        break;
    }
    return 0;
}

void CloseAllFiles() {
    for (int slot = 0; slot < FILE_TABLE_SLOTS; ++slot) {
        if (FileTable[slot]) FileClose(slot + FIRST_FILE_HANDLE);
    }
}
