/*
 * Builds shadow volumes from caster polygons and clips later polygons against them.
 * AddShadowCaster stores each caster's vertices, the same vertices pushed along the light vector,
 * a box over both sets, and inward-facing planes: one per edge plus the caster's own.
 * ShadowPolygon tests a pool polygon's vertices against each stored caster's box, clips a copy by
 * that caster's planes, projects what remains and hands it on as a new pool polygon. Both
 * functions share the caster array and the hardware layer's caster, shadow-polygon and
 * shadow-vertex counts.
 */
#include "render/shadows.h"

#include <algorithm>
#include <cstdlib>

#include "core/fatal.h"
#include "hwacl/lighting.h"
#include "render/polyclip.h"
#include "render/services.h"
#include "render/shapeint.h"
#include "render/swscan.h"

ShadowCaster ShadowCasters[SHADOW_CASTERS_MAX];

namespace {

// Holds the copied vertices of the clipped shadow polygons, filled from ShadowVertexCount upward,
// so entries below that count stay in use.
ShapeVertex shadowVertices[SHADOW_VERTICES_MAX];

// Value of the plane equation at the point. It is zero on the plane and its sign gives the side;
// the normal is not normalised, so the size is only a scaled distance.
double distanceTo(const ClipPlane& plane, double x, double y, double z) {
    return plane.a * x + plane.b * y + plane.c * z + plane.d;
}

// Turns the plane so that the point lies on its inner (positive) side.
void facePoint(ClipPlane& plane, double x, double y, double z) {
    // A point exactly on the plane leaves the plane unchanged.
    if (distanceTo(plane, x, y, z) >= 0.0) return;
    plane.a = -plane.a;
    plane.b = -plane.b;
    plane.c = -plane.c;
    plane.d = -plane.d;
}

void growBox(ShadowCasterBox& box, const IntVector& v) {
    box.minX = std::min(box.minX, v.x);
    box.minY = std::min(box.minY, v.y);
    box.minZ = std::min(box.minZ, v.z);
    box.maxX = std::max(box.maxX, v.x);
    box.maxY = std::max(box.maxY, v.y);
    box.maxZ = std::max(box.maxZ, v.z);
}

}  // namespace

void AddShadowCaster(const PoolPolygon& polygon) {
    if (!IsLightShadingActive()) return;
    // The count is checked before the vertex count, so overflow is fatal even for a polygon that
    // would have been skipped.
    if (ShadowCasterCount >= SHADOW_CASTERS_MAX) {
        FatalError("Too many shadow casters in this object.");
        return;
    }
    if (polygon.vertexCount < 3) return;
    ShadowCaster& caster = ShadowCasters[ShadowCasterCount++];
    // Counts above the pool limit are cut to it. The loop also writes index n, a copy of vertex 0
    // that closes the ring, hence n + 1.
    const int n = std::min<int>(polygon.vertexCount, POOL_POLYGON_VERTICES);
    caster.count = n + 1;
    // The box starts at vertex 0, so its minimum and maximum begin inside the data.
    caster.box = {polygon.vertexData[0]->vertex.x, polygon.vertexData[0]->vertex.y, polygon.vertexData[0]->vertex.z,
                  polygon.vertexData[0]->vertex.x, polygon.vertexData[0]->vertex.y, polygon.vertexData[0]->vertex.z};
    double cx = 0.0, cy = 0.0, cz = 0.0;
    for (int k = 0; k <= n; ++k) {
        const ShapeVertex& v = polygon.vertexData[k % n]->vertex;
        caster.vertices[k] = {v.x, v.y, v.z};
        // Integer division truncates toward zero: a light component of -650 moves each vertex by
        // -20.
        caster.extruded[k] = {v.x + LightVectorInt[0] / 32, v.y + LightVectorInt[1] / 32, v.z + LightVectorInt[2] / 32};
        growBox(caster.box, caster.vertices[k]);
        growBox(caster.box, caster.extruded[k]);
        // The closing copy is left out of the average, so vertex 0 is not counted twice.
        if (k < n) {
            cx += v.x;
            cy += v.y;
            cz += v.z;
        }
    }
    // A point inside the volume: the caster's centre moved half way along the light.
    cx = cx / n + LightVectorInt[0] / 64.0;
    // This division is in double: a y component of -650 puts the point -10.156 from the centre,
    // about half of the -20 extrusion.
    cy = cy / n + LightVectorInt[1] / 64.0;
    cz = cz / n + LightVectorInt[2] / 64.0;
    caster.planeCount = 0;
    for (int k = 0; k < n; ++k) {
        ClipPlane& plane = caster.planes[caster.planeCount++];
        // Each side plane passes through edge k to k + 1 and through extruded k, so it holds that
        // edge swept along the light. The closing copy makes the last edge end at vertex 0.
        ClipPlaneFromPoints(plane, caster.vertices[k], caster.vertices[k + 1], caster.extruded[k]);
        // A plane built from three points faces according to their winding. Turning each plane
        // toward the interior point makes positive mean inside for every plane.
        facePoint(plane, cx, cy, cz);
    }
    ClipPlane& own = caster.planes[caster.planeCount++];
    // The caster's own plane, also faced inward, keeps only points on the extruded side of the
    // caster inside the volume.
    ClipPlaneFromPoints(own, caster.vertices[0], caster.vertices[1], caster.vertices[2]);
    facePoint(own, cx, cy, cz);
}

void ShadowPolygon(PoolPolygon& polygon, PoolKindFn drawShadow) {
    if (polygon.vertexCount < 3 || ShadowCasterCount == 0) return;
    const int n = polygon.vertexCount;
    ShadowTestVertex test[POOL_POLYGON_SLOTS];
    for (int k = 0; k < n; ++k) {
        const ShapeVertex& v = polygon.vertexData[k]->vertex;
        test[k] = {v.x, v.y, v.z};
    }
    for (int c = ShadowCasterCount - 1; c >= 0; --c) {
        const ShadowCaster& caster = ShadowCasters[c];
        // The box test reads the polygon through these globals, so they are set before every call.
        ShadowTestVertices = test;
        ShadowTestVertexCount = n;
        if (!ShadowBoxTest(&caster.box)) continue;
        // Limits are checked before any space is taken; the n copies go into shadowVertices from
        // ShadowVertexCount.
        if (ShadowVertexCount + n > SHADOW_VERTICES_MAX) {
            FatalError("Too many shadow vertices generated for this object.");
            return;
        }
        if (ShadowPolygonCount >= SHADOW_POLYGONS_MAX) {
            FatalError("Too many shadow polygons generated for this object.");
            return;
        }
        VertexList list{};
        list.count = n;
        for (int k = 0; k < n; ++k) {
            // The clip works on copies, so anything it writes through the list lands in them and
            // not in the pool polygon's vertices.
            ShapeVertex& copy = shadowVertices[ShadowVertexCount + k];
            copy = polygon.vertexData[k]->vertex;
            // Only the texture and shade flags survive. Projection state is dropped, so the
            // clipped result is projected afresh.
            copy.flags &= SV_TEXTURE | SV_SHADE;
            list.vertex[k] = &copy;
        }
        // Space and a polygon are counted before clipping and handed back when the clip leaves too
        // little.
        ShadowVertexCount += n;
        ++ShadowPolygonCount;
        RasterPolygon raster{};
        raster.list = &list;
        ClipPolygonToPlanes(raster, caster.planes, caster.planeCount);
        // The clip may return more vertices than a pool polygon holds; the extra ones are dropped.
        const int count = std::min(raster.list->count, POOL_POLYGON_VERTICES);
        if (count < 3) {
            ShadowVertexCount -= n;
            --ShadowPolygonCount;
            continue;
        }
        ShapeVertex* kept[POOL_POLYGON_SLOTS];
        for (int k = 0; k < count; ++k) {
            kept[k] = raster.list->vertex[k];
            kept[k]->flags &= SV_TEXTURE | SV_SHADE;
        }
        // Projection runs after clipping, because clipping can create vertices that were never
        // projected.
        ProjectShapeVertices(kept, count);
        PoolPolygon* shadow = AllocPoolPolygon();
        shadow->vertexCount = static_cast<std::uint8_t>(count);
        // The shadow takes the shape's current polygon colour, not the source polygon's, but keeps
        // the source's kind.
        shadow->colour = ShapeState.polygonColour;
        shadow->kind = polygon.kind;
        for (int k = 0; k < count; ++k) {
            PooledVertex* data = AllocVertexData();
            data->vertex = *kept[k];
            shadow->vertexData[k] = data;
        }
        if (drawShadow != nullptr) drawShadow(*shadow);
    }
}
