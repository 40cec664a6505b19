// The front end: strip order, clipping, set-up, flags, the fan, and that
// nothing is written outside the clip rectangle whatever the coordinates.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swtri/DrawTriangleList.h"
#include "framework/swtri/TriangleClip.h"
#include "framework/swtri/core/TriangleRaster.h"
#include "tests/framework/swtri/SwtriTestSupport.h"

using namespace Vireo;

namespace {

struct Call {
  int slot;
  TriangleSetupVertex v[3];
  TriangleTexture texture;
  TriangleColor colour;
};
std::vector<Call> gCalls;

template <int Slot>
void Spy(const TriangleSetupVertex* v, void*, std::int32_t, const TriangleTexture* t, const TriangleColor* c) {
  gCalls.push_back({Slot, {v[0], v[1], v[2]}, *t, *c});
}

// Replaces every member by a recorder for the life of the fixture.
class FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved, TriangleRasterTable, sizeof saved);
    Install(std::make_index_sequence<kTriangleRasterTableSize>{});
    gCalls.clear();
  }
  void TearDown() override { std::memcpy(TriangleRasterTable, saved, sizeof saved); }
  template <std::size_t... I>
  static void Install(std::index_sequence<I...>) {
    ((TriangleRasterTable[I] = &Spy<static_cast<int>(I)>), ...);
  }
  TriangleRasterFunc saved[kTriangleRasterTableSize];
  std::uint32_t dest[64 * 64] = {};

  void Draw(const std::vector<TriangleVertex>& v, const TriangleTextureSource* tex = nullptr,
            Color colour = Color::White, Rect clip = Rect(0, 0, 64, 64), bool bilinear = false, bool vcol = false,
            int format = 0x8888) {
    DrawTriangleList(v.data(), static_cast<int>(v.size()), tex, colour, 0, clip, dest, 64 * 4, format, bilinear, vcol);
  }
};

TriangleVertex TV(float x, float y, std::uint32_t colour = 0xFFFFFFFF, float u = 0, float v = 0) {
  return {x, y, u, v, colour};
}

std::pair<int, int> XY(const TriangleSetupVertex& v) { return {v.x, v.y}; }
std::pair<int, int> XY(float x, float y) { return {SwtriTest::Fix(x), SwtriTest::Fix(y)}; }

}  // namespace

TEST_F(FrontEnd, StripOrderKeepsTheWinding) {
  const std::vector<TriangleVertex> v = {TV(1, 1), TV(10, 1), TV(1, 10), TV(10, 10), TV(20, 20)};
  for (int count = 0; count <= 5; ++count) {
    gCalls.clear();
    Draw(std::vector<TriangleVertex>(v.begin(), v.begin() + count), nullptr, Color::White, Rect(0, 0, 64, 64), false,
         true);
    const int expected = count < 3 ? 0 : count - 2;
    ASSERT_EQ(static_cast<int>(gCalls.size()), expected) << count;
  }
  // (0, 1, 2), (1, 3, 2), (2, 3, 4), each in input order.
  const int order[3][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}};
  for (int t = 0; t < 3; ++t)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(XY(gCalls[t].v[k]), XY(v[order[t][k]].x, v[order[t][k]].y)) << t << k;
}

TEST_F(FrontEnd, CornerCrossingBecomesAFanSharingTheFirstVertex) {
  // Crosses the clip's bottom-right corner: a pentagon, three triangles.
  Draw({TV(10, 10), TV(40, 10), TV(10, 40)}, nullptr, Color::White, Rect(0, 0, 30, 30), false, true);
  ASSERT_EQ(gCalls.size(), 3u);
  for (const Call& c : gCalls) EXPECT_EQ(XY(c.v[0]), XY(gCalls[0].v[0]));
  EXPECT_EQ(XY(gCalls[0].v[2]), XY(gCalls[1].v[1]));
  EXPECT_EQ(XY(gCalls[1].v[2]), XY(gCalls[2].v[1]));
  // Every set-up vertex lies inside the clip rectangle, edges included.
  for (const Call& c : gCalls)
    for (const auto& p : c.v) {
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, 30 << 16);
      EXPECT_LE(p.y, 30 << 16);
    }
}

TEST_F(FrontEnd, InsideTriangleAndVertexOnAnEdgeMakeNoNewVertex) {
  Draw({TV(0, 5), TV(20, 5.5f), TV(3, 64)}, nullptr, Color::White, Rect(0, 0, 64, 64), false, true);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(XY(gCalls[0].v[0]), XY(0, 5));
  EXPECT_EQ(XY(gCalls[0].v[1]), XY(20, 5.5f));
  EXPECT_EQ(XY(gCalls[0].v[2]), XY(3, 64));
}

TEST_F(FrontEnd, SetUpRecords) {
  const std::uint32_t texels[8 * 4] = {};
  TriangleTextureSource tex{texels, 8, 4, false, false};
  Draw({TV(1.5f, 2.25f, 0x80FF4020, 0.5f, 0.25f), TV(30, 2, 0, 1, 0), TV(2, 30, 0, 0, 1)}, &tex, Color(10, 20, 30, 40),
       Rect(0, 0, 64, 64), false, true);
  ASSERT_EQ(gCalls.size(), 1u);
  const Call& c = gCalls[0];
  EXPECT_EQ(c.slot, 16 | 4 | 2);  // textured, vertex colours, colour; format 0
  EXPECT_EQ(c.v[0].x, 0x18000);
  EXPECT_EQ(c.v[0].y, 0x24000);
  EXPECT_EQ(c.v[0].alpha, 0x80 << 16);
  EXPECT_EQ(c.v[0].red, 0xFF << 16);
  EXPECT_EQ(c.v[0].green, 0x40 << 16);
  EXPECT_EQ(c.v[0].blue, 0x20 << 16);
  EXPECT_EQ(c.v[0].u, 4 << 16);  // u * width in texels
  EXPECT_EQ(c.v[0].v, 1 << 16);
  EXPECT_EQ(c.texture.bits, texels);
  EXPECT_EQ(c.texture.shift, 16 - 3);
  EXPECT_EQ(c.texture.maxU, 7 << 16);
  EXPECT_EQ(c.texture.maxV, 3 << 16);
  EXPECT_EQ(c.texture.width, 8u);
  EXPECT_EQ(c.texture.texelCount, 32u);
  EXPECT_EQ(c.texture.height, 4u);
  EXPECT_EQ(c.colour.alpha, 40u);
  EXPECT_EQ(c.colour.red, 10u);
  EXPECT_EQ(c.colour.green, 20u);
  EXPECT_EQ(c.colour.blue, 30u);
}

TEST_F(FrontEnd, NewVertexColoursTruncate) {
  TriangleVertex out;
  const TriangleVertex inside = TV(10, 0, 0xFFFFFFFF), outside = TV(-10, 0, 0xFF000000);
  TriLerpAtX(&out, &inside, &outside, 0.0f);
  EXPECT_EQ(out.color, 0xFF7F7F7Fu);
  EXPECT_EQ(out.x, 0.0f);
}

TEST_F(FrontEnd, FlagsPerCall) {
  const std::uint32_t texel = 0xFFFFFFFF;
  TriangleTextureSource opaque{&texel, 1, 1, false, false};
  TriangleTextureSource translucent{&texel, 1, 1, true, false};
  TriangleTextureSource holes{&texel, 1, 1, false, true};
  const std::vector<TriangleVertex> tri = {TV(1, 1), TV(20, 1), TV(1, 20)};
  struct Case {
    const TriangleTextureSource* tex;
    Color colour;
    bool bilinear, vcol;
    int format, slot;
  };
  const Case cases[] = {
      {nullptr, Color::White, true, true, 0x8888, 4 | 1},  // untextured: never blend
      {nullptr, Color(255, 255, 255, 254), false, true, 0x888, 32 + 4 + 2},
      {&opaque, Color::White, false, false, 0x8888, 16},
      {&opaque, Color::White, true, false, 0x565, 64 + 16 + 8 + 1},  // bilinear sets blend
      {&translucent, Color::White, false, false, 0x555, 96 + 16 + 8},
      {&holes, Color(0, 0, 0), false, true, 0x888, 32 + 16 + 8 + 4 + 2},
  };
  for (const Case& c : cases) {
    gCalls.clear();
    Draw(tri, c.tex, c.colour, Rect(0, 0, 64, 64), c.bilinear, c.vcol, c.format);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].slot, c.slot);
  }
}

TEST_F(FrontEnd, NonFiniteVerticesAreDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::uint32_t texel = 0xFFFFFFFF;
  TriangleTextureSource tex{&texel, 1, 1, false, false};
  Draw({TV(nan, 1), TV(20, 1), TV(1, 20)});
  Draw({TV(1, 1), TV(20, inf), TV(1, 20)});
  Draw({TV(1, 1), TV(20, 1), TV(1, 20, 0xFFFFFFFF, nan, 0)}, &tex);
  EXPECT_TRUE(gCalls.empty());
  // Untextured, u and v are not read: a NaN there does not matter.
  Draw({TV(1, 1), TV(20, 1), TV(1, 20, 0xFFFFFFFF, nan, 0)}, nullptr, Color::White, Rect(0, 0, 64, 64), false, true);
  EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(FrontEnd, HugeTextureCoordinatesSaturate) {
  const std::uint32_t texel = 0xFFFFFFFF;
  TriangleTextureSource tex{&texel, 1, 1, false, false};
  Draw({TV(1, 1, 0, 1e30f, -1e30f), TV(20, 1, 0, 0, 0), TV(1, 20, 0, 0, 0)}, &tex);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].v[0].u, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(gCalls[0].v[0].v, std::numeric_limits<std::int32_t>::min());
}

// ---- drawing through the real members -------------------------------------

namespace {

struct Pixels {
  SwtriTest::GuardedBuffer buf;
  Pixels(int w, int h, int bytes) : buf(w, h, bytes, 4) {}
  void Draw(const std::vector<TriangleVertex>& v, const TriangleTextureSource* tex, Color colour, Rect clip, int format,
            bool bilinear, bool vcol, int drawMode = 0) {
    DrawTriangleList(v.data(), static_cast<int>(v.size()), tex, colour, drawMode, clip, buf.Origin(), buf.pitch, format,
                     bilinear, vcol);
  }
};

}  // namespace

// The clip's last column and row are drawn: a quad over the whole image fills
// all of it, and nothing around it.
TEST(DrawTriangleList, QuadOverTheWholeImageFillsItExactly) {
  InitTriangleRasterTable();
  const std::uint32_t texel = 0xFF336699;
  TriangleTextureSource tex{&texel, 1, 1, false, false};
  for (int format : {0x8888, 0x888, 0x565, 0x555}) {
    Pixels p(13, 7, format == 0x565 || format == 0x555 ? 2 : 4);
    p.buf.Fill(0x5A5A5A5A);
    p.Draw({TV(0, 0, 0, 0, 0), TV(13, 0, 0, 1, 0), TV(0, 7, 0, 0, 1), TV(13, 7, 0, 1, 1)}, &tex, Color::White,
           Rect(0, 0, 13, 7), format, false, false);
    const std::uint32_t want = format == 0x565 ? 0x3333 : format == 0x555 ? 0x1993 : 0xFF336699;
    for (int y = -4; y < 11; ++y)
      for (int x = -4; x < 17; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < 13 && y < 7;
        const std::uint32_t mask = p.buf.bytes == 2 ? 0xFFFF : 0xFFFFFFFF;
        ASSERT_EQ(p.buf.Pixel(x, y), inside ? want : (0x5A5A5A5A & mask)) << std::hex << format << " " << x << "," << y;
      }
  }
}

TEST(DrawTriangleList, AdditiveModeDrawsLikeNormal) {
  InitTriangleRasterTable();
  Pixels normal(16, 16, 4), additive(16, 16, 4);
  normal.buf.Fill(0x80402010);
  additive.buf.Fill(0x80402010);
  const std::vector<TriangleVertex> tri = {TV(1, 1, 0x80FF8040), TV(15, 2, 0x40FFFFFF), TV(3, 15, 0xC0102030)};
  normal.Draw(tri, nullptr, Color(200, 100, 50, 150), Rect(0, 0, 16, 16), 0x8888, false, true, 0);
  additive.Draw(tri, nullptr, Color(200, 100, 50, 150), Rect(0, 0, 16, 16), 0x8888, false, true, 1);
  EXPECT_EQ(normal.buf.data, additive.buf.data);
}

TEST(DrawTriangleList, UnknownPixelFormatDrawsNothing) {
  InitTriangleRasterTable();
  const std::uint32_t texel = 0xFFFFFFFF;
  TriangleTextureSource tex{&texel, 1, 1, false, false};
  Pixels p(16, 16, 2);
  p.buf.Fill(0x1234);
  const auto before = p.buf.data;
  for (int format : {0, 0x1555, 0x8565, -1})
    p.Draw({TV(0, 0), TV(16, 0), TV(0, 16)}, &tex, Color::White, Rect(0, 0, 16, 16), format, false, true);
  EXPECT_EQ(p.buf.data, before);
}

// Random convex quads drawn as strips of two triangles, clipped by random
// rectangles, blended at alpha 128 so that a pixel drawn twice shows.
TEST(DrawTriangleList, ClippedQuadsDrawNoPixelTwice) {
  InitTriangleRasterTable();
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int round = 0; round < 1500; ++round) {
    Pixels p(48, 48, 4);
    p.buf.Fill(0xFF000000);
    const float cx = 8 + 32 * unit(rng), cy = 8 + 32 * unit(rng), r = 2 + 30 * unit(rng);
    float angle[4];
    for (int i = 0; i < 4; ++i) angle[i] = (i + 0.1f + 0.8f * unit(rng)) * 1.5707963f;
    std::vector<TriangleVertex> q;
    for (int i : {0, 1, 3, 2}) q.push_back(TV(cx + r * std::cos(angle[i]), cy + r * std::sin(angle[i]), 0x80FFFFFF));
    const int x0 = static_cast<int>(rng() % 24), y0 = static_cast<int>(rng() % 24);
    const Rect clip(x0, y0, 1 + static_cast<int>(rng() % (48 - x0)), 1 + static_cast<int>(rng() % (48 - y0)));
    p.Draw(q, nullptr, Color::White, clip, 0x888, false, true);
    for (int y = -4; y < 52; ++y)
      for (int x = -4; x < 52; ++x) {
        const std::uint32_t px = p.buf.Pixel(x, y);
        if (!clip.Contains(x, y)) {
          ASSERT_EQ(px, 0xFF000000u) << "outside the clip, round " << round;
        } else {
          ASSERT_TRUE(px == 0xFF000000u || px == 0xFF7F7F7Fu)
              << "drawn twice at " << x << "," << y << " round " << round;
        }
      }
  }
}

// Anything goes in: huge, tiny, non-finite coordinates, every flag and format.
// Nothing outside the clip rectangle changes.
TEST(DrawTriangleList, RandomTrianglesWriteNothingOutsideTheClip) {
  InitTriangleRasterTable();
  std::mt19937 rng(7);
  auto coordinate = [&](float extent) {
    switch (rng() % 10) {
      case 0: return std::numeric_limits<float>::quiet_NaN();
      case 1: return (rng() % 2 ? 1 : -1) * std::numeric_limits<float>::infinity();
      case 2: return (rng() % 2 ? 1.0f : -1.0f) * std::ldexp(1.0f, static_cast<int>(rng() % 128));
      case 3: return static_cast<float>(rng() % 64) - 0.5f + static_cast<float>(rng() % 3) * 1e-6f;
      default: return std::uniform_real_distribution<float>(-extent, 2 * extent)(rng);
    }
  };
  std::vector<std::uint32_t> texels(7 * 5);
  for (auto& t : texels) t = static_cast<std::uint32_t>(rng());
  const int formats[] = {0x8888, 0x888, 0x565, 0x555};
  for (int round = 0; round < 4000; ++round) {
    const int format = formats[round % 4];
    Pixels p(40, 30, format == 0x565 || format == 0x555 ? 2 : 4);
    p.buf.Fill(0xA5A5A5A5);
    const Rect clip(static_cast<int>(rng() % 40), static_cast<int>(rng() % 30), 0, 0);
    const Rect full(clip.x, clip.y, 1 + static_cast<int>(rng() % (40 - clip.x)),
                    1 + static_cast<int>(rng() % (30 - clip.y)));
    std::vector<TriangleVertex> v(3 + rng() % 4);
    for (auto& t : v)
      t = {coordinate(40), coordinate(30), coordinate(2), coordinate(2), static_cast<std::uint32_t>(rng())};
    TriangleTextureSource tex{texels.data(), 7, 5, (rng() & 1) != 0, (rng() & 1) != 0};
    const Color colour(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256), static_cast<int>(rng() % 256),
                       static_cast<int>(rng() % 256));
    p.Draw(v, rng() % 4 ? &tex : nullptr, colour, full, format, rng() & 1, rng() & 1);
    const std::uint32_t untouched = p.buf.bytes == 2 ? 0xA5A5u : 0xA5A5A5A5u;
    for (int y = -4; y < 34; ++y)
      for (int x = -4; x < 44; ++x)
        if (!full.Contains(x, y)) {
          ASSERT_EQ(p.buf.Pixel(x, y), untouched) << "round " << round << " at " << x << "," << y;
        }
  }
}

// ---- through the software images ------------------------------------------

TEST(DrawTriangleList, SoftwareImagesDrawThroughIt) {
  InitTriangleRasterTable();
  MemoryImage dest;
  ASSERT_TRUE(dest.Create(16, 16));
  MemoryImage texture;
  const std::uint32_t red[4] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
  ASSERT_TRUE(texture.SetBits(red, 2, 2));
  const TriangleVertex tris[2][3] = {{TV(0, 0, 0, 0, 0), TV(16, 0, 0, 1, 0), TV(0, 16, 0, 0, 1)},
                                     {TV(16, 0, 0, 1, 0), TV(16, 16, 0, 1, 1), TV(0, 16, 0, 0, 1)}};
  dest.BltTrianglesTex(&texture, tris, 2, Rect(0, 0, 16, 16), Color::White, 0, 0, 0, false);
  const std::uint32_t* bits = dest.GetBits();
  for (int i = 0; i < 16 * 16; ++i) ASSERT_EQ(bits[i], 0xFFFF0000u) << i;

  // The matrix blit: the identity centred on (8, 8) covers the whole image.
  MemoryImage target;
  ASSERT_TRUE(target.Create(16, 16));
  MemoryImage green;
  std::vector<std::uint32_t> g(16 * 16, 0xFF00FF00);
  ASSERT_TRUE(green.SetBits(g.data(), 16, 16));
  Matrix3x3 identity;
  identity.LoadIdentity();
  target.BltMatrix(&green, 8.5f, 8.5f, identity, Rect(0, 0, 16, 16), Color::White, 0, Rect(0, 0, 16, 16), false);
  const std::uint32_t* t = target.GetBits();
  for (int i = 0; i < 16 * 16; ++i) ASSERT_EQ(t[i], 0xFF00FF00u) << i;
}
