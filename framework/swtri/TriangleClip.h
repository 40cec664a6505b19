#pragma once
// Internal to framework/swtri (not installed).
// Clipping of one triangle against a rectangle (Sutherland-Hodgman, one edge
// at a time). Polygons are null-terminated lists of vertex pointers into the
// caller's array or the clip pool; every list has room for 64 entries.

#include "framework/graphics/TriangleVertex.h"

namespace Vireo {

inline constexpr int kTriangleClipListSize = 64;

// The vertices clipping creates. Reset at the start of every triangle. Four
// edges at most double a polygon each time (3, 6, 12, 24, 48 vertices), and
// each stage creates at most as many vertices as it reads, so 45 entries are
// the most one triangle can take. One pool per thread.
struct TriangleClipPool {
  TriangleVertex vertices[kTriangleClipListSize];
  int count = 0;
};

// Clips the triangle in[0..2] against left <= x <= right, top <= y <= bottom.
// Returns the vertex count of out: 0, or 3 and more.
int TriClipToRect(const TriangleVertex** out, const TriangleVertex* const* in, float left, float right, float top,
                  float bottom);

// One edge stage each; a vertex exactly on the edge is inside. They return
// the vertex count of out.
int TriClipLeft(const TriangleVertex* const* in, const TriangleVertex** out, float edge);
int TriClipRight(const TriangleVertex* const* in, const TriangleVertex** out, float edge);
int TriClipTop(const TriangleVertex* const* in, const TriangleVertex** out, float edge);
int TriClipBottom(const TriangleVertex* const* in, const TriangleVertex** out, float edge);

// The point where the segment from outside to inside meets x = edge (or y =
// edge), always measured from the outside vertex so that two polygons sharing
// an edge get the same crossing point.
void TriLerpAtX(TriangleVertex* result, const TriangleVertex* inside, const TriangleVertex* outside, float edge);
void TriLerpAtY(TriangleVertex* result, const TriangleVertex* inside, const TriangleVertex* outside, float edge);

}  // namespace Vireo
