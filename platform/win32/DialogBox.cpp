#include "platform/win32/DialogBox.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/win32/CodePage.h"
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

struct Control {
  HWND handle = nullptr;
  HWND dialog = nullptr;
  DialogControlKind kind = DialogControlKind::kButton;
  std::wstring text;
  int selStart = 0, selEnd = 0;
  std::vector<std::wstring> entries;
  std::vector<LPARAM> entryData;
  int curSel = -1, topIndex = 0, extent = 0;
  bool pressed = false;
  HFONT font = nullptr;  // WM_SETFONT
};

struct Dialog {
  HWND handle = nullptr;
  HWND owner = nullptr;
  DLGPROC proc = nullptr;
  HFONT font = nullptr;
  int itemHeight = 13;
  std::vector<HWND> controls;
  HWND focus = nullptr;    // the control keys go to
  HWND pressed = nullptr;  // the control the left button went down on
  bool ended = false;
  INT_PTR result = 0;
};

// Base units of the 8-point face a template names, when no renderer measures.
constexpr SIZE kDefaultBaseUnits{6, 13};
constexpr LPCWSTR kDialogClass = L"#32770";

std::map<HWND, Control> gControls;
std::vector<Dialog*> gDialogs;  // innermost last
const DialogRenderer* gRenderer = nullptr;
std::function<void(HWND)> gIdleHook;

Dialog* FindDialog(HWND h) {
  for (Dialog* d : gDialogs)
    if (d->handle == h) return d;
  return nullptr;
}

Control* FindControl(HWND h) {
  auto it = gControls.find(h);
  return it == gControls.end() ? nullptr : &it->second;
}

int Length(LPCWSTR text) {
  int n = 0;
  while (text != nullptr && text[n] != 0) ++n;
  return n;
}

void Repaint(HWND dialog) { InvalidateRect(dialog, nullptr, FALSE); }

void Notify(const Control& c, WORD code) {
  WindowObject* w = FindWindowObject(c.handle);
  if (w != nullptr) SendMessageW(c.dialog, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(c.handle));
}

RECT ChildRect(HWND child) {
  WindowObject* w = FindWindowObject(child);
  return w == nullptr ? RECT{} : RECT{w->x, w->y, w->x + w->width, w->y + w->height};
}

LRESULT CopyText(const std::wstring& text, WPARAM capacity, LPARAM buffer) {
  if (capacity == 0 || buffer == 0) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
  auto* out = reinterpret_cast<WCHAR*>(buffer);
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

void EditChar(Control& c, WCHAR ch) {
  const int from = std::min(c.selStart, c.selEnd), to = std::max(c.selStart, c.selEnd);
  if (ch == 8) {
    if (from != to)
      c.text.erase(from, to - from), c.selStart = c.selEnd = from;
    else if (from > 0)
      c.text.erase(from - 1, 1), c.selStart = c.selEnd = from - 1;
  } else if (ch >= 32 || ch == 13 || ch == 10) {
    c.text.replace(from, to - from, 1, ch);
    c.selStart = c.selEnd = from + 1;
  }
}

int EntryAt(const Control& c, int y, int itemHeight) {
  if (y < 0 || itemHeight <= 0) return -1;
  const int index = c.topIndex + y / itemHeight;
  return index < static_cast<int>(c.entries.size()) ? index : -1;
}

LRESULT ListMessage(Control& c, int itemHeight, UINT m, WPARAM wp, LPARAM lp) {
  const int count = static_cast<int>(c.entries.size());
  const int index = static_cast<int>(static_cast<INT_PTR>(wp));
  const bool valid = index >= 0 && index < count;
  switch (m) {
    case LB_ADDSTRING:
      if (lp == 0) return LB_ERR;
      c.entries.emplace_back(reinterpret_cast<LPCWSTR>(lp), Length(reinterpret_cast<LPCWSTR>(lp)));
      c.entryData.push_back(0);
      return count;
    case LB_SETITEMDATA:
      if (!valid) return LB_ERR;
      c.entryData[index] = lp;
      return TRUE;
    case LB_GETITEMDATA: return valid ? c.entryData[index] : LB_ERR;
    case LB_GETCURSEL: return c.curSel >= 0 ? c.curSel : LB_ERR;
    case LB_SETCURSEL: c.curSel = valid ? index : -1; return valid ? index : LB_ERR;
    case LB_GETCOUNT: return count;
    case LB_GETTEXTLEN: return valid ? static_cast<LRESULT>(c.entries[index].size()) : LB_ERR;
    case LB_GETTEXT: {
      // The buffer holds LB_GETTEXTLEN units and the terminator.
      if (!valid || lp == 0) return LB_ERR;
      auto* out = reinterpret_cast<WCHAR*>(lp);
      std::copy(c.entries[index].begin(), c.entries[index].end(), out);
      out[c.entries[index].size()] = 0;
      return static_cast<LRESULT>(c.entries[index].size());
    }
    case LB_SETHORIZONTALEXTENT: c.extent = static_cast<int>(wp); return 0;
    case LB_GETHORIZONTALEXTENT: return c.extent;
    case LB_GETITEMRECT: {
      if (!valid || lp == 0) return LB_ERR;
      const RECT r = ChildRect(c.handle);
      const int top = (index - c.topIndex) * itemHeight;
      *reinterpret_cast<RECT*>(lp) = RECT{0, top, r.right - r.left, top + itemHeight};
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int hit = EntryAt(c, GET_Y_LPARAM(lp), itemHeight);
      if (hit < 0) return 0;
      const bool changed = hit != c.curSel;
      c.curSel = hit;
      WindowObject* w = FindWindowObject(c.handle);
      const bool notify = w != nullptr && (w->style & LBS_NOTIFY) != 0;
      if (notify && changed) Notify(c, LBN_SELCHANGE);
      if (notify && m == WM_LBUTTONDBLCLK && FindControl(c.handle) != nullptr) Notify(c, LBN_DBLCLK);
      return 0;
    }
    default: return 0;
  }
}

// A control made with CreateWindowEx outside a dialog template: its record is
// made when it is created, its notifications go to its parent.
void AdoptControl(HWND h, LPARAM createParams) {
  WindowObject* w = FindWindowObject(h);
  if (w == nullptr || gControls.count(h) != 0) return;
  Control& c = gControls[h];
  c.handle = h;
  c.dialog = w->parent;
  const std::string& cls = w->className;
  const bool edit = cls.size() == 4 && SDL_strcasecmp(cls.c_str(), "Edit") == 0;
  const bool list = SDL_strcasecmp(cls.c_str(), "ListBox") == 0;
  c.kind = edit ? DialogControlKind::kEdit : list ? DialogControlKind::kListBox : DialogControlKind::kButton;
  const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(createParams);
  if (cs != nullptr && cs->lpszName != nullptr) c.text.assign(cs->lpszName, Length(cs->lpszName));
}

LRESULT ControlProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    AdoptControl(h, lp);
    return DefWindowProcW(h, m, wp, lp);
  }
  if (m == WM_NCDESTROY) {
    gControls.erase(h);
    return 0;
  }
  Control* c = FindControl(h);
  if (c == nullptr) return DefWindowProcW(h, m, wp, lp);
  Dialog* d = FindDialog(c->dialog);
  if (m != WM_PAINT) Repaint(c->dialog);
  switch (m) {
    case WM_PAINT: ValidateRect(h, nullptr); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d != nullptr ? d->font : nullptr);
    case WM_SETTEXT:
      c->text.clear();
      if (lp != 0) c->text.assign(reinterpret_cast<LPCWSTR>(lp), Length(reinterpret_cast<LPCWSTR>(lp)));
      c->selStart = c->selEnd = 0;
      return TRUE;
    case WM_GETTEXT: return CopyText(c->text, wp, lp);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(c->text.size());
    case WM_SETFONT: c->font = reinterpret_cast<HFONT>(wp); return 0;
    default: break;
  }
  switch (c->kind) {
    case DialogControlKind::kEdit: {
      const int length = static_cast<int>(c->text.size());
      if (m == EM_SETSEL) {
        const int start = static_cast<int>(static_cast<INT_PTR>(wp)), end = static_cast<int>(lp);
        if (start < 0) {
          c->selStart = c->selEnd;
        } else {
          c->selStart = std::min(start, length);
          c->selEnd = end < 0 ? length : std::min(end, length);
        }
      } else if (m == WM_CHAR) {
        WindowObject* w = FindWindowObject(h);
        const DWORD style = w != nullptr ? w->style : 0;
        if ((style & ES_READONLY) != 0) return 0;
        // A line break in a multi-line field is CR LF, as the field returns it.
        if (wp == 13 && (style & ES_MULTILINE) != 0) {
          EditChar(*c, 13);
          EditChar(*c, 10);
        } else {
          EditChar(*c, static_cast<WCHAR>(wp));
        }
      } else if (m == WM_LBUTTONDOWN) {
        c->selStart = c->selEnd = length;
      }
      return 0;
    }
    case DialogControlKind::kListBox: return ListMessage(*c, d != nullptr ? d->itemHeight : 13, m, wp, lp);
    case DialogControlKind::kButton:
      if (m == BM_CLICK) {
        WindowObject* w = FindWindowObject(h);
        if (w == nullptr || w->enabled) Notify(*c, BN_CLICKED);
        return 0;
      }
      if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) c->pressed = true;
      if (m == WM_LBUTTONUP && c->pressed) {
        c->pressed = false;
        const RECT r = ChildRect(h);
        const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        if (x >= 0 && y >= 0 && x < r.right - r.left && y < r.bottom - r.top) Notify(*c, BN_CLICKED);
      }
      return 0;
  }
  return 0;
}

HWND ControlAt(const Dialog& d, int x, int y) {
  for (HWND h : d.controls) {
    const RECT r = ChildRect(h);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return h;
  }
  return nullptr;
}

void ForwardMouse(HWND control, UINT m, WPARAM wp, LPARAM lp) {
  const RECT r = ChildRect(control);
  SendMessageW(control, m, wp, MAKELPARAM(GET_X_LPARAM(lp) - r.left, GET_Y_LPARAM(lp) - r.top));
}

// Enter presses the default push button (IDOK when there is none), Escape
// the Cancel button; a dialog without one is closed as its close box does.
void DialogKey(Dialog& d, WPARAM key) {
  if (key == VK_RETURN) {
    int id = IDOK;
    HWND button = nullptr;
    for (HWND h : d.controls) {
      WindowObject* w = FindWindowObject(h);
      Control* c = FindControl(h);
      if (w != nullptr && c != nullptr && c->kind == DialogControlKind::kButton && (w->style & 0xF) == BS_DEFPUSHBUTTON)
        id = w->id, button = h;
    }
    SendMessageW(d.handle, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  } else if (key == VK_ESCAPE) {
    if (HWND cancel = GetDlgItem(d.handle, IDCANCEL))
      SendMessageW(d.handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    else
      SendMessageW(d.handle, WM_CLOSE, 0, 0);
  }
}

void Paint(const Dialog& d) {
  WindowObject* w = FindWindowObject(d.handle);
  if (gRenderer == nullptr || gRenderer->paint == nullptr || w == nullptr || w->sdl == nullptr) return;
  DialogView view;
  view.window = w->sdl;
  view.width = w->width;
  view.height = w->height;
  view.font = d.font;
  view.itemHeight = d.itemHeight;
  for (HWND h : d.controls) {
    Control* c = FindControl(h);
    WindowObject* cw = FindWindowObject(h);
    if (c == nullptr || cw == nullptr || !cw->visible) continue;
    DialogControlView v;
    v.kind = c->kind;
    v.rect = ChildRect(h);
    v.style = cw->style;
    v.text = c->text;
    v.selStart = std::min(c->selStart, c->selEnd);
    v.selEnd = std::max(c->selStart, c->selEnd);
    v.entries = &c->entries;
    v.curSel = c->curSel;
    v.topIndex = c->topIndex;
    v.focused = d.focus == h;
    v.isDefault = c->kind == DialogControlKind::kButton && (cw->style & 0xF) == BS_DEFPUSHBUTTON;
    v.pressed = c->pressed;
    view.controls.push_back(std::move(v));
  }
  gRenderer->paint(view);
}

LRESULT DialogWindowProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Dialog* d = FindDialog(h);
  if (d == nullptr) return m == WM_CLOSE ? 0 : DefWindowProcW(h, m, wp, lp);
  if (d->proc(h, m, wp, lp) != FALSE) return TRUE;
  if ((d = FindDialog(h)) == nullptr) return 0;
  switch (m) {
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_PAINT:
      Paint(*d);
      ValidateRect(h, nullptr);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (HWND c = ControlAt(*d, GET_X_LPARAM(lp), GET_Y_LPARAM(lp))) {
        d->pressed = c;
        if (FindControl(c)->kind != DialogControlKind::kButton) d->focus = c;
        ForwardMouse(c, m, wp, lp);
      }
      return 0;
    case WM_LBUTTONUP:
      if (HWND c = d->pressed) {
        d->pressed = nullptr;
        ForwardMouse(c, m, wp, lp);
      }
      return 0;
    case WM_KEYDOWN: DialogKey(*d, wp); return 0;
    case WM_CHAR:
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
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
  }
}

bool IsInput(UINT m) { return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST); }

bool Headless() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr || std::strcmp(driver, "dummy") == 0;
}

void RunModal(Dialog& d) {
  bool closedForHeadless = false;
  while (!d.ended && IsWindow(d.handle)) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
        return;
      }
      // The owner is disabled while the dialog is up: its input is dropped.
      WindowObject* w = FindWindowObject(msg.hwnd);
      if (IsInput(msg.message) && msg.hwnd != d.handle && (w == nullptr || w->parent != d.handle)) continue;
      DispatchMessageW(&msg);
      continue;
    }
    if (gIdleHook) {
      gIdleHook(d.handle);
    } else if (Headless()) {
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

void TearDown(Dialog& d, bool ownerWasEnabled) {
  for (HWND c : d.controls) {
    DestroyWindow(c);
    gControls.erase(c);
  }
  if (d.owner != nullptr && ownerWasEnabled) EnableWindow(d.owner, TRUE);
  if (IsWindow(d.handle)) DestroyWindow(d.handle);
  gDialogs.erase(std::remove(gDialogs.begin(), gDialogs.end(), &d), gDialogs.end());
  if (d.font != nullptr && gRenderer != nullptr && gRenderer->destroyFont != nullptr) gRenderer->destroyFont(d.font);
}

int DialogUnitsX(int units, const SIZE& base) { return (units * base.cx + 2) / 4; }
int DialogUnitsY(int units, const SIZE& base) { return (units * base.cy + 4) / 8; }

LPCWSTR ClassName(WORD ordinal) {
  switch (ordinal) {
    case kDialogButtonClass: return L"Button";
    case kDialogEditClass: return L"Edit";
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

void SetDialogRenderer(const DialogRenderer* renderer) { gRenderer = renderer; }
void RegisterControlClasses() { RegisterClasses(); }

// A plain window with controls of its own: its default processing paints
// them and hands the mouse to the control under it, as a dialog does.
bool ControlParentMessage(HWND window, UINT m, WPARAM wp, LPARAM lp) {
  if (FindDialog(window) != nullptr) return false;
  static std::map<HWND, HWND> pressedIn;
  Dialog view;  // only to reuse the dialog's painting and hit tests
  view.handle = window;
  for (auto& [handle, c] : gControls) {
    WindowObject* cw = FindWindowObject(handle);
    if (c.dialog != window || cw == nullptr || !cw->visible) continue;
    view.controls.push_back(handle);
    if (view.font == nullptr) view.font = c.font;
    if (GetFocus() == handle) view.focus = handle;
  }
  if (view.controls.empty()) return false;
  switch (m) {
    case WM_PAINT:
      Paint(view);
      ValidateRect(window, nullptr);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (HWND c = ControlAt(view, GET_X_LPARAM(lp), GET_Y_LPARAM(lp))) {
        WindowObject* cw = FindWindowObject(c);
        if (cw != nullptr && !cw->enabled) return true;
        pressedIn[window] = c;
        if (FindControl(c)->kind != DialogControlKind::kButton) SetFocus(c);
        ForwardMouse(c, m, wp, lp);
      }
      return true;
    case WM_LBUTTONUP: {
      auto it = pressedIn.find(window);
      if (it != pressedIn.end()) {
        const HWND c = it->second;
        pressedIn.erase(it);
        if (FindControl(c) != nullptr) ForwardMouse(c, m, wp, lp);
      }
      return true;
    }
    default: return false;
  }
}
bool IsControlClass(const std::string& name) {
  for (const char* cls : {"Button", "Edit", "ListBox"})
    if (SDL_strcasecmp(name.c_str(), cls) == 0) return true;
  return false;
}
bool SetControlText(HWND control, LPCWSTR text) {
  if (FindControl(control) == nullptr) return false;
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  return true;
}
bool GetControlText(HWND control, std::wstring* text) {
  Control* c = FindControl(control);
  if (c == nullptr) return false;
  *text = c->text;
  return true;
}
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
  d.owner = IsWindow(owner) ? owner : nullptr;
  d.proc = proc;
  SIZE base = win32::kDefaultBaseUnits;
  if (win32::gRenderer != nullptr && win32::gRenderer->createFont != nullptr && (t.style & DS_SETFONT) != 0)
    d.font = win32::gRenderer->createFont(t.face, t.pointSize, &base);
  if (base.cx <= 0 || base.cy <= 0) base = win32::kDefaultBaseUnits;
  d.itemHeight = base.cy;
  RECT outer{0, 0, std::max(1, win32::DialogUnitsX(t.cx, base)), std::max(1, win32::DialogUnitsY(t.cy, base))};
  AdjustWindowRectEx(&outer, t.style, FALSE, t.exStyle);
  // The position counts from the owner's client area.
  POINT at{win32::DialogUnitsX(t.x, base), win32::DialogUnitsY(t.y, base)};
  if (d.owner != nullptr) ClientToScreen(d.owner, &at);
  d.handle = CreateWindowExW(t.exStyle, win32::kDialogClass, t.title.c_str(), t.style & ~WS_VISIBLE, at.x + outer.left,
                             at.y + outer.top, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                             instance, nullptr);
  if (d.handle == nullptr) {
    if (d.font != nullptr && win32::gRenderer->destroyFont != nullptr) win32::gRenderer->destroyFont(d.font);
    return -1;
  }
  win32::gDialogs.push_back(&d);
  const bool ownerWasEnabled = d.owner != nullptr && IsWindowEnabled(d.owner);
  if (ownerWasEnabled) EnableWindow(d.owner, FALSE);
  for (const win32::DialogItemTemplate& item : t.items) {
    HWND c =
        CreateWindowExW(item.exStyle, win32::ClassName(item.classOrdinal), item.title.c_str(), item.style | WS_CHILD,
                        win32::DialogUnitsX(item.x, base), win32::DialogUnitsY(item.y, base),
                        win32::DialogUnitsX(item.cx, base), win32::DialogUnitsY(item.cy, base), d.handle,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance, nullptr);
    if (c == nullptr) {
      win32::TearDown(d, ownerWasEnabled);
      return -1;
    }
    win32::Control& control = win32::gControls[c];
    control.handle = c;
    control.dialog = d.handle;
    control.kind = win32::KindOf(item.classOrdinal);
    control.text = item.title;
    d.controls.push_back(c);
    if (d.focus == nullptr && control.kind != win32::DialogControlKind::kButton) d.focus = c;
  }
  const WPARAM first = reinterpret_cast<WPARAM>(d.focus != nullptr ? d.focus : nullptr);
  proc(d.handle, WM_INITDIALOG, first, initParam);
  if (!d.ended && IsWindow(d.handle)) {
    ShowWindow(d.handle, SW_SHOW);
    win32::RunModal(d);
  }
  const INT_PTR result = d.ended ? d.result : 0;
  win32::TearDown(d, ownerWasEnabled);
  return result;
}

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
  std::wstring wide(static_cast<std::size_t>(SendMessageW(item, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  const auto n = static_cast<int>(SendMessageW(item, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data())));
  // Narrow text is cut to the capacity in bytes, not in characters.
  std::string narrow(static_cast<std::size_t>(n) * 2 + 1, '\0');
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), n, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
  const int kept = std::min(bytes, capacity - 1);
  std::memcpy(text, narrow.data(), static_cast<std::size_t>(kept));
  text[kept] = 0;
  return static_cast<UINT>(kept);
}

int GetWindowTextW(HWND window, LPWSTR text, int capacity) {
  std::wstring value;
  if (!win32::GetControlText(window, &value)) {
    win32::WindowObject* w = win32::FindWindowObject(window);
    if (w == nullptr) return 0;
    value = w->title;
  }
  if (text == nullptr || capacity <= 0) return 0;
  const int n = std::min(static_cast<int>(value.size()), capacity - 1);
  std::copy_n(value.begin(), n, text);
  text[n] = 0;
  return n;
}

int GetWindowTextA(HWND window, LPSTR text, int capacity) {
  if (text == nullptr || capacity <= 0) return 0;
  text[0] = 0;
  std::wstring wide;
  if (!win32::GetControlText(window, &wide)) {
    win32::WindowObject* w = win32::FindWindowObject(window);
    if (w == nullptr) return 0;
    wide = w->title;
  }
  std::string narrow(wide.size() * 2 + 1, '\0');
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                                        static_cast<int>(narrow.size()), nullptr, nullptr);
  const int n = std::min(std::max(bytes, 0), capacity - 1);
  std::memcpy(text, narrow.data(), static_cast<std::size_t>(n));
  text[n] = 0;
  return n;
}
