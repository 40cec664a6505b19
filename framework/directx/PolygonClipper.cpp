/*
 * Clips by the Sutherland-Hodgman method, one bound at a time: a polygon pass walks the edges in
 * order, and each edge appends its crossing point, if there is one, and then its end vertex when
 * that is inside. The passes append without clearing, so ClipToBox empties the receiving list
 * before each one.
 */
#include "framework/directx/PolygonClipper.h"

#include <cmath>
#include <utility>

namespace Vireo::PolygonClipper {

float GetVertexComponent(const D3DTLVERTEX& v, int component) {
  switch (component) {
    case 0: return v.sx;
    case 1: return v.sy;
    case 2: return v.sz;
    case 3: return v.tu;
    case 4: return v.tv;
    default: return 0.0f;
  }
}

// Whatever is not interpolated here, sz among it, is taken from a unchanged.
D3DTLVERTEX InterpolateVertex(const D3DTLVERTEX& a, const D3DTLVERTEX& b, float t) {
  D3DTLVERTEX r = a;
  r.sx = a.sx + (b.sx - a.sx) * t;
  r.sy = a.sy + (b.sy - a.sy) * t;
  r.tu = a.tu + (b.tu - a.tu) * t;
  r.tv = a.tv + (b.tv - a.tv) * t;
  if (a.color != b.color) {
    DWORD packed = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
      const int ca = static_cast<int>((a.color >> shift) & 0xFF);
      const int cb = static_cast<int>((b.color >> shift) & 0xFF);
      // The difference is taken on signed ints because cb may be the smaller: 200 to 100 at t 0.25
      // gives 175.
      int c = static_cast<int>(static_cast<float>(ca) + static_cast<float>(cb - ca) * t);
      c = c < 0 ? 0 : (c > 255 ? 255 : c);
      packed |= static_cast<DWORD>(c) << shift;
    }
    r.color = packed;
  }
  return r;
}

namespace {

// A comparison with a value that is not a number counts as outside, so such
// a vertex never reaches the device.
template <bool Min>
bool Inside(const D3DTLVERTEX& v, int component, float bound) {
  const float c = GetVertexComponent(v, component);
  return Min ? c >= bound : c < bound;
}

template <bool Min>
void ClipEdge(int component, float bound, const D3DTLVERTEX& a, const D3DTLVERTEX& b, TLVertexList* out) {
  const bool aIn = Inside<Min>(a, component, bound);
  const bool bIn = Inside<Min>(b, component, bound);
  if (aIn != bIn) {
    const double ca = GetVertexComponent(a, component);
    const double cb = GetVertexComponent(b, component);
    // The ends lie on different sides, so for ordinary numbers cb - ca is not zero; from -10 to 30
    // with bound 0, t is 0.25.
    const double t = (static_cast<double>(bound) - ca) / (cb - ca);
    // An edge to a vertex that is not a number has no crossing point.
    if (std::isfinite(t)) out->Add(InterpolateVertex(a, b, static_cast<float>(t)));
  }
  // Only b is added here, since a was already handled as the end of the preceding edge.
  if (bIn) out->Add(b);
}

template <bool Min>
void ClipPolygon(int component, float bound, const TLVertexList& in, TLVertexList* out) {
  const int n = in.Count();
  if (n < 2) return;
  // The closing edge goes first, so that in[0] is output before the vertices that follow it.
  ClipEdge<Min>(component, bound, in[n - 1], in[0], out);
  for (int i = 0; i + 1 < n; ++i) ClipEdge<Min>(component, bound, in[i], in[i + 1], out);
}

}  // namespace

void ClipEdgeMin(int component, float bound, const D3DTLVERTEX& a, const D3DTLVERTEX& b, TLVertexList* out) {
  ClipEdge<true>(component, bound, a, b, out);
}

void ClipEdgeMax(int component, float bound, const D3DTLVERTEX& a, const D3DTLVERTEX& b, TLVertexList* out) {
  ClipEdge<false>(component, bound, a, b, out);
}

void ClipPolygonMin(int component, float bound, const TLVertexList& in, TLVertexList* out) {
  ClipPolygon<true>(component, bound, in, out);
}

void ClipPolygonMax(int component, float bound, const TLVertexList& in, TLVertexList* out) {
  ClipPolygon<false>(component, bound, in, out);
}

// The four passes alternate between the lists, so the result ends in poly and scratch keeps the
// output of the third; the two must be different lists.
void ClipToBox(int c0, int c1, float left, float top, float right, float bottom, TLVertexList* poly,
               TLVertexList* scratch) {
  scratch->Clear();
  ClipPolygonMin(c0, left, *poly, scratch);
  poly->Clear();
  ClipPolygonMin(c1, top, *scratch, poly);
  scratch->Clear();
  ClipPolygonMax(c0, right, *poly, scratch);
  poly->Clear();
  ClipPolygonMax(c1, bottom, *scratch, poly);
}

}  // namespace Vireo::PolygonClipper
