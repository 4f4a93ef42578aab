// PENDING: see polypool_pending.h for what the pool leaves out.
#include "render/polypool_pending.h"

#include <algorithm>
#include <cstring>

#include "core/fatal.h"
#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"

namespace {

// Polygons of the current object: only the first polygonCount are live, and StartPolyObject resets
// the count without clearing the records.
PoolPolygon polygons[POLY_POOL_SIZE];
int polygonCount = 0;
PoolEdge edgePool[EDGE_POOL_SIZE];
int edgeCount = 0;
// Set by InitPolyManager so that a second call is refused; only ResetPolygonPool clears it again.
bool managerReady = false;

int noObjectStartHook() { return 0; }
// SetObjectStartHook never leaves this null, so RunObjectStartHook calls it without a check.
ObjectStartHookFn objectStartHook = noObjectStartHook;

// Edges by their vertex pair, open addressing; cleared per object through
// the list of slots used.
constexpr int EDGE_HASH_SLOTS = 8192;
PoolEdge* edgeHash[EDGE_HASH_SLOTS];
// The hash slots filled for this object, one per edge added, so StartPolyObject clears just those
// instead of all 8192.
int edgeHashUsed[EDGE_POOL_SIZE];
int edgeHashUsedCount = 0;

PoolEdge* findOrAddEdge(std::uint16_t a, std::uint16_t b) {
    // Ordering the pair makes the edge from 40 to 12 and the edge from 12 to 40 one record, key
    // 0x000C0028.
    if (a > b) std::swap(a, b);
    const std::uint32_t key = (static_cast<std::uint32_t>(a) << 16) | b;
    // Multiplicative hashing: the top 13 bits of the 32-bit product give a slot from 0 to 8191.
    std::uint32_t slot = (key * 2654435761u) >> 19;
    while (edgeHash[slot] != nullptr) {
        if (edgeHash[slot]->from == a && edgeHash[slot]->to == b) return edgeHash[slot];
        // Linear probing with wrap-around. The loop always ends because at most 3500 of the 8192
        // slots are ever filled.
        slot = (slot + 1) & (EDGE_HASH_SLOTS - 1);
    }
    if (edgeCount >= EDGE_POOL_SIZE) {
        FatalError("ERROR : Edge pool overflow - increase EDGE_POOL_SIZE");
        return nullptr;
    }
    PoolEdge* edge = &edgePool[edgeCount++];
    *edge = PoolEdge{a, b, 0};
    edgeHash[slot] = edge;
    edgeHashUsed[edgeHashUsedCount++] = static_cast<int>(slot);
    return edge;
}

std::uint16_t offsetAt(const std::uint16_t* offsets, int i) {
    std::uint16_t value;
    // Copied byte by byte so the offsets array need not be aligned for 16-bit reads.
    std::memcpy(&value, offsets + i, sizeof value);
    return value;
}

}  // namespace

void InitPolyManager() {
    if (managerReady) {
        FatalError("ERROR : InitPolyManager should only be called once.");
        return;
    }
    managerReady = true;
    polygonCount = 0;
    edgeCount = 0;
    ResetShadowCounts();
    RunObjectStartHook();
}

std::uint8_t ObjectStartHookRequest = 0;

void SetObjectStartHook(ObjectStartHookFn fn) { objectStartHook = fn != nullptr ? fn : noObjectStartHook; }

void RunObjectStartHook() {
    // The request stays raised while the hook returns 0, so the hook is asked again on the next
    // call.
    if (ObjectStartHookRequest == 0 || objectStartHook() == 0) return;
    hwaclUpdateCloudFlash();
    ObjectStartHookRequest = 0;
}

void StartPolyObject() {
    polygonCount = 0;
    edgeCount = 0;
    for (int i = 0; i < edgeHashUsedCount; ++i) edgeHash[edgeHashUsed[i]] = nullptr;
    edgeHashUsedCount = 0;
    ResetShadowCounts();
}

PoolPolygon* AddPoolPolygon(int count, const std::uint16_t* offsets, int kind) {
    if (polygonCount >= POLY_POOL_SIZE) {
        FatalError("ERROR : Poly pool overflow - increase POLY_POOL_SIZE");
        return nullptr;
    }
    // Longer lists are cut to the size of the vertices and edges arrays, and the remaining offsets
    // are ignored.
    if (count > POOL_POLYGON_VERTICES) count = POOL_POLYGON_VERTICES;
    PoolPolygon& p = polygons[polygonCount++];
    p.kind = static_cast<std::uint8_t>(kind);
    p.vertexCount = static_cast<std::uint8_t>(count);
    p.edgeCount = 0;
    p.flags = 0;
    p.colour = kind == 1 ? ShapeState.polygonColour : 0;
    const std::uint8_t* base = reinterpret_cast<const std::uint8_t*>(ShapeState.vertexBase);
    // Texture coordinates get half a unit added after the shift. A coordinate of 3 gives 0x30000 +
    // 0x8000 for kind 17 and 0x600 + 0x8000 = 0x8600 for the other kinds.
    const int shift = kind == 17 ? 16 : 9;
    for (int k = 0; k < count; ++k) {
        ShapeVertex& copy = p.vertices[k].vertex;
        std::memcpy(&copy, base + offsetAt(offsets, k), sizeof copy);
        p.vertices[k].antialiasEdge = 0;
        copy.u = static_cast<std::int32_t>((static_cast<std::uint32_t>(ShapeTexCoords[k][0]) << shift) + 0x8000u);
        copy.v = static_cast<std::int32_t>((static_cast<std::uint32_t>(ShapeTexCoords[k][1]) << shift) + 0x8000u);
        // The shade's high byte moves to bits 16-23, so 0x1234 becomes 0x120000.
        copy.shade = static_cast<std::int32_t>(static_cast<std::uint32_t>(ShapeShades[k] >> 8) << 16);
        if (k == 0) {
            p.minX = p.maxX = copy.x;
            p.minY = p.maxY = copy.y;
            p.minZ = p.maxZ = copy.z;
        } else {
            p.minX = std::min(p.minX, copy.x);
            p.maxX = std::max(p.maxX, copy.x);
            p.minY = std::min(p.minY, copy.y);
            p.maxY = std::max(p.maxY, copy.y);
            p.minZ = std::min(p.minZ, copy.z);
            p.maxZ = std::max(p.maxZ, copy.z);
        }
    }
    // Normal from the first three vertices; facing when it points at the eye side of V2.
    const ShapeVertex& v0 = p.vertices[0].vertex;
    const ShapeVertex& v1 = p.vertices[1].vertex;
    const ShapeVertex& v2 = p.vertices[2].vertex;
    constexpr double unit = 1.0 / 65536.0;
    const double ax = (static_cast<double>(v2.x) - v1.x) * unit, ay = (static_cast<double>(v2.y) - v1.y) * unit,
                 az = (static_cast<double>(v2.z) - v1.z) * unit;
    const double bx = (static_cast<double>(v0.x) - v1.x) * unit, by = (static_cast<double>(v0.y) - v1.y) * unit,
                 bz = (static_cast<double>(v0.z) - v1.z) * unit;
    // This is the cross product of v2 - v1 and v0 - v1, so count must be at least 3. Only its sign
    // against v2's position is kept, as facing.
    const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    p.facing = nx * v2.x + ny * v2.y + nz * v2.z > 0.0 ? 1 : 0;
    for (PoolEdge*& edge : p.edges) edge = nullptr;
    // Without antialiasing, edgeCount stays 0 and every edges entry is null.
    if (hwaclAntialiasing()) {
        for (int k = 0; k < count; ++k) {
            // Edge k joins offset k to offset k+1, with the last wrapping to the first. Polygons
            // sharing two offsets share one edge record.
            PoolEdge* edge = findOrAddEdge(offsetAt(offsets, k), offsetAt(offsets, (k + 1) % count));
            // When the pool is full, the polygon keeps the edges found so far.
            if (edge == nullptr) break;
            // An edge used by both a front-facing and a back-facing polygon reads 3.
            edge->usedBy = static_cast<std::uint8_t>(edge->usedBy | (p.facing ? 1 : 2));
            p.edges[k] = edge;
            ++p.edgeCount;
        }
    }
    return &p;
}

PoolPolygon* GetFirstPoolPolygon() { return polygons; }
PoolPolygon* GetPoolPolygonEnd() { return polygons + polygonCount; }

void LightPoolVertices() {}
void ClipHardwarePolygon(PoolPolygon&) {}
void ShadowPolygon(PoolPolygon&, PoolKindFn) {}
std::int32_t DrawShadowPolygon(RasterPolygon&) { return 0; }

void ResetPolygonPool() {
    // Clearing the guard lets a test call InitPolyManager again.
    managerReady = false;
    ObjectStartHookRequest = 0;
    objectStartHook = noObjectStartHook;
    StartPolyObject();
}
