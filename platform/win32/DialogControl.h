#pragma once
// Internal to platform/win32 (not installed).
// What the dialog box and the system controls (push buttons, edit fields,
// list boxes) share: the records behind their handles, the control window
// procedure that handles what every kind has in common and hands the rest
// to its kind's file, and the painting and mouse routing of a window's
// controls, which a dialog and a plain window with controls both use.

#include <map>
#include <string>
#include <vector>

#include "platform/win32/DialogBox.h"

namespace win32 {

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

// Every live control, by handle.
std::map<HWND, Control>& ControlRecords();
// The dialogs whose loops run, innermost last.
std::vector<Dialog*>& OpenDialogs();
// The renderer SetDialogRenderer installed, or null.
const DialogRenderer* CurrentDialogRenderer();

Dialog* FindDialog(HWND h);
Control* FindControl(HWND h);
// The length of a terminated UTF-16 text; 0 for null.
int Length(LPCWSTR text);
// WM_COMMAND with the control's id and the notification code, to its parent.
void Notify(const Control& c, WORD code);
// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child);

// The window procedure of the three control classes.
LRESULT ControlProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
// What one kind does with a message that is not common to all kinds.
LRESULT ButtonMessage(Control& c, UINT m, WPARAM wp, LPARAM lp);
LRESULT EditMessage(Control& c, UINT m, WPARAM wp, LPARAM lp);
LRESULT ListBoxMessage(Control& c, int itemHeight, UINT m, WPARAM wp, LPARAM lp);

// The control of a parent's list under a point of its client area, or null.
HWND ControlAt(const Dialog& d, int x, int y);
// A mouse message of the parent, in the control's own coordinates.
void ForwardMouse(HWND control, UINT m, WPARAM wp, LPARAM lp);
// Hands the renderer the parent's visible controls.
void PaintControls(const Dialog& d);

}  // namespace win32
