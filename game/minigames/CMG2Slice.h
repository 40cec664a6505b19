#pragma once
// One piece of the gate picture of mini-game 2. It waits at its start place,
// is picked up by a click and carried, or pressed and dragged, and is
// dropped: near a place where it fits it snaps in with a flash and a trail of
// stars (the pointer moved by the snap, so it keeps its spot on the piece);
// elsewhere it flies back to where it waited. It may show where it belongs
// (a pulsing yellow copy at its place) and take part in the hint (a yellow
// glow and stars around its edge).
//
// States: 0 resting, 1 dragged (follows the mouse while the left button is
// held), 2 carried (follows the mouse without a button, or just picked up),
// 3 returning (a CReturner flies its picture home; the piece is not drawn).
// The left button's state while dragging is read directly, so a release
// outside the window still drops the piece; a demo records that reading.

#include <memory>
#include <vector>

#include "framework/graphics/Point.h"
#include "game/objects/CBaseClass.h"

class CMG2Puzzle;
class CReturner;

class CMG2Slice : public CBaseClass {
 public:
  enum SliceState { STATE_RESTING = 0, STATE_DRAGGED = 1, STATE_CARRIED = 2, STATE_RETURNING = 3 };
  enum TimerId { TIMER_FLASH = 13, TIMER_TWINKLE = 14, TIMER_TARGET = 26, TIMER_HINT = 27 };
  // How near (in whole pixels, each axis) a drop must be to snap.
  static constexpr int kSnapDistance = 20;

  int mPicture = 0;
  int mPiece;      // 0 to n - 1
  int mGrabX = 0;  // mouse minus centre at pick-up
  int mGrabY = 0;
  int mHomeX = 0;  // the box's top-left at the start place
  int mHomeY = 0;
  int mTargetX = 0;  // centre of the piece's own place
  int mTargetY = 0;
  bool mPlaced = false;
  bool mJustPlaced = false;
  bool mPressed = false;
  int mDragCount = 0;
  Vireo::Image* mSliceImage = nullptr;  // not owned
  std::unique_ptr<CBaseClass> mStar;
  std::unique_ptr<CReturner> mReturner;
  bool mHintGlow = false;
  int mTrailCount = 0;
  std::vector<Vireo::FPoint> mPlaceOutline, mPlaceHalo;
  std::vector<Vireo::FPoint> mHintOutline, mHintHalo;
  bool mTargetShown = false;
  bool mTargetOffered = false;
  int mHighlightX = 0;
  int mHighlightY = 0;
  CMG2Puzzle* mPuzzle = nullptr;  // the gate that owns the piece (not owned)

  CMG2Slice(int piece, CMG2Puzzle* puzzle);
  ~CMG2Slice() override;

  // Picture and image stored, the target from the place corner; the star for
  // the pieces int array 340 + picture lists. False when the star cannot be
  // made.
  bool Setup(int picture, Vireo::Point placeCorner, Vireo::Image* image);
  void Reset();
  void MoveToStart();
  void ShowTarget();
  void ShowHint();
  void Drop();
  void StartTwinkle();
  void ClampToScreen();

  void Update() override;
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
  void OnMouseDown() override;
  void OnMouseUp() override;
  void OnTimer(int id) override;

  // The start place's corner of a piece (point array 329 + picture, else 334).
  static Vireo::Point StartCorner(int picture, int piece);
  // The interchangeable pairs (a, b), numbered from 1, that are usable: both
  // within 1..pieces (point array 335 + picture; else 340 without its last).
  static std::vector<Vireo::Point> InterchangeablePairs(int picture, int pieces);

 private:
  void PlaceStar();
  // The other piece of each usable pair that holds this one, in order.
  std::vector<int> Partners() const;
  // Moves the system cursor by a snap of (dx, dy) game pixels.
  static void MoveCursorBy(int dx, int dy);
};
