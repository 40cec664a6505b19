// "Play in a window" on a real X server, with a window manager framing the
// window or without one (ALEMBRA_TEST_WM names the manager the test starts):
// the stored mode comes back at each start, the options' box says what the
// screen shows, Alt+Enter goes there and back, and the window comes back to
// the same place every time, also after a restart; a stored place off the
// desktop is brought back onto it.

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "game/dialogs/DemoDialog.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/game/support/GameRunSupport.h"

extern char** environ;

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// Each start meets the display as a new process does: not opened yet.
void CloseDisplay() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

// Pumps the game on the real clock until done holds or 10 s pass: the X
// server and the window manager answer in their own time.
bool PumpUntilReal(GameRun& app, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    app.PumpUpdates(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

struct Place {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p) {
  return out << p.width << "x" << p.height << "+" << p.x << "+" << p.y;
}

// Where the game's picture is on the screen: the SDL window's client area.
Place ClientPlace(GameRun& app) {
  Place p;
  SDL_Window* window = win32::GetSDLWindow(app.mHWnd);
  if (window == nullptr) return p;
  SDL_GetWindowPosition(window, &p.x, &p.y);
  SDL_GetWindowSize(window, &p.width, &p.height);
  return p;
}

Place Desktop() {
  SDL_Rect r{};
  SDL_GetDisplayBounds(0, &r);
  return {r.x, r.y, r.w, r.h};
}

bool Inside(const Place& p, const Place& desktop) {
  return p.x >= desktop.x && p.y >= desktop.y && p.x + p.width <= desktop.x + desktop.width &&
         p.y + p.height <= desktop.y + desktop.height;
}

class WindowedSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || std::string(driver) != "x11" || std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "needs an X server";
    mStart = fs::current_path();
    mFolder = OutputFolder() / "install";
    CopySample(mFolder, Install::Loose);
    if (const char* wm = std::getenv("ALEMBRA_TEST_WM")) StartWindowManager(wm);
  }
  void TearDown() override {
    if (mManager > 0) StopWindowManager();
    if (!mStart.empty()) fs::current_path(mStart);
    win32::ResetMessageQueue();
  }

  // Starts the window manager and waits until it frames a window. The probe
  // is shown as the game shows its windows: a manager that is still starting
  // drops the first map request, and a plain show would wait for ever.
  void StartWindowManager(const char* name) {
    char* argv[] = {const_cast<char*>(name), nullptr};
    ASSERT_EQ(posix_spawnp(&mManager, name, nullptr, nullptr, argv, environ), 0) << name << " is not installed";
    ASSERT_TRUE(win32::EnsureVideo());
    SDL_Window* probe = SDL_CreateWindow("probe", 10, 10, 100, 100, SDL_WINDOW_HIDDEN);
    ASSERT_NE(probe, nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int top = 0;
    for (bool shown = false; top == 0 && std::chrono::steady_clock::now() < until;) {
      if (!shown) shown = win32::ShowSdlWindow(probe);
      SDL_PumpEvents();
      SDL_GetWindowBordersSize(probe, &top, nullptr, nullptr, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    SDL_DestroyWindow(probe);
    CloseDisplay();
    ASSERT_GT(top, 0) << name << " framed no window in 30 s";
  }

  // A manager that does not end on the request is killed after 10 s.
  void StopWindowManager() {
    kill(mManager, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(mManager, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the window manager did not end on SIGTERM";
        kill(mManager, SIGKILL);
        waitpid(mManager, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    mManager = 0;
  }

  // Alt+Enter, as the keyboard gives it, and the wait for the new window.
  void AltEnter(GameRun& app, bool windowedAfter) {
    PostMessageA(app.mHWnd, WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
    PostMessageA(app.mHWnd, WM_SYSKEYUP, VK_RETURN, 1 << 29);
    ASSERT_TRUE(PumpUntilReal(app, [&] { return app.mIsWindowed == windowedAfter; }));
  }

  // The screen, the box and the mode agree; a window stands at its place.
  void ExpectMode(GameRun& app, bool windowed, const Place* place) {
    EXPECT_EQ(app.mIsWindowed, windowed);
    EXPECT_EQ(DemoDialog::PlainWindowed(), windowed) << "the options' box";
    const Place desktop = Desktop();
    if (!windowed) {
      EXPECT_TRUE(PumpUntilReal(app, [&] { return ClientPlace(app) == desktop; }))
          << ClientPlace(app) << " is not the screen " << desktop;
      return;
    }
    EXPECT_TRUE(PumpUntilReal(app, [&] {
      const Place p = ClientPlace(app);
      return p.width == 1024 && p.height == 768 && (place == nullptr || p == *place);
    })) << ClientPlace(app) << " where " << (place ? *place : Place{}) << " was wanted";
    EXPECT_TRUE(Inside(ClientPlace(app), desktop)) << ClientPlace(app);
  }

  fs::path mStart, mFolder;
  pid_t mManager = 0;
};

TEST_F(WindowedSetting, ComesBackThroughRestartsAndAltEnterAtTheSamePlace) {
  Place place;
  {
    // The first start is full screen; Alt+Enter gives the window.
    GameRun app(mFolder);
    ASSERT_TRUE(app.Begin());
    ExpectMode(app, false, nullptr);
    AltEnter(app, true);
    ExpectMode(app, true, nullptr);
    place = ClientPlace(app);
    app.Finish();
  }
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("restart " + std::to_string(start));
    fs::current_path(mStart);
    win32::ResetMessageQueue();
    CloseDisplay();
    GameRun app(mFolder);
    ASSERT_TRUE(app.Begin());
    ExpectMode(app, true, &place);
    for (int trip = 0; trip < 2; ++trip) {
      AltEnter(app, false);
      ExpectMode(app, false, nullptr);
      AltEnter(app, true);
      ExpectMode(app, true, &place);
    }
    app.Finish();
  }
}

TEST_F(WindowedSetting, AStoredPlaceOffTheDesktopIsBroughtBackOntoIt) {
  for (const auto& [x, y] : {std::pair{5000, 5000}, std::pair{-3000, 40}, std::pair{100, -900}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    {
      GameRun app(mFolder);
      ASSERT_TRUE(app.Begin());
      if (!app.mIsWindowed) AltEnter(app, true);
      app.Finish();
      app.mPreferredX = x;
      app.mPreferredY = y;
      app.WriteToRegistry();
    }
    fs::current_path(mStart);
    win32::ResetMessageQueue();
    CloseDisplay();
    GameRun app(mFolder);
    ASSERT_TRUE(app.Begin());
    ExpectMode(app, true, nullptr);
    app.Finish();
    fs::current_path(mStart);
    win32::ResetMessageQueue();
  }
}

}  // namespace
}  // namespace alembra::test
