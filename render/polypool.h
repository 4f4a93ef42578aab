// The hardware polygon pool: while a shape is drawn through the hardware
// layer, the polygon pipeline hands each polygon here instead of drawing it.
// The pool keeps one object's polygons, finds the vertices several polygons
// share (by a hash of their offset in the interpreter's vertex buffer),
// builds the edge list antialiasing needs, lights shared vertices from the
// sum of the normals around them, and clips and shadows the polygons when
// the pipeline's flush draws the object. Every record lives in arrays set up
// once (InitPolyManager) and emptied per object (StartPolyObject); running
// past a capacity is fatal with the pool's message. Callers: the polygon
// pipeline (render/polypipe), the hardware layer's object start, the shadow
// builder (render/shadows). Game thread only.
#pragma once

#include <cstdint>

#include "render/polypipe.h"
#include "render/shapeint.h"

constexpr int POLY_POOL_SIZE = 3000;
constexpr int VERT_POOL_SIZE = 4000;
constexpr int VERT_HASH_SLOTS = 2100;   // vertex slots 0-2099 are the hash table, the rest overflow
constexpr int VARIANT_POOL_SIZE = 7400;
constexpr int EDGE_POOL_SIZE = 3500;
constexpr int SHARE_POOL_SIZE = 7000;
constexpr int MAX_VERTS_PER_POLY = 10;  // edges of one polygon (antialiasing)
constexpr int MAX_EDGES_PER_VERT = 25;
// Vertices a pooled polygon may hold: the pipeline's 15, plus one for each of
// the five view planes clipping may cross; one more slot takes the closing copy.
constexpr int POOL_POLYGON_VERTICES = POLY_VERTICES_MAX + 5;
constexpr int POOL_POLYGON_SLOTS = POOL_POLYGON_VERTICES + 1;

struct PoolVertex;
struct PoolPolygon;

// A vertex-data record: a copy of the interpreter's transformed vertex as one
// polygon uses it (its texture coordinates and shade included), with the
// flag the antialiasing pass sets.
struct PooledVertex {
    ShapeVertex vertex;
    std::int32_t antialiasEdge;  // 1: the edge from this vertex is a silhouette edge (usedBy 3)
};

// One use of a shared vertex by one polygon.
struct Variant {
    std::int32_t next;   // cleared
    PoolVertex* vertex;
    std::uint16_t index; // its own number: its vertex-data and mapping records
};

// The texture mapping of a variant: kind 2 textured, 4 shaded, 0 neither;
// u and v (16.16 texels plus one half), shade in the top half.
struct MappingRecord {
    std::int32_t kind;
    std::int32_t u, v;
    std::int32_t shade;
};

// An edge between two shared vertices (lower address first); usedBy: bit
// value 1 when a polygon facing the eye uses it, 2 when one facing away does.
struct PoolEdge {
    PoolVertex* a;
    PoolVertex* b;
    std::int32_t backEnd[2];
    std::uint8_t usedBy;
};

struct ShareLink {
    ShareLink* next;
    PoolPolygon* polygon;
};

// One distinct position of the object.
struct PoolVertex {
    PoolEdge* edges[MAX_EDGES_PER_VERT];
    std::uint16_t edgeCount;
    std::uint16_t index;  // its own slot, set once
    Variant* lastVariant;
    Variant* firstVariant;
    PoolVertex* nextInChain;  // the next vertex whose offset hashed to the same slot
    std::int32_t x, y, z;     // camera space, as the interpreter transformed it
    ShareLink* shareHead;
    ShareLink** shareTail;
    double intensity;  // 0-1, set by LightPoolVertices (and the clipper's scratch vertices)
};

struct PoolPolygon {
    std::int32_t minX, minY, minZ, maxX, maxY, maxZ;  // camera-space bounds
    double nx, ny, nz;                                // normal (units of 65536 squared)
    std::uint32_t flags;                              // RP_* bits, set by the flush
    Variant* variants[POOL_POLYGON_SLOTS];
    PooledVertex* vertexData[POOL_POLYGON_SLOTS];
    PoolEdge* edges[POOL_POLYGON_SLOTS];  // edge k runs from vertex k to the next (antialiasing only)
    const std::uint8_t* texturePixels;    // kinds 17-21
    std::uint32_t textureBytes;           // bytes readable from texturePixels
    std::int32_t textureSlot;
    std::int32_t mapOrigin[2];            // kind 17's wrapped texture: u and v origin
    std::int16_t mapSize[2];              // and width - 1, height - 1
    std::int32_t colourWord;              // kind 18: the 24 low bits set when translucent
    std::int32_t sortKey;
    std::uint8_t kind;                    // DrawTable polygon kind 0-21
    std::uint8_t vertexCount;
    std::uint8_t edgeCount;
    std::uint8_t colour;  // kind 1: the flat colour
    std::uint8_t facing;  // 1 when the normal faces the eye
    std::uint8_t spare;
};

// The object-start hook: the hook request flag is raised around certain draws
// (the shape renderer's kind 64); while it is set, StartPolyObject and
// RunObjectStartHook call the hook, and when it returns non-zero the cloud
// flash runs (hwaclUpdateCloudFlash) and the flag is cleared.
using ObjectStartHookFn = int (*)();
extern std::uint8_t ObjectStartHookRequest;
// Installs fn; null puts back the default, which returns 0.
void SetObjectStartHook(ObjectStartHookFn fn);
void RunObjectStartHook();

// Once: numbers the vertex and variant slots and empties the pools; a second
// call is fatal.
void InitPolyManager();
// Empties the pools for the next object, resets the shadow counts, builds the
// light vector when light-sourced shading is active and runs the start hook.
void StartPolyObject();
// Adds a polygon of the current object: count (3-15) vertices given as byte
// offsets into the interpreter's vertex buffer, in drawing order.
PoolPolygon* AddPoolPolygon(int count, const std::uint16_t* offsets, int kind);
// A bare polygon record (the shadow builder's), counted against the pool.
PoolPolygon* AllocPoolPolygon();
// A bare vertex-data record (the clipper's and shadow builder's), counted
// against the variant pool: fatal "ERROR : variant pool overflow." when full.
PooledVertex* AllocVertexData();
PoolPolygon* GetFirstPoolPolygon();
PoolPolygon* GetPoolPolygonEnd();
// Lights every vertex the object's polygons use: intensity = the normalised
// sum of the normals of the polygons sharing it . the light vector, 0-1 (0
// for a zero sum).
void LightPoolVertices();
// Clips a pooled polygon against the view planes of its crossing bits (the
// view clipper, interpolating each vertex's intensity): the polygon's count
// and vertex-data records become the clipped ones.
void ClipHardwarePolygon(PoolPolygon& polygon);

// The light vector in camera space: the time slot's sun direction turned by
// the view matrix, in units of 32767 x 65536 (LightVectorInt) and as a unit
// vector (LightVector). Built by StartPolyObject while lighting is active.
extern std::int32_t LightVectorInt[3];
extern double LightVector[3];
void BuildLightVector();

// Counts of the object being drawn (tests and the shadow builder).
int PoolPolygonCount();
int PoolVariantCount();
int PoolVertexCount();  // distinct positions
int PoolEdgeCount();
// The shared vertex of a polygon's vertex k.
PoolVertex* PoolVertexOf(const PoolPolygon& polygon, int k);
// The mapping record of a polygon's vertex k.
const MappingRecord& PoolMappingOf(const PoolPolygon& polygon, int k);

// Runs hwaclInit and answers the back end's large texture memory flag: the
// game settings' capability reader takes it as the machine's AGP support.
int InitRendererAndQueryMemory();

// The state at start, the one-call guard included (tests).
void ResetPolygonPool();
