// The main window: its placement in windowed mode, and what the window
// procedure answers at once (Alt combinations, close requests).

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/win32/MessageQueue.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

// Runs on the frame's own clock, as TestApp(false) leaves the fake one out. The flag mTakeAltF4 is
// what the frame hears when it asks whether the game takes Alt+F4, so a test can switch the answer
// between two messages.
class WindowApp : public TestApp {
 public:
  bool mTakeAltF4 = false;
  WindowApp() : TestApp(false) {
    // The process id keeps the product names of test processes running in parallel apart.
    mProdName = "WindowTest" + std::to_string(getpid());
    mCmdLineParsed = true;
    mWidth = 640;
    mHeight = 480;
    mNoSoundNeeded = true;
  }
  bool HandleAltF4() override { return mTakeAltF4; }
};

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

TEST(MainWindow, StoredPositionIsKeptInsideTheWorkArea) {
  WindowApp app;
  // Far off the top left corner, so the position must be moved: the window ends up 4 pixels inside
  // the work area on both axes.
  app.mPreferredX = -2000;
  app.mPreferredY = -2000;
  app.Init();
  ASSERT_TRUE(app.mIsPhysWindowed);
  RECT outer{};
  GetWindowRect(app.mHWnd, &outer);
  RECT work = WorkArea();
  EXPECT_EQ(outer.left, work.left + 4);
  EXPECT_EQ(outer.top, work.top + 4);
  win32::ResetMessageQueue();
}

TEST(MainWindow, WithoutAStoredPositionItIsCentred) {
  WindowApp app;
  app.Init();
  ASSERT_TRUE(app.mIsPhysWindowed);
  RECT outer{};
  GetWindowRect(app.mHWnd, &outer);
  RECT work = WorkArea();
  int width = outer.right - outer.left;
  int height = outer.bottom - outer.top;
  EXPECT_EQ(outer.left, work.left + (work.right - work.left - width) / 2);
  // The spare height is split unevenly, with the fraction cut off by the cast: 300 spare pixels
  // put 114 above the window and 186 below.
  EXPECT_EQ(outer.top, work.top + static_cast<int>((work.bottom - work.top - height) * 0.382));
  RECT client{};
  GetClientRect(app.mHWnd, &client);
  // The requested size is that of the client area. The outer rectangle also holds the window's
  // frame, which is why the centring above uses measured sizes.
  EXPECT_EQ(client.right - client.left, 640);
  EXPECT_EQ(client.bottom - client.top, 480);
  win32::ResetMessageQueue();
}

TEST(MainWindow, GameAsLargeAsTheDesktopGoesFullScreen) {
  WindowApp app;
  // Relies on the test desktop being no larger than 4096 pixels each way.
  app.mWidth = 4096;
  app.mHeight = 4096;
  app.Init();
  EXPECT_FALSE(app.mIsWindowed);
  EXPECT_TRUE(app.mWindowDoesNotFit);
  EXPECT_FALSE(app.mIsPhysWindowed);
  win32::ResetMessageQueue();
}

TEST(MainWindow, AltCombinationsAndClose) {
  WindowApp app;
  app.Init();
  HWND w = app.mHWnd;
  const LPARAM kAltDown = 1 << 29;  // the context bit: Alt is held
  EXPECT_EQ(VireoAppBase::WindowProc(w, WM_SYSCHAR, 'R', 0), 0);
  EXPECT_EQ(VireoAppBase::WindowProc(w, WM_SYSCHAR, '\r', 0), 0);
  // The message carried 'R' and the query asks for 'r', so the lookup must not depend on case.
  EXPECT_TRUE(app.IsAltKeyUsed('r'));
  EXPECT_FALSE(app.IsAltKeyUsed('x'));

  // Alt+F4 that the game takes does not close.
  app.mDeferredMessages.clear();
  app.mTakeAltF4 = true;
  VireoAppBase::WindowProc(w, WM_SYSKEYDOWN, VK_F4, kAltDown);
  // Also passes when nothing was deferred. The list was cleared first so that messages left from
  // Init cannot count.
  for (const DeferredMessage& m : app.mDeferredMessages) EXPECT_NE(m.mMessage, WM_CLOSE);
  // Otherwise the default processing asks the window to close.
  app.mTakeAltF4 = false;
  VireoAppBase::WindowProc(w, WM_SYSKEYDOWN, VK_F4, kAltDown);
  // Must stop the test when the list is empty, because back() on an empty container is undefined.
  ASSERT_FALSE(app.mDeferredMessages.empty());
  EXPECT_EQ(app.mDeferredMessages.back().mMessage, static_cast<UINT>(WM_CLOSE));
  win32::ResetMessageQueue();
}

}  // namespace
}  // namespace Vireo::test
