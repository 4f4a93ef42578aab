// PENDING: see draw2d_pending.h for what each stand-in leaves out.
#include "render/draw2d_pending.h"

#include <cstring>

#include "hwacl/tables.h"
#include "render/services.h"

__attribute__((weak)) void Draw2DPolygon(int, int, const std::int16_t (*)[2]) {}

__attribute__((weak)) void Draw2DTexturedPolygon(int, const std::int16_t (*)[2], const std::int16_t (*)[2]) {}

__attribute__((weak)) void Draw2DTexturedPolygonDirect(int, const std::int16_t (*)[2], const std::int16_t (*)[2]) {}

__attribute__((weak)) void Draw2DTexturedPolygonSeeThrough(int, const std::int16_t (*)[2], const std::int16_t (*)[2]) {}

__attribute__((weak)) void DrawLine2D(int colour, std::uint8_t pattern, std::int32_t x0, std::int32_t y0,
                                      std::int32_t x1, std::int32_t y1) {
    auto narrow = [](std::int32_t v) {
        return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    };
    PatternedLineRecord record{};
    record.pattern = pattern;
    record.line.colour = static_cast<std::int16_t>(colour);
    record.line.x0 = narrow(x0);
    record.line.y0 = narrow(y0);
    record.line.x1 = narrow(x1);
    record.line.y1 = narrow(y1);
    if (!ClipLine2D(record.line.x0, record.line.y0, record.line.x1, record.line.y1)) return;
    if (CurrentDrawTable != nullptr && CurrentDrawTable->patternedLine != nullptr)
        CurrentDrawTable->patternedLine(record);
}
