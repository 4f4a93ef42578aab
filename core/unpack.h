// Packed-file decoders for the two packed formats of the data files: "RA"
// (LZ77 with code trees sent per block and a 16-bit checksum) and "JR" (LZ77
// with fixed bit codes). Called by the file layer, the archive reader and the
// clump reader. Every image is untrusted: a bad image gives the failure result,
// never a write outside the destination or a read outside the image.
#pragma once

#include <cstddef>
#include <cstdint>

// Magic words, read little-endian from the first two bytes of a stored file.
constexpr std::uint16_t JR_MAGIC = 0x524A;  // bytes "JR"
constexpr std::uint16_t RA_MAGIC = 0x4152;  // bytes "RA"

constexpr std::size_t JR_HEADER_SIZE = 8;   // magic, 2 bytes, unpacked size N
constexpr std::size_t RA_HEADER_SIZE = 12;  // magic, 2, N, 2, checksum
// A JR image unpacks into N + JR_SLACK bytes; the slack lets the image lie at
// the end of its own destination and be unpacked in place.
constexpr std::uint32_t JR_SLACK = 16;
// The RA file decoder reads its input in pieces of at most this many bytes.
constexpr std::size_t RA_FILE_PIECE = 512;
// Limits of the RA code trees, in nodes (two entries each).
constexpr int RA_LENGTH_TREE_NODES = 255;
constexpr int RA_DISTANCE_TREE_NODES = 16;
// Longest match of each format.
constexpr int RA_MAX_MATCH = 1278;
constexpr int JR_MAX_MATCH = 263;
constexpr int JR_MAX_DISTANCE = 4096;

// 8-bit running sums s1 (of the bytes) and s2 (of s1): s2 * 256 + s1. 0 for n = 0.
std::uint16_t unpackChecksum(const std::uint8_t* data, std::size_t n);

// Unpacks an RA image held in memory (header included). The destination must
// hold the image's N bytes: capacity below N is invalid. 1 valid, 0 invalid
// (wrong checksum, zero item count, a child number outside its tree, a tree
// over its limit, a distance before the start of the output, more or fewer
// than N bytes produced, or an image that ends too soon). The start bit is
// read without being tested. Image and destination must not overlap (an
// overlap is invalid).
int unpackRA(void* destination, std::size_t capacity, const void* image, std::size_t imageSize);

// Reads an RA image, header included, from the disk handle's current position
// (the file layer's handles 100-104) and unpacks it: first the 12 header
// bytes, then pieces of min(512, N) bytes. It may read beyond the packed
// stream. Invalid as unpackRA, and also for a 0 start bit.
int unpackRAFile(void* destination, std::size_t capacity, int handle);

// Unpacks a JR image held in memory (header included) into a destination of
// `capacity` bytes (normally N + 16). The image may lie inside the destination
// (in place, ending at offset N + 16): a byte of the image that the output has
// already overwritten is never read. Writes stay below min(capacity, N + 16).
// Returns 1 when the end mark was reached with exactly N bytes produced;
// 0 for a malformed image (it ran out, overran the destination, reached
// before the output's start, produced another count, or was overtaken in place).
int unpackJR(const void* image, std::size_t imageSize, void* destination, std::size_t capacity);

// What a stored file or member needs once loaded, from its first bytes.
enum class PackedKind { Plain, JR, RA };
struct PackedInfo {
    PackedKind kind;
    std::uint32_t unpackedSize;  // N from the header (packed kinds)
    // Bytes a loader must give the destination: N + 16 (JR), N (RA), or the
    // stored size (plain); 0 when a packed header is cut short, its N is more
    // than its stream could ever produce, or N + 16 does not fit 32 bits.
    std::uint32_t loadSize;
};
// head: the first headBytes (up to 8 are looked at) of a stored file of
// storedSize bytes. A file of fewer than two bytes is plain.
PackedInfo inspectPacked(const std::uint8_t* head, std::size_t headBytes, std::uint64_t storedSize);
