// Dialogs from in-memory templates: the template checked against its block,
// and the modal loop driven by SDL input that a script injects whenever the
// loop is idle.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/DialogBox.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"
#include "tests/platform/win32/DialogScript.h"

namespace {

using win32::test::Click;
using win32::test::Key;
using win32::test::Type;
using win32::test::WindowId;

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr WORD kEdit = 10, kList = 11;

// Builds a dialog template byte by byte, low byte first: W(0x1234) adds 34 and then 12. The header
// comes first, then as many items as its count says.
struct TemplateBytes {
  std::vector<BYTE> b;
  void W(WORD v) { b.push_back(static_cast<BYTE>(v)), b.push_back(static_cast<BYTE>(v >> 8)); }
  void D(DWORD v) { W(static_cast<WORD>(v)), W(static_cast<WORD>(v >> 16)); }
  void S(const std::wstring& s) {
    // Every character is written as 16 bits, however wide wchar_t is, followed by a zero.
    for (wchar_t c : s) W(static_cast<WORD>(c));
    W(0);
  }
  void Header(DWORD style, WORD count, const std::wstring& title) {
    // The order is fixed: style and extended style, the count at byte 8, position and size from
    // byte 10, the menu at 18 and the class at 20, with the title from 22. The damage cases below
    // rely on these offsets.
    D(style), D(0), W(count), W(10), W(10), W(200), W(100), W(0), W(0);
    S(title);
    // Point size and face are there only when the style says so; a reader that ignored the flag
    // would take them for the first item.
    if ((style & DS_SETFONT) != 0) W(8), S(L"Tahoma");
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const std::wstring& title) {
    while (b.size() % 4 != 0) b.push_back(0);
    // Each item starts on a multiple of 4 bytes, hence the padding above. 0xFFFF says that the
    // class is a number rather than a name, and the last word written below, 0, is the size of the
    // creation data.
    D(style | WS_CHILD | WS_VISIBLE), D(0), W(x), W(y), W(cx), W(cy), W(id), W(0xFFFF), W(cls);
    S(title);
    W(0);
  }
};

// Edit, list, "Ok" (default) and "Cancel".
TemplateBytes FourControls() {
  TemplateBytes t;
  // The 4 has to match the number of items added below.
  t.Header(kStyle, 4, L"Test");
  t.Item(0, 5, 5, 190, 14, kEdit, kDialogEditClass, L"");
  t.Item(LBS_NOTIFY, 5, 22, 190, 50, kList, kDialogListBoxClass, L"");
  t.Item(BS_DEFPUSHBUTTON, 30, 80, 60, 14, IDOK, kDialogButtonClass, L"Ok");
  t.Item(0, 100, 80, 60, 14, IDCANCEL, kDialogButtonClass, L"Cancel");
  return t;
}

// A global block holding the bytes, zero-filled up to size.
struct Block {
  HGLOBAL handle;
  BYTE* bytes;
  Block(const std::vector<BYTE>& b, std::size_t size) {
    handle = GlobalAlloc(GMEM_ZEROINIT, size);
    bytes = static_cast<BYTE*>(GlobalLock(handle));
    // The block may be smaller than the bytes, as in the cut templates, so only what fits is
    // copied.
    std::memcpy(bytes, b.data(), std::min(size, b.size()));
  }
  ~Block() { GlobalFree(handle); }
  LPCDLGTEMPLATEA Template() const { return reinterpret_cast<LPCDLGTEMPLATEA>(bytes); }
};

// Messages and edit text are kept in globals because the dialog procedure is a plain function with
// nowhere else to put them. They are cleared once per test, not per run, so in a test with several
// runs the log keeps growing and its last entry is the one to look at.
std::vector<std::pair<UINT, WPARAM>> gLog;
std::wstring gEditText;

INT_PTR TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG || message == WM_COMMAND || message == WM_CLOSE) gLog.emplace_back(message, wParam);
  switch (message) {
    case WM_INITDIALOG:
      for (const wchar_t* entry : {L"first", L"second", L"third"}) {
        const LRESULT i = SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        // Each entry carries 500 plus its index, so choosing the second one ends the dialog with
        // 501.
        SendDlgItemMessageW(dialog, kList, LB_SETITEMDATA, static_cast<WPARAM>(i), 500 + i);
      }
      SetDlgItemTextA(dialog, kEdit, "12");
      // 0 to -1 selects the whole text.
      SendDlgItemMessageA(dialog, kEdit, EM_SETSEL, 0, -1);
      return TRUE;
    case WM_COMMAND: {
      WCHAR text[64];
      GetDlgItemTextW(dialog, kEdit, text, 64);
      // Saved on every command, before the dialog can end, so the text from the last command
      // outlives the edit control.
      gEditText = text;
      // A button ends the dialog with its own id as the result.
      if (HIWORD(wParam) == BN_CLICKED) EndDialog(dialog, LOWORD(wParam));
      if (HIWORD(wParam) == LBN_DBLCLK) {
        const LRESULT sel = SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0);
        EndDialog(dialog, SendDlgItemMessageW(dialog, kList, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
      }
      return TRUE;
    }
    // 99 is the id of no control, so a result of 99 can only come from closing.
    case WM_CLOSE: EndDialog(dialog, 99); return TRUE;
    default: return FALSE;
  }
}

// The middle of a control, in the dialog's client coordinates.
POINT Centre(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class DialogBox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win32::EnsureVideo());
    gLog.clear();
    gEditText.clear();
  }
  // Without this, a script left over from one test would go on in the next test's dialog.
  void TearDown() override { win32::SetDialogIdleHook(nullptr); }

  void Script(std::vector<std::function<void(HWND)>> steps) { win32::test::Script(std::move(steps)); }
  // The script is set before this call, which returns only when the dialog has ended. The result
  // is what EndDialog was given, or -1 when the template is refused. The block outlives the modal
  // loop.
  INT_PTR Run(HWND owner = nullptr) {
    const TemplateBytes t = FourControls();
    Block block(t.b, 1024);
    return DialogBoxIndirectParamA(nullptr, block.Template(), owner, TestProc, 0);
  }
};

TEST_F(DialogBox, ParsesEveryFieldOfTheTemplate) {
  const TemplateBytes t = FourControls();
  win32::DialogTemplate parsed;
  ASSERT_TRUE(win32::ParseDialogTemplate(t.b.data(), t.b.size(), &parsed));
  EXPECT_EQ(parsed.style, kStyle);
  EXPECT_EQ(parsed.x, 10);
  EXPECT_EQ(parsed.cx, 200);
  EXPECT_EQ(parsed.cy, 100);
  EXPECT_EQ(parsed.title, L"Test");
  EXPECT_EQ(parsed.pointSize, 8);
  EXPECT_EQ(parsed.face, L"Tahoma");
  ASSERT_EQ(parsed.items.size(), 4u);
  EXPECT_EQ(parsed.items[1].classOrdinal, kDialogListBoxClass);
  EXPECT_EQ(parsed.items[1].y, 22);
  EXPECT_EQ(parsed.items[2].title, L"Ok");
  EXPECT_EQ(parsed.items[2].id, IDOK);
  // Exactly the two flags that the builder adds to each item, as this button was written with
  // style 0.
  EXPECT_EQ(parsed.items[3].style, WS_CHILD | WS_VISIBLE);
}

TEST_F(DialogBox, DamagedTemplatesAreRefused) {
  const TemplateBytes good = FourControls();
  // Cut short anywhere before the end (the last item's creation-data word).
  for (std::size_t size = 0; size < good.b.size(); ++size) {
    // Size 0 is tried as a block of one zeroed byte, so nothing of the template is left in it.
    Block block(good.b, size == 0 ? 1 : size);
    if (size == 0) block.bytes[0] = 0;
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, block.Template(), nullptr, TestProc, 0), -1) << size;
  }
  struct Case {
    const char* what;
    std::function<void(TemplateBytes&)> damage;
  };
  // The damage goes by offset: 8 and 9 are the item count, 18 and 19 the menu, and the last two
  // bytes the size of the last item's creation data. A second word of 0xFFFF marks the extended
  // form of template.
  const Case cases[] = {
      {"more items than written", [](TemplateBytes& t) { t.b[8] = 5; }},
      {"a count far past the block", [](TemplateBytes& t) { t.b[8] = 0xFF, t.b[9] = 0xFF; }},
      {"creation data", [](TemplateBytes& t) { t.b[t.b.size() - 2] = 4; }},
      {"a menu", [](TemplateBytes& t) { t.b[18] = 0xFF, t.b[19] = 0xFF; }},
      {"the extended form", [](TemplateBytes& t) { t.b[0] = 1, t.b[1] = 0, t.b[2] = 0xFF, t.b[3] = 0xFF; }},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy, so damage does not add up.
    TemplateBytes t = good;
    c.damage(t);
    // Exactly the bytes written: nothing past them to lean on.
    Block block(t.b, t.b.size());
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, block.Template(), nullptr, TestProc, 0), -1) << c.what;
  }
  // A class this layer does not have (a static control).
  TemplateBytes other;
  other.Header(kStyle, 1, L"Test");
  other.Item(0, 5, 5, 10, 10, 3, 0x0082, L"");
  Block otherBlock(other.b, 1024);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, otherBlock.Template(), nullptr, TestProc, 0), -1);
  // One item whose 4-byte alignment lies past the end of the block.
  TemplateBytes header;
  header.Header(kStyle, 1, L"abc");
  ASSERT_NE(header.b.size() % 4, 0u);
  // The header takes 46 bytes: 22 fixed, 8 for the title and 16 for the font. The item would start
  // at 48, but the block ends at 47, so the padding itself has to be checked against the end.
  Block tight(header.b, header.b.size() + 1);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, tight.Template(), nullptr, TestProc, 0), -1);
  // Memory that is no global block has no bounds to check against.
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(good.b.data()), nullptr, TestProc, 0),
            -1);
  Block block(good.b, 1024);
  // The template is good here; it is the missing procedure that is refused.
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, block.Template(), nullptr, nullptr, 0), -1);
  // None of the refused dialogs got as far as calling the procedure.
  EXPECT_TRUE(gLog.empty());
}

TEST_F(DialogBox, TypingEnterEscapeAndTheCloseBox) {
  // The edit starts with its text selected: typing replaces it.
  Script({[](HWND d) { Type(d, "1:3"); }, [](HWND d) { Key(d, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE); },
          [](HWND d) { Type(d, "30"); }, [](HWND d) { Key(d, SDL_SCANCODE_RETURN, SDLK_RETURN); }});
  EXPECT_EQ(Run(), IDOK);
  // "1:3" replaces the selected "12", the backspace leaves "1:", and "30" makes "1:30". Enter then
  // presses the default button.
  EXPECT_EQ(gEditText, L"1:30");
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.front().first, WM_INITDIALOG);
  EXPECT_EQ(gLog.back(), std::make_pair(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)));

  Script({[](HWND d) { Key(d, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }});
  EXPECT_EQ(Run(), IDCANCEL);
  // Each run builds a new dialog, so the edit is back to its first text.
  EXPECT_EQ(gEditText, L"12");

  // A close event from SDL has to arrive as WM_CLOSE, which the procedure answers with 99.
  Script({[](HWND d) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = WindowId(d);
    SDL_PushEvent(&e);
  }});
  EXPECT_EQ(Run(), 99);
  EXPECT_EQ(gLog.back().first, WM_CLOSE);
}

TEST_F(DialogBox, ButtonsAndListEntriesByMouse) {
  Script({[](HWND d) { Click(d, Centre(d, IDCANCEL)); }});
  EXPECT_EQ(Run(), IDCANCEL);

  // A double click on the second entry; its item data is the result.
  Script({[](HWND d) {
    RECT entry{}, list{};
    SendDlgItemMessageW(d, kList, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&entry));
    GetWindowRect(GetDlgItem(d, kList), &list);
    // The entry's rectangle is relative to the list, so the list's own corner is added.
    const POINT p{list.left + 5, list.top + (entry.top + entry.bottom) / 2};
    // A double click is sent as two clicks, the second with a count of 2. The first one already
    // selects the entry, which accounts for the LBN_SELCHANGE looked for below.
    Click(d, p, 1);
    Click(d, p, 2);
  }});
  EXPECT_EQ(Run(), 501);
  const auto selChange = std::make_pair(WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE));
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), selChange), gLog.end());

  // A double click below the last entry is no double click on an entry.
  Script({[](HWND d) {
            RECT list{};
            GetWindowRect(GetDlgItem(d, kList), &list);
            Click(d, POINT{list.left + 5, list.bottom - 2}, 2);
          },
          [](HWND d) { Key(d, SDL_SCANCODE_RETURN, SDLK_RETURN); }});
  // Had the empty area counted as an entry, the dialog would have ended before Enter with
  // something other than IDOK.
  EXPECT_EQ(Run(), IDOK);
}

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Uses the same log as the dialog procedure, which takes no WM_CHAR or WM_USER into it, so these
  // entries come from the owner.
  if (message == WM_CHAR || message == WM_USER) gLog.emplace_back(message, wParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(DialogBox, TheOwnerIsDisabledAndItsInputDropped) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = L"DialogOwnerTest";
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(0, L"DialogOwnerTest", L"owner", WS_OVERLAPPED | WS_CAPTION, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  // Starts as true, so the check below fails if the script never ran.
  bool enabledInside = true;
  Script({[&](HWND) {
            enabledInside = IsWindowEnabled(owner) != FALSE;
            // Two ways in: an ordinary posted message still reaches the disabled owner, while one
            // posted as input is dropped.
            PostMessageW(owner, WM_USER, 'x', 0);
            win32::PostInputMessage(owner, WM_CHAR, 'y', 0);
          },
          [](HWND d) { EndDialog(d, 7); }});
  EXPECT_EQ(Run(owner), 7);
  EXPECT_FALSE(enabledInside);
  // The owner has to be usable again once the dialog is gone.
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), std::make_pair(WM_USER, WPARAM{'x'})), gLog.end());
  EXPECT_EQ(std::find(gLog.begin(), gLog.end(), std::make_pair(WM_CHAR, WPARAM{'y'})), gLog.end());
  DestroyWindow(owner);
}

// A global because the renderer's functions are plain pointers, and a lambda that captured a
// counter could not become one.
int gPaints = 0;

TEST_F(DialogBox, PaintsThroughTheRendererAndClosesUnscripted) {
  // Static, so the renderer stays in place for as long as its address is set. The test sets it
  // back to null before the last run.
  static const win32::DialogRenderer renderer{[](const std::wstring&, int, SIZE* base) {
                                                *base = SIZE{8, 16};
                                                return static_cast<HFONT>(nullptr);
                                              },
                                              nullptr,
                                              [](const win32::DialogView& view) {
                                                ++gPaints;
                                                EXPECT_EQ(view.width, 400);  // 200 units at 8 pixels per 4 units
                                                EXPECT_EQ(view.controls.size(), 4u);
                                              }};
  win32::SetDialogRenderer(&renderer);
  gPaints = 0;
  Script({[](HWND) {}, [](HWND) {}});
  // The steps do nothing and only give the dialog idle turns in which to paint. When they run out
  // with the dialog still open, the result is -99, which differs from the 99 of an ordinary close.
  EXPECT_EQ(Run(), -99);
  EXPECT_GT(gPaints, 0);
  win32::SetDialogRenderer(nullptr);
  // Headless with no script: closed, as no one could answer it.
  win32::SetDialogIdleHook(nullptr);
  EXPECT_EQ(Run(), 99);
}

}  // namespace
