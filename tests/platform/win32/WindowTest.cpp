// Windows, their procedures and the message queue under SDL's dummy driver;
// one test again on a real X server (skipped without one).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/win32/Cursor.h"
#include "platform/win32/InputState.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace {

// One call of the recording procedure with its arguments, kept so that a test can look at messages
// after they were handled.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Shared by the windows of both classes, in order of arrival. Sent messages land here during the
// call that sends them, posted ones only once Pump or a test's own loop dispatches them, so a test
// clears the list just before the step it examines.
std::vector<Seen> gSeen;

// A null window matches a message to any window.
bool Has(UINT message, HWND window = nullptr) {
  for (const Seen& s : gSeen)
    if (s.message == message && (window == nullptr || s.window == window)) return true;
  return false;
}

int Count(UINT message) {
  int n = 0;
  for (const Seen& s : gSeen) n += s.message == message ? 1 : 0;
  return n;
}

// Records every message and leaves the rest to the default processing.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before the default processing runs, so a message which that processing sends in turn
  // stands after the one that caused it.
  gSeen.push_back({window, message, wParam, lParam});
  return DefWindowProcW(window, message, wParam, lParam);
}

// Peeking returns FALSE on an empty queue, so this ends instead of waiting as GetMessageW would.
// Messages posted while one is dispatched are taken in the same run.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class Windows : public ::testing::Test {
 protected:
  // Done once for the suite, because registering a name a second time fails, as the first test
  // checks. Both classes use the one procedure, so gSeen mixes their messages and tests tell them
  // apart by handle.
  static void SetUpTestSuite() {
    WNDCLASSW main{};
    main.style = CS_DBLCLKS;
    main.lpfnWndProc = &RecordingProc;
    main.lpszClassName = L"MainWindow";
    RegisterClassW(&main);
    WNDCLASSW invisible{};
    invisible.lpfnWndProc = &RecordingProc;
    invisible.lpszClassName = L"InvisWindow";
    RegisterClassW(&invisible);
  }

  void SetUp() override { gSeen.clear(); }

  void TearDown() override {
    // IsWindow passes over handles never filled and windows a test has already destroyed. The
    // queue is reset after the windows are gone, so nothing posted here reaches the next test.
    for (HWND h : {main_, invisible_})
      if (IsWindow(h)) DestroyWindow(h);
    win32::ResetMessageQueue();
  }

  void MakeBoth() {
    invisible_ = CreateWindowExW(0, L"InvisWindow", L"title", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    RECT outer{0, 0, 1024, 768};
    // Grows the wanted 1024 x 768 client area by the frame. Left and top may become negative,
    // hence the width as right minus left below. The style must be the same as the one given to
    // CreateWindowExW, or the client area comes out at another size.
    AdjustWindowRect(&outer, 0x82CA0000, FALSE);
    main_ = CreateWindowExW(0, L"MainWindow", L"Alembra", 0x82CA0000, 64, 64, outer.right - outer.left,
                            outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(invisible_, nullptr);
    ASSERT_NE(main_, nullptr);
  }

  HWND main_ = nullptr;
  HWND invisible_ = nullptr;
};

TEST_F(Windows, CreationSizesTheClientAreaAndOnlyVisibleKindsGetAnSdlWindow) {
  MakeBoth();
  EXPECT_EQ(win32::GetSDLWindow(invisible_), nullptr);
  SDL_Window* sdl = win32::GetSDLWindow(main_);
  ASSERT_NE(sdl, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(sdl, &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  RECT client;
  ASSERT_TRUE(GetClientRect(main_, &client));
  EXPECT_EQ(client.right, 1024);
  EXPECT_EQ(client.bottom, 768);
  RECT outer;
  ASSERT_TRUE(GetWindowRect(main_, &outer));
  EXPECT_EQ(outer.left, 64);
  EXPECT_EQ(outer.top, 64);
  // The window's corner is at 64, 64 and the frame lies between it and the client area, so client
  // point 0, 0 maps to something greater on both axes. ScreenToClient has to undo exactly that
  // shift.
  POINT origin{0, 0};
  ClientToScreen(main_, &origin);
  EXPECT_GT(origin.x, 64);
  EXPECT_GT(origin.y, 64);
  ScreenToClient(main_, &origin);
  EXPECT_EQ(origin.x, 0);
  // Creation reports the first size and position to the procedure.
  EXPECT_TRUE(Has(WM_NCCREATE, main_));
  EXPECT_TRUE(Has(WM_CREATE, main_));
  EXPECT_TRUE(Has(WM_SIZE, main_));
  EXPECT_TRUE(Has(WM_MOVE, main_));
  // Creation alone neither shows nor activates the window; that waits for ShowWindow.
  EXPECT_FALSE(IsWindowVisible(main_));
  EXPECT_EQ(GetActiveWindow(), nullptr);

  SetWindowLongPtrW(main_, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(main_, GWLP_USERDATA), 1234);
  // The call returns the value it replaces, so storing 0 hands back 1234.
  EXPECT_EQ(SetWindowLongPtrW(main_, GWLP_USERDATA, 0), 1234);
  WNDCLASSW again{};
  again.lpfnWndProc = &RecordingProc;
  again.lpszClassName = L"mainwindow";
  EXPECT_EQ(RegisterClassW(&again), 0);  // names ignore case
}

TEST_F(Windows, ShowingActivatesAndTheProgramsWindowsHearOfIt) {
  MakeBoth();
  gSeen.clear();
  ShowWindow(main_, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(main_));
  EXPECT_EQ(GetActiveWindow(), main_);
  EXPECT_EQ(GetFocus(), main_);
  // Every top-level window hears that the program became active.
  int activateApp = 0;
  // The hidden window is top-level too: one message to each of the two windows makes 2.
  for (const Seen& s : gSeen) activateApp += s.message == WM_ACTIVATEAPP && s.wParam == TRUE ? 1 : 0;
  EXPECT_EQ(activateApp, 2);
  EXPECT_TRUE(Has(WM_SETFOCUS, main_));
  // WM_PAINT is looked for only after the queue has been worked off, unlike the activation and
  // focus messages, which ShowWindow has delivered by the time it returns.
  Pump();
  EXPECT_TRUE(Has(WM_PAINT, main_));

  gSeen.clear();
  ShowWindow(main_, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(main_));
  // The structure's first member is its own length, which Win32 expects to be filled in before the
  // call.
  WINDOWPLACEMENT wp{sizeof wp};
  ASSERT_TRUE(GetWindowPlacement(main_, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_TRUE(Has(WM_SIZE, main_));
  // Index 0 makes this a check of order as well: the size report has to be the first message that
  // minimising sends.
  EXPECT_EQ(gSeen[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  ShowWindow(main_, SW_RESTORE);
  ASSERT_TRUE(GetWindowPlacement(main_, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(GetActiveWindow(), main_);

  POINT inside{0, 0};
  ClientToScreen(main_, &inside);
  EXPECT_EQ(WindowFromPoint(inside), main_);
  // A hundred pixels up and left of the client origin is beyond the frame and outside the window,
  // where no window of the program is found.
  EXPECT_EQ(WindowFromPoint(POINT{inside.x - 100, inside.y - 100}), nullptr);

  gSeen.clear();
  // The size given is the outer one, so 400 includes the frame and the client area is narrower.
  MoveWindow(main_, 10, 20, 400, 300, TRUE);
  RECT outer;
  GetWindowRect(main_, &outer);
  EXPECT_EQ(outer.left, 10);
  EXPECT_EQ(outer.right - outer.left, 400);
  EXPECT_TRUE(Has(WM_MOVE, main_));
  EXPECT_TRUE(Has(WM_SIZE, main_));
}

TEST_F(Windows, QueueOrderPostSendQuitAndRegisteredMessages) {
  MakeBoth();
  const UINT notify = RegisterWindowMessageW(L"NotifyAlembraTest");
  // Win32 hands out registered messages from 0xC000 up, clear of the WM_USER range that programs
  // number themselves.
  EXPECT_GE(notify, 0xC000u);
  // The narrow and wide calls share one set of names and ignore case, so both spellings give the
  // same number.
  EXPECT_EQ(RegisterWindowMessageA("notifyalembratest"), notify);
  EXPECT_NE(RegisterWindowMessageA("Other"), notify);

  gSeen.clear();
  PostMessageW(main_, WM_USER + 1, 1, 2);
  PostMessageW(invisible_, WM_USER + 2, 3, 4);
  EXPECT_EQ(SendMessageW(main_, WM_ERASEBKGND, 0, 0), 1);  // at once, through the default processing
  // Two messages were posted before the send, yet only the sent one has arrived: sending goes past
  // the queue. Pump then adds the posted two in the order of posting, although they are for
  // different windows.
  ASSERT_EQ(gSeen.size(), 1u);
  Pump();
  ASSERT_EQ(gSeen.size(), 3u);
  EXPECT_EQ(gSeen[1].message, WM_USER + 1);
  EXPECT_EQ(gSeen[2].window, invisible_);
  EXPECT_EQ(gSeen[2].lParam, 4);

  gSeen.clear();
  PostMessageA(HWND_BROADCAST, notify, 0, 0);
  Pump();
  EXPECT_TRUE(Has(notify, main_));
  EXPECT_TRUE(Has(notify, invisible_));

  // A handle that belongs to no window is refused at the post.
  EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x5), WM_USER, 0, 0));
  PostQuitMessage(3);
  MSG msg;
  // The queue is empty but for the quit request, which GetMessageW reports by returning FALSE,
  // with the exit code in wParam.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Windows, TimersDeliverOneMessagePerExpiryUntilKilled) {
  MakeBoth();
  ASSERT_EQ(SetTimer(main_, 100, 10, nullptr), 100u);
  Sleep(60);  // several periods pass: still one message
  gSeen.clear();
  Pump();
  EXPECT_EQ(Count(WM_TIMER), 1);
  const DWORD start = GetTickCount();
  MSG msg;
  // GetMessageW waits for the next expiry. One message is already counted from the Pump above, so
  // two more end the loop, and the limit of 2000 ms is tested between messages. The unsigned
  // difference stays right when the tick count wraps round.
  while (GetTickCount() - start < 2000) {
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    DispatchMessageW(&msg);
    if (Count(WM_TIMER) == 3) break;
  }
  EXPECT_EQ(Count(WM_TIMER), 3);
  EXPECT_EQ(gSeen.back().wParam, 100u);
  EXPECT_TRUE(KillTimer(main_, 100));
  // Two periods of the timer, long enough for a message to show up if it were still running.
  Sleep(20);
  gSeen.clear();
  Pump();
  EXPECT_EQ(Count(WM_TIMER), 0);
  EXPECT_FALSE(KillTimer(main_, 100));
}

TEST_F(Windows, DefaultProcessingClosesOnAltF4AndDestroyReportsAndForgets) {
  MakeBoth();
  ShowWindow(main_, SW_SHOW);
  // The timer and the posted message are left pending on purpose, for the check at the end that
  // destruction discards both.
  SetTimer(main_, 7, 10, nullptr);
  PostMessageW(main_, WM_USER, 0, 0);
  gSeen.clear();
  // The whole chain from the key through WM_SYSCOMMAND and WM_CLOSE to destruction runs inside
  // this one send, so the checks below need no Pump.
  SendMessageW(main_, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
  EXPECT_TRUE(Has(WM_SYSCOMMAND));
  EXPECT_TRUE(Has(WM_CLOSE));
  EXPECT_TRUE(Has(WM_DESTROY));
  EXPECT_TRUE(Has(WM_NCDESTROY));
  EXPECT_FALSE(IsWindow(main_));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_TRUE(Has(WM_ACTIVATEAPP, invisible_));  // the program lost activation
  gSeen.clear();
  Sleep(20);
  Pump();
  EXPECT_TRUE(gSeen.empty());  // the window's messages and timers went with it
}

TEST_F(Windows, DestroyingAWindowDestroysItsChildrenAfterIt) {
  MakeBoth();
  HWND child = CreateWindowExW(0, L"InvisWindow", L"child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main_, nullptr,
                               nullptr, nullptr);
  HWND grandchild = CreateWindowExW(0, L"InvisWindow", L"grandchild", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child,
                                    nullptr, nullptr, nullptr);
  ASSERT_NE(grandchild, nullptr);
  gSeen.clear();
  ASSERT_TRUE(DestroyWindow(main_));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  std::vector<HWND> destroyed;
  for (const Seen& s : gSeen)
    if (s.message == WM_DESTROY) destroyed.push_back(s.window);
  // The order matters as well as the set: each window hears WM_DESTROY before its own children do,
  // from main_ down to the grandchild.
  EXPECT_EQ(destroyed, (std::vector<HWND>{main_, child, grandchild}));
  EXPECT_TRUE(IsWindow(invisible_));
}

TEST(Cursors, StandardCursorsAreSharedAndPlanesDecode) {
  ASSERT_TRUE(win32::EnsureVideo());
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_IBEAM));
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);

  // Row 0: transparent, black, white, inverted in the first four pixels.
  BYTE andPlane[128], xorPlane[128];
  // A row of 32 pixels takes 4 bytes at one bit each, so 32 rows fill the 128. An AND bit of 1
  // with an XOR bit of 0 is transparent, which makes this an empty cursor to start from.
  std::fill(std::begin(andPlane), std::end(andPlane), 0xFF);
  std::fill(std::begin(xorPlane), std::end(xorPlane), 0x00);
  // The highest bit is the leftmost pixel. Read as AND, XOR pairs, the first four pixels are 1,0
  // then 0,0 then 0,1 then 1,1.
  andPlane[0] = 0x9F;  // 1001 1111
  xorPlane[0] = 0x30;  // 0011 0000
  HCURSOR hand = CreateCursor(nullptr, 11, 4, 32, 32, andPlane, xorPlane);
  ASSERT_NE(hand, nullptr);
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0, hx = 0, hy = 0;
  ASSERT_TRUE(win32::CursorImage(hand, &pixels, &w, &h, &hx, &hy));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(hx, 11);
  EXPECT_EQ(hy, 4);
  EXPECT_EQ(pixels[0], 0x00000000u);
  EXPECT_EQ(pixels[1], 0xFF000000u);
  EXPECT_EQ(pixels[2], 0xFFFFFFFFu);
  // The inverted pixel is expected as opaque black, the same value as the plain black one.
  EXPECT_EQ(pixels[3], 0xFF000000u);
  EXPECT_EQ(pixels[32], 0x00000000u);

  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(hand), arrow);
  EXPECT_TRUE(win32::IsCursorShown());
  // ShowCursor returns a counter that starts at 0 here. The cursor counts as shown while the
  // counter is not negative: hiding gives -1, showing again 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(win32::IsCursorShown());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(DestroyCursor(hand));
  // Destroying the current cursor leaves none set, so nothing is shown although the counter is
  // back at 0.
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_FALSE(win32::IsCursorShown());
  EXPECT_EQ(CreateCursor(nullptr, 0, 0, 0, 32, andPlane, xorPlane), nullptr);
}

// Run by the platform_win32_xvfb test on its own X server; anywhere else it needs
// an X server of its own and is skipped without one.
TEST(X11Window, OpensShowsAndPaintsOnARealDisplay) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server";
  // Has to come before EnsureVideo, since SDL reads the variable when its video part starts.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  if (!win32::EnsureVideo()) GTEST_SKIP() << "no X server: " << SDL_GetError();
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &RecordingProc;
  wc.lpszClassName = L"MainWindow";
  // The result is not looked at: in a process that has already run the Windows suite the name is
  // taken, by a class with the same procedure.
  RegisterClassW(&wc);
  RECT outer{0, 0, 1024, 768};
  AdjustWindowRect(&outer, 0x82CA0000, FALSE);
  HWND window = CreateWindowExW(0, L"MainWindow", L"Alembra", 0x82CA0000, 64, 64, outer.right - outer.left,
                                outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  const DWORD start = GetTickCount();
  // When a real server asks for painting is not known beforehand, so the queue is polled for up to
  // half a second. Has is given the handle, because gSeen is not cleared here.
  while (GetTickCount() - start < 500 && !Has(WM_PAINT, window)) {
    Pump();
    Sleep(10);
  }
  EXPECT_TRUE(Has(WM_PAINT, window));
  int w = 0, h = 0;
  SDL_GetWindowSize(win32::GetSDLWindow(window), &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 1024);
  EXPECT_EQ(client.bottom, 768);
  // A scripted answer never waits for a click, also with a display.
  setenv("ALEMBRA_MSGBOX_ANSWER", "no", 1);
  EXPECT_EQ(MessageBoxA(window, "text", "caption", MB_YESNO), IDNO);
  unsetenv("ALEMBRA_MSGBOX_ANSWER");
  EXPECT_TRUE(DestroyWindow(window));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
