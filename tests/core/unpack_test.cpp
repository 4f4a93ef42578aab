// The packed-file decoders: exact images built bit by bit, round trips through
// our packers, and images that are wrong in every way we could think of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/files.h"
#include "core/packer.h"
#include "core/unpack.h"
#include "fuzz/support/memfiles.h"
#include "fuzz/support/unpack_reference.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters of text as bytes, with no terminating zero, so expected output can be
// written as a string literal.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Inputs the round trips run over: empty-ish, all-same, random, text, mixed.
struct Sample {
    // Shown by SCOPED_TRACE in the round trips, and compared by content to pick out the "all same"
    // sample for its stricter size check.
    const char* name;
    Bytes data;
};
// The generator gets a fixed seed, so each call builds the same seven samples and both tests that
// call it see identical data.
std::vector<Sample> samples() {
    std::mt19937 random(71);
    std::vector<Sample> list;
    list.push_back({"empty", {}});
    list.push_back({"one byte", {0x5A}});
    list.push_back({"two bytes", {0, 0xFF}});
    list.push_back({"all same", Bytes(70000, 0x41)});
    Bytes noise(30000);
    // Each draw gives 32 bits, and the cast keeps only the low 8.
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    list.push_back({"random", noise});
    std::string text;
    // Seven entries, picked by random() % 7. The text grows a word at a time, so it ends just past
    // 50000 bytes, with CR LF pairs among the words.
    const char* words[] = {"flight ", "waypoint ", "MISSION ", "radar ", "\r\n", "tanker ", "0x7fff "};
    while (text.size() < 50000) text += words[random() % 7];
    list.push_back({"text", bytesOf(text)});
    // Long repeats far apart: distances beyond the JR window and matches beyond 1278.
    Bytes mixed;
    // Each block is 17000 bytes: 9000 bytes drawn from 16 values, a run of 3000 copies of the
    // block index, then the first 5000 bytes of the same part. That copy starts 12000 bytes after
    // its source, and six blocks give 102000 bytes.
    for (int block = 0; block < 6; ++block) {
        Bytes part(9000);
        for (auto& b : part) b = static_cast<std::uint8_t>(random() % 16);
        mixed.insert(mixed.end(), part.begin(), part.end());
        mixed.insert(mixed.end(), 3000, static_cast<std::uint8_t>(block));
        mixed.insert(mixed.end(), part.begin(), part.begin() + 5000);
    }
    list.push_back({"mixed", mixed});
    return list;
}

// The destination is exactly capacity zeroed bytes. unpackRA takes the destination first and the
// image second, the opposite of unpackJR, and the output comes back even when the result is 0.
Bytes unpackedRA(const Bytes& image, std::size_t capacity, int* result) {
    Bytes out(capacity);
    *result = unpackRA(out.data(), out.size(), image.data(), image.size());
    return out;
}

// Unpacks into `capacity` bytes followed by guard bytes that must stay as they were.
Bytes unpackedJR(const Bytes& image, std::size_t capacity, int* result) {
    // unpackJR takes the image, its size, the destination and the capacity in that order. The
    // guard check runs whatever the result, so a failing decode that still wrote too far is
    // caught.
    Bytes out(capacity + 64, 0xC5);
    *result = unpackJR(image.data(), image.size(), out.data(), capacity);
    for (std::size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 0xC5) << "JR wrote past its capacity at " << i;
    out.resize(capacity);
    return out;
}

// Builds a code-length table with one entry per symbol, zero for symbols not listed. Each pair is
// (symbol, length), and every symbol must be below symbols because the index is not checked.
std::vector<int> lengths(std::size_t symbols, std::initializer_list<std::pair<int, int>> codes) {
    std::vector<int> result(symbols, 0);
    for (auto [symbol, length] : codes) result[static_cast<std::size_t>(symbol)] = length;
    return result;
}

}  // namespace

TEST(UnpackChecksum, RunningSumsOfTheBytes) {
    // Worked: 'a', 'b', 'c' are 97, 98, 99. The first sum runs 97, 195, 294 mod 256 = 38 (0x26),
    // and the second runs 97, 292 mod 256 = 36, then 36 + 38 = 74 (0x4A), giving (74 << 8) | 38.
    EXPECT_EQ(unpackChecksum(reinterpret_cast<const std::uint8_t*>("abc"), 3), 0x4A26);
    EXPECT_EQ(unpackChecksum(nullptr, 0), 0);
    Bytes many(1000, 0xFF);  // both sums wrap at 8 bits
    // The expectation is rebuilt from the same two 8-bit sums, so the test checks the wrapping
    // itself rather than a fixed number.
    std::uint8_t s1 = 0, s2 = 0;
    for (std::uint8_t c : many) {
        s1 = static_cast<std::uint8_t>(s1 + c);
        s2 = static_cast<std::uint8_t>(s2 + s1);
    }
    EXPECT_EQ(unpackChecksum(many.data(), many.size()), (s2 << 8) | s1);
}

// Images written out by hand from the formats, independent of our packers.
TEST(UnpackRA, HandBuiltImageOfThreeLiterals) {
    const Bytes image = {'R', 'A', 0, 0, 3, 0, 0, 0, 0, 0, 0x26, 0x4A,  // header, checksum of "abc"
                         0x81, 0x01, 0x00,                            // start bit + tree bits, K = 1
                         0x01, 0x40,                                  // match tree: one node, leaves 0
                         0x01, 0xFE,                                  // literal tree: one node, leaves 3
                         0x01, 0x05,                                  // distance tree: one node, leaves 0
                         0x00, 'a', 'b', 'c'};                        // item L = 3, M = 0; end bit
    // The capacity is exactly the three bytes the image's header declares.
    int result = 0;
    Bytes out = unpackedRA(image, 3, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, bytesOf("abc"));

    Bytes wrongSum = image;
    // Index 10 is the first byte of the stored checksum, 0x26, the value the checksum test above
    // expects for "abc". The stream is untouched, so only the checksum comparison can reject this
    // image.
    wrongSum[10] ^= 1;
    unpackedRA(wrongSum, 3, &result);
    EXPECT_EQ(result, 0) << "a wrong checksum must make the data invalid";
}

TEST(UnpackJR, HandBuiltImageOfOneLiteral) {
    // Bits 0 (literal), then 1 1 1 1 and bit 0 of the end mark, in the first word;
    // the literal byte and the end mark's zero byte follow the word.
    const Bytes image = {'J', 'R', 0, 0, 1, 0, 0, 0, 0x00, 0x78, 'X', 0x00};
    int result = 0;
    // The JR decoder is always given N plus JR_SLACK bytes of room. Only byte 0 is checked,
    // because the slack beyond N is scratch space.
    Bytes out = unpackedJR(image, 1 + JR_SLACK, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out[0], 'X');
}

TEST(UnpackRA, ItemsMatchesAndBlocks) {
    const auto literalOnly = lengths(256, {{0, 1}, {1, 1}});
    // One literal, then a match of distance 1 and length 10: eleven equal bytes.
    {
        // item takes literal bytes, their count, a match length and a distance. A distance of 1
        // repeats the last byte, so one 'q' plus ten copies gives eleven.
        RaWriter writer;
        writer.beginBlock(1, lengths(256, {{10, 1}, {0, 1}}), literalOnly, lengths(17, {{0, 1}}));
        const std::uint8_t q = 'q';
        writer.item(&q, 1, 10, 1);
        Bytes expected(11, 'q');
        int result = 0;
        // finish is given the bytes the image should decode to, and the header's size and checksum
        // are written from them.
        Bytes out = unpackedRA(writer.finish(expected.data(), expected.size()), expected.size(), &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(out, expected);
    }
    // The longest match: 255 + (3 * 256 + 255) = 1278.
    {
        RaWriter writer;
        writer.beginBlock(1, lengths(256, {{255, 1}, {0, 1}}), lengths(256, {{2, 1}, {0, 1}}),
                          lengths(17, {{1, 1}, {0, 1}}));
        const std::uint8_t two[] = {7, 9};
        writer.item(two, 2, RA_MAX_MATCH, 2);
        Bytes expected;
        while (expected.size() < 2 + RA_MAX_MATCH) expected.push_back(expected.size() % 2 ? 9 : 7);
        int result = 0;
        Bytes out = unpackedRA(writer.finish(expected.data(), expected.size()), expected.size(), &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(out, expected);
    }
    // A second block whose trees give other codes: they apply from its first item.
    {
        RaWriter writer;
        writer.beginBlock(1, lengths(256, {{0, 1}}), lengths(256, {{2, 1}, {5, 1}}), lengths(17, {{0, 1}}));
        writer.item(reinterpret_cast<const std::uint8_t*>("ab"), 2, 0, 0);
        // These trees mix 2-bit and 1-bit codes, so output can only come out right if the decoder
        // rebuilds its tables at the block boundary instead of keeping the first block's one-bit
        // codes.
        writer.beginBlock(2, lengths(256, {{0, 2}, {4, 2}, {6, 1}}), lengths(256, {{1, 1}, {3, 1}}),
                          lengths(17, {{2, 2}, {3, 2}, {0, 1}}));
        writer.item(reinterpret_cast<const std::uint8_t*>("c"), 1, 4, 3);    // "c", then "abca"
        writer.item(reinterpret_cast<const std::uint8_t*>("xyz"), 3, 6, 5);  // distance 5, length 6
        Bytes expected = bytesOf("abcabcaxyz");
        // Worked: at size 10 the source is expected[5] = 'c', then 'a', 'x', 'y', 'z'. Because the
        // length 6 exceeds the distance 5, the sixth copy reads the 'c' just written, so the tail
        // is "caxyzc".
        for (int i = 0; i < 6; ++i) expected.push_back(expected[expected.size() - 5]);
        int result = 0;
        Bytes out = unpackedRA(writer.finish(expected.data(), expected.size()), expected.size(), &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(out, expected);
    }
}

TEST(UnpackRA, InvalidImagesGiveZero) {
    const auto one = lengths(256, {{0, 1}, {1, 1}});
    const auto dist = lengths(17, {{0, 1}, {3, 1}});
    struct Case {
        const char* what;
        Bytes image;
        std::size_t capacity;
    };
    std::vector<Case> cases;
    {
        RaWriter writer;  // item count 0
        writer.bit(1);
        writer.byte(0);
        writer.byte(0);
        // finish(nullptr, 0) declares nothing to decode and the destination is empty, so the
        // result rests on the stream alone.
        cases.push_back({"zero item count", writer.finish(nullptr, 0), 0});
    }
    {
        RaWriter writer;  // a one-node tree whose entry names node 1
        // The stream is written bit by bit with no beginBlock, so the malformed tree reaches the
        // decoder exactly as given.
        writer.bit(1);
        writer.byte(1);
        writer.byte(0);
        writer.byte(1);
        writer.bits(0, 3);
        writer.bits(0, 3);
        writer.bit(0);
        writer.bits(1, 1);
        writer.bit(1);
        writer.bits(0, 1);
        cases.push_back({"child outside its tree", writer.finish(nullptr, 0), 0});
    }
    {
        RaWriter writer;  // a distance tree of 17 nodes
        writer.bit(1);
        writer.byte(1);
        writer.byte(0);
        // Two one-node trees come first, so the 17-node tree is the third one read.
        for (int tree = 0; tree < 2; ++tree) {
            writer.byte(1);
            writer.bits(0, 6);
            writer.bits(0b1010, 4);
        }
        writer.byte(17);
        writer.bits(0, 6);
        // Each node has two entries, so 17 nodes need 34 of them.
        for (int entry = 0; entry < 34; ++entry) writer.bits(0b10, 2);
        writer.bits(0, 3);
        cases.push_back({"distance tree over 16 nodes", writer.finish(nullptr, 0), 0});
    }
    {
        RaWriter writer;
        writer.beginBlock(1, lengths(256, {{0, 1}, {3, 1}}), one, dist);
        // One literal, then a match of length 3 at distance 5, with only one byte written before
        // it. With "aaaa" as the expected output the size and checksum are right, so the distance
        // alone must cause the rejection.
        writer.item(reinterpret_cast<const std::uint8_t*>("a"), 1, 3, 5);
        const Bytes expected = bytesOf("aaaa");
        cases.push_back({"distance before the output's start", writer.finish(expected.data(), 4), 4});
    }
    {
        RaWriter writer;
        writer.beginBlock(1, lengths(256, {{0, 1}, {3, 1}}), one, dist);
        writer.item(reinterpret_cast<const std::uint8_t*>("a"), 1, 0, 0);
        // The checksum matches the zeroed destination: only the count is wrong.
        const Bytes expected = {'a', 0};
        cases.push_back({"fewer bytes than N", writer.finish(expected.data(), 2), 2});
    }
    {
        const Bytes data(100, 'z');
        // The image declares 100 bytes but the destination holds 99, one short.
        cases.push_back({"destination smaller than N", packRA(data.data(), data.size()), 99});
    }
    for (const Case& c : cases) {
        int result = -1;
        unpackedRA(c.image, c.capacity, &result);
        EXPECT_EQ(result, 0) << c.what;
    }
}

// Every cut of a valid image and every single flipped byte: never a crash or
// an overrun (the sanitizers watch), and a cut image is never valid.
TEST(UnpackRA, CutAndDamagedImagesStayInBounds) {
    std::mt19937 random(5);
    Bytes data(3000);
    // Where i % 97 is below 50 the byte cycles through 0 to 6, and elsewhere it is random, so the
    // image holds both matches and literals.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 97 < 50 ? i % 7 : random());
    Bytes image = packRA(data.data(), data.size());
    // The cuts run from the empty image through every prefix short of the whole image, header-only
    // prefixes included.
    for (std::size_t cut = 0; cut < image.size(); ++cut) {
        Bytes shorter(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
        Bytes out(data.size());
        EXPECT_EQ(unpackRA(out.data(), out.size(), shorter.data(), shorter.size()), 0) << "cut at " << cut;
    }
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = image;
        // The offset skips the header, so the stored size keeps matching the 3000-byte
        // destination. XOR by 1 to 255 always changes the byte. The result is not checked; only
        // staying in bounds is.
        damaged[RA_HEADER_SIZE + random() % (damaged.size() - RA_HEADER_SIZE)] ^= static_cast<std::uint8_t>(1 + random() % 255);
        Bytes out(data.size());
        unpackRA(out.data(), out.size(), damaged.data(), damaged.size());
    }
}

TEST(UnpackJR, CommandsOfTheStream) {
    // Literal runs of 72 (v = 15) and 12 (v = 0) bytes, and a command that does nothing.
    Bytes data;
    for (int i = 0; i < 84; ++i) data.push_back(static_cast<std::uint8_t>(i * 3));
    // N is 85: the 84 run bytes plus the final literal 0xEE.
    JrWriter writer(static_cast<std::uint32_t>(data.size() + 1));
    // Runs here are multiples of 4 from 12 to 72, the lengths the comment above pairs with v = 0
    // and v = 15.
    writer.literalRun(data.data(), 72);
    writer.noOperation();
    writer.literalRun(data.data() + 72, 12);
    writer.noOperation();
    writer.literal(0xEE);
    data.push_back(0xEE);
    int result = 0;
    // After the resize, only the first N of the N + JR_SLACK bytes are compared.
    Bytes out = unpackedJR(writer.finish(), data.size() + JR_SLACK, &result);
    EXPECT_EQ(result, 1);
    out.resize(data.size());
    EXPECT_EQ(out, data);
}

TEST(UnpackJR, EveryLengthAndDistanceCode) {
    // A 5000-byte prefix, then one match for each length code and each high
    // part of the distance (0 to 15, the last reaching back 4096 bytes).
    std::mt19937 random(9);
    Bytes expected(5000);
    for (auto& b : expected) b = static_cast<std::uint8_t>(random());
    // The size is 0 for now. The real N is only known once the matches below have been appended to
    // expected, and it is patched into the header before unpacking.
    JrWriter writer(0);
    // Worked: 5000 = 69 × 72 + 32, so every chunk, including the last one of 32 bytes, passes the
    // multiple-of-4, at-least-12 test and goes out as a literal run. Single literals would only be
    // used for a tail that fails that test.
    for (std::size_t i = 0; i < expected.size(); i += 72) {
        std::size_t n = std::min<std::size_t>(72, expected.size() - i);
        if (n % 4 == 0 && n >= 12) {
            writer.literalRun(expected.data() + i, static_cast<int>(n));
        } else {
            for (std::size_t j = 0; j < n; ++j) writer.literal(expected[i + j]);
        }
    }
    // The expectation copies one byte at a time from distance back, so an overlapping match such
    // as match(2, 1) repeats the byte it has just produced.
    auto match = [&](int length, int distance) {
        writer.match(length, distance);
        for (int i = 0; i < length; ++i) expected.push_back(expected[expected.size() - static_cast<std::size_t>(distance)]);
    };
    match(2, 256);
    match(2, 1);
    for (int length = 3; length <= 9; ++length) match(length, 100 + length);
    match(JR_MAX_MATCH, 3000);
    // distance − 1 is high × 256 + 255, so high 15 gives a distance of 4096.
    for (int high = 0; high < 16; ++high) match(4, high * 256 + 256);  // low byte 255
    Bytes image = writer.finish();
    // Bytes 4 to 7 of the header hold N little-endian, as in the hand-built image, where they are
    // 1, 0, 0, 0.
    writeLe32(image.data() + 4, static_cast<std::uint32_t>(expected.size()));
    int result = 0;
    Bytes out = unpackedJR(image, expected.size() + JR_SLACK, &result);
    EXPECT_EQ(result, 1);
    out.resize(expected.size());
    EXPECT_EQ(out, expected);
}

TEST(UnpackJR, InPlaceAtTheEndOfItsDestination) {
    Bytes data;
    for (int i = 0; i < 20000; ++i) data.push_back(static_cast<std::uint8_t>((i * i) % 251 < 120 ? i % 13 : 'k'));
    const Bytes image = packJR(data.data(), data.size());
    const std::size_t capacity = data.size() + JR_SLACK;
    ASSERT_LE(image.size(), capacity);
    Bytes buffer(capacity);
    // The image sits at the very end of the destination, so output written from the start moves
    // toward input that has not been read yet.
    std::memcpy(buffer.data() + capacity - image.size(), image.data(), image.size());
    EXPECT_EQ(unpackJR(buffer.data() + capacity - image.size(), image.size(), buffer.data(), capacity), 1);
    buffer.resize(data.size());
    EXPECT_EQ(buffer, data) << "unpacking in place must give what unpacking from a separate block gives";
    // jrUnpacksInPlace must agree with what the in-place decode just did.
    EXPECT_TRUE(jrUnpacksInPlace(image));

    // Random bytes after zeros: the image fits its destination, but the noise
    // grows by more than the 16 bytes of slack when packed, so the output would
    // overtake input still to be read. The decoder says so instead of giving garbage.
    std::mt19937 random(3);
    Bytes noise(3000, 0);
    for (int i = 0; i < 2000; ++i) noise.push_back(static_cast<std::uint8_t>(random()));
    const Bytes noisy = packJR(noise.data(), noise.size());
    int separate = 0;
    // unpackedJR returns the destination cut to N + JR_SLACK. A result of 1 here shows the image
    // itself is sound, so the failure below comes only from the overlap.
    EXPECT_EQ(unpackedJR(noisy, noise.size() + JR_SLACK, &separate).size(), noise.size() + JR_SLACK);
    EXPECT_EQ(separate, 1);
    Bytes place(noise.size() + JR_SLACK);
    ASSERT_LE(noisy.size(), place.size());
    std::memcpy(place.data() + place.size() - noisy.size(), noisy.data(), noisy.size());
    // The layout is the same as before, but here the decoder must return 0.
    EXPECT_EQ(unpackJR(place.data() + place.size() - noisy.size(), noisy.size(), place.data(), place.size()), 0);
    EXPECT_FALSE(jrUnpacksInPlace(noisy));
}

TEST(UnpackJR, MalformedImagesStayInBounds) {
    struct Case {
        const char* what;
        Bytes image;
        std::size_t capacity;
    };
    std::vector<Case> cases;
    {
        JrWriter writer(3);
        // A match with no output before it.
        writer.match(3, 1);
        cases.push_back({"match before the output's start", writer.finish(), 3 + JR_SLACK});
    }
    {
        JrWriter writer(1);
        // Forty literals against N = 1, far beyond the 17 bytes that N + JR_SLACK allows.
        for (int i = 0; i < 40; ++i) writer.literal('a');
        cases.push_back({"more output than N + 16", writer.finish(), 1 + JR_SLACK});
    }
    {
        JrWriter writer(1000);
        writer.literal('a');
        // The stream wants 1 + JR_MAX_MATCH bytes, but the capacity is 50, far below the declared
        // N of 1000.
        writer.match(JR_MAX_MATCH, 1);
        cases.push_back({"output beyond a small capacity", writer.finish(), 50});
    }
    {
        JrWriter writer(5);
        writer.literal('a');
        cases.push_back({"end mark after fewer than N bytes", writer.finish(), 5 + JR_SLACK});
    }
    {
        JrWriter writer(2);
        writer.literal('a');
        writer.literal('b');
        Bytes image = writer.finish();
        // The last byte belongs to the end mark, like the zero byte that closes the hand-built
        // image.
        image.pop_back();
        cases.push_back({"end mark cut off", image, 2 + JR_SLACK});
    }
    for (const Case& c : cases) {
        int result = -1;
        unpackedJR(c.image, c.capacity, &result);
        EXPECT_EQ(result, 0) << c.what;
    }

    std::mt19937 random(11);
    Bytes data(2500);
    // 30 of every 61 bytes are 'r', and the rest are random.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 61 < 30 ? 'r' : random());
    Bytes image = packJR(data.data(), data.size());
    for (std::size_t cut = 0; cut < image.size(); ++cut) {
        Bytes shorter(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
        int result = -1;
        unpackedJR(shorter, data.size() + JR_SLACK, &result);
        EXPECT_EQ(result, 0) << "cut at " << cut;
    }
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = image;
        // As in the RA test, the header is spared and the result is left unchecked.
        damaged[JR_HEADER_SIZE + random() % (damaged.size() - JR_HEADER_SIZE)] ^= static_cast<std::uint8_t>(1 + random() % 255);
        int result = -1;
        unpackedJR(damaged, data.size() + JR_SLACK, &result);
    }
}

TEST(Packers, RoundTripBothFormats) {
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        const Bytes& data = sample.data;
        Bytes ra = packRA(data.data(), data.size());
        int result = 0;
        // RA gets exactly N bytes of room; JR below gets N + JR_SLACK and is cut back to N before
        // comparing.
        Bytes out = unpackedRA(ra, data.size(), &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(out, data);

        Bytes jr = packJR(data.data(), data.size());
        out = unpackedJR(jr, data.size() + JR_SLACK, &result);
        EXPECT_EQ(result, 1);
        out.resize(data.size());
        EXPECT_EQ(out, data);

        // Both stay within a byte per 64 of the input plus their headers on
        // noise, and shrink repeats to a fraction.
        EXPECT_LE(ra.size(), data.size() + data.size() / 64 + 64);
        // Worked: for the 30000-byte random sample the limit is 30000 + 468 + 64 = 30532.
        EXPECT_LE(jr.size(), data.size() + data.size() / 64 + 64);
        if (std::string(sample.name) == "all same") {
            // For the 70000 equal bytes, RA must stay under 700 bytes and JR under 3500.
            EXPECT_LT(ra.size(), data.size() / 100);
            EXPECT_LT(jr.size(), data.size() / 20);
        }
    }
}

// The decoders' fast paths (lookup tables, word reads, piecewise copies, the
// loops that skip checks where the input and output are known to be long
// enough) against the plain reference decoder kept for the fuzz targets, on
// every sample packed both ways and on seeded damage of each: flipped bytes,
// a changed size, a cut tail. Same result always; same output when valid.
TEST(UnpackFastPath, AgreesWithThePlainReference) {
    std::mt19937 random(38);
    // The image is taken by value, so ra and jr stay as packed for the next round.
    auto damaged = [&random](Bytes image, int kind) {
        // Images this short, such as the tiny samples, come back unchanged for every kind.
        if (image.size() <= JR_HEADER_SIZE + 4) return image;
        // at is drawn for every kind, so the random sequence advances the same way whichever
        // branch runs. at never falls inside the first JR_HEADER_SIZE bytes.
        std::size_t at = JR_HEADER_SIZE + random() % (image.size() - JR_HEADER_SIZE);
        switch (kind) {
        case 0: break;  // as packed
        case 1: image[at] ^= static_cast<std::uint8_t>(1 + random() % 255); break;
        case 2:
            for (int i = 0; i < 8; ++i) image[JR_HEADER_SIZE + random() % (image.size() - JR_HEADER_SIZE)] = 0;
            break;
        // Adds 1 to 40 to the size stored in bytes 4 to 7, which both formats read from there.
        case 3: writeLe32(image.data() + 4, readLe32(image.data() + 4) + 1 + random() % 40); break;
        // Cutting at at keeps the header and drops the rest.
        default: image.resize(at); break;
        }
        return image;
    };
    int compared = 0;
    for (const Sample& sample : samples()) {
        const Bytes& data = sample.data;
        const Bytes ra = packRA(data.data(), data.size());
        const Bytes jr = packJR(data.data(), data.size());
        for (int kind = 0; kind < 5; ++kind) {
            for (int round = 0; round < (kind == 0 ? 1 : 6); ++round) {
                SCOPED_TRACE(std::string(sample.name) + ", damage " + std::to_string(kind));
                const Bytes raImage = damaged(ra, kind);
                // n comes from the possibly changed header, and is 0 for an image too short to
                // hold it.
                std::size_t n = raImage.size() >= 8 ? readLe32(raImage.data() + 4) : 0;
                // Capped at 200000 so that a raised size cannot demand a huge buffer. For a larger
                // n the destination is short, and both decoders must still agree.
                std::size_t capacity = n < 200000 ? n : 200000;
                Bytes fast(capacity), plain(capacity);
                int fastResult = unpackRA(fast.data(), capacity, raImage.data(), raImage.size());
                int plainResult = reference::unpackRA(plain.data(), capacity, raImage.data(), raImage.size());
                ASSERT_EQ(fastResult, plainResult) << "RA";
                if (fastResult == 1) {
                    ASSERT_EQ(fast, plain) << "RA";
                }
                // The file decoder reads the same image through a handle.
                memfiles::install({{"image.ra", raImage.data(), raImage.size()}});
                int handle = FileOpenRead("image.ra");
                ASSERT_GE(handle, 0);
                Bytes fromFile(capacity);
                int fileResult = unpackRAFile(fromFile.data(), capacity, handle);
                FileClose(handle);
                FileSetReadSource(nullptr);
                // The top bit of the first byte after the header is the start bit.
                bool startBit = raImage.size() > RA_HEADER_SIZE && (raImage[RA_HEADER_SIZE] & 0x80) != 0;
                // The file decoder gives 0 when N is 0 or the start bit is clear, whatever the
                // plain decoder says; otherwise it must match the plain decoder.
                ASSERT_EQ(fileResult, n > 0 && startBit ? plainResult : 0) << "RA from a handle";
                if (fileResult == 1) {
                    ASSERT_EQ(fromFile, plain) << "RA from a handle";
                }

                const Bytes jrImage = damaged(jr, kind);
                n = jrImage.size() >= 8 ? readLe32(jrImage.data() + 4) : 0;
                // The same cap as for RA, plus JR's slack.
                capacity = (n < 200000 ? n : 200000) + JR_SLACK;
                fast.assign(capacity, 0);
                plain.assign(capacity, 0);
                fastResult = unpackJR(jrImage.data(), jrImage.size(), fast.data(), capacity);
                plainResult = reference::unpackJR(jrImage.data(), jrImage.size(), plain.data(), capacity);
                ASSERT_EQ(fastResult, plainResult) << "JR";
                if (fastResult == 1) {
                    // Bytes past n are slack and are not compared.
                    ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + n, plain.begin())) << "JR";
                }
                // In place, ending at N + 16 and at N.
                for (std::size_t end : {capacity, capacity - JR_SLACK}) {
                    if (jrImage.size() > end) continue;
                    // Both decoders get identical buffers, because in place the result depends on
                    // where output overtakes input.
                    Bytes placeFast(capacity, 0), placePlain(capacity, 0);
                    std::copy(jrImage.begin(), jrImage.end(), placeFast.begin() + (end - jrImage.size()));
                    std::copy(jrImage.begin(), jrImage.end(), placePlain.begin() + (end - jrImage.size()));
                    fastResult = unpackJR(placeFast.data() + (end - jrImage.size()), jrImage.size(), placeFast.data(),
                                          capacity);
                    plainResult = reference::unpackJR(placePlain.data() + (end - jrImage.size()), jrImage.size(),
                                                      placePlain.data(), capacity);
                    ASSERT_EQ(fastResult, plainResult) << "JR in place ending at " << end;
                    if (fastResult == 1) {
                        ASSERT_TRUE(std::equal(placeFast.begin(), placeFast.begin() + n, placePlain.begin()));
                    }
                }
                ++compared;
            }
        }
        EXPECT_EQ(unpackChecksum(data.data(), data.size()), reference::unpackChecksum(data.data(), data.size()))
            << sample.name;
    }
    // Each sample runs 1 undamaged round plus 6 rounds for each of the four damage kinds, 25
    // rounds in all, times 7 samples.
    EXPECT_EQ(compared, 7 * 25);
}

TEST(InspectPacked, LoadSizesAndImpossibleHeaders) {
    // An 8-byte header: the magic in bytes 0 and 1, zeros in bytes 2 and 3, and the size
    // little-endian in bytes 4 to 7.
    auto head = [](const char* magic, std::uint32_t size) {
        Bytes h(8, 0);
        h[0] = static_cast<std::uint8_t>(magic[0]);
        h[1] = static_cast<std::uint8_t>(magic[1]);
        writeLe32(h.data() + 4, size);
        return h;
    };
    struct Case {
        const char* what;
        Bytes head;
        std::uint64_t stored;
        PackedKind kind;
        std::uint32_t loadSize;
    };
    // loadSize is the stored size for plain files, N for RA, N + 16 for JR, and 0 when the header
    // cannot be right for the stored size.
    const Case cases[] = {
        {"plain", bytesOf("plain te"), 10, PackedKind::Plain, 10},
        {"one byte", bytesOf("J"), 1, PackedKind::Plain, 1},
        {"JR", head("JR", 1000), 200, PackedKind::JR, 1016},
        {"RA", head("RA", 1000), 200, PackedKind::RA, 1000},
        {"JR cut inside its header", head("JR", 10), 7, PackedKind::JR, 0},
        {"RA cut inside its header", head("RA", 10), 11, PackedKind::RA, 0},
        {"JR larger than its stream can make", head("JR", 0xFFFFFFF8u), 100, PackedKind::JR, 0},
        {"JR whose N + 16 passes 32 bits", head("JR", 0xFFFFFFF8u), 0xFFFFFFFFu, PackedKind::JR, 0},
        {"RA larger than its stream can make", head("RA", 1000000), 20, PackedKind::RA, 0},
        {"JR at the most its stream can make", head("JR", 263 * 8), 8 + 21, PackedKind::JR, 263 * 8 + 16},
    };
    // Worked: for JR at the limit, 29 stored bytes leave 21 after the 8-byte header, which may
    // claim up to 263 × 8 = 2104 bytes, so loadSize is 2120. For 0xFFFFFFF8, adding 16 gives
    // 0x100000008, which passes 32 bits, so the answer is 0 rather than the wrapped 8.
    for (const Case& c : cases) {
        PackedInfo info = inspectPacked(c.head.data(), c.head.size(), c.stored);
        EXPECT_EQ(info.kind, c.kind) << c.what;
        EXPECT_EQ(info.loadSize, c.loadSize) << c.what;
    }
}
