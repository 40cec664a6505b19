#pragma once
// A plain 3x3 float matrix, row-major. Points are column vectors (x, y, 1), so
// m02 and m12 hold the translation.

namespace Vireo {

struct Vector2f {
  float x = 0.0f;
  float y = 0.0f;
};

struct Vector3f {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
};

class Matrix3x3 {
 public:
  float m00 = 0.0f, m01 = 0.0f, m02 = 0.0f;
  float m10 = 0.0f, m11 = 0.0f, m12 = 0.0f;
  float m20 = 0.0f, m21 = 0.0f, m22 = 0.0f;

  // Callers build the value they need; the zeros only keep copies of a
  // not-yet-built matrix from reading indeterminate floats.
  Matrix3x3() = default;

  void LoadIdentity();
  // this x other, each element summed in float.
  Matrix3x3 Multiply(const Matrix3x3& other) const;
  // The affine part only: (m00 x + m01 y + m02, m10 x + m11 y + m12).
  Vector2f TransformPoint(const Vector2f& p) const;
  // The full product with (x, y, w).
  Vector3f TransformVector(float x, float y, float w) const;
  Matrix3x3& Assign(const Matrix3x3& other);
};

}  // namespace Vireo
