// The program as a screen saver: the filter starts with the window, swallows
// the commands that would switch away, and a key ends the program.

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/app/ScreenSaver.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

TEST(ScreenSaverMode, KeyEndsTheSaver) {
  gScreenSaverFilterState = ScreenSaverFilterState{};
  gLastMonitorPowerTick = ::GetTickCount() - 5000;
  TestApp app(false);
  app.mProdName = "ScreenSaverMode" + std::to_string(getpid());
  app.mCmdLineParsed = true;
  app.mIsScreenSaver = true;
  app.mWidth = 320;
  app.mHeight = 240;
  app.mNoSoundNeeded = true;
  app.Init();
  ASSERT_NE(app.mHWnd, nullptr);
  EXPECT_TRUE(gScreenSaverFilterState.mStarted);
  ShowWindow(app.mHWnd, SW_SHOW);
  app.mRunning = true;
  EXPECT_EQ(SendMessageW(app.mHWnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
  EXPECT_FALSE(app.mShutdown);
  SendMessageW(app.mHWnd, WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(gScreenSaverFilterState.mClosing);
  for (int i = 0; i < 1000 && !app.mShutdown; ++i) app.PumpStep(nullptr);
  EXPECT_TRUE(app.mShutdown);
  gScreenSaverFilterState = ScreenSaverFilterState{};
  app.mRunning = false;
}

}  // namespace
}  // namespace Vireo::test
