// A plain reference of the packed-file decoders, kept for the fuzz targets
// only: one bit per call, code trees walked entry by entry, matches copied
// byte by byte. The targets check that the game's decoders give the same
// result and the same output as this one for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/bytes.h"
#include "core/unpack.h"

namespace reference {

// The first sum adds each byte mod 256 and the second adds each running first sum; the second goes
// in the high byte. For bytes {1, 2}: s1 becomes 1 then 3, s2 becomes 1 then 4, giving 0x0403. An
// empty output gives 0.
inline std::uint16_t unpackChecksum(const std::uint8_t* data, std::size_t n) {
    std::uint8_t s1 = 0;
    std::uint8_t s2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        s1 = static_cast<std::uint8_t>(s1 + data[i]);
        s2 = static_cast<std::uint8_t>(s2 + s1);
    }
    return static_cast<std::uint16_t>((s2 << 8) | s1);
}

// ---- byte sources ------------------------------------------------------------
// Each gives the next byte of the stream; once it runs out it sets `failed` and
// gives zeros, and the decoders stop at their next check of `failed`.

// An image in memory. With InPlace, the image may lie inside the destination:
// a byte that the output has already overwritten counts as running out.
template <bool InPlace>
struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    bool failed = false;
    // In-place bookkeeping: the image's offset from the destination's start
    // (may be negative) and the destination's bytes written so far.
    std::ptrdiff_t offsetFromDestination = 0;
    // Set to the decoder's produced_ count by JrDecoder's constructor; read only when InPlace.
    const std::size_t* produced = nullptr;

    // Running past size fails first. In place, the byte's position in the destination is offset
    // plus pos: with offset 100, pos 5 and 110 bytes produced, position 105 is already
    // overwritten, so it fails.
    std::uint8_t next() {
        if (pos >= size) {
            failed = true;
            return 0;
        }
        if constexpr (InPlace) {
            std::ptrdiff_t at = offsetFromDestination + static_cast<std::ptrdiff_t>(pos);
            if (at >= 0 && static_cast<std::size_t>(at) < *produced) {
                failed = true;
                return 0;
            }
        }
        return data[pos++];
    }
    // Copies count bytes to out (the caller has checked the room there).
    void copy(std::uint8_t* out, std::size_t count) {
        // A separate image takes one memcpy when all count bytes remain; otherwise, and always in
        // place, bytes go through next(), and the loop stops at the first failure, leaving the
        // rest of out unwritten.
        if constexpr (!InPlace) {
            if (count == 0) return;
            if (size - pos >= count) {
                std::memcpy(out, data + pos, count);
                pos += count;
                return;
            }
        }
        for (std::size_t i = 0; i < count && !failed; ++i) out[i] = next();
    }
};

// ---- RA ----------------------------------------------------------------------

struct TreeEntry {
    std::uint8_t child;  // 0: leaf
    std::uint8_t value;
};

// Reads blocks of three code trees plus items, each item being literals then a match, into exactly
// size bytes, then compares the checksum. Source must give next(), copy() and failed.
template <class Source>
class RaDecoder {
public:
    RaDecoder(Source& in, std::uint8_t* out, std::size_t size) : in_(in), out_(out), size_(size) {}

    // 1 valid, 0 invalid. testStartBit: the file decoder's check of the first bit.
    int run(bool testStartBit, std::uint16_t checksum) {
        // The first bit is always consumed; it rejects the input only when testStartBit is set.
        if (bit() == 0 && testStartBit) return 0;
        do {
            if (!block()) return 0;
        } while (bit() == 1);
        // Finishing every block is not enough: the input must not have run out and the output must
        // be filled exactly.
        if (in_.failed || produced_ != size_) return 0;
        return unpackChecksum(out_, size_) == checksum ? 1 : 0;
    }

private:
    // Bits come high bit first: byte 0xA0 gives 1, 0, 1, then five 0s.
    int bit() {
        if (pendingBits_ == 0) {
            pending_ = in_.next();
            pendingBits_ = 8;
        }
        --pendingBits_;
        return (pending_ >> pendingBits_) & 1;
    }
    std::uint32_t bits(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = (value << 1) | static_cast<std::uint32_t>(bit());
        return value;
    }

    // Layout: a node count byte, 3-bit child and leaf widths stored minus one, then two entries
    // per node, where a 1 bit starts a leaf value of leafWidth bits and a 0 bit a child index of
    // childWidth bits that must name an existing node.
    bool readTree(TreeEntry* entries, int maxNodes, int& nodes) {
        nodes = in_.next();
        int childWidth = static_cast<int>(bits(3)) + 1;
        int leafWidth = static_cast<int>(bits(3)) + 1;
        if (nodes > maxNodes) return false;
        for (int i = 0; i < 2 * nodes; ++i) {
            if (bit() == 1) {
                entries[i].child = 0;
                entries[i].value = static_cast<std::uint8_t>(bits(leafWidth));
            } else {
                std::uint32_t child = bits(childWidth);
                if (child >= static_cast<std::uint32_t>(nodes)) return false;
                entries[i].child = static_cast<std::uint8_t>(child);
                entries[i].value = 0;
            }
        }
        // Entries read after the input ran out are built from zeros, so the tree counts only if
        // the source never failed.
        return !in_.failed;
    }

    // -1 when the walk leaves the tree or the input runs out.
    int decode(const TreeEntry* entries, int nodes) {
        int node = 0;
        for (;;) {
            if (node >= nodes || in_.failed) return -1;
            const TreeEntry& entry = entries[2 * node + bit()];
            if (entry.child == 0) return in_.failed ? -1 : entry.value;
            node = entry.child;
        }
    }

    // A block opens with a 16-bit little-endian item count (0 is invalid), then the match, literal
    // and distance trees in that order. Each item copies its literal count of bytes straight from
    // the input, then applies a match. A length of 255 is extended by two bits and a byte: bits 1,
    // 0 and byte 7 give 255 + 512 + 7 = 774.
    bool block() {
        std::uint32_t items = in_.next();
        items |= static_cast<std::uint32_t>(in_.next()) << 8;
        if (items == 0) return false;
        if (!readTree(matchTree_, RA_LENGTH_TREE_NODES, matchNodes_)) return false;
        if (!readTree(literalTree_, RA_LENGTH_TREE_NODES, literalNodes_)) return false;
        if (!readTree(distanceTree_, RA_DISTANCE_TREE_NODES, distanceNodes_)) return false;
        for (std::uint32_t item = 0; item < items; ++item) {
            int literals = decode(literalTree_, literalNodes_);
            if (literals < 0) return false;
            // Checked here because copy() relies on its caller for the room.
            if (static_cast<std::size_t>(literals) > size_ - produced_) return false;
            in_.copy(out_ + produced_, static_cast<std::size_t>(literals));
            produced_ += static_cast<std::size_t>(literals);

            int length = decode(matchTree_, matchNodes_);
            if (length < 0) return false;
            if (length == 255) {
                int high = bit() * 2;
                high += bit();
                length = 255 + high * 256 + in_.next();
            }
            // A zero length means the item is literals only and no distance is read.
            if (length > 0) {
                int v = decode(distanceTree_, distanceNodes_);
                if (v < 0) return false;
                std::size_t distance;
                // Codes 0 and 1 mean distances 1 and 2; a code v of 2 or more adds v - 1 extra
                // bits to 2^(v-1), plus 1: v = 3 with bits 1, 0 gives 4 + 2 + 1 = 7.
                if (v < 2) {
                    distance = static_cast<std::size_t>(v) + 1;
                } else {
                    // No output is near 2^32 bytes long: such a distance is invalid.
                    if (v > 32) return false;
                    distance = (std::size_t{1} << (v - 1)) + bits(v - 1) + 1;
                }
                if (distance > produced_ || static_cast<std::size_t>(length) > size_ - produced_) return false;
                std::uint8_t* to = out_ + produced_;
                const std::uint8_t* from = to - distance;
                // Byte by byte, so a distance shorter than the length repeats bytes just written:
                // distance 1, length 4 after "a" gives "aaaa".
                for (int i = 0; i < length; ++i) to[i] = from[i];
                produced_ += static_cast<std::size_t>(length);
            }
            if (in_.failed) return false;
        }
        return true;
    }

    Source& in_;
    std::uint8_t* out_;
    std::size_t size_;
    std::size_t produced_ = 0;
    std::uint8_t pending_ = 0;
    int pendingBits_ = 0;
    TreeEntry matchTree_[2 * RA_LENGTH_TREE_NODES];
    TreeEntry literalTree_[2 * RA_LENGTH_TREE_NODES];
    TreeEntry distanceTree_[2 * RA_DISTANCE_TREE_NODES];
    int matchNodes_ = 0, literalNodes_ = 0, distanceNodes_ = 0;
};

// ---- JR ----------------------------------------------------------------------

template <bool InPlace>
class JrDecoder {
public:
    // Control bits come from 16-bit words, while literal bytes and distance low bytes are read
    // from the same source between words. The constructor hands the source produced_ so in-place
    // reads can see how far the output has reached.
    JrDecoder(MemorySource<InPlace>& in, std::uint8_t* out, std::size_t limit) : in_(in), out_(out), limit_(limit) {
        in_.produced = &produced_;
    }

    // true when the end mark was reached without an error.
    bool run() {
        // Codes: 0 is a literal byte; 110 a length of 2 with a one-byte distance; 1110 a length of
        // 3; 1111 then a byte n gives a length of n + 8, or for n = 0 an end mark (next bit 0) or
        // nothing (next bit 1); 10b0 a length of 4 + b; 10b1c a length of 6 + 2b + c, where 9
        // instead starts a literal run of 4 * (four bits + 3) bytes, 12 to 72.
        for (;;) {
            if (in_.failed) return false;
            if (bit() == 0) {
                std::uint8_t value = in_.next();
                if (in_.failed || produced_ >= limit_) return false;
                out_[produced_++] = value;
                continue;
            }
            std::size_t length;
            std::size_t distance;
            if (bit() == 1) {
                if (bit() == 0) {
                    length = 2;
                    distance = static_cast<std::size_t>(in_.next()) + 1;
                } else if (bit() == 0) {
                    length = 3;
                    distance = codedDistance();
                } else {
                    std::uint8_t n = in_.next();
                    if (n == 0) {
                        if (bit() == 1) continue;
                        return !in_.failed;
                    }
                    length = static_cast<std::size_t>(n) + 8;
                    distance = codedDistance();
                }
            } else {
                int b = bit();
                if (bit() == 0) {
                    length = 4 + static_cast<std::size_t>(b);
                } else {
                    int k = 6 + 2 * b + bit();
                    if (k == 9) {
                        std::size_t count = 4 * (static_cast<std::size_t>(bits(4)) + 3);
                        // The whole run's room is checked up front, as literalRun writes without
                        // checking.
                        if (count > limit_ - produced_) return false;
                        literalRun(count);
                        continue;
                    }
                    length = static_cast<std::size_t>(k);
                }
                distance = codedDistance();
            }
            if (in_.failed || distance > produced_ || length > limit_ - produced_) return false;
            std::uint8_t* to = out_ + produced_;
            const std::uint8_t* from = to - distance;
            for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
            produced_ += length;
        }
    }

    std::size_t produced() const { return produced_; }

private:
    // Words are little-endian and read high bit first: bytes 0x01, 0x80 make 0x8001, giving 1,
    // fourteen 0s, then 1.
    int bit() {
        if (pendingBits_ == 0) {
            pending_ = in_.next();
            pending_ = static_cast<std::uint16_t>(pending_ | (in_.next() << 8));
            pendingBits_ = 16;
        }
        --pendingBits_;
        return (pending_ >> pendingBits_) & 1;
    }
    std::uint32_t bits(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = (value << 1) | static_cast<std::uint32_t>(bit());
        return value;
    }
    // A leading 0 gives a high part of 0; otherwise a prefix code gives 1 to 3, 4 to 7 or 8 to 15.
    // The result is high * 256 + byte + 1, so 1 to 4096: bits 1, 1, 0 give high 1, and byte 4 then
    // gives 261.
    std::size_t codedDistance() {
        std::size_t high = 0;
        if (bit() == 1) {
            int i = bit();
            if (bit() == 0) {
                high = i == 1 ? 1 : 2 + static_cast<std::size_t>(bit());
            } else {
                std::size_t t = 4 + 2 * static_cast<std::size_t>(i) + static_cast<std::size_t>(bit());
                high = bit() == 1 ? t : 2 * t + static_cast<std::size_t>(bit());
            }
        }
        return high * 256 + in_.next() + 1;
    }
    // Literal bytes are read one by one before each is written, so an image
    // in place may be overwritten right behind the read position.
    void literalRun(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t value = in_.next();
            if (in_.failed) return;
            out_[produced_++] = value;
        }
    }

    MemorySource<InPlace>& in_;
    std::uint8_t* out_;
    std::size_t limit_;
    std::size_t produced_ = 0;
    std::uint16_t pending_ = 0;
    int pendingBits_ = 0;
};

// Each range must start before the other ends, so ranges that only touch end to start do not
// overlap.
inline bool overlaps(const void* a, std::size_t aSize, const void* b, std::size_t bSize) {
    auto aStart = reinterpret_cast<std::uintptr_t>(a);
    auto bStart = reinterpret_cast<std::uintptr_t>(b);
    return aStart < bStart + bSize && bStart < aStart + aSize;
}

// Reading starts after the header. The image's offset from the destination lets the in-place
// source spot bytes the output has already overwritten. Valid needs the end mark and exactly
// expected bytes.
template <bool InPlace>
inline int runJr(const std::uint8_t* image, std::size_t imageSize, std::uint8_t* out, std::size_t limit, std::size_t expected) {
    MemorySource<InPlace> in{image, imageSize, JR_HEADER_SIZE};
    in.offsetFromDestination = static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(image) -
                                                           reinterpret_cast<std::uintptr_t>(out));
    JrDecoder<InPlace> decoder(in, out, limit);
    return decoder.run() && decoder.produced() == expected ? 1 : 0;
}


// unpackRA of core/unpack.h, done plainly.
inline int unpackRA(void* destination, std::size_t capacity, const void* image, std::size_t imageSize) {
    // The size is read after 4 skipped header bytes and the checksum after 2 more. The output must
    // fit capacity and must not overlap the image; a size of 0 allows a null destination.
    if (!image || imageSize < RA_HEADER_SIZE) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    ByteReader fields(bytes, RA_HEADER_SIZE);
    fields.skip(4);
    std::size_t size = fields.u32le();
    fields.skip(2);
    std::uint16_t checksum = fields.u16le();
    if (size > capacity || (size > 0 && !destination) || overlaps(destination, size, image, imageSize)) return 0;
    MemorySource<false> in{bytes, imageSize, RA_HEADER_SIZE};
    RaDecoder<MemorySource<false>> decoder(in, static_cast<std::uint8_t*>(destination), size);
    // The start bit is read but not tested on this path.
    return decoder.run(false, checksum);
}

// unpackJR of core/unpack.h, done plainly.
inline int unpackJR(const void* image, std::size_t imageSize, void* destination, std::size_t capacity) {
    // The limit is size plus JR_SLACK, cut to capacity: with a slack of 16, size 100 and capacity
    // 200 give 116, and capacity 110 gives 110. Because produced_ must equal size at the end mark,
    // only a run that fails can write past size. An image meeting the first limit bytes of the
    // destination is decoded in place.
    if (!image || imageSize < JR_HEADER_SIZE || (capacity > 0 && !destination)) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    auto* out = static_cast<std::uint8_t*>(destination);
    ByteReader head(bytes, JR_HEADER_SIZE);
    head.skip(4);
    std::size_t size = head.u32le();
    std::size_t limit = size + JR_SLACK < capacity ? size + JR_SLACK : capacity;
    if (overlaps(image, imageSize, destination, limit)) return runJr<true>(bytes, imageSize, out, limit, size);
    return runJr<false>(bytes, imageSize, out, limit, size);
}

}  // namespace reference
