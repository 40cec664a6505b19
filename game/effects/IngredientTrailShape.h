#pragma once
// What a trail following a hidden object of mini-game 1 reads of it besides
// its box and centre: the box of its picture's non-transparent pixels, how
// it was approached and where it was before its latest flight step. The
// hidden object keeps one and hands its address to the trail.

struct IngredientTrailShape {
  int mOpaqueWidth = 0;
  int mOpaqueHeight = 0;
  int mOpaqueLeft = 0;  // offsets of that box inside the picture
  int mOpaqueTop = 0;
  int mApproachSide = 0;     // 0 to 3; 0 and 2: the click lay above the opening point
  float mApproachAngle = 0;  // radians
  int mClickY = 0;
  int mObjectIndex = 0;  // the slot, from 0
  double mPrevX = 0;     // the centre before the latest flight step
  double mPrevY = 0;
};
