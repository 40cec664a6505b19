// Windowed to full screen and back, the cursor for each cursor number, and
// 3D switched off and on with every registered image re-initialised. Runs
// headless, and again on a real X display on its own X server (appframe_xvfb),
// where the window's own full-screen state is checked too.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <thread>

#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Window.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

// Counts the walks that reach it, and checks that each holds the display's
// lock, which the loading thread takes to add images to the set.
class CountingImage : public MemoryImage {
 public:
  int mReInits = 0;
  int mNativeDeletes = 0;
  int mUnlockedWalks = 0;
  CriticalSection* mLock = nullptr;
  void ReInit() override {
    ++mReInits;
    CheckLocked();
    MemoryImage::ReInit();
  }
  void DeleteNativeData() override {
    ++mNativeDeletes;
    CheckLocked();
    MemoryImage::DeleteNativeData();
  }

 private:
  void CheckLocked() {
    if (!mLock) return;
    bool free = false;
    std::thread other([&] {
      free = TryEnterCriticalSection(&mLock->mCriticalSection) != FALSE;
      if (free) LeaveCriticalSection(&mLock->mCriticalSection);
    });
    other.join();
    if (free) ++mUnlockedWalks;
  }
};

bool FullScreenWindow(TestApp& app) {
  SDL_Window* window = win32::GetSDLWindow(app.mHWnd);
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SwitchModesCursorsAnd3D(bool realDisplay) {
  TestApp app(false);
  app.mProdName = "DisplaySwitch" + std::to_string(getpid());
  app.mCmdLineParsed = true;
  app.mWidth = 640;
  app.mHeight = 480;
  app.mNoSoundNeeded = true;
  app.Init();
  ASSERT_NE(app.mHWnd, nullptr);
  ShowWindow(app.mHWnd, SW_SHOW);
  app.mRunning = true;
  auto* image = new CountingImage;
  ASSERT_TRUE(image->Create(8, 8));

  // Windowed, full screen, windowed again: a new window each time, with the
  // display and the widget manager's screen image following it.
  ASSERT_TRUE(app.mIsWindowed);
  EXPECT_TRUE(app.mIsPhysWindowed);
  app.SwitchScreenMode(false);
  EXPECT_FALSE(app.mIsWindowed);
  EXPECT_FALSE(app.mIsPhysWindowed);
  if (realDisplay) {
    EXPECT_TRUE(FullScreenWindow(app));
  }
  EXPECT_EQ(app.mWidgetManager->mScreenImage, app.mDDInterface->GetScreenImage());
  app.SwitchScreenMode(true);
  EXPECT_TRUE(app.mIsWindowed);
  EXPECT_TRUE(app.mIsPhysWindowed);
  if (realDisplay) {
    EXPECT_FALSE(FullScreenWindow(app));
  }
  EXPECT_EQ(app.mWidgetManager->mScreenImage, app.mDDInterface->GetScreenImage());

  // Cursors: the system cursor of the table, none for 11, the drawn image
  // for 12 even without custom cursors, the arrow outside the window.
  app.mMouseIn = true;
  const std::pair<int, LPCSTR> shapes[] = {{0, IDC_ARROW},    {3, IDC_IBEAM},  {4, IDC_NO},       {5, IDC_SIZEALL},
                                           {6, IDC_SIZENESW}, {7, IDC_SIZENS}, {8, IDC_SIZENWSE}, {9, IDC_SIZEWE},
                                           {10, IDC_WAIT},    {42, IDC_ARROW}};
  for (auto [number, shape] : shapes) {
    app.SetCursor(number);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, shape)) << number;
    EXPECT_TRUE(app.mSysCursor) << number;
  }
  app.SetCursor(1);
  EXPECT_EQ(GetCursor(), app.mHandCursor);
  app.SetCursor(11);
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_FALSE(win32::IsCursorShown());
  app.SetCursorImage(12, image);
  app.SetCursor(12);
  EXPECT_FALSE(app.mSysCursor);
  EXPECT_EQ(GetCursor(), nullptr);
  app.mMouseIn = false;
  app.ApplyCursor();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(app.mSysCursor);
  app.SetCursorImage(12, nullptr);

  // 3D off and on: the display is re-initialised and every image drops its
  // display-format data and is re-initialised. A display that cannot start
  // 3D falls back to 2D silently, re-initialising the same way.
  image->mLock = &app.mDDInterface->mCritSect;
  const bool start3D = app.Is3DAccelerated();
  for (bool on : {!start3D, start3D}) {
    if (app.Is3DAccelerated() == on) continue;  // the fallback already left it there
    const int reInits = image->mReInits;
    const int deletes = image->mNativeDeletes;
    app.Set3DAcceleration(on, true);
    if (on && !app.Is3DAccelerated()) std::printf("no 3D device: the switch fell back to 2D\n");
    EXPECT_TRUE(app.Is3DAccelerated() == on || on) << on;
    EXPECT_GT(image->mReInits, reInits) << on;
    EXPECT_GT(image->mNativeDeletes, deletes) << on;
    EXPECT_EQ(app.mWidgetManager->mScreenImage, app.mDDInterface->GetScreenImage());
  }
  EXPECT_TRUE(app.mUserChanged3DSetting);
  EXPECT_EQ(image->mUnlockedWalks, 0);  // every walk of the image set held the lock
  delete image;
}

TEST(DisplaySwitch, ModesCursorsAnd3DHeadless) { SwitchModesCursorsAnd3D(false); }

// Run by the appframe_xvfb test on its own X server; skipped without an X server.
TEST(DisplaySwitchX11, ModesCursorsAnd3DOnARealDisplay) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") || !driver || std::strcmp(driver, "x11") != 0) GTEST_SKIP() << "no X server";
  SwitchModesCursorsAnd3D(true);
}

// The cursor thread moves the drawn cursor between frames; the window shows
// the move at the main thread's next pump step, without waiting for a frame.
TEST(DisplaySwitch, CursorMovesBetweenFramesReachTheWindowAtThePump) {
  TestApp app(false);
  app.mProdName = "CursorPump" + std::to_string(getpid());
  app.mCmdLineParsed = true;
  app.mWidth = 320;
  app.mHeight = 240;
  app.mNoSoundNeeded = true;
  app.Init();
  ASSERT_NE(app.mHWnd, nullptr);
  ASSERT_NE(app.mDDInterface, nullptr);
  ShowWindow(app.mHWnd, SW_SHOW);
  MemoryImage cursor;
  ASSERT_TRUE(cursor.Create(8, 8));
  DDInterface& dd = *app.mDDInterface;
  dd.SetCursorImage(&cursor);
  dd.StoreCursorPos(10, 10);
  ASSERT_TRUE(dd.Redraw(nullptr)) << dd.mErrorString;
  const int presents = DDrawPresentCount(app.mHWnd);
  std::thread([&] { dd.SetCursorPos(100, 80); }).join();
  EXPECT_EQ(DDrawPresentCount(app.mHWnd), presents);
  app.PumpStep(nullptr);
  EXPECT_EQ(DDrawPresentCount(app.mHWnd), presents + 1);
  dd.SetCursorImage(nullptr);
  app.Shutdown();
}

// The drawing pass holds the screen's lock, taken once by the application
// for the whole pass (so each draw does not lock on its own), and gives it
// back at the end; a blit inside the pass still reaches the surface.
TEST(DisplaySwitch, TheDrawingPassHoldsTheScreensLock) {
  struct LockWidget : Widget {
    int mLocksSeen = -1;
    MemoryImage* mPicture = nullptr;
    void Draw(Graphics* g) override {
      if (auto* screen = dynamic_cast<DDImage*>(g->mDestImage)) mLocksSeen = screen->mLockCount;
      g->DrawImage(mPicture, 0, 0);
    }
  };
  TestApp app(false);
  app.mProdName = "ScreenLock" + std::to_string(getpid());
  app.mCmdLineParsed = true;
  app.mWidth = 320;
  app.mHeight = 240;
  app.mNoSoundNeeded = true;
  app.Init();
  ASSERT_NE(app.mDDInterface, nullptr);
  auto* screen = dynamic_cast<DDImage*>(app.mWidgetManager->mScreenImage);
  ASSERT_NE(screen, nullptr);
  MemoryImage picture;
  ASSERT_TRUE(picture.Create(4, 4));
  for (std::uint32_t& p : std::span(picture.GetBits(), 16)) p = 0xFF3060C0u;
  picture.BitsChanged();
  LockWidget widget;
  widget.mPicture = &picture;
  widget.Resize(0, 0, 10, 10);
  app.mWidgetManager->AddWidget(&widget);
  widget.MarkDirty();
  EXPECT_TRUE(app.mWidgetManager->DrawScreen());
  EXPECT_EQ(widget.mLocksSeen, 1);
  EXPECT_EQ(screen->mLockCount, 0);
  EXPECT_EQ(screen->GetBits()[0] & 0xFFFFFFu, 0x3060C0u);
  app.mWidgetManager->RemoveWidget(&widget);
  app.Shutdown();
}

}  // namespace
}  // namespace Vireo::test
