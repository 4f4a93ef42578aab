// Screenshot writer: saves the current drawing target as an IFF ILBM picture
// (eight bit planes, byte-run compressed, big-endian) through the file handle
// layer. The screenshot key command calls it with a free "SCRN%hd.LBM" name.
#pragma once

#include <cstddef>
#include <cstdint>

// Palette modes of SaveScreenLbm.
constexpr int LBM_PALETTE_RGB = 0;    // 256 stored red, green, blue bytes
constexpr int LBM_PALETTE_6BIT = 1;   // 256 triples of 6-bit values, written times 4
constexpr int LBM_PALETTE_NONE = 2;   // no palette: every colour is 40, 80, 120

// Offsets and sizes of the file's fixed part.
constexpr int LBM_HEADER_BYTES = 824;        // FORM, BMHD, CMAP and the BODY chunk header
constexpr int LBM_FORM_SIZE_OFFSET = 4;
constexpr int LBM_BODY_SIZE_OFFSET = 820;
constexpr std::uint32_t LBM_FORM_PLACEHOLDER = 66416;  // size fields while the rows are written
constexpr std::uint32_t LBM_BODY_PLACEHOLDER = 65600;

// How the screenshot reads the current drawing target, which belongs to the 3D
// engine: its start-up installs the reader. Until then the target is empty
// (0 x 0) and a screenshot holds only the header and palette.
struct ScreenReader {
    std::int32_t (*width)();   // pixels per row of the current target
    std::int32_t (*height)();  // rows of the current target
    // Byte at row y, column x; called only with 0 <= x < width, 0 <= y < height.
    std::uint8_t (*pixel)(std::int32_t x, std::int32_t y);
};
void SetScreenReader(const ScreenReader& reader);

// Writes the current drawing target (width / 8 bytes per plane row; pixels
// past a multiple of 8 are not stored) with the palette in the given mode.
// Fatal "couldn't create %s" when the file cannot be created, "couldn't write
// .lbm picture" on a short write, "writeiff: not enough stackspace" when the
// row buffers cannot be had.
void SaveScreenLbm(const char* fileName, const std::uint8_t* palette, int paletteMode);

// Room byteRunCompress needs for a row of `length` bytes.
constexpr std::size_t byteRunBound(std::size_t length) { return 2 * length + 2; }
// Byte-run compresses one plane row into out (byteRunBound(length) bytes) and
// returns the compressed length. A run of n >= 2 equal bytes becomes 1 - n
// and the byte; a literal stretch of n bytes, up to the next pair of equal
// neighbours, becomes n - 1 and the bytes. When that comes out longer than the
// row, the row is stored as literal stretches instead. Runs and stretches are
// cut at 128 bytes, which only rows wider than 128 bytes reach.
std::size_t byteRunCompress(const std::uint8_t* row, std::size_t length, std::uint8_t* out);
