/*
 * Sets the shape renderer's colour modes and draws draw-list items. A mode writes the colours in
 * ShapeState and points every polygon position at flatPolygon or remapPolygon; the held forms also
 * install a restart routine that re-applies the mode after the default one until ReleaseDrawMode.
 * Each entry builds its item's matrix (view, view times the transposed rotation, or the shadow
 * ground projection) and passes it to DrawItemWithMatrix, the scaled ones on a copy moved by
 * ApplyScaleCode. InstallDrawEntries puts them and the highlighted kinds into the draw list's kind
 * table.
 */
#include "render/drawentry.h"

#include <cstring>

#include "core/fixmath.h"
#include "render/drawlist.h"
#include "render/polypool.h"
#include "render/services.h"
#include "render/shaperend.h"
#include "render/viewmatrix.h"

std::uint8_t RemapColourTables[256][256];
std::int16_t ShapeShadowTextureSlot = 0;
std::uint8_t ShapeShadowColour = 0;
std::uint8_t DrawBlinkBit = 0;

namespace {

// Written by SaveView, read by RestoreView; a restore before any save gives a zero-initialised
// position.
EyePoint savedCamera{};
// The colour of the held mode that the reset slot re-applies.
std::uint8_t heldColour = 0;

const std::uint16_t* remapPolygon(std::int32_t count, const std::uint16_t* refs) {
    // The polygon's own colour, left in ShapeColourScratch, keeps its low nibble and takes the
    // mode colour's high one: mode 0x35, scratch 0x47 gives 0x37.
    ShapeState.polygonColour = RemapColourTables[ShapeState.modeColour][ShapeColourScratch];
    return EmitFlatPolygon(count, refs);
}
const std::uint16_t* flatPolygon(std::int32_t count, const std::uint16_t* refs) {
    ShapeState.polygonColour = ShapeState.modeColour;
    return EmitFlatPolygon(count, refs);
}

// Both colour targets point at the scratch byte, so colour operands land there instead of changing
// the mode colour; remapPolygon reads that byte back.
void discardColours(std::uint8_t colour) {
    ShapeState.modeColour = colour;
    ShapeState.polygonColour = ShapeState.lineColour = colour;
    ShapeState.polygonTarget = ShapeState.lineTarget = &ShapeColourScratch;
}

// Run as the restart routine: the default mode first, then the held colour again, which is why
// heldColour is stored before this is installed.
void restartHeldFlat() {
    RestartDefaultDrawMode();
    SetFlatColourMode(heldColour);
}
void restartHeldRemap() {
    RestartDefaultDrawMode();
    SetRemapColourMode(heldColour);
}

void unrotated(DrawItem& item) { DrawItemWithMatrix(item, ShapeViewMatrix); }

void rotated(DrawItem& item) {
    // With all three angles 0 the rotation is the identity, so the view matrix is used and no
    // rotation is built.
    if (item.pitch == 0 && item.heading == 0 && item.roll == 0) {
        unrotated(item);
        return;
    }
    // The object's axes in the world are the transpose of the rotation
    // (as AddRotatedOffset and opcode 73 turn offsets).
    BuildRotationMatrix(static_cast<std::uint16_t>(item.pitch), static_cast<std::uint16_t>(item.heading),
                        static_cast<std::uint16_t>(item.roll));
    std::int32_t matrix[9];
    MultiplyMatrixByTranspose(ShapeViewMatrix, RotationScratch, matrix);
    DrawItemWithMatrix(item, matrix);
}

void shadow(DrawItem& item) {
    BuildRotationMatrix(static_cast<std::uint16_t>(item.pitch), static_cast<std::uint16_t>(item.heading),
                        static_cast<std::uint16_t>(item.roll));
    std::int32_t rotation[9];
    // Copied to a local before the shadow-plane calls, so the product below uses this item's
    // rotation whatever those calls leave in RotationScratch.
    std::memcpy(rotation, RotationScratch, sizeof rotation);
    // ShadowPlaneRoutine is TransformShapePoint once SetShapePointTransform has run.
    ShadowPlaneRoutine(item.x, item.z);
    std::int32_t projection[9];
    BuildShadowPlaneMatrix(projection);
    ShiftMatrixLeft(projection, 9);
    // Local axes into the world, flattened onto the ground, into the view.
    std::int32_t flattened[9], matrix[9];
    MultiplyMatrixByTranspose(projection, rotation, flattened);
    MultiplyMatrix(ShapeViewMatrix, flattened, matrix);
    // The shadow texture slot holds only for this draw; -1 is written back afterwards and the
    // default mode restored.
    CurrentTextureSlot = ShapeShadowTextureSlot;
    SetRemapColourMode(ShapeShadowColour);
    DrawItemWithMatrix(item, matrix);
    SetDefaultDrawMode();
    CurrentTextureSlot = -1;
}

// The scaled entries work on a copy: the list's record keeps its position for
// a second draw of the same record.
template <void (*Draw)(DrawItem&)>
void scaled(DrawItem& item) {
    DrawItem copy = item;
    // A failed scale leaves the record untouched and draws nothing.
    if (!ApplyScaleCode(copy)) return;
    Draw(copy);
    // Only firstVariable is carried back, so a change the draw makes to it lasts while the scaled
    // position does not.
    item.firstVariable = copy.firstVariable;
}

void kindPlain(DrawItem& item) { unrotated(item); }
void kindRotated(DrawItem& item) { rotated(item); }
void kindRemapWhite(DrawItem& item) {  // 8
    // Kind 0 is kindPlain, so a later draw of this record is plain: the white remap applies once.
    item.kind = 0;
    SetRemapColourMode(15);
    unrotated(item);
    SetDefaultDrawMode();
}
void kindHeldColour(DrawItem& item) {  // 12
    // Held, so the remap outlives the reset that ends each object inside this draw; released right
    // after.
    HoldRemapColourMode(item.colour);
    rotated(item);
    ReleaseDrawMode();
}
void kindFlashing(DrawItem& item) {  // 16
    // Bit 7 flips on every draw, so draws of the record alternate: set after the flip means the
    // colour-15 remap, clear means plain.
    item.firstVariable = static_cast<std::uint8_t>(item.firstVariable ^ 0x80);
    if ((item.firstVariable & 0x80) == 0) {
        unrotated(item);
        return;
    }
    SetRemapColourMode(15);
    unrotated(item);
    SetDefaultDrawMode();
}
void kindBlinking(DrawItem& item) {  // 20
    // One bit shared by all kind-20 items, so successive kind-20 draws alternate between their own
    // colours and colour 9, whichever record they come from.
    DrawBlinkBit ^= 1;
    if (DrawBlinkBit == 0) {
        scaled<rotated>(item);
        return;
    }
    HoldRemapColourMode(9);
    scaled<rotated>(item);
    ReleaseDrawMode();
}
void kindOwnObject(DrawItem& item) {  // 64
    // The request flag is 1 only around the hook and this item's draw.
    ObjectStartHookRequest = 1;
    RunObjectStartHook();
    scaled<rotated>(item);
    ObjectStartHookRequest = 0;
}

}  // namespace

void SetFlatColourMode(std::uint8_t colour) {
    discardColours(colour);
    for (ShapePolygonFn& position : ShapeState.positions) position = flatPolygon;
}

void SetRemapColourMode(std::uint8_t colour) {
    discardColours(colour);
    for (ShapePolygonFn& position : ShapeState.positions) position = remapPolygon;
    // Cleared after discardColours; the scratch byte is the current colour that remapPolygon maps.
    ShapeColourScratch = 0;
}

void HoldFlatColourMode(std::uint8_t colour) {
    // Stored before the restart routine is installed, because that routine reads it.
    heldColour = colour;
    ShapeRestartRoutine = restartHeldFlat;
    SetFlatColourMode(colour);
}

void HoldRemapColourMode(std::uint8_t colour) {
    heldColour = colour;
    ShapeRestartRoutine = restartHeldRemap;
    SetRemapColourMode(colour);
}

void ReleaseDrawMode() {
    // The restart slot goes back to the default first, so later object resets no longer re-apply
    // the held colour.
    ShapeRestartRoutine = RestartDefaultDrawMode;
    RestartDefaultDrawMode();
}

void BuildRemapColourTables() {
    // Colour c's table keeps x's low nibble under c's high nibble: c = 0x35, x = 0x47 gives 0x37.
    for (int c = 0; c < 256; ++c)
        for (int x = 0; x < 256; ++x) RemapColourTables[c][x] = static_cast<std::uint8_t>((c & 0xF0) | (x & 0x0F));
}

void FadePageForDepth(const DrawItem& item) {
    ShapeState.colourRow = ColourRowForDepth(item.depthWord);
    ShapeState.colourOffset = 0;
}

void LoadObjectPosition(const DrawItem& item) {
    ShapeState.origin[0] = ShapeState.baseOrigin[0] = item.x;
    ShapeState.origin[1] = ShapeState.baseOrigin[1] = item.y;
    ShapeState.origin[2] = ShapeState.baseOrigin[2] = item.z;
}

void SaveView() { savedCamera = EyePosition; }

void RestoreView() {
    EyePosition = savedCamera;
    SetViewAngles(ViewAngles[0], ViewAngles[1], ViewAngles[2]);
}

bool ApplyScaleCode(DrawItem& item) {
    const int code = item.scale;
    std::int32_t* position[3] = {&item.x, &item.y, &item.z};
    if (code >= 2) {
        // Division truncates toward zero: x = -7 with code 2 gives -3, with code 4 and x = 1000
        // gives 250.
        for (std::int32_t* p : position) *p /= code;
    } else if (code <= -2) {
        std::int32_t out[3];
        for (int i = 0; i < 3; ++i)
            if (__builtin_mul_overflow(*position[i], -code, &out[i])) return false;
        for (int i = 0; i < 3; ++i) *position[i] = out[i];
    }
    return true;
}

void DrawEntryPlain(DrawItem& item) { unrotated(item); }
void DrawEntryScaled(DrawItem& item) { scaled<unrotated>(item); }
void DrawEntryRotated(DrawItem& item) { rotated(item); }
void DrawEntryRotatedScaled(DrawItem& item) { scaled<rotated>(item); }
void DrawEntryShadow(DrawItem& item) { shadow(item); }
void DrawEntryScaledShadow(DrawItem& item) { scaled<shadow>(item); }

void InstallDrawEntries() {
    DrawKindFn* k = DrawListKindRoutines;
    // The slot is the kind code / 4; slots 6, 17 and 21 are not written here and keep what they
    // hold.
    k[0] = k[18] = k[19] = k[20] = kindPlain;  // codes 0, 72, 76, 80
    k[1] = k[7] = kindRotated;                 // 4, 28
    k[2] = kindRemapWhite;                     // 8
    k[3] = kindHeldColour;                     // 12
    k[4] = kindFlashing;                       // 16
    k[5] = kindBlinking;                       // 20
    k[8] = k[10] = DrawEntryScaled;            // 32, 40
    k[9] = k[11] = k[15] = DrawEntryRotatedScaled;  // 36, 44, 60
    k[12] = DrawEntryShadow;                   // 48
    k[13] = k[14] = DrawEntryScaledShadow;     // 52, 56
    k[16] = kindOwnObject;                     // 64
}
