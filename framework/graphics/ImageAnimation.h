#pragma once
// How the cels of an image play as an animation. Filled by the resource loader
// from the image's attributes; the drawing layer never reads it.

#include <vector>

namespace Vireo {

class ImageAnimation {
 public:
  enum Type { AnimNone = 0, AnimOnce = 1, AnimPingPong = 2, AnimLoop = 3 };

  int mType = AnimNone;
  int mFrameDelay = 1;              // delay of a frame without a delay of its own
  int mFrameCount = 1;              // frames of one pass
  std::vector<int> mPerFrameDelay;  // empty: every frame takes mFrameDelay
  std::vector<int> mFrameMap;       // cel shown at frame i; empty: cel i
  int mTotalTime = 0;               // sum of the delays of one pass

  ImageAnimation() = default;
  ImageAnimation(const ImageAnimation&) = default;
  ImageAnimation& operator=(const ImageAnimation&) = default;

  void SetPerFrameDelay(int frame, int delay);
  // Completes the description once type, delays and frame map are set.
  void Compute(int celCount, int beginDelay, int endDelay);
};

}  // namespace Vireo
