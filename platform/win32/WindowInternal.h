#pragma once
// Internal to platform/win32 (not installed).
// What the window, queue and input files of the user interface share: the
// window records behind the handles. Not for use outside platform/win32.

#include <string>
#include <vector>

#include "platform/win32/Window.h"

namespace win32 {

struct WindowObject {
  HWND handle = nullptr;
  std::string className;
  UINT classStyle = 0;
  bool wideClass = false;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // a child window's parent
  int id = 0;             // a child window's control id (its menu argument)
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR userData = 0;
  std::wstring title;  // UTF-16 units
  SDL_Window* sdl = nullptr;
  // The client area in screen coordinates, as last told to the procedure.
  int x = 0, y = 0, width = 0, height = 0;
  // The normal (restored) client position and size.
  int normalX = 0, normalY = 0, normalWidth = 0, normalHeight = 0;
  WPARAM sizeKind = 0xFFFF;  // the WM_SIZE kind last sent; none yet
  bool moveSent = false;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool enabled = true;
  bool needsPaint = false;
  bool destroying = false;
  // Where the program last put the client area of a framed window, until
  // the window manager has framed it: a manager takes a new window's
  // position for its frame's, and the client would land lower and to the
  // right by the decoration, again at every new window.
  bool placing = false;
  int placeX = 0, placeY = 0;
  int placeTries = 0;
  bool corrected = false;  // a correction made, not yet seen in place
};

// The record of a live window, or null.
WindowObject* FindWindowObject(HWND window);
// Live top-level windows in creation order (handles, so that callbacks may
// destroy windows while the list is walked).
std::vector<HWND> TopLevelWindows();
// Calls the procedure of a live window; 0 for a dead one.
LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Tells the procedure about a new client position or size (WM_MOVE, WM_SIZE)
// when it differs from what it was last told. Used for the window's own
// calls and for the changes SDL reports.
void NoteClientMove(WindowObject* w, int x, int y);
// A move SDL reports: once the window manager's frame is known, a window it
// placed by its frame goes where the program put its client area.
void NoteReportedMove(WindowObject* w, int x, int y);
void NoteClientSize(WindowObject* w, int width, int height, WPARAM kind);

// Makes a window the active one (null: the program is no longer active).
void ActivateWindow(HWND window, bool setFocus);

// The system control classes, registered on first use; a control's text.
void RegisterControlClasses();
bool IsControlClass(const std::string& name);
bool SetControlText(HWND control, LPCWSTR text);
bool GetControlText(HWND control, std::wstring* text);
// The default processing of a plain window that has controls: painting them
// and the mouse on them; false for other windows and messages.
bool ControlParentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Drops what the queue holds for a window that is going away.
void ForgetWindowMessages(HWND window);
// Posts on behalf of the input translation (no broadcast to other programs).
void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win32
