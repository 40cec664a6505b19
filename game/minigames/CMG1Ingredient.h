#pragma once
// One hidden object of mini-game 1: a picture placed in the kitchen, partly
// covered by scenery through an optional mask and with an optional shadow.
// A click on a requested target makes it fly along a spline into the
// cauldron's opening (point parameter 77), sink into it with a soft fade and
// send up a coloured cloud that bursts at a set height.
//
// The trail effect following a found object reads the shape kept in mTrail
// (opaque box, approach, click height, previous centre, slot) besides the
// game object's box, centre and picture. Pictures named at run time (the
// object's, its mask's, its "S" shadow's) may be unbound: null is no
// picture, mask or shadow.

#include <memory>
#include <vector>

#include "framework/graphics/Point.h"
#include "game/effects/IngredientTrailShape.h"
#include "game/objects/CBaseClass.h"

class NaturalCubicSpline;

namespace Vireo {
class Image;
class MemoryImage;
}  // namespace Vireo

class CMG1Ingredient : public CBaseClass {
 public:
  // The object's game-object states.
  enum State { STATE_GONE = 0, STATE_WAITING = 1, STATE_FOUND = 2 };

  // The opaque box (mOpaqueWidth, mOpaqueHeight, mOpaqueLeft, mOpaqueTop),
  // mApproachSide, mApproachAngle, mClickY, mPrevX, mPrevY and the slot
  // (mObjectIndex, from 0), where the trail effect reads them.
  IngredientTrailShape mTrail;

  int mSourceIndex = -1;         // special game: the ordinary slot this object stands for
  float mFlightDistance = 0.0f;  // at the click: centre to (P.x, P.y - H / 2)
  int mKind = 0;                 // objects of one kind are requested together
  int mFlightTicks = 0;
  bool mFound = false;
  bool mIsTarget = false;                                  // one of the objects of this game
  bool mRequested = false;                                 // of the kind requested now
  std::unique_ptr<Vireo::MemoryImage> mMaskedImage;        // the picture with the mask applied, or null
  std::unique_ptr<Vireo::MemoryImage> mMaskedShadowImage;  // the shadow with the same mask, or null
  std::unique_ptr<CBaseClass> mShadow;                     // null when the object has none
  std::unique_ptr<CBaseClass> mCloudPoint;                 // rises from the cauldron after the landing
  std::unique_ptr<NaturalCubicSpline> mPath;               // while flying
  float mPathDistance = 0.0f;                              // arc length travelled along mPath
  float mFlightAngle = 0.0f;                               // radians
  bool mEntering = false;                                  // touched the opening: drawn clipped from then on
  float mOpaqueCentreX = 0.0f;                             // the opaque box's centre on screen at set-up
  float mOpaqueCentreY = 0.0f;
  int mClickX = 0;  // the centre at the click, truncated (mTrail.mClickY the other half)
  bool mCloudRising = false;
  bool mLanded = false;
  int mColourKey = 0;  // the cloud's hue: 0 to 359, 360 and above in the special game

  explicit CMG1Ingredient(int objectIndex);
  CMG1Ingredient(int objectIndex, int sourceIndex);
  ~CMG1Ingredient() override;

  int ObjectIndex() const { return mTrail.mObjectIndex; }

  // Makes the shadow (when boolean array 321 says so) and the cloud point,
  // then sets up and measures the picture. Always true.
  bool LoadImages() override;
  // Places and resets the object: picture (masked where a mask names the
  // slot), centre, state 1, shadow, cloud point and flags.
  void SetupImages();
  // The box of the current picture's pixels with alpha above 0.
  void ComputeOpaqueBounds();
  void HideWithShadow();

  void Update() override;
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
  void DrawHover(Vireo::Graphics* g) override {}
  // The click: only a requested, unfound target waiting in the scene reacts.
  void OnMouseDown() override;

  // The plain picture of the slot ("IMAGE_MG1_OBJ%.3d"), or null.
  static Vireo::Image* PlainPicture(int objectIndex);
  // Its shadow ("IMAGE_MG1_OBJ%.3dS"), or null.
  static Vireo::Image* ShadowPicture(int objectIndex);
  // 0 left and above, 1 left and below, 2 right and above, 3 right and
  // below of the opening p; 0 when level with it or straight above or below.
  static int ApproachSide(double x, double y, Vireo::FPoint p);
  // The middle points of the flight from (x, y) to the opening p for an
  // object of picture height h and opaque size w6 x 6, h6 x 6; returns which
  // of the eleven cases (0 to 10, in the order they are tried) was taken.
  static int PlanMiddlePoints(double x, double y, int side, Vireo::FPoint p, int h, int w6, int h6,
                              double approachAngle, std::vector<Vireo::FPoint>* out);
  // The hue of the next cloud of an ordinary game after the last one.
  static int NextColourKey(int lastKey);
  // The alpha of row k (0 to 30) below the opening while the object sinks:
  // 229 down to 0.
  static int SinkRowAlpha(int row);

 private:
  void Init(int objectIndex, int sourceIndex);
  void StepFlight(float dt);
  void Land();
  int ChooseColourKey() const;
  void DrawSinking(Vireo::Graphics* g, Vireo::Image* picture, float left, float top);
};
