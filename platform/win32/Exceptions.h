#pragma once
// Unhandled exceptions: SetUnhandledExceptionFilter installs handlers for the
// fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) that run on an
// alternate stack of their own, so that a stack overflow can be reported
// too. The filter receives the exception record and the thread's registers
// (x86-64) taken from the signal; when it returns, the process ends by the
// signal that stopped it. A fault inside the filter, or a second thread that
// faults while the filter runs, ends the process at once by its signal.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/WinTypes.h"

using DWORD64 = std::uint64_t;
using ULONG_PTR = std::uintptr_t;

inline constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
inline constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
inline constexpr DWORD EXCEPTION_BREAKPOINT = 0x80000003;
inline constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
inline constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
inline constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008D;
inline constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
inline constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
inline constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
inline constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
inline constexpr DWORD EXCEPTION_FLT_STACK_CHECK = 0xC0000092;
inline constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
inline constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
inline constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
inline constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
inline constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
// What the runtime's abort raises.
inline constexpr DWORD STATUS_FATAL_APP_EXIT = 0x40000015;

inline constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
inline constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;

inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
inline constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

inline constexpr int EXCEPTION_MAXIMUM_PARAMETERS = 15;

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  void* ExceptionAddress;
  DWORD NumberParameters;
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};

// The registers of the faulting thread (the x86-64 layout's integer part).
struct CONTEXT {
  DWORD ContextFlags;
  WORD SegCs, SegDs, SegEs, SegFs, SegGs, SegSs;
  DWORD EFlags;
  DWORD64 Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
  DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
  DWORD64 Rip;
};

struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord;
  CONTEXT* ContextRecord;
};
using PEXCEPTION_POINTERS = EXCEPTION_POINTERS*;
using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS*);

// Installs the filter (null: none, the signals end the process as usual)
// and returns the previous one. The calling thread gets its alternate stack.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
// Kept and returned; no system fault box exists to be suppressed.
UINT SetErrorMode(UINT mode);

namespace win32 {

// Gives the calling thread its 1 MB alternate signal stack (once; it is freed
// when the thread ends). SetUnhandledExceptionFilter does this for its own
// thread; other threads call it when they start.
void PrepareThreadForCrashes();

// The exception code a fatal signal stands for (si_code and the faulting
// address against the stack pointer decide between the kinds).
DWORD ExceptionCodeForSignal(int signal, int code, std::uintptr_t faultAddress, std::uintptr_t stackPointer);

// Starts this program again with the environment variable name set, waits
// for it and returns its exit code (-1 when it could not be started). The
// bytes go to it in a memory file of its own (no folder is written), whose
// descriptor is the variable's value; ReadSelfData gives them back there.
int RunSelfAndWait(const char* name, const void* data, std::size_t size);
bool ReadSelfData(const char* value, std::string* out);

}  // namespace win32
