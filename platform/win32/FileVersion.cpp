/*
 * Answers version queries for the program's own file from a text kept in memory.
 * SetProgramProductVersion stores the text, the two GetFileVersionInfo calls build the same block
 * from it under gLock, and VerQueryValueA reads only the caller's copy of that block, so it takes
 * no lock.
 */
#include "platform/win32/FileVersion.h"

#include <strings.h>

#include <cstring>
#include <mutex>

#include "platform/win32/LastError.h"
#include "platform/win32/ProcessInfo.h"

namespace {

// The block: a marker, then "<value path>\0<text>\0" once.
constexpr char kMarker[8] = {'V', 'V', 'E', 'R', 'S', '1', 0, 0};
constexpr const char* kValuePath = "\\StringFileInfo\\040904B0\\ProductVersion";

std::mutex gLock;
std::string gProductVersion;
bool gHasVersion = false;

bool IsProgramFile(LPCSTR fileName) {
  char self[1024];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  // A name that fills the buffer may be cut off and is refused. The comparison is exact, so
  // another spelling of the same path finds no version.
  return fileName != nullptr && n > 0 && n < sizeof self && std::strcmp(fileName, self) == 0;
}

// The caller holds gLock. For version "1.2" the block has 8 + 39 + 1 + 3 + 1 = 52 bytes.
std::string Block() {
  std::string block(kMarker, sizeof kMarker);
  block += kValuePath;
  block += '\0';
  block += gProductVersion;
  block += '\0';
  return block;
}

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, DWORD* handle) {
  if (handle != nullptr) *handle = 0;
  std::lock_guard guard(gLock);
  if (!gHasVersion || !IsProgramFile(fileName)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  return static_cast<DWORD>(Block().size());
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
  std::lock_guard guard(gLock);
  if (data == nullptr || !gHasVersion || !IsProgramFile(fileName)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  const std::string block = Block();
  // The version may have changed since the caller asked for the size, so the size is checked
  // against the block built now.
  if (size < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
  if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr) return FALSE;
  const char* p = static_cast<const char*>(block);
  if (std::memcmp(p, kMarker, sizeof kMarker) != 0) return FALSE;
  p += sizeof kMarker;
  // Paths compare ignoring the letter case of the hexadecimal digits.
  if (strcasecmp(p, subBlock) != 0) return FALSE;
  // The result points into the caller's block and lives only as long as it does; for "1.2" the
  // length is 4.
  char* text = const_cast<char*>(p + std::strlen(p) + 1);
  *buffer = text;
  *length = static_cast<UINT>(std::strlen(text) + 1);
  return TRUE;
}

namespace win32 {

void SetProgramProductVersion(const std::string& version) {
  std::lock_guard guard(gLock);
  gProductVersion = version;
  // A separate flag lets an empty version text still count as given.
  gHasVersion = true;
}

void ForgetProgramProductVersion() {
  std::lock_guard guard(gLock);
  gProductVersion.clear();
  gHasVersion = false;
}

}  // namespace win32
