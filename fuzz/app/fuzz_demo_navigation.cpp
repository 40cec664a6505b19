// Replay navigation from header values: the total and the markers of a demo
// header as loaded, or raw numbers where the header is refused, with a typed
// time. Every target stays within the recording; nothing overflows.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/app/DemoNavigation.h"
#include "framework/app/DemoStream.h"

namespace {

std::int32_t I32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return static_cast<std::int32_t>(v);
}

void Navigate(int total, int frameTime, int markerUpdate, const std::string& typed) {
  const int end = total > 0 ? total : 0;
  const int jump = Vireo::JumpToTimeTarget(typed, total, frameTime);
  if (jump < 0 || jump > end) std::abort();
  for (int key : {'0', '4', '5', '6', '7', '8', '9'}) {
    int target = -1;
    if (!Vireo::ReplayKeyTarget(key, total, frameTime, &target) || target < 0 || target > end) std::abort();
  }
  Vireo::MarkerEntryText("m", markerUpdate, total, frameTime);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  const int frameTime = I32(data);
  const std::string typed(reinterpret_cast<const char*>(data + 12), std::min<std::size_t>(size - 12, 40));
  // Raw values, as a header that was never checked would give them.
  Navigate(I32(data + 4), frameTime, I32(data + 8), typed);
  // The same bytes from the fourth word on as a demo file.
  std::string version;
  const std::uint8_t* file = data + 12;
  const std::size_t fileSize = size - 12;
  if (fileSize >= 14) {
    const std::size_t length = file[12] | (file[13] << 8);
    if (14 + length <= fileSize) version.assign(reinterpret_cast<const char*>(file + 14), length);
  }
  Vireo::DemoStream demo;
  std::string error;
  if (!demo.ReadHeader(file, fileSize, version, error)) return 0;
  const int total = demo.GetTotalUpdates();
  if (total < 0) std::abort();
  for (const Vireo::DemoMarker& marker : demo.Markers()) {
    if (marker.mUpdateCount < 0 || marker.mUpdateCount > total) std::abort();
    Navigate(total, frameTime, marker.mUpdateCount, typed);
  }
  Navigate(total, frameTime, 0, typed);
  return 0;
}
