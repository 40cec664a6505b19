#pragma once
// The crash handler: when a thread of the process faults and nothing handles
// it, the handler takes over on that thread. It quiets and hides the game,
// builds the plain-text crash report (exception, module and logical address,
// call stack, registers, system and application lines), copies it to the
// clipboard, names code addresses from a linker map file next to the game,
// saves it as "crash.txt", closes the demo being recorded so that it can go
// with the report, and shows the crash window, from which the user may send
// the report to the report server.
//
// The faulting process makes no call into the display: the crash window and
// the upload run in a second copy of the program started in crash-report
// mode, which the handler waits for; the process then ends by its signal.
//
// Its one instance is a static object of the program (the game's and the
// crash tests'); everything it keeps is process-wide.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "platform/win32/Exceptions.h"
#include "platform/win32/WinTypes.h"

namespace Vireo {

class HTTPTransfer;
class VireoAppBase;

class CrashHandler {
 public:
  struct ExceptionName {
    DWORD code;
    const char* name;
  };
  // Searched in order; the last row's code is 0xFFFFFFFF.
  static const ExceptionName ExceptionNames[];

  // Host name or dotted address of the report server, optionally followed by
  // ":" and a port. Empty by default (nothing is offered or sent): set by the
  // build setting VIREO_CRASH_REPORT_HOST or by a test.
  static std::string ReportHost;
  static HTTPTransfer sTransfer;

  // The state the crash windows and the upload work from.
  static VireoAppBase* sApplication;
  static bool sAttachDemo;
  static std::string sAttachmentPath;
  static std::string sErrorTitle;
  static std::string sErrorText;
  static std::string sUserText;
  static bool sDone;
  static int sSeconds;
  static bool sNoFonts;
  // Carried to the report window's process (an application object there
  // does not exist): the product, its version and the extra form fields.
  static bool sHasApplication;
  static std::string sProductName;
  static std::string sProductVersion;
  static std::map<std::string, std::string> sReportFields;
  // The report as the clipboard gets it (empty: none, as during a replay).
  static std::string sClipboardText;
  // The faulting process's main window on the window system (0: none),
  // hidden by the report's own process.
  static std::uint64_t sGameWindow;

  // Windows and controls (read by tests that drive the windows).
  static HWND sCrashWindow, sSubmitInfoWindow, sProgressWindow;
  static HWND sSendButton, sCloseButton, sContinueButton, sDetailsAbortButton, sUserEdit;
  static HWND sProgressEdit, sProgressAbortButton;
  // Called on every turn of the crash window's loop (a 20 ms timer keeps
  // it turning) by tests that script the windows.
  static std::function<void()> sLoopHook;

  CrashHandler();
  ~CrashHandler();
  CrashHandler(const CrashHandler&) = delete;
  CrashHandler& operator=(const CrashHandler&) = delete;

  // Registered by the application object's constructor. In the report
  // window's process this runs the crash windows and ends the process.
  static void SetApplication(VireoAppBase* app);
  // This process was started to show a crash (its environment says so). A
  // fault in it starts no further report process.
  static bool InReportProcess();

  static LONG UnhandledExceptionFilter(EXCEPTION_POINTERS* pointers);
  static void HandleCrash(EXCEPTION_POINTERS* pointers);
  static bool LoadImageHelp();
  static void UnloadImageHelp();
  static std::string StackWalkTrace(CONTEXT* context);
  static std::string WalkFramePointers(CONTEXT* context);
  static bool GetLogicalAddress(const void* address, char* path, unsigned size, int* section, int* offset);
  static std::string GetSysInfoText();
  static void ApplyMapFile(std::string* report);
  // The same pass over a map file's text already open.
  static void ApplyMapText(std::istream& map, std::string* report);
  static bool HexStringToUInt(const std::string& text, unsigned* out);
  static void WriteCrashFile(const std::string& report);
  // The report built for an exception (steps 1 to 9 of the handler: the
  // application's clipboard copy and the map file included).
  static std::string BuildReport(EXCEPTION_POINTERS* pointers, std::string* title);

  // The crash windows (in this process; the crashing one hands them to the
  // report window's process).
  static void ShowCrashWindow(const std::string& title, const std::string& report);
  static LRESULT CrashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void ShowSubmitInfoWindow();
  static LRESULT SubmitInfoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void ShowProgressWindow();
  static LRESULT ProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void SubmitReportThread(void* unused);
  // The request the upload sends, byte for byte.
  static std::string BuildReportRequest();
  // Width of each crash-window button for n buttons, and the text of the
  // progress window after that many seconds.
  static int CrashButtonWidth(int buttons) { return (392 - 8 * buttons) / buttons; }
  static std::string ProgressText(int seconds);

  // What the report's own process is handed: made from locals on the
  // faulting thread, since a fault while the program's statics are made
  // meets this class's statics not made yet.
  struct ReportState {
    bool hasApplication = false;
    bool attachDemo = false;
    std::string attachmentPath, title, text, productName, productVersion, clipboardText, reportHost;
    std::map<std::string, std::string> fields;
    std::uint64_t gameWindow = 0;
  };
  static std::string SaveState(const ReportState& state);
  // Into the statics the windows read; false for bytes that are not a state.
  static bool LoadState(const std::string& bytes);

 private:
  static void RunReportWindows(const char* handle);
  // The report's own process shows the windows for this one.
  static void ShowInReportProcess(const ReportState& state);
  // From here on the crash windows go to the report's own process.
  static void MarkFaultingProcess();
  // The statics of the handler's own file have been made.
  static bool StaticsMade();

  LPTOP_LEVEL_EXCEPTION_FILTER mPreviousFilter = nullptr;
};

}  // namespace Vireo
