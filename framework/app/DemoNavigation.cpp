#include "framework/app/DemoNavigation.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "framework/base/FormatString.h"
#include "framework/base/StringHelpers.h"

namespace Vireo {

int ParseJumpTime(const std::string& text) {
  constexpr long long kLimit = 1000000000LL;
  long long seconds = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    const std::string piece = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // An absurd time stays an absurd but defined number: each piece and the
    // sum are kept within a billion seconds either way.
    const long long value = std::clamp<long long>(std::strtol(piece.c_str(), nullptr, 10), -kLimit, kLimit);
    seconds = std::clamp(seconds * 60 + value, -kLimit, kLimit);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return static_cast<int>(seconds);
}

namespace {

// An update number from 64-bit arithmetic, kept to the recording: never
// before its start, never past its end.
int ClampToRecording(long long update, int totalUpdates) {
  const long long end = totalUpdates > 0 ? totalUpdates : 0;
  return static_cast<int>(update < 0 ? 0 : update > end ? end : update);
}

}  // namespace

int JumpToTimeTarget(const std::string& text, int totalUpdates, int frameTime) {
  const long long s = ParseJumpTime(text) + 1LL;
  return ClampToRecording(totalUpdates - s * 1000 / (frameTime > 0 ? frameTime : 1), totalUpdates);
}

bool ReplayKeyTarget(int ch, int totalUpdates, int frameTime, int* target) {
  static constexpr int kBackMs[] = {120000, 90000, 60000, 30000, 10000, 5000};  // keys 4 to 9
  if (frameTime <= 0) frameTime = 1;
  if (ch == '0') {
    *target = ClampToRecording(totalUpdates, totalUpdates);
    return true;
  }
  if (ch < '4' || ch > '9') return false;
  *target = ClampToRecording(static_cast<long long>(totalUpdates) - kBackMs[ch - '4'] / frameTime, totalUpdates);
  return true;
}

std::wstring MarkerEntryText(const std::string& name, int markerUpdate, int totalUpdates, int frameTime) {
  const long long left = static_cast<long long>(totalUpdates) - markerUpdate;
  const long long t = left * frameTime / 1000;
  return FormatWString(L"%s (%02lld:%02d:%02d)", StringToWString(name).c_str(), t / 3600, static_cast<int>(t / 60 % 60),
                       static_cast<int>(t % 60));
}

bool ParseDemoFileNumber(const std::string& fileName, const std::string& baseName, int* number) {
  // Exactly the base, decimal digits and ".dmo"; a number whose successor
  // would not fit an int is no numbered demo.
  if (fileName.size() <= baseName.size() + 4 || fileName.compare(0, baseName.size(), baseName) != 0) return false;
  const std::string tail = fileName.substr(fileName.size() - 4);
  if (tail != ".dmo") return false;
  const std::string digits = fileName.substr(baseName.size(), fileName.size() - baseName.size() - 4);
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value >= INT_MAX) return false;
  }
  *number = static_cast<int>(value);
  return true;
}

}  // namespace Vireo
