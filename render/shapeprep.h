// The preparation pass of ".3" shapes: turns a loaded file, in place and
// once, into the form the shape interpreter reads (native words, opcodes x 4,
// vertex operands as byte offsets, the end word 0xFFFC, load-time operands
// resolved) and refuses a file that it cannot prepare safely. Shape files are
// untrusted: after this pass the interpreter runs a block without checks.
#pragma once

#include <cstddef>
#include <cstdint>

// Header offsets of a shape file.
constexpr std::size_t SHAPE_NEAR = 0x00;
constexpr std::size_t SHAPE_FAR = 0x00;    // far limit of level i at SHAPE_FAR + 2i
constexpr std::size_t SHAPE_INFO = 0x10;
constexpr std::size_t SHAPE_KIND = 0x10;   // kind of level i at SHAPE_KIND + 2i
constexpr std::size_t SHAPE_FLAGS = 0x20;
constexpr std::size_t SHAPE_START = 0x20;  // start of level i at SHAPE_START + 2i
constexpr std::size_t SHAPE_SPRITE = 0x30; // link, handle, state, name
constexpr std::size_t SHAPE_SPRITE_NAME = 0x38;
constexpr int SHAPE_LEVELS = 7;

constexpr std::uint16_t SHAPE_FLAG_GLOBAL = 0x0004;
constexpr std::uint16_t SHAPE_FLAG_TRANSLATE = 0x0020;
constexpr std::uint16_t SHAPE_FLAG_FAMILY2 = 0x0040;
constexpr std::uint16_t SHAPE_FLAG_UNITS4 = 0x0080;
constexpr std::uint16_t SHAPE_FLAG_ENCODING = 0x0083;  // all set or all clear
constexpr std::int16_t SHAPE_LAST_FAR = 0x7FFF;

// Level kinds in the file; loaded kinds are x 4.
constexpr std::uint16_t SHAPE_KIND_CODE = 0;
constexpr std::uint16_t SHAPE_KIND_DOT2 = 2;
constexpr std::uint16_t SHAPE_KIND_DOT1 = 3;

// Limits the preparation refuses beyond: polygon vertices (the pipeline's),
// texture pairs, shades, jitter points, info indexes (20 variable bytes and
// the item byte), direction colours and surfaces.
constexpr unsigned SHAPE_POLYGON_MAX = 15;
constexpr unsigned SHAPE_PAIRS_MAX = 127;
constexpr unsigned SHAPE_SHADES_MAX = 128;
constexpr unsigned SHAPE_JITTER_MAX = 100;
constexpr unsigned SHAPE_INFO_INDEX_MAX = 20;
constexpr unsigned SHAPE_DIRECTION_MAX = 10;
constexpr unsigned SHAPE_SURFACE_MAX = 999;

// Prepares the shape file image of size bytes, loaded under name (for the
// messages). Fatal "Cannot display byte code/colour shapes" for a partial
// 0x0083 encoding, "Need newer 3d system" for an opcode outside the set, and
// "shape %s: %s" (the name and the fault) for a file that is malformed.
void PrepareShapeCode(std::uint8_t* image, std::size_t size, const char* name);

// Where level `level` (1-7) of a prepared shape starts (the header's native
// words), as a byte offset from the image.
std::size_t shapeLevelStart(const std::uint8_t* image, int level);
