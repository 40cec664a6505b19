/*
 * Gives a puff a fresh empty path, distance zero and the cloud picture.
 */
#include "game/bar/CSmoke.h"

#include "game/services/ResourceId.h"

bool CSmoke::LoadImages() {
  mPath = std::make_unique<NaturalCubicSpline>();
  mDistance = 0.0f;
  SetImage(IMAGE_EFFECT_CLOUD);
  return true;
}
