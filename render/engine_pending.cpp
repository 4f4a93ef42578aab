// PENDING: stand-in for the drawing target until the 3D engine's modules are
// built (see engine_pending.h).
#include "render/engine_pending.h"

#include <cstdint>

#include "core/ilbm.h"

LogbaseRecord Logbase = {nullptr, 0, 0};

void SetLogbase(std::uint8_t* buffer, std::int32_t width, std::int32_t height) {
    Logbase.buffer = buffer;
    Logbase.width = width;
    Logbase.height = height;
}

std::uint8_t GetPixel(std::int32_t x, std::int32_t y) {
    return Logbase.buffer[static_cast<std::int64_t>(y) * Logbase.width + x];
}

namespace {
std::int32_t logbaseWidth() { return Logbase.width; }
std::int32_t logbaseHeight() { return Logbase.height; }
}  // namespace

void InstallScreenReader() { SetScreenReader({logbaseWidth, logbaseHeight, GetPixel}); }
