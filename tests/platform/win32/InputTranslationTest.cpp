// Scripted SDL events, pushed into SDL's queue under the dummy driver, reach
// a window procedure as the Win32 messages and parameters the frame expects.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win32/InputState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/platform/win32/SdlTestEvents.h"

namespace {

// One message just as the window procedure received it, kept in order of arrival.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Seen> gSeen;
// Makes the recorder answer WM_QUERYOPEN with FALSE, which forbids the restore. It is global, so
// whoever sets it must clear it again.
bool gRefuseRestore = false;

// Records first, then gives the answers the system needs. A paint request stays pending until the
// window is validated, so without ValidateRect the Pump loop would keep getting WM_PAINT.
// WM_NCCREATE must return TRUE or the window is not created.
LRESULT CALLBACK_Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  gSeen.push_back({window, message, wParam, lParam});
  if (message == WM_PAINT) ValidateRect(window, nullptr);
  if (message == WM_QUERYOPEN) return gRefuseRestore ? FALSE : TRUE;
  return message == WM_NCCREATE ? TRUE : 0;
}

struct Expect {
  UINT message;
  WPARAM wParam;
  DWORD lParam;  // compared as the 32 bits Windows carries
};

struct Case {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<Expect> expected;
};

class InputTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win32::EnsureVideo()) << SDL_GetError();
    WNDCLASSW wc{};
    // Windows sends double-click messages only to classes with this style.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &CALLBACK_Record;
    wc.lpszClassName = L"InputTestWindow";
    RegisterClassW(&wc);
    // The position 100,50 is the base of the screen coordinates expected in the wheel and capture
    // tests.
    window_ = CreateWindowExW(0, L"InputTestWindow", L"input", WS_POPUP, 100, 50, 640, 480, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    id_ = SDL_GetWindowID(win32::GetSDLWindow(window_));
    // Handles what creating and showing the window queued, then forgets it, so that a test sees
    // only its own messages.
    Pump();
    gSeen.clear();
  }

  // Capture, key state and the message queue are shared by all windows, so they are reset here to
  // keep one test from affecting the next.
  void TearDown() override {
    ReleaseCapture();
    DestroyWindow(window_);
    win32::ClearKeyState();
    win32::ResetMessageQueue();
  }

  // Runs until the queue is empty, including messages posted while others are dispatched.
  // TranslateMessage is what turns a key press into a following WM_CHAR.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  SDL_Event Motion(int x, int y) const { return win32::test::MotionEvent(id_, x, y); }
  SDL_Event Button(bool down, Uint8 button, int clicks, int x, int y) const {
    return win32::test::ButtonEvent(id_, down, button, clicks, x, y);
  }
  SDL_Event Wheel(int y, bool flipped) const { return win32::test::WheelEvent(id_, y, flipped); }
  SDL_Event Key(bool down, SDL_Scancode scancode, SDL_Keycode sym, bool repeat = false) const {
    return win32::test::KeyEvent(id_, down, scancode, sym, repeat);
  }
  SDL_Event Text(const char* utf8) const { return win32::test::TextEvent(id_, utf8); }

  // The two data values depend on the event: width and height for a size change, x and y for a
  // move.
  SDL_Event WindowEvent(Uint8 event, int data1 = 0, int data2 = 0) const {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id_;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
  }

  // Pushes the events, pumps them through and compares the messages one by one. With onlyInput,
  // paint and cursor messages are left out of the comparison but stay in gSeen, where a caller can
  // still look at them.
  void Check(const Case& c, bool onlyInput) {
    gSeen.clear();
    // The loop takes a copy, since SDL_PushEvent wants a pointer to a non-const event. It returns
    // 1 when the event was queued and 0 when a filter dropped it.
    for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << c.name;
    Pump();
    std::vector<Seen> got;
    for (const Seen& s : gSeen) {
      if (onlyInput && (s.message == WM_PAINT || s.message == WM_SETCURSOR)) continue;
      got.push_back(s);
    }
    // Must stop here on a mismatch, as the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), c.expected.size())
        << c.name << ": first is 0x" << std::hex << (got.empty() ? 0u : got[0].message);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].window, window_) << c.name << " #" << i;
      EXPECT_EQ(got[i].message, c.expected[i].message) << c.name << " #" << i;
      EXPECT_EQ(got[i].wParam, c.expected[i].wParam) << c.name << " #" << i;
      // LPARAM can be wider than 32 bits and sign-extended, so only the low 32 bits are compared.
      EXPECT_EQ(static_cast<DWORD>(got[i].lParam), c.expected[i].lParam) << std::hex << c.name << " #" << i;
    }
  }

  HWND window_ = nullptr;
  Uint32 id_ = 0;
};

// Puts x in the low word and y in the high word: 10,20 gives 0x0014000A and -5,-7 gives
// 0xFFF9FFFB.
DWORD Packed(int x, int y) { return static_cast<DWORD>(MAKELPARAM(x, y)); }

TEST_F(InputTranslation, MouseMessagesCarryPackedCoordinatesAndButtonState) {
  // The button flags show the state after the event: a press includes its own button, a release no
  // longer does. A click count of 2 becomes a double click, 3 a plain press again. A wheel step is
  // worth 120 in the high word of wParam, so -2 gives -240, and a flipped wheel reverses the sign.
  const std::vector<Case> cases = {
      {"move", {Motion(10, 20)}, {{WM_MOUSEMOVE, 0, Packed(10, 20)}}},
      {"left click",
       {Button(true, SDL_BUTTON_LEFT, 1, 5, 6), Button(false, SDL_BUTTON_LEFT, 1, 5, 6)},
       {{WM_LBUTTONDOWN, MK_LBUTTON, Packed(5, 6)}, {WM_LBUTTONUP, 0, Packed(5, 6)}}},
      {"double click is the second of a series, the third starts anew",
       {Button(true, SDL_BUTTON_LEFT, 2, 5, 6), Button(false, SDL_BUTTON_LEFT, 2, 5, 6),
        Button(true, SDL_BUTTON_LEFT, 3, 5, 6), Button(false, SDL_BUTTON_LEFT, 3, 5, 6)},
       {{WM_LBUTTONDBLCLK, MK_LBUTTON, Packed(5, 6)},
        {WM_LBUTTONUP, 0, Packed(5, 6)},
        {WM_LBUTTONDOWN, MK_LBUTTON, Packed(5, 6)},
        {WM_LBUTTONUP, 0, Packed(5, 6)}}},
      {"right double click while left is held",
       {Button(true, SDL_BUTTON_LEFT, 1, 1, 2), Button(true, SDL_BUTTON_RIGHT, 2, 1, 2), Motion(3, 4),
        Button(false, SDL_BUTTON_RIGHT, 2, 3, 4), Button(false, SDL_BUTTON_LEFT, 1, 3, 4)},
       {{WM_LBUTTONDOWN, MK_LBUTTON, Packed(1, 2)},
        {WM_RBUTTONDBLCLK, MK_LBUTTON | MK_RBUTTON, Packed(1, 2)},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, Packed(3, 4)},
        {WM_RBUTTONUP, MK_LBUTTON, Packed(3, 4)},
        {WM_LBUTTONUP, 0, Packed(3, 4)}}},
      {"middle button with shift and control",
       {Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), Key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL),
        Button(true, SDL_BUTTON_MIDDLE, 1, 7, 8), Button(false, SDL_BUTTON_MIDDLE, 1, 7, 8),
        Key(false, SDL_SCANCODE_RCTRL, SDLK_RCTRL), Key(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)},
       {{WM_KEYDOWN, VK_SHIFT, 0x002A0001},
        {WM_KEYDOWN, VK_CONTROL, 0x011D0001},
        {WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT | MK_CONTROL, Packed(7, 8)},
        {WM_MBUTTONUP, MK_SHIFT | MK_CONTROL, Packed(7, 8)},
        {WM_KEYUP, VK_CONTROL, 0xC11D0001},
        {WM_KEYUP, VK_SHIFT, 0xC02A0001}}},
      // The wheel reports the pointer's screen position (window at 100,50).
      {"wheel steps of 120",
       {Motion(1, 2), Wheel(1, false), Wheel(-2, false), Wheel(1, true)},
       {{WM_MOUSEMOVE, 0, Packed(1, 2)},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), Packed(101, 52)},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, -240), Packed(101, 52)},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, -120), Packed(101, 52)}}},
  };
  for (const Case& c : cases) Check(c, true);
}

TEST_F(InputTranslation, UnreadMovesMergeAndEachMouseMessageAsksForTheCursorFirst) {
  // The first three moves are still unread when the next arrives, so only 3,3 is left. The press
  // stands between them and 4,4, which therefore stays a message of its own.
  Check({"moves merge",
         {Motion(1, 1), Motion(2, 2), Motion(3, 3), Button(true, SDL_BUTTON_LEFT, 1, 3, 3), Motion(4, 4)},
         {{WM_MOUSEMOVE, 0, Packed(3, 3)},
          {WM_LBUTTONDOWN, MK_LBUTTON, Packed(3, 3)},
          {WM_MOUSEMOVE, MK_LBUTTON, Packed(4, 4)}}},
        true);
  // Reads the unfiltered record: three mouse messages, each with a WM_SETCURSOR just before it.
  ASSERT_EQ(gSeen.size(), 6u);
  for (size_t i = 0; i < 6; i += 2) {
    EXPECT_EQ(gSeen[i].message, WM_SETCURSOR);
    EXPECT_EQ(gSeen[i].wParam, reinterpret_cast<WPARAM>(window_));
    EXPECT_EQ(LOWORD(gSeen[i].lParam), HTCLIENT);
    // The high word names the mouse message that caused the question, the low word the part of the
    // window that was hit.
    EXPECT_EQ(HIWORD(gSeen[i].lParam), gSeen[i + 1].message);
  }
}

TEST_F(InputTranslation, CapturedMouseReportsSignedCoordinatesOutsideTheWindow) {
  SetCapture(window_);
  EXPECT_EQ(GetCapture(), window_);
  Check({"outside", {Motion(-5, -7)}, {{WM_MOUSEMOVE, 0, Packed(-5, -7)}}}, true);
  ASSERT_FALSE(gSeen.empty());
  // The macro sign-extends the word; LOWORD would give 65531 instead of -5.
  EXPECT_EQ(GET_X_LPARAM(gSeen.back().lParam), -5);
  EXPECT_EQ(GET_Y_LPARAM(gSeen.back().lParam), -7);
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  // Window origin plus client position: 100 - 5 is 95 and 50 - 7 is 43.
  EXPECT_EQ(p.x, 95);
  EXPECT_EQ(p.y, 43);
  // The cursor thread asks too, without touching SDL.
  POINT fromThread{0, 0};
  // Joined before the results are read, so the point is complete. ScreenToClient takes the origin
  // off again, from 95,43 back to -5,-7.
  std::thread([&] {
    GetCursorPos(&fromThread);
    ScreenToClient(window_, &fromThread);
  }).join();
  EXPECT_EQ(fromThread.x, -5);
  EXPECT_EQ(fromThread.y, -7);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTranslation, KeyMessagesCarryVirtualKeyScanCodeAndStateBits) {
  // The low word of lParam is the repeat count and bits 16 to 23 are the scan code. Bit 24 marks
  // an extended key, bit 29 a held Alt, bit 30 a key that was already down and bit 31 a release.
  // So 0x401E0001 is a repeat of scan code 0x1E and 0xC01E0001 its release. A plain letter key
  // yields no WM_CHAR, as its character arrives as SDL text input; Enter, Tab and Control with a
  // letter do yield one. In the text case, the last character lies above 0xFFFF and becomes the
  // surrogate pair 0xD83D, 0xDE00.
  const std::vector<Case> cases = {
      {"letter down, repeat, up",
       {Key(true, SDL_SCANCODE_A, SDLK_a), Key(true, SDL_SCANCODE_A, SDLK_a, true), Key(false, SDL_SCANCODE_A, SDLK_a)},
       {{WM_KEYDOWN, 'A', 0x001E0001}, {WM_KEYDOWN, 'A', 0x401E0001}, {WM_KEYUP, 'A', 0xC01E0001}}},
      {"letters follow the layout",
       {Key(true, SDL_SCANCODE_Q, SDLK_a), Key(false, SDL_SCANCODE_Q, SDLK_a)},
       {{WM_KEYDOWN, 'A', 0x00100001}, {WM_KEYUP, 'A', 0xC0100001}}},
      {"extended keys",
       {Key(true, SDL_SCANCODE_RIGHT, SDLK_RIGHT), Key(false, SDL_SCANCODE_RIGHT, SDLK_RIGHT),
        Key(true, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)},
       {{WM_KEYDOWN, VK_RIGHT, 0x014D0001},
        {WM_KEYUP, VK_RIGHT, 0xC14D0001},
        {WM_KEYDOWN, VK_RETURN, 0x011C0001},
        {WM_CHAR, 13, 0x011C0001}}},
      {"control characters",
       {Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), Key(true, SDL_SCANCODE_TAB, SDLK_TAB),
        Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN), Key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)},
       {{WM_KEYDOWN, VK_BACK, 0x000E0001},
        {WM_CHAR, 8, 0x000E0001},
        {WM_KEYDOWN, VK_TAB, 0x000F0001},
        {WM_CHAR, 9, 0x000F0001},
        {WM_KEYDOWN, VK_RETURN, 0x001C0001},
        {WM_CHAR, 13, 0x001C0001},
        {WM_KEYDOWN, VK_ESCAPE, 0x00010001},
        {WM_CHAR, 27, 0x00010001}}},
      {"control and a letter",
       {Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL), Key(true, SDL_SCANCODE_C, SDLK_c),
        Key(false, SDL_SCANCODE_C, SDLK_c), Key(false, SDL_SCANCODE_LCTRL, SDLK_LCTRL)},
       {{WM_KEYDOWN, VK_CONTROL, 0x001D0001},
        {WM_KEYDOWN, 'C', 0x002E0001},
        {WM_CHAR, 3, 0x002E0001},
        {WM_KEYUP, 'C', 0xC02E0001},
        {WM_KEYUP, VK_CONTROL, 0xC01D0001}}},
      {"alt makes system keys; alt and enter gives a system character",
       {Key(true, SDL_SCANCODE_LALT, SDLK_LALT), Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN),
        Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN), Key(true, SDL_SCANCODE_F4, SDLK_F4),
        Key(false, SDL_SCANCODE_LALT, SDLK_LALT), Key(false, SDL_SCANCODE_F4, SDLK_F4)},
       {{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {WM_SYSKEYDOWN, VK_RETURN, 0x201C0001},
        {WM_SYSCHAR, 13, 0x201C0001},
        {WM_SYSKEYUP, VK_RETURN, 0xE01C0001},
        {WM_SYSKEYDOWN, VK_F4, 0x203E0001},
        {WM_SYSKEYUP, VK_MENU, 0xC0380001},
        {WM_KEYUP, VK_F4, 0xC03E0001}}},
      {"F10 alone is a system key", {Key(true, SDL_SCANCODE_F10, SDLK_F10)}, {{WM_SYSKEYDOWN, VK_F10, 0x00440001}}},
      {"text input as UTF-16 units",
       {Text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")},
       {{WM_CHAR, 'a', 1}, {WM_CHAR, 0xE9, 1}, {WM_CHAR, 0x20AC, 1}, {WM_CHAR, 0xD83D, 1}, {WM_CHAR, 0xDE00, 1}}},
  };
  for (const Case& c : cases) {
    Check(c, true);
    // Some cases end with a key still down, which would otherwise carry into the next case.
    win32::ClearKeyState();
  }
}

TEST_F(InputTranslation, KeyStateFollowsTheKeys) {
  SDL_Event events[] = {Key(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), Key(true, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK),
                        Key(false, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK)};
  // A lock key's state outlives the keys held, as the system's does.
  const int capsBefore = GetKeyState(VK_CAPITAL) & 1;
  for (SDL_Event& e : events) SDL_PushEvent(&e);
  Pump();
  // The high bit means the key is down. The general VK_SHIFT answers for the right key as well,
  // while VK_LSHIFT stays up.
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_NE(GetKeyState(VK_RSHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_LSHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, capsBefore ^ 1);  // toggled
  SDL_Event up = Key(false, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
  SDL_PushEvent(&up);
  Pump();
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  // The structure must carry its own size before the call.
  LASTINPUTINFO info{sizeof(LASTINPUTINFO), 0};
  ASSERT_TRUE(GetLastInputInfo(&info));
  EXPECT_NE(info.dwTime, 0u);
}

TEST_F(InputTranslation, WindowEventsBecomeStateMessages) {
  // The order matters, since the cases share one window. The first sets 800 by 600, the second
  // repeats it and expects silence, and the restore reports that size again. The recorder only
  // notes WM_CLOSE and does not destroy the window, so the cases after it still have one.
  const std::vector<Case> cases = {
      {"size", {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)}, {{WM_SIZE, SIZE_RESTORED, Packed(800, 600)}}},
      {"same size again says nothing", {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)}, {}},
      {"move", {WindowEvent(SDL_WINDOWEVENT_MOVED, 30, 40)}, {{WM_MOVE, 0, Packed(30, 40)}}},
      {"minimise and restore",
       {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
       {{WM_SIZE, SIZE_MINIMIZED, 0}, {WM_QUERYOPEN, 0, 0}, {WM_SIZE, SIZE_RESTORED, Packed(800, 600)}}},
      {"losing and regaining the keyboard",
       {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
       {{WM_ACTIVATE, WA_INACTIVE, 0},
        {WM_ACTIVATEAPP, FALSE, 0},
        {WM_KILLFOCUS, 0, 0},
        {WM_ACTIVATEAPP, TRUE, 0},
        {WM_ACTIVATE, WA_ACTIVE, 0},
        {WM_SETFOCUS, 0, 0}}},
      {"close", {WindowEvent(SDL_WINDOWEVENT_CLOSE)}, {{WM_CLOSE, 0, 0}}},
      {"display change", {WindowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED)}, {{WM_DISPLAYCHANGE, 32, Packed(1024, 768)}}},
  };
  for (const Case& c : cases) Check(c, true);
  // A refused restore ends after WM_QUERYOPEN, with no WM_SIZE following.
  gRefuseRestore = true;
  Check({"a refused restore stays minimised",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
         {{WM_SIZE, SIZE_MINIMIZED, 0}, {WM_QUERYOPEN, 0, 0}}},
        true);
  // Reached even if the check fails, because a fatal assertion inside Check leaves only Check.
  gRefuseRestore = false;
  EXPECT_TRUE(IsIconic(window_));
  // Passes false so that the paint message is counted, and exactly one is expected.
  Check({"exposed", {WindowEvent(SDL_WINDOWEVENT_EXPOSED)}, {{WM_PAINT, 0, 0}}}, false);
}

}  // namespace
