#pragma once
// The reward bottle of mini-game 1. Hidden while the player searches; in the
// finish of an ordinary mini-game it rises out of the cauldron's liquid (the
// y of point parameter 77), fading in row by row just below that line, then
// floats: it bobs, swings, shows two turning star glows behind it and a
// pulsing second layer, and after float parameter 111 x 100 floating updates
// asks the manager for the result state (3) in every further update.
//
// The bottle picture has two cels: cel 0 is the bottle in front, cel 1 the
// pulsing layer; each is drawn from a copy of its own through one transform.

#include <memory>

#include "framework/graphics/LazyTransform.h"
#include "framework/graphics/MemoryImage.h"
#include "game/objects/CBaseClass.h"

class CMG1FillingBottle : public CBaseClass {
 public:
  enum BottleState { RISING = 0, FLOATING = 1, HIDDEN = 2 };

  int mBottleState = HIDDEN;                   // set directly by the manager
  float mSwingAngle = 0.0f;                    // radians
  float mStarAngle1 = 0.0f;                    // degrees, grows by float parameter 108 per update
  float mStarAngle2 = 0.0f;                    // degrees, shrinks by the same
  int mUpdateCount = 0;                        // UpdateF calls since LoadImages
  int mFloatCount = 0;                         // UpdateF calls spent floating
  std::unique_ptr<Vireo::MemoryImage> mFront;  // copy of cel 0
  std::unique_ptr<Vireo::MemoryImage> mBack;   // copy of cel 1
  Vireo::LazyTransform mBottleTransform;
  float mBaseY = 0.0f;  // the height the bottle moves around
  int mBobPhase = 0;    // degrees, grows by int parameter 98 while floating
  float mTime = 0.0f;   // hundredths of a second, the sum of the UpdateF steps
  float mRiseConstant = 0.0f;
  int mWobbleDirection = 1;
  float mGlowWobble = 0.3926991f;  // radians; its sine scales both star glows

  CMG1FillingBottle() = default;
  ~CMG1FillingBottle() override = default;

  // Back to hidden with every count and angle at its start; the images are
  // left alone.
  bool LoadImages() override;
  // Copies the two cels of the picture set with SetImage (no picture: no
  // copies, nothing drawn).
  bool PrepareImages();
  void SetStartPosition(float x, float y);
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;

 private:
  void DrawStarGlow(Vireo::Graphics* g, int alpha);
  void PoseBottle();
  void DrawCopy(Vireo::Graphics* g, Vireo::MemoryImage* image, int alpha);
};
