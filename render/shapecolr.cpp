// The colour, shade, texture and surface opcodes of the shape interpreter:
// colour rows and offsets, the fixed-colour and direction-colour modes, the
// polygon attribute, translucency, shade and texture-coordinate lists, the
// texture window and base, surfaces and the polygon colour register.
#include <cstring>

#include "core/memory.h"
#include "render/coltab.h"
#include "render/init3d.h"
#include "render/shapeexec.h"
#include "render/shapeprep.h"
#include "render/spans.h"
#include "render/swdraw.h"
#include "render/tmd.h"

// The default window from the start, as ResetShapeTextureWindow sets it.
ShapeTextureWindowRecord ShapeTextureWindow = {0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFF, 0xFFFFFFFF};
const std::uint8_t* ShapeTextureBase = nullptr;
std::uint32_t ShapeTextureBytes = 0;
std::int8_t TranslucencyLevel = 0;

namespace {

const std::uint8_t* rowOfPage(int row) {
    return ColourPage != nullptr ? ColourPage + COLTAB_ROW_BYTES * row : nullptr;
}

bool opRowZero() {  // 84, 139
    ShapeState.colourRow = rowOfPage(0);
    return false;
}
bool opRowUpper() {  // 140
    ShapeState.colourRow = rowOfPage(128);
    return false;
}
bool opColourOffset() {  // 133: i
    ShapeState.colourOffset = ShapeInfoByIndex(shapeFetch());
    return false;
}
bool opFixedColour() {  // 86: i
    SetFixedColourMode(ShapeInfoByIndex(shapeFetch()));
    return false;
}
bool opAttributeFromInfo() {  // 87: i
    ShapeState.polygonAttribute = ShapeInfoByIndex(shapeFetch());
    return false;
}
bool opNormalMode() {  // 88
    SetDefaultDrawMode();
    return false;
}
bool opNoAttribute() {  // 89
    ShapeState.polygonAttribute = -1;
    return false;
}

bool opDirectionColour() {  // 154: d
    const std::uint8_t k = static_cast<std::uint8_t>(shapeFetch());
    if (k == 0) {
        if (ShapeColourDiscarded()) SetDefaultDrawMode();
        return false;
    }
    // Loading refuses an index past the table.
    if (k >= DIRECTION_COLOURS) return false;
    const std::uint8_t colour = DirectionColourTable[k];
    if (!ShapeColourDiscarded()) {
        SetFixedColourMode(colour);
    } else {
        ShapeState.modeColour = ShapeState.polygonColour = ShapeState.lineColour = colour;
    }
    return false;
}

bool opTranslucency() {  // 152: k
    TranslucencyLevel = static_cast<std::int8_t>(shapeFetch() & 0xFF);
    SetShadeShift(TranslucencyLevel);
    return false;
}
bool opTranslucencyFromState() {  // 153
    TranslucencyLevel = static_cast<std::int8_t>(ShapeState.stateByte);
    SetShadeShift(TranslucencyLevel);
    return false;
}

// Raw words are read byte by byte in file order.
bool opShades() {  // 49: n, n raw words: the first byte of each
    const std::uint16_t count = shapeFetch();
    for (std::uint16_t i = 0; i < count; ++i) {
        if (i < SHAPE_LIST_ENTRIES) ShapeShades[i] = static_cast<std::int32_t>(ShapeState.code[0]) << 8;
        shapeSkipWords(1);
    }
    return false;
}
void shadeBytes(int count) {
    for (int i = 0; i < count; ++i) ShapeShades[i] = static_cast<std::int32_t>(ShapeState.code[i]) << 8;
    shapeSkipWords(2);
}
bool opThreeShades() {  // 76
    shadeBytes(3);
    return false;
}
bool opFourShades() {  // 78
    shadeBytes(4);
    return false;
}

// The texture base: a page's texels plus the window origin; bytes is the
// memory behind the page (a texture slot always has a whole 256 x 256 page).
void setTextureBase(const std::uint8_t* page, std::size_t bytes = TMD_PAGE_BYTES) {
    const std::size_t origin = static_cast<std::size_t>(ShapeTextureWindow.uOrigin) +
                               COLTAB_ROW_BYTES * static_cast<std::size_t>(ShapeTextureWindow.vOrigin);
    if (bytes < TMD_PAGE_BYTES) bytes = TMD_PAGE_BYTES;
    ShapeTextureBase = page != nullptr ? page + origin : nullptr;
    ShapeTextureBytes = page != nullptr && bytes > origin ? static_cast<std::uint32_t>(bytes - origin) : 0;
}

// The memory behind a texture slot's page.
std::size_t slotBytes(std::uint16_t slot) { return slot < TMD_SLOTS ? tmdSlot(slot).capacity : 0; }

// The texels of the shape's own texture: its texture slot for a "!" name,
// else the memory block of its sprite file.
const std::uint8_t* ownTexture(std::uint16_t handle) {
    const std::uint8_t* image = ShapeState.image;
    if (image == nullptr || handle == 0) return nullptr;
    if (image[SHAPE_SPRITE_NAME] == '!') return tmdGetSlot(handle);
    return static_cast<const std::uint8_t*>(emmGetAdr(handle));
}

// n (u, v) pairs as 32-bit entries (u low, v high) shifted by the window
// shift; the entry after the last repeats the first.
void coordinatePairs() {
    const std::uint16_t count = shapeFetch();
    const int shift = ShapeState.texCoordShift & 31;
    std::uint16_t stored = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t u = shapeFetch(), v = shapeFetch();
        if (i >= SHAPE_LIST_ENTRIES - 1) continue;
        const std::uint32_t entry = (static_cast<std::uint32_t>(v) << 16 | u) << shift;
        ShapeTexCoords[i][0] = static_cast<std::int16_t>(entry & 0xFFFF);
        ShapeTexCoords[i][1] = static_cast<std::int16_t>(entry >> 16);
        ++stored;
    }
    ShapeTexCoords[stored][0] = ShapeTexCoords[0][0];
    ShapeTexCoords[stored][1] = ShapeTexCoords[0][1];
}

bool opOwnTexture() {  // 46: t (the shape's texture handle), n, pairs
    setTextureBase(ownTexture(shapeFetch()));
    coordinatePairs();
    return false;
}
bool opSlotTexture() {  // 71: t, n, pairs
    const std::uint16_t slot = shapeFetch();
    setTextureBase(slot < TMD_SLOTS ? tmdGetSlot(slot) : nullptr, slotBytes(slot));
    coordinatePairs();
    return false;
}

bool opTextureWindow() {  // 131: uo, vo, w, h
    const std::uint16_t uo = shapeFetch(), vo = shapeFetch(), w = shapeFetch(), h = shapeFetch();
    ShapeTextureWindowRecord& t = ShapeTextureWindow;
    ShapeState.texCoordShift = 0;
    t.uOrigin = uo;
    t.vOrigin = vo;
    t.uMask = static_cast<std::uint32_t>(w - 1) << 16 | 0xFFFF;
    t.vMask = static_cast<std::uint32_t>(h - 1) << 16 | 0xFFFF;
    t.combined = (static_cast<std::uint32_t>(h - 1) << 8 & ~0xFFu) | ((w - 1) & 0xFFu);
    t.combinedHigh = t.combined | 0xFFFF0000u;
    return false;
}
bool opDefaultTextureWindow() {  // 132
    ResetShapeTextureWindow();
    return false;
}

// The texels of a txtr record's slot word: an inline record whose slot was
// filled with the shape's own texture handle at load takes that texture.
// bytes: the memory behind it (a page for the shape's own sprite texture).
const std::uint8_t* surfaceTexture(std::uint16_t slot, bool inlineRecord, std::size_t& bytes) {
    bytes = slotBytes(slot);
    const std::uint8_t* image = ShapeState.image;
    if (inlineRecord && image != nullptr) {
        std::uint16_t own;
        std::memcpy(&own, image + SHAPE_SPRITE + 4, 2);
        if (own != 0 && slot == own) {
            bytes = TMD_PAGE_BYTES;
            return ownTexture(own);
        }
    }
    return slot < TMD_SLOTS ? tmdGetSlot(slot) : nullptr;
}

// Applies a surface record (type, count, data words).
void applySurface(std::uint8_t type, std::uint8_t count, const std::uint16_t* data, bool inlineRecord) {
    auto word = [data](int i) {
        std::uint16_t value;
        std::memcpy(&value, data + i, 2);
        return value;
    };
    ShapeState.surfaceShadeRaise = 0;
    switch (type) {
    case 0: {  // txtr: the slot, then count 16-bit values
        const std::uint16_t slot = word(0);
        std::size_t bytes = 0;
        const std::uint8_t* page = surfaceTexture(slot, inlineRecord, bytes);
        setTextureBase(page, bytes);
        const int shift = ShapeState.texCoordShift & 31;
        auto* list = &ShapeTexCoords[0][0];
        for (int i = 0; i < count && i < 2 * SHAPE_LIST_ENTRIES; ++i)
            list[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(word(1 + i)) << shift));
        ShapeState.surfacePosition = SHAPE_POSITION_TEXTURED;
        break;
    }
    case 1:
    case 2:  // colr, gour: the first byte of each word is a shade
        for (int i = 0; i < count && i < SHAPE_LIST_ENTRIES; ++i) {
            std::uint8_t first;
            std::memcpy(&first, data + i, 1);
            ShapeShades[i] = static_cast<std::int32_t>(first) << 8;
        }
        ShapeState.surfacePosition = SHAPE_POSITION_SHADED;
        ShapeState.surfaceShadeRaise = type == 1 ? 4 : 0;
        break;
    case 3:  // flat: the colour operand
        ShapeState.colourRoutine(static_cast<std::uint8_t>(word(0)), 0, nullptr);
        ShapeState.surfacePosition = SHAPE_POSITION_FLAT;
        break;
    default:
        break;
    }
}

void applyTableSurface(std::uint16_t number) {
    if (number >= SURFACE_COUNT) return;  // loading refuses it
    const SurfaceRecord& surface = SurfaceTable[number];
    std::uint16_t data[SURFACE_DATA_WORDS];
    std::memcpy(data, surface.data, sizeof data);
    const int limit = surface.type == 0 ? SURFACE_DATA_WORDS - 1 : SURFACE_DATA_WORDS;
    applySurface(surface.type, static_cast<std::uint8_t>(surface.count < limit ? surface.count : limit), data, false);
}

bool opSurface() {  // 155, 160: s
    applyTableSurface(shapeFetch());
    return false;
}

// 159 and 161: len, s, inline record; the inline record when bit 0 of the
// time of day is (159) set / (161) clear.
void chosenSurface(bool inlineWhenSet) {
    const std::uint8_t* lengthWord = ShapeState.code;
    const std::uint16_t length = shapeFetch();
    const std::uint16_t number = shapeFetch();
    const bool set = (ShapeState.timeOfDay & 1) != 0;
    if (set == inlineWhenSet) {
        const std::uint16_t head = shapeFetch();
        applySurface(static_cast<std::uint8_t>(head & 0xFF), static_cast<std::uint8_t>(head >> 8), shapeRefsHere(), true);
    } else {
        applyTableSurface(number);
    }
    ShapeState.code = lengthWord + length;
}
bool opSurfaceByDay() {
    chosenSurface(true);
    return false;
}
bool opSurfaceByNight() {
    chosenSurface(false);
    return false;
}

bool opColourRegister() {  // 167: r, g, b
    const std::uint16_t r = shapeFetch(), g = shapeFetch(), b = shapeFetch();
    SetShapeColour(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
    return false;
}
bool opClearColourRegister() {  // 168
    ClearShapeColour();
    return false;
}

}  // namespace

void ResetShapeTextureWindow() {
    ShapeState.texCoordShift = 7;
    ShapeTextureWindow = {0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFF, 0xFFFFFFFF};
}

void InstallColourOpcodes() {
    setShapeHandler(84, opRowZero);
    setShapeHandler(139, opRowZero);
    setShapeHandler(140, opRowUpper);
    setShapeHandler(133, opColourOffset);
    setShapeHandler(86, opFixedColour);
    setShapeHandler(87, opAttributeFromInfo);
    setShapeHandler(88, opNormalMode);
    setShapeHandler(89, opNoAttribute);
    setShapeHandler(154, opDirectionColour);
    setShapeHandler(152, opTranslucency);
    setShapeHandler(153, opTranslucencyFromState);
    setShapeHandler(49, opShades);
    setShapeHandler(76, opThreeShades);
    setShapeHandler(78, opFourShades);
    setShapeHandler(46, opOwnTexture);
    setShapeHandler(71, opSlotTexture);
    setShapeHandler(131, opTextureWindow);
    setShapeHandler(132, opDefaultTextureWindow);
    setShapeHandler(155, opSurface);
    setShapeHandler(160, opSurface);
    setShapeHandler(159, opSurfaceByDay);
    setShapeHandler(161, opSurfaceByNight);
    setShapeHandler(167, opColourRegister);
    setShapeHandler(168, opClearColourRegister);
    ResetShapeTextureWindow();
}
