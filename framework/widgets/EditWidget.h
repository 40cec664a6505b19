#pragma once
// A one-line text field: a cursor and a selection, Shift selection and Ctrl
// word steps, copy, cut and paste through the application's clipboard, one
// level of undo that merges runs of typing, limits in characters and in
// pixels (optionally measured in other fonts), a password character, a
// blinking cursor, horizontal scrolling, and mouse placement, drag and word
// selection. The listener can veto keys, characters and whole texts.
//
// Positions that owners set directly (cursor, anchor, first visible
// character) are held to the text before they are used, and input that comes
// before the first draw makes the field's font first, as the draw does.

#include <list>
#include <string>

#include "framework/widgets/EditListener.h"
#include "framework/widgets/Widget.h"

namespace Vireo {

class Font;

class EditWidget : public Widget {
 public:
  struct WidthCheck {
    Font* font;     // an owned copy
    int maxPixels;  // below 1: the field's own limit
  };

  int mId;
  std::wstring mText;
  std::wstring mPasswordCache;
  Font* mFont = nullptr;  // owned; made on the first draw when still null
  std::list<WidthCheck> mMeasureFonts;
  EditListener* mListener;
  bool mCursorShown = false;
  bool mHighlightUnfocused = false;
  bool mWordSelectPending = false;
  int mCursorPos = 0;
  int mAnchorPos = -1;  // other end of the selection; -1 none
  int mBlinkCounter = 0;
  int mBlinkDelay = 40;
  int mFirstVisibleChar = 0;
  int mMaxChars = -1;   // -1 no limit
  int mMaxPixels = -1;  // below 1 no limit
  wchar_t mPasswordChar = 0;
  std::wstring mUndoText;
  int mUndoCursorPos = 0;
  int mUndoAnchorPos = 0;
  int mLastModifyIdx = 0;

  EditWidget(int id, EditListener* listener);
  ~EditWidget() override;

  virtual void ProcessKey(int keyCode, wchar_t c);
  virtual void SelectWordAt();
  virtual void SetFont(Font* font, Font* widthCheckFont = nullptr);
  virtual void SetText(const std::wstring& newText, bool resetScroll = true);
  virtual bool IsPartOfWord(wchar_t c);
  virtual int GetCharAt(int x, int y);
  virtual void ScrollToCursor(bool bigJump);

  void ClearMeasureFonts();
  void AddMeasureFont(Font* font, int maxPixels);
  const std::wstring& GetDisplayString();
  void UpdateCaretPos();
  void EnforceMaxPixels();

  void Draw(Graphics* g) override;
  void Update() override;
  void GotFocus() override;
  void LostFocus() override;
  void KeyChar(wchar_t c) override;
  void KeyDown(int key) override;
  void MouseEnter() override;
  void MouseLeave() override;
  using Widget::MouseDown;
  using Widget::MouseUp;
  void MouseDown(int x, int y, int button, int clicks) override;
  void MouseUp(int x, int y, int button, int clicks) override;
  void MouseDrag(int x, int y) override;
  using Widget::Resize;
  void Resize(int x, int y, int width, int height) override;
  bool WantsFocus() override { return true; }
  using WidgetContainer::MarkDirty;
  void MarkDirty() override;

 private:
  void EnsureFont();
  void ClampPositions();
  int Width(const std::wstring& text);
  int PrefixWidth(int count);
  int SpanWidth(int from, int count);
  bool HasSelection() const { return mAnchorPos != -1 && mAnchorPos != mCursorPos; }
  void EraseSelection();
  void SetCursorNum(int cursorNum);

  std::wstring mMeasureBuffer;
};

}  // namespace Vireo
