#include "core/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const std::uint8_t sample[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

// Each read at offset 4 of the eight bytes: the value in its width and
// order, and the offset it leaves.
struct FieldCase {
    const char* read;
    std::uint32_t (*take)(ByteReader&);
    std::uint32_t expected;
    std::size_t after;
};

const FieldCase fieldCases[] = {
    {"u8", [](ByteReader& r) -> std::uint32_t { return r.u8(); }, 0x05, 5},
    {"u16le", [](ByteReader& r) -> std::uint32_t { return r.u16le(); }, 0x0605, 6},
    {"u16be", [](ByteReader& r) -> std::uint32_t { return r.u16be(); }, 0x0506, 6},
    {"u32le", [](ByteReader& r) -> std::uint32_t { return r.u32le(); }, 0x08070605, 8},
    {"u32be", [](ByteReader& r) -> std::uint32_t { return r.u32be(); }, 0x05060708, 8},
};

}  // namespace

TEST(ByteReader, ReadsEachWidthAndOrder) {
    for (const FieldCase& c : fieldCases) {
        ByteReader reader(sample, sizeof sample);
        ASSERT_TRUE(reader.skip(4));
        EXPECT_EQ(c.take(reader), c.expected) << c.read;
        EXPECT_EQ(reader.offset(), c.after) << c.read;
        EXPECT_FALSE(reader.failed()) << c.read;
    }
    const std::uint8_t negative[] = {0xFE, 0xFF, 0xFF, 0xFF};
    ByteReader signedReader(negative, sizeof negative);
    EXPECT_EQ(signedReader.s16le(), -2);
    signedReader.seek(0);
    EXPECT_EQ(signedReader.s32le(), -2);
    signedReader.seek(0);
    EXPECT_EQ(signedReader.s16be(), static_cast<std::int16_t>(0xFEFF));
}

TEST(ByteReader, ReadsUpToTheEndAndNotPastIt) {
    // A read that ends exactly at the end succeeds; every read past it returns
    // 0, consumes nothing and sets the flag.
    for (const FieldCase& c : fieldCases) {
        const std::size_t width = c.after - 4;
        ByteReader exact(sample + 8 - width, width);
        EXPECT_NE(c.take(exact), 0u) << c.read << " ending at the end";
        EXPECT_FALSE(exact.failed()) << c.read;
        EXPECT_EQ(exact.remaining(), 0u);

        ByteReader shortBy1(sample, width - 1);
        EXPECT_EQ(c.take(shortBy1), 0u) << c.read << " one byte short";
        EXPECT_TRUE(shortBy1.failed()) << c.read;
        EXPECT_EQ(shortBy1.offset(), 0u) << c.read << " consumed bytes of a failed read";
    }
}

TEST(ByteReader, FailedFlagStaysSetAndLaterReadsStillWork) {
    ByteReader reader(sample, 3);
    EXPECT_EQ(reader.u32le(), 0u);
    EXPECT_TRUE(reader.failed());
    // What fits is still read, but the failure is not forgotten.
    EXPECT_EQ(reader.u16le(), 0x0201);
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.bytes(2), nullptr);
    EXPECT_FALSE(reader.skip(2));
    EXPECT_FALSE(reader.seek(4));
    EXPECT_EQ(reader.offset(), 2u);
    EXPECT_TRUE(reader.failed());
}

TEST(ByteReader, BytesCopySkipAndSeekStayInsideTheSpan) {
    ByteReader reader(sample, sizeof sample);
    const std::uint8_t* two = reader.bytes(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two, sample);
    std::uint8_t out[3] = {0xAA, 0xAA, 0xAA};
    EXPECT_TRUE(reader.copy(out, 3));
    EXPECT_EQ(out[2], 0x05);
    EXPECT_TRUE(reader.seek(8));
    EXPECT_EQ(reader.remaining(), 0u);
    std::uint8_t untouched[2] = {0xAA, 0xAA};
    EXPECT_FALSE(reader.copy(untouched, 1));
    EXPECT_EQ(untouched[0], 0xAA) << "a short copy leaves the output alone";
    EXPECT_TRUE(reader.failed());
    // A huge count cannot wrap the bounds check.
    ByteReader wide(sample, sizeof sample);
    wide.skip(1);
    EXPECT_EQ(wide.bytes(SIZE_MAX), nullptr);
    EXPECT_EQ(wide.offset(), 1u);
    // No span at all: every read fails.
    ByteReader none(nullptr, 100);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.u8(), 0);
    EXPECT_TRUE(none.failed());
}
