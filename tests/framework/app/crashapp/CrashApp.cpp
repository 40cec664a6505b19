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
//   early     a null write in main, before the application object exists
//             (in the report's own process too)
//   static    a null write while the program's statics are made (not in
//             the report's own process)
// VIREO_CRASHAPP_UPTIME=s makes the program look s seconds old;
// VIREO_CRASHAPP_NO_IMAGEHLP=1 hides the debug-help library;
// VIREO_CRASHAPP_REPORT_FAULT=1 makes the report's own process fault in its
// crash window's loop; VIREO_CRASHAPP_PIDS=path makes every process of the
// program add a line to that file as it starts.

#include <fcntl.h>
#include <unistd.h>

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

// Made before any other static of the program, so that a fault while they
// are made is reported too.
__attribute__((init_priority(101))) static Vireo::CrashHandler sCrashHandler;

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

// Made after the crash handler and before the statics of the libraries,
// the handler's own among them.
struct StartUp {
  StartUp() {
    if (const char* log = std::getenv("VIREO_CRASHAPP_PIDS")) {
      const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (fd >= 0) {
        const std::string line = std::to_string(getpid()) + "\n";
        if (write(fd, line.data(), line.size()) < 0) std::perror("pid log");
        close(fd);
      }
    }
    if (Env("VIREO_CRASHAPP_MODE") == "static" && !Vireo::CrashHandler::InReportProcess()) CrashThroughCalls(2);
  }
} sStartUp;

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
  if (Env("VIREO_CRASHAPP_MODE") == "early") CrashThroughCalls(3);
  if (Env("VIREO_CRASHAPP_REPORT_FAULT") == "1" && Vireo::CrashHandler::InReportProcess())
    Vireo::CrashHandler::sLoopHook = [] { CrashByNullWrite(); };
  auto* app = new CrashApp();
  app->Init();
  app->Start();
  delete app;
  return 0;
}
