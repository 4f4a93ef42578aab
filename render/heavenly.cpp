#include "render/heavenly.h"

#include "avionics/views.h"
#include "core/datapath.h"
#include "render/coltab.h"
#include "render/drawlist.h"
#include "render/hweffects_pending.h"
#include "render/nightfx_pending.h"
#include "render/query.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/ssdraw.h"

HeavenlyBodyRecord HeavenlyBody = {0, 0, {0, 0, 0}, 10000, 16, 1};
std::uint8_t NvgMode = 0;
std::uint8_t NvgLoaded = 0;

namespace {

constexpr int NIGHT_FLARE_WIDTH = 256;
constexpr int NIGHT_FLARE_HEIGHT = 128;

}  // namespace

void DrawHeavenlyBody() {
    const CameraRecord& camera = CurrentCameraRecord();
    // The camera record keeps 1/256 world units: x 256 gives the engine's
    // 16.16; the offset is in whole world units. Coordinates wrap in 32 bits
    // by design: the body rides with the camera.
    const std::int32_t position[3] = {camera.Eye.x, camera.Eye.y, camera.Eye.z};
    std::int32_t at[3];
    for (int i = 0; i < 3; ++i)
        at[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(position[i]) * 256u -
                                          static_cast<std::uint32_t>(static_cast<std::int32_t>(HeavenlyBody.offset[i])) * 65536u);
    // The body sits at a fixed offset, far out by design: it is drawn
    // without the distance shading that fades the far ground, whether its
    // parts are queued (marked for the flush) or drawn at once.
    struct Unshaded {
        Unshaded() { DrawListQueueUnshaded = 1; }
        ~Unshaded() { DrawListQueueUnshaded = 0; }
        Unshaded(const Unshaded&) = delete;
        Unshaded& operator=(const Unshaded&) = delete;
        DepthFadeSuspended noFade;
    };
    if (HeavenlyBody.handle > 0 && HeavenlyBody.isInstance) {
        Unshaded unshaded;
        ssDrawKind60(HeavenlyBody.handle, at[0], at[1], at[2]);
    } else if (HeavenlyBody.handle > 0) {
        // A plain shape ("heavenly_body") is queued as a shape at the same
        // place, unturned, when it lies ahead.
        std::int32_t view[3];
        TransformOrigin(view, at[0], at[1], at[2]);
        if (view[2] > 0) {
            DrawItem& item = *DrawListCurrent;
            item = DrawItem{};
            item.x = view[0];
            item.y = view[1];
            item.z = view[2];
            item.shape = static_cast<std::uint16_t>(HeavenlyBody.handle);
            const std::int32_t depth = view[2] >> 15;
            item.depthWord = static_cast<std::int16_t>(depth > 32767 ? 32767 : depth);
            item.scale = 1;
            item.kind = 0;
            item.instance = -1;
            Unshaded unshaded;
            AddDrawItem(item.depthWord);
        }
    }
    std::int32_t view[3], offset[3];
    for (int i = 0; i < 3; ++i) {
        view[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(position[i] >> 8) << 16);
        offset[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(HeavenlyBody.offset[i])) << 16);
    }
    sunfDraw(view, offset);
}

void SetNvgMode(int on) {
    const std::uint8_t mode = on ? 1 : 0;
    if (mode == NvgMode) return;
    if (!NvgLoaded) {
        NvgLoaded = 1;
        InitVisibilityQueries();
        char path[DataPathMax];
        MakeBasePath(path, "\\iff\\256\\ngtflare.iff");
        SetNightFlareSprite(path, NIGHT_FLARE_WIDTH, NIGHT_FLARE_HEIGHT);
    }
    NvgMode = mode;
    SetNvgHandlers(mode);
}

int IsNvgMode() { return NvgMode; }

void ResetHeavenlyBody() {
    HeavenlyBody = {0, 0, {0, 0, 0}, 10000, 16, 1};
    NvgMode = 0;
    NvgLoaded = 0;
}
