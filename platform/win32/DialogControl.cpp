// The records of the system controls and what all their kinds share: the
// common messages (text, font, painting), controls made with CreateWindowEx
// outside a dialog, a window's text, and the painting and mouse routing of a
// parent's controls.

#include "platform/win32/DialogControl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/CodePage.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"

namespace win32 {

namespace {

const DialogRenderer* gRenderer = nullptr;

// FALSE asks for no background erase. A control has no drawing of its own: PaintControls draws all
// of a parent's controls in one pass, so any change to one of them invalidates the whole parent.
void Repaint(HWND dialog) { InvalidateRect(dialog, nullptr, FALSE); }

// The capacity counts the terminator, so "Window" with a capacity of 5 copies 4 characters, writes
// the zero at index 4 and returns 4. A zero capacity or null buffer writes nothing, because even
// the terminator would not fit.
LRESULT CopyText(const std::wstring& text, WPARAM capacity, LPARAM buffer) {
  if (capacity == 0 || buffer == 0) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
  auto* out = reinterpret_cast<WCHAR*>(buffer);
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

// A control made with CreateWindowEx outside a dialog template: its record is
// made when it is created, its notifications go to its parent.
void AdoptControl(HWND h, LPARAM createParams) {
  WindowObject* w = FindWindowObject(h);
  // A record that already exists for the handle is left as it is, so its kind, text and parent are
  // not overwritten.
  if (w == nullptr || ControlRecords().count(h) != 0) return;
  Control& c = ControlRecords()[h];
  c.handle = h;
  c.dialog = w->parent;
  const std::string& cls = w->className;
  const bool edit = cls.size() == 4 && SDL_strcasecmp(cls.c_str(), "Edit") == 0;
  const bool list = SDL_strcasecmp(cls.c_str(), "ListBox") == 0;
  // Class names compare without regard to case, and whatever is neither an edit field nor a list
  // box becomes a button.
  c.kind = edit ? DialogControlKind::kEdit : list ? DialogControlKind::kListBox : DialogControlKind::kButton;
  const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(createParams);
  // The text is taken from the creation data here because no WM_SETTEXT has filled the record yet;
  // a null name leaves it empty.
  if (cs != nullptr && cs->lpszName != nullptr) c.text.assign(cs->lpszName, Length(cs->lpszName));
}

}  // namespace

std::map<HWND, Control>& ControlRecords() {
  // Map nodes do not move, so a Control pointer or reference stays valid while other controls come
  // and go, until WM_NCDESTROY erases its own record.
  static std::map<HWND, Control> records;
  return records;
}

std::vector<Dialog*>& OpenDialogs() {
  static std::vector<Dialog*> dialogs;
  return dialogs;
}

const DialogRenderer* CurrentDialogRenderer() { return gRenderer; }
void SetDialogRenderer(const DialogRenderer* renderer) { gRenderer = renderer; }

Dialog* FindDialog(HWND h) {
  for (Dialog* d : OpenDialogs())
    if (d->handle == h) return d;
  return nullptr;
}

Control* FindControl(HWND h) {
  auto it = ControlRecords().find(h);
  return it == ControlRecords().end() ? nullptr : &it->second;
}

int Length(LPCWSTR text) {
  // Counts UTF-16 units, not characters: a surrogate pair adds 2.
  int n = 0;
  while (text != nullptr && text[n] != 0) ++n;
  return n;
}

void Notify(const Control& c, WORD code) {
  WindowObject* w = FindWindowObject(c.handle);
  // The id is read from the window object at the moment of sending, so a control whose window
  // object is gone sends nothing.
  if (w != nullptr) SendMessageW(c.dialog, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(c.handle));
}

RECT ChildRect(HWND child) {
  WindowObject* w = FindWindowObject(child);
  // An unknown handle gives an empty rectangle, which ControlAt can never hit, since no x is both
  // >= 0 and < 0.
  return w == nullptr ? RECT{} : RECT{w->x, w->y, w->x + w->width, w->y + w->height};
}

LRESULT ControlProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    // The record has to be made on this message, before the lookup below, or the control's later
    // messages would all fall through to DefWindowProcW.
    AdoptControl(h, lp);
    return DefWindowProcW(h, m, wp, lp);
  }
  if (m == WM_NCDESTROY) {
    // Every pointer to this record dies here. Code that keeps a handle across messages must call
    // FindControl again, as the WM_LBUTTONUP branch of ControlParentMessage does.
    ControlRecords().erase(h);
    return 0;
  }
  Control* c = FindControl(h);
  if (c == nullptr) return DefWindowProcW(h, m, wp, lp);
  // Null when the parent is a plain window instead of a running dialog; the font then reads as
  // null and the list box row height falls back to 13.
  Dialog* d = FindDialog(c->dialog);
  // Done before the message is handled, which is enough because this only marks the parent for a
  // later paint. WM_PAINT is left out, or each paint would request the next one.
  if (m != WM_PAINT) Repaint(c->dialog);
  switch (m) {
    // Only clears the control's own pending paint; its picture comes from the parent's
    // PaintControls.
    case WM_PAINT: ValidateRect(h, nullptr); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d != nullptr ? d->font : nullptr);
    case WM_SETTEXT:
      c->text.clear();
      if (lp != 0) c->text.assign(reinterpret_cast<LPCWSTR>(lp), Length(reinterpret_cast<LPCWSTR>(lp)));
      // Old positions could lie past the end of a shorter new text, and the edit field's erase and
      // replace calls throw std::out_of_range for a start beyond the end.
      c->selStart = c->selEnd = 0;
      return TRUE;
    case WM_GETTEXT: return CopyText(c->text, wp, lp);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(c->text.size());
    // ControlParentMessage reads this font when it assembles the view of a plain window.
    case WM_SETFONT: c->font = reinterpret_cast<HFONT>(wp); return 0;
    default: break;
  }
  switch (c->kind) {
    case DialogControlKind::kEdit: return EditMessage(*c, m, wp, lp);
    case DialogControlKind::kListBox: return ListBoxMessage(*c, d != nullptr ? d->itemHeight : 13, m, wp, lp);
    case DialogControlKind::kButton: return ButtonMessage(*c, m, wp, lp);
  }
  return 0;
}

HWND ControlAt(const Dialog& d, int x, int y) {
  // The first match in list order wins where controls overlap. Right and bottom edges are
  // exclusive: a control at x 10 with width 20 takes 10 to 29. Visibility is not tested here, so
  // the caller's list decides which controls can be hit.
  for (HWND h : d.controls) {
    const RECT r = ChildRect(h);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return h;
  }
  return nullptr;
}

void ForwardMouse(HWND control, UINT m, WPARAM wp, LPARAM lp) {
  const RECT r = ChildRect(control);
  // For a control at (40, 10), the parent's point (45, 12) becomes (5, 2). The signed macros
  // matter because a release can arrive left of or above the control that was pressed, giving
  // negative coordinates.
  SendMessageW(control, m, wp, MAKELPARAM(GET_X_LPARAM(lp) - r.left, GET_Y_LPARAM(lp) - r.top));
}

void PaintControls(const Dialog& d) {
  WindowObject* w = FindWindowObject(d.handle);
  // Without an installed renderer or an SDL window there is nothing to draw on, and the call does
  // nothing.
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
    // The selection's start can lie behind its end, for example after EM_SETSEL with 5 and 2; the
    // renderer gets the pair in ascending order.
    v.selStart = std::min(c->selStart, c->selEnd);
    v.selEnd = std::max(c->selStart, c->selEnd);
    // Points into the live record instead of copying the list, so the view must not be kept once
    // the control may have changed or gone.
    v.entries = &c->entries;
    v.curSel = c->curSel;
    v.topIndex = c->topIndex;
    v.focused = d.focus == h;
    // The low four bits of a button's style hold its type, so they are compared as a number and
    // not tested as a flag.
    v.isDefault = c->kind == DialogControlKind::kButton && (cw->style & 0xF) == BS_DEFPUSHBUTTON;
    v.pressed = c->pressed;
    view.controls.push_back(std::move(v));
  }
  gRenderer->paint(view);
}

// A plain window with controls of its own: its default processing paints
// them and hands the mouse to the control under it, as a dialog does.
bool ControlParentMessage(HWND window, UINT m, WPARAM wp, LPARAM lp) {
  // Windows in OpenDialogs are refused, so that their mouse input and painting are not handled a
  // second time here.
  if (FindDialog(window) != nullptr) return false;
  // Static because the Dialog below is rebuilt for each message and cannot remember a press until
  // its release. Keyed by parent, so presses in different windows stay apart.
  static std::map<HWND, HWND> pressedIn;
  Dialog view;  // only to reuse the dialog's painting and hit tests
  view.handle = window;
  for (auto& [handle, c] : ControlRecords()) {
    WindowObject* cw = FindWindowObject(handle);
    if (c.dialog != window || cw == nullptr || !cw->visible) continue;
    view.controls.push_back(handle);
    // The view has a single font: the first non-null one among the visible controls, in handle
    // order.
    if (view.font == nullptr) view.font = c.font;
    if (GetFocus() == handle) view.focus = handle;
  }
  // False lets the window's normal default processing go on.
  if (view.controls.empty()) return false;
  switch (m) {
    case WM_PAINT:
      PaintControls(view);
      ValidateRect(window, nullptr);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (HWND c = ControlAt(view, GET_X_LPARAM(lp), GET_Y_LPARAM(lp))) {
        WindowObject* cw = FindWindowObject(c);
        // A click on a disabled control is swallowed: it neither moves the focus nor reaches the
        // control or the window's default processing.
        if (cw != nullptr && !cw->enabled) return true;
        pressedIn[window] = c;
        // A button is clicked without taking the focus from, say, the edit field being typed in.
        if (FindControl(c)->kind != DialogControlKind::kButton) SetFocus(c);
        ForwardMouse(c, m, wp, lp);
      }
      return true;
    case WM_LBUTTONUP: {
      auto it = pressedIn.find(window);
      if (it != pressedIn.end()) {
        // The release goes to the control that got the press, wherever the pointer is now, so a
        // button can leave its pressed state. The entry is erased before forwarding because the
        // handler may run code that changes this map, and the lookup skips a control destroyed in
        // between.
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
  // Sent as a message so that the selection reset and the parent's repaint in ControlProc happen
  // too.
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  return true;
}

bool GetControlText(HWND control, std::wstring* text) {
  // Reads the record directly; a WM_GETTEXT would invalidate the parent on each query.
  Control* c = FindControl(control);
  if (c == nullptr) return false;
  *text = c->text;
  return true;
}

}  // namespace win32

int GetWindowTextW(HWND window, LPWSTR text, int capacity) {
  std::wstring value;
  if (!win32::GetControlText(window, &value)) {
    win32::WindowObject* w = win32::FindWindowObject(window);
    if (w == nullptr) return 0;
    // Windows that are not controls keep their text as the title.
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
  // Set first, so that an unknown window leaves the caller an empty string.
  text[0] = 0;
  std::wstring wide;
  if (!win32::GetControlText(window, &wide)) {
    win32::WindowObject* w = win32::FindWindowObject(window);
    if (w == nullptr) return 0;
    wide = w->title;
  }
  std::string narrow(wide.size() * 2 + 1, '\0');
  // The source length is passed explicitly, so the returned byte count includes no terminator.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                                        static_cast<int>(narrow.size()), nullptr, nullptr);
  // A failed conversion counts as 0 bytes and yields an empty string.
  const int n = std::min(std::max(bytes, 0), capacity - 1);
  std::memcpy(text, narrow.data(), static_cast<std::size_t>(n));
  text[n] = 0;
  return n;
}
