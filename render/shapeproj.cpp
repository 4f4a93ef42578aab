// The point projection of the shape interpreter, alone in its file: programs
// that bring their own (the cockpit's tests) link without it.
#include <cstdint>

#include "render/drawlist.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/viewclip.h"

namespace {

constexpr std::int32_t NEAREST = 16 * 256;     // depth >> 8 of 16 world units
constexpr std::int32_t FARTHEST = 20000 * 256;
constexpr std::int64_t SCREEN_LIMIT = 16000;

int project(std::int16_t* out, const std::int32_t camera[3]) {
    out[0] = out[1] = -1;
    std::int32_t depth = camera[2] >> 8;
    if (depth < NEAREST || depth > FARTHEST) return 0;
    std::int64_t x = ((static_cast<std::int64_t>(ProjectionScaleX) * camera[0] / depth) >> 8) + ProjectionCentre.x;
    std::int64_t y = ((static_cast<std::int64_t>(ProjectionScaleY) * camera[1] / depth) >> 8) + ProjectionCentre.y;
    if (x < -SCREEN_LIMIT || x > SCREEN_LIMIT || y < -SCREEN_LIMIT || y > SCREEN_LIMIT) return 0;
    out[0] = static_cast<std::int16_t>(x);
    out[1] = static_cast<std::int16_t>(y);
    return 1;
}

}  // namespace

int ProjectPointInt(std::int16_t* out, std::int32_t x, std::int32_t y, std::int32_t z) {
    std::int32_t camera[3];
    TransformOriginInt(camera, x, y, z);
    return project(out, camera);
}

int ProjectPoint(std::int16_t* out, std::int32_t x, std::int32_t y, std::int32_t z) {
    std::int32_t camera[3];
    TransformOrigin(camera, x, y, z);
    return project(out, camera);
}
