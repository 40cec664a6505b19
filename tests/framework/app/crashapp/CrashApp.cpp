// A program on the frame that crashes on purpose, with the crash handler's
// static object, for the crash tests (never built with the sanitizers, whose
// own handlers the crash handler would replace). VIREO_CRASHAPP_MODE picks
// the fault, made at update 5 of the main loop:
//   null      a write through a null pointer, a few calls deep
//   divide    an integer division by zero
//   overflow  unbounded recursion until the stack runs out
//   abort     the runtime's abort
//   thread    a null write on a thread of its own
//   none      no fault: the program closes itself (the -crash option is
//             then the crash)
// VIREO_CRASHAPP_UPTIME=s makes the program look s seconds old;
// VIREO_CRASHAPP_NO_IMAGEHLP=1 hides the debug-help library.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "framework/app/CrashHandler.h"
#include "framework/app/VireoAppBase.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/Time.h"
#include "platform/win32/WinMessages.h"

static Vireo::CrashHandler sCrashHandler;

volatile int gZero = 0;
int* volatile gNull = nullptr;

__attribute__((noinline)) void CrashByNullWrite() { *gNull = 42; }

// A few frames of this program's own above the fault, each with its frame
// pointer saved.
volatile int gSink = 0;
__attribute__((noinline)) void CrashThroughCalls(int depth) {
  if (depth > 0)
    CrashThroughCalls(depth - 1);
  else
    CrashByNullWrite();
  gSink = depth;
}

__attribute__((noinline)) int CrashByDivision(int x) { return x / gZero; }

// Deep enough to run out of any stack; the limit only keeps the compiler
// from calling the recursion endless.
volatile int gDepthLimit = 1 << 30;

__attribute__((noinline)) int CrashByRecursion(int depth) {
  volatile char room[512];
  room[0] = static_cast<char>(depth);
  if (depth > gDepthLimit) return room[0];
  return CrashByRecursion(depth + 1) + room[0];
}

__attribute__((noinline)) void CrashByAbort() { std::abort(); }

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

class CrashApp : public Vireo::VireoAppBase {
 public:
  CrashApp() {
    mProdName = "VireoCrashApp" + Env("VIREO_TESTAPP_NAME");
    mTitle = L"Vireo Crash";
    mRegKey = "Vireo\\CrashApp";
    mWidth = 320;
    mHeight = 240;
    mNoSoundNeeded = true;
    mAutoStartLoadingThread = false;
    if (!Env("VIREO_CRASHAPP_UPTIME").empty())
      mTimeLoaded = ::GetTickCount() - static_cast<DWORD>(std::atoi(Env("VIREO_CRASHAPP_UPTIME").c_str())) * 1000;
    if (Env("VIREO_CRASHAPP_NO_IMAGEHLP") == "1") win32::HideModule("imagehlp.dll", true);
  }

  void UpdateFrames() override {
    VireoAppBase::UpdateFrames();
    if (mUpdateCount != 5) return;
    const std::string mode = Env("VIREO_CRASHAPP_MODE");
    if (mode == "null") CrashThroughCalls(3);
    if (mode == "divide") std::printf("%d\n", CrashByDivision(7));
    if (mode == "overflow") std::printf("%d\n", CrashByRecursion(0));
    if (mode == "abort") CrashByAbort();
    if (mode == "thread") std::thread([] { CrashByNullWrite(); }).join();
    PostMessageA(mHWnd, WM_CLOSE, 0, 0);
  }
};

}  // namespace

int main() {
  auto* app = new CrashApp();
  app->Init();
  app->Start();
  delete app;
  return 0;
}
