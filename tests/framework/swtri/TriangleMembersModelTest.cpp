// Every table entry against the slow reference, on seeded random triangles,
// textures, colours and destinations; a guard band around the destination
// shows nothing is written outside the triangle's clip.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "framework/swtri/core/TriangleRaster.h"
#include "tests/framework/swtri/SwtriTestSupport.h"
#include "tests/framework/swtri/TriangleModel.h"

using namespace Vireo;

namespace {

struct Scene {
  std::vector<std::uint32_t> texels;
  TriangleTexture texture{};
  TriangleColor colour{};
  TriangleSetupVertex v[3]{};
};

// Texels mix the interesting alphas (0, 8, 9, 239, 240, 255) with random ones.
Scene RandomScene(std::mt19937& rng, int destW, int destH) {
  auto r = [&rng]() { return static_cast<std::uint32_t>(rng()); };
  Scene s;
  const int w = 1 + static_cast<int>(r() % 17), h = 1 + static_cast<int>(r() % 17);
  static const std::uint32_t kAlphas[] = {0, 8, 9, 128, 239, 240, 241, 255};
  s.texels.resize(static_cast<std::size_t>(w) * h);
  for (auto& t : s.texels) {
    const std::uint32_t alpha = r() % 3 ? kAlphas[r() % 8] : r() & 0xFF;
    t = (alpha << 24) | (r() & 0xFFFFFF);
  }
  s.texture = {s.texels.data(),
               0,
               (w - 1) << 16,
               (h - 1) << 16,
               static_cast<std::uint32_t>(w),
               static_cast<std::uint32_t>(w * h),
               static_cast<std::uint32_t>(h)};
  static const std::uint32_t kColourAlphas[] = {0, 1, 8, 128, 240, 241, 255};
  s.colour = {r() % 2 ? kColourAlphas[r() % 7] : r() & 0xFF, r() & 0xFF, r() & 0xFF, r() & 0xFF};
  std::uniform_int_distribution<std::int32_t> x(0, destW << 16), y(0, destH << 16);
  // u and v run somewhat beyond the texture so that edges and the bound test are reached.
  std::uniform_int_distribution<std::int32_t> u(-2 << 16, (w + 2) << 16), v(-2 << 16, (h + 2) << 16);
  for (auto& p : s.v) {
    p.x = x(rng);
    p.y = y(rng);
    // Vertex alphas near the thresholds, colours anywhere, 0 to 255.
    static const std::int32_t kVertexAlphas[] = {0, 8, 9, 240, 241, 255};
    p.alpha = (r() % 2 ? kVertexAlphas[r() % 6] : static_cast<std::int32_t>(r() & 0xFF)) << 16;
    p.red = static_cast<std::int32_t>(r() & 0xFF) << 16;
    p.green = static_cast<std::int32_t>(r() & 0xFF) << 16;
    p.blue = static_cast<std::int32_t>(r() & 0xFF) << 16;
    p.u = u(rng);
    p.v = v(rng);
  }
  // Now and then a sliver or a tiny triangle, and zero channels on an edge.
  switch (r() % 9) {
    case 0:
      s.v[2].x = s.v[0].x + static_cast<std::int32_t>(r() % 5);
      s.v[2].y = s.v[0].y + static_cast<std::int32_t>(r() % 5);
      break;
    case 1: s.v[1].y = s.v[0].y + static_cast<std::int32_t>(r() % 3); break;
    case 2:
      for (auto& p : s.v) p.alpha = p.red = 0;
      break;
    case 3:
      for (auto& p : s.v) {
        p.x = s.v[0].x + (p.x - s.v[0].x) / 32;
        p.y = s.v[0].y + (p.y - s.v[0].y) / 32;
      }
      break;
    case 4: {
      // Pixel-aligned, one texel per pixel, power-of-two sides: every
      // bilinear sample falls exactly on a texel centre.
      const std::int32_t size = 2 << (r() % 4);
      const std::int32_t x0 = static_cast<std::int32_t>(r() % (destW - size)),
                         y0 = static_cast<std::int32_t>(r() % (destH - size));
      const std::int32_t du = static_cast<std::int32_t>(r() % 4) - 1, dv = static_cast<std::int32_t>(r() % 4) - 1;
      const std::int32_t corner[3][2] = {{0, 0}, {size, 0}, {r() % 2 ? size : 0, size}};
      for (int i = 0; i < 3; ++i) {
        s.v[i].x = (x0 + corner[i][0]) << 16;
        s.v[i].y = (y0 + corner[i][1]) << 16;
        s.v[i].u = ((corner[i][0] + du) << 16) + 0x8000;
        s.v[i].v = ((corner[i][1] + dv) << 16) + 0x8000;
      }
      break;
    }
    default: break;
  }
  return s;
}

}  // namespace

TEST(TriangleMembers, EveryEntryMatchesTheReferenceOnRandomTriangles) {
  FillTriangleRasterTable();
  std::mt19937 rng(4711);
  constexpr int kW = 37, kH = 29;
  for (int index = 0; index < kTriangleRasterTableSize; ++index) {
    const int bytes = index < 64 ? 4 : 2;
    for (int round = 0; round < 120; ++round) {
      Scene s = RandomScene(rng, kW, kH);
      // Odd pitches now and then: their low bits are dropped.
      SwtriTest::GuardedBuffer fast(kW, kH, bytes, 8, static_cast<int>(rng() % 4));
      fast.Randomise(rng);
      const SwtriTest::GuardedBuffer original = fast;
      SwtriTest::GuardedBuffer model = fast;
      const TriangleSetupVertex before[3] = {s.v[0], s.v[1], s.v[2]};
      TriangleRasterTable[index](s.v, fast.Origin(), fast.pitch, &s.texture, &s.colour);
      SwtriModel::Rasterize(index, s.v, model.Origin(), model.pitch, s.texture, s.colour);
      ASSERT_EQ(std::memcmp(before, s.v, sizeof before), 0) << "records changed by " << TriangleRasterMemberName(index);
      if (fast.data != model.data) {
        for (int y = -8; y < kH + 8; ++y)
          for (int x = -8; x < kW + 8; ++x)
            ASSERT_EQ(fast.Pixel(x, y), model.Pixel(x, y))
                << TriangleRasterMemberName(index) << " round " << round << " at " << x << "," << y;
      }
      // The walk stays inside the destination; the guard band is untouched.
      SwtriTest::GuardedBuffer untouched = original;
      for (int y = -8; y < kH + 8; ++y)
        for (int x = -8; x < kW + 8; ++x)
          if (x < 0 || y < 0 || x >= kW || y >= kH) {
            ASSERT_EQ(fast.Pixel(x, y), untouched.Pixel(x, y))
                << TriangleRasterMemberName(index) << " " << x << "," << y;
          }
    }
  }
}
