#include "framework/graphics/LazyTransform.h"

namespace Vireo {

LazyTransform::LazyTransform() : TransformMatrix(false) { Reset(); }

void LazyTransform::Reset() {
  mDirty = true;
  mComplex = false;
  mHasRotation = false;
  mHasScale = false;
  mTranslateX = mTranslateY = 0.0f;
  mPostTranslateX = mPostTranslateY = 0.0f;
  mScaleX = mScaleY = 1.0f;
  mRotation = 0.0f;
}

void LazyTransform::Translate(float tx, float ty) {
  if (mComplex) {
    TransformMatrix::Translate(tx, ty);
    return;
  }
  mDirty = true;
  if (!mHasRotation && !mHasScale) {
    mTranslateX += tx;
    mTranslateY += ty;
  } else {
    mPostTranslateX += tx;
    mPostTranslateY += ty;
  }
}

void LazyTransform::RotateRad(float angle) {
  if (mComplex) {
    TransformMatrix::RotateRad(angle);
    return;
  }
  if (mHasScale) {
    MakeComplex();
    TransformMatrix::RotateRad(angle);
    return;
  }
  // A translation made since the previous rotation is not undone: the angles
  // simply add up.
  mDirty = true;
  mHasRotation = true;
  mRotation += angle;
}

void LazyTransform::RotateDeg(float degrees) {
  // Pi as the single-precision constant, the product in double.
  RotateRad(static_cast<float>(static_cast<double>(degrees) * 3.1415927410125732 / 180.0));
}

void LazyTransform::Scale(float sx, float sy) {
  if (mComplex) {
    TransformMatrix::Scale(sx, sy);
    return;
  }
  // A negative horizontal factor stays simple only as an exact mirror, which
  // the drawing context has a blit for.
  bool mirrorOk = !(sx < 0.0f) || sx * mScaleX == -1.0f;
  if (!mHasRotation && mTranslateX == 0.0f && mTranslateY == 0.0f && mirrorOk && !(sy < 0.0f)) {
    mDirty = true;
    mHasScale = true;
    mScaleX *= sx;
    mScaleY *= sy;
    return;
  }
  MakeComplex();
  TransformMatrix::Scale(sx, sy);
}

void LazyTransform::MakeComplex() {
  if (mComplex) return;
  mComplex = true;
  UpdateMatrix();
}

void LazyTransform::BuildMatrix(TransformMatrix& out) const {
  out.LoadIdentity();
  out.m02 = mTranslateX;
  out.m12 = mTranslateY;
  if (mHasScale) {
    // The first translation is 0 whenever a scale is stored, so overwriting
    // the diagonal equals scaling first.
    out.m00 = mScaleX;
    out.m11 = mScaleY;
  } else if (mHasRotation) {
    out.RotateRad(mRotation);
  }
  if (mPostTranslateX != 0.0f || mPostTranslateY != 0.0f) out.Translate(mPostTranslateX, mPostTranslateY);
}

void LazyTransform::UpdateMatrix() {
  if (!mDirty) return;
  mDirty = false;
  BuildMatrix(*this);
}

const TransformMatrix& LazyTransform::GetMatrix() {
  UpdateMatrix();
  return *this;
}

TransformMatrix LazyTransform::GetMatrix() const {
  TransformMatrix m(false);
  if (mDirty)
    BuildMatrix(m);
  else
    m.Assign(*this);
  return m;
}

}  // namespace Vireo
