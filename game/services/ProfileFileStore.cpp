/*
 * Does the file work for profiles: writing goes through the application, while reading, renaming
 * and deleting go to the disk by native path. A refused file is kept by renaming it to a numbered
 * copy. MoveAside scans the folder for the numbers in use, takes the next one and then prunes the
 * oldest copies, so a copy's number also tells its age.
 */
#include "game/services/ProfileFileStore.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>

#include "framework/base/Buffer.h"
#include "framework/base/FileHelpers.h"
#include "game/services/GameAppFace.h"
#include "platform/win32/FileReplacement.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/ReadOnlyFile.h"

namespace ProfileFileStore {

bool WriteChecked(GameAppFace& app, const std::string& path, const Vireo::Buffer& buffer) {
  return app.WriteBufferToFile(path, &buffer);
}

bool ReadDisk(const std::string& path, std::vector<std::uint8_t>* bytes) {
  // A regular file only (a FIFO would block the open), and no larger than
  // the application's whole-file reads take.
  constexpr std::size_t kMaxProfilesBytes = std::size_t{64} << 20;
  return win32::ReadRegularFile(win32::NativePath(path), kMaxProfilesBytes, *bytes) == win32::FileOpenResult::Ok;
}

bool ExistsOnDisk(const std::string& path) { return Vireo::FileExists(path); }

bool Remove(const std::string& path) { return std::remove(win32::NativePath(path).c_str()) == 0; }

bool Rename(const std::string& from, const std::string& to) {
  return std::rename(win32::NativePath(from).c_str(), win32::NativePath(to).c_str()) == 0;
}

namespace {

// The numbers of the refused copies of path that exist ("<path>.refused" is
// 0), in no order.
std::vector<long long> RefusedNumbers(const std::string& nativePath) {
  namespace fs = std::filesystem;
  const fs::path file(nativePath);
  const std::string base = file.filename().string() + ".refused";
  std::vector<long long> numbers;
  std::error_code error;
  // The error-code forms do not throw for a folder that cannot be read: the scan ends and the
  // numbers found so far are returned.
  for (fs::directory_iterator it(file.parent_path(), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, base.size(), base) != 0) continue;
    if (name.size() == base.size()) {
      numbers.push_back(0);
      continue;
    }
    // The name is longer than base here, so this start is at most its length and substr cannot
    // throw.
    const std::string digits = name.substr(base.size() + 1);
    // At most 15 digits always fit a long long, so std::stoll below cannot overflow.
    if (name[base.size()] != '.' || digits.empty() || digits.size() > 15 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    numbers.push_back(std::stoll(digits));
  }
  return numbers;
}

std::string RefusedName(const std::string& path, long long n) {
  return path + ".refused" + (n == 0 ? std::string() : "." + std::to_string(n));
}

}  // namespace

bool MoveAside(const std::string& path) {
  const std::vector<long long> numbers = RefusedNumbers(win32::NativePath(path));
  // One past the highest number, never a gap: with 0, 1 and 4 present the new copy is 5, which
  // keeps higher numbers newer.
  const long long next = numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end()) + 1;
  if (!Rename(path, RefusedName(path, next))) return false;
  // Pruning follows the rename so that the new copy counts among those kept. Its outcome does not
  // change the result.
  PruneRefused(path);
  return true;
}

void PruneRefused(const std::string& path) {
  std::vector<long long> numbers = RefusedNumbers(win32::NativePath(path));
  if (numbers.size() <= static_cast<std::size_t>(kKeptRefused)) return;
  std::sort(numbers.begin(), numbers.end());
  // Numbers ascend, so the oldest go first: with 7 copies and 5 to keep, indices 0 and 1 are
  // deleted. Adding on the left avoids an unsigned subtraction.
  for (std::size_t i = 0; i + kKeptRefused < numbers.size(); ++i)
    std::remove(win32::NativePath(RefusedName(path, numbers[i])).c_str());
}

void RemoveDeadWritersFiles(const std::string& path) { win32::RemoveDeadWritersFiles(win32::NativePath(path)); }

}  // namespace ProfileFileStore
