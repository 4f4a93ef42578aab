/*
 * Turns a polygon given as 16-bit references to shape-vertex records into one draw. emit checks
 * the references, then either hands the polygon to the hardware pool while PoolingOn is set, or
 * fills CurrentPolygon and PipelineList, writes each vertex's shade or texture inputs, and picks
 * the DrawTable slot and span routines from an EntryRow. DispatchPolygon then classifies the
 * polygon, clips, projects, prepares the scan, drops flat and back-facing results and calls the
 * slot routine. FlushPolygonPool later draws an object's pooled polygons through the routine sets
 * SelectRenderApi installs. CurrentPolygon and PipelineList are reused by every entry, so only one
 * polygon is in flight.
 */
#include "render/polypipe.h"

#include <cstring>

#include "core/fatal.h"
#include "hwacl/glidedraw.h"
#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"
#include "render/drawlist.h"
#include "render/polypool.h"
#include "render/shadows.h"
#include "render/query.h"
#include "render/services.h"
#include "render/viewclip.h"

RasterPolygon CurrentPolygon;
VertexList PipelineList;
// Indexed by the vertex's position in the polygon, not by its reference; only pictureRow reads it,
// scaled by 512 like shifted coordinates.
std::int32_t PolygonPictureCoords[SHAPE_POLYGON_INPUTS][2];
// All routines stay null until SelectRenderApi; FlushPolygonPool skips a kind whose lit or plain
// routine is null.
PoolRoutineSet PoolRoutines;
// Set by UpdatePoolingMode at an object's start; FlushPolygonPool always clears it, even when the
// pool is empty.
bool PoolingOn = false;

// The index is attribute + 1, so attribute 12 reads entry 13, FillSpanOr. Only attributes 0 and
// 10-14 get their own fills; every other entry is FlatSpan.
SpanRoutine FillStyleTable[FILL_STYLES] = {
    FlatSpan,         // -1: no attribute
    FillSpanChecker,  // 0
    FlatSpan, FlatSpan, FlatSpan, FlatSpan, FlatSpan, FlatSpan, FlatSpan, FlatSpan, FlatSpan,  // 1-9
    FillSpanXor,      // 10
    FillSpanAnd,      // 11
    FillSpanOr,       // 12
    FillSpanLighten,  // 13
    FillSpanDarken,   // 14
    FlatSpan, FlatSpan, FlatSpan, FlatSpan, FlatSpan, FlatSpan,  // 15-20
    FlatSpan, FlatSpan, FlatSpan, FlatSpan, FlatSpan, FlatSpan,  // 21-26
};
// Index (shadeMode >> 2) & 3: modes 1 and 3 dither, 0 and 2 do not.
SpanRoutine ShadeSpanTable[4] = {ShadedSpan, DitheredShadedSpan, ShadedSpan, DitheredShadedSpan};

namespace {

// What a vertex of the entry carries.
enum class Inputs : std::uint8_t { None, Shade, TexCoords, PictureCoords };

// One row of the entry table: slot, spans and pooled kind for shifted (7) and
// plain (0) coordinates. A null first span means "by attribute" or "by shade mode".
struct EntryRow {
    // Indexes into CurrentDrawTable->polygon; the shifted column applies when
    // ShapeState.texCoordShift is non-zero.
    int slotShifted, slotPlain;
    Inputs inputs;
    // A null first span is resolved inside emit. A null second span stays null on the polygon.
    SpanRoutine firstShifted, firstPlain;
    SpanRoutine secondShifted, secondPlain;
    // The kind passed to AddPoolPolygon, which picks the mapping kind and the flush routine for
    // the polygon.
    int kindShifted, kindPlain;  // 0: never pooled
};

// Only queryRow uses it, so query polygons are dropped while pooling is on.
constexpr int NOT_POOLED = 0;

const EntryRow plainRow{0, 0, Inputs::None, nullptr, nullptr, nullptr, nullptr, 1, 1};
const EntryRow flatRow{1, 1, Inputs::None, nullptr, nullptr, nullptr, nullptr, 1, 1};
const EntryRow shadedRow{3, 3, Inputs::Shade, nullptr, nullptr, nullptr, nullptr, 2, 2};
// Shifted and plain coordinates use different slots (4 and 5) and different pooled kinds (20 and
// 17).
const EntryRow texturedRow{4, 5, Inputs::TexCoords, TextureSpanAffineShifted, TextureSpanAffine, nullptr, nullptr, 20, 17};
const EntryRow pictureRow{6, 6, Inputs::PictureCoords, PictureSpan, PictureSpan, nullptr, nullptr, 1, 1};
const EntryRow perspectiveRow{7, 8, Inputs::TexCoords, TextureSpanAffineShifted, TextureSpanAffine,
                              TextureSpanPerspectiveShifted, TextureSpanPerspective, 19, 17};
const EntryRow translucentRow{11, 11, Inputs::TexCoords, TranslucentSpan, TranslucentSpan, nullptr, nullptr, 18, 18};
const EntryRow shimmerRow{12, 12, Inputs::TexCoords, ShimmerSpan, ShimmerSpan, nullptr, nullptr, 21, 21};
const EntryRow transparentRow{13, 14, Inputs::TexCoords, TransparentSpanAffineShifted, TransparentSpanAffine,
                              nullptr, nullptr, 20, 17};
const EntryRow perspectiveTransparentRow{15, 16, Inputs::TexCoords, TransparentSpanAffineShifted, TransparentSpanAffine,
                                         TransparentSpanPerspectiveShifted, TransparentSpanPerspective, 20, 17};
const EntryRow perspectiveRowB{17, 18, Inputs::TexCoords, TextureSpanAffineShifted, TextureSpanAffine,
                               TextureSpanPerspectiveShifted, TextureSpanPerspective, 19, 17};
const EntryRow perspectiveTransparentRowB{19, 20, Inputs::TexCoords, TransparentSpanPerspectiveShifted,
                                          TransparentSpanPerspective, TransparentSpanPerspectiveShifted,
                                          TransparentSpanPerspective, 20, 17};
const EntryRow queryRow{21, 21, Inputs::None, QueryMarkSpan, QueryMarkSpan, nullptr, nullptr, NOT_POOLED, NOT_POOLED};

// Copies the reference bytewise, so the read does not depend on how the command stream is aligned.
std::uint16_t refAt(const std::uint16_t* refs, int i) {
    std::uint16_t value;
    std::memcpy(&value, refs + i, sizeof value);
    return value;
}

// The record a reference names, or null when the offset is not a whole
// record inside the vertex array (the operand came from damaged data).
ShapeVertex* vertexOf(std::uint16_t offset) {
    // The offset must be a whole number of records. An offset that falls between two records gives
    // null instead of a misaligned record.
    if (offset % sizeof(ShapeVertex) != 0) return nullptr;
    // The index is taken from the start of ShapeVertices, so one range check covers both a base
    // near either end and a large offset.
    const std::ptrdiff_t index = (ShapeState.vertexBase - ShapeVertices) + offset / static_cast<int>(sizeof(ShapeVertex));
    if (index < 0 || index >= SHAPE_VERTEX_RECORDS) return nullptr;
    return &ShapeVertices[index];
}

SpanRoutine fillStyleSpan() {
    // Example: attribute 10 reads FillStyleTable[11], FillSpanXor. Attribute 40 is treated as -1
    // and reads FlatSpan.
    std::int32_t attribute = ShapeState.polygonAttribute;
    // The table covers -1..26; any other attribute fills plainly.
    if (attribute < -1 || attribute > 26) attribute = -1;
    return FillStyleTable[attribute + 1];
}

std::int32_t wrapMul(std::int32_t a, std::uint32_t factor) {
    // The multiply is done unsigned, so an overflow wraps modulo 2^32 instead of being signed
    // overflow. For example, 65536 × 65536 wraps to 0.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * factor);
}

// The common entry: pool, or fill CurrentPolygon and dispatch.
const std::uint16_t* emit(const EntryRow& row, std::int32_t count, const std::uint16_t* refs, bool attributed = false) {
    // A bad count still consumes its references. A count of 2 or 16 returns refs + count, while a
    // count of 0 or below returns refs unchanged.
    if (count < 3 || count > POLY_VERTICES_MAX) return count > 0 ? refs + count : refs;
    const std::uint16_t* after = refs + count;
    const bool shifted = ShapeState.texCoordShift != 0;
    // A single damaged reference drops the whole polygon, and all its references are still
    // consumed.
    for (int i = 0; i < count; ++i)
        if (vertexOf(refAt(refs, i)) == nullptr) return after;

    if (PoolingOn) {
        // The NOT_POOLED check is made before either column is read, so queryRow never reaches the
        // pool.
        if (row.kindShifted == NOT_POOLED) return after;
        int kind = shifted ? row.kindShifted : row.kindPlain;
        // An attributed flat polygon goes to pooled kind 3, and to slot 2 in the direct path
        // below.
        if (attributed) kind = 3;
        AddPoolPolygon(count, refs, kind);
        return after;
    }

    RasterPolygon& p = CurrentPolygon;
    p.nearFlag = 0;
    // Flags start as RP_PROJECTED and are ANDed with every vertex's flags below. The polygon stays
    // projected only if all vertices carry that bit, and any classification or bounds bits from an
    // earlier polygon are cleared.
    p.flags = RP_PROJECTED;
    p.list = &PipelineList;
    PipelineList.count = count;
    int slot = shifted ? row.slotShifted : row.slotPlain;
    if (attributed) slot = 2;
    // With no DrawTable the routine is null. DispatchPolygon still classifies the polygon and
    // counts it in PolygonsDrawn, but calls nothing.
    p.routine = CurrentDrawTable ? CurrentDrawTable->polygon[slot] : nullptr;
    if (row.firstShifted == nullptr) {
        // Rows without a fixed first span choose it by shade mode (shaded rows) or by fill
        // attribute (all others).
        p.firstSpan = row.inputs == Inputs::Shade ? ShadeSpanTable[(ShapeState.shadeMode >> 2) & 3] : fillStyleSpan();
    } else {
        p.firstSpan = shifted ? row.firstShifted : row.firstPlain;
    }
    p.secondSpan = shifted ? row.secondShifted : row.secondPlain;

    // Shifted coordinates are scaled by 512 (<< 9) and plain ones by 65536 (<< 16). A u of 3
    // becomes 1536 or 196608.
    const std::uint32_t uvFactor = shifted ? 512u : 65536u;
    for (int i = 0; i < count; ++i) {
        ShapeVertex& v = *vertexOf(refAt(refs, i));
        // Both input bits are cleared first, so a record shared with an earlier polygon of another
        // kind keeps no stale shade or texture bit.
        v.flags &= ~(SV_TEXTURE | SV_SHADE);
        switch (row.inputs) {
        case Inputs::None: break;
        case Inputs::Shade:
            // Keeps the shade's high byte as a 16.16 integer part. For example, 0x1234 gives 0x12,
            // which is stored as 0x120000.
            v.shade = static_cast<std::int32_t>(static_cast<std::uint32_t>(ShapeShades[i] >> 8) << 16);
            v.flags |= SV_SHADE;
            break;
        case Inputs::TexCoords:
            v.u = wrapMul(ShapeTexCoords[i][0], uvFactor);
            v.v = wrapMul(ShapeTexCoords[i][1], uvFactor);
            v.flags |= SV_TEXTURE;
            break;
        case Inputs::PictureCoords:
            v.u = wrapMul(PolygonPictureCoords[i][0], 512u);
            v.v = wrapMul(PolygonPictureCoords[i][1], 512u);
            v.flags |= SV_TEXTURE;
            break;
        }
        p.flags &= v.flags;
        PipelineList.vertex[i] = &v;
    }
    // The pipeline list holds pointers to the interpreter's own records, so projection and
    // clipping act on those records.
    DispatchPolygon(p);
    return after;
}

// Screen bounds over the list, once per polygon.
void screenBounds(RasterPolygon& p) {
    // The bounds are cached through RP_SCREEN_BOUNDS. They start from vertex 0, so the list needs
    // at least one vertex.
    if (p.flags & RP_SCREEN_BOUNDS) return;
    const VertexList& list = *p.list;
    p.minX = p.maxX = list.vertex[0]->screenX;
    p.minY = p.maxY = list.vertex[0]->screenY;
    for (int i = 1; i < list.count; ++i) {
        const ShapeVertex& v = *list.vertex[i];
        if (v.screenX < p.minX) p.minX = v.screenX;
        if (v.screenX > p.maxX) p.maxX = v.screenX;
        if (v.screenY < p.minY) p.minY = v.screenY;
        if (v.screenY > p.maxY) p.maxY = v.screenY;
    }
    p.flags |= RP_SCREEN_BOUNDS;
}

void viewBounds(RasterPolygon& p) {
    // These are camera-space bounds, cached the same way; ClassifyPolygon uses them only for
    // unprojected polygons.
    if (p.flags & RP_VIEW_BOUNDS) return;
    const VertexList& list = *p.list;
    const ShapeVertex& first = *list.vertex[0];
    p.viewMinX = p.viewMaxX = first.x;
    p.viewMinY = p.viewMaxY = first.y;
    p.viewMinZ = p.viewMaxZ = first.z;
    for (int i = 1; i < list.count; ++i) {
        const ShapeVertex& v = *list.vertex[i];
        if (v.x < p.viewMinX) p.viewMinX = v.x;
        if (v.x > p.viewMaxX) p.viewMaxX = v.x;
        if (v.y < p.viewMinY) p.viewMinY = v.y;
        if (v.y > p.viewMaxY) p.viewMaxY = v.y;
        if (v.z < p.viewMinZ) p.viewMinZ = v.z;
        if (v.z > p.viewMaxZ) p.viewMaxZ = v.z;
    }
    p.flags |= RP_VIEW_BOUNDS;
}

}  // namespace

// The view-volume test of a box's corners (rejection pass at the far depth,
// crossing pass at the near depth); shared by the pool flush.
std::uint32_t classifyViewBox(std::int32_t minX, std::int32_t minY, std::int32_t minZ, std::int32_t maxX,
                              std::int32_t maxY, std::int32_t maxZ) {
    // Tests one point against one entry of ClipPlanes; the result is true when the point lies
    // outside that plane.
    auto out = [](int plane, double x, double y, double z) {
        return ClipPlaneOutside(ClipPlanes[plane].plane, x, y, z);
    };
    // Rejection pass: for each plane, one box corner at the far depth maxZ is tested. If any of
    // those points is outside, the whole box is rejected and no crossing bits are returned.
    if (out(CLIP_NEAR, 0, 0, maxZ) || out(CLIP_LEFT, maxX, 0, maxZ) || out(CLIP_RIGHT, minX, 0, maxZ) ||
        out(CLIP_BOTTOM, 0, minY, maxZ) || out(CLIP_TOP, 0, maxY, maxZ))
        return RP_REJECTED;
    // Crossing pass: a plane gets its crossing bit when the corner tested at the near depth minZ
    // lies outside it.
    std::uint32_t bits = 0;
    if (out(CLIP_NEAR, 0, 0, minZ)) bits |= RP_CROSS_NEAR;
    if (out(CLIP_LEFT, minX, 0, minZ)) bits |= RP_CROSS_LEFT;
    if (out(CLIP_RIGHT, maxX, 0, minZ)) bits |= RP_CROSS_RIGHT;
    if (out(CLIP_TOP, 0, minY, minZ)) bits |= RP_CROSS_TOP;
    if (out(CLIP_BOTTOM, 0, maxY, minZ)) bits |= RP_CROSS_BOTTOM;
    return bits;
}

void ClassifyPolygon(RasterPolygon& p) {
    // A projected polygon is classified against the 16.16 clip window in screen space; the view
    // volume is not used.
    if (p.flags & RP_PROJECTED) {
        screenBounds(p);
        const std::int32_t left = ClipWindow.fixedLeft, right = ClipWindow.fixedRight;
        const std::int32_t top = ClipWindow.fixedTop, bottom = ClipWindow.fixedBottom;
        // The polygon is rejected when its screen box lies wholly outside the window. For example,
        // a window left edge of 100.0 and a polygon with maxX 99.5 is rejected.
        if (left > p.maxX || right < p.minX || top > p.maxY || bottom < p.minY) {
            p.flags |= RP_REJECTED;
            return;
        }
        // A crossing bit is set for each window edge that falls strictly inside the polygon's box,
        // which asks ClipPolygon to cut along that edge.
        if (left > p.minX) p.flags |= RP_CROSS_LEFT;
        if (right < p.maxX) p.flags |= RP_CROSS_RIGHT;
        if (top > p.minY) p.flags |= RP_CROSS_TOP;
        if (bottom < p.maxY) p.flags |= RP_CROSS_BOTTOM;
        return;
    }
    viewBounds(p);
    // The crossing bits are ORed onto the flags and are never cleared here; each entry starts its
    // polygon with fresh flags.
    p.flags |= classifyViewBox(p.viewMinX, p.viewMinY, p.viewMinZ, p.viewMaxX, p.viewMaxY, p.viewMaxZ);
}

bool IsBackFacing(const RasterPolygon& p) {
    const VertexList& list = *p.list;
    // Uses the vertex at p.bottom and its two neighbours in the list. DispatchPolygon calls this
    // only after PrepareScan.
    const ShapeVertex& a = *list.vertex[p.bottom - 1];
    const ShapeVertex& b = *list.vertex[p.bottom];
    const ShapeVertex& c = *list.vertex[p.bottom + 1];
    // This is the 2D cross product of (b - a) and (c - a), computed in 64 bits because products of
    // 16.16 differences overflow 32 bits. Example: a (0,0), b (1,0), c (0,1) gives 1, so the
    // polygon faces the viewer.
    const std::int64_t cross =
        (static_cast<std::int64_t>(b.screenX) - a.screenX) * (static_cast<std::int64_t>(c.screenY) - a.screenY) +
        (static_cast<std::int64_t>(a.screenX) - c.screenX) * (static_cast<std::int64_t>(b.screenY) - a.screenY);
    return cross < 0;
}

void DispatchPolygon(RasterPolygon& p) {
    // Each step needs the previous one. Clipping needs the crossing bits, the scan needs projected
    // vertices, and the back-face test needs the scan's bottom vertex.
    ClassifyPolygon(p);
    if (p.flags & RP_REJECTED) return;
    // Clipping may replace p.list with a new list, so the count is read again from the list
    // afterwards.
    if (p.flags & RP_CROSS_ANY) ClipPolygon(p);
    if (p.list->count < 3) return;
    if (!(p.flags & RP_PROJECTED)) {
        // Only a polygon classified in view space still needs projecting; afterwards it is marked
        // projected.
        ProjectShapeVertices(p.list->vertex, p.list->count);
        p.flags |= RP_PROJECTED;
    }
    PrepareScan(p);
    // A polygon whose top and bottom lie in the same pixel row covers no scanline. For example,
    // minY 0x50000 and maxY 0x5FFFF are both row 5.
    if ((p.minY >> 16) == (p.maxY >> 16)) return;
    if (IsBackFacing(p)) return;
    // The count rises before the null-routine check, so EmitQueryPolygon sees a drawn polygon even
    // without a DrawTable.
    ++PolygonsDrawn;
    if (p.routine) p.routine(p);
}

const std::uint16_t* EmitPlainPolygon(std::int32_t count, const std::uint16_t* refs) { return emit(plainRow, count, refs); }
const std::uint16_t* EmitFlatPolygon(std::int32_t count, const std::uint16_t* refs) {
    // Any attribute other than -1 makes the polygon attributed, which selects slot 2 and pooled
    // kind 3.
    return emit(flatRow, count, refs, ShapeState.polygonAttribute != -1);
}
const std::uint16_t* EmitShadedPolygon(std::int32_t count, const std::uint16_t* refs) { return emit(shadedRow, count, refs); }
const std::uint16_t* EmitTexturedPolygon(std::int32_t count, const std::uint16_t* refs) {
    return emit(texturedRow, count, refs);
}
const std::uint16_t* EmitPicturePolygon(std::int32_t count, const std::uint16_t* refs) { return emit(pictureRow, count, refs); }
const std::uint16_t* EmitPerspectiveTexturedPolygon(std::int32_t count, const std::uint16_t* refs) {
    return emit(perspectiveRow, count, refs);
}
const std::uint16_t* EmitTranslucentPolygon(std::int32_t count, const std::uint16_t* refs) {
    return emit(translucentRow, count, refs);
}
const std::uint16_t* EmitShimmerPolygon(std::int32_t count, const std::uint16_t* refs) { return emit(shimmerRow, count, refs); }
const std::uint16_t* EmitTransparentPolygon(std::int32_t count, const std::uint16_t* refs) {
    return emit(transparentRow, count, refs);
}
const std::uint16_t* EmitPerspectiveTransparentPolygon(std::int32_t count, const std::uint16_t* refs) {
    return emit(perspectiveTransparentRow, count, refs);
}
const std::uint16_t* EmitPerspectiveTexturedPolygonB(std::int32_t count, const std::uint16_t* refs) {
    return emit(perspectiveRowB, count, refs);
}
const std::uint16_t* EmitPerspectiveTransparentPolygonB(std::int32_t count, const std::uint16_t* refs) {
    return emit(perspectiveTransparentRowB, count, refs);
}
const std::uint16_t* EmitQueryPolygon(std::int32_t count, const std::uint16_t* refs) {
    // Under hardware drawing, the references are consumed and nothing is marked or recorded.
    if (hwaclHardwareDrawing()) return count > 0 ? refs + count : refs;
    QueryPixelCounter = 0;
    const std::int32_t drawn = PolygonsDrawn;
    const std::uint16_t* after = emit(queryRow, count, refs);
    // Only a polygon that was drawn (not culled, clipped away or empty) is recorded.
    if (PolygonsDrawn == drawn || count < 3 || count > POLY_VERTICES_MAX) return after;
    ShapeVertex* given[POLY_VERTICES_MAX];
    // Passes the references' own records, as they stand after dispatch. CurrentPolygon's list may
    // by now point at clipped vertices.
    for (int i = 0; i < count; ++i) given[i] = vertexOf(refAt(refs, i));
    RecordQueryPolygon(CurrentPolygon, given, count);
    return after;
}

bool ClipLineSegment3D(std::uint16_t a, std::uint16_t b, std::int16_t ends[4]) {
    ShapeVertex* va = vertexOf(a);
    ShapeVertex* vb = vertexOf(b);
    if (va == nullptr || vb == nullptr) return false;
    // Clears texture and shade so the two records carry neither input bit, as in emit.
    va->flags &= ~(SV_TEXTURE | SV_SHADE);
    vb->flags &= ~(SV_TEXTURE | SV_SHADE);
    VertexList list{};
    list.count = 2;
    list.vertex[0] = va;
    list.vertex[1] = vb;
    RasterPolygon line{};
    line.list = &list;
    // The segment counts as projected only when both ends carry that bit, so a two-vertex
    // RasterPolygon can reuse ClassifyPolygon.
    line.flags = RP_PROJECTED & va->flags & vb->flags;
    ClassifyPolygon(line);
    if (line.flags & RP_REJECTED) return false;
    // ClipLine receives only the crossing bits. Rejection was already decided by the
    // classification above.
    if (!ClipLine(line.flags & RP_CROSS_ANY, list.vertex[0], list.vertex[1])) return false;
    ProjectShapeVertices(list.vertex, 2);
    // The ends are 16.16 fixed point; >> 16 keeps the whole pixel.
    ends[0] = static_cast<std::int16_t>(list.vertex[0]->screenX >> 16);
    ends[1] = static_cast<std::int16_t>(list.vertex[0]->screenY >> 16);
    ends[2] = static_cast<std::int16_t>(list.vertex[1]->screenX >> 16);
    ends[3] = static_cast<std::int16_t>(list.vertex[1]->screenY >> 16);
    return true;
}

int UpdatePoolingMode() {
    UpdateLightShading();
    // Pooling needs both light shading and hardware drawing. The int result mirrors PoolingOn.
    PoolingOn = IsLightShadingActive() && hwaclHardwareDrawing();
    return PoolingOn ? 1 : 0;
}

void FlushPolygonPool() {
    PoolPolygon* first = GetFirstPoolPolygon();
    PoolPolygon* end = GetPoolPolygonEnd();
    // An empty pool draws nothing, but pooling is still switched off.
    if (first == end) {
        PoolingOn = false;
        return;
    }
    const bool lit = IsLightShadingActive();
    // Vertices are lit before clipping because ClipHardwarePolygon interpolates the shared
    // vertices' intensities.
    if (lit) LightPoolVertices();
    PoolKindFn* set = lit ? PoolRoutines.lit : PoolRoutines.plain;
    const bool antialias = hwaclAntialiasing() != 0;
    for (PoolPolygon* p = first; p != end; ++p) {
        // Clears the old rejection and crossing bits, then classifies the pooled bounding box
        // again.
        p->flags = (p->flags & ~(RP_REJECTED | RP_CROSS_ANY)) |
                   classifyViewBox(p->minX, p->minY, p->minZ, p->maxX, p->maxY, p->maxZ);
        if (p->flags & RP_REJECTED) continue;
        if (antialias)
            for (int k = 0; k < p->vertexCount; ++k)
                p->vertexData[k]->antialiasEdge = (p->edges[k] != nullptr && p->edges[k]->usedBy == 3) ? 1 : 0;
        if (p->flags & RP_CROSS_ANY) {
            // Clipping replaces the polygon's vertices. It leaves edges null, but antialiasEdge
            // was already set on the earlier vertex data.
            ClipHardwarePolygon(*p);
            if (p->vertexCount < 3) continue;
        }
        ShapeVertex* list[POOL_POLYGON_VERTICES];
        for (int k = 0; k < p->vertexCount; ++k) list[k] = &p->vertexData[k]->vertex;
        ProjectShapeVertices(list, p->vertexCount);
        // A kind outside the tables falls back to 0, which SelectRenderApi leaves without
        // routines.
        const int kind = p->kind < DT_POLYGON_KINDS ? p->kind : 0;
        if (set[kind]) set[kind](*p);
        // Kind 18 never gets antialiased edges.
        if (antialias && kind != 18 && PoolRoutines.antialiasEdges) PoolRoutines.antialiasEdges(*p);
        // Every polygon that is not rejected reaches ShadowPolygon, with its kind's shadow
        // routine, which may be null.
        ShadowPolygon(*p, PoolRoutines.shadow[kind]);
    }
    PoolingOn = false;
}

void SelectRenderApi(int api) {
    // Only the Glide API is accepted; any other value reports a fatal error and installs nothing.
    if (api != HWACL_API_GLIDE) {
        FatalError("ERROR : Invalid API.");
        return;
    }
    // Clears every slot first, so kinds outside the list below keep null routines.
    PoolRoutines = PoolRoutineSet{};
    for (int kind : {1, 2, 3, 17, 18, 19, 20, 21}) {
        PoolRoutines.lit[kind] = glideLitPoolPolygon;
        PoolRoutines.plain[kind] = glidePlainPoolPolygon;
        PoolRoutines.shadow[kind] = glideShadowPoolPolygon;
    }
    // These four kinds keep their lit and plain routines but get glideNoShadow in place of the
    // shadow routine.
    for (int kind : {3, 17, 18, 21}) PoolRoutines.shadow[kind] = glideNoShadow;
    PoolRoutines.antialiasEdges = glideAntialiasEdges;
}

std::int32_t DrawPlayerShadowPolygon(int count, const std::uint16_t* refs) {
    // Returns 0 when the hardware layer is not running, when player shadows are off, or when the
    // count is outside 3..15.
    if (!hwaclRunning() || !hwaclPlayerShadows()) return 0;
    if (count < 3 || count > POLY_VERTICES_MAX) return 0;
    RasterPolygon& p = CurrentPolygon;
    p = RasterPolygon{};
    p.list = &PipelineList;
    PipelineList.count = count;
    for (int i = 0; i < count; ++i) {
        // Signed offsets here: the player's shadow vertices may lie before the base.
        const auto offset = static_cast<std::int16_t>(refAt(refs, i));
        if (offset % static_cast<int>(sizeof(ShapeVertex)) != 0) return 0;
        const std::ptrdiff_t index =
            (ShapeState.vertexBase - ShapeVertices) + offset / static_cast<int>(sizeof(ShapeVertex));
        if (index < 0 || index >= SHAPE_VERTEX_RECORDS) return 0;
        ShapeVertex& v = ShapeVertices[index];
        // Clears all vertex flags, so the polygon is unprojected and carries no texture or shade.
        v.flags = 0;
        PipelineList.vertex[i] = &v;
    }
    p.flags = 0;
    return DrawShadowPolygon(p);
}

void RenderHookNoOp() {}
std::int32_t PolyModeHook(std::int32_t value) { return value; }

void ResetPolygonPipeline() {
    // Clears the pipeline's records and pooled routines; SelectRenderApi must run again before a
    // flush can draw.
    CurrentPolygon = RasterPolygon{};
    PipelineList = VertexList{};
    PoolRoutines = PoolRoutineSet{};
    PoolingOn = false;
}
