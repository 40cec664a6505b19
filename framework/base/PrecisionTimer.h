#pragma once
// A stopwatch on the performance counter, reporting milliseconds.

#include <cstdint>

namespace Vireo {

class PrecisionTimer {
 public:
  std::int64_t mStartCount = 0;
  double mElapsed = 0.0;  // milliseconds from the start to the last update
  bool mRunning = false;

  void Start();
  // Freezes the elapsed time; a stopped timer keeps reporting it.
  void Stop();
  double GetDuration();

 private:
  void UpdateTime();
};

// Times the frame-rate overlay.
extern PrecisionTimer gFrameRateTimer;

}  // namespace Vireo
