#pragma once
// A movable box with a header line, word-wrapped body text and a footer line
// inside a frame, and up to two buttons (ids 1000 and 1001) along its bottom
// edge. The buttons are top-level widgets of the manager kept just above the
// dialog. Presses go to the application's DialogListener.

#include <string>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Vireo {

class DialogButton;
class DialogListener;
class Font;

class Dialog : public Widget, public ButtonListener {
 public:
  enum { ID_YES = 1000, ID_NO = 1001, ID_OK = 1000, ID_CANCEL = 1001 };
  enum { BUTTONS_NONE = 0, BUTTONS_YES_NO = 1, BUTTONS_OK_CANCEL = 2, BUTTONS_FOOTER = 3 };
  static constexpr int kNoResult = 2147483647;

  DialogListener* mDialogListener;
  Image* mComponentImage;
  DialogButton* mYesButton = nullptr;
  DialogButton* mNoButton = nullptr;
  std::wstring mHeader;
  std::wstring mFooter;
  std::wstring mLines;
  int mButtonMode;
  Font* mHeaderFont = nullptr;
  Font* mLinesFont = nullptr;
  int mLinesJustification = 0;
  int mLineSpacingOffset = 0;
  int mButtonHeight;
  Insets mContentInsets;
  Insets mBackgroundInsets{24, 24, 24, 24};
  int mSpaceAfterHeader = 10;
  bool mDragging = false;
  int mDragMouseX = 0;
  int mDragMouseY = 0;
  int mId;
  bool mIsModal;
  int mResult = kNoResult;
  int mButtonGap = 8;
  int mButtonSidePadding = 0;

  Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool isModal, const std::wstring& header,
         const std::wstring& lines, const std::wstring& footer, int buttonMode);
  ~Dialog() override;

  void AddedToManager(WidgetManager* manager) override;
  void RemovedFromManager(WidgetManager* manager) override;
  void Update() override;
  void Draw(Graphics* g) override;
  void StackingOrderChanged() override;
  void SetColor(int index, const Color& color) override;
  using Widget::Resize;
  void Resize(int x, int y, int width, int height) override;
  using Widget::MouseDown;
  void MouseDown(int x, int y, int button, int clicks) override;
  using Widget::MouseUp;
  void MouseUp(int x, int y, int button, int clicks) override;
  void MouseDrag(int x, int y) override;

  virtual void SetButtonFont(Font* font);
  virtual void SetHeaderFont(Font* font);
  virtual void SetLinesFont(Font* font);
  virtual int GetPreferredHeight(int width);
  virtual bool IsModal();
  virtual int WaitForResult(bool autoKill);

  using ButtonListener::ButtonPress;
  void ButtonPress(int id) override;
  void ButtonDepress(int id) override;

 private:
  void EnsureFonts();
  void SetAppCursor(int cursorNum);
};

}  // namespace Vireo
