// The scan conversion: which pixels a triangle covers, with what attributes.

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "framework/swtri/core/TriangleWalk.h"
#include "tests/framework/swtri/SwtriTestSupport.h"

using namespace Vireo;
using SwtriTest::Fix;

namespace {

constexpr int kGrid = 64;

// How often the walk visits each pixel of a kGrid x kGrid area.
struct Coverage {
  std::vector<std::uint32_t> count = std::vector<std::uint32_t>(kGrid * kGrid, 0);
  std::uint32_t At(int x, int y) const { return count[y * kGrid + x]; }
  void Walk(const TriangleSetupVertex* v) {
    TriangleWalk::Walk<2, 0, 4>(v, count.data(), kGrid * 4,
                                [](char* p, const std::uint32_t*) { ++*reinterpret_cast<std::uint32_t*>(p); });
  }
  void Walk(TriangleSetupVertex a, TriangleSetupVertex b, TriangleSetupVertex c) {
    const TriangleSetupVertex v[3] = {a, b, c};
    Walk(v);
  }
};

TriangleSetupVertex P(double x, double y) { return SwtriTest::Vertex(x, y); }

struct Row {
  int y, x0, x1;  // covered columns x0 .. x1 - 1
};

struct WalkCase {
  const char* what;
  TriangleSetupVertex a, b, c;
  std::vector<Row> rows;  // every covered row; all others stay empty
};

}  // namespace

TEST(TriangleWalk, CoverageCases) {
  const WalkCase cases[] = {
      {"top vertex exactly on row 10 covers it, bottom exactly on row 13 does not",
       P(10, 10),
       P(10, 13),
       P(13, 13),
       {{10, 10, 10}, {11, 10, 11}, {12, 10, 12}}},
      {"span from 3.0 to 7.0 covers 3..6 (left edge in, right edge out)",
       P(3, 20),
       P(7, 20),
       P(3, 30),
       {{20, 3, 7},
        {21, 3, 7},
        {22, 3, 7},
        {23, 3, 6},
        {24, 3, 6},
        {25, 3, 5},
        {26, 3, 5},
        {27, 3, 5},
        {28, 3, 4},
        {29, 3, 4}}},
      {"span from 3.2 to 3.9 covers nothing", P(3.2, 5), P(3.9, 5), P(3.9, 7), {}},
      {"three y values with the same ceiling", P(2, 10.2), P(40, 10.5), P(9, 10.9), {}},
      {"middle vertex on the long edge", P(0, 0), P(5, 5), P(10, 10), {}},
      {"from 10.0 to 10.0001 draws row 10", P(0, 10), P(30, 10), P(0, 10.0001), {{10, 0, 30}}},
      {"from 9.5 to 10.0 draws no row", P(0, 9.5), P(30, 9.5), P(0, 10.0), {}},
      {"from 9.5 to 11.0 draws row 10 only", P(0, 9.5), P(31, 9.5), P(0, 11.0), {{10, 0, 21}}},
      {"flat top: lower half only", P(4, 2), P(8, 2), P(4, 6), {{2, 4, 8}, {3, 4, 7}, {4, 4, 6}, {5, 4, 5}}},
      {"flat bottom: upper half only", P(4, 2), P(4, 6), P(8, 6), {{2, 4, 4}, {3, 4, 5}, {4, 4, 6}, {5, 4, 7}}},
      {"long edge on the right",
       P(8, 0),
       P(2, 3),
       P(8, 6),
       {{0, 8, 8}, {1, 6, 8}, {2, 4, 8}, {3, 2, 8}, {4, 4, 8}, {5, 6, 8}}},
  };
  for (const WalkCase& c : cases) {
    Coverage cov;
    cov.Walk(c.a, c.b, c.c);
    std::vector<std::uint32_t> expected(kGrid * kGrid, 0);
    for (const Row& r : c.rows)
      for (int x = r.x0; x < r.x1; ++x) expected[r.y * kGrid + x] = 1;
    EXPECT_EQ(cov.count, expected) << c.what;
  }
}

TEST(TriangleWalk, EqualHeightsKeepTheirOrderAndCoverTheSamePixels) {
  Coverage first, second;
  first.Walk(P(2, 3), P(20, 3), P(7, 15));
  second.Walk(P(20, 3), P(2, 3), P(7, 15));
  EXPECT_EQ(first.count, second.count);
}

TEST(TriangleWalk, PitchLowBitsAreDropped) {
  // 640..643 bytes address the same 32-bit rows, 322 and 323 the same 16-bit rows.
  const TriangleSetupVertex tri[3] = {P(1, 1), P(9, 1), P(1, 9)};
  auto draw = [&](int bytes, std::int32_t pitch) {
    std::vector<unsigned char> buf(64 * 1024, 0);
    auto op = [](char* p, const std::uint32_t*) { *p = 1; };
    if (bytes == 4)
      TriangleWalk::Walk<2, 0, 4>(tri, buf.data(), pitch, op);
    else
      TriangleWalk::Walk<2, 0, 2>(tri, buf.data(), pitch, op);
    return buf;
  };
  for (std::int32_t pitch : {641, 642, 643}) EXPECT_EQ(draw(4, pitch), draw(4, 640)) << pitch;
  EXPECT_EQ(draw(2, 323), draw(2, 322));
}

TEST(TriangleWalk, AttributesStepFromTheLongEdge) {
  // Red runs 0 at x = 0 to 64 at x = 64 (one unit per pixel) whichever side
  // the long edge is on; at each pixel it equals the pixel's column.
  for (bool longRight : {false, true}) {
    TriangleSetupVertex v[3] = {SwtriTest::Vertex(0, 0), SwtriTest::Vertex(64, 0), SwtriTest::Vertex(0, 32)};
    if (longRight) v[2] = SwtriTest::Vertex(64, 32);
    for (auto& p : v) p.red = p.x;
    std::vector<std::int32_t> red(kGrid * kGrid, -1);
    TriangleWalk::Walk<3, 1, 4>(v, red.data(), kGrid * 4, [](char* p, const std::uint32_t* k) {
      *reinterpret_cast<std::int32_t*>(p) = static_cast<std::int32_t>(k[0]);
    });
    int drawn = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < kGrid; ++x) {
        const std::int32_t r = red[y * kGrid + x];
        if (r == -1) continue;
        ++drawn;
        EXPECT_NEAR(r, x << 16, 64) << "x " << x << " y " << y << " longRight " << longRight;
      }
    EXPECT_GT(drawn, 900);
  }
}

// Two triangles of a strip meet along an edge whose computed x on row 15 has
// drifted left of the shared vertex's x: the pixel there belongs to the
// triangle on the edge's right although it lies left of all its vertices.
// (Units of 1/65536 pixel on top of whole pixels.)
TEST(TriangleWalk, AStripLosesNoPixelWhereItsTrianglesMeet) {
  const auto at = [](int x, int ex, int y, int ey) {
    return TriangleSetupVertex{(x << 16) + ex, (y << 16) + ey, 0, 0, 0, 0, 0, 0};
  };
  const TriangleSetupVertex v0 = at(10, 0, 7, 2), v1 = at(19, 2, 15, 2), v2 = at(24, 1, 3, 2), v3 = at(30, 2, 9, 0);
  Coverage cov;
  cov.Walk(v0, v1, v2);
  cov.Walk(v1, v3, v2);
  for (std::uint32_t n : cov.count) EXPECT_LE(n, 1u);
  for (int x = 0; x < kGrid; ++x) EXPECT_EQ(cov.At(x, 15), x == 19 ? 1u : 0u) << x;
}

// Slivers a thousandth of a pixel tall whose edges are far flatter than
// 16.16 slopes can hold: walked as computed, their one row would reach
// dozens of pixels past the triangle (outside it on both sides); held, the
// row stays between the vertices.
TEST(TriangleWalk, SliversBeyondTheSlopeRangeStayInsideTheTriangle) {
  const std::int32_t cases[][6] = {
      {1200257, 1310667, 291445, 1310772, 3548354, 1310673},
      {2441360, 1310536, 3683647, 1310734, 303216, 1310644},
      {2682062, 1310616, 2270980, 1310725, 657527, 1310679},
  };
  for (const auto& c : cases) {
    TriangleSetupVertex tri[3];
    for (int i = 0; i < 3; ++i) tri[i] = TriangleSetupVertex{c[2 * i], c[2 * i + 1], 0, 0, 0, 0, 0, 0};
    Coverage cov;
    cov.Walk(tri);
    const int lo = std::min({c[0], c[2], c[4]}) >> 16, hi = (std::max({c[0], c[2], c[4]}) + 0xFFFF) >> 16;
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x)
        if (cov.At(x, y) != 0) {
          EXPECT_TRUE(y == 20 && x >= lo && x < hi) << c[0] << ": " << x << ", " << y;
        }
  }
}

// Random convex quads cut along a diagonal and fans around a centre: the
// triangles share their edges exactly, so no pixel is drawn twice.
TEST(TriangleWalk, SharedEdgesDrawNoPixelTwice) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<std::int32_t> coord(16 << 16, 48 << 16);
  for (int round = 0; round < 2000; ++round) {
    Coverage cov;
    const TriangleSetupVertex centre{coord(rng), coord(rng), 0, 0, 0, 0, 0, 0};
    TriangleSetupVertex ring[7];
    const double cx = centre.x / 65536.0, cy = centre.y / 65536.0;
    for (int i = 0; i < 7; ++i) {
      const double angle = (i + std::uniform_real_distribution<double>(0.05, 0.95)(rng)) * 2 * 3.14159265358979 / 7;
      const double r = std::uniform_real_distribution<double>(0.5, 15.5)(rng);
      const double x = cx + r * std::cos(angle);
      const double y = cy + r * std::sin(angle);
      ring[i] = TriangleSetupVertex{Fix(x), Fix(y), 0, 0, 0, 0, 0, 0};
    }
    for (int i = 0; i < 7; ++i) cov.Walk(centre, ring[i], ring[(i + 1) % 7]);
    for (std::uint32_t n : cov.count) ASSERT_LE(n, 1u) << "round " << round;
  }
}

// The same 16.16 triangles rasterised by pixman into a 1-bit image: pixman
// samples pixel (X, Y) at (X + 0.5, Y + 0.5), so its triangles are moved by
// half a pixel. Both fill by the same top-left rule; only rounding ties at
// the 1/65536 scale may differ.
TEST(TriangleWalk, CoverageEqualsPixmanOneBitRasterisation) {
  std::mt19937 rng(20261226);
  std::uniform_int_distribution<std::int32_t> coord(0, (kGrid - 1) << 16);
  std::vector<std::uint32_t> bits(kGrid * kGrid / 32);
  pixman_image_t* image = pixman_image_create_bits(PIXMAN_a1, kGrid, kGrid, bits.data(), kGrid / 8);
  ASSERT_NE(image, nullptr);
  long covered = 0, differing = 0;
  for (int i = 0; i < 10000; ++i) {
    TriangleSetupVertex v[3];
    for (auto& p : v) p = TriangleSetupVertex{coord(rng), coord(rng), 0, 0, 0, 0, 0, 0};
    // A third of them small, where ties matter most.
    if (i % 3 == 0)
      for (auto& p : v) {
        p.x = v[0].x + (p.x - v[0].x) / 16;
        p.y = v[0].y + (p.y - v[0].y) / 16;
      }
    Coverage cov;
    cov.Walk(v);
    std::fill(bits.begin(), bits.end(), 0u);
    pixman_triangle_t tri;
    pixman_point_fixed_t* pts[3] = {&tri.p1, &tri.p2, &tri.p3};
    for (int k = 0; k < 3; ++k) {
      pts[k]->x = v[k].x + 0x8000;
      pts[k]->y = v[k].y + 0x8000;
    }
    pixman_add_triangles(image, 0, 0, 1, &tri);
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x) {
        const bool ours = cov.At(x, y) != 0;
        const bool theirs = (bits[(y * kGrid + x) / 32] >> (x & 31)) & 1u;
        covered += ours;
        differing += ours != theirs;
      }
  }
  pixman_image_unref(image);
  EXPECT_GT(covered, 1000000);
  EXPECT_LE(differing * 10000, covered) << differing << " of " << covered << " pixels differ";
  RecordProperty("differing", static_cast<int>(differing));
  std::printf("pixman 1-bit comparison: %ld of %ld covered pixels differ\n", differing, covered);
}
