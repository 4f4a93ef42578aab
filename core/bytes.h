// Byte-order helpers: every file and network format is read and written
// field by field through these, never by copying a structure's memory.
// Little-endian for most formats; big-endian for shapes and ILBM pictures.
// Readers of stored files and peers' messages go through ByteReader, whose
// one bounds check covers every field; the raw-pointer helpers below serve
// writers and code that already holds a checked span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The cursor's bounds check runs for every field: in the fuzz build its
// coverage callbacks took a third of the war-block target's time, while the
// readers' own checks of failed() already tell the fuzzer of a short read.
#if defined(__clang__)
#define Q71_NO_FUZZ_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define Q71_NO_FUZZ_COVERAGE
#endif

inline std::uint16_t readLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t readLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t readBe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t readBe32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

inline void writeLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void writeLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void writeBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
inline void writeBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// A read cursor over [data, data + size). Every read checks the bytes left:
// a short read returns 0 (or null), consumes nothing and sets the failed flag,
// which stays set, so a reader checks once after a run of fields and turns a
// failure into its own message. The cursor never reads outside its span.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, std::size_t size)
        : begin_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0) {}

    Q71_NO_FUZZ_COVERAGE std::uint8_t u8() {
        const std::uint8_t* p = take(1);
        return p ? p[0] : 0;
    }
    Q71_NO_FUZZ_COVERAGE std::uint16_t u16le() {
        const std::uint8_t* p = take(2);
        return p ? readLe16(p) : 0;
    }
    Q71_NO_FUZZ_COVERAGE std::uint32_t u32le() {
        const std::uint8_t* p = take(4);
        return p ? readLe32(p) : 0;
    }
    Q71_NO_FUZZ_COVERAGE std::uint16_t u16be() {
        const std::uint8_t* p = take(2);
        return p ? readBe16(p) : 0;
    }
    Q71_NO_FUZZ_COVERAGE std::uint32_t u32be() {
        const std::uint8_t* p = take(4);
        return p ? readBe32(p) : 0;
    }
    // Signed forms: the same bytes, two's complement.
    std::int16_t s16le() { return static_cast<std::int16_t>(u16le()); }
    std::int32_t s32le() { return static_cast<std::int32_t>(u32le()); }
    std::int16_t s16be() { return static_cast<std::int16_t>(u16be()); }
    std::int32_t s32be() { return static_cast<std::int32_t>(u32be()); }

    // The next n bytes, or null (and failed) when fewer are left.
    const std::uint8_t* bytes(std::size_t n) { return take(n); }
    // Copies the next n bytes into out; on a short read out is left alone.
    Q71_NO_FUZZ_COVERAGE bool copy(void* out, std::size_t n) {
        const std::uint8_t* p = take(n);
        if (!p) return false;
        if (n > 0) std::memcpy(out, p, n);
        return true;
    }
    // Steps over n bytes; false (and failed) when fewer are left.
    bool skip(std::size_t n) { return take(n) != nullptr; }
    // Moves to an absolute offset within the span; false (and failed) beyond its end.
    bool seek(std::size_t offset) {
        if (offset > size_) {
            failed_ = true;
            return false;
        }
        pos_ = offset;
        return true;
    }

    std::size_t remaining() const { return size_ - pos_; }
    std::size_t offset() const { return pos_; }
    std::size_t size() const { return size_; }
    bool failed() const { return failed_; }
    bool ok() const { return !failed_; }

private:
    Q71_NO_FUZZ_COVERAGE const std::uint8_t* take(std::size_t n) {
        if (n > size_ - pos_) {
            failed_ = true;
            return nullptr;
        }
        const std::uint8_t* p = begin_ + pos_;
        pos_ += n;
        return p;
    }

    const std::uint8_t* begin_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    bool failed_ = false;
};
