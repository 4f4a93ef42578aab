/*
 * Reads 8-bit IFF ILBM/PBM and PCX picture files into Picture records and keeps up to 16 of them
 * decoded in a cache keyed by full path. GetPicture resolves a name with MakePicturePath. It
 * reuses a cached entry only while the file's stamp matches the one taken before the read;
 * otherwise it reads the whole file into memory and hands it to the reader chosen by extension.
 * The size, region, palette and show functions all go through GetPicture, so any call may evict or
 * reload entries. The region and show paths then scale the pixels through the stretch blitter's
 * source and destination settings.
 */
#include "render/picture.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/bytes.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "render/logbase.h"
#include "render/stretch.h"

// Written only by ShowPicture and LoadPicturePalette; a failed lookup leaves the previous palette
// in place.
Palette PicturePalette = {};

namespace {

// Pictures kept decoded, by full path, so that screens which cut many
// regions out of a few pictures (a menu's items and glows, in turns) decode
// each once. An entry is used again only while its file is as it was when it
// was read (DataFileStamp), so a changed file is read anew where the game
// loads it again. The least recently used entries go once the kept pixels
// pass PictureCacheBytes; the picture handed out last is always kept.
struct CachedPicture {
    Picture picture;       // name empty: a free entry
    DataFileStamp stamp;   // the file's state, taken before it was read
    std::uint64_t lastUse; // PictureUses at the last hand-out
};
// With the 4 MiB budget below, thirteen 640 x 480 pictures (307200 bytes each) fit before trimming
// starts; for small pictures the entry count limits the cache first.
constexpr int PictureCacheEntries = 16;
constexpr std::size_t PictureCacheBytes = 4u << 20;
CachedPicture pictureCache[PictureCacheEntries] = {};
// A rising use counter: a larger lastUse means a more recent hand-out. ResetPictures sets it back
// to 0.
std::uint64_t PictureUses = 0;
// The drive and directory used for bare names, worked out on first need by MakePicturePath and
// kept until ResetPictures.
char pictureDrive[DataPathMax] = {};
char pictureDirectory[DataPathMax] = {};
bool pictureDirectorySet = false;

// A decoder that writes past the row end changes this byte, which guardsKept detects.
constexpr std::uint8_t GUARD = 0x55;

// Both sides must be 1 to PICTURE_MAX_SIDE, so width x height is at most 8192 x 8192 = 67108864
// bytes.
bool sizeAccepted(std::int32_t width, std::int32_t height) {
    return width >= 1 && height >= 1 && width <= PICTURE_MAX_SIDE && height <= PICTURE_MAX_SIDE;
}

// The zeroing matters for ILBM, whose plane loop only ORs bits into each pixel.
std::uint8_t* allocPixels(std::int32_t width, std::int32_t height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    auto* pixels = static_cast<std::uint8_t*>(AllocMem(bytes));
    if (pixels != nullptr) std::memset(pixels, 0, bytes);
    return pixels;
}

// A row buffer with a guard byte in front of and behind the row and room
// for the longest run behind the second guard.
struct RowBuffer {
    std::uint8_t* block;
    std::int32_t length;
    // calloc zero-fills the row and the overrun room, and only the two guard bytes are set;
    // callers check block for null before use.
    RowBuffer(std::int32_t rowLength, std::int32_t longestRun) : length(rowLength) {
        block = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(rowLength) + 2 + longestRun, 1));
        if (block != nullptr) {
            block[0] = GUARD;
            block[rowLength + 1] = GUARD;
        }
    }
    ~RowBuffer() { std::free(block); }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;
    std::uint8_t* row() { return block + 1; }
    // True only when neither guard byte was overwritten; row() starts one byte in, just past the
    // leading guard.
    bool guardsKept() const { return block[0] == GUARD && block[length + 1] == GUARD; }
};

// One ILBM row of `length` bytes, plain or ByteRun1; a run that passes the
// row end is completed into the room behind it.
void decodeLbmRow(ByteReader& reader, int compression, std::uint8_t* row, std::int32_t length) {
    // Plain rows copy length bytes straight; the reader's failure flag is left for the caller to
    // check.
    if (compression == 0) {
        for (std::int32_t i = 0; i < length; ++i) row[i] = reader.u8();
        return;
    }
    // ByteRun1: n below 128 copies the next n+1 bytes, n above 128 repeats one byte 257-n times
    // (n=255 gives 2, n=129 gives 128), and n=128 does nothing. A run is never cut at the row end,
    // so writing can stop past length.
    std::int32_t at = 0;
    while (at < length) {
        const std::uint8_t n = reader.u8();
        if (reader.failed()) return;
        if (n < 128) {
            for (int i = 0; i <= n; ++i) row[at++] = reader.u8();
        } else if (n > 128) {
            const std::uint8_t value = reader.u8();
            for (int i = 0; i < 257 - n; ++i) row[at++] = value;
        }
    }
}

// Reads the whole file into a growing heap block in 64 KiB steps. bytes stays null and length 0
// when the file cannot be opened, and the caller frees bytes.
void loadFileImage(const char* path, std::uint8_t*& bytes, std::size_t& length) {
    bytes = nullptr;
    length = 0;
    DosHandle handle = dosOpen(path);
    if (handle < 0) return;
    std::size_t capacity = 0;
    for (;;) {
        // Capacity grows as 65536, 196608, 458752 ..., so there is always room for one more full
        // read; if realloc fails, the bytes read so far are kept.
        if (length + 65536 > capacity) {
            capacity = capacity * 2 + 65536;
            auto* grown = static_cast<std::uint8_t*>(std::realloc(bytes, capacity));
            if (grown == nullptr) break;
            bytes = grown;
        }
        // Past the end the reader pads with 0xFF: only the bytes it counts are kept.
        const std::uint32_t got = dosRead(bytes + length, 65536, handle);
        length += got;
        // A short read marks the end of the file; reading also stops once more than 0x8000000
        // bytes (128 MiB) have been read.
        if (got < 65536 || length > 0x8000000) break;
    }
    dosClose(handle);
}

using PictureReaderFn = int (*)(Picture&, const std::uint8_t*, std::size_t);
struct PictureFormat {
    const char* extension;
    PictureReaderFn read;
};
// Both lbm and iff go to readlbm; the extension alone picks the reader, not the file's content.
const PictureFormat formats[] = {{"lbm", readlbm}, {"iff", readlbm}, {"pcx", readpcx}};

// Decodes into a static scratch picture, so target is cleared and replaced only on success; a
// failed read leaves target's previous picture as it was.
int loadPictureFile(Picture& target, const char* path) {
    static Picture loading;
    ClearPicture(loading);
    std::memcpy(loading.name, path, std::strlen(path) + 1);
    char copy[DataPathMax], extension[DataPathMax];
    std::memcpy(copy, path, std::strlen(path) + 1);
    SplitPath(copy, nullptr, nullptr, nullptr, extension);
    const char* bare = extension[0] == '.' ? extension + 1 : extension;
    std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    int result = 0;
    for (const PictureFormat& format : formats) {
        if (strcasecmp(bare, format.extension) != 0) continue;
        // The file is read at most once, even when several formats share the extension.
        if (bytes == nullptr) loadFileImage(path, bytes, length);
        if (bytes != nullptr && format.read(loading, bytes, length)) {
            result = 1;
            break;
        }
    }
    std::free(bytes);
    if (!result) {
        ClearPicture(loading);
        return 0;
    }
    ClearPicture(target);
    target = loading;
    // The pixels now belong to target; nulling them keeps the next ClearPicture(loading) from
    // freeing them.
    loading.pixels = nullptr;
    return 1;
}

// The region and show operations need pixels.
Picture* pictureWithPixels(const char* name) {
    // Pictures read without a BODY chunk have null pixels and are refused here.
    Picture* picture = GetPicture(name);
    return picture != nullptr && picture->pixels != nullptr ? picture : nullptr;
}

}  // namespace

// Walks the chunks after the header until both CMAP and BODY are found, a zero id appears or the
// data runs out. Unknown chunks are skipped along with their pad byte. Returns 1 even when there
// is no BODY, leaving pixels null.
int readlbm(Picture& picture, const std::uint8_t* bytes, std::size_t size) {
    ByteReader reader(bytes, size);
    if (reader.u32be() != 0x464F524Du) return 0;  // "FORM"
    reader.u32be();
    const std::uint32_t type = reader.u32be();
    const bool pbm = type == 0x50424D20u;  // "PBM "
    if (!pbm && type != 0x494C424Du) return 0;  // "ILBM"
    if (reader.u32be() != 0x424D4844u || reader.u32be() != 20) return 0;  // "BMHD", 20
    const std::int32_t width = reader.u16be();
    const std::int32_t height = reader.u16be();
    reader.skip(4);
    const int planes = reader.u8();
    reader.u8();
    const int compression = reader.u8();
    reader.skip(1 + 2 + 2 + 4);
    // Accepts up to 8 planes and compression 0 (plain) or 1 (ByteRun1 in decodeLbmRow).
    if (reader.failed() || planes > 8 || compression > 1 || !sizeAccepted(width, height)) return 0;
    picture.width = width;
    picture.height = height;
    bool haveCmap = false, haveBody = false;
    std::uint8_t* pixels = nullptr;
    while (!(haveCmap && haveBody)) {
        const std::uint32_t id = reader.u32be();
        if (id == 0 || reader.failed()) break;
        const std::uint32_t chunk = reader.u32be();
        if (id == 0x434D4150u) {  // "CMAP"
            std::memset(&picture.palette, 0, sizeof picture.palette);
            // Each 8-bit component is shifted down to 6 bits (255 becomes 63). Entries past 256
            // are read and dropped, and colours the chunk lacks stay 0.
            const std::uint32_t entries = chunk / 3;
            for (std::uint32_t i = 0; i < entries && !reader.failed(); ++i)
                for (int c = 0; c < 3; ++c) {
                    const std::uint8_t value = reader.u8();
                    if (i < 256) picture.palette.rgb[i][c] = static_cast<std::uint8_t>(value >> 2);
                }
            if (chunk & 1) reader.skip(1);  // the pad byte of an odd chunk
            haveCmap = true;
        } else if (id == 0x424F4459u) {  // "BODY"
            // A second BODY chunk replaces the pixels of the first.
            if (pixels != nullptr) FreeMem(pixels);
            pixels = allocPixels(width, height);
            // PBM rows hold one byte per pixel and ILBM rows one bit per pixel per plane, both
            // padded to an even length: width 321 gives 322 PBM bytes or 42 bytes per plane.
            std::int32_t rowLength = pbm ? width : (width + 7) / 8;
            rowLength += rowLength & 1;
            // The 128 bytes of room take the longest ByteRun1 run, 128 bytes, starting on the
            // row's last byte.
            RowBuffer buffer(rowLength, 128);
            if (pixels == nullptr || buffer.block == nullptr) {
                FreeMem(pixels);
                return 0;
            }
            for (std::int32_t y = 0; y < height; ++y) {
                std::uint8_t* out = pixels + static_cast<std::size_t>(y) * width;
                if (pbm) {
                    decodeLbmRow(reader, compression, buffer.row(), rowLength);
                    std::memcpy(out, buffer.row(), static_cast<std::size_t>(width));
                    continue;
                }
                // Plane p supplies bit p of each pixel: with 4 planes, a pixel whose bit is set in
                // planes 0 and 2 gets colour 5.
                for (int plane = 0; plane < planes; ++plane) {
                    decodeLbmRow(reader, compression, buffer.row(), rowLength);
                    const std::uint8_t* row = buffer.row();
                    for (std::int32_t x = 0; x < width; ++x)
                        if (row[x >> 3] & (0x80u >> (x & 7))) out[x] = static_cast<std::uint8_t>(out[x] | 1u << plane);
                }
            }
            // Checked once after all rows; an overwritten guard frees the pixels and is fatal.
            if (!buffer.guardsKept()) {
                FreeMem(pixels);
                FatalError("readlbm: corrupt line_buf");
                return 0;
            }
            haveBody = true;
        } else {
            reader.skip(chunk + (chunk & 1));
        }
    }
    picture.pixels = pixels;
    return 1;
}

// The header is 128 bytes (3+1+8+4+48+1+1+2+60). Only one plane of 8 bits per pixel is accepted.
// Each of height RLE rows decodes to bytesPerLine bytes, of which the first width are kept.
int readpcx(Picture& picture, const std::uint8_t* bytes, std::size_t size) {
    ByteReader reader(bytes, size);
    reader.skip(3);
    const int bitsPerPixel = reader.u8();
    const std::int32_t xmin = reader.u16le(), ymin = reader.u16le();
    const std::int32_t xmax = reader.u16le(), ymax = reader.u16le();
    reader.skip(4);
    // Starts from the header's 16-colour palette shifted to 6 bits; the other entries stay 0
    // unless a 256-colour palette follows the image.
    Palette palette = {};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) palette.rgb[i][c] = static_cast<std::uint8_t>(reader.u8() >> 2);
    reader.skip(1);
    const int planes = reader.u8();
    const std::int32_t bytesPerLine = reader.u16le();
    reader.skip(60);
    // The bounds are inclusive: xmin 0 and xmax 319 give width 320.
    const std::int32_t width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (reader.failed() || bitsPerPixel != 8 || planes != 1 || !sizeAccepted(width, height) ||
        bytesPerLine < width)
        return 0;
    std::uint8_t* pixels = allocPixels(width, height);
    // A run count is at most 63 (the low six bits), so 63 bytes of room take any run past the row
    // end.
    RowBuffer buffer(bytesPerLine, 63);
    if (pixels == nullptr || buffer.block == nullptr) {
        FreeMem(pixels);
        return 0;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = buffer.row();
        std::int32_t at = 0;
        while (at < bytesPerLine) {
            const std::uint8_t b = reader.u8();
            // A byte with both top bits set is a run whose low six bits count repeats of the next
            // byte, so 0xC3 0x07 gives three 7s; any other byte is one literal pixel.
            if ((b & 0xC0) == 0xC0) {
                const std::uint8_t value = reader.u8();
                for (int i = 0; i < (b & 0x3F); ++i) row[at++] = value;
            } else {
                row[at++] = b;
            }
            if (reader.failed()) break;
        }
        // The data ran out before the picture's last row: a file cut short is
        // no picture (not one whose rows end in black).
        if (reader.failed()) {
            FreeMem(pixels);
            return 0;
        }
        std::memcpy(pixels + static_cast<std::size_t>(y) * width, row, static_cast<std::size_t>(width));
    }
    if (!buffer.guardsKept()) {
        FreeMem(pixels);
        FatalError("readpcx: corrupt line_buf");
        return 0;
    }
    // A byte 12 after the image data marks a 256-colour palette, which then replaces the header
    // palette entirely.
    if (reader.u8() == 12)
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) palette.rgb[i][c] = static_cast<std::uint8_t>(reader.u8() >> 2);
    picture.width = width;
    picture.height = height;
    picture.palette = palette;
    picture.pixels = pixels;
    return 1;
}

// Clearing every field empties name, which the cache reads as a free entry.
void ClearPicture(Picture& picture) {
    if (picture.pixels != nullptr) FreeMem(picture.pixels);
    std::memset(&picture, 0, sizeof picture);
}

// Also forces MakePicturePath to work out the picture directory again on its next bare name.
void ResetPictures() {
    for (CachedPicture& entry : pictureCache) {
        ClearPicture(entry.picture);
        entry.stamp = DataFileStamp{};
        entry.lastUse = 0;
    }
    PictureUses = 0;
    pictureDirectorySet = false;
    pictureDrive[0] = pictureDirectory[0] = '\0';
}

// out stays empty for a null name or one of DataPathMax characters or more. It is also empty when
// no extension was given and none of the tried files has a non-zero size.
void MakePicturePath(char (&out)[DataPathMax], const char* name) {
    out[0] = '\0';
    if (name == nullptr || std::strlen(name) >= DataPathMax) return;
    char copy[DataPathMax], drive[DataPathMax], directory[DataPathMax], file[DataPathMax], extension[DataPathMax];
    std::memcpy(copy, name, std::strlen(name) + 1);
    SplitPath(copy, drive, directory, file, extension);
    const char* useDrive = drive;
    const char* useDirectory = directory;
    // Only a name with neither drive nor directory goes to the picture directory; a given
    // directory is used as it is.
    if (drive[0] == '\0' && directory[0] == '\0') {
        if (!pictureDirectorySet) {
            char base[DataPathMax];
            // Only the drive and directory of this base path are kept; its file part is dropped.
            MakeBasePath(base, "IFF\\256\\a.xxx");
            SplitPath(base, pictureDrive, pictureDirectory, nullptr, nullptr);
            pictureDirectorySet = true;
        }
        useDrive = pictureDrive;
        useDirectory = pictureDirectory;
    }
    // A given extension is used without checking that the file exists.
    if (extension[0] != '\0') {
        MakePath(out, DataPathMax, useDrive, useDirectory, file, extension);
        return;
    }
    // Tried in this order, and the first with a non-zero size wins, so foo.lbm is preferred over
    // foo.pcx.
    for (const char* tried : {"lbm", "iff", "pcx"}) {
        MakePath(out, DataPathMax, useDrive, useDirectory, file, tried);
        if (dosFileSize(out) != 0) return;
    }
    out[0] = '\0';
}

namespace {

// Entries without pixels count as 0 bytes against the budget.
std::size_t pixelBytes(const Picture& picture) {
    return picture.pixels != nullptr
               ? static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)
               : 0;
}

// Frees the least recently used entries other than `kept` while the kept
// pixels pass the budget.
void trimPictureCache(const CachedPicture& kept) {
    // Recomputes the total each round and frees one entry per round. It stops when the total is
    // within budget or only kept remains; a freed entry's empty name drops it from later rounds.
    for (;;) {
        std::size_t total = 0;
        CachedPicture* oldest = nullptr;
        for (CachedPicture& entry : pictureCache) {
            if (entry.picture.name[0] == '\0') continue;
            total += pixelBytes(entry.picture);
            if (&entry != &kept && (oldest == nullptr || entry.lastUse < oldest->lastUse)) oldest = &entry;
        }
        if (total <= PictureCacheBytes || oldest == nullptr) return;
        ClearPicture(oldest->picture);
    }
}

}  // namespace

Picture* GetPicture(const char* name) {
    char path[DataPathMax];
    MakePicturePath(path, name);
    if (path[0] == '\0') return nullptr;
    DataFileStamp stamp;
    const bool stamped = dosFileStamp(path, &stamp);
    CachedPicture* entry = nullptr;
    for (CachedPicture& candidate : pictureCache)
        if (std::strcmp(path, candidate.picture.name) == 0) entry = &candidate;
    // Reuse needs a stamp that was taken, is settled and equals the stored one; anything else
    // reloads.
    if (entry != nullptr && stamped && stamp.settled && stamp == entry->stamp) {
        entry->lastUse = ++PictureUses;
        return &entry->picture;
    }
    if (entry != nullptr) {
        // The file changed (or cannot tell a change): its picture is made anew.
        ClearPicture(entry->picture);
    } else {
        // A free entry, else the least recently used one; a failed load
        // leaves it as it was.
        for (CachedPicture& candidate : pictureCache) {
            // An entry with an empty name is free and taken at once; otherwise the one with the
            // smallest lastUse is chosen.
            if (candidate.picture.name[0] == '\0') {
                entry = &candidate;
                break;
            }
            if (entry == nullptr || candidate.lastUse < entry->lastUse) entry = &candidate;
        }
    }
    // A zero-size file or failed read returns null, though a changed cached entry was already
    // cleared above.
    if (dosFileSize(path) == 0 || !loadPictureFile(entry->picture, path)) return nullptr;
    entry->stamp = stamp;
    entry->lastUse = ++PictureUses;
    // Trimming may free other entries, which is why a pointer from an earlier GetPicture does not
    // last.
    trimPictureCache(*entry);
    return &entry->picture;
}

// The sides fit int16, since they are at most 8192.
int GetPictureSize(const char* name, std::int16_t* width, std::int16_t* height) {
    Picture* picture = GetPicture(name);
    if (picture == nullptr) return 0;
    if (width != nullptr) *width = static_cast<std::int16_t>(picture->width);
    if (height != nullptr) *height = static_cast<std::int16_t>(picture->height);
    return 1;
}

int LoadPictureRegion(const char* name, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      std::uint8_t* buffer) {
    if (w <= 0 || h <= 0 || buffer == nullptr) return 0;
    Picture* picture = pictureWithPixels(name);
    if (picture == nullptr) return 0;
    SetStretchSource(1, picture->pixels, picture->width, picture->height);
    SetStretchDest(1, buffer, w, h);
    SetStretchSourceRect(x, y, w, h);
    SetStretchDestRect(0, 0, w, h);
    StretchBlit();
    return 1;
}

std::uint8_t* LoadPictureRegionAlloc(const char* name, std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h) {
    if (w <= 0 || h <= 0) return nullptr;
    // The block is w x h bytes. The region copy is skipped when emmGetAdr gives null, and the
    // block is returned even when the picture lookup fails.
    const EmmHandle handle = emmAlloc(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    auto* block = static_cast<std::uint8_t*>(emmGetAdr(handle));
    if (block != nullptr) LoadPictureRegion(name, x, y, w, h, block);
    return block;
}

int LoadPicturePalette(const char* name) {
    Picture* picture = GetPicture(name);
    if (picture == nullptr) return 0;
    PicturePalette = picture->palette;
    return 1;
}

int ShowPicture(const char* name) {
    Picture* picture = pictureWithPixels(name);
    if (picture == nullptr) return 0;
    SetStretchSource(1, picture->pixels, picture->width, picture->height);
    SetStretchSourceRect(0, 0, picture->width, picture->height);
    // Destination slot 0 with no buffer, with the rectangle set to Logbase's full size so the
    // picture fills it; the palette is copied only after the blit.
    SetStretchDest(0, nullptr, 0, 0);
    SetStretchDestRect(0, 0, Logbase.width, Logbase.height);
    StretchBlit();
    PicturePalette = picture->palette;
    return 1;
}
