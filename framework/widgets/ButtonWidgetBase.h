#pragma once
// The push button's design, shared by the two button classes: the plain
// bevelled look or four state images (optionally cut from one image), the
// over fade, and the listener calls. ButtonWidget and ButtonWidgetFlex each
// derive from their own instance, so a flexible button is no ButtonWidget;
// Self supplies the label offset (none for the plain button).

#include <string>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Vireo {

class Font;

template <typename Self>
class ButtonWidgetBase : public Widget {
 public:
  int mId;
  std::wstring mLabel;
  int mLabelAlign = 0;
  Font* mFont = nullptr;
  Image* mUpImage = nullptr;
  Image* mOverImage = nullptr;
  Image* mDownImage = nullptr;
  Image* mDisabledImage = nullptr;
  Rect mUpRect;
  Rect mOverRect;
  Rect mDownRect;
  Rect mDisabledRect;
  bool mInvertedLook = false;
  bool mSkipDraw = false;
  bool mSkipFrame = false;
  ButtonListener* mListener;
  double mOverAlpha = 0.0;
  double mOverFadeOutStep = 0.0;
  double mOverFadeInStep = 0.0;

  ButtonWidgetBase(int id, ButtonListener* listener);
  ~ButtonWidgetBase() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void SetDisabled(bool disabled) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int button, int clicks) override;
  void MouseDown(int x, int y, int clickCount) override { Widget::MouseDown(x, y, clickCount); }
  void MouseUp(int x, int y, int button, int clicks) override;
  void MouseUp(int x, int y, int clickCount) override { Widget::MouseUp(x, y, clickCount); }
  void MouseUp(int x, int y) override { Widget::MouseUp(x, y); }

  virtual void DrawButtonImage(Graphics* g, Image* image, Rect rect, int x, int y);
  virtual void SetFont(Font* font);
  virtual bool IsButtonDown();

  bool HaveButtonImage(Image* image, const Rect& rect) const { return image || rect.width != 0; }

 protected:
  // Makes the default system font for a label; true when the button has one.
  bool EnsureFont(int pointSize, int charSet);

 private:
  bool OverLookChanges();
};

}  // namespace Vireo
