// The vertices, strip order, format codes and flags that the matrix and
// triangle paths hand to the triangle rasteriser.

#include <gtest/gtest.h>

#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"

namespace Vireo {
namespace {

// The vertices are copied because the caller's array need only last for the call, whereas texture
// and bits stay plain pointers that the tests compare by address.
struct Call {
  std::vector<TriangleVertex> vertices;
  MemoryImage* texture;
  Rect clip;
  void* bits;
  int pitch, format;
  bool bilinear, vertexColors;
};

// Record is a free function with no context argument, so it leaves its results here, and SetUp
// empties the list before each test.
std::vector<Call> gCalls;

// The colour and the integer after it are dropped, so these tests say nothing about them.
void Record(const TriangleVertex* v, int count, MemoryImage* texture, const Color&, int, const Rect& clip, void* bits,
            int pitch, int format, bool bilinear, bool vertexColors) {
  gCalls.push_back(
      {std::vector<TriangleVertex>(v, v + count), texture, clip, bits, pitch, format, bilinear, vertexColors});
}

class MemoryImageTriangleTest : public ::testing::Test {
 protected:
  // TriangleList() returns a reference to the rasteriser hook, so assigning through it redirects
  // the drawing of images. The previous function is saved and TearDown puts it back, or later
  // tests would go on recording.
  void SetUp() override {
    gCalls.clear();
    saved = MemoryImage::TriangleList();
    MemoryImage::TriangleList() = &Record;
    dest.Create(200, 100);
    src.Create(40, 20);
  }
  void TearDown() override { MemoryImage::TriangleList() = saved; }
  MemoryImage::TriangleListFunc saved = nullptr;
  MemoryImage dest{nullptr}, src{nullptr};
};

// It also demands plain white, so it suits only quads whose vertices carry no colour of their own.
void ExpectVertex(const TriangleVertex& v, float x, float y, float u, float vv) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.u, u);
  EXPECT_FLOAT_EQ(v.v, vv);
  EXPECT_EQ(v.color, 0xFFFFFFFFu);
}

TEST_F(MemoryImageTriangleTest, MatrixQuadIsCentredOnThePosition) {
  Matrix3x3 identity;
  identity.LoadIdentity();
  dest.BltMatrix(&src, 50, 50, identity, Rect(0, 0, 300, 300), Color::White, 0, Rect(10, 0, 20, 10), true);
  ASSERT_EQ(gCalls.size(), 1u);
  const Call& c = gCalls[0];
  ASSERT_EQ(c.vertices.size(), 4u);  // one strip of two triangles
  // The 20x10 source is centred on (50, 50) and then moved back half a pixel: 50 - 10 - 0.5 = 39.5
  // and 50 - 5 - 0.5 = 44.5. Texture coordinates are fractions of the 40x20 image, so columns 10
  // to 30 give 0.25 to 0.75.
  ExpectVertex(c.vertices[0], 39.5f, 44.5f, 0.25f, 0.0f);
  ExpectVertex(c.vertices[1], 59.5f, 44.5f, 0.75f, 0.0f);
  ExpectVertex(c.vertices[2], 39.5f, 54.5f, 0.25f, 0.5f);
  ExpectVertex(c.vertices[3], 59.5f, 54.5f, 0.75f, 0.5f);
  EXPECT_EQ(c.texture, &src);
  EXPECT_EQ(c.clip, Rect(0, 0, 200, 100));  // held to the destination
  EXPECT_EQ(c.bits, dest.mBits.get());
  EXPECT_EQ(c.pitch, 800);
  EXPECT_EQ(c.format, 0x8888);
  EXPECT_TRUE(c.bilinear);
  EXPECT_FALSE(c.vertexColors);
  EXPECT_TRUE(src.mDrawn);
}

TEST_F(MemoryImageTriangleTest, MatrixSourceIsClippedToTheImage) {
  Matrix3x3 m;
  m.LoadIdentity();
  m.m00 = 2.0f;  // twice as wide
  // Ten columns of the rectangle lie left of the image: they are not mapped,
  // and the rest keeps its place.
  dest.BltMatrix(&src, 100, 50, m, Rect(0, 0, 200, 100), Color::White, 0, Rect(-10, 0, 20, 20), false);
  ASSERT_EQ(gCalls.size(), 1u);
  const auto& v = gCalls[0].vertices;
  // Doubled, the whole rectangle would span 79.5 to 119.5. The ten missing columns take 20 pixels
  // off the left, giving 99.5, and the ten that remain cover u from 0 to 10/40.
  EXPECT_FLOAT_EQ(v[0].x, 99.5f);
  EXPECT_FLOAT_EQ(v[1].x, 119.5f);
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[1].u, 0.25f);
  EXPECT_FLOAT_EQ(v[2].y, 59.5f);

  gCalls.clear();
  // Column 50 lies beyond the 40-pixel image, so nothing is left to map and the rasteriser must
  // not be called at all.
  dest.BltMatrix(&src, 100, 50, m, Rect(0, 0, 200, 100), Color::White, 0, Rect(50, 0, 20, 20), false);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(MemoryImageTriangleTest, OpaqueDestinationsGetTheOpaqueFormat) {
  Matrix3x3 identity;
  identity.LoadIdentity();
  dest.SetImageMode(false, false);
  dest.BltMatrix(&src, 50, 50, identity, Rect(0, 0, 200, 100), Color::White, 0, Rect(0, 0, 4, 4), false);
  dest.SetImageMode(true, false);
  dest.BltMatrix(&src, 50, 50, identity, Rect(0, 0, 200, 100), Color::White, 0, Rect(0, 0, 4, 4), false);
  ASSERT_EQ(gCalls.size(), 2u);
  // Only a destination with both flags off gets the opaque code; mHasTrans alone is enough to
  // select the other.
  EXPECT_EQ(gCalls[0].format, 0x888);
  EXPECT_EQ(gCalls[1].format, 0x8888);
}

TEST_F(MemoryImageTriangleTest, TrianglesAreOffsetOneCallEach) {
  const TriangleVertex tris[2][3] = {
      {{0, 0, 0, 0, 0}, {10, 0, 1, 0, 0}, {0, 10, 0, 1, 0}},
      {{0, 0, 0, 0, 0}, {10, 0, 1, 0, 0xFF00FF00}, {0, 10, 0, 1, 0}},
  };
  const int before = dest.mChangeCount;
  dest.BltTrianglesTex(&src, tris, 2, Rect(0, 0, 200, 100), Color::White, 0, 5.0f, 7.0f, false);
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_FALSE(gCalls[0].vertexColors);
  EXPECT_TRUE(gCalls[1].vertexColors);  // one coloured vertex turns colours on for its triangle only
  EXPECT_FLOAT_EQ(gCalls[0].vertices[1].x, 15.0f);
  EXPECT_FLOAT_EQ(gCalls[0].vertices[2].y, 17.0f);
  EXPECT_EQ(gCalls[1].vertices[1].color, 0xFF00FF00u);
  // The change count rises once for the whole batch, although the rasteriser ran twice.
  EXPECT_EQ(dest.mChangeCount, before + 1);

  // Without a software texture the triangles go untextured.
  gCalls.clear();
  Image plain;
  dest.BltTrianglesTex(&plain, tris, 1, Rect(0, 0, 200, 100), Color::White, 0, 0, 0, false);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].texture, nullptr);
}

}  // namespace
}  // namespace Vireo
