/*
 * Collects the polygons of one hardware-drawn object so they can be lit and drawn together.
 * StartPolyObject empties the pools. Each AddPoolPolygon then computes a face normal and a
 * camera-space box. It finds or creates a shared vertex for each corner (hashed by reference
 * offset and matched by position), gives the polygon its own variant holding a vertex copy and
 * mapping, links the polygon into the vertex's share list and, under antialiasing, records its
 * edges. LightPoolVertices turns the summed normals around each shared vertex into an intensity;
 * ClipHardwarePolygon swaps a crossing polygon's vertices for clipped copies. Any pool that runs
 * out is a fatal error.
 */
#include "render/polypool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/fatal.h"
#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"
#include "render/shaperend.h"
#include "render/spans.h"
#include "render/swscan.h"
#include "render/tmd.h"
#include "render/viewclip.h"

// Raised outside this file and cleared only when the hook answers non-zero, so a refused request
// is tried again at the next object.
std::uint8_t ObjectStartHookRequest = 0;
// Camera-space light direction, with 32767 × 65536 standing for 1.0; LightVector holds the same
// values scaled to unit length.
std::int32_t LightVectorInt[3];
double LightVector[3];

namespace {

// Filled in order from index 0; polygonCount marks the end the flush walks to.
PoolPolygon polygons[POLY_POOL_SIZE];
int polygonCount = 0;
PoolVertex vertexPool[VERT_POOL_SIZE];
// Only indices below overflowMark can be non-zero. StartPolyObject clears exactly that prefix.
std::uint8_t vertexState[VERT_POOL_SIZE];  // 0 free this object, 1 used, 2 used and lit
// Overflow vertices are taken upward from VERT_HASH_SLOTS, after the hash slots.
int overflowMark = VERT_HASH_SLOTS;        // the next overflow vertex
// A variant's index, set once by InitPolyManager, names its vertex-data and mapping record at the
// same position in the two parallel pools.
Variant variantPool[VARIANT_POOL_SIZE];
PooledVertex vertexDataPool[VARIANT_POOL_SIZE];
MappingRecord mappingPool[VARIANT_POOL_SIZE];
int variantCount = 0;
PoolEdge edgePool[EDGE_POOL_SIZE];
int edgeCount = 0;
ShareLink sharePool[SHARE_POOL_SIZE];
int shareCount = 0;
bool managerReady = false;

// The clipper's scratch: one variant and shared vertex per output vertex.
Variant scratchVariants[POOL_POLYGON_SLOTS];
PoolVertex scratchVertices[POOL_POLYGON_SLOTS];

// The default hook answers 0, so a pending request is never served.
int noObjectStartHook() { return 0; }
ObjectStartHookFn objectStartHook = noObjectStartHook;

[[noreturn]] void fatal(const char* message) {
    FatalError("%s", message);
    // std::abort only marks the function as not returning, so callers can rely on never going past
    // an overflow.
    std::abort();  // the reporter does not return
}

// Bytewise copy, so the read does not depend on the offsets' alignment.
std::uint16_t offsetAt(const std::uint16_t* offsets, int i) {
    std::uint16_t value;
    std::memcpy(&value, offsets + i, sizeof value);
    return value;
}

// The mapping kind and texture-coordinate shift of the polygon being added.
std::int32_t mappingKind = 0;

Variant* newVariant(PoolVertex* vertex, PoolPolygon& polygon, const ShapeVertex& source, int k, int shift) {
    // The variant and share pools are checked before anything is taken, so a fatal overflow leaves
    // both counts unchanged.
    if (variantCount >= VARIANT_POOL_SIZE) fatal("ERROR : Variant pool overflow - increase VARIANT_POOL_SIZE");
    if (shareCount >= SHARE_POOL_SIZE) fatal("ERROR : Share pool overflow.");
    if (vertex == nullptr) fatal("ERROR : Vertex pointer is NULL.");
    Variant* variant = &variantPool[variantCount++];
    variant->next = 0;
    variant->vertex = vertex;
    // Uses the variant's fixed index, so the data and mapping records belong to this variant
    // alone.
    PooledVertex& data = vertexDataPool[variant->index];
    data.vertex = source;
    data.antialiasEdge = 0;
    MappingRecord& map = mappingPool[variant->index];
    map.kind = mappingKind;
    // The coordinate is shifted into fixed point and half a unit of the 16.16 format is added.
    // With shift 16 a u of 2 becomes 0x28000; with shift 9 it becomes 0x8400.
    map.u = static_cast<std::int32_t>((static_cast<std::uint32_t>(ShapeTexCoords[k][0]) << shift) + 0x8000u);
    map.v = static_cast<std::int32_t>((static_cast<std::uint32_t>(ShapeTexCoords[k][1]) << shift) + 0x8000u);
    // Same shade packing as the pipeline: 0x1234 becomes 0x120000.
    map.shade = static_cast<std::int32_t>(static_cast<std::uint32_t>(ShapeShades[k] >> 8) << 16);
    // The back end reads the vertex record: it carries the mapping too.
    data.vertex.u = map.u;
    data.vertex.v = map.v;
    data.vertex.shade = map.shade;
    // The first variant is kept and the last is updated each time, so a vertex's variants run from
    // the first added to the latest.
    if (vertex->firstVariant == nullptr) vertex->firstVariant = variant;
    vertex->lastVariant = variant;
    ShareLink* link = &sharePool[shareCount++];
    link->next = nullptr;
    link->polygon = &polygon;
    *vertex->shareTail = link;
    vertex->shareTail = &link->next;
    // The variant and vertex data go into the polygon's next slot; vertexCount counts both.
    polygon.variants[polygon.vertexCount] = variant;
    polygon.vertexData[polygon.vertexCount] = &data;
    ++polygon.vertexCount;
    return variant;
}

void startVertex(PoolVertex& vertex, const ShapeVertex& source) {
    vertex.x = source.x;
    vertex.y = source.y;
    vertex.z = source.z;
    vertex.edgeCount = 0;
    vertex.nextInChain = nullptr;
    vertex.firstVariant = vertex.lastVariant = nullptr;
    vertex.shareHead = nullptr;
    // An empty share list has its tail at the head, so the first append writes shareHead.
    vertex.shareTail = &vertex.shareHead;
    vertex.intensity = 0.0;
}

// The shared vertex of the transformed vertex at byte offset o.
PoolVertex* sharedVertex(std::uint16_t o, const ShapeVertex& source) {
    // The hash drops the low 5 bits and takes three quarters of the rest. For example, offset 320
    // gives high 10 and slot (10 + 5) >> 1 = 7.
    const std::uint16_t high = static_cast<std::uint16_t>(o >> 5);
    const int h = (high + static_cast<std::uint16_t>(high >> 1)) >> 1;
    PoolVertex* vertex = &vertexPool[h];
    // The first use of a slot during this object claims it without comparing anything.
    if (vertexState[h] == 0) {
        startVertex(*vertex, source);
        vertexState[h] = 1;
        return vertex;
    }
    for (;;) {
        // Vertices are matched by camera position, not by offset, so two references that land in
        // one slot with equal coordinates share a vertex.
        if (vertex->x == source.x && vertex->y == source.y && vertex->z == source.z) return vertex;
        if (vertex->nextInChain == nullptr) break;
        vertex = vertex->nextInChain;
    }
    if (overflowMark >= VERT_POOL_SIZE) fatal("ERROR : Vertex pool overflow - increase VERT_POOL_SIZE");
    PoolVertex* added = &vertexPool[overflowMark];
    vertexState[overflowMark] = 1;
    ++overflowMark;
    startVertex(*added, source);
    // A new vertex is chained after the last one searched, so it is found again by the next lookup
    // in this slot.
    vertex->nextInChain = added;
    return added;
}

void addEdge(PoolPolygon& polygon, PoolVertex* a, PoolVertex* b) {
    if (polygon.edgeCount >= MAX_VERTS_PER_POLY) fatal("ERROR : Too many edges in polygon - increase MAX_VERTS_PER_POLY");
    // Addresses order the ends, so a-b and b-a find the same edge. The edge is listed only at its
    // lower-address vertex.
    if (b < a) std::swap(a, b);
    PoolEdge* edge = nullptr;
    for (int i = 0; i < a->edgeCount && edge == nullptr; ++i)
        if (a->edges[i]->b == b) edge = a->edges[i];
    if (edge == nullptr) {
        if (edgeCount >= EDGE_POOL_SIZE) fatal("ERROR : Edge pool overflow - increase EDGE_POOL_SIZE");
        if (a->edgeCount >= MAX_EDGES_PER_VERT) fatal("ERROR : Too many edges use a vertex - increase MAX_EDGES_PER_VERT");
        edge = &edgePool[edgeCount++];
        *edge = PoolEdge{a, b, {0, 0}, 0};
        a->edges[a->edgeCount++] = edge;
    }
    polygon.edges[polygon.edgeCount++] = edge;
    // Bit 1 marks use by a facing polygon and bit 2 by a non-facing one; usedBy 3 means both sides
    // used the edge.
    edge->usedBy = static_cast<std::uint8_t>(edge->usedBy | (polygon.facing ? 1 : 2));
}

PoolPolygon& takePolygon() {
    if (polygonCount >= POLY_POOL_SIZE) fatal("ERROR : Poly pool overflow - increase POLY_POOL_SIZE");
    PoolPolygon& p = polygons[polygonCount++];
    // The polygon is value-initialised, so no counts, flags or pointers carry over from the
    // previous object.
    p = PoolPolygon{};
    return p;
}

}  // namespace

void InitPolyManager() {
    if (managerReady) {
        FatalError("ERROR : InitPolyManager should only be called once.");
        return;
    }
    managerReady = true;
    // Each pool index is fixed to its own position; the per-object resets never change it.
    for (int i = 0; i < VERT_POOL_SIZE; ++i) vertexPool[i].index = static_cast<std::uint16_t>(i);
    for (int i = 0; i < VARIANT_POOL_SIZE; ++i) variantPool[i].index = static_cast<std::uint16_t>(i);
    std::memset(vertexState, 0, sizeof vertexState);
    overflowMark = VERT_HASH_SLOTS;
    polygonCount = variantCount = edgeCount = shareCount = 0;
}

// A null hook restores the default, so objectStartHook is never null.
void SetObjectStartHook(ObjectStartHookFn fn) { objectStartHook = fn != nullptr ? fn : noObjectStartHook; }

void RunObjectStartHook() {
    // The hook runs only while a request is pending. The cloud flash update and the clearing of
    // the request happen only when it answers non-zero.
    if (ObjectStartHookRequest == 0 || objectStartHook() == 0) return;
    hwaclUpdateCloudFlash();
    ObjectStartHookRequest = 0;
}

void BuildLightVector() {
    const LightSlot* slot = GetTimeSlot();
    const std::int64_t sun[3] = {slot->x, slot->y, slot->z};
    // The view matrix holds 1.0 as 1 << 24: a unit vector comes out as 32767 x 65536.
    for (int row = 0; row < 3; ++row) {
        const std::int64_t sum =
            sun[0] * ShapeViewMatrix[3 * row] + sun[1] * ShapeViewMatrix[3 * row + 1] + sun[2] * ShapeViewMatrix[3 * row + 2];
        // With sun (32767, 0, 0) and an identity matrix (1 << 24 on the diagonal), the sum is
        // 32767 << 24. After >> 8 it is 32767 × 65536, so LightVector[0] is 1.0.
        LightVectorInt[row] = static_cast<std::int32_t>(sum >> 8);
        LightVector[row] = static_cast<double>(LightVectorInt[row]) * (1.0 / (32767.0 * 65536.0));
    }
}

void StartPolyObject() {
    // Only the slots of the hash table and the overflow taken can be in use.
    std::memset(vertexState, 0, static_cast<std::size_t>(overflowMark));
    // Together with the partial memset above, this leaves the hash slots free and the overflow
    // area empty.
    overflowMark = VERT_HASH_SLOTS;
    polygonCount = variantCount = edgeCount = shareCount = 0;
    ResetShadowCounts();
    // The light vector is rebuilt per object only under light shading, the only case in which
    // LightPoolVertices uses it.
    if (IsLightShadingActive()) BuildLightVector();
    RunObjectStartHook();
}

// kind picks the mapping; ShapeState, the texture window and the coordinate lists must still
// describe this polygon, because they are read now.
PoolPolygon* AddPoolPolygon(int count, const std::uint16_t* offsets, int kind) {
    // The pipeline hands 3-15 vertices; anything else is not a polygon the pool can hold.
    if (count < 3 || count > POLY_VERTICES_MAX) return nullptr;
    PoolPolygon& p = takePolygon();
    // Texture coordinates default to << 9; kind 17 switches to << 16.
    int shift = 9;
    const std::uint8_t* base = reinterpret_cast<const std::uint8_t*>(ShapeState.vertexBase);
    // Reads the record at the raw byte offset from vertexBase; the offsets are not checked against
    // the vertex array here.
    auto at = [&](int k) -> const ShapeVertex& {
        return *reinterpret_cast<const ShapeVertex*>(base + offsetAt(offsets, k));
    };
    ShapeVertex v[3];
    for (int k = 0; k < 3; ++k) std::memcpy(&v[k], &at(k), sizeof v[k]);
    constexpr double unit = 1.0 / 65536.0;
    // The face normal is (v2 - v1) × (v0 - v1) in units of 1/65536. Its length grows with the
    // triangle's area, which weights larger polygons more when normals are summed at a vertex.
    const double ax = (static_cast<double>(v[2].x) - v[1].x) * unit, ay = (static_cast<double>(v[2].y) - v[1].y) * unit,
                 az = (static_cast<double>(v[2].z) - v[1].z) * unit;
    const double bx = (static_cast<double>(v[0].x) - v[1].x) * unit, by = (static_cast<double>(v[0].y) - v[1].y) * unit,
                 bz = (static_cast<double>(v[0].z) - v[1].z) * unit;
    p.nx = ay * bz - az * by;
    p.ny = az * bx - ax * bz;
    p.nz = ax * by - ay * bx;
    // facing is 1 when the normal's dot product with the third vertex's camera-space position is
    // positive.
    p.facing = p.nx * v[2].x + p.ny * v[2].y + p.nz * v[2].z > 0.0 ? 1 : 0;
    p.kind = static_cast<std::uint8_t>(kind);
    p.sortKey = ShapeState.primitiveDepth;
    switch (kind) {
    case 1:
        p.colour = ShapeState.polygonColour;
        mappingKind = 0;
        break;
    case 2: mappingKind = 4; break;
    // All textured kinds record the texture. Kind 17 also records the texture window and switches
    // to the wider shift.
    case 17: case 18: case 19: case 20: case 21:
        if (kind == 17) {
            p.mapOrigin[0] = ShapeTextureWindow.uOrigin;
            p.mapOrigin[1] = ShapeTextureWindow.vOrigin;
            p.mapSize[0] = static_cast<std::int16_t>(ShapeTextureWindow.uMask >> 16);
            p.mapSize[1] = static_cast<std::int16_t>(ShapeTextureWindow.vMask >> 16);
            shift = 16;
        }
        if (kind == 18) {
            // The shade-shift intensity is the word's top byte (the alpha);
            // a translucent polygon has every colour bit set.
            std::uint32_t word = (static_cast<std::uint32_t>(HardwareIntensity) << 24) | ShapeState.polygonColour;
            // A positive farColour sets all 24 colour bits, keeping only the intensity byte from
            // the word built above.
            if (ShapeState.farColour > 0) word |= 0xFFFFFFu;
            p.colourWord = static_cast<std::int32_t>(word);
        }
        // The shadow style's slot while a shadow is drawn, else the texture
        // id the interpreter's last texture opcode made current.
        p.textureSlot = CurrentTextureSlot >= 0 ? CurrentTextureSlot : tmdGetCurrent();
        p.texturePixels = ShapeTextureBase;
        // With no texture base, the byte count is 0.
        p.textureBytes = ShapeTextureBase != nullptr ? ShapeTextureBytes : 0;
        mappingKind = 2;
        break;
    default:
        // Plain kinds carry no mapping (never the kind of the polygon before).
        mappingKind = 0;
        break;
    }
    // Edges are built only under antialiasing, so without it every polygon's edgeCount stays 0.
    const bool antialias = hwaclAntialiasing() != 0;
    PoolVertex* first = nullptr;
    PoolVertex* previous = nullptr;
    for (int k = 0; k < count; ++k) {
        ShapeVertex source;
        std::memcpy(&source, &at(k), sizeof source);
        if (k == 0) {
            p.minX = p.maxX = source.x;
            p.minY = p.maxY = source.y;
            p.minZ = p.maxZ = source.z;
        } else {
            p.minX = std::min(p.minX, source.x);
            p.maxX = std::max(p.maxX, source.x);
            p.minY = std::min(p.minY, source.y);
            p.maxY = std::max(p.maxY, source.y);
            p.minZ = std::min(p.minZ, source.z);
            p.maxZ = std::max(p.maxZ, source.z);
        }
        // Looked up by the reference's offset, not by its position in the polygon.
        PoolVertex* vertex = sharedVertex(offsetAt(offsets, k), source);
        newVariant(vertex, p, source, k, shift);
        // Each corner adds the edge from the previous corner; the closing edge back to the first
        // corner is added after the loop.
        if (antialias && previous != nullptr) addEdge(p, previous, vertex);
        if (k == 0) first = vertex;
        previous = vertex;
    }
    if (antialias) addEdge(p, previous, first);
    return &p;
}

PoolPolygon* AllocPoolPolygon() { return &takePolygon(); }

// Takes a variant slot only for its index; the variant's own fields are left as they were.
PooledVertex* AllocVertexData() {
    if (variantCount >= VARIANT_POOL_SIZE) fatal("ERROR : variant pool overflow.");
    PooledVertex* data = &vertexDataPool[variantPool[variantCount++].index];
    *data = PooledVertex{};
    return data;
}

PoolPolygon* GetFirstPoolPolygon() { return polygons; }
PoolPolygon* GetPoolPolygonEnd() { return polygons + polygonCount; }

// Walks the polygons and their corners backwards; the state check lights each shared vertex once,
// wherever it is first met.
void LightPoolVertices() {
    for (int i = polygonCount - 1; i >= 0; --i) {
        PoolPolygon& p = polygons[i];
        for (int k = p.vertexCount - 1; k >= 0; --k) {
            if (p.variants[k] == nullptr) continue;
            PoolVertex* vertex = p.variants[k]->vertex;
            if (vertex < vertexPool || vertex >= vertexPool + VERT_POOL_SIZE) continue;  // a clipper's scratch vertex
            std::uint8_t& state = vertexState[vertex - vertexPool];
            // A vertex already lit (state 2) is skipped.
            if (state == 2) continue;
            double sx = 0.0, sy = 0.0, sz = 0.0;
            // Sums the unnormalised normals of every polygon in the vertex's share list.
            for (ShareLink* link = vertex->shareHead; link != nullptr; link = link->next) {
                sx += link->polygon->nx;
                sy += link->polygon->ny;
                sz += link->polygon->nz;
            }
            state = 2;
            const double length = std::sqrt(sx * sx + sy * sy + sz * sz);
            // A zero sum has no direction, so the vertex gets intensity 0.
            if (length == 0.0) {
                vertex->intensity = 0.0;
                continue;
            }
            // The cosine between the summed normal and the light, clamped to 0..1. For example, a
            // normal along the light gives 1.0 and one facing away gives 0.
            const double intensity = (sx * LightVector[0] + sy * LightVector[1] + sz * LightVector[2]) / length;
            vertex->intensity = std::clamp(intensity, 0.0, 1.0);
        }
    }
}

void ClipHardwarePolygon(PoolPolygon& polygon) {
    VertexList list{};
    list.count = polygon.vertexCount;
    for (int k = 0; k < polygon.vertexCount; ++k) {
        ShapeVertex& v = polygon.vertexData[k]->vertex;
        const PoolVertex* shared = polygon.variants[k] != nullptr ? polygon.variants[k]->vertex : nullptr;
        // The intensity rides in the first projection word while the clipper interpolates it.
        v.localX = static_cast<std::int32_t>((shared != nullptr ? shared->intensity : 0.0) * 255.0);
        list.vertex[k] = &v;
    }
    RasterPolygon raster{};
    raster.flags = polygon.flags;
    raster.list = &list;
    // ClipPolygon is called with true; its vertices come from the polygon's own vertex data, which
    // now carry the intensity in localX.
    ClipPolygon(raster, true);
    // At most POOL_POLYGON_VERTICES clipped vertices are kept; any beyond that are dropped.
    const int count = std::min(raster.list->count, POOL_POLYGON_VERTICES);
    polygon.vertexCount = static_cast<std::uint8_t>(count);
    polygon.flags = raster.flags;
    // Each kept vertex gets fresh vertex data from the variant pool and a scratch shared vertex at
    // the same output position.
    for (int k = count - 1; k >= 0; --k) {
        PooledVertex* data = AllocVertexData();
        data->vertex = *raster.list->vertex[k];
        PoolVertex& scratch = scratchVertices[k];
        scratch = PoolVertex{};
        scratch.x = data->vertex.x;
        scratch.y = data->vertex.y;
        scratch.z = data->vertex.z;
        // Turns the interpolated localX back into intensity: 255 returns to 1.0.
        scratch.intensity = data->vertex.localX * (1.0 / 255.0);
        scratchVariants[k] = Variant{0, &scratch, static_cast<std::uint16_t>(k)};
        polygon.variants[k] = &scratchVariants[k];
        polygon.vertexData[k] = data;
        // Clipped polygons carry no edges, so edgeCount is zeroed after the loop.
        polygon.edges[k] = nullptr;
    }
    polygon.edgeCount = 0;
}

int PoolPolygonCount() { return polygonCount; }
int PoolVariantCount() { return variantCount; }
int PoolVertexCount() {
    int n = 0;
    // Counts the claimed hash slots and overflow vertices, which are the only indices that can be
    // non-zero.
    for (int i = 0; i < overflowMark; ++i) n += vertexState[i] != 0;
    return n;
}
int PoolEdgeCount() { return edgeCount; }
// The variant must be present; a clipped polygon's variants point at scratch vertices.
PoolVertex* PoolVertexOf(const PoolPolygon& polygon, int k) { return polygon.variants[k]->vertex; }
const MappingRecord& PoolMappingOf(const PoolPolygon& polygon, int k) {
    return mappingPool[polygon.variants[k]->index];
}

int InitRendererAndQueryMemory() {
    hwaclInit();
    // Runs hwaclInit first; the result is only the hardware layer's large-texture-memory answer.
    return hwaclLargeTextureMemory();
}

void ResetPolygonPool() {
    // Returns to the state before InitPolyManager, so InitPolyManager may be called again.
    managerReady = false;
    ObjectStartHookRequest = 0;
    objectStartHook = noObjectStartHook;
    for (int i = 0; i < VERT_POOL_SIZE; ++i) vertexPool[i].index = static_cast<std::uint16_t>(i);
    for (int i = 0; i < VARIANT_POOL_SIZE; ++i) variantPool[i].index = static_cast<std::uint16_t>(i);
    std::memset(vertexState, 0, sizeof vertexState);
    overflowMark = VERT_HASH_SLOTS;
    polygonCount = variantCount = edgeCount = shareCount = 0;
    mappingKind = 0;
}
