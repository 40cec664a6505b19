#include "framework/app/DemoNavigation.h"

#include <cstdlib>

#include "framework/base/FormatString.h"
#include "framework/base/StringHelpers.h"

namespace Vireo {

int ParseJumpTime(const std::string& text) {
  long long seconds = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    const std::string piece = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    seconds = seconds * 60 + std::strtol(piece.c_str(), nullptr, 10);
    // An absurd time stays an absurd but defined number.
    if (seconds > 1000000000LL) seconds = 1000000000LL;
    if (seconds < -1000000000LL) seconds = -1000000000LL;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return static_cast<int>(seconds);
}

int JumpToTimeTarget(const std::string& text, int totalUpdates, int frameTime) {
  const long long s = ParseJumpTime(text) + 1LL;
  return static_cast<int>(totalUpdates - s * 1000 / (frameTime > 0 ? frameTime : 1));
}

bool ReplayKeyTarget(int ch, int totalUpdates, int frameTime, int* target) {
  static constexpr int kBackMs[] = {120000, 90000, 60000, 30000, 10000, 5000};  // keys 4 to 9
  if (frameTime <= 0) frameTime = 1;
  if (ch == '0') {
    *target = totalUpdates;
    return true;
  }
  if (ch < '4' || ch > '9') return false;
  *target = totalUpdates - kBackMs[ch - '4'] / frameTime;
  return true;
}

std::wstring MarkerEntryText(const std::string& name, int markerUpdate, int totalUpdates, int frameTime) {
  const long long t = static_cast<long long>(totalUpdates - markerUpdate) * frameTime / 1000;
  return FormatWString(L"%s (%02d:%02d:%02d)", StringToWString(name).c_str(), static_cast<int>(t / 3600),
                       static_cast<int>(t / 60 % 60), static_cast<int>(t % 60));
}

}  // namespace Vireo
