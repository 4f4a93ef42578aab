// PENDING: the hardware polygon pool keeps only what the pipeline's pooling
// needs: each polygon's vertex copies (with their texture coordinates and
// shade), kind, bounds, facing and, with antialiasing on, its edges and their
// use by front and back faces. Missing: shared vertices and their share
// lists, vertex lighting (LightPoolVertices does nothing), the variant and
// mapping records, the hardware clipper
// (ClipHardwarePolygon does nothing) and the shadow builder (ShadowPolygon and
// DrawShadowPolygon do nothing).
#pragma once

#include <cstdint>

#include "render/polypipe.h"

constexpr int POLY_POOL_SIZE = 3000;
constexpr int EDGE_POOL_SIZE = 3500;
constexpr int POOL_POLYGON_VERTICES = POLY_VERTICES_MAX;

// An edge between two vertices (buffer offsets, lower first); usedBy: bit
// value 1 when a front-facing polygon uses it, 2 when a back-facing one does.
struct PoolEdge {
    std::uint16_t from, to;
    std::uint8_t usedBy;
};

// A copy of a transformed vertex with the flag the antialiasing pass reads.
struct PooledVertex {
    ShapeVertex vertex;
    std::int32_t antialiasEdge;  // 1: this vertex's edge is a silhouette edge (usedBy 3)
};

struct PoolPolygon {
    std::int32_t minX, minY, minZ, maxX, maxY, maxZ;  // camera-space bounds
    std::uint32_t flags;                              // RP_* bits, set by the flush
    PooledVertex vertices[POOL_POLYGON_VERTICES];
    PoolEdge* edges[POOL_POLYGON_VERTICES];  // edge k runs from vertex k to the next (antialiasing only)
    std::uint8_t kind;                       // DrawTable polygon kind
    std::uint8_t vertexCount;
    std::uint8_t edgeCount;
    std::uint8_t colour;  // kind 1: the flat colour
    std::uint8_t facing;  // 1 when the normal faces the eye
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

// Once: empties the pools; a second call is fatal.
void InitPolyManager();
// Empties the pools for the next object and resets the shadow counts.
void StartPolyObject();
// Adds a polygon of the current object (offsets from the interpreter's vertex
// base); more than POLY_POOL_SIZE is fatal.
PoolPolygon* AddPoolPolygon(int count, const std::uint16_t* offsets, int kind);
PoolPolygon* GetFirstPoolPolygon();
PoolPolygon* GetPoolPolygonEnd();
void LightPoolVertices();
void ClipHardwarePolygon(PoolPolygon& polygon);
void ShadowPolygon(PoolPolygon& polygon, PoolKindFn shadowRoutine);
std::int32_t DrawShadowPolygon(RasterPolygon& polygon);
// The state at start, the one-call guard included (tests).
void ResetPolygonPool();
