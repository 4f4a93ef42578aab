/*
 * Builds each frame's palette and applies the screen effects on top of it. UpdateFramePalette
 * copies the given palette into FramePalette and asks SunGlare for a glare percent; SunGlare also
 * draws the lens flare. It then lets SelectSkyPalette adjust the base and tints OverlayPalette for
 * glare, hit flash and g-stress. Under the hardware layer, flash and g-stress become hwacl tints
 * and the glare becomes a white tint instead. FlashLevel, GStress, GlareActive and the two cleared
 * flags carry state between frames. ResetFramePalette returns all of it to the start state.
 */
#include "render/framepal.h"

#include <cstring>

#include "avionics/views.h"
#include "cockpit/zoom.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "flight/fmodel.h"
#include "hwacl/hwacl.h"
#include "missions/gameopts.h"
#include "render/heavenly.h"
#include "render/palette.h"
#include "render/screenpoly.h"
#include "render/shapeint.h"
#include "render/ss.h"
#include "render/tmd.h"
#include "render/viewclip.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

FlareElement* FlareList = nullptr;
SunTexture SunTextures[SUN_TEXTURES] = {};
int SunTextureCount = 0;
// Stays -1 until SunGlare first runs with a flare list; SunGlare then allocates the slot and fills
// it.
std::int16_t FlareTextureSlot = -1;
Palette FramePalette = {};
Palette OverlayPalette = {};
std::uint8_t GlareActive = 0;
std::uint8_t ForcePaletteSet = 0;
std::int16_t FlashLevel = 0;
float GStress = 0.0f;

namespace {

// Both flags start at 1, so no report happens until an effect has actually been active once.
std::uint8_t flashCleared = 1;
std::uint8_t gCleared = 1;

// Load factors from -2.5 to 7.5 add no stress. GEffectStep clamps g to 2 beyond each limit, giving
// -4.5..9.5.
constexpr float NEGATIVE_G_LIMIT = 2.5f;
constexpr float POSITIVE_G_LIMIT = 7.5f;
constexpr int BLACKOUT_SEQUENCE = 170;
// The polygon elements' texture block is 17 x 17 pixels, with rows 256 bytes apart in the slot.
constexpr int FLARE_BLOCK = 17;

// Whether the current camera looks at the player's own aircraft.
bool viewingPlayer() {
    const CameraRecord& camera = CurrentCameraRecord();
    // Returns false when there is no player plane or GetPlane returns null.
    const Plane* player = PlayerPlaneId >= 0 ? GetPlane(PlayerPlaneId) : nullptr;
    return player != nullptr && camera.Subject == player;
}

// A report once when an effect is switched off.
bool reportOnce(std::uint8_t& cleared) {
    // Returns true only on the first call after the effect was last active. The palette is then
    // set once more, without the tint.
    if (cleared) return false;
    cleared = 1;
    return true;
}

// The flare's block colour: the first element's, or, when that one is
// textured (it has no colour), the first polygon element's; 0 without one.
int flareColour(const FlareElement* list) {
    for (const FlareElement* e = list; e; e = e->next)
        if (e->kind == FLARE_POLYGON) return e->colour;
    return 0;
}

int screenShift() {
    // The flare's pixel offsets scale by 1 << shift. For example, an 800-wide target multiplies
    // vertex offsets by 4 and divides the flare distance by 4.
    if (ClipWindow.targetWidth >= 800) return 2;
    if (ClipWindow.targetWidth >= 640) return 1;
    return 0;
}

}  // namespace

void TintPalette(int percent, Palette& out, const Palette& in, int r, int g, int b) {
    const int target[3] = {r, g, b};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            const int component = in.rgb[i][c];
            // Integer maths truncates toward zero. For example, component 20 toward 63 at 50
            // percent gives 20 + 2150 / 100 = 41. The result is masked to 6 bits.
            out.rgb[i][c] = static_cast<std::uint8_t>((component + percent * (target[c] - component) / 100) & 0x3F);
        }
}

void SetHitFlash(int level) { FlashLevel = static_cast<std::int16_t>(level); }

void ResetHitFlash() {
    FlashLevel = 0;
    GStress = 0.0f;
}

int HitFlashStep(int ticks, bool viewing, bool* report) {
    *report = false;
    // When the view is not on the player, or DoCockpitZoom(255, 2) gives 4, no flash is shown. The
    // palette is reported once.
    if (!viewing || DoCockpitZoom(255, 2) == 4) {
        *report = reportOnce(flashCleared);
        return 0;
    }
    if (FlashLevel <= 0) return 0;
    const int step = 2 * ticks;
    // Drops 2 per tick and stops at 0. The step that reaches 0 still reports, so the untinted
    // palette is set again.
    FlashLevel = static_cast<std::int16_t>(FlashLevel - (step < FlashLevel ? step : FlashLevel));
    flashCleared = 0;
    *report = true;
    // Scales to at most 94 percent. For example, level 100 over 3 ticks becomes 94, and 94 * 0.94
    // truncates to 88.
    return static_cast<int>(static_cast<float>(FlashLevel) * 94.0f * 0.01f);
}

int GEffectStep(float g, int ticks, bool viewing, bool* report) {
    *report = false;
    const CameraRecord& camera = CurrentCameraRecord();
    // Only a view whose ViewTable Location is 0 shows g-effects. Any other view drops the stress
    // at once.
    if (!viewing || ViewTable[camera.ViewNumber % VIEW_TABLE_SIZE].Location != 0) {
        GStress = 0.0f;
        *report = reportOnce(gCleared);
        return 0;
    }
    if (g < -(NEGATIVE_G_LIMIT + 2.0f)) g = -(NEGATIVE_G_LIMIT + 2.0f);
    if (g > POSITIVE_G_LIMIT + 2.0f) g = POSITIVE_G_LIMIT + 2.0f;
    float excess = 0.0f;
    if (g < -NEGATIVE_G_LIMIT) excess = (g + NEGATIVE_G_LIMIT) * 10.0f;
    else if (g > POSITIVE_G_LIMIT) excess = (g - POSITIVE_G_LIMIT) * 10.0f;
    else if (GStress == 0.0f) return 0;
    const float n = static_cast<float>(ticks);
    // Stress relaxes toward zero without crossing it: red-out at 0.25 a tick, black-out at 0.5.
    if (GStress < 0.0f) {
        GStress += n * 0.25f;
        if (GStress > 0.0f) GStress = 0.0f;
    } else if (GStress > 0.0f) {
        GStress -= n * 0.5f;
        if (GStress < 0.0f) GStress = 0.0f;
    }
    if (excess != 0.0f) {
        // For example, g clamped to 9.5 gives an excess of 20. Over 2 ticks that adds 2 * 20 *
        // 0.125 = 5 to the stress.
        GStress += n * excess * 0.125f;
    } else if (GStress < 0.0f && g > 0.0f) {
        GStress += n * g * 0.01f;
        if (GStress > 0.0f) GStress = 0.0f;
    } else if (GStress > 0.0f && g < 0.0f) {
        GStress -= n * -g * 0.01f;
        if (GStress < 0.0f) GStress = 0.0f;
    }
    if (GStress < -200.0f) GStress = -200.0f;
    if (GStress > 200.0f) GStress = 200.0f;
    if (GStress == 0.0f) return 0;
    gCleared = 0;
    *report = true;
    // Negative: red-out; positive: black-out.
    return GStress < 0.0f ? -static_cast<int>(-GStress * 94.0f * 0.005f) : static_cast<int>(GStress * 94.0f * 0.005f);
}

void DrawLensFlare(int sunX, int sunY, const FlareElement* list, std::uint8_t* pixels) {
    if (!list) return;
    hwaclStartObject();
    const int s = screenShift();
    // Twice the vector from the sun to the screen centre. An element's position of 50 percent
    // therefore lands on the centre, and 100 on the mirror point of the sun.
    const int dx = (ClipWindow.targetWidth / 2 - sunX) * 2;
    const int dy = (ClipWindow.targetHeight / 2 - sunY) * 2;
    const int colour = flareColour(list);
    if (pixels)
        for (int row = 0; row < FLARE_BLOCK; ++row) std::memset(pixels + row * 256, colour + 2, FLARE_BLOCK);
    for (const FlareElement* e = list; e; e = e->next) {
        // Only the horizontal distance counts. An element shows only while that distance lies
        // strictly between its minimum and maximum.
        const int distance = (dx < 0 ? -dx : dx) >> s;
        if (distance <= e->minDistance || distance >= e->maxDistance) continue;
        const int cx = sunX + dx * e->position / 100;
        const int cy = sunY + dy * e->position / 100;
        std::int16_t screen[FLARE_MAX_VERTICES][2];
        std::int16_t texture[FLARE_MAX_VERTICES][2];
        int count = 0;
        if (e->kind == FLARE_POLYGON) {
            count = e->vertexCount;
            const int size = e->size > 0 ? e->size : 1;
            for (int i = 0; i < count; ++i) {
                screen[i][0] = static_cast<std::int16_t>(cx + (e->vertices[i][0] * (1 << s)));
                screen[i][1] = static_cast<std::int16_t>(cy + (e->vertices[i][1] * (1 << s)));
                // Maps vertex offsets of -size..size to texels 0..16 of the block. For example,
                // with size 10, vertex 10 maps to 10 * 8 / 10 + 8 = 16.
                texture[i][0] = static_cast<std::int16_t>(e->vertices[i][0] * 8 / size + 8);
                texture[i][1] = static_cast<std::int16_t>(e->vertices[i][1] * 8 / size + 8);
            }
            if (FlareTextureSlot >= 0) tmdSetCurrent(FlareTextureSlot);
        } else {
            // Skips a textured element whose index lies outside the loaded sun textures.
            if (e->textureIndex < 0 || e->textureIndex >= SunTextureCount) continue;
            const SunTexture& t = SunTextures[e->textureIndex];
            tmdGetSlot(t.slot);
            // A square of half side size << shift, textured with the sun texture's rectangle.
            const int half = e->size << s;
            const std::int16_t corners[4][2] = {{static_cast<std::int16_t>(cx - half), static_cast<std::int16_t>(cy - half)},
                                                {static_cast<std::int16_t>(cx + half), static_cast<std::int16_t>(cy - half)},
                                                {static_cast<std::int16_t>(cx + half), static_cast<std::int16_t>(cy + half)},
                                                {static_cast<std::int16_t>(cx - half), static_cast<std::int16_t>(cy + half)}};
            const std::int16_t uv[4][2] = {{t.left, t.top}, {t.right, t.top}, {t.right, t.bottom}, {t.left, t.bottom}};
            count = 4;
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 2; ++k) {
                    screen[i][k] = corners[i][k];
                    texture[i][k] = uv[i][k];
                }
        }
        // Polygons with fewer than 3 vertices are skipped.
        if (count >= 3) Draw2DTranslucentPolygon(count, texture, screen);
    }
    hwaclEndObject();
}

int SunGlare(const std::int32_t camera[3], const std::int16_t sunOffset[3]) {
    // Clips to the whole target; 800 x 600 is used while the target size is still 0.
    SetClipWindow(0, ClipWindow.targetWidth > 0 ? ClipWindow.targetWidth - 1 : 799, 0,
                  ClipWindow.targetHeight > 0 ? ClipWindow.targetHeight - 1 : 599);
    std::int16_t point[2];
    // The sun's point is the camera minus the sun offset. When it cannot be projected, there is no
    // flare and no glare.
    if (!ProjectPointInt(point, camera[0] - sunOffset[0], camera[1] - sunOffset[1], camera[2] - sunOffset[2])) return 0;
    if (FlareTextureSlot < 0 && FlareList) {
        FlareTextureSlot = static_cast<std::int16_t>(tmdAllocSlot(0));
        if (std::uint8_t* pixels = tmdGetSlot(FlareTextureSlot))
            for (int row = 0; row < FLARE_BLOCK; ++row) std::memset(pixels + row * 256, flareColour(FlareList) + 5, 31);
    }
    const int s = screenShift();
    const int sx = point[0], sy = point[1];
    // The sun's offset from the projection centre, scaled down like the flare.
    const std::int32_t ex = (ProjectionCentre.x - sx) >> s, ey = (ProjectionCentre.y - sy) >> s;
    const std::int32_t d2 = ex * ex + ey * ey;
    const bool inWindow = sx >= ClipWindow.left && sx <= ClipWindow.right && sy >= ClipWindow.top && sy <= ClipWindow.bottom;
    const CameraRecord& view = CurrentCameraRecord();
    // The flare shows only from the cockpit of a flight view, while the sun
    // itself lies inside the view's clip window (no query tells more).
    if (FlareList && view.Cockpit && view.Kind == 1 && inWindow && FlareTextureSlot >= 0)
        DrawLensFlare(sx, sy, FlareList, tmdGetSlot(FlareTextureSlot));
    const std::int32_t r2 = HeavenlyBody.glareRadiusSquared;
    if (!inWindow || r2 <= 0 || d2 > r2) return 0;
    int peak = 75;
    static constexpr struct {
        const char* name;
        int peak;
    } peaks[] = {{"red0600", 25}, {"red0800", 35}, {"red1000", 60}, {"red1600", 60}, {"red1800", 35}, {"red2000", 25}};
    for (const auto& entry : peaks)
        if (std::strcmp(CurrentPaletteName, entry.name) == 0) peak = entry.peak;
    // Falls linearly with squared distance, from the peak at the centre to 0 at the glare radius.
    // For example, peak 75 with d2 = r2 / 2 gives 75 - 37 = 38.
    const int glare = static_cast<int>(peak - d2 * peak / r2);
    if (hwaclRunning()) {
        hwaclSetWhiteTint(glare);
        // Under the hardware layer the glare becomes a white tint. It returns 0 so the palette is
        // not tinted as well.
        return 0;
    }
    return glare;
}

const std::uint8_t* UpdateFramePalette(const std::uint8_t* palette) {
    Palette& base = FramePalette;
    // A null palette keeps the previous FramePalette.
    if (palette) std::memcpy(&base.rgb[0][0], palette, sizeof base);
    const CameraRecord& camera = CurrentCameraRecord();
    int glare = 0;
    // Under these three palettes SunGlare is not called, so neither glare nor lens flare is drawn.
    if (std::strcmp(CurrentPaletteName, "redmoon") != 0 && std::strcmp(CurrentPaletteName, "rednomo") != 0 &&
        std::strcmp(CurrentPaletteName, "rednvg") != 0) {
        // The camera record keeps 1/256 world units; the glare takes whole ones.
        const std::int32_t position[3] = {camera.Eye.x >> 8, camera.Eye.y >> 8, camera.Eye.z >> 8};
        glare = SunGlare(position, HeavenlyBody.offset);
    }
    bool changed = SelectSkyPalette(base, -(camera.Eye.y >> 8), camera.Angles[1]) != 0;
    const Palette* current = &base;
    if (glare > 0 && HeavenlyBody.glareAllowed) {
        TintPalette(glare, OverlayPalette, base, 63, 63, 55);
        GlareActive = 1;
        changed = true;
        current = &OverlayPalette;
    } else if (GlareActive) {
        GlareActive = 0;
        changed = true;
    }
    const bool viewing = viewingPlayer();
    bool report = false;
    const int flash = HitFlashStep(FrameTicks, viewing, &report);
    if (report) {
        if (hwaclRunning()) {
            hwaclSetWhiteTint(flash);
        } else {
            // Tints on top of the glare overlay when there is one; out and in may be the same
            // palette.
            TintPalette(flash, OverlayPalette, *current, 63, 63, 63);
            current = &OverlayPalette;
        }
        changed = true;
    }
    if (GetGEffectsOption()) {
        const int g = GEffectStep(static_cast<float>(PlayerFlightModel.pilotLoadFactor), FrameTicks, viewing, &report);
        if (g != 0) {
            const int percent = g < 0 ? -g : g;
            const Plane* player = PlayerPlaneId >= 0 ? GetPlane(PlayerPlaneId) : nullptr;
            // Past 50 percent, and not paused, sequence 170 runs on the player's shape every
            // frame.
            if (percent > 50 && !Paused && player && player->shape >= 0) ssRunSequence(player->shape, BLACKOUT_SEQUENCE);
            if (hwaclRunning()) {
                if (g < 0) hwaclSetRedTint(percent);
                else hwaclSetBlackTint(percent);
            } else {
                if (g < 0) TintPalette(percent, OverlayPalette, *current, 63, 0, 0);
                else TintPalette(percent, OverlayPalette, *current, 0, 0, 0);
                SetPalette(OverlayPalette);
                // The software g tint sets the palette and returns here. This skips the changed
                // and ForcePaletteSet step below.
                return &OverlayPalette.rgb[0][0];
            }
        } else if (report) {
            changed = true;
        }
    }
    if (changed) {
        SetPalette(*current);
    } else if (ForcePaletteSet) {
        SetPalette(*current);
        ForcePaletteSet = 0;
    }
    return &current->rgb[0][0];
}

void FreeFlareElements() {
    while (FlareList) {
        FlareElement* next = FlareList->next;
        // Frees each element; FlareList ends up null.
        FreeMem(FlareList);
        FlareList = next;
    }
}

void ResetFramePalette() {
    FreeFlareElements();
    SunTextureCount = 0;
    // The slot index is only forgotten, so the next SunGlare with a flare list allocates and fills
    // a slot again.
    FlareTextureSlot = -1;
    FramePalette = {};
    OverlayPalette = {};
    GlareActive = 0;
    ForcePaletteSet = 0;
    FlashLevel = 0;
    GStress = 0.0f;
    flashCleared = 1;
    gCleared = 1;
}
