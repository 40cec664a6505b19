// The game's program: WinMain runs the application from its initialisation
// to the end of its main loop, then, once the application object is gone,
// opens "play.url" with the shell and starts "fscommand\wgame.exe" when they
// lie beside the game. Its exit code is 0, or non-zero after a failed start.
// A fault anywhere in it, from its first static on, gets the crash report.

#include "framework/app/CrashHandler.h"
#include "game/app/GameApp.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/ProcessInfo.h"
#include "platform/win32/SessionSignals.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Window.h"

#ifdef ALEMBRA_CRASH_HANDLER
// The program's one crash handler, made before any other static of the
// program so that a fault while they are made is reported too.
__attribute__((init_priority(101))) static Vireo::CrashHandler sCrashHandler;
#endif

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  auto* app = new GameApp();
  app->Init();
  app->Start();
  const bool openPlayUrl = app->FileExists("play.url");
  const bool startProgram = app->FileExists("fscommand\\wgame.exe");
  const int exitCode = app->mExitCode;
  delete app;

  if (openPlayUrl) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_FLAG_DDEWAIT;
    info.lpVerb = "open";
    info.lpFile = "play.url";
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExA(&info);
  }
  if (startProgram) {
    char commandLine[] = "fscommand\\wgame.exe";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
  }
  return exitCode;
}

int main() {
  // From the first write on: a termination signal ends the session and a
  // write past the file-size limit fails.
  win32::InstallSessionSignals();
  return WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
}
