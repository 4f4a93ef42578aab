// The polygon clipper of the shadow builder: cuts a convex polygon of the
// polygon pipeline (its RasterPolygon, VertexList and ShapeVertex records)
// against any set of camera-space planes (the view clipper's ClipPlane) and
// leaves the part on the inner side of all of them. New vertices and lists
// come from two scratch pools that every ClipPolygonToPlanes starts afresh:
// what a call leaves on the polygon stays valid until the next call. Not
// reentrant; game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "render/swscan.h"
#include "render/viewclip.h"

// Pool capacities: new vertices and lists a call may take, vertices a list
// handed to the clipper may hold (the first is written once more behind the
// last). Past any of them the polygon is emptied (0 vertices).
constexpr int POLYCLIP_VERTICES = 33;
constexpr int POLYCLIP_LISTS = 40;
constexpr int POLYCLIP_LIST_VERTICES = 31;

// The plane through three points of integer camera coordinates (each
// converted to a 32-bit float): ClipPlaneFromFloats.
void ClipPlaneFromPoints(ClipPlane& plane, const IntVector& p1, const IntVector& p2, const IntVector& p3);
// Normal (p2 - p1) x (p3 - p2) scaled to unit length, d = -(p1 . normal),
// every step rounded to a 32-bit float; the evaluator leaves out zero terms.
// Three collinear points give the plane 0 = 0, inside everywhere.
void ClipPlaneFromFloats(ClipPlane& plane, float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                         float y3, float z3);

// Clips against planes[0 .. count - 1] in order, stopping after the first
// that leaves fewer than 3 vertices; the pools start empty. Returns the polygon.
RasterPolygon& ClipPolygonToPlanes(RasterPolygon& polygon, const ClipPlane* planes, int count);
// One Sutherland-Hodgman pass: a vertex on the plane is inside; an edge that
// crosses adds its crossing and clears the polygon's projected bit (bit 0).
RasterPolygon& ClipPolygonToPlane(RasterPolygon& polygon, const ClipPlane& plane);
// The crossing of edge p-q from the pool, interpolated from the endpoint of
// the larger ApproxDistance3D (p on a tie): position by FixMulDiv with a
// denominator of at least 1, u and v / shade when that endpoint has them.
// Null when the pool is spent.
ShapeVertex* ClipEdgeToPlane(const ClipPlane& plane, const ShapeVertex& p, const ShapeVertex& q);
// Appends the vertex to the list; false (list unchanged) when it is full.
bool AppendClipVertex(VertexList& list, ShapeVertex* vertex);
