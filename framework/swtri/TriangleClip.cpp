/*
 * Cuts a triangle down to a rectangle by passing a list of vertex pointers through four stages:
 * left, right, top and bottom. Vertices that survive are passed on by pointer, and crossing points
 * are created in a pool that belongs to the thread. TriClipToRect resets that pool, so its result
 * lasts only until the next call on the same thread.
 */
#include "framework/swtri/TriangleClip.h"

#include <cstdint>

namespace Vireo {

namespace {

thread_local TriangleClipPool gPool;

// Products are formed in double so that huge finite coordinates cannot turn
// into infinities or NaN on the way; each result is rounded to single
// precision as it is stored.
void Lerp(TriangleVertex* result, const TriangleVertex* inside, const TriangleVertex* outside, double edge,
          bool alongX) {
  const double oc = alongX ? outside->x : outside->y;
  const double ic = alongX ? inside->x : inside->y;
  // The two ends lie on different sides of the edge, so the divisor is not 0. From x = -2 outside
  // to x = 6 inside with the edge at 0, t is 2 / 8 = 0.25.
  const float t = static_cast<float>((edge - oc) / (ic - oc));
  auto mix = [t](float o, float i) { return static_cast<float>((static_cast<double>(i) - o) * t + o); };
  result->x = mix(outside->x, inside->x);
  result->y = mix(outside->y, inside->y);
  result->u = mix(outside->u, inside->u);
  result->v = mix(outside->v, inside->v);
  std::uint32_t packed = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const int o = static_cast<int>((outside->color >> shift) & 0xFF);
    const int i = static_cast<int>((inside->color >> shift) & 0xFF);
    // Truncated toward zero: from 0 to 255 at t = 0.25 the channel is 63.
    const int channel = static_cast<int>(static_cast<float>(o) + static_cast<float>(i - o) * t);
    packed |= static_cast<std::uint32_t>(channel & 0xFF) << shift;
  }
  result->color = packed;
}

enum class Edge { Left, Right, Top, Bottom };

template <Edge E>
bool Outside(const TriangleVertex* p, float edge) {
  if constexpr (E == Edge::Left) return p->x < edge;
  if constexpr (E == Edge::Right) return p->x > edge;
  if constexpr (E == Edge::Top) return p->y < edge;
  return p->y > edge;
}

// Walks the closed polygon, keeping each inside vertex and adding a crossing wherever a side
// changes from in to out or back. A triangle with one corner outside leaves with four vertices.
// The lists in and out must be different arrays, since in[0] is read again for the last side.
template <Edge E>
int ClipStage(const TriangleVertex* const* in, const TriangleVertex** out, float edge) {
  constexpr bool kAlongX = E == Edge::Left || E == Edge::Right;
  int n = 0;
  for (int i = 0; in[i]; ++i) {
    const TriangleVertex* current = in[i];
    const TriangleVertex* next = in[i + 1] ? in[i + 1] : in[0];
    const bool currentOut = Outside<E>(current, edge);
    const bool nextOut = Outside<E>(next, edge);
    if (!currentOut) out[n++] = current;
    if (currentOut != nextOut) {
      // Entries are not reused between stages, because later lists still point at earlier
      // crossings.
      TriangleVertex* made = &gPool.vertices[gPool.count++];
      if (currentOut)
        Lerp(made, next, current, edge, kAlongX);
      else
        Lerp(made, current, next, edge, kAlongX);
      out[n++] = made;
    }
  }
  // The next stage finds the end of its input by this null.
  out[n] = nullptr;
  return n;
}

}  // namespace

void TriLerpAtX(TriangleVertex* result, const TriangleVertex* inside, const TriangleVertex* outside, float edge) {
  Lerp(result, inside, outside, edge, true);
}

void TriLerpAtY(TriangleVertex* result, const TriangleVertex* inside, const TriangleVertex* outside, float edge) {
  Lerp(result, inside, outside, edge, false);
}

int TriClipLeft(const TriangleVertex* const* in, const TriangleVertex** out, float edge) {
  return ClipStage<Edge::Left>(in, out, edge);
}
int TriClipRight(const TriangleVertex* const* in, const TriangleVertex** out, float edge) {
  return ClipStage<Edge::Right>(in, out, edge);
}
int TriClipTop(const TriangleVertex* const* in, const TriangleVertex** out, float edge) {
  return ClipStage<Edge::Top>(in, out, edge);
}
int TriClipBottom(const TriangleVertex* const* in, const TriangleVertex** out, float edge) {
  return ClipStage<Edge::Bottom>(in, out, edge);
}

int TriClipToRect(const TriangleVertex** out, const TriangleVertex* const* in, float left, float right, float top,
                  float bottom) {
  gPool.count = 0;
  // The caller's three pointers carry no terminator, so they are copied with one. After that a and
  // b take turns as input and output.
  const TriangleVertex* a[kTriangleClipListSize] = {in[0], in[1], in[2], nullptr};
  const TriangleVertex* b[kTriangleClipListSize];
  if (TriClipLeft(a, b, left) < 3) return 0;
  if (TriClipRight(b, a, right) < 3) return 0;
  if (TriClipTop(a, b, top) < 3) return 0;
  return TriClipBottom(b, out, bottom);
}

}  // namespace Vireo
