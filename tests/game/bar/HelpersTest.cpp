// The curve, the masks and the random helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/bar/NaturalCubicSpline.h"
#include "game/services/GameHelpers.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/game/bar/BarTestSupport.h"

namespace alembra::test {
namespace {

TEST(NaturalCubicSpline, AStraightSplineIsAsLongAsItsDistance) {
  NaturalCubicSpline s;
  EXPECT_EQ(s.GetLength(), 0.0f);
  s.AddPoint(10, 20);
  s.AddPoint(40, 60);
  EXPECT_FLOAT_EQ(s.GetLength(), 50.0f);
  EXPECT_EQ(static_cast<int>(s.GetSamples().size()), 25);  // 24 a segment and the end
  // Three points on a line stay on it, at the same length.
  NaturalCubicSpline t;
  t.AddPoint(0, 0);
  t.AddPoint(30, 0);
  t.AddPoint(100, 0);
  EXPECT_NEAR(t.GetLength(), 100.0f, 1e-3);
  t.SetStepsPerSegment(4);
  EXPECT_EQ(static_cast<int>(t.GetSamples().size()), 9);
  EXPECT_NEAR(t.GetLength(), 100.0f, 1e-3);
  // A bent curve is longer than its chord and passes through its points.
  NaturalCubicSpline bent;
  bent.AddPoint(0, 0);
  bent.AddPoint(50, -40);
  bent.AddPoint(100, 0);
  EXPECT_GT(bent.GetLength(), 2 * std::hypot(50.0f, 40.0f) - 1.0f);
  EXPECT_NEAR(bent.GetSamples()[24].x, 50.0, 1e-4);
  EXPECT_NEAR(bent.GetSamples()[24].y, -40.0, 1e-4);
}

TEST(NaturalCubicSpline, PointAtLengthBelowZeroPastTheEndAndWithOnePoint) {
  NaturalCubicSpline s;
  s.AddPoint(10, 20);
  s.AddPoint(40, 60);
  // clang-format off
  const struct { float d; double x, y; } cases[] = {
    {-5.0f, 10, 20}, {0.0f, 10, 20}, {25.0f, 25, 40}, {10.0f, 16, 28}, {50.0f, 40, 60}, {500.0f, 40, 60},
    {std::nanf(""), 10, 20},
  };
  // clang-format on
  for (const auto& c : cases) {
    const Vireo::FPoint p = s.GetPointAtLength(c.d);
    EXPECT_NEAR(p.x, c.x, 1e-3) << c.d;
    EXPECT_NEAR(p.y, c.y, 1e-3) << c.d;
  }
  NaturalCubicSpline one;
  one.AddPoint(7.25, -3.5);
  for (float d : {-1.0f, 0.0f, 3.0f}) {
    const Vireo::FPoint p = one.GetPointAtLength(d);
    EXPECT_EQ(p.x, 7.25);
    EXPECT_EQ(p.y, -3.5);
  }
  EXPECT_EQ(one.GetLength(), 0.0f);
  NaturalCubicSpline none;
  EXPECT_EQ(none.GetPointAtLength(1.0f).x, 0.0);
}

TEST(GameHelpers, MaskValueInsideAndOutsideTheImage) {
  // Red 50 with alpha, red 200 with alpha, red 0 transparent.
  auto image = PaintedImage(3, 1, [](int x, int) {
    const std::uint32_t px[] = {0x80320000u, 0xFFC80000u, 0x00000000u};
    return px[x];
  });
  // clang-format off
  const struct { int x, y; bool index; int value; } cases[] = {
    {0, 0, false, 0}, {1, 0, false, 0}, {2, 0, false, -1},
    {0, 0, true, 50}, {1, 0, true, -1}, {2, 0, true, 0},
    {-1, 0, false, -1}, {3, 0, false, -1}, {0, 1, true, -1}, {0, -1, true, -1},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(GetMaskValueAt(image.get(), Vireo::Point(c.x, c.y), c.index), c.value) << c.x << "," << c.y;
  EXPECT_EQ(GetMaskValueAt(nullptr, Vireo::Point(0, 0), false), -1);
}

TEST(GameHelpers, MaskedImageAndsAlphaWithTheMaskGreyWhereTheyOverlap) {
  auto picture = PaintedImage(4, 2, [](int, int) { return 0xF0123456u; });
  // Grey (30 + 60 + 90) / 3 = 60 = 0x3C; the second column white.
  auto mask = PaintedImage(2, 2, [](int x, int) { return x == 0 ? 0xFF1E3C5Au : 0xFFFFFFFFu; });
  std::unique_ptr<Vireo::MemoryImage> out(
      CreateMaskedImage(picture.get(), mask.get(), Vireo::Point(10, 10), Vireo::Point(11, 11)));
  ASSERT_TRUE(out);
  ASSERT_EQ(out->GetWidth(), 4);
  const std::uint32_t* b = out->GetBits();
  // Row 0 lies above the mask; row 1 columns 1 and 2 over it.
  // clang-format off
  const std::uint32_t expected[8] = {
    0xF0123456u, 0xF0123456u, 0xF0123456u, 0xF0123456u,
    0xF0123456u, 0x30123456u, 0xF0123456u, 0xF0123456u,
  };
  // clang-format on
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b[i], expected[i]) << i;
  EXPECT_EQ(picture->GetBits()[5], 0xF0123456u);  // the picture is untouched
  // Touching edges do not overlap.
  EXPECT_EQ(CreateMaskedImage(picture.get(), mask.get(), Vireo::Point(0, 0), Vireo::Point(4, 0)), nullptr);
  EXPECT_EQ(CreateMaskedImage(picture.get(), mask.get(), Vireo::Point(0, 0), Vireo::Point(0, -2)), nullptr);
  EXPECT_EQ(CreateMaskedImage(picture.get(), nullptr, Vireo::Point(0, 0), Vireo::Point(0, 0)), nullptr);
}

TEST(GameHelpers, WeightedIndex) {
  // Each case starts the runtime generator at 1: its first draws are 41,
  // 18467, 6334, 26500.
  // clang-format off
  const struct { std::vector<int> weights; int index; } cases[] = {
    {{}, 0},
    {{0, 0}, 0},
    {{-5, 2}, 0},              // no range to draw from
    {{1}, 0},                  // sum 1: r is 1, inside [0, 1]
    {{0, 1}, 1},               // sum 1: r = 1 lies in the second range
    {{50, 50}, 0},             // 41 mod 100 = 41
    {{10, 90}, 1},
    {{41, 59}, 0},             // both ends belong to the range
    {{0, 41, 1}, 1},           // r = 41: [0, 41] of the second
    {{0, 1000000}, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    crt::srand(1);
    EXPECT_EQ(RandomWeightedIndex(c.weights), c.index) << c.weights.size();
  }
  // A first weight of 0 draws again while r is 0: 41 mod 41 = 0, then 18467
  // mod 41 = 17.
  crt::srand(1);
  EXPECT_EQ(RandomWeightedIndex({0, 20, 21}), 1);
  EXPECT_EQ(crt::rand(), 6334);
}

TEST(GameHelpers, FirstRandomDraws) {
  GameRandomState() = 1;
  // The game's word runs 1 -> 2745024 -> 3357800067 -> 415139642: its upper
  // sixteen bits are 41, 51235 and 6334 (the runtime's rand gives fifteen of
  // them: 41, 18467, 6334).
  EXPECT_FLOAT_EQ(RandomFloat(0.0f, 65535.0f), 41.0f);
  EXPECT_FLOAT_EQ(RandomFloat(0.0f, 1.0f), 51235.0f / 65535.0f);
  EXPECT_FLOAT_EQ(RandomFloat(-1.0f, 1.0f), -1.0f + 2.0f * 6334.0f / 65535.0f);
  EXPECT_EQ(RandomFloat(3.5f, 3.5f), 3.5f);  // no draw
  EXPECT_EQ(GameRandomState(), 415139642u);
  crt::srand(1);
  EXPECT_EQ(RandomInt(0, 10), 1);   // 41 mod 10
  EXPECT_EQ(RandomInt(10, 0), 7);   // 18467 mod 10, the larger excluded
  EXPECT_EQ(RandomInt(-5, 5), -1);  // -5 + 6334 mod 10
  EXPECT_EQ(RandomInt(4, 4), 4);    // no draw
  EXPECT_EQ(RandomInt(INT_MIN, INT_MAX), INT_MIN + 26500);
  Vireo::FPoint p;
  GameRandomState() = 1;
  RandomFPoint(&p, Vireo::FPoint(0, 10), Vireo::FPoint(65535, 10));
  EXPECT_FLOAT_EQ(static_cast<float>(p.x), 41.0f);
  EXPECT_EQ(p.y, 10.0);
  EXPECT_EQ(HoldToInt(1e20f), INT_MAX);
  EXPECT_EQ(HoldToInt(-1e20), INT_MIN);
  EXPECT_EQ(HoldToInt(std::nanf("")), 0);
  EXPECT_EQ(HoldToInt(-2.75f), -2);
}

}  // namespace
}  // namespace alembra::test
