/*
 * Builds each elementary transform as an identity with a few elements replaced and multiplies it
 * in from the left: Translate(5, 0) followed by Scale(2, 2) takes x = 1 to 12.
 */
#include "framework/graphics/TransformMatrix.h"

#include <cmath>

namespace Vireo {

void TransformMatrix::PreMultiply(const Matrix3x3& op) { Assign(op.Multiply(*this)); }

void TransformMatrix::Translate(float tx, float ty) {
  Matrix3x3 op;
  op.LoadIdentity();
  op.m02 = tx;
  op.m12 = ty;
  PreMultiply(op);
}

// A quarter turn takes (1, 0) to (0, -1), up to rounding.
void TransformMatrix::RotateRad(float angle) {
  float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  Matrix3x3 op;
  op.LoadIdentity();
  op.m00 = c;
  op.m01 = s;
  op.m10 = -s;
  op.m11 = c;
  PreMultiply(op);
}

void TransformMatrix::Scale(float sx, float sy) {
  Matrix3x3 op;
  op.LoadIdentity();
  op.m00 = sx;
  op.m11 = sy;
  PreMultiply(op);
}

}  // namespace Vireo
