#pragma once
// Cuts a convex polygon of pre-transformed vertices against one axis-aligned
// bound on one vertex component; four steps clip to a rectangle on screen or
// to one texture piece. Keeps no state between calls.

#include "framework/directx/TLVertexList.h"

namespace Vireo {

namespace PolygonClipper {

// Component numbers: 0 screen x, 1 screen y, 2 z, 3 u, 4 v; others read 0.
float GetVertexComponent(const D3DTLVERTEX& v, int component);
// The point at t on the edge from a to b.
D3DTLVERTEX InterpolateVertex(const D3DTLVERTEX& a, const D3DTLVERTEX& b, float t);
void ClipEdgeMin(int component, float bound, const D3DTLVERTEX& a, const D3DTLVERTEX& b, TLVertexList* out);
void ClipEdgeMax(int component, float bound, const D3DTLVERTEX& a, const D3DTLVERTEX& b, TLVertexList* out);
// Appends the part of the polygon whose component is >= bound (Min) or < bound (Max).
void ClipPolygonMin(int component, float bound, const TLVertexList& in, TLVertexList* out);
void ClipPolygonMax(int component, float bound, const TLVertexList& in, TLVertexList* out);
// Clips poly in place to left <= c0 < right, top <= c1 < bottom (components
// c0 and c1), in that order; scratch is a second list.
void ClipToBox(int c0, int c1, float left, float top, float right, float bottom, TLVertexList* poly,
               TLVertexList* scratch);

}  // namespace PolygonClipper

}  // namespace Vireo
