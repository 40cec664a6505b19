#pragma once
// The address space as the kernel interface describes it: VirtualQuery walks
// the process's mappings (a program file or library mapped from disk is an
// image region whose allocation base is where its first mapping starts),
// VirtualProtect changes a page range's access, and IsBadWritePtr tells
// whether a range lies within the calling thread's stack, the only memory a
// frame walk is meant to read. The loaded modules' section tables come from
// their files (sections numbered as the file numbers them, from 1).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

using SIZE_T = std::size_t;

inline constexpr DWORD MEM_COMMIT = 0x00001000;
inline constexpr DWORD MEM_RESERVE = 0x00002000;
inline constexpr DWORD MEM_FREE = 0x00010000;
inline constexpr DWORD MEM_PRIVATE = 0x00020000;
inline constexpr DWORD MEM_MAPPED = 0x00040000;
inline constexpr DWORD MEM_IMAGE = 0x01000000;

inline constexpr DWORD PAGE_NOACCESS = 0x01;
inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD PAGE_EXECUTE = 0x10;
inline constexpr DWORD PAGE_EXECUTE_READ = 0x20;
inline constexpr DWORD PAGE_EXECUTE_READWRITE = 0x40;

struct MEMORY_BASIC_INFORMATION {
  void* BaseAddress;
  void* AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
};

// The region that holds the address: a mapping, or the free gap up to the
// next one. 0 (no region) above the last mapping.
SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* buffer, SIZE_T length);
BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, DWORD* oldProtect);
// TRUE (unusable) unless the whole range lies in the calling thread's stack.
BOOL IsBadWritePtr(LPVOID address, UINT_PTR size);

namespace win32 {

struct ModuleSection {
  int number = 0;          // as the file numbers it
  std::uint64_t rva = 0;   // from the module's allocation base
  std::uint64_t size = 0;  // bytes in memory
};

// The sections of the module whose allocation base this is that occupy
// memory; false when its file cannot be read as a module.
bool GetModuleSections(HMODULE module, std::vector<ModuleSection>* sections);
// The file of the module whose allocation base this is; empty when none.
std::string ModuleFileFromBase(const void* allocationBase);

}  // namespace win32
