// Packers for the two packed formats that core/unpack decodes ("RA" and "JR").
// The game never packs: the q71pack tool, the data builders and the tests do.
// The stream writers below are also the tools for building exact images by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Whole images, header included, with real matches (hash-chain match search).
std::vector<std::uint8_t> packRA(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> packJR(const std::uint8_t* data, std::size_t size);

// True when the JR image unpacks correctly in place: placed at the end of its
// own (N + 16)-byte destination, the output never overtakes unread input.
// Incompressible tails make this false; a builder then stores the file plain.
bool jrUnpacksInPlace(const std::vector<std::uint8_t>& image);

// Writes a JR stream command by command. Bits go into 16-bit words that are
// placed in the stream where the decoder takes them; bytes go in between.
class JrWriter {
public:
    explicit JrWriter(std::uint32_t unpackedSize);
    void literal(std::uint8_t byte);
    // 12 to 72 bytes, a multiple of 4.
    void literalRun(const std::uint8_t* bytes, int count);
    // length 2 (distance 1-256), 3-263 (distance 1-4096).
    void match(int length, int distance);
    void noOperation();  // byte 0 then bit 1: nothing happens
    // Writes the end mark and returns the image.
    std::vector<std::uint8_t> finish();

    // Raw access, for building malformed streams in tests.
    void bit(int value);
    void bits(std::uint32_t value, int count);  // most significant first
    void byte(std::uint8_t value);

private:
    void distance(int distance);
    std::vector<std::uint8_t> out_;
    std::size_t wordAt_ = 0;  // where the current bit word lies
    int bitsLeft_ = 0;        // free bits in it
};

// Writes an RA stream block by block. A code tree is given as the code length
// of each symbol (0 = unused); the writer builds the canonical tree from it.
class RaWriter {
public:
    RaWriter();
    // Starts a block of `items` items with these code lengths (256 entries for
    // the two length trees, 17 for the distance tree; symbols that an item uses
    // must have a length). Each call first writes a 1 bit: the start bit, then
    // "another block follows".
    void beginBlock(int items, const std::vector<int>& matchLengths,
                    const std::vector<int>& literalLengths, const std::vector<int>& distanceLengths);
    // One item: `literals` bytes copied, then a match (length 0 for none).
    void item(const std::uint8_t* literals, int count, int matchLength, int distance);
    // Writes the end bit and the header (N = size, the checksum of the size
    // bytes of data) and returns the image.
    std::vector<std::uint8_t> finish(const std::uint8_t* data, std::size_t size);

    // Raw access, for building malformed streams in tests.
    void bit(int value);
    void bits(std::uint32_t value, int count);
    void byte(std::uint8_t value);

    // A symbol's code: `length` bits (at most 32), most significant first.
    struct Code {
        std::uint32_t bits = 0;
        int length = 0;
    };
    // Writes the code of `value` in the given tree of the current block
    // (0 match length, 1 literal length, 2 distance); for raw items in tests.
    void symbol(int tree, int value);

private:
    void tree(const std::vector<int>& lengths, std::vector<Code>& codes);
    void code(const std::vector<Code>& codes, int value);
    std::vector<std::uint8_t> out_;
    std::size_t byteAt_ = 0;  // where the current bit byte lies
    int bitsLeft_ = 0;
    std::vector<Code> matchCodes_, literalCodes_, distanceCodes_;
};
