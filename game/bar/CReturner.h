#pragma once
// Flies a picture from one point to another, straight or along a curve
// through a middle point lifted above the line between them, at the flight
// speed of the parameter table; a piece dropped in the wrong place goes home
// with it. Kinds 1 and 2 return an object of the bar level (shown again on
// arrival), kind 3 only flies; kinds 4 and above are not drawn.

#include <memory>

#include "game/bar/NaturalCubicSpline.h"

namespace Vireo {
class Graphics;
class Image;
}  // namespace Vireo

class CReturner {
 public:
  Vireo::Image* mImage;  // not owned
  int mKind = 0;
  int mIndex = -1;  // the bar object returned (kinds 1 and 2)
  bool mArrived = false;
  float mDistance = 0.0f;  // flown along the path
  float mX = 0.0f;         // the current point
  float mY = 0.0f;

  explicit CReturner(Vireo::Image* picture) : mImage(picture) {}

  void Start(double fromX, double fromY, double toX, double toY, int kind, int index, bool curved);
  void UpdateF(float dt);
  // The picture centred on the current point while the kind is below 4.
  void Draw(Vireo::Graphics* g);

  const NaturalCubicSpline* GetPath() const { return mPath.get(); }

 private:
  std::unique_ptr<NaturalCubicSpline> mPath;
};
