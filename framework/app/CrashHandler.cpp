/*
 * Turns an unhandled exception into a text report, stores it as crash.txt and hands it to a
 * separate report process for display. The filter installed by the constructor lets the
 * application react first, then runs HandleCrash, which builds the report, names its addresses,
 * writes the file, closes a running demo recording and fills a ReportState. The imagehlp function
 * pointers are shared by the loading, tracing and unloading code, so LoadImageHelp must come
 * before a symbol trace and UnloadImageHelp after the last use. Because a fault may strike while
 * the program's statics are still being made, the crash path works with locals and constant data
 * until StaticsMade says otherwise.
 */
#include "framework/app/CrashHandler.h"

#include <cstdio>
#include <vector>

#include "framework/app/HTTPTransfer.h"
#include "framework/app/VireoAppBase.h"
#include "framework/base/FileHelpers.h"
#include "framework/base/FormatString.h"
#include "framework/base/SystemHelpers.h"
#include "platform/imagehlp/ImageHlp.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/ProcessInfo.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Version.h"
#include "platform/win32/VirtualMemory.h"

#ifndef VIREO_CRASH_REPORT_HOST
// A build can define this itself; it must be a string literal, since it initialises a char array
// below.
#define VIREO_CRASH_REPORT_HOST ""
#endif

namespace Vireo {

// BuildReport searches this table from the top and stops at the 0xFFFFFFFF entry, which therefore
// has to stay last. Its null name is never printed: an exception with that very code is reported
// as unknown.
const CrashHandler::ExceptionName CrashHandler::ExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
    {0xFFFFFFFF, nullptr},
};

namespace {
// A constant array needs no constructor, so HandleCrash can read it even when ReportHost does not
// exist yet.
constexpr char kBuildReportHost[] = VIREO_CRASH_REPORT_HOST;
// Constant: false until the statics below have been made.
bool gStaticsMade = false;
}  // namespace

std::string CrashHandler::ReportHost = kBuildReportHost;
// A null pointer is constant initialisation, so the filter can test this before the dynamic
// initialisers have run and simply finds no application.
VireoAppBase* CrashHandler::sApplication = nullptr;
bool CrashHandler::sAttachDemo = false;
std::string CrashHandler::sAttachmentPath;
std::string CrashHandler::sErrorTitle;
std::string CrashHandler::sErrorText;
std::string CrashHandler::sUserText;
bool CrashHandler::sDone = false;
int CrashHandler::sSeconds = 0;
bool CrashHandler::sNoFonts = false;
bool CrashHandler::sHasApplication = false;
std::string CrashHandler::sProductName;
std::string CrashHandler::sProductVersion;
std::map<std::string, std::string> CrashHandler::sReportFields;
std::string CrashHandler::sClipboardText;
// Initialisers in one source file run in order of declaration, so a new static that needs a
// constructor belongs above the marker that follows; below it, StaticsMade would answer true too
// early.
std::uint64_t CrashHandler::sGameWindow = 0;
// Made last of this file's statics.
static const bool gMarkStaticsMade = (gStaticsMade = true);

namespace {

using SymInitializeFn = BOOL (*)(HANDLE, LPCSTR, BOOL);
using SymSetOptionsFn = DWORD (*)(DWORD);
using SymCleanupFn = BOOL (*)(HANDLE);
using UnDecorateSymbolNameFn = DWORD (*)(LPCSTR, LPSTR, DWORD, DWORD);
using StackWalkFn = BOOL (*)(DWORD, HANDLE, HANDLE, STACKFRAME*, void*, PREAD_PROCESS_MEMORY_ROUTINE,
                             PFUNCTION_TABLE_ACCESS_ROUTINE, PGET_MODULE_BASE_ROUTINE, PTRANSLATE_ADDRESS_ROUTINE);
using SymGetSymFromAddrFn = BOOL (*)(HANDLE, DWORD64, DWORD64*, IMAGEHLP_SYMBOL*);

// These are null while the library is not loaded. gSymGetSymFromAddr, resolved last, doubles as
// the sign that loading succeeded as a whole, and the failure paths in LoadImageHelp reset it for
// that reason.
HMODULE gImageHelp = nullptr;
SymInitializeFn gSymInitialize = nullptr;
SymSetOptionsFn gSymSetOptions = nullptr;
SymCleanupFn gSymCleanup = nullptr;
UnDecorateSymbolNameFn gUnDecorateSymbolName = nullptr;
StackWalkFn gStackWalk = nullptr;
PFUNCTION_TABLE_ACCESS_ROUTINE gSymFunctionTableAccess = nullptr;
PGET_MODULE_BASE_ROUTINE gSymGetModuleBase = nullptr;
SymGetSymFromAddrFn gSymGetSymFromAddr = nullptr;

// The text after the last "\" or "/".
std::string FilePart(const char* path) {
  // "C:\Games\app.exe" gives "app.exe"; a path without a separator comes back whole, and one that
  // ends in a separator gives an empty string.
  std::string s = path;
  const std::size_t slash = s.find_last_of("\\/");
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Stores null when the name is not found, so a pointer from an earlier load cannot survive a
// failed lookup. gImageHelp must be loaded first.
template <typename T>
bool Resolve(const char* name, T* out) {
  *out = reinterpret_cast<T>(GetProcAddress(gImageHelp, name));
  return *out != nullptr;
}

}  // namespace

// The filter is one setting for the whole process. The earlier one is kept so that the destructor
// can put it back, which means handlers with overlapping lifetimes have to be destroyed in reverse
// order of construction.
CrashHandler::CrashHandler() {
  RegisterImageHlpModule();
  mPreviousFilter = SetUnhandledExceptionFilter(&CrashHandler::UnhandledExceptionFilter);
}

CrashHandler::~CrashHandler() { SetUnhandledExceptionFilter(mPreviousFilter); }

// Continuing the search after the report lets the system end the process in its usual way instead
// of resuming at the fault; the error mode set before that suppresses the system's own fault box.
LONG CrashHandler::UnhandledExceptionFilter(EXCEPTION_POINTERS* pointers) {
  if (sApplication != nullptr) sApplication->OnCrash();
  HandleCrash(pointers);
  SetErrorMode(SEM_NOGPFAULTERRORBOX);
  return EXCEPTION_CONTINUE_SEARCH;
}

// Joins the exception line, the fault's location, a stack trace, the registers, system details and
// the application's own text, with CR LF line ends. Title receives only the location: section 1,
// offset 0x2A10 gives "Exception at 0001:00002A10". The library stays loaded afterwards, because
// HandleCrash still needs it.
std::string CrashHandler::BuildReport(EXCEPTION_POINTERS* pointers, std::string* title) {
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  CONTEXT* context = pointers->ContextRecord;
  std::string report;
  const bool helpOk = LoadImageHelp();

  const char* name = nullptr;
  for (const ExceptionName* e = ExceptionNames; e->code != 0xFFFFFFFF; ++e) {
    if (e->code == record->ExceptionCode) {
      name = e->name;
      break;
    }
  }
  const auto address = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(record->ExceptionAddress));
  if (name != nullptr)
    report += FormatString("Exception: %s (code 0x%x) at address %016llX in thread %X\r\n", name, record->ExceptionCode,
                           address, GetCurrentThreadId());
  else
    report += FormatString("Unknown exception: (code 0x%x) at address %016llX in thread %X\r\n", record->ExceptionCode,
                           address, GetCurrentThreadId());

  char module[2048] = {};
  // The zeros matter: GetLogicalAddress leaves both numbers untouched when it fails, so an address
  // outside a known section prints as 0000:00000000. The module name can still be filled in that
  // case, since it is fetched before the sections are searched.
  int section = 0, offset = 0;
  GetLogicalAddress(record->ExceptionAddress, module, sizeof module, &section, &offset);
  report += "Module: " + FilePart(module) + "\r\n";
  report += FormatString("Logical Address: %04X:%08X\r\n", section, offset);
  report += "\r\n";
  *title = FormatString("Exception at %04X:%08X", section, offset);

  // The frame pointer walk steps in when the library is unavailable or its very first frame has a
  // zero address. A failed first StackWalk call does not lead there, because its error line
  // already makes the text non-empty.
  std::string stack = helpOk ? StackWalkTrace(context) : "";
  if (stack.empty()) stack = WalkFramePointers(context);
  report += stack + "\r\n";

  report += FormatString("RAX:%016llX RBX:%016llX RCX:%016llX RDX:%016llX RSI:%016llX RDI:%016llX\r\n",
                         static_cast<unsigned long long>(context->Rax), static_cast<unsigned long long>(context->Rbx),
                         static_cast<unsigned long long>(context->Rcx), static_cast<unsigned long long>(context->Rdx),
                         static_cast<unsigned long long>(context->Rsi), static_cast<unsigned long long>(context->Rdi));
  report += FormatString("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", static_cast<unsigned long long>(context->Rip),
                         static_cast<unsigned long long>(context->Rsp), static_cast<unsigned long long>(context->Rbp));
  report += FormatString("CS:%04X SS:%04X DS:%04X ES:%04X FS:%04X GS:%04X\r\n", context->SegCs, context->SegSs,
                         context->SegDs, context->SegEs, context->SegFs, context->SegGs);
  report += FormatString("Flags:%08X\r\n", context->EFlags);
  report += "\r\n";
  report += GetSysInfoText();

  if (sApplication != nullptr) {
    const std::string info = sApplication->GetCrashInfo();
    if (!info.empty()) report += "\r\n" + info;
  }
  return report;
}

bool CrashHandler::StaticsMade() { return gStaticsMade; }

// Runs in the faulting process, and also when the report process itself faults, in which case it
// stops after printing to stderr. Both ways out unload the image help library.
void CrashHandler::HandleCrash(EXCEPTION_POINTERS* pointers) {
  MarkFaultingProcess();
  // BuildReport calls LoadImageHelp again, but after a success that call returns at once. The
  // result is kept here to decide whether the map file is applied.
  const bool helpOk = LoadImageHelp();
  // Only locals until the statics are known to be made: the fault may have
  // come while the program's statics were being made.
  ReportState state;
  std::string report = BuildReport(pointers, &state.title);
  // The clipboard gets the report before the map file names its addresses;
  // the report window's process puts it there (this one calls no display).
  if (sApplication != nullptr && !sApplication->mPlayingDemoBuffer) state.clipboardText = report;
  if (helpOk) ApplyMapFile(&report);
  if (InReportProcess()) {
    // The report's own process faulted: crash.txt keeps the first fault's
    // report, no further report process is started (a fault that recurs
    // there would start them without end), and this one ends by its signal.
    std::fprintf(stderr, "Fault while showing a crash report:\n%s\n", report.c_str());
    UnloadImageHelp();
    return;
  }
  // The file is written before the demo is finished and the game is asked for further details, so
  // a second fault in those calls comes after the attempt to store the report.
  WriteCrashFile(report);

  if (VireoAppBase* app = sApplication) {
    // The timing block and the closing six bits, one zero bit and DEMO_IDLE in five, must be in
    // the buffer before WriteDemoFile stores it.
    if (app->mRecordingDemoBuffer) {
      app->WriteDemoTimingBlock();
      Buffer& demo = app->mDemo.GetBuffer();
      demo.WriteBits(0, 1);
      demo.WriteBits(DEMO_IDLE, 5);
      app->WriteDemoFile();
      state.attachmentPath = app->mDemoFileName;
    }
    state.attachDemo = app->mRecordingDemoBuffer;
    const std::string gameInfo = app->GetGameCrashInfo();
    // A path from the game replaces the demo's path and turns the attachment on even when no demo
    // was being recorded.
    if (!gameInfo.empty()) {
      state.attachmentPath = gameInfo;
      state.attachDemo = true;
    }
    // Cleared only now, because attachDemo above is taken from the recording flag and the
    // clipboard choice earlier from the playing flag.
    app->mRecordingDemoBuffer = false;
    app->mPlayingDemoBuffer = false;
    app->mDemo.SetRecording(false);
    app->mDemo.SetPlaying(false);
    state.hasApplication = true;
    state.productName = app->mProdName;
    state.productVersion = app->mProductVersion;
    app->GetCrashReportFields(state.fields);
    state.gameWindow = win32::NativeWindowId(app->mHWnd);
  }
  // Copying ReportHost before its constructor has run would read an unmade string, hence the
  // choice between it and the constant array.
  state.reportHost = StaticsMade() ? ReportHost : std::string(kBuildReportHost);
  state.text = report;
  ShowInReportProcess(state);
  UnloadImageHelp();
}

// Returns true only when every function was found and the symbol handler started. After such a
// failure the library stays loaded with gSymGetSymFromAddr null, so later calls return false
// without trying again until UnloadImageHelp has reset the state. If the library itself did not
// load, the next call does try again.
bool CrashHandler::LoadImageHelp() {
  if (gImageHelp != nullptr) return gSymGetSymFromAddr != nullptr;
  gImageHelp = LoadLibraryA("IMAGEHLP.DLL");
  if (gImageHelp == nullptr) return false;
  if (!Resolve("SymInitialize", &gSymInitialize) || !Resolve("SymSetOptions", &gSymSetOptions) ||
      !Resolve("SymCleanup", &gSymCleanup) || !Resolve("UnDecorateSymbolName", &gUnDecorateSymbolName) ||
      !Resolve("StackWalk", &gStackWalk) || !Resolve("SymFunctionTableAccess", &gSymFunctionTableAccess) ||
      !Resolve("SymGetModuleBase", &gSymGetModuleBase) || !Resolve("SymGetSymFromAddr", &gSymGetSymFromAddr)) {
    // Some of the other pointers may be set by now; clearing this one marks the whole set unusable
    // and keeps UnloadImageHelp from cleaning up a symbol handler that was never started.
    gSymGetSymFromAddr = nullptr;
    return false;
  }
  // Has to precede SymInitialize, which with TRUE goes through the loaded modules at once;
  // deferred loading puts off reading their symbols until they are needed.
  gSymSetOptions(SYMOPT_DEFERRED_LOADS);
  char program[260] = {};
  GetModuleFileNameA(nullptr, program, sizeof program);
  std::string searchPath = program;
  // Symbols are looked for in the program's folder: "/opt/game/app" gives "/opt/game". A backslash
  // counts only when there is no slash. If nothing is left, as for "/app", null is passed and the
  // library uses its default search path.
  std::size_t cut = searchPath.find_last_of('/');
  if (cut == std::string::npos) cut = searchPath.find_last_of('\\');
  searchPath = cut == std::string::npos ? "" : searchPath.substr(0, cut);
  if (!gSymInitialize(GetCurrentProcess(), searchPath.empty() ? nullptr : searchPath.c_str(), TRUE)) {
    gSymGetSymFromAddr = nullptr;
    return false;
  }
  return true;
}

void CrashHandler::UnloadImageHelp() {
  if (gImageHelp == nullptr) return;
  // The cleanup function lives inside the library, so it has to run before FreeLibrary.
  if (gSymGetSymFromAddr != nullptr && gSymCleanup != nullptr) gSymCleanup(GetCurrentProcess());
  FreeLibrary(gImageHelp);
  // Resetting the handle and the pointers makes a second unload do nothing and lets LoadImageHelp
  // start afresh.
  gImageHelp = nullptr;
  gSymInitialize = nullptr;
  gSymSetOptions = nullptr;
  gSymCleanup = nullptr;
  gUnDecorateSymbolName = nullptr;
  gStackWalk = nullptr;
  gSymFunctionTableAccess = nullptr;
  gSymGetModuleBase = nullptr;
  gSymGetSymFromAddr = nullptr;
}

// StackWalk updates the frame in place, so each turn of the loop moves one caller outwards,
// starting from the registers saved at the fault. The text is empty when the library is not ready
// or the first frame has a zero address.
std::string CrashHandler::StackWalkTrace(CONTEXT* context) {
  if (gStackWalk == nullptr || gSymGetSymFromAddr == nullptr) return "";
  std::string text;
  STACKFRAME frame{};
  frame.AddrPC = {context->Rip, 0, AddrModeFlat};
  frame.AddrStack = {context->Rsp, 0, AddrModeFlat};
  frame.AddrFrame = {context->Rbp, 0, AddrModeFlat};
  constexpr DWORD kNameLength = 512;
  // The name is stored at the end of the symbol structure and runs past it, so structure and name
  // space must be one block.
  std::vector<char> symbolSpace(sizeof(IMAGEHLP_SYMBOL) + kNameLength);
  auto* symbol = reinterpret_cast<IMAGEHLP_SYMBOL*>(symbolSpace.data());
  bool first = true;
  for (;;) {
    if (!gStackWalk(IMAGE_FILE_MACHINE_AMD64, GetCurrentProcess(), GetCurrentThread(), &frame, nullptr, nullptr,
                    gSymFunctionTableAccess, gSymGetModuleBase, nullptr)) {
      text += FormatString("StackWalk failed (error %d)\r\n", static_cast<int>(GetLastError()));
      break;
    }
    // A zero frame or code address marks the end of the chain.
    if (frame.AddrFrame.Offset == 0 || frame.AddrPC.Offset == 0) break;
    const auto fp = static_cast<unsigned long long>(frame.AddrFrame.Offset);
    const auto pc = static_cast<unsigned long long>(frame.AddrPC.Offset);
    symbol->SizeOfStruct = static_cast<DWORD>(symbolSpace.size());
    symbol->MaxNameLength = kNameLength;
    DWORD64 displacement = 0;
    // A caller's frame holds its return address, which may already lie in
    // the next function (after a call that does not return): its name is
    // the one of the byte before.
    const DWORD64 back = first ? 0 : 1;
    first = false;
    if (gSymGetSymFromAddr(GetCurrentProcess(), frame.AddrPC.Offset - back, &displacement, symbol)) {
      // Puts back the byte taken off for the lookup, so the offset belongs to the printed address.
      // With a function at 0x401000 and a return address of 0x401050, the lookup uses 0x40104F,
      // yields 0x4F, and the line ends in +50.
      displacement += back;
      char plain[256] = {};
      // If the name cannot be undecorated the raw one is printed, cut to 255 characters to fit the
      // buffer.
      if (gUnDecorateSymbolName(symbol->Name, plain, sizeof plain, 0x47F8) == 0)
        std::snprintf(plain, sizeof plain, "%s", symbol->Name);
      text += FormatString("%016llX %016llX %s+%X\r\n", fp, pc, plain, static_cast<unsigned>(displacement));
    } else {
      // Without a symbol the frame is given as section and offset, a form that does not depend on
      // where the module was loaded.
      char module[260] = {};
      int section = 0, offset = 0;
      GetLogicalAddress(reinterpret_cast<void*>(frame.AddrPC.Offset), module, sizeof module, &section, &offset);
      text += FormatString("%016llX %016llX %04X:%08X %s\r\n", fp, pc, section, offset, FilePart(module).c_str());
    }
    text +=
        FormatString("Params: %016llX %016llX %016llX %016llX\r\n", static_cast<unsigned long long>(frame.Params[0]),
                     static_cast<unsigned long long>(frame.Params[1]), static_cast<unsigned long long>(frame.Params[2]),
                     static_cast<unsigned long long>(frame.Params[3]));
    text += "\r\n";
  }
  return text;
}

// Follows the chain of saved frame pointers: frame[0] holds the caller's frame and frame[1] the
// return address. It needs no library, but code compiled without frame pointers cuts the chain
// short. The faulting address is printed before the first check, so the result is never empty.
std::string CrashHandler::WalkFramePointers(CONTEXT* context) {
  std::string text;
  auto pc = static_cast<std::uintptr_t>(context->Rip);
  auto* frame = reinterpret_cast<std::uintptr_t*>(context->Rbp);
  for (;;) {
    char module[260] = {};
    int section = 0, offset = 0;
    GetLogicalAddress(reinterpret_cast<void*>(pc), module, sizeof module, &section, &offset);
    text += FormatString("%016llX  %016llX  %04X:%08X %s\r\n", static_cast<unsigned long long>(pc),
                         static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(frame)), section, offset,
                         FilePart(module).c_str());
    // Each saved frame must lie in this thread's stack, above the last one.
    if (IsBadWritePtr(frame, 2 * sizeof(std::uintptr_t))) break;
    pc = frame[1];
    std::uintptr_t* previous = frame;
    frame = reinterpret_cast<std::uintptr_t*>(frame[0]);
    // Requiring each frame to lie above the last one rules out a cycle in a damaged stack and also
    // stops at a null frame. With frame 0x7000, a saved value of 0x7040 is followed, while 0x7000
    // or 0x6FF0 ends the walk.
    if (reinterpret_cast<std::uintptr_t>(frame) % sizeof(std::uintptr_t) != 0 || frame <= previous ||
        IsBadWritePtr(frame, 2 * sizeof(std::uintptr_t)))
      break;
  }
  return text;
}

// Converts an address to a section number and an offset within that section. With the module at
// 0x140000000 and section 1 at 0x1000, address 0x140001234 gives section 1, offset 0x234. On
// false, section and offset are unchanged, so callers set them beforehand.
bool CrashHandler::GetLogicalAddress(const void* address, char* path, unsigned size, int* section, int* offset) {
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(address, &info, sizeof info) == 0 || info.AllocationBase == nullptr) return false;
  // For a loaded module the base of its allocation is also its handle. Memory that belongs to no
  // module is turned away when the file name lookup fails.
  auto module = static_cast<HMODULE>(info.AllocationBase);
  if (GetModuleFileNameA(module, path, size) == 0) return false;
  std::vector<win32::ModuleSection> sections;
  if (!win32::GetModuleSections(module, &sections)) return false;
  const std::uint64_t rva =
      reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.AllocationBase);
  for (const win32::ModuleSection& s : sections) {
    if (s.rva <= rva && rva <= s.rva + s.size) {
      *section = s.number;
      *offset = static_cast<int>(rva - s.rva);
      return true;
    }
  }
  return false;
}

std::string CrashHandler::GetSysInfoText() {
  OSVERSIONINFOA version{};
  // GetVersionEx requires the structure's size to be filled in before the call.
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  std::string text = std::string("Windows Ver: ") + (version.dwPlatformId == VER_PLATFORM_WIN32_NT ? "NT " : "9x ") +
                     FormatString("%d.%d", version.dwMajorVersion, version.dwMinorVersion) + " " +
                     version.szCSDVersion + " " + "Build " + FormatString("%d", version.dwBuildNumber) + "\r\n";
  // The library versions are read through the application object, so a fault before it exists
  // leaves these lines out. A library that does not load is skipped, and one that does is released
  // again after its version is read.
  if (sApplication != nullptr) {
    const std::pair<const char*, const char*> libraries[] = {{"ddraw.dll", "DDraw Ver: "},
                                                             {"dsound.dll", "DSound Ver: "}};
    for (auto [library, label] : libraries) {
      HMODULE module = LoadLibraryA(library);
      if (module == nullptr) continue;
      char path[256] = {};
      GetModuleFileNameA(module, path, sizeof path);
      text += label + sApplication->GetProductVersion(path) + "\r\n";
      FreeLibrary(module);
    }
  }
  return text;
}

void CrashHandler::WriteCrashFile(const std::string& report) {
  // The report's lines already end with CR LF: it is stored as it stands,
  // beside the old report and then put in its place. A current folder that
  // takes no file leaves it in the data folder, which exists only once the
  // application object has made it.
  const std::string text = report + "\r\n";
  // Without an application there is no data folder to fall back on, so the first attempt is then
  // the only one.
  if (ReplaceFileBytes("crash.txt", text.data(), text.size()) || sApplication == nullptr) return;
  const std::string folder = GetAppDataFolder();
  if (folder.empty()) return;
  MakeDirectories(folder);
  // The name is appended directly, which relies on the folder ending in a separator.
  ReplaceFileBytes(folder + "crash.txt", text.data(), text.size());
}

}  // namespace Vireo
