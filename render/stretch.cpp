#include "render/stretch.h"

#include <cstring>

#include "core/fatal.h"
#include "render/logbase.h"

StretchSurface StretchSource = {};
StretchSurface StretchDest = {};

namespace {

void setSurface(StretchSurface& surface, int kind, std::uint8_t* buffer, std::int32_t width, std::int32_t height) {
    surface.kind = static_cast<std::uint8_t>(kind);
    if (surface.kind == 0) {
        surface.buffer = Logbase.buffer;
        surface.width = Logbase.width;
        surface.height = Logbase.height;
    } else {
        surface.buffer = buffer;
        surface.width = width;
        surface.height = height;
    }
}

void setRect(StretchSurface& surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (static_cast<std::int64_t>(x) + w > surface.width) w = surface.width - x;
    if (static_cast<std::int64_t>(y) + h > surface.height) h = surface.height - y;
    surface.x = x;
    surface.y = y;
    surface.w = w;
    surface.h = h;
}

bool usable(const StretchSurface& s) {
    return s.buffer != nullptr && s.w >= 1 && s.h >= 1 && s.x >= 0 && s.y >= 0 &&
           static_cast<std::int64_t>(s.x) + s.w <= s.width && static_cast<std::int64_t>(s.y) + s.h <= s.height;
}

}  // namespace

void SetStretchSource(int kind, std::uint8_t* buffer, std::int32_t width, std::int32_t height) {
    setSurface(StretchSource, kind, buffer, width, height);
}

void SetStretchDest(int kind, std::uint8_t* buffer, std::int32_t width, std::int32_t height) {
    setSurface(StretchDest, kind, buffer, width, height);
}

void SetStretchSourceRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    setRect(StretchSource, x, y, w, h);
}

void SetStretchDestRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    setRect(StretchDest, x, y, w, h);
}

void StretchBlit() {
    switch ((StretchSource.kind & 1) * 2 + (StretchDest.kind & 1)) {
    case 0:
        FatalError("stretch: logbase -> logbase not implemented");
        return;
    case 1:
        FatalError("stretch: logbase -> memory not implemented");
        return;
    default:
        StretchMemory();
    }
}

void StretchMemory() {
    const StretchSurface& src = StretchSource;
    const StretchSurface& dst = StretchDest;
    if (!usable(src) || !usable(dst)) return;
    const std::int64_t xstep = (static_cast<std::int64_t>(src.w) << 20) / dst.w;
    const std::int64_t ystep = (static_cast<std::int64_t>(src.h) << 20) / dst.h;
    const std::uint8_t* source = src.buffer + static_cast<std::int64_t>(src.y) * src.width + src.x;
    std::uint8_t* target = dst.buffer + static_cast<std::int64_t>(dst.y) * dst.width + dst.x;
    std::int64_t ya = 0;
    for (std::int32_t row = 0; row < dst.h; ++row, ya += ystep) {
        const std::uint8_t* sourceRow = source + (ya >> 20) * src.width;
        std::uint8_t* targetRow = target + static_cast<std::int64_t>(row) * dst.width;
        if (xstep == (std::int64_t{1} << 20)) {
            std::memcpy(targetRow, sourceRow, static_cast<std::size_t>(dst.w));
            continue;
        }
        std::int64_t xa = 0;
        for (std::int32_t column = 0; column < dst.w; ++column, xa += xstep) targetRow[column] = sourceRow[xa >> 20];
    }
}
