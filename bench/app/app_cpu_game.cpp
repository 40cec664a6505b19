// The running game's processor time on its title and on its menu: the game
// starts on the sample installation as a player's start has it (real clock,
// its own loop), waits on the title until the loading is done, measures,
// clicks on to the menu, cancels the first start's name dialog, waits for
// the menu at rest and measures again. Each measurement prints one line,
//   <screen> <cpu seconds> <wall seconds> <frames shown>
// which bench/app/app-cpu.sh sets against a plain SDL program presenting at
// the same rate.
//
//   app_cpu_game <installation folder> [seconds]

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/widgets/ButtonWidget.h"
#include "game/app/GameApp.h"
#include "game/dialogs/NameDialog.h"
#include "game/screens/MainScreen.h"
#include "game/screens/TitleScreen.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/SessionSignals.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace {

double Now(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class MeasuredGame : public GameApp {
 public:
  MeasuredGame(std::string folder, double seconds) : mFolder(std::move(folder)), mSeconds(seconds) {}

  // The arguments are this program's, not the game's.
  void ParseCommandLine() override { mCmdLineParsed = true; }
  bool ChangeDirHook(const char*) override {
    std::filesystem::current_path(mFolder);
    return true;
  }

  bool DrawFrame() override {
    const bool drawn = GameApp::DrawFrame();
    if (drawn) ++mShown;
    Step();
    return drawn;
  }

 private:
  enum class Phase { Title, TitleMeasure, ToMenu, Menu, MenuMeasure, Done };

  void Click(int x, int y) {
    PostMessageA(mHWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageA(mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  void Begin(Phase next) {
    mPhase = next;
    mCpuStart = Now(CLOCK_PROCESS_CPUTIME_ID);
    mWallStart = Now(CLOCK_MONOTONIC);
    mShownStart = mShown;
  }
  bool Report(const char* screen) {
    const double wall = Now(CLOCK_MONOTONIC) - mWallStart;
    if (wall < mSeconds) return false;
    std::printf("%s %.3f %.3f %d\n", screen, Now(CLOCK_PROCESS_CPUTIME_ID) - mCpuStart, wall, mShown - mShownStart);
    std::fflush(stdout);
    return true;
  }
  // A settled screen: some time after it came, so that its fade-in is over.
  bool Settled(double since) { return Now(CLOCK_MONOTONIC) - since > 3.0; }

  void Step() {
    const double now = Now(CLOCK_MONOTONIC);
    switch (mPhase) {
      case Phase::Title:
        if (mTitleScreen && mTitleScreen->mLoadingComplete) {
          if (mSeen == 0) mSeen = now;
          if (Settled(mSeen)) Begin(Phase::TitleMeasure);
        }
        break;
      case Phase::TitleMeasure:
        if (Report("title")) {
          mPhase = Phase::ToMenu;
          Click(512, 384);
        }
        break;
      case Phase::ToMenu:
        if (auto* name = dynamic_cast<NameDialog*>(GetDialog(NameDialog::kDialogId))) {
          if (mDialogSeen == 0) mDialogSeen = now;
          // The dialog takes clicks once it has come in.
          if (now - mDialogSeen > 1.0 && !mCancelled) {
            const Vireo::Widget* b = name->mCancelButton;
            Click(b->mX + b->mWidth / 2, b->mY + b->mHeight / 2);
            mCancelled = true;
          }
        } else if (mMainScreen && GetDialogCount() == 0 && mMainScreen->mMenuAlpha == 255) {
          mPhase = Phase::Menu;
          mSeen = now;
        }
        break;
      case Phase::Menu:
        if (Settled(mSeen)) Begin(Phase::MenuMeasure);
        break;
      case Phase::MenuMeasure:
        if (Report("menu")) {
          mPhase = Phase::Done;
          mShutdown = true;
        }
        break;
      case Phase::Done: break;
    }
  }

  std::string mFolder;
  double mSeconds;
  Phase mPhase = Phase::Title;
  double mSeen = 0, mDialogSeen = 0, mCpuStart = 0, mWallStart = 0;
  bool mCancelled = false;
  int mShown = 0, mShownStart = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: app_cpu_game <installation folder> [seconds]\n");
    return 2;
  }
  win32::InstallSessionSignals();
  auto* app = new MeasuredGame(argv[1], argc > 2 ? std::atof(argv[2]) : 5.0);
  app->Init();
  app->Start();
  const int code = app->mExitCode;
  delete app;
  return code;
}
