// The bilinear members draw a span four pixels at a time: the four-pixel
// fetch against the single fetch lane by lane, and every bilinear table
// entry against the slow reference on long spans placed as the roads choose
// them (whole-texel steps at texel centres, magnified, shrunk, mirrored,
// turned), inside the texture, across its edges, past its rows and around
// the coordinates' wrap.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "framework/swtri/core/BilinearRowAvx2.h"
#include "framework/swtri/core/TexelSamplingWide.h"
#include "framework/swtri/core/TriangleRaster.h"
#include "tests/framework/swtri/SwtriTestSupport.h"
#include "tests/framework/swtri/TriangleModel.h"

using namespace Vireo;

namespace {

using u32 = std::uint32_t;

// Texels mixing the alphas the pixel rules turn on with random ones.
std::vector<u32> RandomTexels(std::mt19937& rng, int w, int h) {
  static const u32 kAlphas[] = {0, 1, 8, 9, 128, 239, 240, 241, 255};
  std::vector<u32> texels(static_cast<std::size_t>(w) * h);
  for (auto& t : texels) {
    const u32 alpha = rng() % 3 ? kAlphas[rng() % 9] : rng() & 0xFF;
    t = (alpha << 24) | (static_cast<u32>(rng()) & 0xFFFFFF);
  }
  return texels;
}

TriangleTexture TextureOf(const std::vector<u32>& texels, int w, int h) {
  return {texels.data(),      0, (w - 1) << 16, (h - 1) << 16, static_cast<u32>(w), static_cast<u32>(w * h),
          static_cast<u32>(h)};
}

#if VIREO_SWTRI_WIDE

// Where the four pixels start and how they step: a seeded generator of
// (u, v, du, dv) in 16.16 per case.
struct FetchCase {
  const char* name;
  void (*pick)(std::mt19937& rng, int w, int h, u32 out[4]);
};

std::int32_t Within(std::mt19937& rng, std::int32_t low, std::int32_t high) {
  return std::uniform_int_distribution<std::int32_t>(low, high)(rng);
}

const FetchCase kFetchCases[] = {
    {"anywhere",
     [](std::mt19937& rng, int, int, u32 out[4]) {
       for (int i = 0; i < 4; ++i) out[i] = static_cast<u32>(rng());
     }},
    {"around the edges",
     [](std::mt19937& rng, int w, int h, u32 out[4]) {
       out[0] = static_cast<u32>(Within(rng, -3 << 16, (w + 3) << 16));
       out[1] = static_cast<u32>(Within(rng, -3 << 16, (h + 3) << 16));
       out[2] = static_cast<u32>(Within(rng, -0x20000, 0x20000));
       out[3] = static_cast<u32>(Within(rng, -0x20000, 0x20000));
     }},
    {"texel centres, whole steps",
     [](std::mt19937& rng, int w, int h, u32 out[4]) {
       static const std::int32_t kFractions[] = {0x8000, 0x8001, 0x7FFF, 0x8002};
       out[0] = static_cast<u32>((Within(rng, -2, w + 1) << 16) + kFractions[rng() % 4]);
       out[1] = static_cast<u32>((Within(rng, -2, h + 1) << 16) + kFractions[rng() % 4]);
       out[2] = rng() % 2 ? 0x10000u : static_cast<u32>(Within(rng, -2, 2) << 16);
       out[3] = rng() % 2 ? 0u : static_cast<u32>(Within(rng, -1, 1) << 16);
     }},
    {"one row, any step",
     [](std::mt19937& rng, int w, int h, u32 out[4]) {
       out[0] = static_cast<u32>(Within(rng, -1 << 16, (w + 1) << 16));
       out[1] = static_cast<u32>(Within(rng, 0, h << 16));
       out[2] = static_cast<u32>(Within(rng, -0x30000, 0x30000));
       out[3] = 0;
     }},
    {"around the wrap of the coordinates",
     [](std::mt19937& rng, int, int, u32 out[4]) {
       static const u32 kNear[] = {0x7FFF8000u, 0x80008000u, 0xFFFF8000u, 0x00008000u, 0x7FFFFFFFu, 0x80000000u};
       out[0] = kNear[rng() % 6] + static_cast<u32>(Within(rng, -0x30000, 0x30000));
       out[1] = kNear[rng() % 6] + static_cast<u32>(Within(rng, -0x30000, 0x30000));
       out[2] = static_cast<u32>(Within(rng, -0x10000, 0x10000));
       out[3] = static_cast<u32>(Within(rng, -0x10000, 0x10000));
     }},
};

TEST(BilinearSpans, FourPixelFetchEqualsTheSingleFetch) {
  std::mt19937 rng(4545);
  const int kSizes[][2] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}, {3, 7}, {16, 16}, {17, 9}};
  for (const auto& size : kSizes) {
    const int w = size[0], h = size[1];
    for (const FetchCase& c : kFetchCases) {
      for (int round = 0; round < 400; ++round) {
        const std::vector<u32> texels = RandomTexels(rng, w, h);
        const TriangleTexture texture = TextureOf(texels, w, h);
        u32 start[4];
        c.pick(rng, w, h, start);
        u32 u[4], v[4];
        for (u32 i = 0; i < 4; ++i) {
          u[i] = start[0] + i * start[2];
          v[i] = start[1] + i * start[3];
        }
        alignas(16) u32 wide[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(wide),
                        TexelSampling::FetchBilinear4(texture, _mm_loadu_si128(reinterpret_cast<const __m128i*>(u)),
                                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(v))));
        for (int i = 0; i < 4; ++i)
          ASSERT_EQ(wide[i], TexelSampling::FetchBilinear(texture, u[i], v[i]))
              << c.name << " " << w << "x" << h << " lane " << i << " at " << std::hex << u[i] << "," << v[i];
        // The same four pixels on one row, v taken from the first.
        _mm_store_si128(reinterpret_cast<__m128i*>(wide),
                        TexelSampling::FetchBilinearRow4(texture, TexelSampling::RowOf(texture, v[0]),
                                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(u))));
        for (int i = 0; i < 4; ++i)
          ASSERT_EQ(wide[i], TexelSampling::FetchBilinear(texture, u[i], v[0]))
              << c.name << " on one row " << w << "x" << h << " lane " << i << " at " << std::hex << u[i] << ","
              << v[0];
      }
    }
    // Four texels of a row at their centres, wherever the row starts.
    const std::vector<u32> texels = RandomTexels(rng, w, h);
    const TriangleTexture texture = TextureOf(texels, w, h);
    for (u32 first = 0; first + 4 <= texture.texelCount; ++first) {
      alignas(16) u32 wide[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(wide), TexelSampling::FetchCentres4(texels.data() + first));
      for (u32 i = 0; i < 4; ++i) {
        const u32 index = first + i;
        const u32 u = ((index % texture.width) << 16) + 0x8000u, v = ((index / texture.width) << 16) + 0x8000u;
        ASSERT_EQ(wide[i], TexelSampling::FetchBilinear(texture, u, v)) << w << "x" << h << " texel " << index;
      }
    }
  }
}

#endif

// A quad (two triangles) of whole-pixel corners x0..x0+size, y0..y0+rows,
// its texture coordinates given at the corners in 16.16.
struct Placement {
  const char* name;
  int x0, y0, size, rows;
  std::int32_t u[4], v[4];  // top left, top right, bottom left, bottom right
};

constexpr std::int32_t T(double texels) { return static_cast<std::int32_t>(texels * 65536.0); }
// 32 texels either side of the largest centre, where u's whole part wraps.
constexpr std::int32_t kWrapLeft = static_cast<std::int32_t>(0x7FFF8000u - (32u << 16));
constexpr std::int32_t kWrapRight = static_cast<std::int32_t>(0x7FFF8000u + (32u << 16));

// Textures are 32 x 8: the whole-texel placements move one texel per pixel
// at texel centres (sizes of powers of two keep the walk's steps exact).
const Placement kPlacements[] = {
    {"whole texels inside", 3, 2, 32, 8, {T(0.5), T(32.5), T(0.5), T(32.5)}, {T(0.5), T(0.5), T(8.5), T(8.5)}},
    {"whole texels from left of the texture",
     0,
     1,
     32,
     8,
     {T(-6.5), T(25.5), T(-6.5), T(25.5)},
     {T(0.5), T(0.5), T(8.5), T(8.5)}},
    {"whole texels past the row into the next",
     2,
     0,
     32,
     8,
     {T(12.5), T(44.5), T(12.5), T(44.5)},
     {T(-1.5), T(-1.5), T(6.5), T(6.5)}},
    {"whole texels past the last row",
     1,
     3,
     32,
     16,
     {T(0.5), T(32.5), T(0.5), T(32.5)},
     {T(2.5), T(2.5), T(18.5), T(18.5)}},
    {"whole texels at the coordinate wrap",
     0,
     0,
     64,
     4,
     {kWrapLeft, kWrapRight, kWrapLeft, kWrapRight},
     {T(1.5), T(1.5), T(5.5), T(5.5)}},
    {"magnified", 0, 0, 64, 20, {T(0), T(16), T(0), T(16)}, {T(0), T(0), T(5), T(5)}},
    {"magnified across the edges",
     0,
     0,
     64,
     20,
     {T(-3.3), T(36.1), T(-3.3), T(36.1)},
     {T(-2.2), T(-2.2), T(9.7), T(9.7)}},
    {"shrunk", 0, 0, 16, 8, {T(0.25), T(31.75), T(0.25), T(31.75)}, {T(0.1), T(0.1), T(7.9), T(7.9)}},
    {"mirrored", 5, 0, 32, 12, {T(32.5), T(0.5), T(32.5), T(0.5)}, {T(8.5), T(8.5), T(0.5), T(0.5)}},
    {"turned", 0, 0, 48, 24, {T(-4), T(30), T(8), T(42)}, {T(10), T(-6), T(30), T(14)}},
};

void DrawEveryBilinearEntryOnLongSpans();

// Turns the eight-pixel road off for a scope and back on after it.
struct WithoutEightPixelRoad {
  WithoutEightPixelRoad() { BilinearRowAvx2::SetEnabled(false); }
  ~WithoutEightPixelRoad() { BilinearRowAvx2::SetEnabled(true); }
};

// Each case draws with the processor's widest road, then with four pixels at
// most (the same where it has no AVX2).
TEST(BilinearSpans, EveryBilinearEntryMatchesTheReferenceOnLongSpans) {
  FillTriangleRasterTable();
  for (const bool eight : {true, false}) {
    std::optional<WithoutEightPixelRoad> four;
    if (!eight) four.emplace();
    SCOPED_TRACE(eight ? "widest road" : "four pixels at most");
    DrawEveryBilinearEntryOnLongSpans();
  }
}

void DrawEveryBilinearEntryOnLongSpans() {
  std::mt19937 rng(45);
  constexpr int kW = 70, kH = 26;
  for (int index = 0; index < kTriangleRasterTableSize; ++index) {
    if (!(index & kTriFlagBilinear) || !(index & kTriFlagTextured)) continue;
    const int bytes = index < 64 ? 4 : 2;
    for (const Placement& place : kPlacements) {
      for (int round = 0; round < 8; ++round) {
        const std::vector<u32> texels = RandomTexels(rng, 32, 8);
        const TriangleTexture texture = TextureOf(texels, 32, 8);
        auto r = [&rng] { return static_cast<u32>(rng()); };
        const TriangleColor colour{r() % 2 ? 255u : r() & 0xFF, r() & 0xFF, r() & 0xFF, r() & 0xFF};
        const int xs[4] = {place.x0, place.x0 + place.size, place.x0, place.x0 + place.size};
        const int ys[4] = {place.y0, place.y0, place.y0 + place.rows, place.y0 + place.rows};
        TriangleSetupVertex corner[4];
        for (int i = 0; i < 4; ++i) {
          corner[i] = SwtriTest::Vertex(xs[i], ys[i], static_cast<u32>(rng()) | 0x80000000u);
          corner[i].u = place.u[i];
          corner[i].v = place.v[i];
        }
        // Random bytes, then every other round an opaque destination (the
        // usual screen) or a clear one, whose alphas change the blend's road.
        SwtriTest::GuardedBuffer fast(kW, kH, bytes);
        fast.Randomise(rng);
        if (bytes == 4 && round % 2 == 1) {
          const u32 top = round % 4 == 1 ? 0xFF000000u : 0u;
          for (int y = -fast.guard; y < kH + fast.guard; ++y)
            for (int x = -fast.guard; x < kW + fast.guard; ++x)
              fast.SetPixel(x, y, top | (fast.Pixel(x, y) & 0xFFFFFFu));
        }
        SwtriTest::GuardedBuffer model = fast;
        const int kTriangles[2][3] = {{0, 1, 2}, {1, 3, 2}};
        for (const auto& t : kTriangles) {
          TriangleSetupVertex v[3] = {corner[t[0]], corner[t[1]], corner[t[2]]};
          TriangleRasterTable[index](v, fast.Origin(), fast.pitch, &texture, &colour);
          SwtriModel::Rasterize(index, v, model.Origin(), model.pitch, texture, colour);
        }
        if (fast.data == model.data) continue;
        for (int y = -8; y < kH + 8; ++y)
          for (int x = -8; x < kW + 8; ++x)
            ASSERT_EQ(fast.Pixel(x, y), model.Pixel(x, y)) << TriangleRasterMemberName(index) << " " << place.name
                                                           << " round " << round << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
