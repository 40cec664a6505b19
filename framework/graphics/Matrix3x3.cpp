#include "framework/graphics/Matrix3x3.h"

namespace Vireo {

void Matrix3x3::LoadIdentity() {
  m00 = 1.0f;
  m01 = 0.0f;
  m02 = 0.0f;
  m10 = 0.0f;
  m11 = 1.0f;
  m12 = 0.0f;
  m20 = 0.0f;
  m21 = 0.0f;
  m22 = 1.0f;
}

// Element (r, c) is the float sum over k of this(r, k) x other(k, c), added
// left to right.
Matrix3x3 Matrix3x3::Multiply(const Matrix3x3& o) const {
  Matrix3x3 res;
  res.m00 = m00 * o.m00 + m01 * o.m10 + m02 * o.m20;
  res.m01 = m00 * o.m01 + m01 * o.m11 + m02 * o.m21;
  res.m02 = m00 * o.m02 + m01 * o.m12 + m02 * o.m22;
  res.m10 = m10 * o.m00 + m11 * o.m10 + m12 * o.m20;
  res.m11 = m10 * o.m01 + m11 * o.m11 + m12 * o.m21;
  res.m12 = m10 * o.m02 + m11 * o.m12 + m12 * o.m22;
  res.m20 = m20 * o.m00 + m21 * o.m10 + m22 * o.m20;
  res.m21 = m20 * o.m01 + m21 * o.m11 + m22 * o.m21;
  res.m22 = m20 * o.m02 + m21 * o.m12 + m22 * o.m22;
  return res;
}

// Products are formed in double and rounded once, so placement does not
// depend on the order in which the compiler adds the terms.
Vector2f Matrix3x3::TransformPoint(const Vector2f& p) const {
  double x = p.x, y = p.y;
  return {static_cast<float>(m00 * x + m01 * y + m02), static_cast<float>(m10 * x + m11 * y + m12)};
}

Vector3f Matrix3x3::TransformVector(float x, float y, float w) const {
  double dx = x, dy = y, dw = w;
  return {static_cast<float>(m00 * dx + m01 * dy + m02 * dw), static_cast<float>(m10 * dx + m11 * dy + m12 * dw),
          static_cast<float>(m20 * dx + m21 * dy + m22 * dw)};
}

Matrix3x3& Matrix3x3::Assign(const Matrix3x3& other) {
  *this = other;
  return *this;
}

}  // namespace Vireo
