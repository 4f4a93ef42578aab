// ILBM screenshot writer.
#include "core/ilbm.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "core/bytes.h"
#include "core/fatal.h"
#include "core/files.h"

namespace {

constexpr std::size_t MAX_STRETCH = 128;  // longest run or literal stretch one count byte holds
constexpr int PLANES = 8;
constexpr int PALETTE_BYTES = 768;
// The colour written for every entry when there is no palette.
constexpr std::uint8_t NO_PALETTE_RGB[3] = {40, 80, 120};

// Literal stretches of the whole row, at most 128 bytes each.
std::size_t storeLiteral(const std::uint8_t* row, std::size_t length, std::uint8_t* out) {
    // Each stretch of up to 128 bytes gets a count byte of n - 1, so 300 bytes become 129 + 129 +
    // 45 = 303.
    std::size_t written = 0;
    for (std::size_t i = 0; i < length; i += MAX_STRETCH) {
        const std::size_t n = std::min(MAX_STRETCH, length - i);
        out[written++] = static_cast<std::uint8_t>(n - 1);
        std::copy(row + i, row + i + n, out + written);
        written += n;
    }
    return written;
}

// Writes the bytes or closes the file and stops the program.
bool writeOrFail(const void* data, long count, int handle) {
    // A short write closes the handle before the fatal report, so the file is never left open.
    if (FileWrite(data, count, handle) != count) {
        FileClose(handle);
        FatalError("couldn't write .lbm picture");
        return false;  // only when the reporter returns (re-entered fatal path)
    }
    return true;
}

}  // namespace

// Each row is encoded as runs and literal stretches. A run of n equal bytes (2 to 128) becomes the
// count byte 1 - n and the byte. A literal stretch of n bytes becomes n - 1 and the bytes. For
// example, {5,5,5,7} gives 0xFE 5 0x00 7, which is four bytes, so it is kept.
std::size_t byteRunCompress(const std::uint8_t* row, std::size_t length, std::uint8_t* out) {
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < length) {
        if (i + 1 < length && row[i] == row[i + 1]) {
            std::size_t n = 2;
            while (i + n < length && row[i + n] == row[i] && n < MAX_STRETCH) {
                ++n;
            }
            out[written++] = static_cast<std::uint8_t>(1 - static_cast<int>(n));
            out[written++] = row[i];
            i += n;
        } else {
            // Up to the first pair of equal neighbours or the row's end.
            std::size_t j = i + 1;
            // The stretch stops before a pair of equal neighbours so that the pair can start a
            // run. It also stops at 128 bytes, the most one count byte can describe.
            while (j < length && !(j + 1 < length && row[j] == row[j + 1]) && j - i < MAX_STRETCH) {
                ++j;
            }
            const std::size_t n = j - i;
            out[written++] = static_cast<std::uint8_t>(n - 1);
            std::copy(row + i, row + j, out + written);
            written += n;
            i = j;
        }
    }
    // When the mixed encoding came out longer than the row, the row is written again as plain
    // literal stretches. Those cost length plus one byte per 128.
    if (written > length) {
        written = storeLiteral(row, length, out);
    }
    return written;
}

namespace {
ScreenReader screen = {};
}  // namespace

void SetScreenReader(const ScreenReader& reader) { screen = reader; }

void SaveScreenLbm(const char* fileName, const std::uint8_t* palette, int paletteMode) {
    const std::int32_t width = screen.width ? screen.width() : 0;
    const std::int32_t height = screen.height ? screen.height() : 0;
    // Only width / 8 bytes per plane row are produced, so 8 * planeRow pixels are read per row. A
    // width that is not a multiple of 8 loses its last width % 8 columns.
    const std::size_t planeRow = width > 0 ? static_cast<std::size_t>(width) / 8 : 0;
    const std::int32_t rows = height > 0 ? height : 0;

    const int handle = FileOpenWrite(fileName);
    if (handle < 0) {
        FatalError("couldn't create %s", fileName);
        return;
    }

    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> plane;
    std::vector<std::uint8_t> packed;
    try {
        // packed holds all eight compressed planes of one row back to back, so its size is eight
        // times the per-plane bound.
        pixels.resize(planeRow * 8);
        plane.resize(planeRow);
        packed.resize(PLANES * byteRunBound(planeRow));
    } catch (const std::bad_alloc&) {
        FileClose(handle);
        FatalError("writeiff: not enough stackspace");
        return;
    }

    // The header is built in memory with placeholder sizes for FORM and BODY. They are patched by
    // seeking once the body length is known.
    std::uint8_t header[LBM_HEADER_BYTES] = {};
    std::uint8_t* p = header;
    const auto tag = [&p](const char* text) {
        std::copy(text, text + 4, p);
        p += 4;
    };
    const auto be32 = [&p](std::uint32_t v) {
        writeBe32(p, v);
        p += 4;
    };
    const auto be16 = [&p](std::uint32_t v) {
        writeBe16(p, static_cast<std::uint16_t>(v));
        p += 2;
    };
    const auto byte = [&p](std::uint8_t v) { *p++ = v; };
    tag("FORM");
    be32(LBM_FORM_PLACEHOLDER);
    tag("ILBM");
    tag("BMHD");
    be32(20);
    // The static_cast keeps only the low 16 bits of the size.
    be16(static_cast<std::uint32_t>(width));   // the low 16 bits of the target's size
    be16(static_cast<std::uint32_t>(height));
    be16(0);     // x origin
    be16(0);     // y origin
    byte(PLANES);
    byte(0);     // no masking
    byte(1);     // byte-run compression
    byte(0);     // pad
    be16(0);     // transparent colour
    byte(5);     // x aspect
    byte(6);     // y aspect
    be16(static_cast<std::uint32_t>(width));   // page width and height
    be16(static_cast<std::uint32_t>(height));
    tag("CMAP");
    be32(PALETTE_BYTES);
    // In 6-bit mode each entry is multiplied by 4, so 63 becomes 252. With no palette or an
    // unknown mode, every entry gets the fixed colour.
    for (int i = 0; i < PALETTE_BYTES; ++i) {
        if (palette == nullptr || (paletteMode != LBM_PALETTE_RGB && paletteMode != LBM_PALETTE_6BIT)) {
            byte(NO_PALETTE_RGB[i % 3]);
        } else if (paletteMode == LBM_PALETTE_6BIT) {
            byte(static_cast<std::uint8_t>(palette[i] * 4));
        } else {
            byte(palette[i]);
        }
    }
    tag("BODY");
    be32(LBM_BODY_PLACEHOLDER);
    if (!writeOrFail(header, LBM_HEADER_BYTES, handle)) {
        return;
    }

    std::uint32_t count = 0;
    for (std::int32_t y = 0; y < rows; ++y) {
        // Each row is read through the installed pixel reader before it is split into planes.
        for (std::size_t x = 0; x < pixels.size(); ++x) {
            pixels[x] = screen.pixel(static_cast<std::int32_t>(x), y);
        }
        std::size_t packedBytes = 0;
        for (int bit = 0; bit < PLANES; ++bit) {
            for (std::size_t j = 0; j < planeRow; ++j) {
                std::uint8_t b = 0;
                for (int k = 0; k < 8; ++k) {
                    // Plane bit is taken from each pixel, leftmost pixel into the highest bit. For
                    // example, pixels 1,0,0,0,0,0,0,1 give plane 0 the byte 0x81.
                    b = static_cast<std::uint8_t>((b << 1) | ((pixels[8 * j + k] >> bit) & 1));
                }
                plane[j] = b;
            }
            packedBytes += byteRunCompress(plane.data(), planeRow, packed.data() + packedBytes);
        }
        if (!writeOrFail(packed.data(), static_cast<long>(packedBytes), handle)) {
            return;
        }
        count += static_cast<std::uint32_t>(packedBytes);
    }

    // An IFF chunk of odd length is followed by one zero byte that is not counted in the chunk's
    // own size.
    const std::uint32_t pad = count & 1u;
    if (pad != 0) {
        const std::uint8_t zero = 0;
        if (!writeOrFail(&zero, 1, handle)) {
            return;
        }
    }
    std::uint8_t size[4];
    // The FORM size counts everything after its own field. That is "ILBM" (4), BMHD (8 + 20), CMAP
    // (8 + 768) and the BODY chunk header (8), 816 bytes in all, plus the body and its pad.
    writeBe32(size, 816 + count + pad);
    FileSeekStart(LBM_FORM_SIZE_OFFSET, handle);
    if (!writeOrFail(size, 4, handle)) {
        return;
    }
    writeBe32(size, count);
    FileSeekStart(LBM_BODY_SIZE_OFFSET, handle);
    if (!writeOrFail(size, 4, handle)) {
        return;
    }
    // A failing close is reported like a failed write, since buffered data may not have reached
    // the file.
    if (FileClose(handle) != 0) {
        FatalError("couldn't write .lbm picture");
    }
}
