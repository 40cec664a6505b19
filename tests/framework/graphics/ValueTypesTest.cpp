/*
 * Checks the colour, point and rectangle value types by building small values and comparing the
 * results through operator==. Tables of cases cover the packed colour and the rectangle
 * operations, and failed comparisons of colours and rectangles print through the PrintTo
 * overloads. The tests share no state, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include "framework/graphics/Color.h"
#include "framework/graphics/Point.h"
#include "framework/graphics/Rect.h"

namespace Vireo {

// The PrintTo overloads have to stay outside the unnamed namespace: GoogleTest finds them by
// argument-dependent lookup, which ignores using-directives, and would otherwise fall back to its
// default printing.
template <typename T>
void PrintTo(const TRect<T>& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
void PrintTo(const Color& c, std::ostream* os) {
  *os << "(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

namespace {

TEST(Color, PackedConstructorTreatsZeroAlphaAsOpaque) {
  struct Case {
    unsigned packed;
    int r, g, b, a;
  } cases[] = {
      {0x00FF0000u, 255, 0, 0, 255},        {0x80FF0000u, 255, 0, 0, 128},      {0x00000000u, 0, 0, 0, 255},
      {0xFF123456u, 0x12, 0x34, 0x56, 255}, {0x01ABCDEFu, 0xAB, 0xCD, 0xEF, 1},
  };
  for (const Case& c : cases) {
    // 0x80FF0000 turns negative as an int, so this case also catches sign extension: alpha has to
    // come out as 128, not -128.
    Color col(static_cast<int>(c.packed));
    EXPECT_EQ(col, Color(c.r, c.g, c.b, c.a)) << std::hex << c.packed;
  }
}

TEST(Color, ToIntPacksWithoutMasking) {
  EXPECT_EQ(Color(255, 0, 0, 255).ToInt(), static_cast<int>(0xFFFF0000u));
  EXPECT_EQ(Color(18, 52, 86, 120).ToInt(), 0x78123456);
  // Out-of-range fields spill into the neighbouring byte.
  EXPECT_EQ(Color(0, 0, 256, 0).ToInt(), 0x100);
  // -1 is all ones, so shifted into the red position it fills the alpha byte as well.
  EXPECT_EQ(Color(-1, 0, 0, 0).ToInt(), static_cast<int>(0xFFFF0000u));
}

TEST(Color, ConstructorsAndEquality) {
  EXPECT_EQ(Color(), Color(0, 0, 0, 255));
  EXPECT_EQ(Color(1, 2, 3), Color(1, 2, 3, 255));
  EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
  EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 4, 4));
  const int table[3] = {10, 20, 30};
  EXPECT_EQ(Color(table), Color(10, 20, 30, 255));
  EXPECT_EQ(Color(300, -5, 0, 999).red, 300);  // never clamped
  EXPECT_EQ(Color::White, Color(255, 255, 255, 255));
  EXPECT_EQ(Color::Black, Color(0, 0, 0, 255));
}

// Left and top edges are inside, right and bottom edges are not, so a rectangle without area
// doesn't contain even its own corner.
TEST(Rect, Contains) {
  const Rect r(0, 0, 10, 10);
  EXPECT_TRUE(r.Contains(9, 9));
  EXPECT_TRUE(r.Contains(0, 0));
  EXPECT_FALSE(r.Contains(10, 0));
  EXPECT_FALSE(r.Contains(0, 10));
  EXPECT_FALSE(r.Contains(-1, 5));
  EXPECT_FALSE(Rect(5, 5, 0, 0).Contains(5, 5));
}

TEST(Rect, IntersectsIsStrict) {
  struct Case {
    Rect a, b;
    bool hit;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 0, 5, 5}, false},  // shared edge
      {{0, 0, 10, 10}, {0, 10, 5, 5}, false},
      {{0, 0, 10, 10}, {9, 9, 5, 5}, true},
      {{0, 0, 10, 10}, {-5, -5, 6, 6}, true},
      {{0, 0, 10, 10}, {2, 2, 0, 0}, true},  // an empty rectangle strictly inside still counts
      {{0, 0, 10, 10}, {20, 20, 5, 5}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Intersects(c.b), c.hit);
    EXPECT_EQ(c.b.Intersects(c.a), c.hit);
  }
}

// In the first case the left edge is max(0, 10) = 10 and the right edge min(10, 15) = 10, so the
// width is 0. Union is the bounding box, and an empty rectangle at the origin still stretches it,
// as the third case shows.
TEST(Rect, IntersectionAndUnion) {
  struct Case {
    Rect a, b, inter, uni;
  } cases[] = {
      // Zero width keeps its position; a negative overlap collapses to zeros.
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, {0, 0, 15, 10}},
      {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}, {0, 0, 25, 25}},
      {{0, 0, 0, 0}, {10, 10, 5, 5}, {0, 0, 0, 0}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
      {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}, {-5, -5, 15, 15}},
      {{0, 0, 10, 10}, {0, 11, 10, 5}, {0, 0, 0, 0}, {0, 0, 10, 16}},  // only the height is negative
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Intersection(c.b), c.inter);
    EXPECT_EQ(c.b.Intersection(c.a), c.inter);
    EXPECT_EQ(c.a.Union(c.b), c.uni);
  }
}

TEST(Rect, EdgesNearTheIntLimitsDoNotOverflow) {
  const int big = 2147483647;
  // Added in 32 bits, 2147483637 + 2147483647 would wrap to -12 and put the right edge left of the
  // point tested next.
  const Rect huge(big - 10, 0, big, 10);  // its right edge lies beyond the int range
  EXPECT_TRUE(huge.Contains(big - 1, 5));
  EXPECT_TRUE(huge.Intersects(Rect(big - 5, 0, 5, 5)));
  EXPECT_EQ(huge.Intersection(Rect(big - 5, 0, 5, 5)), Rect(big - 5, 0, 5, 5));
  // Subtracting instead would fail here: 0 - (-2147483648) wraps to a negative number, which is
  // below the width of 10.
  EXPECT_FALSE(Rect(-big - 1, 0, 10, 10).Contains(0, 0));
}

TEST(FRect, IntersectionUsesDoubles) {
  EXPECT_EQ(FRect(0.5, 0.5, 1.0, 1.0).Intersection(FRect(1.0, 1.0, 2.0, 2.0)), FRect(1.0, 1.0, 0.5, 0.5));
  EXPECT_EQ(FRect(0.0, 0.0, 1.0, 1.0).Intersection(FRect(1.5, 0.0, 1.0, 1.0)), FRect());
}

TEST(Point, DefaultsAreZero) {
  EXPECT_EQ(Point(), Point(0, 0));
  EXPECT_EQ(FPoint(), FPoint(0.0, 0.0));
  EXPECT_EQ(Rect(), Rect(0, 0, 0, 0));
  EXPECT_EQ(FRect(), FRect(0.0, 0.0, 0.0, 0.0));
  static_assert(sizeof(Point) == 8 && sizeof(Rect) == 16 && sizeof(Color) == 16);
}

}  // namespace
}  // namespace Vireo
