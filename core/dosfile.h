// Data archives and the data-file layer: members of "kbt1st.dat" (current
// directory) and "kbt.dat" (base directory) found by a hash of their converted
// name, then loose disk files; packed members and files are handed out
// unpacked. Every loader of data files opens, reads and sizes files here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/files.h"

// ---- archive format ---------------------------------------------------------

// Scrambling key shared by the archive builder and this reader: header words
// are XORed with all 32 bits, table-block counts with the low 16 bits and
// name-table characters with the low 8 bits.
constexpr std::uint32_t ArchiveKey = 0x6D3A95C7u;
// Versions the reader accepts (after descrambling).
constexpr std::uint32_t ArchiveVersionOld = 0;
constexpr std::uint32_t ArchiveVersion = 0x50001;
constexpr std::size_t ArchiveHeaderSize = 12;      // table offset, version, hash kind
constexpr std::size_t ArchiveTableHeaderSize = 8;  // D, P, E, S (16 bits each)
constexpr std::size_t DirEntrySize = 12;           // hash, offset, size
// Hash kinds: 1, 2, 3 select NameHashMul with multiplier 36, 52, 83; any other
// value selects NameHashOrder.
constexpr std::uint32_t HashKindMul36 = 1;
constexpr std::uint32_t HashKindMul52 = 2;
constexpr std::uint32_t HashKindMul83 = 3;
constexpr std::uint32_t HashKindOrder = 0;
// Names are hashed over at most this many characters.
constexpr std::size_t NameHashLength = 15;
// Longest archive path and converted name, in bytes with the terminator.
constexpr std::size_t DatFilePathMax = 260;

// One directory entry: sorted by hash (signed 32-bit order), hashes unique.
struct DirEntry {
    std::uint32_t hash = 0;
    std::uint32_t offset = 0;  // from the start of the archive
    std::uint32_t size = 0;    // stored bytes
};

// ---- name hashes --------------------------------------------------------------

using NameHashFunction = std::uint32_t (*)(const char* name);
// The process-wide name hash: NameHashMul with 83 until an archive opens, then
// the kind of the archive opened last. The clumps and the 3D engine use it too.
extern NameHashFunction NameHashFn;

std::uint32_t NameHashOrder(const char* name);
std::uint32_t NameHashMul(const char* name, std::uint32_t multiplier);
// NameHashMul or NameHashOrder for an archive's hash kind.
NameHashFunction nameHashForKind(std::uint32_t kind);
// NameHashFn = nameHashForKind(kind).
void datfileSetHashKind(std::uint32_t kind);

// The converted form of a name that is hashed: lower case; the base directory
// and the one character after it removed; the first matching prefix replaced
// by "0" + its index; the extension replaced by "A" + its index when it is in
// the table, else only its "." deleted. out holds DatFilePathMax bytes.
void convertMemberName(const char* name, const char* baseDir, const char* const* prefixes, std::size_t prefixCount,
                       const char* const* extensions, std::size_t extensionCount, char* out);

// ---- archive reader -----------------------------------------------------------

constexpr int DatFileSlots = 5;               // open members per archive
constexpr std::int32_t MemberInMemory = 0x80000;  // first word of a slot held unpacked
// A packed member or loose file is unpacked whole into memory; sizes above this
// are treated as an allocation that fails.
constexpr std::uint32_t DosMaxUnpackedSize = 0x10000000u;

struct MemberSlot {
    std::int32_t first = -1;            // -1 free, MemberInMemory, or a disk handle
    std::uint8_t* buffer = nullptr;     // memory members: the unpacked block
    std::uint32_t position = 0;         // bytes read from the member's start
    std::uint32_t end = 0;              // member (or unpacked) size
};

// The reader's record of one open archive.
struct DatFile {
    int handle = -1;                        // disk handle of the archive, -1 once closed
    std::uint64_t length = 0;               // archive file length in bytes
    char path[DatFilePathMax] = {};         // as opened
    char baseDir[DatFilePathMax] = {};      // taken at open (GetBaseDir)
    std::size_t baseDirLength = 0;
    std::uint16_t dirCount = 0;             // D
    std::uint16_t prefixCount = 0;          // P
    std::uint16_t extensionCount = 0;       // E
    std::uint32_t stringSpaceLeft = 0;      // bytes of the string space not yet used
    char** prefixes = nullptr;              // P pointers into the string space
    char** extensions = nullptr;            // E pointers into the string space
    char* stringSpace = nullptr;            // S bytes, filled from its end down
    DirEntry* directory = nullptr;          // D entries
    // One-entry cache of the first 8 bytes of the member whose header was read
    // last (bytes past the member's end read as 0).
    std::uint8_t header[8] = {};
    std::uint32_t headerOffset = 0;
    std::uint32_t headerSize = 0;
    MemberSlot slots[DatFileSlots];
};

// Opens an archive: name unchanged, or under the base directory when
// underBase. null when the file is missing. A wrong version, or a header,
// table block or directory that is cut short or points past the file's end,
// is fatal "datfile %s isn't correct version for this program".
DatFile* datfileOpen(const char* name, bool underBase);
void datfileClose(DatFile* archive);

const DirEntry* datfileFind(const char* name, DatFile* archive);
// Bytes needed to load the member (N + 16 for JR, N for RA), 0 when absent.
std::uint32_t datfileMemberSize(const char* name, DatFile* archive);
std::uint32_t datfileStoredSize(const char* name, DatFile* archive);
// Loads the member unpacked into a destination of datfileMemberSize bytes;
// 1 loaded, 0 absent or invalid packed data.
int datfileLoadMember(const char* name, void* destination, DatFile* archive);
// Loads the stored bytes into a destination of capacity bytes; 0 when absent
// or when they do not fit.
int datfileLoadRaw(const char* name, void* destination, std::uint32_t capacity, DatFile* archive);

// The same, for an entry of the archive's directory (the fuzz target and the
// name-based calls above).
std::uint32_t datfileEntrySize(const DirEntry* entry, DatFile* archive);
int datfileLoadEntry(const DirEntry* entry, void* destination, DatFile* archive);
std::int32_t fileOpenEntry(const DirEntry* entry, DatFile* archive);

// Member handles: slot | 0x80000, or -1 when absent or unreadable.
std::int32_t fileOpen(const char* name, DatFile* archive);
std::uint32_t fileRead(void* buffer, std::uint32_t count, std::int32_t handle, DatFile* archive);
void fileClose(std::int32_t handle, DatFile* archive);

// ---- data-file layer ----------------------------------------------------------

// DosHandle values: 100-104 loose disk files; DosArchive1 or DosArchive2 |
// MemberInMemory | slot for members; DosUnpackedFile | n for the loose file held
// unpacked; DosHeldFile | slot for a loose plain file read from the bytes its
// measure (dosFileSize) had just read; -1 not found.
using DosHandle = std::int32_t;
constexpr std::int32_t DosArchive1 = 0x10000;
constexpr std::int32_t DosArchive2 = 0x20000;
constexpr std::int32_t DosUnpackedFile = 0x40000;
constexpr std::int32_t DosHeldFile = 0x100000;
// Loose files open at once from held bytes; past this, dosOpen opens the disk.
constexpr int DosHeldFileSlots = 5;

// The two archives (null when missing or closed).
extern DatFile* DatFile1;  // "kbt1st.dat", current directory
extern DatFile* DatFile2;  // "kbt.dat", base directory
// Bit 0 searches archive 1, bit 1 archive 2; initially 3. Written by dosSetSearch.
extern std::uint32_t ArchiveSearchMask;

// Opens both archives and registers dosShutdown at exit.
void dosInit();
// Closes archive 2, then archive 1.
void dosShutdown();

// A member of a searched archive, else the loose file. A loose plain file
// that the last measure of the same name read whole, and that is still as it
// was then, is served from those bytes without opening it again.
DosHandle dosOpen(const char* name);
// Bytes delivered; past the end the rest of buffer is filled with 0xFF.
std::uint32_t dosRead(void* buffer, std::uint32_t count, DosHandle handle);
void dosClose(DosHandle handle);

std::uint32_t dosFileSize(const char* name);
// Loads the whole file (unpacked) into a destination of capacity bytes. 0 when
// it is missing, invalid, needs more than capacity, or changed size while it
// was read; the caller sizes the destination with dosFileSize first.
int dosLoadFile(const char* name, void* destination, std::uint32_t capacity);
std::uint32_t dosStoredSize(const char* name);
// The stored bytes without unpacking, into a destination of capacity bytes;
// 0 when absent or when they do not fit.
int dosLoadRaw(const char* name, void* destination, std::uint32_t capacity);

// What tells one state of a data file from another, for the caches of what
// was made from a file: the place dosOpen reads it from (an archive member is
// its archive file's identity and the member's place in it; a loose file its
// own identity). settled false: the file changed too recently for its times
// to tell the next change (FileIdentitySettled), and a cache reads it anew.
struct DataFileStamp {
    int archive = 0;  // 1 or 2: a member of DatFile1 or DatFile2; 0 a loose file
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    FileIdentity identity;
    bool settled = false;
    bool operator==(const DataFileStamp&) const = default;
};
// false when the file is not found (or no identity can be had).
bool dosFileStamp(const char* name, DataFileStamp* out);

std::uint32_t dosSetSearch(std::uint32_t mask);
// With a non-empty sub-path, dosFileSize and dosLoadFile try
// base + "\" + subPath + (path without a leading base directory) first.
void dosSetRedirect(const char* subPath);

// Size of FindDataFile's result buffer in bytes, terminator included.
constexpr std::size_t FindDataFileMax = 256;
// Path of an existing data file: "q71data\name" below the current directory,
// else "<base>\q71data\name". Fatal "Unable to find file %s in q71data
// directory" when neither is found. The result is one process-wide buffer of
// FindDataFileMax bytes, overwritten by every call.
const char* FindDataFile(const char* name);
