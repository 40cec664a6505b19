// Random input into an edit field and three chained lists with a scroll bar:
// keys with Shift and Ctrl, characters, clicks, drags, clipboard texts,
// owner-set positions and limits, list calls and draws. After every step the
// field's positions must lie within its text; nothing may hang or crash.

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "fuzz/widgets/WidgetFuzzInput.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace {

using namespace Vireo;

using widgetfuzz::Check;
using widgetfuzz::Input;

struct Listener : EditListener, ListListener {};

}  // namespace

// Each step takes one byte for the operation and further bytes for its operands. Input gives zero
// once the bytes run out, so a last step cut short still runs, with zeros, before the loop ends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Input in{data, size};
  test::ManagerFixture f;
  test::FakeFont font(10, 0, nullptr);
  Listener listener;
  EditWidget edit(1, &listener);
  edit.Resize(10, 10, 120, 20);
  ListWidget lists[3] = {{2, &font, &listener}, {3, &font, &listener}, {4, &font, &listener}};
  ScrollbarWidget bar(5, &lists[0]);
  lists[0].mScrollbar = &bar;
  // The lists are linked both ways, 0 to 1 to 2, side by side at x 10, 70 and 130, so the last one
  // ends at 190, where the bar begins.
  for (int i = 0; i < 3; ++i) {
    lists[i].Resize(10 + i * 60, 50, 60, 100);
    if (i > 0) {
      lists[i - 1].mChildList = &lists[i];
      lists[i].mParentList = &lists[i - 1];
    }
    f.manager.AddWidget(&lists[i]);
  }
  bar.ResizeScrollbar(190, 50, 16, 100);
  f.manager.AddWidget(&bar);
  f.manager.AddWidget(&edit);
  f.manager.SetFocus(&edit);
  MemoryImage canvas;
  test::MakeCanvas(canvas, 220, 160);
  f.manager.mScreenImage = &canvas;
  bool ownerSet = false;  // positions set from outside, not yet used

  for (int steps = 0; in.More() && steps < 2000; ++steps) {
    const int op = in.Byte() % 14;
    switch (op) {
      case 0: f.manager.KeyDown(in.Byte()); break;
      case 1: f.manager.KeyUp(in.Byte()); break;
      case 2: edit.KeyChar(static_cast<wchar_t>(in.Word())); break;
      // Coordinates run from -299 to 299 on a canvas of 220 by 160, so many presses fall outside
      // the widgets; the last operand runs from -1 to 2.
      case 3: f.Press(in.Signed() % 300, in.Signed() % 300, in.Byte() % 4 - 1); break;
      case 4: f.Release(in.Signed() % 300, in.Signed() % 300, in.Byte() % 2 ? 1 : -1); break;
      case 5: f.manager.MouseMove(in.Signed(), in.Signed()); break;
      case 6: {
        std::string clip;
        for (int n = in.Byte(); n > 0 && in.More(); --n) clip += static_cast<char>(in.Byte());
        // A byte divisible by 8 replaces the text with up to 65535 * 4 = 262140 characters. Past
        // the end of the input both reads give 0, so the clipboard becomes empty.
        if (in.Byte() % 8 == 0) clip.assign(in.Word() * 4, 'w');  // long texts too
        f.app.mClipboard = clip;
        break;
      }
      case 7:
        edit.mCursorPos = in.Signed();
        edit.mAnchorPos = in.Signed();
        edit.mFirstVisibleChar = in.Signed();
        break;
      case 8:
        edit.mMaxChars = in.Signed() % 40;
        edit.mMaxPixels = in.Signed() % 200;
        edit.mPasswordChar = in.Byte() % 2 ? L'*' : 0;
        if (in.Byte() % 4 == 0) edit.AddMeasureFont(&font, in.Signed() % 100);
        if (in.Byte() % 4 == 0) edit.ClearMeasureFonts();
        break;
      case 9: {
        ListWidget& list = lists[in.Byte() % 3];
        // From -39 to 39, so negative and past-the-end lines are asked for as well as real ones.
        const int idx = in.Signed() % 40;
        switch (in.Byte() % 9) {
          case 0: list.AddLine(std::to_wstring(in.Word()), in.Byte() % 2); break;
          case 1: list.RemoveLine(idx); break;
          case 2: list.SetSelected(idx); break;
          case 3: list.SetLineColor(idx, Color(in.Byte(), 0, 0)); break;
          case 4:
            list.mSortKeyWidth = in.Byte() % 6;
            list.mSortByChild = in.Byte() % 2;
            list.Sort(in.Byte() % 2);
            break;
          case 5: list.SetLine(idx, std::wstring(in.Byte() % 5, L'x')); break;
          case 6: list.mItemHeight = in.Signed() % 30; break;
          case 7: list.ScrollPositionChanged(0, in.Signed() / 7.0); break;
          default: list.RemoveAll(); break;
        }
        break;
      }
      case 10: f.manager.MouseWheel(in.Signed() % 5); break;
      case 11: edit.Resize(in.Signed() % 50, in.Signed() % 50, in.Signed() % 400, in.Byte()); break;
      case 12:
        f.manager.MarkAllDirty();
        f.manager.DrawScreen();
        break;
      default:
        for (int n = in.Byte() % 30; n > 0; --n) f.manager.UpdateFrame();
        break;
    }
    // Set after the step, so the positions of operation 7 go unchecked until the next typed
    // character; other operations in between leave the flag as it is.
    if (op == 7) ownerSet = true;
    if (op == 2) ownerSet = false;  // the key clamped them before use
    const int length = static_cast<int>(edit.mText.size());
    if (!ownerSet) {
      Check(edit.mCursorPos >= 0 && edit.mCursorPos <= length);
      // Of the three positions only the anchor may be -1. With an empty text the cursor and the
      // first visible character must both be 0.
      Check(edit.mAnchorPos >= -1 && edit.mAnchorPos <= length);
      Check(edit.mFirstVisibleChar >= 0 && edit.mFirstVisibleChar <= length);
    }
    // A new limit may lie below the present length, say 5 for a text of 12, so the length is
    // tested only after a typed character. A negative limit accepts any length.
    if (op == 2) Check(edit.mMaxChars < 0 || length <= edit.mMaxChars);
  }
  // The widgets are locals destroyed before f, which was declared first, so the manager lets go of
  // them here while they still exist.
  f.manager.RemoveAllWidgets(false, false);
  return 0;
}
