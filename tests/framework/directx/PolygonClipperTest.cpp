/*
 * Checks clipping of small hand-built polygons against a single bound, the vertex interpolation at
 * the cuts, the growing vertex list, and the conversion of 16- and 32-bit surface pixels to ARGB.
 * The expected counts, coordinates and colours can all be worked out on paper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/directx/PolygonClipper.h"
#include "framework/directx/SurfaceConvert.h"

namespace Vireo::test {
namespace {

using namespace PolygonClipper;

// z, specular and tv are 0 and rhw is 1, whatever the arguments.
D3DTLVERTEX V(float x, float y, float u = 0, DWORD color = 0xFFFFFFFF) { return {x, y, 0, 1, color, 0, u, 0}; }

TLVertexList List(std::initializer_list<D3DTLVERTEX> vs) {
  TLVertexList l;
  for (const auto& v : vs) l.Add(v);
  return l;
}

TEST(PolygonClipperTest, Cases) {
  const TLVertexList square = List({V(1, 1), V(3, 1), V(3, 3), V(1, 3)});
  struct Case {
    const char* name;
    TLVertexList in;
    bool min;
    float bound;
    int count;
  } cases[] = {
      {"inside stays", square, true, 0.0f, 4},
      {"outside goes", square, true, 5.0f, 0},
      {"one vertex", List({V(1, 1)}), true, 0.0f, 0},
      {"on the low bound passes", List({V(0, 0), V(2, 0), V(2, 2)}), true, 0.0f, 3},
      {"on the high bound is cut", List({V(0, 0), V(2, 0), V(2, 2)}), false, 2.0f, 3},
      {"not a number is outside", List({V(std::nanf(""), 0), V(2, 0), V(2, 2)}), true, 0.0f, 2},
  };
  // The low bound is inclusive and the high bound exclusive. With a maximum of 2, the triangle's
  // two corners at x = 2 are outside, but both edges from (0, 0) are cut at x = 2, so the count is
  // still 3. A NaN corner must vanish without leaving NaN in a cut vertex.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLVertexList out;
    if (c.min)
      ClipPolygonMin(0, c.bound, c.in, &out);
    else
      ClipPolygonMax(0, c.bound, c.in, &out);
    EXPECT_EQ(out.Count(), c.count);
    for (int i = 0; i < out.Count(); ++i) EXPECT_FALSE(std::isnan(out[i].sx));
  }
  // Inside: same vertices, same order.
  TLVertexList out;
  ClipPolygonMin(0, 0.0f, square, &out);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i].sx, square[i].sx);
}

TEST(PolygonClipperTest, CutVerticesInterpolate) {
  // The two long edges run from x = -10 to 10 and cross 0 halfway, so u, going from 0 to 1, is 0.5
  // at both cuts. Two kept corners and two cuts make four vertices.
  const TLVertexList quad = List({V(-10, 0, 0.0f), V(10, 0, 1.0f), V(10, 4, 1.0f), V(-10, 4, 0.0f)});
  TLVertexList out;
  ClipPolygonMin(0, 0.0f, quad, &out);
  ASSERT_EQ(out.Count(), 4);
  int cuts = 0;
  for (int i = 0; i < 4; ++i)
    if (out[i].sx == 0.0f) {
      ++cuts;
      EXPECT_FLOAT_EQ(out[i].tu, 0.5f);
    }
  EXPECT_EQ(cuts, 2);
  // Halfway between 0 and 255 is 127.5, which must come out as 0x7F whether the channel rises or
  // falls.
  EXPECT_EQ(InterpolateVertex(V(0, 0, 0, 0xFF000000), V(1, 1, 0, 0xFFFFFFFF), 0.5f).color, 0xFF7F7F7Fu);
  EXPECT_EQ(InterpolateVertex(V(0, 0, 0, 0xFFFFFFFF), V(1, 1, 0, 0xFF000000), 0.5f).color, 0xFF7F7F7Fu);
  // Component 3 is tu, not rhw: the vertex has u = 3 and rhw = 1. An index past the components
  // yields 0.
  EXPECT_EQ(GetVertexComponent(V(1, 2, 3), 3), 3.0f);
  EXPECT_EQ(GetVertexComponent(V(1, 2, 3), 9), 0.0f);
}

TEST(PolygonClipperTest, ListsGrowPastTheirInlineVertices) {
  TLVertexList l;
  for (int i = 0; i < 250; ++i) l.Add(V(static_cast<float>(i), 0));
  EXPECT_TRUE(l.OnHeap());
  TLVertexList copy(l);
  EXPECT_EQ(copy.Count(), 250);
  EXPECT_EQ(copy[249].sx, 249.0f);
}

TEST(SurfaceConvertTest, PixelsByTheirMasks) {
  struct Case {
    DWORD bits, r, g, b;
    std::uint32_t pixel, expected;
  } cases[] = {
      {16, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0xFFF8FCF8},
      {16, 0x7C00, 0x03E0, 0x001F, 0x7FFF, 0xFFF8F8F8},
      {32, 0xFF0000, 0xFF00, 0xFF, 0x12345678, 0xFF345678},
  };
  // Channels are shifted up to eight bits with the low bits left at zero: a full 5-bit channel
  // gives 31 << 3 = 0xF8, a full 6-bit one 63 << 2 = 0xFC. Alpha becomes 0xFF, so the 0x12 in the
  // top byte of the 32-bit pixel is dropped.
  for (const Case& c : cases) {
    DDSURFACEDESC2 desc{};
    desc.ddpfPixelFormat.dwRGBBitCount = c.bits;
    desc.ddpfPixelFormat.dwRBitMask = c.r;
    desc.ddpfPixelFormat.dwGBitMask = c.g;
    desc.ddpfPixelFormat.dwBBitMask = c.b;
    std::uint32_t surface[2] = {c.pixel, c.pixel};
    desc.lpSurface = surface;
    desc.lPitch = 8;
    std::uint32_t out[1] = {};
    if (c.bits == 16)
      ConvertSurface16ToARGB(out, 1, 1, desc);
    else
      ConvertSurface32ToARGB(out, 1, 1, desc);
    EXPECT_EQ(out[0], c.expected);
  }
  // 0 has no set bit, yet gives the same answer as 1.
  EXPECT_EQ(HighestSetBit(0), 0);
  EXPECT_EQ(HighestSetBit(1), 0);
  EXPECT_EQ(HighestSetBit(0x80000000u), 31);
}

}  // namespace
}  // namespace Vireo::test
