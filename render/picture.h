// Picture readers and picture loading: 8-bit IFF ILBM/PBM and PCX pictures
// read through the data-file layer, kept decoded by file while the file stays
// as it was read, and handed out as size, palette, a region copied into a buffer or the whole
// picture scaled over the drawing target. Bare names are looked for in
// "IFF\256" below the base directory; names without an extension are tried
// as ".lbm", ".iff", ".pcx". Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/datapath.h"

// 256 colours of three 6-bit components.
struct Palette {
    std::uint8_t rgb[256][3];
};

struct Picture {
    char name[DataPathMax];
    std::int32_t width, height;
    Palette palette;
    std::uint8_t* pixels;  // width x height bytes (AllocMem), null without a BODY
};

// Pictures wider or taller than this are refused.
constexpr std::int32_t PICTURE_MAX_SIDE = 8192;

// The palette ShowPicture and LoadPicturePalette copy into.
extern Palette PicturePalette;

int GetPictureSize(const char* name, std::int16_t* width, std::int16_t* height);
// The w x h region at (x, y) into buffer (rows w bytes apart), the source
// shortened where it runs past the picture and stretched over w x h.
int LoadPictureRegion(const char* name, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      std::uint8_t* buffer);
// A zeroed relocatable block of w x h bytes filled with the region (still
// zeroed when the picture cannot be had); null when w or h is below 1.
std::uint8_t* LoadPictureRegionAlloc(const char* name, std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h);
int LoadPicturePalette(const char* name);
// The whole picture scaled over the whole drawing target; its palette into
// PicturePalette. Nothing is presented.
int ShowPicture(const char* name);

// The cached picture for the name (read anew when its file changed since),
// or null; the pointer holds until the next GetPicture.
Picture* GetPicture(const char* name);
// The full path of the name; empty when no file was found.
void MakePicturePath(char (&out)[DataPathMax], const char* name);
// Frees the picture's pixels and clears it.
void ClearPicture(Picture& picture);
// Forgets the kept pictures and the picture directory (tests).
void ResetPictures();

// The readers on a file image in memory: 1 with the picture filled (pixels
// allocated), 0 on a refused header, size or encoding. A run that overwrites
// a row buffer's guard is fatal "readlbm: corrupt line_buf" /
// "readpcx: corrupt line_buf".
int readlbm(Picture& picture, const std::uint8_t* bytes, std::size_t size);
int readpcx(Picture& picture, const std::uint8_t* bytes, std::size_t size);
