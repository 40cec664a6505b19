#include "framework/graphics/ImageAnimation.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

namespace Vireo {

namespace {

// Delays come from the manifest: a pass longer than an int holds is held at
// the largest one instead of wrapping to a negative time.
int HeldTotal(std::int64_t total) { return static_cast<int>(std::min<std::int64_t>(total, INT_MAX)); }

}  // namespace

void ImageAnimation::SetPerFrameDelay(int frame, int delay) {
  if (frame < 0) return;
  if (static_cast<int>(mPerFrameDelay.size()) <= frame) mPerFrameDelay.resize(frame + 1, 0);
  mPerFrameDelay[frame] = delay;
}

void ImageAnimation::Compute(int celCount, int beginDelay, int endDelay) {
  mFrameCount = celCount < 1 ? 1 : celCount;
  if (mFrameDelay < 1) mFrameDelay = 1;

  if (mType == AnimPingPong && mFrameCount >= 2) {
    // 0 1 .. n-1 then back down to 1, so the loop does not repeat either end.
    const int n = mFrameCount;
    mFrameMap.resize(2 * n - 2);
    for (int i = 0; i < n; ++i) mFrameMap[i] = i;
    for (int i = n; i < 2 * n - 2; ++i) mFrameMap[i] = 2 * n - 2 - i;
  }
  if (!mFrameMap.empty()) mFrameCount = static_cast<int>(mFrameMap.size());

  if (beginDelay > 0) SetPerFrameDelay(0, beginDelay);
  if (endDelay > 0) SetPerFrameDelay(mFrameCount - 1, endDelay);

  if (!mPerFrameDelay.empty()) {
    mPerFrameDelay.resize(mFrameCount, 0);
    for (int& d : mPerFrameDelay)
      if (d < 1) d = mFrameDelay;
    mTotalTime = HeldTotal(std::accumulate(mPerFrameDelay.begin(), mPerFrameDelay.end(), std::int64_t{0}));
  } else {
    mTotalTime = HeldTotal(std::int64_t{mFrameDelay} * mFrameCount);
  }
  if (!mFrameMap.empty()) mFrameMap.resize(mFrameCount);
}

}  // namespace Vireo
