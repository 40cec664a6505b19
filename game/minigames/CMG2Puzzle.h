#pragma once
// The gate of mini-game 2: a dark gate frame, the pieces of a gate picture
// (CMG2Slice) that the player drags into it, the test that the gate is
// complete, and the show that follows (a burst of stars along the gate's
// outline, two turning stars, a growing glow and a whirl inside the arch, a
// phrase). Gate pictures 1 to 4 have their own pictures and tables; any
// other number takes picture 1's pictures and the default tables.
//
// A piece picture that is not bound is left out (the gate is complete when
// the pieces that exist are placed); a missing door picture gives no
// outline, so the burst has no stars.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/Point.h"
#include "game/objects/CBaseClass.h"

class CMG2Slice;
class CTextCloud;
class Whirlwind;

namespace Vireo {
class MemoryImage;
}

class CMG2Puzzle : public CBaseClass {
 public:
  enum TimerId { TIMER_SHOW = 1, TIMER_IDLE = 19, TIMER_HINT = 28 };

  std::unique_ptr<CTextCloud> mTextCloud;  // the success phrase
  bool mSolved = false;
  bool mGuide = false;  // picture 1 before the first placement: moved pieces show their place
  int mPicture = 0;
  bool mFinished = false;
  std::vector<std::unique_ptr<CMG2Slice>> mSlices;  // slice index = place in this list
  std::vector<int> mDrawOrder;                      // slice indices, bottom first
  float mFade = 0.0f;                               // 0 to 255
  Vireo::Image* mDoorImage = nullptr;               // not owned
  std::vector<Vireo::FPoint> mOutline, mHalo;       // of the door picture
  bool mBurstStarted = false;
  float mStarSpin1 = 0.0f;  // degrees
  float mStarSpin2 = 0.0f;
  int mStarSwingDir = 1;
  double mStarSwing = 0.0;  // radians; its sine sizes the turning stars
  bool mStarsStopped = false;
  int mHintCursor = -1;
  std::unique_ptr<Whirlwind> mWhirlwind;
  double mGlowScaleX = 0.0;
  double mGlowScaleY = 0.0;
  float mWhirlAlpha = 0.0f;  // 0 to 255
  int mStarsEffect = -1;     // the manager's looping stars, stopped once solved
  int mLastMouseX = 0;       // the widget manager's mouse at the previous event
  int mLastMouseY = 0;
  bool mTrailLayerDrawn = false;  // this frame's placement trails are drawn

  CMG2Puzzle();
  ~CMG2Puzzle() override;

  bool Setup(int picture);
  bool IsFinished() const { return mFinished; }
  bool IsSolved() const { return mSolved; }
  void RevealSlices();
  bool AllSlicesShown() const;
  bool IsPieceAt(int piece, int x, int y) const;
  Vireo::Point GetTargetOf(int piece) const;
  int NextFreePiece();
  void CheckSolved();
  void BringToFront(int slice);
  void SendToBack(int slice);

  // The edge pixels of the image (opaque ones next to an open one, scanning
  // rows both ways and columns both ways) and, with withHalo, the open pixels
  // just outside them; relative to the image's top-left, sorted by y then x,
  // without repeats; shuffled when piece + 1 is listed in int array 345 +
  // picture. A null image gives two empty lists.
  static void BuildOutline(int picture, Vireo::MemoryImage* image, std::vector<Vireo::FPoint>& outline,
                           std::vector<Vireo::FPoint>& halo, int piece, bool withHalo);
  // The scan alone over 32-bit pixels (alpha 255 opaque), before any shuffle.
  static void ScanOutline(const std::uint32_t* bits, int width, int height, std::vector<Vireo::FPoint>& outline,
                          std::vector<Vireo::FPoint>& halo, bool withHalo);

  // The number of pieces of a picture (int array 335).
  static int PieceCount(int picture);
  // A place's top-left corner (point array 324 + picture, else 329).
  static Vireo::Point PlaceCorner(int picture, int piece);

  void MouseEvent(int x, int y, int button, int kind) override;
  void Update() override;
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
  void OnTimer(int id) override;

  CMG2Slice* SliceOfPiece(int piece) const;

 private:
  void BuildSlices();
  void SetupDoor();
  void DrawTurningStars(Vireo::Graphics* g);
  void DrawArchGlow(Vireo::Graphics* g);
  void StepSolvedShow();
};
