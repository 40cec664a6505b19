#pragma once
// The one-line field in which the player types a profile name. It keeps the
// framework field's caret, focus, mouse selection and key dispatch, and has
// rules of its own: the text never grows wider than the field less 60
// pixels (in the text font) nor longer than its character limit, a text of
// blanks alone is emptied at once, a paste keeps only word characters up to
// the first line end, and the text is drawn centred, red while it cannot
// name a new profile, fading with its dialog through its own alpha.

#include <string>

#include "framework/widgets/EditWidget.h"

class MyEditWidget : public Vireo::EditWidget {
 public:
  int mProfileIndex;  // the profile named here (its own name is no duplicate); -1 a new one
  int mAlpha = 255;   // of everything the field draws

  MyEditWidget(int id, Vireo::EditListener* listener, int profileIndex);
  ~MyEditWidget() override = default;

  void Draw(Vireo::Graphics* g) override;
  void ProcessKey(int key, wchar_t ch) override;
  int GetCharAt(int x, int y) override;

  // Trims the blanks from both ends of name; then true when it is empty or
  // the exact name of a profile other than the one named here.
  bool IsBadName(std::wstring& name) const;
  void ClearText();

 private:
  int TextWidth(const std::wstring& text);
  bool HasSelection() const { return mAnchorPos != -1 && mAnchorPos != mCursorPos; }
  void EraseSelection();
};
