// The crash windows ("Fatal Error!", "Error Details", "Submitting Report")
// and the report upload. They run in the report's own process: the faulting
// one hands it the state they need in a memory file and starts the program
// again in crash-report mode, which shows them and ends.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "framework/app/CrashHandler.h"
#include "framework/app/HTTPTransfer.h"
#include "framework/app/VireoAppBase.h"
#include "framework/base/FileHelpers.h"
#include "framework/base/FormatString.h"
#include "platform/gdi/DialogPainter.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/DialogBox.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/Version.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace Vireo {

// Shared by two threads: the upload thread sends through it while the progress window's timer
// polls its result code.
HTTPTransfer CrashHandler::sTransfer;
HWND CrashHandler::sCrashWindow = nullptr;
HWND CrashHandler::sSubmitInfoWindow = nullptr;
HWND CrashHandler::sProgressWindow = nullptr;
HWND CrashHandler::sSendButton = nullptr;
HWND CrashHandler::sCloseButton = nullptr;
HWND CrashHandler::sContinueButton = nullptr;
HWND CrashHandler::sDetailsAbortButton = nullptr;
HWND CrashHandler::sUserEdit = nullptr;
HWND CrashHandler::sProgressEdit = nullptr;
HWND CrashHandler::sProgressAbortButton = nullptr;
// When set, it also lets the windows run without a display and starts the 20 ms timer that keeps
// the loop turning.
std::function<void()> CrashHandler::sLoopHook;

namespace {

// Its value is the handle through which the report process reads the saved state, so one variable
// both selects the mode and locates the data.
constexpr char kReportModeVariable[] = "VIREO_CRASH_REPORT";
constexpr char kBoundary[] = "---------------------------7d3e1f30eec";
// WS_VISIBLE is left out on purpose of the sequence: each window is created hidden, given its
// controls, and only then shown with ShowWindow.
constexpr DWORD kWindowStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kColorBtnFace = 15;
constexpr UINT_PTR kLoopTimer = 99;

// Made by ShowCrashWindow and shared by the controls of all three windows, so they must outlive
// any control still in use; ShowCrashWindow deletes them when its loop has ended.
HFONT gSmallFont = nullptr, gLargeFont = nullptr, gArialFont = nullptr, gCourierFont = nullptr;
// Set while this process is the one that faulted.
bool gInFaultingProcess = false;

HFONT MakeFont(int height, int weight, const char* face) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

// With sNoFonts set the control keeps its default font. ShowCrashWindow decides the flag before it
// makes the first control.
void SetFont(HWND control, HFONT font) {
  if (!CrashHandler::sNoFonts) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
}

void RegisterWindowClass(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  // A class background given as a system colour is passed as the index plus one, here 15 + 1 = 16,
  // since a plain index 0 would read as no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(kColorBtnFace + 1));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassA(&wc);  // a second registration (a retry) fails harmlessly
}

// Outer size of a window of the crash windows' style with this client size.
SIZE OuterSize(int width, int height) {
  // AdjustWindowRect moves the left and top edges below zero to make room for frame and caption,
  // so the size is the difference of the edges and not simply right and bottom.
  RECT r{0, 0, width, height};
  AdjustWindowRect(&r, kWindowStyle, FALSE);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

HWND Control(const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y, int w, int h, HWND parent,
             HFONT font) {
  HWND c = CreateWindowExW(0, cls, text.c_str(), style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  SetFont(c, font);
  return c;
}

// The narrow counterpart of Control, for text held in a std::string, such as the report.
HWND ControlA(const char* cls, const std::string& text, DWORD style, int x, int y, int w, int h, HWND parent,
              HFONT font) {
  HWND c = CreateWindowExA(0, cls, text.c_str(), style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  SetFont(c, font);
  return c;
}

// The header brings its own line break at both ends: the first ends the boundary line, the last
// ends the header line, and the one added here makes the blank line that separates headers from
// the value.
std::string Part(const std::string& boundary, const std::string& header, const std::string& value) {
  return "--" + boundary + header + "\r\n" + value + "\r\n";
}

std::string FieldHeader(const std::string& name) {
  return "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n";
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(win32::NativePath(path), std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

}  // namespace

// Once set, BuildReportRequest no longer calls into the application object, whose state may be
// broken by the fault.
void CrashHandler::MarkFaultingProcess() { gInFaultingProcess = true; }

std::string CrashHandler::ProgressText(int seconds) {
  std::string text = "Please Wait";
  // The dots start over every ten seconds: 3 gives "Please Wait . . .", 10 gives "Please Wait"
  // again, and 12 gives two dots.
  for (int i = 0; i < seconds % 10; ++i) text += " .";
  return text;
}

// Assembles the multipart body first and the headers last, because Content-Length needs the
// finished body and the boundary has to be chosen before any part is written.
std::string CrashHandler::BuildReportRequest() {
  std::map<std::string, std::string> fields = sReportFields;
  // Fields carried over from the faulting process take precedence; the application object is asked
  // only when there are none and this process is not the one that faulted.
  if (sApplication != nullptr && !gInFaultingProcess && sReportFields.empty())
    sApplication->GetCrashReportFields(fields);
  const std::string demo = sAttachDemo ? ReadWholeFile(sAttachmentPath) : std::string();

  // The boundary must not occur in any part; the fixed one serves unless it
  // does, then a longer one that does not.
  std::vector<const std::string*> parts = {&sProductName, &sProductVersion, &sUserText,
                                           &sErrorTitle,  &sErrorText,      &demo};
  for (const auto& [key, value] : fields) parts.push_back(&key), parts.push_back(&value);
  std::string boundary = kBoundary;
  // The first clash appends "0" to the fixed boundary, the next one "1", and so on in hexadecimal.
  // The parts are finite text and can hold only so many of these candidates, so the search ends.
  for (int n = 0;; ++n) {
    bool clash = false;
    for (const std::string* p : parts) clash = clash || p->find(boundary) != std::string::npos;
    if (!clash) break;
    boundary = kBoundary + FormatString("%X", n);
  }

  std::string body;
  for (const auto& [key, value] : fields) body += Part(boundary, FieldHeader(key), value);
  body += Part(boundary, FieldHeader("prod"), sProductName);
  body += Part(boundary, FieldHeader("version"), sProductVersion);
  body += Part(boundary, FieldHeader("usertext"), sUserText);
  body += Part(boundary, FieldHeader("errortitle"), sErrorTitle);
  body += Part(boundary, FieldHeader("errortext"), sErrorText);
  // The part is written out here because it has a second header line, the content type. If the
  // demo could not be read, it is still sent, with empty contents.
  if (sAttachDemo) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"tindra.dmo\"\r\n" +
            "Content-Type: application/octet-stream\r\n" + "\r\n" + demo + "\r\n";
  }
  // The two dashes after the boundary mark the end of the multipart body.
  body += "--" + boundary + "--\r\n";
  return "POST /plush_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + boundary +
         "\r\nUser-Agent: Mozilla/4.0 (compatible; tindra)\r\n" + "Host: " + ReportHost + "\r\n" +
         "Content-Length: " + FormatString("%d", static_cast<int>(body.size())) + "\r\n" + "Connection: close\r\n" +
         "\r\n" + body;
}

// Runs on a detached thread so that the message loop stays free to repaint and count seconds.
// Nothing is returned: the progress window learns the outcome from sTransfer. It reads the report
// statics, so they must be filled in before the thread starts.
void CrashHandler::SubmitReportThread(void*) { sTransfer.SendRequest(ReportHost, BuildReportRequest()); }

bool CrashHandler::InReportProcess() {
  const char* handle = std::getenv(kReportModeVariable);
  // A variable that is set but empty counts as not set.
  return handle != nullptr && *handle != 0;
}

// In the report process this call does not return: the windows run inside it, so the code after it
// in the application's constructor is never reached.
void CrashHandler::SetApplication(VireoAppBase* app) {
  sApplication = app;
  if (app == nullptr || !InReportProcess()) return;
  // This process was started to show a crash: the windows, then the end.
  RunReportWindows(std::getenv(kReportModeVariable));
  // _Exit runs no static destructors or exit handlers, which a detached upload thread could
  // otherwise collide with. It need not flush the standard streams either, so that is done first.
  std::fflush(nullptr);
  std::_Exit(0);
}

void CrashHandler::RunReportWindows(const char* handle) {
  VireoAppBase* app = sApplication;
  std::string bytes;
  // If the state cannot be read or parsed, no window appears and SetApplication ends the process.
  if (!win32::ReadSelfData(handle, &bytes) || !LoadState(bytes)) return;
  // Only the windows' own fields belong to this process's application object.
  sApplication = sHasApplication ? app : nullptr;
  // A test's loop hook can drive the windows without a display, so only the absence of both takes
  // the text route.
  if (!win32::DisplayAvailable() && !sLoopHook) {
    // Nobody can see the windows: the report goes to standard error and the
    // crash window is closed as "Close Now" would.
    std::fprintf(stderr, "Fatal Error!\n%s\n%s\n", sErrorTitle.c_str(), sErrorText.c_str());
    return;
  }
  gdi::InstallDialogRenderer();  // the controls are painted as a dialog's
  ShowCrashWindow(sErrorTitle, sErrorText);
}

// Called in the faulting process. It returns when the second process has ended, so the user has
// finished with the windows by then.
void CrashHandler::ShowInReportProcess(const ReportState& state) {
  const std::string bytes = SaveState(state);
  win32::RunSelfAndWait(kReportModeVariable, bytes.data(), bytes.size());
}

namespace {

// Writes a four-byte length, lowest byte first, and then the raw bytes, so the text may hold zero
// bytes or line breaks. A length of 300 is stored as 2C 01 00 00.
void PutString(std::string* out, const std::string& s) {
  const auto n = static_cast<std::uint32_t>(s.size());
  for (int i = 0; i < 4; ++i) *out += static_cast<char>((n >> (8 * i)) & 0xFF);
  *out += s;
}

bool TakeString(const std::string& in, std::size_t* at, std::string* s) {
  // The position never passes the end of the input, so this subtraction cannot wrap. Comparing
  // what is left, rather than adding the length to the position, also keeps a huge length from
  // overflowing.
  if (in.size() - *at < 4) return false;
  std::uint32_t n = 0;
  // The cast to unsigned char prevents sign extension: a byte C8 would otherwise widen to FFFFFFC8
  // and spoil the higher bytes of the length.
  for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[*at + i])) << (8 * i);
  *at += 4;
  if (in.size() - *at < n) return false;
  s->assign(in, *at, n);
  *at += n;
  return true;
}

}  // namespace

// The layout is two flag bytes, seven strings, the window handle and the field count as decimal
// text, then key and value pairs. LoadState reads in exactly this order, so a change here needs
// the same change there.
std::string CrashHandler::SaveState(const ReportState& state) {
  std::string out;
  out += static_cast<char>(state.hasApplication);
  out += static_cast<char>(state.attachDemo);
  for (const std::string* s : {&state.attachmentPath, &state.title, &state.text, &state.productName,
                               &state.productVersion, &state.clipboardText, &state.reportHost})
    PutString(&out, *s);
  PutString(&out, std::to_string(state.gameWindow));
  PutString(&out, std::to_string(state.fields.size()));
  for (const auto& [key, value] : state.fields) PutString(&out, key), PutString(&out, value);
  return out;
}

// Parses into a local state and assigns the statics only after every check has passed, so a false
// result leaves them as they were.
bool CrashHandler::LoadState(const std::string& bytes) {
  if (bytes.size() < 2) return false;
  // Starts behind the two flag bytes, which are read straight from the front once the rest has
  // been accepted.
  std::size_t at = 2;
  ReportState state;
  for (std::string* s : {&state.attachmentPath, &state.title, &state.text, &state.productName, &state.productVersion,
                         &state.clipboardText, &state.reportHost})
    if (!TakeString(bytes, &at, s)) return false;
  std::string window, count;
  if (!TakeString(bytes, &at, &window) || !TakeString(bytes, &at, &count)) return false;
  char* end = nullptr;
  state.gameWindow = std::strtoull(window.c_str(), &end, 10);
  // An empty string would also leave end at a terminating zero, so it is tested separately.
  if (window.empty() || *end != 0) return false;
  const unsigned long n = std::strtoul(count.c_str(), &end, 10);
  // Each field takes at least eight bytes for its two lengths, so a count above the total size
  // cannot be genuine and is refused before the loop.
  if (count.empty() || *end != 0 || n > bytes.size()) return false;
  for (unsigned long i = 0; i < n; ++i) {
    std::string key, value;
    if (!TakeString(bytes, &at, &key) || !TakeString(bytes, &at, &value)) return false;
    state.fields[key] = value;
  }
  // Bytes left over mean that writer and reader disagree about the layout.
  if (at != bytes.size()) return false;
  sHasApplication = bytes[0] != 0;
  sAttachDemo = bytes[1] != 0;
  sAttachmentPath = state.attachmentPath;
  sErrorTitle = state.title;
  sErrorText = state.text;
  sProductName = state.productName;
  sProductVersion = state.productVersion;
  sClipboardText = state.clipboardText;
  ReportHost = state.reportHost;
  sReportFields = state.fields;
  sGameWindow = state.gameWindow;
  return true;
}

// Builds the main window and runs the one message loop that serves the details and progress
// windows too. It returns when some window procedure has set sDone or GetMessageA stops
// delivering.
void CrashHandler::ShowCrashWindow(const std::string& title, const std::string& report) {
  OSVERSIONINFOA version{};
  // GetVersionExA needs the structure's size filled in before the call.
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  sNoFonts = version.dwPlatformId != VER_PLATFORM_WIN32_NT;
  gSmallFont = MakeFont(-11, 400, "Tahoma");
  gLargeFont = MakeFont(-13, 700, "Tahoma");
  gArialFont = MakeFont(-12, 700, "Arial");
  gCourierFont = MakeFont(-11, 400, "Courier New");
  ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  sErrorTitle = title;
  sErrorText = report;
  // The flag and the seconds counter are static, so they are reset for each showing.
  sDone = false;
  sSeconds = 0;

  RegisterWindowClass("SEHWindow", &CrashWindowProc);
  const SIZE outer = OuterSize(400, 300);
  sCrashWindow = CreateWindowExW(0, L"SEHWindow", L"Fatal Error!", kWindowStyle, 64, 64, outer.cx, outer.cy, nullptr,
                                 nullptr, nullptr, nullptr);
  const DWORD text = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY;
  Control(L"EDIT", L"An unexpected error has occured!", text, 8, 8, 384, 84, sCrashWindow, gArialFont);
  ControlA("EDIT", report, text | WS_BORDER | WS_VSCROLL, 8, 92, 384, 168, sCrashWindow, gCourierFont);
  const bool offerSend = !ReportHost.empty();
  const int buttons = offerSend ? 2 : 1;
  // One button gets (392 - 8) / 1 = 384 pixels; two get (392 - 16) / 2 = 188 each, placed at x = 8
  // and x = 8 + 188 + 8 = 204.
  const int width = CrashButtonWidth(buttons);
  int x = 8;
  sSendButton = nullptr;
  if (offerSend) {
    // When the crash came without an application object, the button is shown but cannot be
    // pressed.
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | (sApplication == nullptr ? WS_DISABLED : 0);
    sSendButton = Control(L"BUTTON", L"Send Report", style, x, 268, width, 24, sCrashWindow, gArialFont);
    if (sApplication == nullptr) EnableWindow(sSendButton, FALSE);
    x += width + 8;
  }
  sCloseButton = Control(L"BUTTON", L"Close Now", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, x, 268, width, 24,
                         sCrashWindow, gArialFont);
  ShowWindow(sCrashWindow, SW_SHOWNORMAL);
  // Only now is this process's window system up: the desktop's clipboard
  // takes the report from it (earlier the platform keeps it in-process).
  if (sApplication != nullptr && !sClipboardText.empty()) sApplication->CopyToClipboard(sClipboardText);
  // The frozen game window goes out of sight behind the crash window.
  win32::HideNativeWindow(sGameWindow);
  // CrashWindowProc has no case for this timer; its messages serve only to make GetMessageA return
  // so that the hook is called again.
  if (sLoopHook) SetTimer(sCrashWindow, kLoopTimer, 20, nullptr);

  MSG msg;
  for (;;) {
    if (sLoopHook) sLoopHook();
    // The null window argument takes messages for every window of this thread. GetMessageA can
    // return -1 on an error, which a plain truth test would take for a message.
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1 || sDone) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // The window goes first because its controls still use the fonts deleted below.
  DestroyWindow(sCrashWindow);
  sCrashWindow = nullptr;
  for (HFONT* font : {&gSmallFont, &gLargeFont, &gArialFont, &gCourierFont}) {
    if (*font != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(*font));
    *font = nullptr;
  }
}

// Ends nothing itself: closing only sets sDone, and ShowCrashWindow destroys the window after its
// loop.
LRESULT CrashHandler::CrashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    sDone = true;
    return 0;
  }
  if (message == WM_COMMAND) {
    const auto from = reinterpret_cast<HWND>(lParam);
    // WM_COMMAND carries the control's handle in lParam, or null when no control sent it. The null
    // test matters because sSendButton is itself null when no report host is set, and the two
    // would compare equal.
    if (from != nullptr && from == sSendButton) {
      ShowWindow(window, SW_HIDE);
      ShowSubmitInfoWindow();
    } else if (from != nullptr && from == sCloseButton) {
      sDone = true;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Only creates the window and returns; its messages are handled by the loop in ShowCrashWindow,
// which is still running.
void CrashHandler::ShowSubmitInfoWindow() {
  RegisterWindowClass("SubmitInfoWindow", &SubmitInfoWindowProc);
  const SIZE outer = OuterSize(400, 300);
  sSubmitInfoWindow = CreateWindowExA(0, "SubmitInfoWindow", "Error Details", kWindowStyle, 80, 80, outer.cx, outer.cy,
                                      nullptr, nullptr, nullptr, nullptr);
  Control(L"EDIT", L"Please help out by providing as much information as you can about this crash.",
          WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 8, 8, 384, 84, sSubmitInfoWindow, gArialFont);
  sUserEdit = Control(L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE, 8, 92, 384, 168,
                      sSubmitInfoWindow, gSmallFont);
  const DWORD disabled = sApplication == nullptr ? WS_DISABLED : 0;
  sContinueButton = Control(L"BUTTON", L"Continue", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | disabled, 8, 268, 188,
                            24, sSubmitInfoWindow, gArialFont);
  if (sApplication == nullptr) EnableWindow(sContinueButton, FALSE);
  sDetailsAbortButton = Control(L"BUTTON", L"Abort", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 204, 268, 188, 24,
                                sSubmitInfoWindow, gArialFont);
  ShowWindow(sSubmitInfoWindow, SW_SHOWNORMAL);
  SetFocus(sUserEdit);
}

LRESULT CrashHandler::SubmitInfoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // Closing the details ends the whole crash dialog, since the crash window is already hidden
    // and does not come back.
    sDone = true;
    return 0;
  }
  if (message == WM_COMMAND) {
    const auto from = reinterpret_cast<HWND>(lParam);
    if (from != nullptr && from == sContinueButton) {
      ShowWindow(window, SW_HIDE);
      // Holds up to 8191 characters and the terminating zero; longer user text is cut off.
      char text[8192] = {};
      GetWindowTextA(sUserEdit, text, sizeof text);
      sUserText = text;
      ShowProgressWindow();
      // The text is stored before the thread starts, because the request is built from it there.
      // The progress window may poll before the thread gets going; it then sees an idle result and
      // keeps waiting.
      std::thread(&CrashHandler::SubmitReportThread, nullptr).detach();
    } else if (from != nullptr && from == sDetailsAbortButton) {
      sDone = true;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void CrashHandler::ShowProgressWindow() {
  RegisterWindowClass("SEHProgressWindow", &ProgressWindowProc);
  const SIZE outer = OuterSize(240, 64);
  sProgressWindow = CreateWindowExA(0, "SEHProgressWindow", "Submitting Report", kWindowStyle, 64, 64, outer.cx,
                                    outer.cy, nullptr, nullptr, nullptr, nullptr);
  // Timer 0 polls the transfer every 20 ms, and timer 1 counts the seconds shown in the text.
  SetTimer(sProgressWindow, 0, 20, nullptr);
  SetTimer(sProgressWindow, 1, 1000, nullptr);
  sProgressEdit = ControlA("EDIT", "Please Wait", WS_CHILD | WS_VISIBLE | ES_READONLY, 24, 10, 224, 24, sProgressWindow,
                           gLargeFont);
  sProgressAbortButton = ControlA("BUTTON", "Abort", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 72, 36, 96, 22,
                                  sProgressWindow, gSmallFont);
  ShowWindow(sProgressWindow, SW_SHOWNORMAL);
}

LRESULT CrashHandler::ProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Closing or aborting only asks the transfer to stop. The window stays until timer 0 sees the
    // aborted result and sets sDone.
    case WM_CLOSE: sTransfer.Abort(); return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == sProgressAbortButton) sTransfer.Abort();
      break;
    case WM_TIMER:
      if (wParam == 1) {
        ++sSeconds;
        SetWindowTextA(sProgressEdit, ProgressText(sSeconds).c_str());
      } else if (wParam == 0) {
        const int result = sTransfer.GetResultCode();
        if (result == HTTPTransfer::ResultDone || result == HTTPTransfer::ResultAborted) {
          // Success and abort end the dialog alike, without a further message.
          sDone = true;
        } else if (result != HTTPTransfer::ResultIdle && result != HTTPTransfer::ResultInProgress) {
          // The reset has to come before the message box, which runs a message loop of its own in
          // which timer 0 keeps firing: a result still reading as failed would open another box on
          // each tick.
          sTransfer.Reset();
          if (MessageBoxW(window, L"Failed to connect to server.", L"Connection Failed", MB_RETRYCANCEL) == IDRETRY) {
            // A retry builds the request afresh from the same statics, user text included, while
            // the seconds go on counting.
            std::thread(&CrashHandler::SubmitReportThread, nullptr).detach();
            return 0;
          }
          sDone = true;
        }
      }
      break;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace Vireo
