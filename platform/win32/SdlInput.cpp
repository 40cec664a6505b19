/*
 * Turns each SDL event into changes of the shared input state and into messages posted to the
 * program's windows. TranslateSdlEvent picks a handler by event type; key and button handlers
 * record the new state first, because modifier flags and MK_ bits are read back from it when the
 * message is built. Mouse points pass through screen coordinates, so that a capturing window gets
 * them relative to itself. Window events update the WindowObject directly and may run the window
 * procedure, after which the object has to be looked up again.
 */
#include "platform/win32/SdlInput.h"

#include <SDL.h>

#include <atomic>

#include "platform/win32/CodePage.h"
#include "platform/win32/InputState.h"
#include "platform/win32/Utf8.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WindowInternal.h"

namespace win32 {

namespace {

// Here scancode is SDL's key position and is what a lookup matches, while scanCode is the number
// that goes into the lParam of key messages.
struct KeyRow {
  SDL_Scancode scancode;
  int virtualKey;
  int scanCode;
  bool extended;
};

// The rows come from KeyTable.inc, expanded through VIREO_KEY. KeyFromSdl searches from the top,
// so the first row with a given scancode wins.
constexpr KeyRow kKeys[] = {
#define VIREO_KEY(sdl, vk, scan, ext) {SDL_SCANCODE_##sdl, vk, scan, ext != 0},
#include "platform/win32/KeyTable.inc"
#undef VIREO_KEY
};

// A zero in down marks a button that has no message of its own: its state is tracked, but
// TranslateButton posts nothing for it.
struct ButtonRow {
  Uint8 sdl;
  UINT down, up, doubleClick;
  WPARAM mk;
  int virtualKey;
};

constexpr ButtonRow kButtons[] = {
    {SDL_BUTTON_LEFT, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON, VK_LBUTTON},
    {SDL_BUTTON_RIGHT, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON, VK_RBUTTON},
    {SDL_BUTTON_MIDDLE, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON, VK_MBUTTON},
    {SDL_BUTTON_X1, 0, 0, 0, MK_XBUTTON1, VK_XBUTTON1},
    {SDL_BUTTON_X2, 0, 0, 0, MK_XBUTTON2, VK_XBUTTON2},
};

// Built from the tracked key state, not from the event, so a button change has to be recorded
// before this is called. A left press then carries MK_LBUTTON in its own message, and the matching
// release does not.
WPARAM MouseKeyState() {
  WPARAM mk = 0;
  for (const ButtonRow& b : kButtons)
    if (IsKeyDown(b.virtualKey)) mk |= b.mk;
  if (IsKeyDown(VK_SHIFT)) mk |= MK_SHIFT;
  if (IsKeyDown(VK_CONTROL)) mk |= MK_CONTROL;
  return mk;
}

// Left and right modifiers are kept apart and the shared code follows both.
void SetModifier(int vk, bool isRight, bool down) {
  int left = 0, right = 0;
  switch (vk) {
    case VK_SHIFT:
      left = VK_LSHIFT;
      right = VK_RSHIFT;
      break;
    case VK_CONTROL:
      left = VK_LCONTROL;
      right = VK_RCONTROL;
      break;
    case VK_MENU:
      left = VK_LMENU;
      right = VK_RMENU;
      break;
    default: SetKeyDown(vk, down); return;
  }
  SetKeyDown(isRight ? right : left, down);
  // The side-neutral key stays down while either side is held: with both Shift keys pressed,
  // releasing the left one leaves VK_SHIFT down.
  SetKeyDown(vk, IsKeyDown(left) || IsKeyDown(right));
}

// The window keys go to: the focus window when it is ours, else the one SDL
// names.
HWND KeyTarget(Uint32 sdlWindowId) {
  HWND focus = GetFocus();
  if (focus != nullptr) return focus;
  // Without a focus window this may still be null, for an SDL window that is not in the window
  // table; callers check for it.
  return WindowFromSDLId(sdlWindowId);
}

// Posts one UTF-16 unit in the form the target's class expects. A window that is already gone gets
// nothing.
void PostChar(HWND target, UINT message, WCHAR unit, LPARAM lParam) {
  WindowObject* w = FindWindowObject(target);
  if (w == nullptr) return;
  WPARAM wParam = static_cast<WPARAM>(unit) & 0xFFFF;
  if (!w->wideClass) {
    // A window of a narrow class receives its characters in the ANSI code page.
    unsigned char byte = '?';
    // The '?' set above is what the window receives if the conversion writes no byte.
    WideToCodePage(GetACP(), unit, &byte);
    wParam = byte;
  }
  PostInputMessage(target, message, wParam, lParam);
}

// Records the key, posts the key message, and then posts a character for those keys that produce
// one without SDL text input. The state is updated even when no window can take the message, so
// later IsKeyDown calls stay right.
void TranslateKey(const SDL_KeyboardEvent& e) {
  const KeyInfo key = KeyFromSdl(e.keysym.scancode, e.keysym.sym);
  if (key.virtualKey == 0) return;
  const bool down = e.state == SDL_PRESSED;
  // Read before SetModifier, which clears VK_MENU when the last Alt key is released. That release
  // would otherwise not count as a system key.
  const bool altBefore = IsKeyDown(VK_MENU);
  // Right Shift is recognised by its scancode; for Ctrl and Alt the extended flag tells the right
  // key from the left.
  SetModifier(key.virtualKey, key.extended || e.keysym.scancode == SDL_SCANCODE_RSHIFT, down);
  NoteInput();
  // Released keys count as system keys when Alt was held, but the Alt bit
  // says whether Alt is down now (not after Alt itself is released).
  const bool alt = IsKeyDown(VK_MENU);
  const bool ctrl = IsKeyDown(VK_CONTROL);
  // Ctrl together with Alt gives ordinary key messages, while F10 is a system key whatever
  // modifiers are held.
  const bool system = ((down ? alt : altBefore) && !ctrl) || key.virtualKey == VK_F10;
  // The 1 is the repeat count; the scan code is cut to its eight-bit field so that it cannot spill
  // into the flags above it.
  LPARAM lParam = 1 | (static_cast<LPARAM>(key.scanCode & 0xFF) << KF_SCAN_SHIFT);
  if (key.extended) lParam |= KF_EXTENDED_BIT;
  if (alt) lParam |= KF_ALTDOWN_BIT;
  // The previous-state bit says the key was already down: true for a release and for an automatic
  // repeat, not for a first press.
  if (!down || e.repeat != 0) lParam |= KF_PREVIOUS_BIT;
  if (!down) lParam |= KF_UP_BIT;
  const HWND target = KeyTarget(e.windowID);
  if (target == nullptr) return;
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  PostInputMessage(target, message, static_cast<WPARAM>(key.virtualKey), lParam);
  if (!down) return;
  // Characters that text input does not report.
  WCHAR control = 0;
  if (ctrl && !alt && key.virtualKey >= 'A' && key.virtualKey <= 'Z') {
    // Ctrl+A gives 1 and Ctrl+C gives 'C' - 'A' + 1 = 3. The virtual key is used, so the letter
    // follows the keyboard layout.
    control = static_cast<WCHAR>(key.virtualKey - 'A' + 1);
  } else if (!ctrl) {
    // Reached only without Ctrl: Ctrl+Tab or Ctrl+Enter posts its key message but no character
    // here.
    switch (key.virtualKey) {
      case VK_BACK: control = 8; break;
      case VK_TAB: control = 9; break;
      case VK_RETURN: control = 13; break;
      case VK_ESCAPE: control = 27; break;
      default: break;
    }
  }
  // Posted after the key message and with the same lParam, so the window sees the key before its
  // character. Alt+Enter arrives as WM_SYSCHAR with 13.
  if (control != 0) PostChar(target, alt && !ctrl ? WM_SYSCHAR : WM_CHAR, control, lParam);
}

void TranslateText(const SDL_TextInputEvent& e) {
  const HWND target = KeyTarget(e.windowID);
  if (target == nullptr) return;
  NoteInput();
  const bool altChar = IsKeyDown(VK_MENU) && !IsKeyDown(VK_CONTROL);
  // A character outside the basic plane takes two units and so arrives as two messages. The lParam
  // holds just a repeat count of 1, as the SDL text event names no key.
  for (wchar_t unit : Utf8ToUtf16(e.text)) PostChar(target, altChar ? WM_SYSCHAR : WM_CHAR, unit, 1);
}

// The window mouse input goes to, and the point in its client coordinates.
std::atomic<ClientPointMapper> gClientPointMapper{nullptr};

// Converts the event's point to the screen and then to the target's client area. With the source's
// client origin at (100, 50) and a capturing window's at (200, 50), a point (10, 20) becomes (110,
// 70) on the screen and (-90, 20) for the target. The cursor position is recorded even when there
// is no target; *client is then left unset, so callers must test the result before using it.
HWND MouseTarget(Uint32 sdlWindowId, int x, int y, POINT* client) {
  HWND source = WindowFromSDLId(sdlWindowId);
  POINT screen{x, y};
  if (source != nullptr) ClientToScreen(source, &screen);
  SetCursorScreenPos(screen.x, screen.y);
  HWND target = GetCapture() != nullptr ? GetCapture() : source;
  if (target == nullptr) return nullptr;
  *client = screen;
  ScreenToClient(target, client);
  // Loaded once into a local, so that the pointer tested is the pointer called even if
  // SetClientPointMapper runs meanwhile.
  if (ClientPointMapper mapper = gClientPointMapper.load()) {
    int cx = client->x, cy = client->y;
    // The mapper works on copies; its point is taken only when it returns true.
    if (mapper(target, &cx, &cy)) *client = POINT{cx, cy};
  }
  return target;
}

void TranslateMotion(const SDL_MouseMotionEvent& e) {
  POINT p;
  HWND target = MouseTarget(e.windowID, e.x, e.y, &p);
  NoteInput();
  if (target != nullptr) PostInputMessage(target, WM_MOUSEMOVE, MouseKeyState(), MAKELPARAM(p.x, p.y));
}

void TranslateButton(const SDL_MouseButtonEvent& e) {
  const ButtonRow* row = nullptr;
  for (const ButtonRow& b : kButtons)
    if (b.sdl == e.button) row = &b;
  if (row == nullptr) return;
  const bool down = e.state == SDL_PRESSED;
  // Must come before MouseKeyState below, so that the message's MK_ bits show the state after this
  // change.
  SetKeyDown(row->virtualKey, down);
  NoteInput();
  POINT p;
  HWND target = MouseTarget(e.windowID, e.x, e.y, &p);
  // The X buttons stop here, with their key state and the cursor position already updated.
  if (target == nullptr || row->down == 0) return;
  UINT message = down ? row->down : row->up;
  WindowObject* w = FindWindowObject(target);
  // Every second click of a series is a double click; the third starts anew.
  if (down && e.clicks >= 2 && e.clicks % 2 == 0 && w != nullptr && (w->classStyle & CS_DBLCLKS) != 0)
    message = row->doubleClick;
  PostInputMessage(target, message, MouseKeyState(), MAKELPARAM(p.x, p.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& e) {
  // SDL negates the values for a flipped wheel; negating them again restores the physical
  // direction.
  int steps = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
  // A purely horizontal scroll has no vertical steps and posts nothing.
  if (steps == 0) return;
  NoteInput();
  HWND target = GetCapture() != nullptr ? GetCapture() : KeyTarget(e.windowID);
  if (target == nullptr) return;
  POINT screen;
  GetCursorPos(&screen);
  // The wheel reports where the pointer is on the screen, not in the window.
  PostInputMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyState()), steps * WHEEL_DELTA),
                   MAKELPARAM(screen.x, screen.y));
}

void PostDisplayChange() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
  // A format with 24 colour bits is reported as 32, the size such a pixel takes with its padding
  // byte.
  const WPARAM bits = SDL_BITSPERPIXEL(mode.format) == 24 ? 32 : SDL_BITSPERPIXEL(mode.format);
  for (HWND h : TopLevelWindows()) PostInputMessage(h, WM_DISPLAYCHANGE, bits, MAKELPARAM(mode.w, mode.h));
}

// Anything that calls into the window procedure may destroy the window, so w must be fetched again
// from h after such a call and checked for null before further use.
void TranslateWindowEvent(const SDL_WindowEvent& e) {
  HWND h = WindowFromSDLId(e.windowID);
  WindowObject* w = FindWindowObject(h);
  if (w == nullptr) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
    // A hidden window is not marked for painting.
    case SDL_WINDOWEVENT_EXPOSED: w->needsPaint = w->visible; break;
    case SDL_WINDOWEVENT_MOVED: NoteReportedMove(w, e.data1, e.data2); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Sizes reported while minimised are ignored, so they are not passed on as a restored or
      // maximised size.
      if (!w->minimized) NoteClientSize(w, e.data1, e.data2, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
      if ((w = FindWindowObject(h)) != nullptr) w->needsPaint = w->visible;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // The flag is set before the size is noted, and a repeated minimise event does nothing.
      if (!w->minimized) {
        w->minimized = true;
        NoteClientSize(w, w->width, w->height, SIZE_MINIMIZED);
      }
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      const bool maximized = e.event == SDL_WINDOWEVENT_MAXIMIZED;
      // The program may keep its window minimised (WM_QUERYOPEN answered 0).
      if (w->minimized && CallWindowProcedure(h, WM_QUERYOPEN, 0, 0) == 0) {
        if ((w = FindWindowObject(h)) != nullptr && w->sdl != nullptr) SDL_MinimizeWindow(w->sdl);
        break;
      }
      if ((w = FindWindowObject(h)) == nullptr) break;
      // A restore event for a window that is neither minimised nor maximised changes nothing and
      // is skipped.
      if (w->minimized || w->maximized != maximized) {
        w->minimized = false;
        w->maximized = maximized;
        // Back from minimised, the window has its last size (SDL reports a
        // new one separately); maximised, whatever SDL says now.
        int cw = w->normalWidth, ch = w->normalHeight;
        if (maximized) SDL_GetWindowSize(w->sdl, &cw, &ch);
        NoteClientSize(w, cw, ch, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
        if ((w = FindWindowObject(h)) != nullptr) w->needsPaint = w->visible;
      }
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED: ActivateWindow(h, true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // If another window has already become active, a late loss event for this one must not
      // deactivate it.
      if (GetActiveWindow() == h) ActivateWindow(nullptr, false);
      break;
    case SDL_WINDOWEVENT_CLOSE: PostInputMessage(h, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: PostDisplayChange(); break;
    default: break;
  }
}

}  // namespace

// A row for 'Q' with a key that types 'a' gives 'a' - 'a' + 'A' = 'A' as the virtual key, while
// the scan code keeps the position. Letter rows whose key types something outside a to z keep the
// table's code. A scancode without a row gives virtualKey 0, which TranslateKey drops.
KeyInfo KeyFromSdl(int sdlScancode, int sdlKeycode) {
  for (const KeyRow& row : kKeys) {
    if (row.scancode != sdlScancode) continue;
    KeyInfo info{row.virtualKey, row.scanCode, row.extended};
    // Letters follow the layout: the key that types 'a' is VK 'A' wherever it is.
    if (row.virtualKey >= 'A' && row.virtualKey <= 'Z' && sdlKeycode >= 'a' && sdlKeycode <= 'z')
      info.virtualKey = sdlKeycode - 'a' + 'A';
    return info;
  }
  return KeyInfo{};
}

// Null turns the mapping off; MouseTarget then reports plain client coordinates.
void SetClientPointMapper(ClientPointMapper mapper) { gClientPointMapper = mapper; }

void TranslateSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key); break;
    case SDL_TEXTINPUT: TranslateText(event.text); break;
    case SDL_MOUSEMOTION: TranslateMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
    case SDL_MOUSEWHEEL: TranslateWheel(event.wheel); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
    case SDL_DISPLAYEVENT: PostDisplayChange(); break;
    case SDL_QUIT:
      // Asked to end from outside (a signal, the session): every window is
      // asked to close, as the user would.
      for (HWND h : TopLevelWindows()) PostInputMessage(h, WM_CLOSE, 0, 0);
      break;
    default: break;
  }
}

}  // namespace win32
