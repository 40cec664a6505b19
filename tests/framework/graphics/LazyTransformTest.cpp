/*
 * Checks LazyTransform, which keeps simple sequences of operations as separate scale, rotation and
 * translation parts and builds the matrix only on request. Sequences that do not fit those parts
 * set mComplex. Every change leaves mDirty set, and the non-const GetMatrix brings the matrix up
 * to date and clears it. The last test covers the plain matrices beneath, above all their order of
 * multiplication.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/graphics/LazyTransform.h"

namespace Vireo {
namespace {

// Takes a non-const reference on purpose, so that the updating form of GetMatrix is called.
Vector2f Map(LazyTransform& t, float x, float y) { return t.GetMatrix().TransformPoint({x, y}); }

// The do-while makes the macro a single statement, and the tolerance absorbs the rounding of sines
// and cosines.
#define EXPECT_MAPS(t, px, py, ex, ey) \
  do {                                 \
    Vector2f p_ = Map(t, px, py);      \
    EXPECT_NEAR(p_.x, ex, 1e-5f);      \
    EXPECT_NEAR(p_.y, ey, 1e-5f);      \
  } while (0)

// Compares exactly, as an identity is made of plain ones and zeros.
bool IsIdentity(const Matrix3x3& m) {
  return m.m00 == 1 && m.m01 == 0 && m.m02 == 0 && m.m10 == 0 && m.m11 == 1 && m.m12 == 0 && m.m20 == 0 && m.m21 == 0 &&
         m.m22 == 1;
}

TEST(LazyTransform, ResetSetsOnlyDirtyAndGivesIdentity) {
  LazyTransform t;
  // Translating and then scaling makes the transform complex, so the reset has a flag to clear.
  t.Translate(4, 4);
  t.Scale(3, 3);
  t.Reset();
  EXPECT_TRUE(t.mDirty);
  EXPECT_FALSE(t.mComplex || t.mHasRotation || t.mHasScale);
  EXPECT_TRUE(IsIdentity(t.GetMatrix()));
  EXPECT_FALSE(t.mDirty);
}

// Each sequence of operations, whether it stays in the simple form, and where
// it maps a point.
TEST(LazyTransform, SequencesTable) {
  enum Op { T, S, R };  // translate, scale, rotate (degrees in a)
  struct Step {
    Op op;
    float a, b;
  };
  // complex is the expected mComplex. The order decides it: translating by (5, 7) and then
  // doubling maps (1, 0) to (12, 14) and is complex, while doubling first gives (7, 7) and stays
  // simple. A positive angle turns (1, 0) towards negative y, so 90 degrees gives (0, -1).
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool complex;
    float px, py, ex, ey;
  } cases[] = {
      {"translate then scale", {{T, 5, 7}, {S, 2, 2}}, true, 1, 0, 12, 14},
      {"scale then translate", {{S, 2, 2}, {T, 5, 7}}, false, 1, 0, 7, 7},
      {"mirror", {{S, -1, 1}}, false, 3, 4, -3, 4},
      {"double mirror", {{S, -1, 1}, {S, -1, 1}}, true, 3, 4, 3, 4},
      {"vertical flip", {{S, 1, -1}}, true, 3, 4, 3, -4},
      {"negative non-mirror", {{S, -2, 1}}, true, 3, 4, -6, 4},
      {"rotate 90", {{R, 90, 0}}, false, 1, 0, 0, -1},
      {"rotate then scale", {{R, 90, 0}, {S, 2, 2}}, true, 1, 0, 0, -2},
      {"scale then rotate", {{S, 2, 2}, {R, 90, 0}}, true, 1, 0, 0, -2},
      {"translate rotate translate", {{T, 3, 0}, {R, 90, 0}, {T, 0, 1}}, false, 0, 0, 0, -2},
      {"rotations add up", {{R, 45, 0}, {T, 1, 0}, {R, 45, 0}}, false, 1, 0, 1, -1},
      {"translations add", {{T, 1, 2}, {T, 3, 4}}, false, 0, 0, 4, 6},
      {"complex stays complex", {{T, 1, 0}, {S, 2, 2}, {T, 1, 0}, {R, 90, 0}}, true, 0, 0, 0, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LazyTransform t;
    for (const Step& s : c.steps) {
      if (s.op == T) t.Translate(s.a, s.b);
      if (s.op == S) t.Scale(s.a, s.b);
      if (s.op == R) t.RotateDeg(s.a);
    }
    EXPECT_EQ(t.mComplex, c.complex);
    EXPECT_MAPS(t, c.px, c.py, c.ex, c.ey);
    // The const form gives the same matrix without touching the transform.
    LazyTransform copy = t;
    // The mapping above has just cleared the flag. Setting it again forces the const form to work
    // from the parts instead of a finished matrix.
    copy.mDirty = true;
    if (!copy.mComplex) {
      const LazyTransform& cref = copy;
      Vector2f q = cref.GetMatrix().TransformPoint({c.px, c.py});
      EXPECT_NEAR(q.x, c.ex, 1e-5f);
      EXPECT_NEAR(q.y, c.ey, 1e-5f);
      EXPECT_TRUE(copy.mDirty);
    }
  }
}

TEST(LazyTransform, SimpleFieldsHoldTheParts) {
  LazyTransform t;
  t.Scale(2, 2);
  t.Translate(5, 7);
  EXPECT_TRUE(t.mHasScale);
  EXPECT_FALSE(t.mComplex);
  EXPECT_EQ(t.mPostTranslateX, 5);
  EXPECT_EQ(t.mPostTranslateY, 7);
  // A translation after a scale goes to the post-translation, leaving the one applied first at
  // zero.
  EXPECT_EQ(t.mTranslateX, 0);

  t.Reset();
  t.Scale(-1, 1);
  // Scaling after a mirror multiplies into the stored parts: -1 x 2 and 1 x 3.
  t.Scale(2, 3);
  EXPECT_FALSE(t.mComplex);
  EXPECT_EQ(t.mScaleX, -2);
  EXPECT_EQ(t.mScaleY, 3);
}

TEST(LazyTransform, RotateDegUsesSinglePrecisionPi) {
  LazyTransform t;
  t.RotateDeg(180);
  EXPECT_EQ(t.mRotation, 3.1415927410125732f);
}

TEST(Matrix3x3, MultiplyIdentityAndOrder) {
  Matrix3x3 id;
  id.LoadIdentity();
  Matrix3x3 m;
  float v = 0.5f;
  // Gives the nine elements different non-zero values, starting -0.875, 1.53125, so a swapped or
  // dropped element shows up.
  for (float* f : {&m.m00, &m.m01, &m.m02, &m.m10, &m.m11, &m.m12, &m.m20, &m.m21, &m.m22}) *f = (v *= -1.75f);
  Matrix3x3 r = id.Multiply(m);
  EXPECT_EQ(std::memcmp(&r, &m, sizeof m), 0);
  r = m.Multiply(id);
  EXPECT_EQ(std::memcmp(&r, &m, sizeof m), 0);

  // The operation applied last acts last: scale, then translate.
  TransformMatrix tm;
  tm.Scale(2, 3);
  tm.Translate(10, 20);
  // 1 x 2 + 10 = 12 and 1 x 3 + 20 = 23. The opposite order would give 22 and 63.
  Vector2f p = tm.TransformPoint({1, 1});
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 23);
  Vector3f w = tm.TransformVector(1, 1, 0);  // a direction ignores the translation
  EXPECT_EQ(w.x, 2);
  EXPECT_EQ(w.y, 3);
  EXPECT_EQ(w.w, 0);
}

}  // namespace
}  // namespace Vireo
