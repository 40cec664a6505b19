/*
 * Provides a crash reporter with stack walking, symbol names and name demangling, reached by name
 * through the module table. Symbol lookups go through one libdwfl session, which SymInitialize
 * opens, SymCleanup closes and gLock guards. StackWalk does not need that session: it takes one
 * backtrace on its first call and hands out a frame per call from a thread-local list. Its caller
 * must therefore stay on one thread and pass the same STACKFRAME back, because the position is
 * kept inside it. Failures are reported through SetLastError.
 */
#include "platform/imagehlp/ImageHlp.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>
#include <unwind.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win32/LastError.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/VirtualMemory.h"

namespace {

std::mutex gLock;
// Null whenever no session is open; SymGetSymFromAddr and SymCleanup fail then. Read and changed
// only under gLock.
Dwfl* gDwfl = nullptr;
DWORD gOptions = 0;

const Dwfl_Callbacks kCallbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};

struct Frame {
  std::uintptr_t ip = 0;
  std::uintptr_t cfa = 0;
};

// The calling thread's frames, innermost first, as the unwinder sees them;
// the walk keeps them between its calls.
thread_local std::vector<Frame> tFrames;

_Unwind_Reason_Code Collect(_Unwind_Context* context, void* arg) {
  auto* frames = static_cast<std::vector<Frame>*>(arg);
  int beforeInstruction = 0;
  // The address is stored exactly as the unwinder gives it, because StackWalk looks for its
  // starting frame by equality.
  const std::uintptr_t ip = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (ip == 0) return _URC_END_OF_STACK;
  frames->push_back({ip, static_cast<std::uintptr_t>(_Unwind_GetCFA(context))});
  // The limit of 4096 frames ends the walk on a damaged stack that would otherwise keep yielding
  // frames.
  return frames->size() < 4096 ? _URC_NO_REASON : _URC_END_OF_STACK;
}

// Describes tFrames[index], which must exist. The return address is the ip of the next outer
// frame, or 0 for the outermost.
void FillFrame(STACKFRAME* frame, std::size_t index) {
  const Frame& f = tFrames[index];
  frame->AddrPC = {f.ip, 0, AddrModeFlat};
  frame->AddrFrame = {f.cfa, 0, AddrModeFlat};
  frame->AddrStack = {f.cfa, 0, AddrModeFlat};
  frame->AddrReturn = {index + 1 < tFrames.size() ? tFrames[index + 1].ip : 0, 0, AddrModeFlat};
  // The words above the frame, where a stack-passed argument would lie.
  for (int i = 0; i < 4; ++i) {
    const auto* word = reinterpret_cast<const DWORD64*>(f.cfa) + i;
    // The stack may be what broke, so each word is probed first, and one that fails the probe is
    // reported as 0 rather than read.
    frame->Params[i] = IsBadWritePtr(const_cast<DWORD64*>(word), sizeof *word) ? 0 : *word;
  }
  // Stored one higher than the index, so that 0 can mean a walk not yet begun. It is also the
  // index of the next frame: after frame 5 it holds 6.
  frame->Reserved[0] = index + 1;
}

// Returns false so that a caller can set the error and leave in one statement.
bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

void* Lookup(const char* name) {
  struct Export {
    const char* name;
    void* proc;
  };
  static const Export exports[] = {
      {"SymInitialize", reinterpret_cast<void*>(&SymInitialize)},
      {"SymSetOptions", reinterpret_cast<void*>(&SymSetOptions)},
      {"SymCleanup", reinterpret_cast<void*>(&SymCleanup)},
      {"UnDecorateSymbolName", reinterpret_cast<void*>(&UnDecorateSymbolName)},
      {"StackWalk", reinterpret_cast<void*>(&StackWalk)},
      {"SymFunctionTableAccess", reinterpret_cast<void*>(&SymFunctionTableAccess)},
      {"SymGetModuleBase", reinterpret_cast<void*>(&SymGetModuleBase)},
      {"SymGetSymFromAddr", reinterpret_cast<void*>(&SymGetSymFromAddr)},
  };
  // Names must match exactly, including case; an unknown name gives null.
  for (const Export& e : exports)
    if (std::strcmp(e.name, name) == 0) return e.proc;
  return nullptr;
}

}  // namespace

BOOL SymInitialize(HANDLE process, LPCSTR searchPath, BOOL invadeProcess) {
  std::lock_guard<std::mutex> guard(gLock);
  // A repeated call replaces the session, so the module list is read afresh.
  if (gDwfl != nullptr) dwfl_end(gDwfl);
  gDwfl = dwfl_begin(&kCallbacks);
  if (gDwfl == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  dwfl_report_begin(gDwfl);
  // The report may be closed only after the modules were added, and the && skips closing it when
  // adding them failed.
  const bool ok = dwfl_linux_proc_report(gDwfl, getpid()) == 0 && dwfl_report_end(gDwfl, nullptr, nullptr) == 0;
  if (!ok) {
    dwfl_end(gDwfl);
    // Cleared so that later calls see no session instead of a pointer to an ended one.
    gDwfl = nullptr;
    return Fail(ERROR_INVALID_PARAMETER);
  }
  return TRUE;
}

DWORD SymSetOptions(DWORD options) {
  gOptions = options;
  return gOptions;
}

BOOL SymCleanup(HANDLE process) {
  std::lock_guard<std::mutex> guard(gLock);
  if (gDwfl == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  dwfl_end(gDwfl);
  gDwfl = nullptr;
  return TRUE;
}

DWORD UnDecorateSymbolName(LPCSTR name, LPSTR output, DWORD size, DWORD flags) {
  // Both arms give 0; the call is there for the error code it sets.
  if (name == nullptr || output == nullptr || size == 0) return Fail(ERROR_INVALID_PARAMETER) ? 0 : 0;
  int status = 0;
  char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  const char* text = status == 0 && plain != nullptr ? plain : name;
  // Room is kept for the terminator, and longer text is cut: "foo(int)" with size 8 is returned as
  // "foo(int" and length 7.
  const std::size_t n = std::min<std::size_t>(std::strlen(text), size - 1);
  std::memcpy(output, text, n);
  output[n] = 0;
  // Freed only after the copy, since text may point into it. It is null when demangling failed,
  // which free accepts.
  std::free(plain);
  return static_cast<DWORD>(n);
}

BOOL StackWalk(DWORD machine, HANDLE process, HANDLE thread, STACKFRAME* frame, void* context,
               PREAD_PROCESS_MEMORY_ROUTINE readMemory, PFUNCTION_TABLE_ACCESS_ROUTINE functionTableAccess,
               PGET_MODULE_BASE_ROUTINE getModuleBase, PTRANSLATE_ADDRESS_ROUTINE translateAddress) {
  if (machine != IMAGE_FILE_MACHINE_AMD64 || frame == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (frame->Reserved[0] == 0) {
    // The first call: find the frame of the given instruction among the
    // thread's frames (the interrupted one, seen through the signal frame).
    tFrames.clear();
    _Unwind_Backtrace(&Collect, &tFrames);
    for (std::size_t i = 0; i < tFrames.size(); ++i) {
      if (tFrames[i].ip == frame->AddrPC.Offset) {
        FillFrame(frame, i);
        return TRUE;
      }
    }
    // Leaves no frames behind from a walk that found no start.
    tFrames.clear();
    return Fail(ERROR_INVALID_ADDRESS);
  }
  const std::size_t next = static_cast<std::size_t>(frame->Reserved[0]);
  // Passing the outermost frame is how a walk normally ends; the frame structure then keeps its
  // last contents.
  if (next >= tFrames.size()) return Fail(ERROR_INVALID_ADDRESS);
  FillFrame(frame, next);
  return TRUE;
}

void* SymFunctionTableAccess(HANDLE process, DWORD64 address) {
  // The unwinder finds its tables itself; any non-null answer will do.
  static int table;
  return &table;
}

DWORD64 SymGetModuleBase(HANDLE process, DWORD64 address) {
  MEMORY_BASIC_INFORMATION info{};
  // Addresses outside a loaded image, such as heap or stack, have no module base and give 0.
  if (VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info) == 0 || info.Type != MEM_IMAGE) return 0;
  return reinterpret_cast<DWORD64>(info.AllocationBase);
}

BOOL SymGetSymFromAddr(HANDLE process, DWORD64 address, DWORD64* displacement, IMAGEHLP_SYMBOL* symbol) {
  std::lock_guard<std::mutex> guard(gLock);
  if (gDwfl == nullptr || symbol == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  Dwfl_Module* module = dwfl_addrmodule(gDwfl, address);
  GElf_Off offset = 0;
  GElf_Sym sym{};
  const char* name =
      module != nullptr ? dwfl_module_addrinfo(module, address, &offset, &sym, nullptr, nullptr, nullptr) : nullptr;
  if (name == nullptr) return Fail(ERROR_INVALID_ADDRESS);
  const std::size_t room = symbol->MaxNameLength;
  // The name is cut to MaxNameLength - 1 characters plus a terminator, and nothing is written when
  // MaxNameLength is 0. The caller must allocate that many bytes from Name onwards, as the
  // structure itself declares just one.
  const std::size_t n = room == 0 ? 0 : std::min<std::size_t>(std::strlen(name), room - 1);
  std::memcpy(symbol->Name, name, n);
  if (room != 0) symbol->Name[n] = 0;
  // libdwfl gives the distance from the symbol's start: address 0x401234 with offset 0x34 yields
  // 0x401200.
  symbol->Address = address - offset;
  symbol->Size = static_cast<DWORD>(sym.st_size);
  if (displacement != nullptr) *displacement = offset;
  return TRUE;
}

void RegisterImageHlpModule() { win32::RegisterModule("imagehlp.dll", &Lookup); }
