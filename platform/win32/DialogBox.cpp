// The modal dialog box: its window made from a parsed template with one
// control per item, the keys a dialog gives meaning to, its own message
// loop until EndDialog, and the calls that reach its items by id.

#include "platform/win32/DialogBox.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/CodePage.h"
#include "platform/win32/DialogControl.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/LastError.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Utf8.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"

namespace win32 {
namespace {

// Base units of the 8-point face a template names, when no renderer measures.
constexpr SIZE kDefaultBaseUnits{6, 13};
constexpr LPCWSTR kDialogClass = L"#32770";

std::function<void(HWND)> gIdleHook;

// Enter presses the default push button (IDOK when there is none), Escape
// the Cancel button; a dialog without one is closed as its close box does.
void DialogKey(Dialog& d, WPARAM key) {
  if (key == VK_RETURN) {
    int id = IDOK;
    HWND button = nullptr;
    // The loop does not stop at a match, so the last default push button wins. The low four style
    // bits hold the button type, which is why they are compared as a whole and not tested as a
    // flag.
    for (HWND h : d.controls) {
      WindowObject* w = FindWindowObject(h);
      Control* c = FindControl(h);
      if (w != nullptr && c != nullptr && c->kind == DialogControlKind::kButton && (w->style & 0xF) == BS_DEFPUSHBUTTON)
        id = w->id, button = h;
    }
    // With no default button the command still goes out as IDOK, with a null control handle.
    SendMessageW(d.handle, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  } else if (key == VK_ESCAPE) {
    if (HWND cancel = GetDlgItem(d.handle, IDCANCEL))
      SendMessageW(d.handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    else
      SendMessageW(d.handle, WM_CLOSE, 0, 0);
  }
}

// Gives the dialog procedure the first look at each message; any result but FALSE means it was
// handled, and the built-in behaviour below is skipped.
LRESULT DialogWindowProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Dialog* d = FindDialog(h);
  // The window gets its first messages inside CreateWindowExW, before DialogBoxIndirectParamA has
  // added the record to OpenDialogs.
  if (d == nullptr) return m == WM_CLOSE ? 0 : DefWindowProcW(h, m, wp, lp);
  if (d->proc(h, m, wp, lp) != FALSE) return TRUE;
  // The procedure can run any code, nested dialogs included, so the record is looked up again
  // before it is used.
  if ((d = FindDialog(h)) == nullptr) return 0;
  switch (m) {
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_PAINT:
      PaintControls(*d);
      // Marks the window as painted; otherwise it would stay due for WM_PAINT and the loop would
      // not become idle.
      ValidateRect(h, nullptr);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (HWND c = ControlAt(*d, GET_X_LPARAM(lp), GET_Y_LPARAM(lp))) {
        // Remembered so that the button release goes to the same control, even when the pointer
        // has left it by then.
        d->pressed = c;
        // A click on a button leaves the focus alone, so typing still goes to the edit field or
        // list box used before.
        if (FindControl(c)->kind != DialogControlKind::kButton) d->focus = c;
        ForwardMouse(c, m, wp, lp);
      }
      return 0;
    case WM_LBUTTONUP:
      if (HWND c = d->pressed) {
        // Cleared before forwarding, so that code run by the release no longer finds a pressed
        // control.
        d->pressed = nullptr;
        ForwardMouse(c, m, wp, lp);
      }
      return 0;
    case WM_KEYDOWN: DialogKey(*d, wp); return 0;
    case WM_CHAR:
      // 13 and 27 are the characters of Enter and Escape, which DialogKey has already acted on as
      // key presses; passing them on would make the control see them too.
      if (wp != 13 && wp != 27 && d->focus != nullptr) SendMessageW(d->focus, WM_CHAR, wp, lp);
      return 0;
    case WM_CLOSE: return 0;  // the procedure decides
    default: return DefWindowProcW(h, m, wp, lp);
  }
}

void RegisterClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  const std::pair<LPCWSTR, WNDPROC> classes[] = {
      {kDialogClass, DialogWindowProc}, {L"Button", ControlProc}, {L"Edit", ControlProc}, {L"ListBox", ControlProc}};
  for (auto [name, proc] : classes) {
    WNDCLASSW wc{};
    // Without this style a second quick click arrives as another WM_LBUTTONDOWN and never as
    // WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
  }
}

bool IsInput(UINT m) { return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST); }

bool Headless() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // No current driver means that SDL video is not running, which counts as headless too.
  return driver == nullptr || std::strcmp(driver, "dummy") == 0;
}

// Handles one message per pass and turns to the idle branches only when the queue is empty. It
// ends when EndDialog has marked the record, when the window is gone, or on WM_QUIT.
void RunModal(Dialog& d) {
  bool closedForHeadless = false;
  while (!d.ended && IsWindow(d.handle)) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // PeekMessageW has removed the quit message, so it is posted again or the outer loop would
        // never see it. The dialog is left without a result, and its caller returns 0.
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
        return;
      }
      // The owner is disabled while the dialog is up: its input is dropped.
      WindowObject* w = FindWindowObject(msg.hwnd);
      // Only input is filtered: painting, timers and other messages of other windows are still
      // dispatched. Input passes for the dialog itself and for its direct children.
      if (IsInput(msg.message) && msg.hwnd != d.handle && (w == nullptr || w->parent != d.handle)) continue;
      DispatchMessageW(&msg);
      continue;
    }
    // The hook comes before the headless check, so a test script under the dummy driver can work
    // the dialog before anything closes it.
    if (gIdleHook) {
      gIdleHook(d.handle);
    } else if (Headless()) {
      // The first idle pass only asks with WM_CLOSE. Messages that the procedure posts in answer
      // are handled before the next idle pass forces the end with IDCANCEL.
      if (!closedForHeadless)
        SendMessageW(d.handle, WM_CLOSE, 0, 0);
      else
        EndDialog(d.handle, IDCANCEL);
      closedForHeadless = true;
    } else {
      WaitForMessages(10);
    }
  }
}

// Undoes the set-up, also when it stopped halfway. The owner is enabled before the dialog window
// goes, so that it can take activation back, and an owner that was disabled beforehand stays so.
// The record leaves OpenDialogs after DestroyWindow, so messages sent during destruction still
// find it. The font goes last, when no window uses it any more.
void TearDown(Dialog& d, bool ownerWasEnabled) {
  for (HWND c : d.controls) {
    DestroyWindow(c);
    ControlRecords().erase(c);
  }
  if (d.owner != nullptr && ownerWasEnabled) EnableWindow(d.owner, TRUE);
  if (IsWindow(d.handle)) DestroyWindow(d.handle);
  OpenDialogs().erase(std::remove(OpenDialogs().begin(), OpenDialogs().end(), &d), OpenDialogs().end());
  const DialogRenderer* renderer = CurrentDialogRenderer();
  if (d.font != nullptr && renderer != nullptr && renderer->destroyFont != nullptr) renderer->destroyFont(d.font);
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height, rounded to the nearest pixel. With the 6 by 13 base, 51 units across give (306 + 2) / 4
// = 77 and 14 units down give (182 + 4) / 8 = 23.
int DialogUnitsX(int units, const SIZE& base) { return (units * base.cx + 2) / 4; }
int DialogUnitsY(int units, const SIZE& base) { return (units * base.cy + 4) / 8; }

LPCWSTR ClassName(WORD ordinal) {
  switch (ordinal) {
    case kDialogButtonClass: return L"Button";
    case kDialogEditClass: return L"Edit";
    // ParseDialogTemplate admits just three classes, so the default can only be the list box.
    // KindOf relies on the same rule and must stay in step with this mapping.
    default: return L"ListBox";
  }
}

DialogControlKind KindOf(WORD ordinal) {
  switch (ordinal) {
    case kDialogButtonClass: return DialogControlKind::kButton;
    case kDialogEditClass: return DialogControlKind::kEdit;
    default: return DialogControlKind::kListBox;
  }
}

}  // namespace

void RegisterControlClasses() { RegisterClasses(); }
void SetDialogIdleHook(std::function<void(HWND)> hook) { gIdleHook = std::move(hook); }

}  // namespace win32

using win32::Dialog;

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
  // The template's bounds are those of the global block it lies in.
  const HGLOBAL block = GlobalHandle(dialogTemplate);
  win32::DialogTemplate t;
  if (proc == nullptr || block == nullptr ||
      !win32::ParseDialogTemplate(reinterpret_cast<const BYTE*>(dialogTemplate), GlobalSize(block), &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  win32::RegisterClasses();
  Dialog d;
  // A stale owner handle is treated as no owner, and the position then counts from the screen.
  d.owner = IsWindow(owner) ? owner : nullptr;
  d.proc = proc;
  SIZE base = win32::kDefaultBaseUnits;
  const win32::DialogRenderer* renderer = win32::CurrentDialogRenderer();
  if (renderer != nullptr && renderer->createFont != nullptr && (t.style & DS_SETFONT) != 0)
    d.font = renderer->createFont(t.face, t.pointSize, &base);
  // Guards against a renderer that reports unusable units, since every size and position below is
  // scaled by them.
  if (base.cx <= 0 || base.cy <= 0) base = win32::kDefaultBaseUnits;
  d.itemHeight = base.cy;
  RECT outer{0, 0, std::max(1, win32::DialogUnitsX(t.cx, base)), std::max(1, win32::DialogUnitsY(t.cy, base))};
  // Grows the client rectangle by the frame, so left and top become zero or negative. Adding them
  // to the position puts the client area at the wanted point: with at.x 100 and outer.left -3, the
  // window starts at 97 and its client area at 100.
  AdjustWindowRectEx(&outer, t.style, FALSE, t.exStyle);
  // The position counts from the owner's client area.
  POINT at{win32::DialogUnitsX(t.x, base), win32::DialogUnitsY(t.y, base)};
  if (d.owner != nullptr) ClientToScreen(d.owner, &at);
  // Created hidden whatever the template says, so that the controls exist and WM_INITDIALOG has
  // run before the user sees it.
  d.handle = CreateWindowExW(t.exStyle, win32::kDialogClass, t.title.c_str(), t.style & ~WS_VISIBLE, at.x + outer.left,
                             at.y + outer.top, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                             instance, nullptr);
  if (d.handle == nullptr) {
    // A font can only have come from the renderer, so renderer is not null here.
    if (d.font != nullptr && renderer->destroyFont != nullptr) renderer->destroyFont(d.font);
    return -1;
  }
  // The list keeps a pointer to this local variable, so every return from here on must go through
  // TearDown first.
  win32::OpenDialogs().push_back(&d);
  // Remembered because the owner may already be disabled, for example by another dialog; TearDown
  // must not enable it then.
  const bool ownerWasEnabled = d.owner != nullptr && IsWindowEnabled(d.owner);
  if (ownerWasEnabled) EnableWindow(d.owner, FALSE);
  for (const win32::DialogItemTemplate& item : t.items) {
    // For a child window the menu argument carries the control id, by which GetDlgItem finds it
    // later.
    HWND c =
        CreateWindowExW(item.exStyle, win32::ClassName(item.classOrdinal), item.title.c_str(), item.style | WS_CHILD,
                        win32::DialogUnitsX(item.x, base), win32::DialogUnitsY(item.y, base),
                        win32::DialogUnitsX(item.cx, base), win32::DialogUnitsY(item.cy, base), d.handle,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance, nullptr);
    if (c == nullptr) {
      win32::TearDown(d, ownerWasEnabled);
      return -1;
    }
    win32::Control& control = win32::ControlRecords()[c];
    control.handle = c;
    control.dialog = d.handle;
    control.kind = win32::KindOf(item.classOrdinal);
    control.text = item.title;
    d.controls.push_back(c);
    // The first control that is not a button gets the focus. In a dialog of buttons alone it stays
    // null, and typed characters are dropped.
    if (d.focus == nullptr && control.kind != win32::DialogControlKind::kButton) d.focus = c;
  }
  const WPARAM first = reinterpret_cast<WPARAM>(d.focus != nullptr ? d.focus : nullptr);
  proc(d.handle, WM_INITDIALOG, first, initParam);
  // The procedure may call EndDialog during WM_INITDIALOG; the dialog is then never shown, but its
  // result still counts.
  if (!d.ended && IsWindow(d.handle)) {
    ShowWindow(d.handle, SW_SHOW);
    win32::RunModal(d);
  }
  const INT_PTR result = d.ended ? d.result : 0;
  win32::TearDown(d, ownerWasEnabled);
  return result;
}

// Only marks the record; the window lives until RunModal sees the mark and TearDown runs. The
// procedure can therefore still read its controls after this call, and a second call before then
// replaces the result.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  Dialog* d = win32::FindDialog(dialog);
  if (d == nullptr) return FALSE;
  d->ended = true;
  d->result = result;
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  for (HWND h : win32::TopLevelWindows()) {
    win32::WindowObject* w = win32::FindWindowObject(h);
    // The null test keeps a null dialog from matching windows that have no parent. When ids
    // repeat, the first window in the list wins.
    if (w != nullptr && w->parent == dialog && dialog != nullptr && w->id == id) return h;
  }
  return nullptr;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item == nullptr ? 0 : SendMessageW(item, message, wParam, lParam);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessageW(dialog, id, message, wParam, lParam);
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return FALSE;
  // Null text clears the item: it is sent as an empty string, because WM_SETTEXT gets a pointer to
  // text here in either case.
  const WCHAR empty = 0;
  return SendMessageW(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : &empty)) ? TRUE : FALSE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  const std::wstring wide = win32::Utf8ToUtf16(win32::AnsiToUtf8(text != nullptr ? text : ""));
  return SetDlgItemTextW(dialog, id, wide.c_str());
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int capacity) {
  HWND item = GetDlgItem(dialog, id);
  if (text == nullptr || capacity <= 0) return 0;
  // Ends the buffer before the item is checked, so a missing item leaves an empty string and not
  // old contents.
  text[0] = 0;
  if (item == nullptr) return 0;
  return static_cast<UINT>(
      SendMessageW(item, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(text)));
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int capacity) {
  if (text == nullptr || capacity <= 0) return 0;
  text[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return 0;
  // The extra element is for the terminator, which the size given to WM_GETTEXT includes.
  std::wstring wide(static_cast<std::size_t>(SendMessageW(item, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  const auto n = static_cast<int>(SendMessageW(item, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data())));
  // Narrow text is cut to the capacity in bytes, not in characters.
  std::string narrow(static_cast<std::size_t>(n) * 2 + 1, '\0');
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), n, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
  // One byte is kept back for the terminator: 6 bytes of text with capacity 4 give 3 bytes, a zero
  // at index 3 and a return value of 3. A conversion that yields 0 bytes leaves an empty string.
  const int kept = std::min(bytes, capacity - 1);
  std::memcpy(text, narrow.data(), static_cast<std::size_t>(kept));
  text[kept] = 0;
  return static_cast<UINT>(kept);
}
