// SDL input reaches the widget manager through the frame: SDL events become
// window messages, the window procedure queues them, and the deferred input
// hands them on with the button codes, wheel steps, keys and characters of
// the message's parameters. Also the queue's own rules.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/InputState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/framework/app/frame/TestApp.h"
#include "tests/platform/win32/SdlTestEvents.h"

namespace Vireo::test {
namespace {

// Drives input end to end and checks both halves of the path. A test pushes SDL events, the
// fixture pumps them as window messages into the application's deferred queue, and
// ProcessDeferredMessages then hands them to a widget that writes each call down as text.
// Splitting the pump from the hand-on lets a test look at the queued record before the widget sees
// it. The later tests skip SDL, calling the window procedure or filling the deferred queue
// directly, to check queueing, closing and muting.
class RecordingWidget : public Widget {
 public:
  std::vector<std::string> mCalls;
  RecordingWidget() { mWantsFocus = true; }
  // Three numbers are written whatever the call passed, with 0 for those left out, so a wheel step
  // of 1 reads "wheel 1 0 0" in the expected strings.
  void Note(const char* what, int a, int b = 0, int c = 0) {
    std::ostringstream s;
    s << what << " " << a << " " << b << " " << c;
    mCalls.push_back(s.str());
  }
  void MouseMove(int x, int y) override { Note("move", x, y); }
  void MouseDrag(int x, int y) override { Note("drag", x, y); }
  void MouseDown(int x, int y, int clickCount) override { Note("down", x, y, clickCount); }
  void MouseUp(int x, int y, int clickCount) override { Note("up", x, y, clickCount); }
  void MouseWheel(int delta) override { Note("wheel", delta); }
  void KeyDown(int key) override { Note("keydown", key); }
  void KeyUp(int key) override { Note("keyup", key); }
  void KeyChar(wchar_t c) override { Note("char", static_cast<int>(c)); }
};

class AppInput : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = new TestApp(false);
    // The process id keeps the names of test processes running at the same time apart.
    app_->mProdName = "InputTest" + std::to_string(getpid());
    app_->mCmdLineParsed = true;
    app_->mWidth = 800;
    app_->mHeight = 600;
    app_->mNoSoundNeeded = true;
    app_->Init();
    ASSERT_NE(app_->mHWnd, nullptr);
    ShowWindow(app_->mHWnd, SW_SHOW);
    // Set by hand, since these tests pump messages themselves instead of running the main loop.
    app_->mRunning = true;
    widget_ = new RecordingWidget;
    // As large as the application's 800 x 600 area, so every point used by the tests falls on this
    // widget.
    widget_->Resize(0, 0, 800, 600);
    app_->mWidgetManager->AddWidget(widget_);
    app_->mWidgetManager->SetFocus(widget_);
    // Needs the window that Init creates; the event builders below put this id into their events
    // so that they belong to it.
    id_ = SDL_GetWindowID(win32::GetSDLWindow(app_->mHWnd));
    // Showing the window and setting the focus can leave messages behind. They are handled here
    // and the calls they caused are cleared, so a test starts from an empty record.
    Drain();
    widget_->mCalls.clear();
  }
  // The widget leaves the manager before it is deleted, and the manager's application goes last.
  // Key state and message queue are reset through free functions, not through the application, so
  // without these calls they could carry over into the next test.
  void TearDown() override {
    app_->mWidgetManager->RemoveWidget(widget_);
    delete widget_;
    delete app_;
    win32::ClearKeyState();
    win32::ResetMessageQueue();
  }

  // Window messages into the deferred queue, without handing them on.
  std::vector<DeferredMessage> Queue() {
    MSG msg;
    // Dispatching runs the window procedure, which appends to mDeferredMessages; the loop ends
    // when no message of any window is left.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    std::vector<DeferredMessage> input;
    // Timer and cursor messages can arrive between input, so they are left out to make the last
    // element an input message. The result is a copy: the application's own queue still holds
    // everything.
    for (const DeferredMessage& m : app_->mDeferredMessages)
      if (m.mMessage != WM_TIMER && m.mMessage != WM_SETCURSOR) input.push_back(m);
    return input;
  }
  void Drain() {
    Queue();
    app_->ProcessDeferredMessages(false);
  }

  SDL_Event Motion(int x, int y) { return win32::test::MotionEvent(id_, x, y); }
  SDL_Event Button(bool down, Uint8 button, int clicks, int x, int y) {
    return win32::test::ButtonEvent(id_, down, button, clicks, x, y);
  }
  SDL_Event Wheel(int y) { return win32::test::WheelEvent(id_, y); }
  SDL_Event Key(bool down, SDL_Scancode scancode, SDL_Keycode sym) {
    return win32::test::KeyEvent(id_, down, scancode, sym);
  }
  SDL_Event Text(const char* utf8) { return win32::test::TextEvent(id_, utf8); }

  TestApp* app_ = nullptr;
  RecordingWidget* widget_ = nullptr;
  Uint32 id_ = 0;
};

TEST_F(AppInput, SdlEventsArriveAsTheTablesSay) {
  struct Row {
    const char* name;
    std::vector<SDL_Event> events;
    // The message, wParam and lParam expected of the last queued record. Mouse positions have y in
    // the high word and x in the low one: (100, 50) is 0x00320064. A wheel step counts 120 in
    // wParam's high word, so -2 steps are -240, or 0xFF10 there.
    UINT message;
    WPARAM wParam;
    DWORD lParam;
    // The click count also tells the button: 1 or 2 for left, -1 or -2 for right, 3 for middle. A
    // release after a double click reports a single one.
    const char* lastCall;
  };
  // Pointer motion first, so that the widget is under the mouse.
  const Row rows[] = {
      {"move", {Motion(100, 50)}, WM_MOUSEMOVE, 0, 0x00320064, "move 100 50 0"},
      {"left down",
       {Button(true, SDL_BUTTON_LEFT, 1, 100, 50)},
       WM_LBUTTONDOWN,
       MK_LBUTTON,
       0x00320064,
       "down 100 50 1"},
      {"left up", {Button(false, SDL_BUTTON_LEFT, 1, 100, 50)}, WM_LBUTTONUP, 0, 0x00320064, "up 100 50 1"},
      {"left double",
       {Button(true, SDL_BUTTON_LEFT, 2, 10, 20)},
       WM_LBUTTONDBLCLK,
       MK_LBUTTON,
       0x0014000A,
       "down 10 20 2"},
      {"left double up", {Button(false, SDL_BUTTON_LEFT, 2, 10, 20)}, WM_LBUTTONUP, 0, 0x0014000A, "up 10 20 1"},
      {"right down",
       {Button(true, SDL_BUTTON_RIGHT, 1, 30, 40)},
       WM_RBUTTONDOWN,
       MK_RBUTTON,
       0x0028001E,
       "down 30 40 -1"},
      {"right up", {Button(false, SDL_BUTTON_RIGHT, 1, 30, 40)}, WM_RBUTTONUP, 0, 0x0028001E, "up 30 40 -1"},
      {"right double",
       {Button(true, SDL_BUTTON_RIGHT, 2, 30, 40)},
       WM_RBUTTONDBLCLK,
       MK_RBUTTON,
       0x0028001E,
       "down 30 40 -2"},
      {"right double up", {Button(false, SDL_BUTTON_RIGHT, 2, 30, 40)}, WM_RBUTTONUP, 0, 0x0028001E, "up 30 40 -1"},
      {"middle down", {Button(true, SDL_BUTTON_MIDDLE, 1, 5, 6)}, WM_MBUTTONDOWN, MK_MBUTTON, 0x00060005, "down 5 6 3"},
      {"middle up", {Button(false, SDL_BUTTON_MIDDLE, 1, 5, 6)}, WM_MBUTTONUP, 0, 0x00060005, "up 5 6 3"},
      {"wheel up", {Wheel(1)}, WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0, "wheel 1 0 0"},
      {"wheel down two",
       {Wheel(-2)},
       WM_MOUSEWHEEL,
       static_cast<WPARAM>(static_cast<std::uint16_t>(-240)) << 16,
       0,
       "wheel -2 0 0"},
      {"key down", {Key(true, SDL_SCANCODE_A, SDLK_a)}, WM_KEYDOWN, 'A', 0, "keydown 65 0 0"},
      {"key up", {Key(false, SDL_SCANCODE_A, SDLK_a)}, WM_KEYUP, 'A', 0, "keyup 65 0 0"},
      {"character", {Text("\xC3\xA9")}, WM_CHAR, 0xE9, 0, "char 233 0 0"},
      {"outside the plane", {Text("\xF0\x9F\x98\x80")}, WM_CHAR, 0xDE00, 0, "char 56832 0 0"},
      {"escape", {Key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, WM_CHAR, 27, 0, "char 27 0 0"},
  };
  // The rows share one window and widget and depend on their order: each release follows its
  // press, and the first motion puts the pointer over the widget.
  for (const Row& row : rows) {
    widget_->mCalls.clear();
    for (SDL_Event e : row.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << row.name;
    std::vector<DeferredMessage> queued = Queue();
    ASSERT_FALSE(queued.empty()) << row.name;
    // One event may queue several messages, and only the last is compared. U+1F600 needs two
    // UTF-16 units, so its row expects the second, 0xDE00 (56832).
    const DeferredMessage& m = queued.back();
    EXPECT_EQ(m.mHWnd, app_->mHWnd.load()) << row.name;
    EXPECT_EQ(m.mMessage, row.message) << row.name;
    if (row.message == WM_MOUSEWHEEL) {
      // Only the high word, the wheel distance, is compared; the low word and the position are
      // left open.
      EXPECT_EQ(m.mWParam & 0xFFFF0000u, row.wParam) << row.name;
    } else if (row.message >= WM_MOUSEMOVE && row.message <= WM_MBUTTONUP) {
      // The low word holds the held-button flags, which is why a release expects 0.
      EXPECT_EQ(m.mWParam & 0xFFFF, row.wParam) << row.name;
      EXPECT_EQ(static_cast<DWORD>(m.mLParam), row.lParam) << row.name;
    } else {
      EXPECT_EQ(m.mWParam, row.wParam) << row.name;
    }
    app_->ProcessDeferredMessages(false);
    ASSERT_FALSE(widget_->mCalls.empty()) << row.name;
    EXPECT_EQ(widget_->mCalls.back(), row.lastCall) << row.name;
    app_->ProcessDeferredMessages(false);
  }
}

// The capture stays while another button is still held.
TEST_F(AppInput, CaptureFollowsTheHeldButtons) {
  // Right goes down before left and left comes up first, so after the first release the right
  // button alone must keep the capture.
  std::vector<SDL_Event> events = {Motion(10, 10), Button(true, SDL_BUTTON_RIGHT, 1, 10, 10),
                                   Button(true, SDL_BUTTON_LEFT, 1, 10, 10)};
  for (SDL_Event e : events) SDL_PushEvent(&e);
  Drain();
  EXPECT_EQ(GetCapture(), app_->mHWnd.load());
  SDL_Event up = Button(false, SDL_BUTTON_LEFT, 1, 10, 10);
  SDL_PushEvent(&up);
  Drain();
  EXPECT_EQ(GetCapture(), app_->mHWnd.load());
  up = Button(false, SDL_BUTTON_RIGHT, 1, 10, 10);
  SDL_PushEvent(&up);
  Drain();
  EXPECT_EQ(GetCapture(), nullptr);
}

// Eight messages go straight to the window procedure and five stay: the second timer, the colour
// change and the key after the close are dropped.
TEST_F(AppInput, QueueRules) {
  HWND w = app_->mHWnd;
  auto send = [&](UINT message) { VireoAppBase::WindowProc(w, message, 0, 0); };
  // A leftover timer at the end of the queue would swallow the first one sent.
  app_->mDeferredMessages.clear();
  send(WM_TIMER);
  send(WM_TIMER);  // dropped behind a timer
  send(WM_KEYUP);
  send(WM_TIMER);  // queued behind something else
  send(WM_DISPLAYCHANGE);
  send(WM_SYSCOLORCHANGE);  // one of either kind is enough
  send(WM_CLOSE);
  send(WM_KEYDOWN);  // nothing after a waiting close
  std::vector<UINT> got;
  for (const DeferredMessage& m : app_->mDeferredMessages) got.push_back(m.mMessage);
  EXPECT_EQ(got, (std::vector<UINT>{WM_TIMER, WM_KEYUP, WM_TIMER, WM_DISPLAYCHANGE, WM_CLOSE}));

  // One record per call with singleMessage; the result says whether more wait.
  EXPECT_TRUE(app_->ProcessDeferredMessages(true));
  // Five were queued and one was handled.
  EXPECT_EQ(app_->mDeferredMessages.size(), 4u);
  // The close to the main window shuts the application down.
  while (app_->ProcessDeferredMessages(true)) {
  }
  EXPECT_TRUE(app_->mManualShutdown);
  EXPECT_TRUE(app_->mShutdown);
}

TEST_F(AppInput, CloseToAnotherWindowIsIgnored) {
  // The handle is an arbitrary value other than the main window's, and the record bypasses the
  // window procedure.
  app_->mDeferredMessages.push_back(DeferredMessage{reinterpret_cast<HWND>(0x1234), WM_CLOSE, 0, 0});
  app_->ProcessDeferredMessages(false);
  EXPECT_FALSE(app_->mShutdown);
}

TEST_F(AppInput, MinimiseAndRestoreBalanceTheMutes) {
  HWND w = app_->mHWnd;
  app_->mDeferredMessages.clear();
  app_->mDeferredMessages.push_back(DeferredMessage{w, WM_SIZE, SIZE_MINIMIZED, 0});
  app_->ProcessDeferredMessages(false);
  EXPECT_TRUE(app_->mMinimized);
  EXPECT_FALSE(app_->mHasFocus);
  EXPECT_EQ(app_->mMuteCount, 2);  // minimised, and the focus it lost
  // Both mutes are counted as automatic too. Restoring must take back exactly these two, 0 to 2 to
  // 0, or the sound would stay muted.
  EXPECT_EQ(app_->mAutoMuteCount, 2);
  app_->mDeferredMessages.push_back(DeferredMessage{w, WM_SIZE, SIZE_RESTORED, 0});
  app_->ProcessDeferredMessages(false);
  EXPECT_FALSE(app_->mMinimized);
  EXPECT_TRUE(app_->mHasFocus);
  EXPECT_EQ(app_->mMuteCount, 0);
  EXPECT_FALSE(app_->IsMuted());
}

}  // namespace
}  // namespace Vireo::test
