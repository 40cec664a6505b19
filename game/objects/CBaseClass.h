#pragma once
// The base of every game object: a centre with the box derived from it and
// the image's cel size, a state with a pending and a previous state, a frame
// animation, an alpha that fades towards its visibility, a hover kept from
// the last mouse position (pixel-exact on the current cel unless switched
// off), and the object's own timers, whose due timers call OnTimer. The
// virtual operations keep their order; subclasses append theirs after them.
//
// An object being destroyed tells the effect manager, above it, through the
// going hook the manager sets, so that no effect goes on following it.

#include "game/objects/CTimerList.h"

namespace Vireo {
class Graphics;
class Image;
}  // namespace Vireo

class CBaseClass {
 public:
  // The kinds of MouseEvent.
  enum MouseKind { MOUSE_UP = 0, MOUSE_DOWN = 1, MOUSE_CLICK = 2, MOUSE_MOVE = 3 };

  float mX = 0.0f;  // centre
  float mY = 0.0f;
  int mLeft = 0;  // the box, from the centre and the size
  int mTop = 0;
  int mWidth = 0;
  int mHeight = 0;
  bool mMouseDown = false;  // a press reached the object since the last Update
  bool mMouseUp = false;    // a release reached the object since the last Update
  bool mClickPending = false;
  int mMouseX = 0;  // the last mouse position and button given to MouseEvent
  int mMouseY = 0;
  int mMouseButton = 0;
  bool mHovered = false;
  bool mPixelHitTest = true;  // hover only over pixels with alpha above 0
  int mState = 0;
  int mPendingState = -1;  // -1: none
  int mPrevState = 0;
  Vireo::Image* mImage = nullptr;  // not owned
  int mFirstFrame = 0;
  int mLastFrame = 0;
  float mFrame = 0.0f;
  float mAnimSpeed = 1.0f;  // frames per hundredth of a second
  bool mAnimating = false;
  bool mLoop = false;
  bool mVisible = true;
  float mAlpha = 255.0f;  // 0 to 255
  float mFadeInSpeed;     // alpha per hundredth of a second (float parameter 0)
  float mFadeOutSpeed;
  double mAngle = 0.0;
  CTimerList mTimers;
  float mHighlightAlpha = 0.0f;
  bool mHighlight = false;
  bool mIgnoreInput = false;
  bool mHoverAfterImage = false;  // DrawHover after the image instead of before

  CBaseClass();
  CBaseClass(const CBaseClass&) = delete;
  CBaseClass& operator=(const CBaseClass&) = delete;

  virtual ~CBaseClass();

  // Told of each object's going, before it is gone; the effect manager sets
  // it when it is made.
  using GoingHook = void (*)(const CBaseClass* object);
  static void SetGoingHook(GoingHook going);

  virtual bool LoadImages();
  virtual void MouseEvent(int x, int y, int button, int kind);
  virtual void Update();
  virtual void UpdateF(float dt);
  virtual void Draw(Vireo::Graphics* g);
  virtual void DrawRotated(Vireo::Graphics* g);
  virtual void DrawHover(Vireo::Graphics* g) {}
  virtual void OnMouseDown() {}
  virtual void OnMouseUp() {}
  virtual void OnClick() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseLeave() {}
  virtual void OnTimer(int id) {}
  virtual void OnStateChange() {}
  virtual void GetRect(int out[4]);

  int GetState() const { return mState; }
  // Previous state = current, current = state, then OnStateChange; returns
  // the previous state.
  int SetState(int state);
  // The state the next Update applies; returns the previous pending state.
  int SetPendingState(int state);
  void SetPosition(float x, float y);
  bool SetImage(Vireo::Image* image);
  void ClearImage() { mImage = nullptr; }
  bool SetAnimation(int firstFrame, int lastFrame, int frame, float speed, bool loop);
  void RestartAnimation();
  // Only the fade target: alpha moves towards 255 or 0 in UpdateF.
  void SetVisible(bool visible) { mVisible = visible; }
  void Show();
  void Hide();
  int GetAlpha() const;
  // Whether (x, y) lies on the object: inside the box and, when the hit test
  // is pixel-exact, over a pixel of the current cel with alpha above 0.
  bool HitTest(int x, int y) const;

 protected:
  // The box's top-left from the centre and the size.
  void UpdateBox();
};
