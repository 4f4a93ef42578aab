// The shape interpreter: runs the prepared code of ".3" shapes (shapeprep.h)
// for one object at a time. Its state is one global record; every opcode
// handler reads its operands from the code pointer. Also the records read
// across the engine: the shape vertex and the draw-list item. Game thread
// only; not reentrant except through its own call levels.
#pragma once

#include <cstdint>

// One record of the shape vertex array.
struct ShapeVertex {
    std::int32_t x, y, z;                 // camera space, 17.15 (z is the depth)
    std::int32_t localX, localY, localZ;  // rotated local offset, before the origin is added
    std::int32_t screenX, screenY;        // 16.16; the upper halves are the pixel column and row
    std::uint32_t flags;                  // SV_* bits
    std::int32_t u, v;                    // texture coordinates of the polygon drawn, 16.16 texels
    std::int32_t shade;                   // shade of the polygon drawn, 16.16
};
static_assert(sizeof(ShapeVertex) == 48, "vertex operands are byte offsets of 48-byte records");
constexpr std::uint32_t SV_PROJECTED = 0x1;  // screen position valid
constexpr std::uint32_t SV_TEXTURE = 0x2;    // u and v present
constexpr std::uint32_t SV_SHADE = 0x4;      // shade present

// One item of the 3D draw list. The fields keep the item's order; kinds other
// than the callback kind (17) use them as their draw entries define, the
// callback kind as its callback's arguments (first, second, third, the
// fourth's two halves, fifth).
struct DrawItem {
    std::int32_t x;              // first argument: camera-space position x, 17.15
    std::int32_t y;              // second argument: camera-space y
    std::int32_t z;              // depth, 17.15
    std::intptr_t variables;     // third argument: address of the shape's variable bytes
    std::uint16_t shape;         // shape number (its memory handle); 0 none
    std::int16_t pitch;          // fourth argument, high half
    std::int16_t heading;        // fourth argument, low half
    std::int16_t roll;
    std::int16_t instance;       // fifth argument: supershape instance handle
    std::int16_t depthWord;      // absolute view depth in whole units
    std::uint8_t kind;           // kind k stored as 4k
    std::uint8_t firstVariable;  // the object's state byte
    std::int8_t scale;           // scale code; the callback number for kind 17
    std::uint8_t colour;
};

// The shadow entry's plane routine, called with the object's x and z before
// the shadow matrix is built; SetShapePointTransform replaces it and Init3D
// puts DefaultShadowPlane back.
using ShadowPlaneFn = void (*)(std::int32_t x, std::int32_t z);
extern ShadowPlaneFn ShadowPlaneRoutine;
// The plane normal (1.15) that the plane routine sets.
extern std::int32_t ShadowPlaneNormal[3];
// Horizontal ground whatever it is given: the normal (0, 0x7FFF, 0).
void DefaultShadowPlane(std::int32_t x, std::int32_t z);
// The ground projection I - n n^T of ShadowPlaneNormal (1.15): each entry
// (n_i n_j) >> 15 negated, 0x7FFF added on the diagonal.
void BuildShadowPlaneMatrix(std::int32_t out[9]);
// Every entry of the matrix shifted left by count (1.15 to 1.24 with 9).
void ShiftMatrixLeft(std::int32_t m[9], int count);
// out = the transpose of in, each entry shifted left by count (the camera set-up).
void TransposeMatrixShifted(const std::int32_t in[9], std::int32_t out[9], int count);
// Three shape-space words from camera axes to shape axes for the sphere
// drawer: the transpose of M, each term (v x m) >> 9, summed in 32 bits.
void RotateToShapeAxes(std::int32_t out[3], const std::int16_t in[3]);

// ---- the interpreter's state --------------------------------------------------

// Records 0-1365 are reachable by vertex operands; 2000 on are scratch.
constexpr int SHAPE_VERTEX_RECORDS = 2017;
extern ShapeVertex ShapeVertices[SHAPE_VERTEX_RECORDS];

// Call levels deeper than this abandon the object: the format leaves the
// nesting unbounded, and a shape that calls itself would exhaust the stack.
constexpr int SHAPE_CALL_DEPTH_MAX = 64;

// 1.24 row-major matrices: camera = M x local, so row 0 gives camera x.
extern std::int32_t ShapeObjectMatrix[9];
extern std::int32_t ShapeViewMatrix[9];

// A polygon routine: a vertex count and that many 16-bit vertex operands
// (byte offsets from the vertex base); returns the position behind them.
using ShapePolygonFn = const std::uint16_t* (*)(std::int32_t count, const std::uint16_t* refs);
constexpr int SHAPE_POSITION_FLAT = 0;
constexpr int SHAPE_POSITION_SHADED = 1;
constexpr int SHAPE_POSITION_TEXTURED = 2;
constexpr int SHAPE_POSITION_TRANSLUCENT = 3;
constexpr int SHAPE_POSITION_TRANSPARENT = 4;
constexpr int SHAPE_POSITIONS = 5;

// The per-vertex inputs of the next polygon, in vertex order: texture
// coordinates (already shifted by texCoordShift; u in the low, v in the high
// half of each 32-bit entry) and shades (24.8). The opcodes fill up to 128
// entries and close the coordinate list with a copy of its first entry.
constexpr int SHAPE_POLYGON_INPUTS = 32;
constexpr int SHAPE_LIST_ENTRIES = 129;
extern std::int16_t ShapeTexCoords[SHAPE_LIST_ENTRIES][2];
extern std::int32_t ShapeShades[SHAPE_LIST_ENTRIES];

// The colour routine of polygons: the colour index of the operand (its low
// byte) for the polygon whose count vertex references follow it in the code.
using ShapeColourFn = void (*)(std::uint8_t index, std::int32_t count, const std::uint16_t* refs);

struct ShapeInterpreterState {
    const std::uint8_t* code;          // next word of the loaded form
    ShapeVertex* vertexBase;           // vertex operands are byte offsets from it
    std::int32_t cursor;               // record the relative vertex opcodes write next
    std::int32_t origin[3];            // camera-space origin, 17.15
    std::int32_t baseOrigin[3];        // the origin as the draw list gave it
    std::int32_t unitDivisor, unitMultiplier;
    std::int8_t scaleCode;
    std::uint8_t stateByte;
    std::int16_t distance;             // of the level selection, refined by opcode 74
    std::uint16_t timeOfDay;
    const std::uint8_t* info;          // the object's variable bytes
    std::uint8_t itemState;
    std::int16_t instance;
    std::uint8_t lastColour;           // untranslated index of the last colour operand
    std::uint8_t colourOffset;
    const std::uint8_t* colourRow;     // 256-byte translation row; null: untranslated
    std::uint8_t polygonColour, lineColour;
    std::int32_t polygonAttribute = -1;  // -1 none (also before the interpreter is set up)
    std::int32_t shadeMode;            // 0-3, kept x 4
    std::int32_t primitiveDepth;       // of the last line, dot or circle
    std::int32_t callDepth;            // nested call levels of the object drawn
    std::int32_t lodShift;             // 16 by default
    std::int32_t texCoordShift;        // 7: coordinates stored x 128 (shifted); 0: plain
    ShapePolygonFn positions[SHAPE_POSITIONS];  // the polygon routines the opcodes call
    ShapeColourFn colourRoutine;       // what polygon colour operands run (depth shading replaces it)
    std::uint8_t* polygonTarget;       // where colour results go: the colour bytes, or
    std::uint8_t* lineTarget;          // a discard byte in the fixed-colour modes
    std::uint8_t modeColour;           // the colour of the fixed-colour mode
    std::int32_t queryId;              // night-vision query id (opcodes 148-150)
    std::int32_t farColour;            // far-colour counter (opcode 124), read by the polygon pool
    bool insideGlobal;                 // set while a global shape is drawn: opcode 48 does nothing
    std::int32_t surfacePosition;      // position the current surface draws with (opcodes 156-158)
    std::int32_t surfaceShadeRaise;    // shade-mode raise of that surface (x 4)
    std::int32_t budget;               // instructions left for the object; spent abandons it
    const std::uint8_t* image;         // the loaded shape being drawn (its texture header)
};
extern ShapeInterpreterState ShapeState;

// An opcode handler: reads its operands from ShapeState.code; true returns
// from the current call level. Entry 0 is the end word's, entry k + 1 opcode k's.
using ShapeOpHandler = bool (*)();
constexpr int SHAPE_HANDLERS = 182;
extern ShapeOpHandler ShapeHandlers[SHAPE_HANDLERS];

// The normal drawing mode: the five positions hold the pipeline's flat,
// shaded, textured, translucent and transparent entries, opcodes 47 and
// 113-115 their standard handlers, colour results go to the two colour
// bytes, the shade mode (the polygon flag) is 0, the vertex base is the start
// of the vertex array and the polygon colour is ShapeDefaultColour.
void SetDefaultDrawMode();
// The colour the normal mode gives polygons of the current colour (opcodes
// 113-115) and outlines until a colour operand sets one.
extern std::uint8_t ShapeDefaultColour;

// The draw-mode reset slot: runs at the end of every object drawn (and after
// an abandoned one). RestartDefaultDrawMode (the normal mode) unless a held
// mode (render/drawentry.h) re-applies itself.
extern void (*ShapeRestartRoutine)();
void RestartDefaultDrawMode();

// Where colour operands write in the fixed, flat and remap modes, so shape
// code cannot change the mode's colour; the remap mode reads the polygon's
// own (translated) colour back from it.
extern std::uint8_t ShapeColourScratch;

// The variable bytes an item without its own reads (all 0).
constexpr int SHAPE_VARIABLE_BYTES = 32;
extern const std::uint8_t ShapeZeroVariables[SHAPE_VARIABLE_BYTES];

// The fixed-colour mode: both colour bytes c, colour operands discarded,
// every polygon drawn flat in c through the fade row of its own mean depth.
void SetFixedColourMode(std::uint8_t colour);
// Whether colour results go to the discard byte (fixed, flat and remap modes).
bool ShapeColourDiscarded();

// The texture window the textured span fillers read (set by opcodes 131
// and 132; the shift is ShapeState.texCoordShift).
struct ShapeTextureWindowRecord {
    std::int32_t uOrigin, vOrigin;
    std::uint32_t uMask, vMask;     // ((size - 1) << 16) | 0xFFFF, or 0xFFFFFF by default
    std::uint32_t combined;         // (h - 1) << 8 with the low byte w - 1, or 0xFFFF
    std::uint32_t combinedHigh;     // combined | 0xFFFF0000
};
extern ShapeTextureWindowRecord ShapeTextureWindow;
// The default window (shift 7, no origin, full masks).
void ResetShapeTextureWindow();
// Texels of the current texture: the page of opcodes 46, 71 or a texture
// surface plus the window origin; rows of 256 bytes.
extern const std::uint8_t* ShapeTextureBase;
// Bytes readable from ShapeTextureBase: a texture slot's memory (at least a
// 256 x 256 page) less the window origin; a page of 64 KB for other textures.
extern std::uint32_t ShapeTextureBytes;
// Translucency level of the span fillers (opcodes 152, 153).
extern std::int8_t TranslucencyLevel;
// The jitter generator of opcode 83 (words a and b) and its three shift
// counts; set at program start only, never reset.
extern std::uint16_t ShapeJitter[2];
extern std::uint8_t ShapeJitterShift[3];

// Instructions an object may run before it is abandoned (a program that
// jumps back without end, or calls one part again and again). The game's
// shapes run well under a thousand per object; one instruction may draw
// several polygons (an ellipse draws five), so the bound keeps a damaged
// shape's frame short.
constexpr std::int32_t SHAPE_INSTRUCTION_BUDGET = 1 << 16;

// ---- support routines of the opcodes -----------------------------------------

// Line colour: reads the colour operand at the code pointer; (low byte +
// colour offset) through the colour row into the line colour target.
void SetColourOpcode();
// Polygon colour: reads the colour operand and runs the colour routine for
// the count vertex references that follow it (the normal routine keeps the
// index as the last colour and translates it into the polygon colour target).
void SetColourOpcodeKeep(std::int32_t count);
// The mean of the depths' upper 16 bits of count vertices (the first alone
// for a count of 0 or 1, at most 17).
std::int32_t AverageVertexDepth(const std::uint16_t* refs, std::int32_t count);
// The colour-table row for a distance or mean depth word: (value >> 5)
// clamped to 0-255 through the fade index table; null without a page.
const std::uint8_t* ColourRowForDepth(std::int32_t value);
// The screen point of the midpoint of two camera-space points: centre +
// scale x (a + b) / (depth a + depth b). An overflow of a sum abandons the
// object; false (nothing written) when the point lies beyond +-8000 pixels.
bool ProjectPointSum(const ShapeVertex& a, const ShapeVertex& b, std::int16_t out[2]);
// Installs the night-vision (1) or normal (0) handlers of opcodes 148-150;
// the normal drawing mode keeps the set last chosen.
void SetNvgHandlers(int mode);
extern int ShapeNvgHandlers;

// ---- entries ----------------------------------------------------------------

// The handler table's defaults and the draw list's kind 0 and 6 entries.
void InitShapeInterpreter();

// Runs a call level from `code` until opcode 0 or the end word returns.
// Deeper than SHAPE_CALL_DEPTH_MAX abandons the object.
void RunShapeLevel(const std::uint8_t* code);

// Draws a code level: ShapeState is set for the object; `block` is the
// level's first word (B), which is skipped. An abandoned object (arithmetic
// overflow, call levels too deep) is unwound here: nothing it drew is taken
// back, the default global shapes, no polygon attribute, the restart routine.
void RunShapeObject(const std::uint8_t* block);

// Abandons the object being drawn: unwinds to RunShapeObject.
[[noreturn]] void AbortShape();

// Chooses the level of the shape for `distance` and draws it (a code level
// through RunShapeObject, a dot level as a dot); nothing below the near limit.
void SelectLevelOfDetail(const std::uint8_t* image, std::int16_t distance);

// Sets ShapeState for a draw-list item (its position, variables, state byte,
// fade row; object matrix = matrix) and draws the shape's level for its
// distance. The draw entries (render/drawentry.h) end here.
void DrawItemWithMatrix(const DrawItem& item, const std::int32_t matrix[9]);
// DrawItemWithMatrix with the view matrix: no scale, no rotation.
void DrawPlainItem(DrawItem& item);
// Kind 6: a flat shape facing the viewer at the item's depth.
void DrawFlatItem(DrawItem& item);

// Whether a vertex can be drawn as a single point: projected already, or in
// front (depth at least 0x10000) and inside the view volume (radius 0 is
// taken as -1: the point one unit inside), then projected.
bool IsPointVisible(ShapeVertex& vertex, std::int32_t radius);

// Projects a world point through the camera into screen pixels out[0],
// out[1]: 1 when it lies 16 to 20000 units in front (depth >> 8 within
// 16 x 256 .. 20000 x 256) and lands within -16000..16000 on both axes, else
// 0 with out = (-1, -1). ProjectPointInt takes whole world units (8 feet),
// ProjectPoint 16.16 units.
int ProjectPointInt(std::int16_t* out, std::int32_t x, std::int32_t y, std::int32_t z);
int ProjectPoint(std::int16_t* out, std::int32_t x, std::int32_t y, std::int32_t z);

// M x (x, y, z): each term (coordinate x entry) >> 9, summed in 32 bits.
void RotateShapeVector(std::int32_t out[3], std::int32_t x, std::int32_t y, std::int32_t z);
// Camera position = offset + origin; an overflow abandons the object.
void FinishShapeVertex(ShapeVertex& vertex);
