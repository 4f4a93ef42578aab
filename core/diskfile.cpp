#include "core/diskfile.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/memory.h"
#include "core/unpack.h"
#include "platform/paths.h"

namespace {

// The last plain file GetDiskFileSize measured, held whole, so that the load
// which follows a measure (and the measures that loaders repeat) reads
// memory instead of opening the file again. A hit needs the file as it was
// read: the same identity (core/files.h) under the same game path, so any
// write or replace in between is seen and the file read anew. Only a file
// whose identity is settled (core/files.h) is kept.
struct MeasuredFile {
    bool held = false;
    std::string name;
    FileIdentity identity;
    std::vector<std::uint8_t> bytes;
};
// Larger files are measured and loaded from the disk each time.
constexpr long MeasuredFileMax = 4 << 20;
MeasuredFile measured;
std::mutex measuredMutex;

// The held bytes when they are still the file's, else null.
const std::vector<std::uint8_t>* heldBytes(const char* name) {
    if (!measured.held || measured.name != name) return nullptr;
    FileIdentity now;
    if (!FileIdentityOf(name, &now) || !(now == measured.identity)) {
        measured = MeasuredFile{};
        return nullptr;
    }
    return &measured.bytes;
}

// Reads the rest of a plain file whose length is known into the held file,
// when it qualifies; the handle is left anywhere.
void holdFile(const char* name, int handle, long length) {
    measured = MeasuredFile{};
    FileIdentity identity;
    if (length > MeasuredFileMax || !FileHandleIdentity(handle, &identity)) return;
    if (identity.size != length || !FileIdentitySettled(identity)) return;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    std::uint8_t more = 0;
    FileSeekStart(0, handle);
    if (FileRead(bytes.data(), length, handle) != length || FileRead(&more, 1, handle) != 0) return;
    measured.held = true;
    measured.name = name;
    measured.identity = identity;
    measured.bytes = std::move(bytes);
}

// Reads the packed header of an open file and rewinds it. bytes: how many of
// the 8 header bytes the file had.
PackedHeader readHeader(int handle, std::uint8_t (&head)[8], long& bytes) {
    bytes = FileRead(head, 8, handle);
    FileSeekStart(0, handle);
    // A file shorter than the header reads as zeros where it ends.
    ByteReader reader(head, bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
    PackedHeader header{0, 0};
    header.magic = reader.u16le();
    reader.skip(2);
    header.unpackedSize = reader.u32le();
    return header;
}

}  // namespace

std::uint32_t GetDiskFileSize(const char* name) {
    std::lock_guard<std::mutex> lock(measuredMutex);
    if (const std::vector<std::uint8_t>* held = heldBytes(name)) return static_cast<std::uint32_t>(held->size());
    int handle = FileOpenRead(name);
    if (handle < 0) return 0;
    std::uint8_t head[8];
    long bytes = 0;
    readHeader(handle, head, bytes);
    long length = FileSeekEnd(0, handle);
    if (length <= 0) {
        FileClose(handle);
        return 0;
    }
    const PackedInfo info = inspectPacked(head, static_cast<std::size_t>(bytes), static_cast<std::uint64_t>(length));
    if (info.kind == PackedKind::Plain) holdFile(name, handle, length);
    FileClose(handle);
    return info.loadSize;
}

int LoadDiskFile(const char* name, void* destination, std::uint32_t capacity) {
    {
        std::lock_guard<std::mutex> lock(measuredMutex);
        if (const std::vector<std::uint8_t>* held = heldBytes(name)) {
            if (held->size() != capacity) return 0;
            NoteDataFileRead(name);
            std::memcpy(destination, held->data(), held->size());
            return 1;
        }
    }
    int handle = FileOpenRead(name);
    if (handle < 0) return 0;
    // The file is measured again through the handle that reads it, and must
    // still need exactly the caller's block: a file that grew or shrank since
    // the caller's GetDiskFileSize is a failed load, never a longer write.
    std::uint8_t head[8];
    long bytes = 0;
    PackedHeader header = readHeader(handle, head, bytes);
    long length = FileSeekEnd(0, handle);
    FileSeekStart(0, handle);
    std::uint32_t size = length > 0 ? inspectPacked(head, static_cast<std::size_t>(bytes),
                                                    static_cast<std::uint64_t>(length)).loadSize
                                    : 0;
    if (size == 0 || size != capacity) {
        FileClose(handle);
        return 0;
    }
    auto* out = static_cast<std::uint8_t*>(destination);
    int result = 0;

    if (header.magic == RA_MAGIC) {
        result = unpackRAFile(out, size, handle);
    } else if (header.magic == JR_MAGIC) {
        auto stored = static_cast<std::size_t>(length);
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
        // A plain file must end where it was measured: a byte more means it
        // is growing under us, and what was read is not the whole file.
        std::uint8_t more = 0;
        result = FileRead(out, static_cast<long>(size), handle) == static_cast<long>(size) &&
                         FileRead(&more, 1, handle) == 0
                     ? 1
                     : 0;
    }
    FileClose(handle);
    return result;
}

bool CopyHeldDiskFile(const char* name, std::uint8_t** bytes, std::uint32_t* size) {
    std::lock_guard<std::mutex> lock(measuredMutex);
    const std::vector<std::uint8_t>* held = heldBytes(name);
    if (held == nullptr) return false;
    auto* copy = static_cast<std::uint8_t*>(std::malloc(held->size()));
    if (copy == nullptr) return false;
    std::memcpy(copy, held->data(), held->size());
    NoteDataFileRead(name);
    *bytes = copy;
    *size = static_cast<std::uint32_t>(held->size());
    return true;
}

bool TrySaveDiskFile(const char* name, const void* buffer, long count) {
    const std::size_t bytes = count > 0 ? static_cast<std::size_t>(count) : 0;
    return plat::replaceFile(plat::hostPath(name, true), buffer, bytes) == plat::ReplaceResult::Done;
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
