/*
 * Keeps a Win32-style window system on top of SDL: a list of classes, a table of window records
 * keyed by handle, and the active and focus windows. Creating, showing, moving or activating a
 * window updates its record, drives the SDL window if it has one, and calls the window procedure
 * directly with the matching message. A procedure may destroy any window before it returns, so a
 * record must be looked up again after each such call before it is used. The tables have no lock
 * apart from the client origins, which other threads read.
 */
#include "platform/win32/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/InputState.h"
#include "platform/win32/LastError.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/SessionSignals.h"
#include "platform/win32/Utf8.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WindowInternal.h"

namespace win32 {
namespace {

// What a window takes over when it is created. Create copies these fields into the window's own
// record, so a later change of the window's procedure does not touch the class.
struct ClassRecord {
  std::string name;  // folded to lower case
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  bool wide = false;
};

// The frame that a caption style adds around the client area. The window
// manager draws its own, but the numbers keep outer and client sizes
// consistent for the program.
constexpr int kFrame = 3;
constexpr int kCaption = 20;

// Pointers into this vector, such as FindClass returns, go stale as soon as a class is added or
// removed.
std::vector<ClassRecord> gClasses;
// Owns the records. Each is allocated on its own, so a WindowObject pointer stays good while other
// windows come and go, and dies when DestroyWindow erases its entry.
std::map<HWND, std::unique_ptr<WindowObject>> gWindows;
// Creation order, newest last, children included. Searches for the next active window and for the
// window under a point walk it backwards; raising a window does not move it here.
std::vector<HWND> gOrder;
std::map<unsigned, HWND> gBySdlId;
// Handles are plain numbers that are never dereferenced: 0x10000, 0x10002 and so on. They are not
// reused, so an old handle finds nothing instead of some newer window.
std::uintptr_t gNextHandle = 0x10000;
// Null while no window of the program is active, and also for a moment inside ActivateWindow while
// the old window hears that it is losing activation.
HWND gActive = nullptr;
HWND gFocus = nullptr;
// Client origins on the screen, also read by other threads (the cursor
// thread converts the pointer position with ScreenToClient).
std::mutex gOriginLock;
std::map<HWND, POINT> gOrigins;
std::thread::id gVideoThread;

void SetOrigin(HWND window, int x, int y) {
  std::lock_guard guard(gOriginLock);
  gOrigins[window] = POINT{x, y};
}

// Copies the origin out under the lock, so the caller never holds a reference into the map. An
// unknown window leaves *origin untouched.
bool GetOrigin(HWND window, POINT* origin) {
  std::lock_guard guard(gOriginLock);
  auto it = gOrigins.find(window);
  if (it == gOrigins.end()) return false;
  *origin = it->second;
  return true;
}

// Folds ASCII letters only and ignores the locale, so class names match the same way on every
// system.
std::string Fold(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Class names are stored narrow for both kinds of caller. Units from 0x80 up become '?', and null
// gives an empty name, which AddClass refuses.
std::string NarrowName(LPCWSTR name) {
  std::string s;
  for (; name != nullptr && *name != 0; ++name) s += static_cast<char>(*name < 0x80 ? *name : '?');
  return s;
}

// Null must be caught first, as a string cannot be built from it; a window without a title thus
// gets an empty one.
std::wstring WideFromAnsi(LPCSTR text) { return text == nullptr ? std::wstring() : Utf8ToUtf16(AnsiToUtf8(text)); }

std::wstring WideFromUnits(LPCWSTR text) {
  std::wstring s;
  for (; text != nullptr && *text != 0; ++text) s += *text;
  return s;
}

ClassRecord* FindClass(const std::string& name) {
  std::string key = Fold(name);
  for (ClassRecord& c : gClasses)
    if (c.name == key) return &c;
  return nullptr;
}

// Names are unique regardless of case. The atom is made from the length of the list after the
// insertion, so the first class gets 0xC001; zero means failure, with the reason in the last
// error. Windows are created by name, not by atom.
ATOM AddClass(const std::string& name, UINT style, WNDPROC proc, HINSTANCE instance, bool wide) {
  if (name.empty() || proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindClass(name) != nullptr) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  gClasses.push_back({Fold(name), style, proc, instance, wide});
  return static_cast<ATOM>(0xC000 + gClasses.size());
}

// Any one bit of WS_CAPTION is enough here, whereas FrameOf wants all of them for a caption. A
// WS_BORDER window therefore gets an SDL window with the one-pixel frame, and a plain child or a
// style with none of these bits gets no SDL window.
bool HasSdlWindow(DWORD style) { return (style & WS_CHILD) == 0 && (style & (WS_CAPTION | WS_POPUP)) != 0; }

// The frame offsets of a style: client = outer shrunk by these.
RECT FrameOf(DWORD style) {
  // WS_CAPTION contains the WS_BORDER bit, so this test compares the whole mask and has to come
  // before the border test. The left and top values are negative: a caption gives {-3, -23, 3, 3},
  // which makes the outer rectangle 6 wider and 26 higher than the client area.
  if ((style & WS_CAPTION) == WS_CAPTION) return RECT{-kFrame, -(kFrame + kCaption), kFrame, kFrame};
  if ((style & WS_BORDER) != 0) return RECT{-1, -1, 1, 1};
  return RECT{0, 0, 0, 0};
}

// Builds the record, makes the SDL window if the style calls for one, enters both in the tables
// and only then sends the creation messages, so that the procedure can already use its handle. The
// sizes passed in are outer ones, the record holds client ones. Returns null if a step fails or if
// the window was destroyed by its own procedure along the way.
HWND Create(DWORD exStyle, const std::string& className, const std::wstring& title, DWORD style, int x, int y,
            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  ClassRecord* cls = FindClass(className);
  // Control classes are registered on first use. The second lookup is needed because the first one
  // found nothing to point at.
  if (cls == nullptr && IsControlClass(className)) {
    RegisterControlClasses();
    cls = FindClass(className);
  }
  if (cls == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  auto w = std::make_unique<WindowObject>();
  w->handle = reinterpret_cast<HWND>(gNextHandle);
  gNextHandle += 2;
  w->className = cls->name;
  w->classStyle = cls->style;
  w->wideClass = cls->wide;
  w->proc = cls->proc;
  w->instance = instance;
  if ((style & WS_CHILD) != 0) {
    w->parent = parent;
    // For a child window the menu argument carries its numeric id, as in Windows.
    w->id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
  }
  // Visibility lives in the record's visible flag alone. GetWindowLongPtrW adds the bit back when
  // the style is read, and the ShowWindow call at the end of Create acts on the caller's request.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->title = title;
  const RECT frame = FrameOf(style);
  if (x == CW_USEDEFAULT) x = 64;
  if (y == CW_USEDEFAULT) y = 64;
  if (width == CW_USEDEFAULT) width = 640;
  if (height == CW_USEDEFAULT) height = 480;
  // Subtracting the negative left and top moves inward. With a caption, the default 64, 64, 640 x
  // 480 becomes a client area at 67, 87 of 634 x 454; a size smaller than the frame ends at zero.
  w->x = x - frame.left;
  w->y = y - frame.top;
  w->width = std::max(0, width - (frame.right - frame.left));
  w->height = std::max(0, height - (frame.bottom - frame.top));
  w->normalX = w->x;
  w->normalY = w->y;
  w->normalWidth = w->width;
  w->normalHeight = w->height;
  // A popup with a parent passes the style test but still gets no SDL window, because only
  // parentless windows do.
  if (HasSdlWindow(style) && parent == nullptr) {
    if (!EnsureVideo()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Created hidden, so nothing appears before the procedure has accepted the window; ShowWindow
    // brings it up.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    if ((exStyle & WS_EX_TOPMOST) != 0) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // SDL is asked for at least one pixel each way, while the record may keep a size of zero.
    w->sdl =
        SDL_CreateWindow(Utf16ToUtf8(title).c_str(), w->x, w->y, std::max(1, w->width), std::max(1, w->height), flags);
    if (w->sdl == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    gBySdlId[SDL_GetWindowID(w->sdl)] = w->handle;
    // A window manager's frame can shift the client area from where it was asked to be. For framed
    // windows this arms the correction that NoteReportedMove carries out; borderless ones have
    // nothing to correct.
    w->placing = (flags & SDL_WINDOW_BORDERLESS) == 0;
    w->placeTries = 0;
    w->placeX = w->x;
    w->placeY = w->y;
  }
  HWND handle = w->handle;
  // Taken before the move below. The object itself stays where it is, so the pointer remains valid
  // once the map owns it.
  WindowObject* record = w.get();
  SetOrigin(handle, w->x, w->y);
  gWindows[handle] = std::move(w);
  gOrder.push_back(handle);

  // The structure lists height before width and y before x. It carries the outer geometry with the
  // defaults filled in, and the style with WS_VISIBLE still in it.
  CREATESTRUCTW cs{
      param,   instance, menu, parent, height, width, y, x, static_cast<LONG>(style), record->title.c_str(),
      nullptr, exStyle};
  const LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
  // The two messages refuse differently: WM_NCCREATE with 0, WM_CREATE with -1. If the first
  // refuses, the second is not sent.
  if (CallWindowProcedure(handle, WM_NCCREATE, 0, csParam) == 0 ||
      CallWindowProcedure(handle, WM_CREATE, 0, csParam) == -1) {
    DestroyWindow(handle);
    // Set after the destruction, so that an error code left by the clean-up does not hide this
    // one.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The creation messages may have ended the window even without a refusal, hence the new lookup.
  // The same holds for the IsWindow tests that follow.
  if (WindowObject* again = FindWindowObject(handle)) {
    NoteClientSize(again, again->width, again->height, SIZE_RESTORED);
    NoteClientMove(again, again->x, again->y);
  }
  if ((style & WS_VISIBLE) != 0 && IsWindow(handle)) ShowWindow(handle, SW_SHOW);
  return IsWindow(handle) ? handle : nullptr;
}

// After the active window went away or was hidden: the newest visible
// top-level window takes over, or the program is no longer active.
void ActivateNext(HWND leaving) {
  // The leaving window is skipped by handle, because during its destruction it can still be marked
  // visible. Minimized windows and those without an SDL window are passed over as well.
  for (auto it = gOrder.rbegin(); it != gOrder.rend(); ++it) {
    WindowObject* w = FindWindowObject(*it);
    if (*it != leaving && w != nullptr && w->visible && !w->minimized && w->sdl != nullptr && !w->destroying) {
      ActivateWindow(*it, true);
      return;
    }
  }
  ActivateWindow(nullptr, false);
}

// Does nothing, and sends nothing, for a window already in its normal state. The flags are cleared
// before the size is noted, so a procedure that asks during WM_SIZE sees a restored window.
void Restore(WindowObject* w) {
  if (!w->minimized && !w->maximized) return;
  w->minimized = false;
  w->maximized = false;
  if (w->sdl != nullptr) SDL_RestoreWindow(w->sdl);
  NoteClientSize(w, w->normalWidth, w->normalHeight, SIZE_RESTORED);
}

// Shared by the narrow and the wide entry point. Painting and left-button messages are first
// offered to the controls through ControlParentMessage; a nonzero answer means the message has
// been dealt with.
LRESULT DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_PAINT || message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_LBUTTONUP) &&
      ControlParentMessage(window, message, wParam, lParam))
    return 0;
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(window); return 0;
    // Clears the pending paint. Without it, a program that leaves WM_PAINT to the default would
    // stay marked as needing one.
    case WM_PAINT: ValidateRect(window, nullptr); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION: return TRUE;
    case WM_SYSKEYDOWN:
      // Alt+F4 takes the long way: WM_SYSCOMMAND, then WM_CLOSE, then DestroyWindow. The program's
      // procedure can step in at either message, for instance to ask before closing.
      if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & KF_ALTDOWN_BIT) != 0)
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The mask makes 0xF063 match SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageW(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;
      }
      return 0;
    default: return 0;
  }
}

}  // namespace

// The test for a live handle: null, unknown and destroyed handles all give null. The pointer must
// not be kept across a call that can run a window procedure.
WindowObject* FindWindowObject(HWND window) {
  auto it = gWindows.find(window);
  return it == gWindows.end() ? nullptr : it->second.get();
}

// Returns a copy, so a caller can loop over it while procedures create and destroy windows. An
// entry may be dead by the time it is reached.
std::vector<HWND> TopLevelWindows() { return gOrder; }

// Runs the procedure at once, bypassing any queue. A dead window answers 0, and the record is not
// touched after the call because the procedure may have freed it.
LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr || w->proc == nullptr) return 0;
  return w->proc(window, message, wParam, lParam);
}

// Takes client coordinates. An unchanged position is dropped once a first WM_MOVE has gone out.
// The record and the shared origin are updated before the message, so a procedure that converts
// points during WM_MOVE gets the new place; w may be gone on return.
void NoteClientMove(WindowObject* w, int x, int y) {
  if (w->moveSent && w->x == x && w->y == y) return;
  w->x = x;
  w->y = y;
  w->moveSent = true;
  SetOrigin(w->handle, x, y);
  // The normal position is what GetWindowPlacement reports, so a move made while minimized or
  // maximized must not overwrite it.
  if (!w->minimized && !w->maximized) {
    w->normalX = x;
    w->normalY = y;
  }
  CallWindowProcedure(w->handle, WM_MOVE, 0, MAKELPARAM(x, y));
}

// Takes a position reported for the SDL window and passes on the one to believe. While a framed
// window is being placed, it compares the report with the wanted position and asks SDL again if
// they differ; the client position then goes to NoteClientMove.
void NoteReportedMove(WindowObject* w, int x, int y) {
  if (w->sdl != nullptr) {
    if (w->placing) {
      int top = 0, left = 0;
      const bool framed =
          SDL_GetWindowBordersSize(w->sdl, &top, &left, nullptr, nullptr) == 0 && (top > 0 || left > 0);
      // SDL now knows the frame and takes it off the position it asks for.
      // A manager still placing the window it has just mapped may let the
      // first request pass unheeded: a few are made, one per report.
      if (x == w->placeX && y == w->placeY) {
        // The window stands where it was wanted, so from now on moves are taken as reported and
        // not pulled back.
        w->placing = false;
      } else if (framed && ++w->placeTries <= 4) {
        // Four requests at most; the fifth mismatched report with a known frame leaves the window
        // where the manager put it. Reports that arrive before the frame is known use up no try.
        SDL_SetWindowPosition(w->sdl, w->placeX, w->placeY);
        w->corrected = true;
      }
    }
    // After a correction, the place as SDL holds it: a report still queued
    // from before is out of date, and the corrected place, being the one SDL
    // asked for, is not reported again.
    if (w->corrected) {
      SDL_GetWindowPosition(w->sdl, &x, &y);
      if (x == w->placeX && y == w->placeY) w->corrected = false;
    }
  }
  NoteClientMove(w, x, y);
}

// Records a client size and sends WM_SIZE only when the size or the kind has changed. Minimizing
// keeps the old width and height in the record and sends zeros. As with a move, w may be gone on
// return.
void NoteClientSize(WindowObject* w, int width, int height, WPARAM kind) {
  if (kind == SIZE_MINIMIZED) {
    if (w->sizeKind == SIZE_MINIMIZED) return;
    w->sizeKind = kind;
    CallWindowProcedure(w->handle, WM_SIZE, kind, 0);
    return;
  }
  if (w->sizeKind == kind && w->width == width && w->height == height) return;
  w->width = width;
  w->height = height;
  w->sizeKind = kind;
  // Only a restored size becomes the normal one, which is what Restore goes back to after
  // maximizing.
  if (kind == SIZE_RESTORED) {
    w->normalWidth = width;
    w->normalHeight = height;
  }
  CallWindowProcedure(w->handle, WM_SIZE, kind, MAKELPARAM(width, height));
}

// Moves activation and, if wanted, the focus. Going from A to B, A gets WM_ACTIVATE with
// WA_INACTIVE and B's handle, B gets WA_ACTIVE and A's handle, then A loses the focus and B gains
// it. WM_ACTIVATEAPP is sent only when the program as a whole becomes active or inactive. A null
// window means that none is active; a dead handle is ignored.
void ActivateWindow(HWND window, bool setFocus) {
  if (window != nullptr && FindWindowObject(window) == nullptr) return;
  const HWND old = gActive;
  if (window != old) {
    if (old == nullptr && window != nullptr)
      for (HWND h : TopLevelWindows()) CallWindowProcedure(h, WM_ACTIVATEAPP, TRUE, 0);
    if (old != nullptr) {
      // Cleared before the message, so GetActiveWindow does not name the old window while it is
      // being told to let go.
      gActive = nullptr;
      CallWindowProcedure(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    }
    if (window == nullptr && old != nullptr)
      for (HWND h : TopLevelWindows()) CallWindowProcedure(h, WM_ACTIVATEAPP, FALSE, 0);
    gActive = window;
    if (window != nullptr)
      CallWindowProcedure(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  }
  // With setFocus false an existing focus stays where it is, so a focused control keeps it when
  // its window becomes active. With no active window nothing has the focus.
  const HWND newFocus = window == nullptr ? nullptr : (setFocus || gFocus == nullptr ? window : gFocus);
  if (newFocus != gFocus) {
    const HWND oldFocus = gFocus;
    // Set before both messages, so GetFocus already gives the new window inside either handler.
    gFocus = newFocus;
    if (oldFocus != nullptr) CallWindowProcedure(oldFocus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(newFocus), 0);
    if (newFocus != nullptr) CallWindowProcedure(newFocus, WM_SETFOCUS, reinterpret_cast<WPARAM>(oldFocus), 0);
  }
}

SDL_Window* GetSDLWindow(HWND window) {
  WindowObject* w = FindWindowObject(window);
  return w == nullptr ? nullptr : w->sdl;
}

HWND WindowFromSDLId(unsigned sdlWindowId) {
  auto it = gBySdlId.find(sdlWindowId);
  return it == gBySdlId.end() ? nullptr : it->second;
}

namespace {

// A variable that is set but empty counts as not set.
bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != 0;
}

// Why video did not start, kept apart from SDL's error text, which later
// calls overwrite.
std::string gVideoError;

}  // namespace

// Brings SDL video up on the first call and is cheap to repeat. On failure VideoError holds the
// reason, and the next call tries again.
bool EnsureVideo() {
  // A closed window is a WM_CLOSE for the program to answer, not a quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A termination signal ends the session, not a window.
  InstallSessionSignals();
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      gVideoError = SDL_GetError();
      return false;
    }
    // With no display to reach, SDL falls back to a driver that shows
    // nothing: the program would run unseen until killed. Those drivers run
    // only when asked for by name (tests and headless runs).
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver != nullptr && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (invisible && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
      // Shutting the subsystem down makes SDL_WasInit report 0 again; otherwise the next call
      // would take the unseen driver for a working display.
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY"))
        gVideoError = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      else
        gVideoError = std::string("the display ") + std::getenv(Named("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY") +
                      " could not be opened";
      return false;
    }
  }
  // Each successful call records its own thread, so the latest caller counts as the video thread.
  gVideoThread = std::this_thread::get_id();
  return true;
}

std::string VideoError() { return gVideoError; }

bool OnVideoThread() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && std::this_thread::get_id() == gVideoThread; }

}  // namespace win32

using win32::FindWindowObject;
using win32::WindowObject;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  // A small integer in place of the name is an atom. Classes are kept by text here, so it is
  // refused before it could be read as a pointer.
  if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName)) return 0;
  return win32::AddClass(wc->lpszClassName, wc->style, wc->lpfnWndProc, wc->hInstance, false);
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName)) return 0;
  return win32::AddClass(win32::NarrowName(wc->lpszClassName), wc->style, wc->lpfnWndProc, wc->hInstance, true);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  if (className == nullptr || IS_INTRESOURCE(className)) return FALSE;
  // Window records hold the folded class name, so the key has to be folded before it is compared
  // with them.
  const std::string key = win32::Fold(className);
  for (auto& [h, w] : win32::gWindows)
    if (w->className == key) return FALSE;  // still in use
  auto it = std::find_if(win32::gClasses.begin(), win32::gClasses.end(),
                         [&](const win32::ClassRecord& c) { return c.name == key; });
  if (it == win32::gClasses.end()) return FALSE;
  win32::gClasses.erase(it);
  return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (className == nullptr || IS_INTRESOURCE(className)) return nullptr;
  return win32::Create(exStyle, className, win32::WideFromAnsi(windowName), style, x, y, width, height, parent, menu,
                       instance, param);
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (className == nullptr || IS_INTRESOURCE(className)) return nullptr;
  return win32::Create(exStyle, win32::NarrowName(className), win32::WideFromUnits(windowName), style, x, y, width,
                       height, parent, menu, instance, param);
}

// Ends a window in a fixed order: capture, activation and focus are given up, WM_DESTROY is sent,
// the children are destroyed, WM_NCDESTROY is sent, and only then are the SDL window and the
// record freed. The handle therefore stays valid for both messages. The destroying flag makes a
// second call from inside a handler fail instead of starting over.
BOOL DestroyWindow(HWND window) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr || w->destroying) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->destroying = true;
  if (GetCapture() == window) ReleaseCapture();
  // Handing over activation runs other procedures. The destroying flag is already set, so this
  // window cannot be chosen again.
  if (win32::gActive == window) win32::ActivateNext(window);
  if (win32::gFocus == window) win32::gFocus = nullptr;
  win32::CallWindowProcedure(window, WM_DESTROY, 0, 0);
  // Its children go with it once it has heard of its end; left behind, they
  // would stay on show with nothing to paint them into.
  std::vector<HWND> children;
  // Collected first, because each recursive call removes entries from gOrder and would upset a
  // loop over it.
  for (HWND h : win32::gOrder)
    if (WindowObject* c = FindWindowObject(h); c != nullptr && c->parent == window) children.push_back(h);
  for (HWND child : children) DestroyWindow(child);
  win32::CallWindowProcedure(window, WM_NCDESTROY, 0, 0);
  win32::ForgetWindowMessages(window);
  // The procedures called above may have changed the tables, so the record is fetched again before
  // its SDL window is released.
  w = FindWindowObject(window);
  if (w != nullptr && w->sdl != nullptr) {
    // The id has to be read while the SDL window still exists.
    win32::gBySdlId.erase(SDL_GetWindowID(w->sdl));
    SDL_DestroyWindow(w->sdl);
  }
  win32::gOrder.erase(std::remove(win32::gOrder.begin(), win32::gOrder.end(), window), win32::gOrder.end());
  win32::gWindows.erase(window);
  {
    std::lock_guard guard(win32::gOriginLock);
    win32::gOrigins.erase(window);
  }
  return TRUE;
}

BOOL IsWindow(HWND window) { return FindWindowObject(window) != nullptr ? TRUE : FALSE; }

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return win32::DefaultProcedure(window, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return win32::DefaultProcedure(window, message, wParam, lParam);
}

// Returns whether the window was visible before, not whether the call worked. Hiding hands
// activation on; any other command first makes the window visible, then applies its minimized,
// maximized or normal state, and last activates it where that is wanted.
BOOL ShowWindow(HWND window, int command) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr) return FALSE;
  const BOOL wasVisible = w->visible ? TRUE : FALSE;
  if (command == SW_HIDE) {
    if (!w->visible) return wasVisible;
    w->visible = false;
    if (w->sdl != nullptr) SDL_HideWindow(w->sdl);
    win32::CallWindowProcedure(window, WM_SHOWWINDOW, FALSE, 0);
    if (win32::gActive == window) win32::ActivateNext(window);
    return wasVisible;
  }
  if (!w->visible) {
    w->visible = true;
    if (w->sdl != nullptr) win32::ShowSdlWindow(w->sdl);
    win32::CallWindowProcedure(window, WM_SHOWWINDOW, TRUE, 0);
    // WM_SHOWWINDOW may have destroyed the window.
    if ((w = FindWindowObject(window)) == nullptr) return wasVisible;
    w->needsPaint = true;
  }
  // Disabled windows and windows without an SDL window are shown but not activated.
  bool activate = w->sdl != nullptr && w->enabled;
  switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (!w->minimized) {
        // Set before ActivateNext runs, which then passes over this window.
        w->minimized = true;
        if (w->sdl != nullptr) SDL_MinimizeWindow(w->sdl);
        win32::NoteClientSize(w, w->width, w->height, SIZE_MINIMIZED);
      }
      if (win32::gActive == window) win32::ActivateNext(window);
      return wasVisible;
    case SW_MAXIMIZE:
      if (!w->maximized) {
        w->minimized = false;
        w->maximized = true;
        if (w->sdl != nullptr) SDL_MaximizeWindow(w->sdl);
        int cw = w->width, ch = w->height;
        if (w->sdl != nullptr) SDL_GetWindowSize(w->sdl, &cw, &ch);
        win32::NoteClientSize(w, cw, ch, SIZE_MAXIMIZED);
      }
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: win32::Restore(w); break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: activate = false; break;
    default: break;
  }
  // The size messages sent in the switch may have ended the window. Handles are not reused, so a
  // live handle means that w is still the same record.
  if (activate && IsWindow(window)) {
    if (w->sdl != nullptr) SDL_RaiseWindow(w->sdl);
    win32::ActivateWindow(window, true);
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
  WindowObject* w = FindWindowObject(window);
  return w != nullptr && w->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  WindowObject* w = FindWindowObject(window);
  return w != nullptr && w->minimized ? TRUE : FALSE;
}

// Takes outer coordinates and converts them to client ones with the frame of the current style.
// The size is applied before the position, and the record is fetched again after each since both
// send messages. If the window dies on the way the call still returns TRUE.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr) return FALSE;
  const RECT frame = win32::FrameOf(w->style);
  if ((flags & SWP_NOZORDER) == 0 && w->sdl != nullptr) {
    if (insertAfter == HWND_TOPMOST) SDL_SetWindowAlwaysOnTop(w->sdl, SDL_TRUE);
    if (insertAfter == HWND_NOTOPMOST) SDL_SetWindowAlwaysOnTop(w->sdl, SDL_FALSE);
  }
  if ((flags & SWP_NOSIZE) == 0) {
    const int width = std::max(0, cx - (frame.right - frame.left));
    const int height = std::max(0, cy - (frame.bottom - frame.top));
    if (w->sdl != nullptr) SDL_SetWindowSize(w->sdl, std::max(1, width), std::max(1, height));
    // While minimized, no WM_SIZE goes out and the recorded size stays as it is.
    if (!w->minimized) win32::NoteClientSize(w, width, height, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
  }
  if ((w = FindWindowObject(window)) == nullptr) return TRUE;
  if ((flags & SWP_NOMOVE) == 0) {
    if (w->sdl != nullptr) SDL_SetWindowPosition(w->sdl, x - frame.left, y - frame.top);
    // Moves the target of the placement correction too; otherwise NoteReportedMove could pull the
    // window back to where it was created.
    w->placeX = x - frame.left;
    w->placeY = y - frame.top;
    win32::NoteClientMove(w, x - frame.left, y - frame.top);
  }
  if ((w = FindWindowObject(window)) == nullptr) return TRUE;
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
  if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(window, SW_HIDE);
  if ((flags & SWP_NOREDRAW) == 0 && (w = FindWindowObject(window)) != nullptr) w->needsPaint = w->visible;
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // The null insertAfter has no effect, since SWP_NOZORDER keeps it from being looked at.
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr || placement == nullptr) return FALSE;
  const RECT frame = win32::FrameOf(w->style);
  placement->flags = 0;
  placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // Adds the frame back to the normal client area. A client at 67, 87 of 634 x 454 gives 64, 64,
  // 704, 544, the outer 640 x 480 that Create started from.
  placement->rcNormalPosition =
      RECT{w->normalX + frame.left, w->normalY + frame.top, w->normalX + w->normalWidth + frame.right,
           w->normalY + w->normalHeight + frame.bottom};
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = w->minimized ? RECT{0, 0, 0, 0} : RECT{0, 0, w->width, w->height};
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  const RECT frame = win32::FrameOf(w->style);
  *rect = RECT{w->x + frame.left, w->y + frame.top, w->x + w->width + frame.right, w->y + w->height + frame.bottom};
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// Grows a client rectangle to the outer one: 0, 0, 640, 480 with a caption becomes -3, -23, 643,
// 483. The menu flag and the extended style have no influence.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
  if (rect == nullptr) return FALSE;
  const RECT frame = win32::FrameOf(style);
  rect->left += frame.left;
  rect->top += frame.top;
  rect->right += frame.right;
  rect->bottom += frame.bottom;
  return TRUE;
}

// Reads only the locked origins and not the window table, so threads other than the window's own
// can call it.
BOOL ClientToScreen(HWND window, POINT* point) {
  POINT origin;
  if (point == nullptr || !win32::GetOrigin(window, &origin)) return FALSE;
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  POINT origin;
  if (point == nullptr || !win32::GetOrigin(window, &origin)) return FALSE;
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

HWND WindowFromPoint(POINT point) {
  // Newest window first. Right and bottom edges are outside, so two windows side by side never
  // both claim a point.
  for (auto it = win32::gOrder.rbegin(); it != win32::gOrder.rend(); ++it) {
    RECT r;
    WindowObject* w = FindWindowObject(*it);
    if (w == nullptr || !w->visible || w->minimized || w->sdl == nullptr || !GetWindowRect(*it, &r)) continue;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return *it;
  }
  return nullptr;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) { return SetWindowTextW(window, win32::WideFromAnsi(text).c_str()); }

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr) return FALSE;
  // Controls get the first chance to take the text; when one does, the title is left alone.
  if (win32::SetControlText(window, text)) return TRUE;
  w->title = win32::WideFromUnits(text);
  if (w->sdl != nullptr) SDL_SetWindowTitle(w->sdl, win32::Utf16ToUtf8(w->title).c_str());
  return TRUE;
}

// Changes the record only: a new style alters later frame calculations but not the SDL window.
// Returns the previous value, which for GWLP_WNDPROC lets the new procedure pass messages on to
// the old one.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      break;
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(w->style);
      // Setting WS_VISIBLE here shows nothing; visibility changes through ShowWindow.
      w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
      break;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
  // The old value may well be 0, so clearing the error lets the caller tell that from a failure.
  SetLastError(ERROR_SUCCESS);
  return old;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) { return SetWindowLongPtrW(window, index, value); }

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_USERDATA: return w->userData;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) { return GetWindowLongPtrW(window, index); }

HWND GetActiveWindow() { return win32::gActive; }
HWND GetForegroundWindow() { return win32::gActive; }

BOOL SetForegroundWindow(HWND window) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr || w->sdl == nullptr || !w->visible) return FALSE;
  SDL_RaiseWindow(w->sdl);
  win32::ActivateWindow(window, true);
  return TRUE;
}

HWND SetActiveWindow(HWND window) {
  HWND old = win32::gActive;
  if (FindWindowObject(window) != nullptr) win32::ActivateWindow(window, true);
  return old;
}

HWND GetFocus() { return win32::gFocus; }

// Null takes the focus away without changing the active window. Any other window goes through
// ActivateWindow, which makes it active as well. A disabled or dead window gives null and changes
// nothing.
HWND SetFocus(HWND window) {
  HWND old = win32::gFocus;
  if (window == nullptr) {
    if (old != nullptr) {
      win32::gFocus = nullptr;
      win32::CallWindowProcedure(old, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr || !w->enabled) return nullptr;
  win32::ActivateWindow(window, true);
  return old;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr) return FALSE;
  const BOOL wasDisabled = w->enabled ? FALSE : TRUE;
  // The comparison reduces any nonzero BOOL to true, so WM_ENABLE goes out only on a real change.
  if (w->enabled != (enable != FALSE)) {
    w->enabled = enable != FALSE;
    win32::CallWindowProcedure(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  WindowObject* w = FindWindowObject(window);
  return w != nullptr && w->enabled ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
  if (callback == nullptr) return FALSE;
  // Walks a copy of the list, so a callback may destroy windows; those already gone are skipped.
  for (HWND h : win32::TopLevelWindows())
    if (IsWindow(h) && !callback(h, param)) break;
  return TRUE;
}

// Regions are not tracked: the whole window is marked, whatever rectangle is given, and a hidden
// window is left unmarked. Null marks all visible windows.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  if (window == nullptr) {
    for (auto& [h, w] : win32::gWindows) w->needsPaint = w->visible;
    return TRUE;
  }
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr) return FALSE;
  w->needsPaint = w->visible;
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr) return FALSE;
  w->needsPaint = false;
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr) return FALSE;
  // Sends WM_PAINT directly if one is due. The mark is cleared by BeginPaint or ValidateRect
  // inside the handler, not here.
  if (w->needsPaint) win32::CallWindowProcedure(window, WM_PAINT, 0, 0);
  return TRUE;
}

// There is no drawing through device contexts here: the display presents
// its surfaces itself, so the paint context is empty.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  WindowObject* w = FindWindowObject(window);
  if (w == nullptr || paint == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  paint->rcPaint = RECT{0, 0, w->width, w->height};
  w->needsPaint = false;
  return nullptr;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*) { return IsWindow(window); }

// Answers only the work area query, from SDL's first display, starting video if needed. SDL gives
// a size and RECT wants edges: x 0, y 30, 1920 x 1050 becomes 0, 30, 1920, 1080.
BOOL SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT) {
  if (action != SPI_GETWORKAREA || pvParam == nullptr || !win32::EnsureVideo()) return FALSE;
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) return FALSE;
  *static_cast<RECT*>(pvParam) = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
  return TRUE;
}
