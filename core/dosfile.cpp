/*
 * Finds and reads game data by name across two archive files and loose disk files, handing out one
 * kind of integer handle for all of them. datfileOpen reads an archive's scrambled header, its
 * name tables and its directory; datfileFind turns a path into a member key with convertMemberName
 * and the hash the archive header chose, then binary-searches the directory for it. The dos* layer
 * searches DatFile1, then DatFile2 (as ArchiveSearchMask allows), then the loose file, trying a
 * redirect sub-path first when one is set. Packed members and packed loose files are unpacked
 * whole into memory, loose plain files may come from the bytes GetDiskFileSize held, and the rest
 * are read through file handles; tag bits in each handle tell dosRead and dosClose which kind it
 * is. dosInit opens both archives and registers dosShutdown, which frees them and every in-memory
 * block at exit.
 */
#include "core/dosfile.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/bytes.h"
#include "core/datapath.h"
#include "core/diskfile.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/unpack.h"

namespace {
// The three multiplier hashes that an archive header's hash kind can choose.
std::uint32_t nameHashMul36(const char* name) { return NameHashMul(name, 36); }
std::uint32_t nameHashMul52(const char* name) { return NameHashMul(name, 52); }
std::uint32_t nameHashMul83(const char* name) { return NameHashMul(name, 83); }
}  // namespace

// The hash datfileFind applies to converted names. One global serves both archives: each
// datfileOpen sets it from its header's hash kind, so the archive opened last decides it for both.
NameHashFunction NameHashFn = nameHashMul83;
// Opened by dosInit; null when absent, and then skipped by every search.
DatFile* DatFile1 = nullptr;
DatFile* DatFile2 = nullptr;
// Bit 0 lets searchedArchive return DatFile1, bit 1 DatFile2; 3 searches both. Changed through
// dosSetSearch.
std::uint32_t ArchiveSearchMask = 3;

namespace {

// The hash modulus of NameHashMul (a prime just below 2^20).
constexpr std::uint32_t NameHashModulus = 1048571;
// Stream buffer of an open archive, in bytes.
constexpr long ArchiveStreamBuffer = 1024;
// Marks a member handle from fileOpenEntry; its low 16 bits (SlotMask) are the slot index.
// openData adds DosArchive1 or DosArchive2 on top, and dosRead and dosClose strip those again
// before calling fileRead and fileClose.
constexpr std::int32_t MemberHandleBit = 0x80000;
constexpr std::int32_t SlotMask = 0xFFFF;

// The loose packed file held unpacked by dosOpen (at most one).
struct UnpackedLooseFile {
    std::uint8_t* block = nullptr;  // null: none held
    // Read offset into the block; dosRead advances it and it never passes end.
    std::uint32_t position = 0;
    // Unpacked size of the block, the load size its header gave.
    std::uint32_t end = 0;
    // DosUnpackedFile ORed with the number of the loose file's handle, which openData has already
    // closed; dosRead and dosClose accept only this exact value.
    std::int32_t handle = -1;  // the DosHandle handed out
} UnpackedFile;

// Loose plain files opened from the bytes their measure held (DosHeldFile).
struct HeldLooseFile {
    std::uint8_t* block = nullptr;  // null: the slot is free
    // Read offset and byte count of the copy CopyHeldDiskFile made; the block is malloc'd and
    // freed by dosClose or dosShutdown.
    std::uint32_t position = 0;
    std::uint32_t end = 0;
};
// Up to DosHeldFileSlots held files may be open at once; openData opens the file plainly when
// every slot is busy.
HeldLooseFile HeldFiles[DosHeldFileSlots];
// A held-file handle is DosHeldFile ORed with its slot number in the low byte.
constexpr std::int32_t HeldSlotMask = 0xFF;

// The open held file of a handle, or null.
HeldLooseFile* heldFileOf(DosHandle handle) {
    // Refuses a handle with bits other than DosHeldFile above the low byte, a slot out of range,
    // or a slot already closed.
    const std::int32_t slot = handle & HeldSlotMask;
    if ((handle & ~HeldSlotMask) != DosHeldFile || slot >= DosHeldFileSlots || HeldFiles[slot].block == nullptr)
        return nullptr;
    return &HeldFiles[slot];
}

// Redirect sub-path of dosSetRedirect; empty: none.
char RedirectPath[DatFilePathMax];

// Lowercases only A to Z, with no locale involved; every other byte passes as it is.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Tears down any archive, even one datfileOpen left half-read: null is ignored, the archive's own
// handle is closed, each open member slot releases its unpacked block or its own file handle, and
// the tables are freed.
void freeArchive(DatFile* archive) {
    if (archive == nullptr) {
        return;
    }
    if (archive->handle >= 0) {
        FileClose(archive->handle);
        archive->handle = -1;
    }
    for (MemberSlot& slot : archive->slots) {
        if (slot.first == MemberInMemory) {
            std::free(slot.buffer);
        } else if (slot.first >= 0) {
            FileClose(slot.first);
        }
        slot = MemberSlot{};
    }
    std::free(archive->prefixes);
    std::free(archive->extensions);
    std::free(archive->stringSpace);
    std::free(archive->directory);
    delete archive;
}

// Frees a half-read archive, then reports it as not an archive of ours.
DatFile* rejectArchive(DatFile* archive, const char* name) {
    freeArchive(archive);
    FatalError("datfile %s isn't correct version for this program", name);
    // Reached only if FatalError returns.
    return nullptr;
}

// Allocation of the reader's tables; a zero-sized request yields null.
void* tableAlloc(std::size_t bytes, bool& failed) {
    // A zero count is no failure: an archive with no prefixes, say, keeps a null table. failed
    // only ever turns true, so the four allocations share one flag and one check.
    if (bytes == 0) {
        return nullptr;
    }
    void* block = std::malloc(bytes);
    failed = failed || block == nullptr;
    return block;
}

bool readExactly(void* buffer, long count, int handle) { return FileRead(buffer, count, handle) == count; }

// Reads one scrambled name-table string into the end of the free string space.
// Returns the string, or null when the file ended (after a fatal for a full space).
enum class StringResult { Ok, Short, Full };
// Strings fill the space from its end downward: with 100 bytes free, a 5-byte string takes 6 (with
// its terminator), leaves 94 and lands at offsets 94 to 99. The space is checked before the text
// is read, so Full comes before any Short on that string.
StringResult readTableString(DatFile* archive, char** out) {
    std::uint8_t length = 0;
    if (!readExactly(&length, 1, archive->handle)) {
        return StringResult::Short;
    }
    std::uint32_t need = static_cast<std::uint32_t>(length) + 1;
    if (need > archive->stringSpaceLeft) {
        return StringResult::Full;
    }
    archive->stringSpaceLeft -= need;
    char* text = archive->stringSpace + archive->stringSpaceLeft;
    if (!readExactly(text, length, archive->handle)) {
        return StringResult::Short;
    }
    text[length] = '\0';
    for (std::uint32_t i = 0; i < length; ++i) {
        // Each text byte is unscrambled by XOR with the low byte of ArchiveKey; the length byte is
        // read as stored.
        text[i] = static_cast<char>(static_cast<std::uint8_t>(text[i]) ^ static_cast<std::uint8_t>(ArchiveKey));
    }
    *out = text;
    return StringResult::Ok;
}

// Reads the first bytes of a member into the one-entry cache (the disk only
// when the member is not the cached one); the archive's position is then
// anywhere, so a reader of the member seeks to its start itself. Bytes past
// the member's end read as 0, so a short member never borrows its
// neighbour's bytes.
PackedInfo readMemberHeader(const DirEntry* entry, DatFile* archive) {
    // The cache is keyed by offset and size together, so two members at one offset with different
    // sizes do not share header bytes.
    if (entry->offset != archive->headerOffset || entry->size != archive->headerSize) {
        std::memset(archive->header, 0, sizeof archive->header);
        long want = entry->size < sizeof archive->header ? static_cast<long>(entry->size)
                                                         : static_cast<long>(sizeof archive->header);
        // A failed read leaves the header all zero rather than half filled.
        if (FileReadAt(archive->header, want, static_cast<long>(entry->offset), archive->handle) != want) {
            std::memset(archive->header, 0, sizeof archive->header);
        }
        archive->headerOffset = entry->offset;
        archive->headerSize = entry->size;
    }
    // The header gets as many bytes as the member has, up to its size, and the member's size
    // stands for the file length, so inspectPacked judges a member from its first bytes and length
    // as GetDiskFileSize judges a loose file.
    std::size_t headBytes = entry->size < sizeof archive->header ? entry->size : sizeof archive->header;
    return inspectPacked(archive->header, headBytes, entry->size);
}

int findFreeSlot(const DatFile* archive) {
    for (int i = 0; i < DatFileSlots; ++i) {
        // A first of -1 marks a free slot; a slot in use holds a file handle or MemberInMemory.
        if (archive->slots[i].first == -1) {
            return i;
        }
    }
    // -1: all DatFileSlots are in use.
    return -1;
}

// The slot a member handle names; fatal for any handle that names no open member.
MemberSlot* memberSlot(std::int32_t handle, DatFile* archive) {
    std::int32_t slot = handle & SlotMask;
    // A handle is refused without the member bit, for a null archive, for a slot past
    // DatFileSlots, or for a slot already closed.
    if ((handle & MemberHandleBit) == 0 || archive == nullptr || slot >= DatFileSlots ||
        archive->slots[slot].first == -1) {
        FatalError("datfile: invalid handle");
        return nullptr;
    }
    return &archive->slots[slot];
}

// Copies from a block held in memory; past its end the rest is 0xFF.
std::uint32_t readFromMemory(void* buffer, std::uint32_t count, const std::uint8_t* block, std::uint32_t& position,
                             std::uint32_t end) {
    // position never passes end, so this does not wrap. With end 10, position 8 and count 5: 2
    // bytes are copied, buffer bytes 2 to 4 become 0xFF, position becomes 10 and 2 is returned.
    std::uint32_t available = end - position;
    if (count > available) {
        std::memset(static_cast<std::uint8_t*>(buffer) + available, 0xFF, count - available);
        count = available;
    }
    if (count > 0) {
        std::memcpy(buffer, block + position, count);
    }
    position += count;
    return count;
}

DatFile* searchedArchive(int index) {
    // Null when the mask bit is clear or when that archive did not open.
    if (index == 0) {
        return (ArchiveSearchMask & 1u) != 0 ? DatFile1 : nullptr;
    }
    return (ArchiveSearchMask & 2u) != 0 ? DatFile2 : nullptr;
}

std::uint32_t plainFileSize(const char* name) {
    // The first source with a nonzero size wins; a member whose packed header gives 0 is passed
    // over like a missing one, and plainLoadFile makes the same choice.
    for (int i = 0; i < 2; ++i) {
        if (std::uint32_t size = datfileMemberSize(name, searchedArchive(i))) {
            return size;
        }
    }
    return GetDiskFileSize(name);
}

// Loads from the place plainFileSize found: an archive that holds the member
// loads it or fails, so a bad member never lets a larger file from elsewhere
// into a destination sized for it.
int plainLoadFile(const char* name, void* destination, std::uint32_t capacity) {
    for (int i = 0; i < 2; ++i) {
        DatFile* archive = searchedArchive(i);
        if (std::uint32_t size = datfileMemberSize(name, archive)) {
            // A member needing more than capacity is refused here, since datfileLoadEntry writes
            // its whole load size without knowing the destination's size.
            const int loaded = size <= capacity ? datfileLoadMember(name, destination, archive) : 0;
            // The read is noted even when the member failed to load.
            NoteDataFileRead(name);
            return loaded;
        }
    }
    // Measured again here: a loose file may have changed since the caller's
    // dosFileSize, and the load itself fails if it changes once more.
    const std::uint32_t size = GetDiskFileSize(name);
    if (size == 0 || size > capacity) return 0;
    // size, not capacity: LoadDiskFile loads only when the file still needs exactly the bytes it
    // is given.
    return LoadDiskFile(name, destination, size);
}

// The redirected form of path: base + "\" + sub-path + path without a leading
// base directory. false when no redirect is set or the result does not fit.
bool redirectedPath(const char* path, char* out) {
    if (RedirectPath[0] == '\0') {
        return false;
    }
    char base[DatFilePathMax];
    GetBaseDir(base);
    std::size_t baseLength = std::strlen(base);
    const char* rest = path;
    // Only a path beginning with the base directory has it dropped, and rest keeps the separator
    // that follows the base. With base C:\game, redirect mod and path C:\game\data\town.pic the
    // result is C:\game\mod\data\town.pic.
    if (baseLength > 0 && std::strncmp(path, base, baseLength) == 0) {
        rest += baseLength;
    }
    std::size_t total = baseLength + 1 + std::strlen(RedirectPath) + std::strlen(rest);
    // total counts every byte but the terminator, so >= leaves room for it.
    if (total >= DatFilePathMax) {
        return false;
    }
    std::memcpy(out, base, baseLength);
    out[baseLength] = '\\';
    std::strcpy(out + baseLength + 1, RedirectPath);
    std::strcat(out, rest);
    return true;
}

}  // namespace

// ---- name hashes --------------------------------------------------------------

std::uint32_t NameHashOrder(const char* name) {
    // Only the first NameHashLength bytes count, and their number goes into the top of the result.
    std::size_t n = std::strlen(name);
    if (n > NameHashLength) {
        n = NameHashLength;
    }
    const auto* s = reinterpret_cast<const std::uint8_t*>(name);
    std::uint8_t sum = 0, sumsum = 0, x = 0, bits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t c = s[i];
        // bits gains one bit for each character whose predecessor is not an underscore: 1 when the
        // predecessor sorts lower.
        if (i > 0 && s[i - 1] != '_') {
            bits = static_cast<std::uint8_t>((bits << 1) | (s[i - 1] < c ? 1 : 0));
        }
        // An underscore adds nothing to the sums; it only lowers x by its position.
        if (c == '_') {
            x = static_cast<std::uint8_t>(x - i);
        } else {
            sum = static_cast<std::uint8_t>(sum + c);
            x = static_cast<std::uint8_t>((x << 1) ^ c);
            sumsum = static_cast<std::uint8_t>(sumsum + sum);
        }
    }
    // Packed from the top: length, low 4 bits of sum, sumsum, x, bits. For "ab": sum 195, sumsum
    // 36, x 160 and bits 1 give 0x2324A001.
    return (static_cast<std::uint32_t>(n) << 28) | (static_cast<std::uint32_t>(sum & 15) << 24) |
           (static_cast<std::uint32_t>(sumsum) << 16) | (static_cast<std::uint32_t>(x) << 8) | bits;
}

std::uint32_t NameHashMul(const char* name, std::uint32_t multiplier) {
    std::size_t n = std::strlen(name);
    if (n > NameHashLength) {
        n = NameHashLength;
    }
    const auto* s = reinterpret_cast<const std::uint8_t*>(name);
    std::uint32_t h = 0;
    std::uint8_t bits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t c = s[i];
        // An underscore lowers h by its position, outside the modulus, and adds no bit; the next
        // character's bit still compares against the underscore, unlike NameHashOrder.
        if (c == '_') {
            h -= static_cast<std::uint32_t>(i);
        } else {
            if (i > 0) {
                bits = static_cast<std::uint8_t>((bits << 1) | (c > s[i - 1] ? 1 : 0));
            }
            h = (h * multiplier + c) % NameHashModulus;
        }
    }
    // The parts are combined by XOR. For "ab" with multiplier 83: h is 97, then 97 * 83 + 98 =
    // 8149, bits 1, giving 0x20000000 ^ 0x1FD500 ^ 1 = 0x201FD501.
    return (static_cast<std::uint32_t>(n) << 28) ^ (h << 8) ^ bits;
}

NameHashFunction nameHashForKind(std::uint32_t kind) {
    switch (kind) {
        case HashKindMul36:
            return nameHashMul36;
        case HashKindMul52:
            return nameHashMul52;
        case HashKindMul83:
            return nameHashMul83;
        default:
            // Any unknown kind falls back to the order hash.
            return NameHashOrder;
    }
}

void datfileSetHashKind(std::uint32_t kind) { NameHashFn = nameHashForKind(kind); }

void convertMemberName(const char* name, const char* baseDir, const char* const* prefixes, std::size_t prefixCount,
                       const char* const* extensions, std::size_t extensionCount, char* out) {
    std::size_t length = 0;
    // The name is lowercased into out, cut to DatFilePathMax - 1 bytes.
    while (name[length] != '\0' && length < DatFilePathMax - 1) {
        out[length] = lowerAscii(name[length]);
        ++length;
    }
    out[length] = '\0';

    // The base directory is the user's and keeps its case: compare without it.
    std::size_t baseLength = baseDir != nullptr ? std::strlen(baseDir) : 0;
    if (baseLength > 0 && baseLength <= length) {
        bool begins = true;
        for (std::size_t i = 0; i < baseLength && begins; ++i) {
            begins = out[i] == lowerAscii(baseDir[i]);
        }
        if (begins) {
            // The separator after the base goes too, unless the name is the base itself.
            std::size_t cut = baseLength < length ? baseLength + 1 : baseLength;
            std::memmove(out, out + cut, length - cut + 1);
            length -= cut;
        }
    }

    for (std::size_t i = 0; i < prefixCount; ++i) {
        std::size_t prefixLength = std::strlen(prefixes[i]);
        if (prefixLength <= length && std::strncmp(out, prefixes[i], prefixLength) == 0) {
            if (prefixLength == 0 && length + 1 >= DatFilePathMax) {
                out[--length] = '\0';  // an empty prefix lengthens the name: keep it in the buffer
            }
            std::memmove(out + 1, out + prefixLength, length - prefixLength + 1);
            length = length - prefixLength + 1;
            out[0] = static_cast<char>(static_cast<std::uint8_t>('0' + i));
            break;
        }
    }

    // Only the last dot counts; a listed extension (compared with its dot) becomes the letter of
    // its index, and any other loses just its dot.
    if (char* dot = std::strrchr(out, '.')) {
        for (std::size_t i = 0; i < extensionCount; ++i) {
            if (std::strcmp(dot, extensions[i]) == 0) {
                dot[0] = static_cast<char>(static_cast<std::uint8_t>('A' + i));
                dot[1] = '\0';
                return;
            }
        }
        std::memmove(dot, dot + 1, std::strlen(dot + 1) + 1);
    }
}

// ---- archive reader -----------------------------------------------------------

DatFile* datfileOpen(const char* name, bool underBase) {
    // A failed allocation is fatal; a file that cannot be opened returns null without one, so that
    // archive is simply absent.
    DatFile* archive = new (std::nothrow) DatFile;
    if (archive == nullptr) {
        FatalError("datfile: not enuff memory");
        return nullptr;
    }
    GetBaseDir(archive->baseDir);
    archive->baseDirLength = std::strlen(archive->baseDir);

    if (underBase) {
        // underBase puts the name under the base directory; otherwise it is opened as given.
        MakeBasePath(archive->path, name);
    } else {
        std::strncpy(archive->path, name, sizeof archive->path - 1);
    }
    archive->handle = FileOpenRead(archive->path);
    if (archive->handle < 0) {
        freeArchive(archive);
        return nullptr;
    }
    FileSetBuffer(ArchiveStreamBuffer, archive->handle);
    long length = FileSeekEnd(0, archive->handle);
    // A failed seek gives length 0, so every bounds check below refuses the file.
    archive->length = length > 0 ? static_cast<std::uint64_t>(length) : 0;
    FileSeekStart(0, archive->handle);

    std::uint8_t header[ArchiveHeaderSize];
    if (!readExactly(header, sizeof header, archive->handle)) {
        return rejectArchive(archive, name);
    }
    ByteReader head(header, sizeof header);
    // The header holds three 32-bit little-endian words, each XORed with ArchiveKey: table offset,
    // version and hash kind.
    std::uint32_t tableOffset = head.u32le() ^ ArchiveKey;
    std::uint32_t version = head.u32le() ^ ArchiveKey;
    std::uint32_t hashKind = head.u32le() ^ ArchiveKey;
    if (version != ArchiveVersionOld && version != ArchiveVersion) {
        return rejectArchive(archive, name);
    }
    // Every later datfileFind, on either archive, hashes with this kind.
    datfileSetHashKind(hashKind);

    std::uint8_t counts[ArchiveTableHeaderSize];
    // The counts must lie inside the file before the seek to them.
    if (static_cast<std::uint64_t>(tableOffset) + sizeof counts > archive->length) {
        return rejectArchive(archive, name);
    }
    FileSeekStart(static_cast<long>(tableOffset), archive->handle);
    if (!readExactly(counts, sizeof counts, archive->handle)) {
        return rejectArchive(archive, name);
    }
    const auto key16 = static_cast<std::uint16_t>(ArchiveKey);
    ByteReader table(counts, sizeof counts);
    // Four 16-bit counts, XORed with the low half of the key: directory records, prefixes,
    // extensions and bytes of string space.
    archive->dirCount = table.u16le() ^ key16;
    archive->prefixCount = table.u16le() ^ key16;
    archive->extensionCount = table.u16le() ^ key16;
    archive->stringSpaceLeft = static_cast<std::uint16_t>(table.u16le() ^ key16);
    // The counts are checked against the bytes after them before any table
    // is sized from them: each name takes at least its length byte and each
    // directory record its full size, so a header promising more than the
    // file holds is refused without allocating for it.
    const std::uint64_t least = static_cast<std::uint64_t>(archive->prefixCount) + archive->extensionCount +
                                static_cast<std::uint64_t>(archive->dirCount) * DirEntrySize;
    if (static_cast<std::uint64_t>(tableOffset) + sizeof counts + least > archive->length) {
        return rejectArchive(archive, name);
    }

    bool failed = false;
    // Zero counts leave null tables; they are not indexed then, since the loops below run by the
    // same counts.
    archive->prefixes = static_cast<char**>(tableAlloc(sizeof(char*) * archive->prefixCount, failed));
    archive->extensions = static_cast<char**>(tableAlloc(sizeof(char*) * archive->extensionCount, failed));
    archive->stringSpace = static_cast<char*>(tableAlloc(archive->stringSpaceLeft, failed));
    archive->directory = static_cast<DirEntry*>(tableAlloc(sizeof(DirEntry) * archive->dirCount, failed));
    if (failed) {
        freeArchive(archive);
        FatalError("datfile: not enuff memory");
        return nullptr;
    }

    std::size_t strings = static_cast<std::size_t>(archive->prefixCount) + archive->extensionCount;
    for (std::size_t i = 0; i < strings; ++i) {
        // Prefixes are read first, then extensions, as one run of strings.
        char** slot = i < archive->prefixCount ? &archive->prefixes[i] : &archive->extensions[i - archive->prefixCount];
        StringResult result = readTableString(archive, slot);
        // Full is fatal as out of string space; a string cut short by the end of the file is
        // refused as a wrong version.
        if (result == StringResult::Full) {
            freeArchive(archive);
            FatalError("datfile: out of string space");
            return nullptr;
        }
        if (result == StringResult::Short) {
            return rejectArchive(archive, name);
        }
    }

    std::uint8_t record[DirEntrySize];
    for (std::size_t i = 0; i < archive->dirCount; ++i) {
        if (!readExactly(record, sizeof record, archive->handle)) {
            return rejectArchive(archive, name);
        }
        DirEntry& entry = archive->directory[i];
        ByteReader fields(record, sizeof record);
        // Directory fields are read as stored, without the key. datfileFind binary-searches them,
        // so the file must list them in ascending order of hash taken as signed 32-bit.
        entry.hash = fields.u32le();
        entry.offset = fields.u32le();
        entry.size = fields.u32le();
        // Every member must lie inside the file, so reads never run short.
        if (static_cast<std::uint64_t>(entry.offset) + entry.size > archive->length) {
            return rejectArchive(archive, name);
        }
    }
    return archive;
}

void datfileClose(DatFile* archive) { freeArchive(archive); }

// Only the hash of the converted name is matched: names with equal hashes find the same entry, and
// no stored name is compared.
const DirEntry* datfileFind(const char* name, DatFile* archive) {
    if (archive == nullptr) {
        return nullptr;
    }
    char converted[DatFilePathMax];
    convertMemberName(name, archive->baseDir, archive->prefixes, archive->prefixCount, archive->extensions,
                      archive->extensionCount, converted);
    // Hashes compare as signed, the order the directory must be sorted in.
    auto hash = static_cast<std::int32_t>(NameHashFn(converted));
    std::size_t low = 0, high = archive->dirCount;
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        auto probe = static_cast<std::int32_t>(archive->directory[middle].hash);
        if (probe == hash) {
            return &archive->directory[middle];
        }
        if (probe < hash) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return nullptr;
}

// 0 for a packed member whose header cannot be right, which the size-based searches treat as not
// found.
std::uint32_t datfileEntrySize(const DirEntry* entry, DatFile* archive) {
    return readMemberHeader(entry, archive).loadSize;
}

int datfileLoadEntry(const DirEntry* entry, void* destination, DatFile* archive) {
    PackedInfo info = readMemberHeader(entry, archive);
    const auto offset = static_cast<long>(entry->offset);
    const auto stored = static_cast<long>(entry->size);
    auto* out = static_cast<std::uint8_t*>(destination);
    switch (info.kind) {
        case PackedKind::JR: {
            // The stored image is read to the end of the destination and
            // unpacked in place from its start.
            if (info.loadSize == 0 || entry->size > info.loadSize) {
                return 0;
            }
            // Example: loadSize 1016 and a 300-byte member put the image at offset 716.
            std::uint8_t* image = out + (info.loadSize - entry->size);
            if (FileReadAt(image, stored, offset, archive->handle) != stored) {
                return 0;
            }
            return unpackJR(image, entry->size, out, info.loadSize);
        }
        case PackedKind::RA:
            if (info.loadSize == 0) {
                return 0;
            }
            // RA streams from the shared archive handle starting at the member's offset, leaving
            // its position where the stream ended.
            FileSeekStart(offset, archive->handle);
            return unpackRAFile(out, info.loadSize, archive->handle);
        case PackedKind::Plain:
        default:
            // A plain member is its stored bytes; the destination must hold entry->size.
            return FileReadAt(out, stored, offset, archive->handle) == stored ? 1 : 0;
    }
}

std::uint32_t datfileMemberSize(const char* name, DatFile* archive) {
    const DirEntry* entry = datfileFind(name, archive);
    return entry != nullptr ? datfileEntrySize(entry, archive) : 0;
}

std::uint32_t datfileStoredSize(const char* name, DatFile* archive) {
    const DirEntry* entry = datfileFind(name, archive);
    // Bytes as stored in the archive, packed or not; 0 when not found.
    return entry != nullptr ? entry->size : 0;
}

int datfileLoadMember(const char* name, void* destination, DatFile* archive) {
    const DirEntry* entry = datfileFind(name, archive);
    return entry != nullptr ? datfileLoadEntry(entry, destination, archive) : 0;
}

int datfileLoadRaw(const char* name, void* destination, std::uint32_t capacity, DatFile* archive) {
    const DirEntry* entry = datfileFind(name, archive);
    if (entry == nullptr || entry->size > capacity) {
        return 0;
    }
    // Copies the stored bytes without unpacking, only when they fit capacity, and moves the
    // archive's shared read position, which readMemberHeader does not depend on.
    FileSeekStart(static_cast<long>(entry->offset), archive->handle);
    return readExactly(destination, static_cast<long>(entry->size), archive->handle) ? 1 : 0;
}

std::int32_t fileOpenEntry(const DirEntry* entry, DatFile* archive) {
    PackedInfo info = readMemberHeader(entry, archive);
    // Packed members are unpacked whole into a malloc'd block no larger than DosMaxUnpackedSize;
    // plain members get a handle of their own on the archive file.
    if (info.kind != PackedKind::Plain) {
        // A packed member whose header cannot be right is treated as unreadable.
        if (info.loadSize == 0) {
            return -1;
        }
        // The slot is claimed only after the block loads, so a failure leaves it free.
        int slot = findFreeSlot(archive);
        if (slot < 0) {
            FatalError("datfile: fileOpen nesting is too deep");
            return -1;
        }
        auto* block = info.loadSize <= DosMaxUnpackedSize ? static_cast<std::uint8_t*>(std::malloc(info.loadSize))
                                                          : nullptr;
        if (block == nullptr) {
            FatalError("datfile: not enuff memory");
            return -1;
        }
        if (datfileLoadEntry(entry, block, archive) != 1) {
            // Invalid packed data is not handed out as if it were the file.
            std::free(block);
            return -1;
        }
        archive->slots[slot] = MemberSlot{MemberInMemory, block, 0, info.loadSize};
        return slot | MemberHandleBit;
    }
    // A separate handle keeps this member's read position apart from the archive's and from other
    // open members.
    int handle = FileOpenRead(archive->path);
    if (handle < 0) {
        return -1;
    }
    int slot = findFreeSlot(archive);
    if (slot < 0) {
        FileClose(handle);
        FatalError("datfile: fileOpen nesting is too deep");
        return -1;
    }
    FileSeekStart(static_cast<long>(entry->offset), handle);
    // end is the member's size and position counts from its start, so fileRead stops at the
    // member's end.
    archive->slots[slot] = MemberSlot{handle, nullptr, 0, entry->size};
    return slot | MemberHandleBit;
}

std::int32_t fileOpen(const char* name, DatFile* archive) {
    const DirEntry* entry = datfileFind(name, archive);
    return entry != nullptr ? fileOpenEntry(entry, archive) : -1;
}

std::uint32_t fileRead(void* buffer, std::uint32_t count, std::int32_t handle, DatFile* archive) {
    MemberSlot* slot = memberSlot(handle, archive);
    if (slot == nullptr) {
        return 0;
    }
    if (slot->first == MemberInMemory) {
        return readFromMemory(buffer, count, slot->buffer, slot->position, slot->end);
    }
    std::uint32_t available = slot->end - slot->position;
    // Example: end 100, position 90 and count 16 read 10 bytes, fill the last 6 with 0xFF and
    // return 10.
    std::uint32_t want = count < available ? count : available;
    long got = FileRead(buffer, static_cast<long>(want), slot->first);
    // A failed read delivers nothing and fills the whole count with 0xFF.
    std::uint32_t delivered = got > 0 ? static_cast<std::uint32_t>(got) : 0;
    if (delivered < count) {
        std::memset(static_cast<std::uint8_t*>(buffer) + delivered, 0xFF, count - delivered);
    }
    slot->position += delivered;
    return delivered;
}

void fileClose(std::int32_t handle, DatFile* archive) {
    MemberSlot* slot = memberSlot(handle, archive);
    if (slot == nullptr) {
        return;
    }
    // Slot contents are released by kind, then the slot is marked free.
    if (slot->first == MemberInMemory) {
        std::free(slot->buffer);
    } else {
        FileClose(slot->first);
    }
    *slot = MemberSlot{};
}

// ---- data-file layer ----------------------------------------------------------

void dosInit() {
    // kbt1st.dat is opened by its name as given, kbt.dat under the base directory; either is left
    // null when it cannot be opened.
    DatFile1 = datfileOpen("kbt1st.dat", false);
    DatFile2 = datfileOpen("kbt.dat", true);
    AddExitFunction(dosShutdown);
}

void dosShutdown() {
    // Archives close in the reverse order of opening. Every pointer is reset, so a second call
    // finds nothing left to free.
    datfileClose(DatFile2);
    DatFile2 = nullptr;
    datfileClose(DatFile1);
    DatFile1 = nullptr;
    std::free(UnpackedFile.block);
    UnpackedFile = UnpackedLooseFile{};
    for (HeldLooseFile& held : HeldFiles) {
        std::free(held.block);
        held = HeldLooseFile{};
    }
}

namespace {

DosHandle openData(const char* name) {
    // Sources are tried in order: DatFile1, DatFile2, a held copy of the loose file, then the
    // loose file itself.
    for (int i = 0; i < 2; ++i) {
        if (DatFile* archive = searchedArchive(i)) {
            std::int32_t handle = fileOpen(name, archive);
            if (handle != -1) {
                // The archive bit tells dosRead and dosClose which DatFile the slot belongs to.
                return handle | (i == 0 ? DosArchive1 : DosArchive2);
            }
        }
    }

    // Loaders measure a file and then open it: the measure read it whole.
    for (int slot = 0; slot < DosHeldFileSlots; ++slot) {
        HeldLooseFile& held = HeldFiles[slot];
        // The first free slot takes the copy; when there is nothing to copy no other slot would
        // fare better, so the loop stops. With every slot busy the file is opened plainly.
        if (held.block != nullptr) continue;
        if (!CopyHeldDiskFile(name, &held.block, &held.end)) break;
        held.position = 0;
        return DosHeldFile | slot;
    }

    int handle = FileOpenRead(name);
    if (handle < 0) {
        return -1;
    }
    // The header is zeroed first, so a file shorter than 8 bytes reads as zeros past its end.
    std::uint8_t head[8] = {};
    long got = FileRead(head, sizeof head, handle);
    long length = FileSeekEnd(0, handle);
    PackedInfo info = inspectPacked(head, got > 0 ? static_cast<std::size_t>(got) : 0,
                                    length > 0 ? static_cast<std::uint64_t>(length) : 0);
    // A plain loose file is handed out as the raw handle, rewound.
    if (info.kind == PackedKind::Plain) {
        FileSeekStart(0, handle);
        return handle;
    }
    FileClose(handle);
    // Only one packed loose file may be open at a time.
    if (UnpackedFile.block != nullptr) {
        FatalError("dos5: simopen failed");
        return -1;
    }
    if (info.loadSize == 0) {
        return -1;  // a packed header that cannot be right: the file counts as missing
    }
    // Blocks above DosMaxUnpackedSize are refused as out of memory, like a failed malloc.
    auto* block = info.loadSize <= DosMaxUnpackedSize ? static_cast<std::uint8_t*>(std::malloc(info.loadSize))
                                                      : nullptr;
    if (block == nullptr) {
        FatalError("dos5: not enuf mem to unpack file");
        return -1;
    }
    // The loose file itself is loaded (not whatever a redirect would pick),
    // so the block always has the size its header gave.
    if (LoadDiskFile(name, block, info.loadSize) != 1) {
        std::free(block);
        return -1;
    }
    UnpackedFile.block = block;
    UnpackedFile.position = 0;
    UnpackedFile.end = info.loadSize;
    UnpackedFile.handle = DosUnpackedFile | handle;
    return UnpackedFile.handle;
}

}  // namespace

DosHandle dosOpen(const char* name) {
    const DosHandle handle = openData(name);
    // The member or loose file, not the archive its read opened.
    if (handle != -1) NoteDataFileOpened(handle, name);
    return handle;
}

std::uint32_t dosRead(void* buffer, std::uint32_t count, DosHandle handle) {
    // Handle kinds are told apart by tag bits, tested in this order: archive member, held copy,
    // unpacked loose file; a handle with none of them is a FileOpenRead handle.
    if ((handle & MemberHandleBit) != 0) {
        DatFile* archive = (handle & DosArchive1) != 0 ? DatFile1 : (handle & DosArchive2) != 0 ? DatFile2 : nullptr;
        // Only the member bit and slot are passed on; the archive bits chose the DatFile.
        return fileRead(buffer, count, handle & (MemberHandleBit | SlotMask), archive);
    }
    if ((handle & DosHeldFile) != 0) {
        HeldLooseFile* held = heldFileOf(handle);
        if (held == nullptr) {
            FatalError("datfile: invalid handle");
            return 0;
        }
        return readFromMemory(buffer, count, held->block, held->position, held->end);
    }
    if ((handle & DosUnpackedFile) != 0) {
        if (UnpackedFile.block == nullptr || handle != UnpackedFile.handle) {
            FatalError("datfile: invalid handle");
            return 0;
        }
        return readFromMemory(buffer, count, UnpackedFile.block, UnpackedFile.position, UnpackedFile.end);
    }
    // A raw handle returns what FileRead gives, 0 on error, and does not fill past the end with
    // 0xFF as the in-memory kinds do.
    long got = FileRead(buffer, static_cast<long>(count), handle);
    return got > 0 ? static_cast<std::uint32_t>(got) : 0;
}

void dosClose(DosHandle handle) {
    // Noted for every kind of handle before it is closed, valid or not.
    NoteDataFileClosed(handle);
    if ((handle & MemberHandleBit) != 0) {
        DatFile* archive = (handle & DosArchive1) != 0 ? DatFile1 : (handle & DosArchive2) != 0 ? DatFile2 : nullptr;
        fileClose(handle & (MemberHandleBit | SlotMask), archive);
        return;
    }
    if ((handle & DosHeldFile) != 0) {
        HeldLooseFile* held = heldFileOf(handle);
        if (held == nullptr) {
            FatalError("datfile: invalid handle");
            return;
        }
        std::free(held->block);
        *held = HeldLooseFile{};
        return;
    }
    if ((handle & DosUnpackedFile) != 0) {
        if (UnpackedFile.block == nullptr || handle != UnpackedFile.handle) {
            FatalError("datfile: invalid handle");
            return;
        }
        std::free(UnpackedFile.block);
        UnpackedFile = UnpackedLooseFile{};
        return;
    }
    FileClose(handle);
}

std::uint32_t dosFileSize(const char* name) {
    char redirected[DatFilePathMax];
    // The redirected path is tried first; the plain name is used when no redirect is set, the path
    // does not fit, or nothing is found there.
    if (redirectedPath(name, redirected)) {
        if (std::uint32_t size = plainFileSize(redirected)) {
            return size;
        }
    }
    return plainFileSize(name);
}

int dosLoadFile(const char* name, void* destination, std::uint32_t capacity) {
    char redirected[DatFilePathMax];
    // The same test as dosFileSize, so the load comes from where the size was measured.
    if (redirectedPath(name, redirected) && plainFileSize(redirected) != 0) {
        return plainLoadFile(redirected, destination, capacity);
    }
    return plainLoadFile(name, destination, capacity);
}

std::uint32_t dosStoredSize(const char* name) {
    for (int i = 0; i < 2; ++i) {
        if (std::uint32_t size = datfileStoredSize(name, searchedArchive(i))) {
            return size;
        }
    }
    // A loose file is measured by its directory entry, without an open.
    FileIdentity identity;
    // The directory entry's size when the identity is known, else FileLength; 0 for an empty file,
    // a failure, or a size past 32 bits.
    const std::int64_t length = FileIdentityOf(name, &identity) ? identity.size : FileLength(name);
    return length > 0 && length <= 0xFFFFFFFFll ? static_cast<std::uint32_t>(length) : 0;
}

int dosLoadRaw(const char* name, void* destination, std::uint32_t capacity) {
    for (int i = 0; i < 2; ++i) {
        DatFile* archive = searchedArchive(i);
        // An archive holding the member decides the result, as in plainLoadFile.
        if (datfileStoredSize(name, archive) != 0) {
            const int loaded = datfileLoadRaw(name, destination, capacity, archive);
            NoteDataFileRead(name);
            return loaded;
        }
    }
    // A loose file is measured through the handle that reads it.
    int handle = FileOpenRead(name);
    if (handle < 0) {
        return 0;
    }
    long length = FileSeekEnd(0, handle);
    FileSeekStart(0, handle);
    // Loads only a nonempty file that fits capacity and reads whole.
    bool whole = length > 0 && static_cast<unsigned long>(length) <= capacity &&
                 readExactly(destination, length, handle);
    FileClose(handle);
    return whole ? 1 : 0;
}

bool dosFileStamp(const char* name, DataFileStamp* out) {
    *out = DataFileStamp{};
    for (int i = 0; i < 2; ++i) {
        DatFile* archive = searchedArchive(i);
        if (archive == nullptr) continue;
        if (const DirEntry* entry = datfileFind(name, archive)) {
            // archive is 1 or 2; the stamp pairs the member's place in the archive with the
            // identity of the archive file, read through its open handle.
            out->archive = i + 1;
            out->offset = entry->offset;
            out->size = entry->size;
            if (!FileHandleIdentity(archive->handle, &out->identity)) return false;
            out->settled = FileIdentitySettled(out->identity);
            return true;
        }
    }
    if (!FileIdentityOf(name, &out->identity)) return false;
    out->settled = FileIdentitySettled(out->identity);
    return true;
}

std::uint32_t dosSetSearch(std::uint32_t mask) {
    // Returns the old mask so a caller can put it back.
    std::uint32_t previous = ArchiveSearchMask;
    ArchiveSearchMask = mask;
    return previous;
}

void dosSetRedirect(const char* subPath) {
    // Null or an empty sub-path clears the redirect; a long one is cut to fit the buffer.
    RedirectPath[0] = '\0';
    if (subPath != nullptr) {
        std::strncpy(RedirectPath, subPath, sizeof RedirectPath - 1);
        RedirectPath[sizeof RedirectPath - 1] = '\0';
    }
}

const char* FindDataFile(const char* name) {
    // The result lives in one static buffer, overwritten by the next call.
    static char found[FindDataFileMax];
    // A candidate that does not fit the buffer is skipped, never cut: a cut
    // name could find a different file.
    char base[DataPathMax];
    const bool baseWhole = GetBaseDir(base);
    // Tried first under the current directory, then under the base directory.
    const std::string candidates[2] = {std::string("q71data\\") + name, std::string(base) + "\\q71data\\" + name};
    for (int i = 0; i < 2; ++i) {
        // The base candidate is tried only when GetBaseDir reports the base whole.
        if (i == 1 && !baseWhole) break;
        const std::string& candidate = candidates[i];
        if (candidate.size() >= sizeof found) continue;
        std::memcpy(found, candidate.c_str(), candidate.size() + 1);
        // dosFileSize applies the redirect and the archives, so a member found there counts as
        // found.
        if (dosFileSize(found) != 0) return found;
    }
    FatalError("Unable to find file %s in q71data directory", name);
    // Reached only if FatalError returns; found then holds the last candidate copied, if any.
    return found;
}
