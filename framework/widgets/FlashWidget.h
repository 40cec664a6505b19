#pragma once
// A widget that plays a movie through the movie control, hosted windowless
// and transparent: the widget creates the control and is its in-place site,
// paints the control's picture into an image of its own (only the part the
// control invalidated), forwards the mouse, mirrors the control's cursor,
// pauses while the application lacks focus, notices when a movie has
// stopped by itself, and passes the movie's commands to its listener.
//
// No control is installed here: CreateControl fails as on a system without
// one, so owners take their still-image path; tests supply a fake control.

#include "framework/graphics/Rect.h"
#include "framework/widgets/FlashListener.h"
#include "framework/widgets/Widget.h"
#include "platform/flash/ShockwaveFlash.h"

namespace Vireo {

class ControlSite;
class FlashSink;
class MemoryImage;

class FlashWidget : public Widget {
 public:
  enum { STATE_STOPPED = 0, STATE_PLAYING = 1, STATE_FINISHED = 2 };

  int mState = STATE_STOPPED;
  int mId;
  FlashListener* mListener;         // may be null
  HMODULE mCOMLibrary = nullptr;    // "flash.ocx" when it was loaded
  ControlSite* mControlSite;        // one reference held
  FlashSink* mFlashSink = nullptr;  // one reference held
  IShockwaveFlash* mFlashInterface = nullptr;
  IOleObject* mOleObject = nullptr;
  IOleInPlaceObjectWindowless* mWindowlessObject = nullptr;
  // The render image, from the first resize: a surface image of the
  // display, made through the application.
  MemoryImage* mImage = nullptr;
  int mPauseCount = 0;
  bool mPausedForFocus = false;
  Rect mDirtyRect;  // in the widget's parent coordinates
  bool mFlashDirty = true;
  bool mControlCursorShown = false;
  bool mPauseOnFocusLoss = true;

  FlashWidget(int id, FlashListener* listener);
  ~FlashWidget() override;

  bool CreateControl();
  bool StartAnimation(const std::string& fileName);
  void PauseAnimation();
  void ResumeAnimation();
  void GotoFrame(int frame);
  bool IsPlaying();
  static double GetFlashVersion();
  void RebuildImages();
  void CleanupImages();
  void CheckCursor();

  void Update() override;
  void Draw(Graphics* g) override;
  using Widget::Resize;
  void Resize(int x, int y, int width, int height) override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  using Widget::MouseDown;
  using Widget::MouseUp;
  void MouseDown(int x, int y, int button, int clicks) override;
  void MouseUp(int x, int y, int button, int clicks) override;
  void MouseDrag(int x, int y) override;

  // Called before the movie is painted into the render image.
  virtual void DrawBackground(Graphics* g);

 private:
  void Forward(UINT message, WPARAM wParam, int x, int y);
  bool CreateObject(IOleObject** object);
};

}  // namespace Vireo
