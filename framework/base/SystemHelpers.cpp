#include "framework/base/SystemHelpers.h"

#include <atomic>

#include "framework/base/MersenneRandom.h"
#include "platform/win32/Version.h"

namespace Vireo {

namespace {

std::string gAppDataFolder;

struct CachedAnswer {
  std::atomic<bool> unknown{true};
  std::atomic<bool> value{false};
};

CachedAnswer gIsWin9x;
CachedAnswer gIsVistaOrLater;

// The extended record first, then the basic one.
bool QueryVersion(OSVERSIONINFOA* out) {
  OSVERSIONINFOEXA ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex))) {
    out->dwMajorVersion = ex.dwMajorVersion;
    out->dwPlatformId = ex.dwPlatformId;
    return true;
  }
  *out = OSVERSIONINFOA{};
  out->dwOSVersionInfoSize = sizeof *out;
  return GetVersionExA(out) != FALSE;
}

template <typename Test>
bool Ask(CachedAnswer& cache, Test test) {
  if (!cache.unknown.load()) return cache.value.load();
  OSVERSIONINFOA info{};
  if (!QueryVersion(&info)) return false;
  cache.value.store(test(info));
  cache.unknown.store(false);
  return cache.value.load();
}

}  // namespace

void SRand(unsigned seed) { gMersenneRandom.SetSeed(seed); }

bool IsWin9x() {
  return Ask(gIsWin9x, [](const OSVERSIONINFOA& v) { return v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS; });
}

bool IsVistaOrLater() {
  return Ask(gIsVistaOrLater, [](const OSVERSIONINFOA& v) { return v.dwMajorVersion >= 6; });
}

std::string GetAppDataFolder() { return gAppDataFolder; }

void SetAppDataFolder(const std::string& path) {
  if (!IsVistaOrLater() && IsWin9x()) return;
  gAppDataFolder = path;
  if (!gAppDataFolder.empty() && gAppDataFolder.back() != '\\' && gAppDataFolder.back() != '/') gAppDataFolder += '\\';
}

}  // namespace Vireo
