/*
 * Carries out the disk steps behind saving and loading profiles, reporting failure by a false
 * result. Writing goes through the application's file layer, while reading, checking and renaming
 * go straight to the disk.
 */
#include "game/app/ProfileFileStore.h"

#include <cstddef>
#include <cstdio>

#include "framework/base/Buffer.h"
#include "framework/base/FileHelpers.h"
#include "game/app/GameApp.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/ReadOnlyFile.h"

namespace ProfileFileStore {

bool WriteChecked(GameApp& app, const std::string& path, const Vireo::Buffer& buffer) {
  return app.WriteBufferToFile(path, &buffer);
}

bool ReadDisk(const std::string& path, std::vector<std::uint8_t>* bytes) {
  // A regular file only (a FIFO would block the open), and no larger than
  // the application's whole-file reads take.
  constexpr std::size_t kMaxProfilesBytes = std::size_t{64} << 20;
  return win32::ReadRegularFile(win32::NativePath(path), kMaxProfilesBytes, *bytes) == win32::FileOpenResult::Ok;
}

bool ExistsOnDisk(const std::string& path) { return Vireo::FileExists(path); }

bool Rename(const std::string& from, const std::string& to) {
  return std::rename(win32::NativePath(from).c_str(), win32::NativePath(to).c_str()) == 0;
}

// Never overwrites an earlier refused file: if ".refused" is taken, ".refused.1" is tried, and so
// on up to ".refused.999". Only the first free name is used, so a failed rename is not retried
// under another.
bool MoveAside(const std::string& path) {
  for (int n = 0; n < 1000; ++n) {
    const std::string aside = path + ".refused" + (n == 0 ? std::string() : "." + std::to_string(n));
    if (Vireo::FileExists(aside)) continue;
    return Rename(path, aside);
  }
  return false;
}

}  // namespace ProfileFileStore
