/*
 * Compresses a byte image into the JR or RA format. A hash-chain MatchFinder proposes
 * back-references, and a greedy parse with one lazy step chooses between literals and matches.
 * packJR feeds each choice straight to a JrWriter, which interleaves 16-bit flag words with raw
 * bytes, and it adds length-2 pair matches and grouped literal runs. packRA first gathers items,
 * each a literal stretch plus an optional match, then writes them in blocks of up to 16384 items,
 * each block with its own three Huffman trees. jrUnpacksInPlace checks that a JR image decodes
 * from the end of its own output buffer.
 */
#include "core/packer.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <stdexcept>

#include "core/bytes.h"
#include "core/unpack.h"

namespace {

// ---- match search --------------------------------------------------------------

struct Match {
    int length = 0;
    int distance = 0;
};

// Hash chains over 3-byte prefixes, kept for the last `window` positions.
class MatchFinder {
public:
    // head_ holds the newest position for each of the 65536 hash values. previous_ is a ring of
    // window links indexed by position modulo window, so window must be a power of two; -1 marks
    // an empty link.
    MatchFinder(const std::uint8_t* data, std::size_t size, std::size_t window, int maxLength, int maxChain)
        : data_(data), size_(size), window_(window), maxLength_(maxLength), maxChain_(maxChain),
          head_(std::size_t{1} << HASH_BITS, -1), previous_(window, -1) {}

    // Adds positions up to (not including) `position` to the chains.
    void insertUpTo(std::size_t position) {
        // inserted_ only moves forward, so each position is hashed once however often find is
        // called.
        for (; inserted_ < position; ++inserted_) {
            if (inserted_ + 3 > size_) continue;
            std::uint32_t h = hash(inserted_);
            // This position's slot now links to the previous newest position with the same hash,
            // which keeps each chain newest first.
            previous_[inserted_ & (window_ - 1)] = head_[h];
            head_[h] = static_cast<std::int64_t>(inserted_);
        }
    }

    // Longest match at `position` (length at least 3), searching earlier positions.
    Match find(std::size_t position) {
        insertUpTo(position);
        Match best;
        if (position + 3 > size_) return best;
        std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(maxLength_), size_ - position);
        std::int64_t candidate = head_[hash(position)];
        for (int chain = 0; candidate >= 0 && chain < maxChain_; ++chain) {
            auto at = static_cast<std::size_t>(candidate);
            // Chains run newest first, so once one candidate is farther than the window, every
            // later one is too; this also keeps each distance at or below window.
            if (position - at > window_) break;
            // A candidate can only beat the best so far if it agrees at index best.length, so that
            // byte is tested first; while there is no best yet, every candidate is compared in
            // full.
            if (data_[at + static_cast<std::size_t>(best.length)] == data_[position + static_cast<std::size_t>(best.length)] ||
                best.length == 0) {
                std::size_t length = 0;
                while (length < limit && data_[at + length] == data_[position + length]) ++length;
                if (length >= 3 && static_cast<int>(length) > best.length) {
                    best.length = static_cast<int>(length);
                    best.distance = static_cast<int>(position - at);
                    if (length == limit) break;
                }
            }
            std::int64_t next = previous_[at & (window_ - 1)];
            if (next >= candidate) break;  // the ring slot was reused by a newer position
            candidate = next;
        }
        return best;
    }

private:
    static constexpr int HASH_BITS = 16;
    std::uint32_t hash(std::size_t p) const {
        std::uint32_t v = static_cast<std::uint32_t>(data_[p]) | (static_cast<std::uint32_t>(data_[p + 1]) << 8) |
                          (static_cast<std::uint32_t>(data_[p + 2]) << 16);
        return (v * 2654435761u) >> (32 - HASH_BITS);
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t window_;  // a power of two
    int maxLength_;
    int maxChain_;
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> previous_;
    std::size_t inserted_ = 0;
};

constexpr int MAX_CHAIN = 48;

// Greedy parse with one step of lazy evaluation: a match is put off by one
// byte when the next position has a longer one.
template <class Emit>
void parse(std::size_t size, MatchFinder& finder, Emit&& emit) {
    std::size_t position = 0;
    while (position < size) {
        Match match = finder.find(position);
        // Matches of 32 or more are taken at once. For a 4-byte match at p against a 6-byte one at
        // p + 1, 6 > 5, so p becomes a literal and the 6-byte match follows; a 5-byte one at p + 1
        // would not win.
        if (match.length >= 3 && match.length < 32 && position + 1 < size) {
            Match next = finder.find(position + 1);
            if (next.length > match.length + 1) {
                emit.literal(position);
                ++position;
                // The deferred match is emitted from the next position without searching again.
                match = next;
            }
        }
        if (match.length >= 3) {
            emit.match(position, match.length, match.distance);
            position += static_cast<std::size_t>(match.length);
        } else {
            emit.literal(position);
            ++position;
        }
    }
}

int bitLength(std::uint32_t value) {
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// Huffman code lengths for the given symbol counts. One used symbol gets
// length 1; with none used, symbol 0 does, so every tree has a node.
std::vector<int> codeLengths(const std::vector<std::uint32_t>& counts) {
    std::vector<int> lengths(counts.size(), 0);
    struct Node {
        std::uint64_t weight;
        int order;  // ties broken by creation order, so the result is reproducible
        int left, right, symbol;
    };
    std::vector<Node> nodes;
    using Entry = std::pair<std::uint64_t, int>;  // (weight, order) = node index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (std::size_t s = 0; s < counts.size(); ++s) {
        if (counts[s] == 0) continue;
        nodes.push_back({counts[s], static_cast<int>(nodes.size()), -1, -1, static_cast<int>(s)});
        queue.push({counts[s], nodes.back().order});
    }
    if (nodes.empty()) {
        lengths[0] = 1;
        return lengths;
    }
    if (nodes.size() == 1) {
        lengths[static_cast<std::size_t>(nodes[0].symbol)] = 1;
        return lengths;
    }
    // Each step merges the two lightest nodes under a new parent. Lengths are not limited here;
    // RaWriter::tree refuses any over 32.
    while (queue.size() > 1) {
        Entry a = queue.top();
        queue.pop();
        Entry b = queue.top();
        queue.pop();
        int order = static_cast<int>(nodes.size());
        nodes.push_back({a.first + b.first, order, a.second, b.second, -1});
        queue.push({a.first + b.first, order});
    }
    // Depths by walking down from the root.
    std::vector<std::pair<int, int>> stack{{queue.top().second, 0}};
    // For counts {5, 1, 1}, the two 1s merge into a node of weight 2, which joins the 5 at the
    // root: symbol 0 gets depth 1, and symbols 1 and 2 get depth 2.
    while (!stack.empty()) {
        auto [index, depth] = stack.back();
        stack.pop_back();
        const Node& node = nodes[static_cast<std::size_t>(index)];
        if (node.symbol >= 0) {
            lengths[static_cast<std::size_t>(node.symbol)] = depth;
        } else {
            stack.push_back({node.left, depth + 1});
            stack.push_back({node.right, depth + 1});
        }
    }
    return lengths;
}

// Distances 1 and 2 (d = 0, 1) are symbols 0 and 1 with no extra bits. A larger d is coded by its
// bit length v, with the v - 1 bits below the top one as extra: distance 6 gives d = 5 (101),
// symbol 3, extra 01.
int raDistanceSymbol(int distance, std::uint32_t& extra, int& extraBits) {
    std::uint32_t d = static_cast<std::uint32_t>(distance) - 1;
    if (d < 2) {
        extraBits = 0;
        extra = 0;
        return static_cast<int>(d);
    }
    int v = bitLength(d);
    extraBits = v - 1;
    extra = d - (1u << (v - 1));
    return v;
}

constexpr int RA_DISTANCE_SYMBOLS = 17;  // v = 0 .. 16: distances up to 65536
constexpr std::size_t RA_WINDOW = 65536;
constexpr int RA_BLOCK_ITEMS = 16384;

}  // namespace

// ---- JR writer -----------------------------------------------------------------

JrWriter::JrWriter(std::uint32_t unpackedSize) : out_(JR_HEADER_SIZE, 0) {
    // Only the tag and the little-endian unpacked size at offset 4 are set; the other header bytes
    // stay zero.
    out_[0] = 'J';
    out_[1] = 'R';
    writeLe32(out_.data() + 4, unpackedSize);
}

// Flag bits go into a 16-bit word reserved in the output when its first bit is needed, so bytes
// written later follow it. The word is little-endian and filled from its top bit, bit 7 of its
// second byte.
void JrWriter::bit(int value) {
    if (bitsLeft_ == 0) {
        wordAt_ = out_.size();
        out_.push_back(0);
        out_.push_back(0);
        bitsLeft_ = 16;
    }
    --bitsLeft_;
    if (value) {
        if (bitsLeft_ >= 8) {
            out_[wordAt_ + 1] = static_cast<std::uint8_t>(out_[wordAt_ + 1] | (1u << (bitsLeft_ - 8)));
        } else {
            out_[wordAt_] = static_cast<std::uint8_t>(out_[wordAt_] | (1u << bitsLeft_));
        }
    }
}

void JrWriter::bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bit(static_cast<int>((value >> i) & 1));
}

void JrWriter::byte(std::uint8_t value) { out_.push_back(value); }

void JrWriter::literal(std::uint8_t value) {
    bit(0);
    byte(value);
}

// Runs of 12 to 72 bytes in steps of 4 write prefix 10111, then count / 4 - 3 in 4 bits, then the
// bytes unchanged; a 20-byte run writes 0010.
void JrWriter::literalRun(const std::uint8_t* bytes, int count) {
    if (count < 12 || count > 72 || count % 4 != 0) throw std::invalid_argument("JR literal run length");
    bits(0b10111, 5);
    bits(static_cast<std::uint32_t>(count / 4 - 3), 4);
    out_.insert(out_.end(), bytes, bytes + count);
}

// The high part d >> 8 gets a prefix code, and the low byte follows raw. Distance 1000 gives d =
// 999 = 3 * 256 + 231: prefix 100, bit 1, then byte 231.
void JrWriter::distance(int value) {
    if (value < 1 || value > JR_MAX_DISTANCE) throw std::invalid_argument("JR distance");
    std::uint32_t d = static_cast<std::uint32_t>(value) - 1;
    std::uint32_t high = d >> 8;
    if (high == 0) {
        bit(0);
    } else if (high == 1) {
        bits(0b110, 3);
    } else if (high <= 3) {
        bits(0b100, 3);
        bit(static_cast<int>(high - 2));
    } else if (high <= 7) {
        bit(1);
        bit(static_cast<int>((high - 4) >> 1));
        bit(1);
        bit(static_cast<int>((high - 4) & 1));
        bit(1);
    } else {
        // t = high >> 1 is coded as in the 4 to 7 case but ending in 0, then the low bit of high:
        // high 12 gives t = 6 and writes 1 1 1 0 0 0.
        std::uint32_t t = high >> 1;
        bit(1);
        bit(static_cast<int>((t - 4) >> 1));
        bit(1);
        bit(static_cast<int>((t - 4) & 1));
        bit(0);
        bit(static_cast<int>(high & 1));
    }
    byte(static_cast<std::uint8_t>(d & 0xFF));
}

// Length 2 is prefix 110 and one distance byte (distance 1 to 256), with no distance code.
void JrWriter::match(int length, int dist) {
    if (length == 2) {
        if (dist < 1 || dist > 256) throw std::invalid_argument("JR length-2 distance");
        bits(0b110, 3);
        byte(static_cast<std::uint8_t>(dist - 1));
        return;
    }
    if (length == 3) {
        bits(0b1110, 4);
    } else if (length <= 5) {
        bits(0b10, 2);
        bit(length - 4);
        bit(0);
    } else if (length <= 8) {
        // The k = 3 pattern would be 10111, the literal-run prefix, so this branch stops at k = 2;
        // length 7 writes 10011.
        int k = length - 6;
        bits(0b10, 2);
        bit(k >> 1);
        bit(1);
        bit(k & 1);
    } else if (length <= JR_MAX_MATCH) {
        // Length - 8 is at least 1 here, which keeps 1111 followed by byte 0 free for noOperation
        // and the end marker.
        bits(0b1111, 4);
        byte(static_cast<std::uint8_t>(length - 8));
    } else {
        throw std::invalid_argument("JR match length");
    }
    distance(dist);
}

void JrWriter::noOperation() {
    bits(0b1111, 4);
    byte(0);
    bit(1);
}

// The marker with a final 0 bit ends the stream; the buffer is moved out, so the writer is not
// used afterwards.
std::vector<std::uint8_t> JrWriter::finish() {
    bits(0b1111, 4);
    byte(0);
    bit(0);
    return std::move(out_);
}

// ---- RA writer -----------------------------------------------------------------

RaWriter::RaWriter() : out_(RA_HEADER_SIZE, 0) {
    // Offset 4 (unpacked size) and offset 10 (checksum) are filled in by finish.
    out_[0] = 'R';
    out_[1] = 'A';
}

// Flag bits fill bytes reserved in the output when their first bit is needed, top bit first, so
// raw bytes written meanwhile follow that flag byte.
void RaWriter::bit(int value) {
    if (bitsLeft_ == 0) {
        byteAt_ = out_.size();
        out_.push_back(0);
        bitsLeft_ = 8;
    }
    --bitsLeft_;
    if (value) out_[byteAt_] = static_cast<std::uint8_t>(out_[byteAt_] | (1u << bitsLeft_));
}

void RaWriter::bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bit(static_cast<int>((value >> i) & 1));
}

void RaWriter::byte(std::uint8_t value) { out_.push_back(value); }

// Builds the canonical code from the lengths, lays it out as a tree of nodes
// (root 0, further nodes numbered as they are made) and writes the tree.
void RaWriter::tree(const std::vector<int>& lengths, std::vector<Code>& codes) {
    codes.assign(lengths.size(), Code{});
    int maxLength = 0;
    for (int length : lengths) maxLength = std::max(maxLength, length);
    if (maxLength > 32) throw std::invalid_argument("RA code longer than 32 bits");
    // Symbols of equal length take consecutive values in symbol order, and the next value doubles
    // at each length: lengths {1, 2, 2} give 0, 10 and 11. A value too wide for its length means
    // over-subscription.
    std::uint64_t next = 0;
    for (int length = 1; length <= maxLength; ++length) {
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] != length) continue;
            if (next >> length) throw std::invalid_argument("RA code lengths over-subscribed");
            codes[s] = Code{static_cast<std::uint32_t>(next), length};
            ++next;
        }
        next <<= 1;
    }
    struct Entry {
        int child = 0;
        int value = 0;
    };
    // Node n owns entries 2n (bit 0) and 2n + 1 (bit 1). Child 0 marks a leaf, since the root is
    // never a child, and entries no code reaches are written as leaves of value 0.
    std::vector<Entry> entries(2);
    for (std::size_t s = 0; s < codes.size(); ++s) {
        const Code& code = codes[s];
        if (code.length == 0) continue;
        std::size_t node = 0;
        for (int i = code.length - 1; i >= 0; --i) {
            std::size_t at = 2 * node + ((code.bits >> i) & 1);
            if (i == 0) {
                entries[at].value = static_cast<int>(s);
            } else {
                if (entries[at].child == 0) {
                    entries[at].child = static_cast<int>(entries.size() / 2);
                    entries.resize(entries.size() + 2);
                }
                node = static_cast<std::size_t>(entries[at].child);
            }
        }
    }
    int nodes = static_cast<int>(entries.size() / 2);
    if (nodes > 255) throw std::invalid_argument("RA tree over 255 nodes");
    int maxValue = 0;
    for (const Entry& entry : entries) maxValue = std::max(maxValue, entry.value);
    // Both widths are stored minus one in 3 bits, so each is 1 to 8. Codes 0, 10 and 11 give 2
    // nodes, child width 1 and leaf width 2.
    int childWidth = std::max(1, bitLength(static_cast<std::uint32_t>(nodes - 1)));
    int leafWidth = std::max(1, bitLength(static_cast<std::uint32_t>(maxValue)));
    byte(static_cast<std::uint8_t>(nodes));
    bits(static_cast<std::uint32_t>(childWidth - 1), 3);
    bits(static_cast<std::uint32_t>(leafWidth - 1), 3);
    for (const Entry& entry : entries) {
        if (entry.child == 0) {
            bit(1);
            bits(static_cast<std::uint32_t>(entry.value), leafWidth);
        } else {
            bit(0);
            bits(static_cast<std::uint32_t>(entry.child), childWidth);
        }
    }
}

void RaWriter::beginBlock(int items, const std::vector<int>& matchLengths, const std::vector<int>& literalLengths,
                          const std::vector<int>& distanceLengths) {
    bit(1);  // the start bit, or "another block follows"
    byte(static_cast<std::uint8_t>(items & 0xFF));
    byte(static_cast<std::uint8_t>((items >> 8) & 0xFF));
    tree(matchLengths, matchCodes_);
    tree(literalLengths, literalCodes_);
    tree(distanceLengths, distanceCodes_);
}

void RaWriter::code(const std::vector<Code>& codes, int value) {
    if (value < 0 || static_cast<std::size_t>(value) >= codes.size() || codes[static_cast<std::size_t>(value)].length == 0) {
        throw std::invalid_argument("RA symbol without a code");
    }
    const Code& c = codes[static_cast<std::size_t>(value)];
    bits(c.bits, c.length);
}

void RaWriter::symbol(int whichTree, int value) {
    code(whichTree == 0 ? matchCodes_ : (whichTree == 1 ? literalCodes_ : distanceCodes_), value);
}

// Writes the literal count code, the literals raw, the match length code and, for a match, the
// distance symbol and its extra bits.
void RaWriter::item(const std::uint8_t* literals, int count, int matchLength, int distance) {
    code(literalCodes_, count);
    out_.insert(out_.end(), literals, literals + count);
    // Lengths from 255 share symbol 255, then (length - 255) >> 8 in 2 bits and the low byte:
    // length 300 writes 00 and byte 45, and the top is 255 + 1023 = 1278.
    if (matchLength >= 255) {
        code(matchCodes_, 255);
        bits(static_cast<std::uint32_t>((matchLength - 255) >> 8), 2);
        byte(static_cast<std::uint8_t>((matchLength - 255) & 0xFF));
    } else {
        code(matchCodes_, matchLength);
    }
    if (matchLength > 0) {
        std::uint32_t extra = 0;
        int extraBits = 0;
        code(distanceCodes_, raDistanceSymbol(distance, extra, extraBits));
        bits(extra, extraBits);
    }
}

std::vector<std::uint8_t> RaWriter::finish(const std::uint8_t* data, std::size_t size) {
    // A 0 bit in place of a block's start bit ends the stream.
    bit(0);
    writeLe32(out_.data() + 4, static_cast<std::uint32_t>(size));
    writeLe16(out_.data() + 10, unpackChecksum(data, size));
    return std::move(out_);
}

// ---- whole-image packers -------------------------------------------------------

std::vector<std::uint8_t> packJR(const std::uint8_t* data, std::size_t size) {
    JrWriter writer(static_cast<std::uint32_t>(size));
    std::size_t pendingStart = 0;
    std::size_t pendingCount = 0;
    // Last position of each byte pair, for matches of length 2 (distance <= 256).
    std::vector<std::int64_t> lastPair(65536, -1);
    std::size_t pairsInserted = 0;
    auto insertPairs = [&](std::size_t upTo) {
        for (; pairsInserted < upTo && pairsInserted + 1 < size; ++pairsInserted) {
            lastPair[data[pairsInserted] | (data[pairsInserted + 1] << 8)] = static_cast<std::int64_t>(pairsInserted);
        }
    };
    auto flushLiterals = [&]() {
        const std::uint8_t* at = data + pendingStart;
        // While 12 or more literals wait, they go out as runs of the largest multiple of 4 up to
        // 72, and the rest go singly: 30 pending bytes become a 28-byte run and 2 literals.
        while (pendingCount >= 12) {
            int run = static_cast<int>(std::min<std::size_t>(72, pendingCount & ~std::size_t{3}));
            writer.literalRun(at, run);
            at += run;
            pendingCount -= static_cast<std::size_t>(run);
        }
        for (; pendingCount > 0; --pendingCount) writer.literal(*at++);
    };
    struct Emit {
        std::size_t& pendingStart;
        std::size_t& pendingCount;
        std::vector<std::int64_t>& lastPair;
        const std::uint8_t* data;
        std::size_t size;
        JrWriter& writer;
        decltype(insertPairs)& insert;
        decltype(flushLiterals)& flush;
        void literal(std::size_t position) {
            // A pair match costs 11 bits against 18 for two literals.
            insert(position);
            if (position + 1 < size) {
                std::int64_t at = lastPair[data[position] | (data[position + 1] << 8)];
                // A pair match is tried only while fewer than 12 literals wait, when flushing
                // writes them singly anyway, so a stretch that could grow into a run is not
                // broken.
                if (at >= 0 && position - static_cast<std::size_t>(at) <= 256 && pendingCount < 12) {
                    flush();
                    writer.match(2, static_cast<int>(position - static_cast<std::size_t>(at)));
                    insert(position + 2);
                    skip = 1;
                    return;
                }
            }
            if (pendingCount == 0) pendingStart = position;
            ++pendingCount;
        }
        void match(std::size_t position, int length, int distance) {
            flush();
            writer.match(length, distance);
            insert(position + static_cast<std::size_t>(length));
        }
        int skip = 0;
    };
    Emit emit{pendingStart, pendingCount, lastPair, data, size, writer, insertPairs, flushLiterals};
    // MatchFinder masks its ring by this window, so JR_MAX_DISTANCE must be a power of two;
    // matches stay within what distance accepts.
    MatchFinder finder(data, size, JR_MAX_DISTANCE, JR_MAX_MATCH, MAX_CHAIN);
    // The parse below, with room for the pair matches that cover two bytes.
    std::size_t position = 0;
    while (position < size) {
        Match found = finder.find(position);
        // Unlike parse, a lazy literal does not keep the longer match: the loop searches again at
        // the next position, or one further after a pair match.
        if (found.length >= 3 && found.length < 32 && position + 1 < size) {
            Match next = finder.find(position + 1);
            if (next.length > found.length + 1) {
                emit.literal(position);
                position += 1 + static_cast<std::size_t>(emit.skip);
                emit.skip = 0;
                continue;
            }
        }
        if (found.length >= 3) {
            emit.match(position, found.length, found.distance);
            position += static_cast<std::size_t>(found.length);
        } else {
            emit.literal(position);
            position += 1 + static_cast<std::size_t>(emit.skip);
            emit.skip = 0;
        }
    }
    flushLiterals();
    return writer.finish();
}

std::vector<std::uint8_t> packRA(const std::uint8_t* data, std::size_t size) {
    struct Item {
        std::size_t literalStart;
        int literalCount;
        int matchLength;
        int distance;
    };
    std::vector<Item> items;
    std::size_t pendingStart = 0;
    int pendingCount = 0;
    // A literal count is a symbol below 256, so a longer stretch is split into literal-only items
    // of 255 with match length 0: 600 literals before a match give 255, 255 and 90.
    auto addItem = [&](int matchLength, int distance) {
        while (pendingCount > 255) {
            items.push_back({pendingStart, 255, 0, 0});
            pendingStart += 255;
            pendingCount -= 255;
        }
        items.push_back({pendingStart, pendingCount, matchLength, distance});
        pendingCount = 0;
    };
    struct Emit {
        std::size_t& pendingStart;
        int& pendingCount;
        decltype(addItem)& add;
        void literal(std::size_t position) {
            if (pendingCount == 0) pendingStart = position;
            ++pendingCount;
        }
        void match(std::size_t, int length, int distance) { add(length, distance); }
    } emit{pendingStart, pendingCount, addItem};
    // With a 65536-byte window, d stays below 65536 and the distance symbol at most 16, within
    // RA_DISTANCE_SYMBOLS.
    MatchFinder finder(data, size, RA_WINDOW, RA_MAX_MATCH, MAX_CHAIN);
    parse(size, finder, emit);
    // Trailing literals get a final item without a match, and empty input gets one empty item, so
    // at least one block is written.
    if (pendingCount > 0 || items.empty()) addItem(0, 0);

    RaWriter writer;
    for (std::size_t first = 0; first < items.size(); first += RA_BLOCK_ITEMS) {
        std::size_t last = std::min(items.size(), first + RA_BLOCK_ITEMS);
        std::vector<std::uint32_t> matchCounts(256, 0), literalCounts(256, 0), distanceCounts(RA_DISTANCE_SYMBOLS, 0);
        for (std::size_t i = first; i < last; ++i) {
            const Item& item = items[i];
            ++literalCounts[static_cast<std::size_t>(item.literalCount)];
            ++matchCounts[static_cast<std::size_t>(std::min(item.matchLength, 255))];
            if (item.matchLength > 0) {
                std::uint32_t extra = 0;
                int extraBits = 0;
                ++distanceCounts[static_cast<std::size_t>(raDistanceSymbol(item.distance, extra, extraBits))];
            }
        }
        writer.beginBlock(static_cast<int>(last - first), codeLengths(matchCounts), codeLengths(literalCounts),
                          codeLengths(distanceCounts));
        for (std::size_t i = first; i < last; ++i) {
            const Item& item = items[i];
            writer.item(data + item.literalStart, item.literalCount, item.matchLength, item.distance);
        }
    }
    return writer.finish(data, size);
}

bool jrUnpacksInPlace(const std::vector<std::uint8_t>& image) {
    if (image.size() < JR_HEADER_SIZE) return false;
    std::size_t size = readLe32(image.data() + 4);
    // The image is copied to the end of a buffer of the unpacked size plus JR_SLACK and unpacked
    // into the start of that same buffer; an image longer than the buffer fails at once, and only
    // a result of 1 counts as success.
    std::size_t capacity = size + JR_SLACK;
    if (image.size() > capacity) return false;
    std::vector<std::uint8_t> buffer(capacity);
    std::uint8_t* at = buffer.data() + capacity - image.size();
    std::memcpy(at, image.data(), image.size());
    return unpackJR(at, image.size(), buffer.data(), capacity) == 1;
}
