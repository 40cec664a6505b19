// Random input into the profile name field: keys with Shift and Control
// held, characters, clicks and drags, clipboard texts and draws, under the
// name dialog's character rule. After every step the cursor and anchor lie
// within the text, and the text keeps the field's limits: at most 17
// characters, no wider than the field less 60 pixels, only word characters
// other than the underscore and blanks, never blanks alone.

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/graphics/MemoryImage.h"
#include "fuzz/widgets/WidgetFuzzInput.h"
#include "game/dialogs/MyEditWidget.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace {

using widgetfuzz::Check;
using widgetfuzz::Input;

// The name dialog's rule: word characters but the underscore, and a blank
// only after something.
struct NameRule : Vireo::EditListener {
  MyEditWidget* field = nullptr;
  bool AllowChar(int, wchar_t c) override {
    if (c != L'_' && field->IsPartOfWord(c)) return true;
    return c == L' ' && !field->mText.empty();
  }
};

bool NameCharacter(wchar_t c) {
  return c == L' ' || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
         (c >= 0x0410 && c <= 0x044F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Input in{data, size};
  Vireo::test::ManagerFixture f;
  Vireo::test::FakeFont font(10, 0, nullptr);
  NameRule rule;
  MyEditWidget field(1, &rule, -1);
  rule.field = &field;
  field.SetFont(&font);
  field.mMaxChars = 17;
  const int width = 60 + (in.Byte() % 160);
  field.Resize(10, 10, width, 34);
  f.manager.AddWidget(&field);
  f.manager.SetFocus(&field);
  Vireo::MemoryImage canvas;
  Vireo::test::MakeCanvas(canvas, 260, 60);
  f.manager.mScreenImage = &canvas;
  static const int kKeys[] = {8, 13, 16, 17, 35, 36, 37, 39, 46, 38, 40, 9, 65, 90};

  for (int steps = 0; in.More() && steps < 2000; ++steps) {
    switch (in.Byte() % 9) {
      case 0: f.manager.KeyDown(kKeys[in.Byte() % std::size(kKeys)]); break;
      case 1: f.manager.KeyUp(kKeys[in.Byte() % std::size(kKeys)]); break;
      case 2: f.manager.KeyChar(static_cast<wchar_t>(in.Word())); break;
      case 3: f.manager.KeyChar(static_cast<wchar_t>(in.Byte() % 128)); break;  // letters, blanks, controls
      case 4: f.Press(in.Signed() % 300, in.Signed() % 80, in.Byte() % 3 + 1); break;
      case 5: f.Release(in.Signed() % 300, in.Signed() % 80, in.Byte() % 2 + 1); break;
      case 6: f.manager.MouseMove(in.Signed() % 300, in.Signed() % 80); break;
      case 7: {
        std::string clip;
        for (int n = in.Byte() % 40; n > 0 && in.More(); --n) clip += static_cast<char>(in.Byte());
        f.app.mClipboard = clip;
        break;
      }
      default:
        f.manager.MarkAllDirty();
        f.manager.DrawScreen();
        f.manager.UpdateFrame();
        break;
    }
    const int length = static_cast<int>(field.mText.size());
    Check(field.mCursorPos >= 0 && field.mCursorPos <= length);
    Check(field.mAnchorPos >= -1 && field.mAnchorPos <= length);
    Check(length <= 17);
    Check(length == 0 || font.StringWidth(field.mText) + 60 <= width);
    Check(length == 0 || field.mText.find_first_not_of(L' ') != std::wstring::npos);
    for (wchar_t c : field.mText) Check(NameCharacter(c));
  }
  f.manager.RemoveWidget(&field);
  return 0;
}
