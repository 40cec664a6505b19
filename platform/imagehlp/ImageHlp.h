#pragma once
// "IMAGEHLP.DLL", the debug-help library of the crash report, in the module
// table: StackWalk walks the calling thread's frames as the unwinder of the
// C++ runtime sees them (the canonical frame address standing for the frame
// pointer), SymGetSymFromAddr names code addresses from the program's own
// symbol tables, UnDecorateSymbolName turns a mangled name into its C++
// form. Only the x86-64 machine is walked.

#include <cstdint>

#include "platform/win32/Exceptions.h"
#include "platform/win32/WinTypes.h"

inline constexpr DWORD IMAGE_FILE_MACHINE_I386 = 0x014C;
inline constexpr DWORD IMAGE_FILE_MACHINE_AMD64 = 0x8664;
inline constexpr DWORD SYMOPT_DEFERRED_LOADS = 0x00000004;

inline constexpr DWORD UNDNAME_COMPLETE = 0x0000;
inline constexpr DWORD UNDNAME_NO_ALLOCATION_MODEL = 0x0008;
inline constexpr DWORD UNDNAME_NO_ALLOCATION_LANGUAGE = 0x0010;
inline constexpr DWORD UNDNAME_NO_MS_THISTYPE = 0x0020;
inline constexpr DWORD UNDNAME_NO_CV_THISTYPE = 0x0040;
inline constexpr DWORD UNDNAME_NO_ACCESS_SPECIFIERS = 0x0080;
inline constexpr DWORD UNDNAME_NO_THROW_SIGNATURES = 0x0100;
inline constexpr DWORD UNDNAME_NO_MEMBER_TYPE = 0x0200;
inline constexpr DWORD UNDNAME_NO_RETURN_UDT_MODEL = 0x0400;
inline constexpr DWORD UNDNAME_NO_SPECIAL_SYMS = 0x4000;

enum ADDRESS_MODE { AddrMode1616 = 0, AddrMode1632 = 1, AddrModeReal = 2, AddrModeFlat = 3 };

struct ADDRESS {
  DWORD64 Offset;
  WORD Segment;
  ADDRESS_MODE Mode;
};

struct STACKFRAME {
  ADDRESS AddrPC;
  ADDRESS AddrReturn;
  ADDRESS AddrFrame;
  ADDRESS AddrStack;
  void* FuncTableEntry;
  DWORD64 Params[4];
  BOOL Far;
  BOOL Virtual;
  DWORD64 Reserved[3];  // the walk's own position
};

struct IMAGEHLP_SYMBOL {
  DWORD SizeOfStruct;
  DWORD64 Address;
  DWORD Size;
  DWORD Flags;
  DWORD MaxNameLength;
  CHAR Name[1];
};

using PREAD_PROCESS_MEMORY_ROUTINE = BOOL (*)(HANDLE, DWORD64, void*, DWORD, DWORD*);
using PFUNCTION_TABLE_ACCESS_ROUTINE = void* (*)(HANDLE, DWORD64);
using PGET_MODULE_BASE_ROUTINE = DWORD64 (*)(HANDLE, DWORD64);
using PTRANSLATE_ADDRESS_ROUTINE = DWORD64 (*)(HANDLE, HANDLE, ADDRESS*);

BOOL SymInitialize(HANDLE process, LPCSTR searchPath, BOOL invadeProcess);
DWORD SymSetOptions(DWORD options);
BOOL SymCleanup(HANDLE process);
// The undecorated name into output (size characters with the terminator);
// a name that is not mangled is copied. Returns the length, 0 on failure.
DWORD UnDecorateSymbolName(LPCSTR name, LPSTR output, DWORD size, DWORD flags);
// The first call (Reserved all 0, AddrPC the faulting instruction of the
// calling thread's context) gives that frame, each next call its caller.
// FALSE with ERROR_INVALID_ADDRESS when no frame is left.
BOOL StackWalk(DWORD machine, HANDLE process, HANDLE thread, STACKFRAME* frame, void* context,
               PREAD_PROCESS_MEMORY_ROUTINE readMemory, PFUNCTION_TABLE_ACCESS_ROUTINE functionTableAccess,
               PGET_MODULE_BASE_ROUTINE getModuleBase, PTRANSLATE_ADDRESS_ROUTINE translateAddress);
void* SymFunctionTableAccess(HANDLE process, DWORD64 address);
DWORD64 SymGetModuleBase(HANDLE process, DWORD64 address);
BOOL SymGetSymFromAddr(HANDLE process, DWORD64 address, DWORD64* displacement, IMAGEHLP_SYMBOL* symbol);

inline constexpr DWORD ERROR_INVALID_ADDRESS = 487;

// Puts "imagehlp.dll" into the module table (again is harmless).
void RegisterImageHlpModule();
