// What the shape interpreter's opcode families share: reading operands at
// the code pointer, naming vertex records, handing a polygon to a position,
// and the installers that put each family's handlers into the table. Only
// the interpreter's own files include it.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/shapeint.h"

inline std::uint16_t shapeFetch() {
    std::uint16_t word;
    std::memcpy(&word, ShapeState.code, 2);
    ShapeState.code += 2;
    return word;
}
inline std::int16_t shapeFetchSigned() { return static_cast<std::int16_t>(shapeFetch()); }
inline std::uint16_t shapeWordAt(const std::uint8_t* at) {
    std::uint16_t word;
    std::memcpy(&word, at, 2);
    return word;
}
// The code pointer seen as a list of 16-bit operands (vertex references).
inline const std::uint16_t* shapeRefsHere() { return reinterpret_cast<const std::uint16_t*>(ShapeState.code); }
inline void shapeSkipWords(int words) { ShapeState.code += 2 * words; }

inline ShapeVertex& shapeVertexAt(std::uint16_t offset) {
    return *reinterpret_cast<ShapeVertex*>(reinterpret_cast<std::uint8_t*>(ShapeState.vertexBase) + offset);
}
inline std::int32_t shapeRecordOf(std::uint16_t offset) {
    return offset / static_cast<std::int32_t>(sizeof(ShapeVertex));
}

// The count references at the code pointer through position `position`; the
// code pointer continues behind them.
inline void shapeEmitAt(int position, std::int32_t count) {
    const std::uint16_t* after = ShapeState.positions[position](count, shapeRefsHere());
    ShapeState.code = reinterpret_cast<const std::uint8_t*>(after);
}

// Each family's handlers into ShapeHandlers (entry k + 1 is opcode k's).
void InstallVertexOpcodes();
void InstallDrawOpcodes();
void InstallFlowOpcodes();
void InstallScopedOpcodes();
void InstallColourOpcodes();
inline void setShapeHandler(int opcode, ShapeOpHandler handler) { ShapeHandlers[opcode + 1] = handler; }

// The standard handlers of the opcodes that depth shading replaces.
bool shapeOpCurrentTriangle();
bool shapeOpCurrentQuad();
bool shapeOpCurrentPolygon();
bool shapeOpTextured();
// The normal colour routine of polygons.
void shapeNormalColour(std::uint8_t index, std::int32_t count, const std::uint16_t* refs);
// The night-vision and normal handlers of 148-150 (the scoped family's 148,
// the drawing family's 149 and 150).
extern ShapeOpHandler ShapeNvgSet[2][3];

// The info index rule of opcodes 72, 86, 87 and 133: below 8 info byte i, 8
// the item state byte, above 8 info byte i - 1 (0 without info bytes).
std::uint8_t ShapeInfoByIndex(std::uint16_t index);
