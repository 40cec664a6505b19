#pragma once
// A Matrix3x3 with the elementary transforms. Each one replaces the matrix M by
// Op x M, so the operation called last acts last on a point.

#include "framework/graphics/Matrix3x3.h"

namespace Vireo {

class TransformMatrix : public Matrix3x3 {
 public:
  TransformMatrix() { LoadIdentity(); }
  // Skips the identity when the caller is about to build the matrix itself.
  explicit TransformMatrix(bool loadIdentity) {
    if (loadIdentity) LoadIdentity();
  }

  void Translate(float tx, float ty);
  // Turns by the angle with [[cos, sin], [-sin, cos]].
  void RotateRad(float angle);
  void Scale(float sx, float sy);

 private:
  void PreMultiply(const Matrix3x3& op);
};

}  // namespace Vireo
