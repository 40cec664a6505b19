// A window shown under a window manager that drops map requests, as one
// does while it starts: the show asks again and the window comes on the
// screen, and a manager that never maps it does not hold the program. Run
// by the platform_win32_xvfb test on its own X server (skipped without one).

#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/Window.h"

// Last: Xlib's macros (None, Bool, Status) would stand in the other headers.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

// Errors counted, not fatal: as a manager does, this one answers requests
// of windows that may be gone by then.
std::atomic<int> gErrors{0};
int CountError(Display*, XErrorEvent*) {
  ++gErrors;
  return 0;
}

// A window manager on a connection of its own that drops the first `drop`
// map requests of each window (all of them when negative) and grants the
// rest. A window whose request it dropped and that nobody asks for again
// within a long grace is mapped all the same and counted as rescued: a show
// that waits for the map for ever then ends, and the test fails instead of
// hanging.
class DroppingManager {
 public:
  explicit DroppingManager(int drop) : mDrop(drop) {
    mDisplay = XOpenDisplay(nullptr);
    if (mDisplay == nullptr) return;
    mPrevious = XSetErrorHandler(&CountError);
    gErrors = 0;
    XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureRedirectMask);
    XSync(mDisplay, False);
    mManaging = gErrors == 0;
    if (mManaging) mThread = std::thread([this] { Run(); });
  }
  ~DroppingManager() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    if (mDisplay != nullptr) XSetErrorHandler(mPrevious);
  }
  bool Managing() const { return mManaging; }
  int Requests(::Window window) {
    std::lock_guard lock(mMutex);
    return mRequests[window];
  }
  bool Rescued() const { return mRescued; }

 private:
  void Run() {
    std::map<::Window, Clock::time_point> dropped;
    while (!mStop) {
      while (XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        if (event.type == MapRequest) {
          const ::Window window = event.xmaprequest.window;
          int n;
          {
            std::lock_guard lock(mMutex);
            n = ++mRequests[window];
          }
          if (mDrop < 0 || n <= mDrop) {
            dropped.emplace(window, Clock::now());
          } else {
            dropped.erase(window);
            XMapWindow(mDisplay, window);
          }
        } else if (event.type == ConfigureRequest) {
          const XConfigureRequestEvent& r = event.xconfigurerequest;
          XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
          XConfigureWindow(mDisplay, r.window, static_cast<unsigned>(r.value_mask), &changes);
        }
      }
      for (auto it = dropped.begin(); it != dropped.end();) {
        if (Clock::now() - it->second < std::chrono::seconds(40)) {
          ++it;
          continue;
        }
        XMapWindow(mDisplay, it->first);
        mRescued = true;
        it = dropped.erase(it);
      }
      XFlush(mDisplay);
      pollfd fd{ConnectionNumber(mDisplay), POLLIN, 0};
      poll(&fd, 1, 10);
    }
  }

  const int mDrop;
  Display* mDisplay = nullptr;
  XErrorHandler mPrevious = nullptr;
  bool mManaging = false;
  std::thread mThread;
  std::atomic<bool> mStop{false}, mRescued{false};
  std::mutex mMutex;
  std::map<::Window, int> mRequests;
};

TEST(X11Window, AShowUnderAManagerThatDropsMapRequestsAsksAgainAndNeverHangs) {
  // Only on an X server of the test's own: on a desktop it would take the
  // place of the user's window manager.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver == nullptr || std::string(driver) != "x11" || std::getenv("DISPLAY") == nullptr)
    GTEST_SKIP() << "needs an X server of its own";
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DefWindowProcW;
  wc.lpszClassName = L"ManagedWindow";
  RegisterClassW(&wc);
  struct Case {
    const char* what;
    int drop;
    bool mapped;
  };
  for (const Case& c : {Case{"the first request dropped", 1, true}, Case{"the first three dropped", 3, true},
                        Case{"every request dropped", -1, false}}) {
    SCOPED_TRACE(c.what);
    DroppingManager manager(c.drop);
    if (!manager.Managing()) GTEST_SKIP() << "another window manager runs on this display";
    ASSERT_TRUE(win32::EnsureVideo()) << SDL_GetError();
    HWND window = CreateWindowExW(0, L"ManagedWindow", L"Managed", 0x00CF0000, 64, 64, 320, 240, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(win32::GetSDLWindow(window), &info));
    const ::Window id = info.info.x11.window;
    ShowWindow(window, SW_SHOW);
    EXPECT_FALSE(manager.Rescued()) << "the show waited for the manager until it mapped the window unasked";
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(info.info.x11.display, id, &attributes), 0);
    EXPECT_EQ(attributes.map_state != IsUnmapped, c.mapped);
    EXPECT_GE(manager.Requests(id), c.drop > 0 ? c.drop + 1 : 2) << "the map was not asked for again";
    // The program goes on: its window answers and goes away.
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(DestroyWindow(window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

}  // namespace
