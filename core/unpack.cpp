#include "core/unpack.h"

#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/bytes.h"
#include "core/files.h"

namespace {

// ---- input ---------------------------------------------------------------------
// Both formats mix bit fields and whole bytes in one stream. Bits come in
// units (RA: bytes; JR: little-endian 16-bit words), most significant first,
// and a unit is taken from the stream when its first bit is wanted; a whole
// byte is the stream's next byte that no unit has been taken from.
//
// BitReader keeps a 64-bit window, most significant bit first: the bits left
// of the unit begun last, then whole units read ahead of need. Bits below the
// window's count are always zero. A whole-byte read first gives the units read
// ahead back to the stream. Past the readable input the window fills with
// zero units; the reader then remembers where the readable input stopped and
// the image is invalid once a bit of such a unit is used, which is exactly
// when a byte-at-a-time reader would have run out.

// An image in memory that does not overlap the output.
struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t available(std::size_t pos) const { return pos < size ? size - pos : 0; }
    const std::uint8_t* at(std::size_t pos) const { return data + pos; }
    bool fetch(std::size_t) { return false; }
    static constexpr bool inPlace = false;
};

// An image inside its own destination (JR): a byte that the output has
// already overwritten can no longer be read. Reads are in stream order and
// every write follows a whole-byte read, which gives back the units read
// ahead, so a unit read ahead is never used after the output has moved on.
struct InPlaceInput {
    const std::uint8_t* data;
    std::size_t size;
    std::ptrdiff_t offsetFromDestination;  // image start - destination start
    const std::size_t* produced;           // bytes of the destination written
    std::size_t available(std::size_t pos) const {
        if (pos >= size) return 0;
        std::size_t left = size - pos;
        std::ptrdiff_t at = offsetFromDestination + static_cast<std::ptrdiff_t>(pos);
        if (at >= 0) return static_cast<std::size_t>(at) < *produced ? 0 : left;
        // Before the destination's start: readable up to it, and beyond it
        // only while nothing has been written there.
        auto before = static_cast<std::size_t>(-at);
        return *produced == 0 || left < before ? left : before;
    }
    const std::uint8_t* at(std::size_t pos) const { return data + pos; }
    bool fetch(std::size_t) { return false; }
    static constexpr bool inPlace = true;
};

// A disk handle of the file layer, read in pieces of min(512, N) bytes into a
// buffer that keeps a few bytes before the read position for units given back.
struct HandleInput {
    static constexpr std::size_t Keep = 16;
    int handle;
    long piece;
    std::uint8_t buffer[Keep + 8 + RA_FILE_PIECE];
    std::size_t base = 0;    // stream position of buffer[0]
    std::size_t filled = 0;  // bytes held
    bool ended = false;      // the handle gave nothing more
    std::size_t available(std::size_t pos) const {
        return pos >= base && pos < base + filled ? base + filled - pos : 0;
    }
    const std::uint8_t* at(std::size_t pos) const { return buffer + (pos - base); }
    // Reads the next piece behind what is held from pos on (and a few bytes
    // before pos). false when the handle has nothing more.
    bool fetch(std::size_t pos) {
        if (ended || piece <= 0) {
            ended = true;
            return false;
        }
        std::size_t from = pos > base + Keep ? pos - Keep : base;
        if (from > base + filled) from = base + filled;
        std::size_t held = base + filled - from;
        if (held > Keep + 8) {
            from = base + filled - (Keep + 8);
            held = Keep + 8;
        }
        std::memmove(buffer, buffer + (from - base), held);
        base = from;
        filled = held;
        long got = FileRead(buffer + filled, piece, handle);
        if (got <= 0) {
            ended = true;
            return false;
        }
        filled += static_cast<std::size_t>(got);
        return true;
    }
    static constexpr bool inPlace = false;
};

// The word loads below read the machine's own byte order.
static_assert(std::endian::native == std::endian::little, "the decoders' word loads assume a little-endian machine");

inline std::uint64_t loadBe64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_bswap64(v);
}

// UnitBytes 1: RA (bytes); 2: JR (little-endian words).
template <class Input, int UnitBytes>
class BitReader {
public:
    static constexpr int UnitBits = 8 * UnitBytes;

    BitReader(Input& input, std::size_t pos) : in_(&input), pos_(pos) {}

    // Makes at least `count` bits (count <= 64 - UnitBits + 1) ready to peek.
    void need(int count) {
        if (count_ >= count) return;
        refill(count);
    }
    std::uint32_t peek(int count) const { return static_cast<std::uint32_t>(window_ >> (64 - count)); }
    void drop(int count) {
        window_ <<= count;
        count_ -= count;
    }
    int bit() {
        need(1);
        int value = static_cast<int>(window_ >> 63);
        drop(1);
        return value;
    }
    // count <= 32 bits, most significant first.
    std::uint32_t bits(int count) {
        if (count == 0) return 0;
        need(count);
        std::uint32_t value = peek(count);
        drop(count);
        return value;
    }

    // The next whole byte.
    std::uint8_t byte() {
        giveBack();
        if (in_->available(pos_) == 0 && !in_->fetch(pos_)) {
            failed_ = true;
            ++pos_;
            return 0;
        }
        return *in_->at(pos_++);
    }
    // Copies the next `count` whole bytes to out; false when they are not all
    // there. room: bytes that may be written at out (count or more); with 16
    // to spare, short copies go in 16-byte pieces.
    bool copy(std::uint8_t* out, std::size_t count, std::size_t room) {
        giveBack();
        if constexpr (!Input::inPlace) {
            if (count <= 32 && room - count >= 16 && in_->available(pos_) >= 32 + 16) {
                const std::uint8_t* from = in_->at(pos_);
                std::memcpy(out, from, 16);
                if (count > 16) std::memcpy(out + 16, from + 16, 16);
                pos_ += count;
                return true;
            }
        }
        return copy(out, count);
    }
    bool copy(std::uint8_t* out, std::size_t count) {
        giveBack();
        if constexpr (Input::inPlace) {
            // Each byte is read before the one ahead of it is written.
            for (std::size_t i = 0; i < count; ++i) {
                if (in_->available(pos_) == 0) {
                    failed_ = true;
                    return false;
                }
                out[i] = *in_->at(pos_++);
            }
            return true;
        } else {
            while (count > 0) {
                std::size_t ready = in_->available(pos_);
                if (ready == 0) {
                    if (!in_->fetch(pos_)) {
                        failed_ = true;
                        return false;
                    }
                    continue;
                }
                std::size_t take = ready < count ? ready : count;
                std::memcpy(out, in_->at(pos_), take);
                out += take;
                pos_ += take;
                count -= take;
            }
            return true;
        }
    }

    // True once a bit or byte past the readable input has been used.
    bool failed() const { return failed_ || used() > stop_; }

    // The reader's state for a decoder's fast loop, which reads the input
    // directly where it knows it to be readable: the units read ahead are given
    // back first, so the window holds only the rest of the unit begun last.
    struct State {
        std::uint64_t window;
        int count;
        std::size_t pos;
    };
    State release() {
        giveBack();
        return State{window_, count_, pos_};
    }
    void resume(const State& state) {
        window_ = state.window;
        count_ = state.count;
        pos_ = state.pos;
    }
    bool readAhead() const { return stop_ != NoStop; }
    const Input& input() const { return *in_; }

private:
    // Stream position up to which units have been begun.
    std::size_t used() const { return pos_ - static_cast<std::size_t>(count_ / UnitBits) * UnitBytes; }

    void giveBack() {
        if (count_ >= UnitBits) {
            if (stop_ != NoStop && used() > stop_) failed_ = true;
            int whole = count_ / UnitBits;
            pos_ -= static_cast<std::size_t>(whole) * UnitBytes;
            count_ -= whole * UnitBits;
            window_ = count_ == 0 ? 0 : window_ & ~(~std::uint64_t{0} >> count_);
            // Zero units past the readable input were all given back.
            if (pos_ <= stop_) stop_ = NoStop;
        }
    }

    void refill(int count) {
        if constexpr (UnitBytes == 1) {
            if (in_->available(pos_) >= 8) {
                int take = (64 - count_) >> 3;
                std::uint64_t v = loadBe64(in_->at(pos_)) >> (64 - 8 * take);
                window_ |= v << (64 - 8 * take - count_);
                pos_ += static_cast<std::size_t>(take);
                count_ += 8 * take;
                return;
            }
            while (count_ <= 56) {
                std::uint64_t unit = 0;
                if (in_->available(pos_) > 0 || in_->fetch(pos_)) {
                    unit = *in_->at(pos_);
                } else if (stop_ == NoStop) {
                    stop_ = pos_;
                }
                window_ |= unit << (56 - count_);
                ++pos_;
                count_ += 8;
                if (count_ >= count && stop_ != NoStop) break;
            }
        } else {
            // Words are taken one at a time: most commands need few bits
            // before their next whole byte gives read-ahead back.
            while (count_ < count) {
                std::uint64_t unit = 0;
                std::size_t ready = in_->available(pos_);
                if (ready >= 2) {
                    const std::uint8_t* p = in_->at(pos_);
                    unit = static_cast<std::uint64_t>(p[0] | (p[1] << 8));
                } else if (stop_ == NoStop) {
                    stop_ = pos_ + ready;
                }
                window_ |= unit << (48 - count_);
                pos_ += 2;
                count_ += 16;
            }
        }
    }

    static constexpr std::size_t NoStop = ~std::size_t{0};
    Input* in_;
    std::uint64_t window_ = 0;
    int count_ = 0;
    std::size_t pos_;
    std::size_t stop_ = NoStop;  // first unreadable position read into the window
    bool failed_ = false;
};

// Copies a match of `length` bytes from `distance` bytes back; the source may
// overlap the bytes being made (a distance shorter than the length repeats
// them). Never writes past to + length.
inline void copyMatch(std::uint8_t* to, std::size_t distance, std::size_t length) {
    const std::uint8_t* from = to - distance;
    if (distance >= 8) {
        // Every 8-byte piece reads only bytes written before it.
        std::size_t i = 0;
        for (; i + 8 <= length; i += 8) std::memcpy(to + i, from + i, 8);
        for (; i < length; ++i) to[i] = from[i];
    } else if (distance == 1) {
        std::memset(to, *from, length);
    } else {
        for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
    }
}

// copyMatch for a destination with at least 16 bytes of room past to + length:
// the last piece may write up to 15 bytes beyond the match, which later output
// overwrites.
inline void copyMatchWithRoom(std::uint8_t* to, std::size_t distance, std::size_t length) {
    const std::uint8_t* from = to - distance;
    if (distance >= 16) {
        for (std::size_t i = 0; i < length; i += 16) std::memcpy(to + i, from + i, 16);
    } else if (distance >= 8) {
        for (std::size_t i = 0; i < length; i += 8) std::memcpy(to + i, from + i, 8);
    } else if (distance == 1) {
        std::memset(to, *from, length);
    } else {
        // Distances 2 to 7: the first 8 bytes one at a time, then 8-byte
        // pieces from `step` back, the smallest multiple of the distance of
        // at least 8, which the pieces before have already written.
        for (std::size_t i = 0; i < 8; ++i) to[i] = from[i];
        std::size_t step = distance * ((8 + distance - 1) / distance);
        for (std::size_t i = 8; i < length; i += 8) std::memcpy(to + i, to + i - step, 8);
    }
}

// ---- RA ----------------------------------------------------------------------

struct TreeEntry {
    std::uint8_t child;  // 0: leaf
    std::uint8_t value;
};

// A code tree with a lookup table on its first TableBits bits: each entry
// gives either a leaf and its code length or the node reached after all
// TableBits bits (longer codes continue one bit at a time from there).
template <int MaxNodes, int TableBits>
struct CodeTree {
    struct Slot {
        std::uint8_t value;   // leaf value, or the node to go on from
        std::uint8_t length;  // code bits of a leaf; 0 for a node to go on from
    };
    TreeEntry entries[2 * MaxNodes];
    Slot table[1 << TableBits];
    int nodes = 0;

    void build() {
        if (nodes > 0) fill(0, 0, 0);
    }

private:
    void fill(int node, int depth, std::uint32_t prefix) {
        for (int b = 0; b < 2; ++b) {
            const TreeEntry& entry = entries[2 * node + b];
            std::uint32_t code = (prefix << 1) | static_cast<std::uint32_t>(b);
            int length = depth + 1;
            if (entry.child == 0) {
                std::uint32_t first = code << (TableBits - length);
                std::uint32_t count = std::uint32_t{1} << (TableBits - length);
                for (std::uint32_t i = 0; i < count; ++i)
                    table[first + i] = Slot{entry.value, static_cast<std::uint8_t>(length)};
            } else if (length == TableBits) {
                table[code] = Slot{entry.child, 0};
            } else {
                fill(entry.child, length, code);
            }
        }
    }
};

constexpr int RA_LENGTH_TABLE_BITS = 10;
constexpr int RA_DISTANCE_TABLE_BITS = 8;

template <class Input>
class RaDecoder {
public:
    RaDecoder(Input& input, std::size_t start, std::uint8_t* out, std::size_t size)
        : in_(input, start), out_(out), size_(size) {}

    // 1 valid, 0 invalid. testStartBit: the file decoder's check of the first bit.
    int run(bool testStartBit, std::uint16_t checksum) {
        if (in_.bit() == 0 && testStartBit) return 0;
        do {
            if (!block()) return 0;
        } while (in_.bit() == 1);
        if (in_.failed() || produced_ != size_) return 0;
        return unpackChecksum(out_, size_) == checksum ? 1 : 0;
    }

private:
    template <class Tree>
    bool readTree(Tree& tree, int maxNodes) {
        tree.nodes = in_.byte();
        int childWidth = static_cast<int>(in_.bits(3)) + 1;
        int leafWidth = static_cast<int>(in_.bits(3)) + 1;
        if (tree.nodes > maxNodes) return false;
        for (int i = 0; i < 2 * tree.nodes; ++i) {
            if (in_.bit() == 1) {
                tree.entries[i].child = 0;
                tree.entries[i].value = static_cast<std::uint8_t>(in_.bits(leafWidth));
            } else {
                std::uint32_t child = in_.bits(childWidth);
                if (child >= static_cast<std::uint32_t>(tree.nodes)) return false;
                tree.entries[i].child = static_cast<std::uint8_t>(child);
                tree.entries[i].value = 0;
            }
        }
        if (in_.failed()) return false;
        tree.build();
        return true;
    }

    using Reader = BitReader<Input, 1>;

    // -1 for a tree without nodes, or a walk that runs past the input.
    template <int TableBits, class Tree>
    static int decode(Reader& in, const Tree& tree) {
        if (tree.nodes == 0) return -1;
        in.need(TableBits);
        const auto& slot = tree.table[in.peek(TableBits)];
        if (slot.length != 0) {
            in.drop(slot.length);
            return slot.value;
        }
        in.drop(TableBits);
        int node = slot.value;
        for (;;) {
            // A tree may loop back on itself: such a code only ends with the input.
            if (in.failed()) return -1;
            const TreeEntry& entry = tree.entries[2 * node + in.bit()];
            if (entry.child == 0) return entry.value;
            node = entry.child;
        }
    }

    bool block() {
        std::uint32_t items = in_.byte();
        items |= static_cast<std::uint32_t>(in_.byte()) << 8;
        if (items == 0) return false;
        if (!readTree(matchTree_, RA_LENGTH_TREE_NODES)) return false;
        if (!readTree(literalTree_, RA_LENGTH_TREE_NODES)) return false;
        if (!readTree(distanceTree_, RA_DISTANCE_TREE_NODES)) return false;
        // The items run on local copies of the reader and the output state:
        // the output is written through a byte pointer, which may alias any
        // member, so members would be reloaded after every byte written.
        Reader in = in_;
        std::size_t produced = produced_;
        bool ok = true;
        const bool fast = literalTree_.nodes > 0 && matchTree_.nodes > 0 && distanceTree_.nodes > 0;
        for (std::uint32_t item = 0; item < items; ++item) {
            if (fast) {
                Fast result = fastItems(in, produced, item, items);
                if (result == Fast::Failed) {
                    ok = false;
                    break;
                }
                if (item == items) break;
            }
            if (!slowItem(in, produced)) {
                ok = false;
                break;
            }
        }
        in_ = in;
        produced_ = produced;
        return ok;
    }

    // One item through the reader's checked reads. false for invalid data.
    bool slowItem(Reader& in, std::size_t& produced) {
        std::uint8_t* const out = out_;
        const std::size_t size = size_;
        int literals = decode<RA_LENGTH_TABLE_BITS>(in, literalTree_);
        if (literals < 0 || static_cast<std::size_t>(literals) > size - produced) return false;
        if (!in.copy(out + produced, static_cast<std::size_t>(literals), size - produced)) return false;
        produced += static_cast<std::size_t>(literals);

        int length = decode<RA_LENGTH_TABLE_BITS>(in, matchTree_);
        if (length < 0) return false;
        if (length == 255) {
            int high = static_cast<int>(in.bits(2));
            length = 255 + high * 256 + in.byte();
        }
        if (length > 0) {
            int v = decode<RA_DISTANCE_TABLE_BITS>(in, distanceTree_);
            std::size_t distance = 0;
            if (v >= 0 && v < 2) {
                distance = static_cast<std::size_t>(v) + 1;
            } else if (v >= 2 && v <= 32) {
                // No output is near 2^32 bytes long: a longer distance is invalid.
                distance = (std::size_t{1} << (v - 1)) + in.bits(v - 1) + 1;
            }
            auto count = static_cast<std::size_t>(length);
            if (distance == 0 || distance > produced || count > size - produced) return false;
            if (size - produced - count >= 16) {
                copyMatchWithRoom(out + produced, distance, count);
            } else {
                copyMatch(out + produced, distance, count);
            }
            produced += count;
        }
        return !in.failed();
    }

    enum class Fast { Stopped, Failed };
    // Most input one item of the fast loop reads: codes of at most
    // 10 + 10 + 2 + 8 + 31 bits and a byte, 255 literals read in 16-byte
    // pieces, and the 8-byte refill word beyond.
    static constexpr std::size_t FastInput = 16 + 256 + 8 + 16;
    // Most output it writes: 255 literals in 16-byte pieces (256), a match
    // of 1278 and the last piece's 16 bytes beyond it.
    static constexpr std::size_t FastOutput = 256 + RA_MAX_MATCH + 16;

    // Decodes items (from `item` on, advancing it) while every byte an item
    // may read lies in the image and every byte it may write has room, and
    // its codes are found in the trees' tables: no check per read. Stops at
    // the start of an item it does not take (near either end, or a code
    // longer than a table), with the reader positioned there. Only for an
    // image in memory; every tree must have nodes.
    Fast fastItems(Reader& in, std::size_t& producedOut, std::uint32_t& item, std::uint32_t items) {
        if constexpr (!std::is_same_v<Input, MemoryInput>) {
            return Fast::Stopped;
        } else {
            if (in.failed() || in.readAhead()) return Fast::Stopped;
            typename Reader::State state = in.release();
            const std::uint8_t* const data = in.input().data;
            const std::size_t end = in.input().size;
            std::uint8_t* const out = out_;
            const std::size_t size = size_;
            // Bits most significant first: `count` of them are the stream's
            // bits just before `pos`; the bits below them are the stream's
            // next bits or zero.
            std::uint64_t window = state.window;
            int count = state.count;
            std::size_t pos = state.pos;
            std::size_t produced = producedOut;
            Fast result = Fast::Stopped;

            // At least 56 bits ready, without a branch.
            auto refill = [&]() {
                window |= loadBe64(data + pos) >> count;
                pos += static_cast<std::size_t>((63 - count) >> 3);
                count |= 56;
            };
            // The next whole byte's position: the bits read ahead go back.
            auto wholeBytes = [&]() {
                std::size_t at = pos - static_cast<std::size_t>(count >> 3);
                count &= 7;
                window &= ~(~std::uint64_t{0} >> count);
                return at;
            };
            auto consume = [&](int bits) {
                window <<= bits;
                count -= bits;
            };

            for (; item < items; ++item) {
                if (pos > end || end - pos < FastInput || size - produced < FastOutput) break;
                const std::uint64_t startWindow = window;
                const int startCount = count;
                const std::size_t startPos = pos;

                refill();
                const auto literalSlot = literalTree_.table[window >> (64 - RA_LENGTH_TABLE_BITS)];
                if (literalSlot.length == 0) goto stop;
                consume(literalSlot.length);
                {
                    const std::size_t literals = literalSlot.value;
                    if (literals > 0) {
                        // Without literals the bits read ahead stay good.
                        const std::size_t at = wholeBytes();
                        std::memcpy(out + produced, data + at, 16);
                        for (std::size_t i = 16; i < literals; i += 16)
                            std::memcpy(out + produced + i, data + at + i, 16);
                        pos = at + literals;
                    }
                    refill();
                    const auto matchSlot = matchTree_.table[window >> (64 - RA_LENGTH_TABLE_BITS)];
                    if (matchSlot.length == 0) goto stop;
                    consume(matchSlot.length);
                    std::size_t length = matchSlot.value;
                    if (length == 255) {
                        const std::size_t high = window >> 62;
                        consume(2);
                        const std::size_t at = wholeBytes();
                        length = 255 + high * 256 + data[at];
                        pos = at + 1;
                        refill();
                    }
                    if (length > 0) {
                        const auto distanceSlot = distanceTree_.table[window >> (64 - RA_DISTANCE_TABLE_BITS)];
                        if (distanceSlot.length == 0) goto stop;
                        consume(distanceSlot.length);
                        const int v = distanceSlot.value;
                        std::size_t distance;
                        if (v < 2) {
                            distance = static_cast<std::size_t>(v) + 1;
                        } else {
                            if (v > 32) {
                                result = Fast::Failed;
                                break;
                            }
                            distance = (std::size_t{1} << (v - 1)) + static_cast<std::size_t>(window >> (65 - v)) + 1;
                            consume(v - 1);
                        }
                        if (distance > produced + literals) {
                            result = Fast::Failed;
                            break;
                        }
                        std::uint8_t* const to = out + produced + literals;
                        if (length <= 8 && distance >= 8) {
                            std::memcpy(to, to - distance, 8);  // see the JR decoder
                        } else {
                            copyMatchWithRoom(to, distance, length);
                        }
                    }
                    produced += literals + length;
                    continue;
                }
            stop:
                window = startWindow;
                count = startCount;
                pos = startPos;
                break;
            }
            // The reader keeps zeros below its bits.
            window &= ~(~std::uint64_t{0} >> count);
            in.resume({window, count, pos});
            producedOut = produced;
            return result;
        }
    }
    using LengthTree = CodeTree<RA_LENGTH_TREE_NODES, RA_LENGTH_TABLE_BITS>;
    using DistanceTree = CodeTree<RA_DISTANCE_TREE_NODES, RA_DISTANCE_TABLE_BITS>;
    BitReader<Input, 1> in_;
    std::uint8_t* out_;
    std::size_t size_;
    std::size_t produced_ = 0;
    LengthTree matchTree_;
    LengthTree literalTree_;
    DistanceTree distanceTree_;
};

// ---- JR ----------------------------------------------------------------------

// What the first bits of a JR command say, for every value of its first
// JrCommandBits bits (the command code, then the high part of its coded
// distance where it has one). Built once.
constexpr int JR_COMMAND_BITS = 11;
static_assert(JR_COMMAND_BITS >= 5 + 6, "the longest command code and the longest high part fit the table");
enum class JrKind : std::uint8_t {
    Literal,      // one byte of the stream
    Match,        // length and high distance part given, low byte follows (also
                  // the length-2 match, whose distance is one byte: high part 0)
    LongMatch,    // a byte n follows: n + 8, or the no-op / end mark for 0
    LiteralRun,   // 4 bits v follow: 4 * (v + 3) bytes of the stream
};
struct JrCommand {
    JrKind kind;
    std::uint8_t bits;    // bits used
    std::uint8_t length;  // Match: length (2 to 8)
    std::uint8_t high;    // Match: high part of the distance (0 to 15)
};

// Decodes a coded distance's high part from the most significant bits of
// `code` (width bits); returns the bits used, or 0 when width is too short.
int jrHighPart(std::uint32_t code, int width, std::uint16_t& high) {
    auto bitAt = [&](int i) { return static_cast<int>((code >> (width - 1 - i)) & 1); };
    if (width < 1) return 0;
    if (bitAt(0) == 0) {
        high = 0;
        return 1;
    }
    if (width < 3) return 0;
    int i = bitAt(1);
    if (bitAt(2) == 0) {
        if (i == 1) {
            high = 1;
            return 3;
        }
        if (width < 4) return 0;
        high = static_cast<std::uint16_t>(2 + bitAt(3));
        return 4;
    }
    if (width < 5) return 0;
    int t = 4 + 2 * i + bitAt(3);
    if (bitAt(4) == 1) {
        high = static_cast<std::uint16_t>(t);
        return 5;
    }
    if (width < 6) return 0;
    high = static_cast<std::uint16_t>(2 * t + bitAt(5));
    return 6;
}

struct JrCommandTable {
    JrCommand entries[1 << JR_COMMAND_BITS];
    JrCommandTable() {
        for (std::uint32_t code = 0; code < (1u << JR_COMMAND_BITS); ++code) {
            auto bitAt = [&](int i) { return static_cast<int>((code >> (JR_COMMAND_BITS - 1 - i)) & 1); };
            JrCommand& c = entries[code];
            c = JrCommand{JrKind::Literal, 1, 0, 0};
            if (bitAt(0) == 0) continue;
            int used;
            std::uint16_t length;
            if (bitAt(1) == 1) {
                if (bitAt(2) == 0) {
                    c = JrCommand{JrKind::Match, 3, 2, 0};  // distance: next byte + 1
                    continue;
                }
                if (bitAt(3) == 1) {
                    c = JrCommand{JrKind::LongMatch, 4, 0, 0};
                    continue;
                }
                used = 4;
                length = 3;
            } else {
                int b = bitAt(2);
                if (bitAt(3) == 0) {
                    used = 4;
                    length = static_cast<std::uint16_t>(4 + b);
                } else {
                    int k = 6 + 2 * b + bitAt(4);
                    if (k == 9) {
                        c = JrCommand{JrKind::LiteralRun, 5, 0, 0};
                        continue;
                    }
                    used = 5;
                    length = static_cast<std::uint16_t>(k);
                }
            }
            // At most 5 command bits leave the 6 that the longest high part needs.
            std::uint16_t high = 0;
            int rest = JR_COMMAND_BITS - used;
            int highBits = jrHighPart(code & ((1u << rest) - 1), rest, high);
            c = JrCommand{JrKind::Match, static_cast<std::uint8_t>(used + highBits), static_cast<std::uint8_t>(length),
                          static_cast<std::uint8_t>(high)};
        }
    }
};
const JrCommandTable jrCommands;

// A coded distance's high part for every value of the 6 bits the longest one
// takes: the bits it uses and its value, looked up without the branches of
// jrHighPart. Built once.
struct JrHighTable {
    struct Entry {
        std::uint8_t bits;
        std::uint8_t high;
    };
    Entry entries[64];
    JrHighTable() {
        for (std::uint32_t code = 0; code < 64; ++code) {
            std::uint16_t high = 0;
            int bits = jrHighPart(code, 6, high);
            entries[code] = Entry{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(high)};
        }
    }
};
const JrHighTable jrHighParts;

template <class Input>
class JrDecoder {
public:
    JrDecoder(Input& input, std::uint8_t* out, std::size_t limit)
        : in_(input, JR_HEADER_SIZE), out_(out), limit_(limit) {}

    // true when the end mark was reached without an error.
    bool run() {
        for (;;) {
            switch (fastLoop()) {
            case Fast::Ended:
                return true;
            case Fast::Failed:
                return false;
            case Fast::Slow:
                break;
            }
            in_.need(JR_COMMAND_BITS);
            const JrCommand& command = jrCommands.entries[in_.peek(JR_COMMAND_BITS)];
            in_.drop(command.bits);
            std::size_t length;
            std::size_t distance;
            switch (command.kind) {
            case JrKind::Literal: {
                std::uint8_t value = in_.byte();
                if (in_.failed() || produced_ >= limit_) return false;
                out_[produced_++] = value;
                continue;
            }
            case JrKind::Match:
                length = command.length;
                distance = static_cast<std::size_t>(command.high) * 256 + in_.byte() + 1;
                break;
            case JrKind::LongMatch: {
                std::uint8_t n = in_.byte();
                if (n == 0) {
                    if (in_.bit() == 1) {
                        if (in_.failed()) return false;
                        continue;
                    }
                    return !in_.failed();
                }
                length = static_cast<std::size_t>(n) + 8;
                distance = codedDistance();
                break;
            }
            case JrKind::LiteralRun:
            default: {
                std::size_t count = 4 * (static_cast<std::size_t>(in_.bits(4)) + 3);
                if (in_.failed() || count > limit_ - produced_) return false;
                if (!in_.copy(out_ + produced_, count)) return false;
                produced_ += count;
                continue;
            }
            }
            if (in_.failed() || distance > produced_ || length > limit_ - produced_) return false;
            copyMatch(out_ + produced_, distance, length);
            produced_ += length;
        }
    }

    std::size_t produced() const { return produced_; }
    const std::size_t* producedCounter() const { return &produced_; }

private:
    enum class Fast { Slow, Failed, Ended };
    // Most input one round of the fast loop reads (a bit word, up to 16 literal
    // bytes, then a 72-byte literal run or a match with its bit words and
    // bytes) and most output it writes, with the over-long last piece.
    static constexpr std::size_t FastInput = 128;
    static constexpr std::size_t FastOutput = 16 + JR_MAX_MATCH + 16;

    // Decodes commands while every byte they may read is known to be there
    // (and, in place, not yet overwritten) and every byte they may write has
    // room: no check per read. Each round copies the literal commands coded by
    // the bits pending in the current word in one piece, then decodes the
    // command that follows them. Bits come only from the word begun last; a
    // command that needs more looks at the next word without taking it, and
    // takes it when it uses one of its bits.
    Fast fastLoop() {
        if (in_.failed() || in_.readAhead()) return Fast::Slow;
        typename BitReader<Input, 2>::State state = in_.release();
        const std::uint8_t* data = in_.input().data;
        const std::size_t size = in_.input().size;
        std::uint64_t bits = state.window;  // pending bits, most significant first; zeros below
        int pending = state.count;          // 0 to 15
        std::size_t pos = state.pos;
        std::uint8_t* out = out_;
        std::size_t produced = produced_;
        Fast result = Fast::Slow;

        auto word = [&]() {
            std::uint16_t w;
            std::memcpy(&w, data + pos, 2);
            return static_cast<std::uint64_t>(w);
        };
        // The next `count` (1 to 16) bits without using them.
        auto look = [&](int count) {
            return static_cast<std::uint32_t>((bits | (word() << (48 - pending))) >> (64 - count));
        };
        // Without a branch on whether the bits run into the next word (which
        // depends on the data and would be mispredicted often): `into` is all
        // ones when they do.
        auto use = [&](int count) {
            std::uint64_t both = (bits | (word() << (48 - pending))) << count;
            int into = (pending - count) >> 31;
            pending = pending - count + (into & 16);
            bits = both & ~(~std::uint64_t{0} >> pending);
            pos += static_cast<std::size_t>(into & 2);
        };
        auto take = [&](int count) {
            std::uint32_t value = look(count);
            use(count);
            return value;
        };

        for (;;) {
            if (size - pos < FastInput || pos > size || limit_ - produced < FastOutput) break;
            if constexpr (Input::inPlace) {
                // Every read of the command lies beyond every write of it.
                std::ptrdiff_t readAt = in_.input().offsetFromDestination + static_cast<std::ptrdiff_t>(pos);
                if (readAt < static_cast<std::ptrdiff_t>(produced + FastOutput)) break;
            }
            // The literal commands coded by the pending bits (zero bits; none
            // or more, none when the word is used up), copied in one piece
            // without a branch on their number.
            int zeros = __builtin_clzll(bits | 1);
            int run = zeros < pending ? zeros : pending;
            std::memcpy(out + produced, data + pos, 16);
            produced += static_cast<std::size_t>(run);
            pos += static_cast<std::size_t>(run);
            bits <<= run;
            pending -= run;
            // The next command; where the word is used up (it ended in
            // literals or with the last command), it is the next word's
            // first, which may be one more literal. Taking that word at the
            // round's start instead cost a seventh of the time on text.
            const JrCommand& command = jrCommands.entries[look(JR_COMMAND_BITS)];
            use(command.bits);
            std::size_t length;
            std::size_t distance;
            if (command.kind == JrKind::Match) {
                length = command.length;
                distance = static_cast<std::size_t>(command.high) * 256 + data[pos++] + 1;
            } else if (command.kind == JrKind::Literal) {
                out[produced++] = data[pos++];
                continue;
            } else if (command.kind == JrKind::LiteralRun) {
                std::size_t count = 4 * (static_cast<std::size_t>(take(4)) + 3);
                std::memcpy(out + produced, data + pos, count);
                produced += count;
                pos += count;
                continue;
            } else {  // LongMatch
                std::uint8_t n = data[pos++];
                if (n == 0) {
                    if (take(1) == 1) continue;
                    result = Fast::Ended;
                    break;
                }
                length = static_cast<std::size_t>(n) + 8;
                const JrHighTable::Entry& high = jrHighParts.entries[look(6)];
                use(high.bits);
                distance = static_cast<std::size_t>(high.high) * 256 + data[pos++] + 1;
            }
            if (distance > produced) {
                result = Fast::Failed;
                break;
            }
            if (length <= 8 && distance >= 8) {
                // Most matches: one 8-byte piece, whose load is more often
                // served whole by one earlier store than a 16-byte one.
                std::memcpy(out + produced, out + produced - distance, 8);
            } else {
                copyMatchWithRoom(out + produced, distance, length);
            }
            produced += length;
        }
        in_.resume({bits, pending, pos});
        produced_ = produced;
        return result;
    }

    std::size_t codedDistance() {
        in_.need(6);
        std::uint16_t high = 0;
        int used = jrHighPart(in_.peek(6), 6, high);
        in_.drop(used);
        return static_cast<std::size_t>(high) * 256 + in_.byte() + 1;
    }

    BitReader<Input, 2> in_;
    std::uint8_t* out_;
    std::size_t limit_;
    std::size_t produced_ = 0;
};

bool overlaps(const void* a, std::size_t aSize, const void* b, std::size_t bSize) {
    auto aStart = reinterpret_cast<std::uintptr_t>(a);
    auto bStart = reinterpret_cast<std::uintptr_t>(b);
    return aStart < bStart + bSize && bStart < aStart + aSize;
}

int runJrSeparate(const std::uint8_t* image, std::size_t imageSize, std::uint8_t* out, std::size_t limit,
                  std::size_t expected) {
    MemoryInput in{image, imageSize};
    JrDecoder<MemoryInput> decoder(in, out, limit);
    return decoder.run() && decoder.produced() == expected ? 1 : 0;
}

int runJrInPlace(const std::uint8_t* image, std::size_t imageSize, std::uint8_t* out, std::size_t limit,
                 std::size_t expected) {
    InPlaceInput in{image, imageSize,
                    static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(image) -
                                                reinterpret_cast<std::uintptr_t>(out)),
                    nullptr};
    JrDecoder<InPlaceInput> decoder(in, out, limit);
    in.produced = decoder.producedCounter();
    return decoder.run() && decoder.produced() == expected ? 1 : 0;
}

// Most output bytes one stream byte can make, as a fraction numerator /
// denominator of output bytes per stream bit: the longest match over its
// shortest code (JR: 263 bytes in 21 bits; RA: 1278 bytes in 13 bits).
std::uint64_t maxOutput(std::uint64_t streamBytes, std::uint64_t perBits, std::uint64_t bitsNeeded) {
    return streamBytes * 8 * perBits / bitsNeeded;
}

}  // namespace

std::uint16_t unpackChecksum(const std::uint8_t* data, std::size_t n) {
    // s1 and s2 are sums modulo 256, so they may be kept in wider words that
    // wrap modulo 2^32 and be cut at the end. Over a chunk of 16 bytes
    // b[0..15], s2 grows by 16 * s1 + the sum of (16 - j) * b[j], and s1 by
    // the sum of b[j]; `before` adds up the sums of the chunks before each one.
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
        const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
        __m128i sums = zero;      // chunk sums so far, in the two 64-bit lanes
        __m128i before = zero;    // sum over chunks of the sums before them
        __m128i weighted = zero;  // weighted sums, in four 32-bit lanes
        const std::size_t chunks = n / 16;
        for (std::size_t c = 0; c < chunks; ++c) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * c));
            before = _mm_add_epi32(before, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsLow));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsHigh));
        }
        auto lanes = [](__m128i v) {
            alignas(16) std::uint32_t lane[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lane), v);
            return lane[0] + lane[1] + lane[2] + lane[3];
        };
        // The 64-bit lanes' upper halves stay zero below 2^32 and wrap alike.
        s1 = lanes(sums);
        s2 = 16 * lanes(before) + lanes(weighted);
        i = 16 * chunks;
    }
#endif
    for (; i < n; ++i) {
        s1 += data[i];
        s2 += s1;
    }
    return static_cast<std::uint16_t>(((s2 & 0xFF) << 8) | (s1 & 0xFF));
}

namespace {

// The fields of an RA header (RA_HEADER_SIZE bytes the caller holds): the
// unpacked size at offset 4 and the checksum at offset 10.
struct RaHeader {
    std::uint32_t size;
    std::uint16_t checksum;
};
RaHeader readRaHeader(const std::uint8_t* header) {
    ByteReader fields(header, RA_HEADER_SIZE);
    fields.skip(4);
    RaHeader result{};
    result.size = fields.u32le();
    fields.skip(2);
    result.checksum = fields.u16le();
    return result;
}

}  // namespace

int unpackRA(void* destination, std::size_t capacity, const void* image, std::size_t imageSize) {
    if (!image || imageSize < RA_HEADER_SIZE) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    const RaHeader header = readRaHeader(bytes);
    std::size_t size = header.size;
    if (size > capacity || (size > 0 && !destination) || overlaps(destination, size, image, imageSize)) return 0;
    MemoryInput in{bytes, imageSize};
    RaDecoder<MemoryInput> decoder(in, RA_HEADER_SIZE, static_cast<std::uint8_t*>(destination), size);
    return decoder.run(false, header.checksum);
}

int unpackRAFile(void* destination, std::size_t capacity, int handle) {
    std::uint8_t header[RA_HEADER_SIZE];
    if (FileRead(header, static_cast<long>(RA_HEADER_SIZE), handle) != static_cast<long>(RA_HEADER_SIZE)) return 0;
    const RaHeader fields = readRaHeader(header);
    std::size_t size = fields.size;
    if (size > capacity || (size > 0 && !destination)) return 0;
    HandleInput in{handle, static_cast<long>(size < RA_FILE_PIECE ? size : RA_FILE_PIECE), {}};
    RaDecoder<HandleInput> decoder(in, 0, static_cast<std::uint8_t*>(destination), size);
    return decoder.run(true, fields.checksum);
}

int unpackJR(const void* image, std::size_t imageSize, void* destination, std::size_t capacity) {
    if (!image || imageSize < JR_HEADER_SIZE || (capacity > 0 && !destination)) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    auto* out = static_cast<std::uint8_t*>(destination);
    ByteReader head(bytes, JR_HEADER_SIZE);
    head.skip(4);
    std::size_t size = head.u32le();
    std::size_t limit = size + JR_SLACK < capacity ? size + JR_SLACK : capacity;
    if (overlaps(image, imageSize, destination, limit)) return runJrInPlace(bytes, imageSize, out, limit, size);
    return runJrSeparate(bytes, imageSize, out, limit, size);
}

PackedInfo inspectPacked(const std::uint8_t* head, std::size_t headBytes, std::uint64_t storedSize) {
    PackedInfo info{PackedKind::Plain, 0, 0};
    ByteReader fields(head, headBytes);
    if (headBytes >= 2 && storedSize >= 2) {
        std::uint16_t magic = fields.u16le();
        if (magic == JR_MAGIC) info.kind = PackedKind::JR;
        if (magic == RA_MAGIC) info.kind = PackedKind::RA;
    }
    if (info.kind == PackedKind::Plain) {
        info.loadSize = storedSize <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(storedSize) : 0;
        return info;
    }
    std::uint64_t header = info.kind == PackedKind::JR ? JR_HEADER_SIZE : RA_HEADER_SIZE;
    if (headBytes < 8 || storedSize < header) return info;
    fields.seek(4);
    info.unpackedSize = fields.u32le();
    // Sizes past what 32 bits can count are out anyway; this keeps the product small.
    std::uint64_t stream = storedSize - header;
    if (stream > 0xFFFFFFFFu) stream = 0xFFFFFFFFu;
    std::uint64_t size = info.unpackedSize;
    if (info.kind == PackedKind::JR) {
        if (size > maxOutput(stream, JR_MAX_MATCH, 21) || size + JR_SLACK > 0xFFFFFFFFu) return info;
        info.loadSize = static_cast<std::uint32_t>(size + JR_SLACK);
    } else {
        if (size > maxOutput(stream, RA_MAX_MATCH, 13)) return info;
        info.loadSize = static_cast<std::uint32_t>(size);
    }
    return info;
}
