// A minimal game on the application frame. Modes (VIREO_TESTAPP_MODE):
//   close  posts WM_CLOSE to its window after 50 updates
//   wait   runs until a second instance notifies it (then closes), at most
//          20 seconds
//   idle   runs with nothing to draw until killed or 60 seconds pass
// The product name comes from VIREO_TESTAPP_NAME, so that parallel tests
// do not meet each other's single-instance guard. The command line is the
// frame's own.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/app/VireoAppBase.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"

namespace {

class VireoTestApp : public Vireo::VireoAppBase {
 public:
  std::string mMode;

  explicit VireoTestApp(const char* mode) : mMode(mode) {
    const char* name = std::getenv("VIREO_TESTAPP_NAME");
    mProdName = name && *name ? name : "VireoTestApp";
    mTitle = L"Vireo Test";
    mRegKey = "Vireo\\TestApp";
    mWidth = 1024;
    mHeight = 768;
    mNoSoundNeeded = true;
    mAutoStartLoadingThread = false;
  }

  void InitHook() override {
    std::printf("READY %dx%d\n", mWidth, mHeight);
    std::fflush(stdout);
  }

  void UpdateFrames() override {
    VireoAppBase::UpdateFrames();
    int limit = mMode == "close" ? 50 : mMode == "wait" ? 2000 : 6000;
    if (mUpdateCount == limit) PostMessageA(mHWnd, WM_CLOSE, 0, 0);
  }

  void HandleNotifyMessage(WPARAM wParam, LPARAM lParam) override {
    VireoAppBase::HandleNotifyMessage(wParam, lParam);
    std::printf("NOTIFIED\n");
    std::fflush(stdout);
    PostMessageA(mHWnd, WM_CLOSE, 0, 0);
  }
};

}  // namespace

int main() {
  const char* mode = std::getenv("VIREO_TESTAPP_MODE");
  auto* app = new VireoTestApp(mode && *mode ? mode : "close");
  app->Init();
  app->Start();
  delete app;
  return 0;
}
