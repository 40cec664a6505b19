#pragma once
// The transform game objects build each frame to place an image. While the
// operations allow it, it keeps a first translation, one rotation or one scale,
// and a second translation as plain numbers, so that the drawing context can
// pick its fast rotated, stretched or mirrored blit; once that form cannot
// express the sequence it works on the full matrix until Reset. The drawing
// context reads the fields directly.

#include "framework/graphics/TransformMatrix.h"

namespace Vireo {

class LazyTransform : public TransformMatrix {
 public:
  bool mDirty = true;     // the stored parts changed since the matrix was built
  bool mComplex = false;  // matrix mode: the stored parts are stale
  bool mHasRotation = false;
  bool mHasScale = false;
  float mTranslateX = 0.0f;  // translations made before any rotation or scale
  float mTranslateY = 0.0f;
  float mPostTranslateX = 0.0f;  // translations made after it
  float mPostTranslateY = 0.0f;
  float mScaleX = 1.0f;
  float mScaleY = 1.0f;
  float mRotation = 0.0f;  // radians

  LazyTransform();

  void Reset();
  void Translate(float tx, float ty);
  void RotateRad(float angle);
  void RotateDeg(float degrees);
  void Scale(float sx, float sy);
  void MakeComplex();
  void UpdateMatrix();

  // Brings the matrix up to date and returns it.
  const TransformMatrix& GetMatrix();
  // For a transform handed over as const: the up-to-date matrix as a copy.
  TransformMatrix GetMatrix() const;

 private:
  void BuildMatrix(TransformMatrix& out) const;
};

}  // namespace Vireo
