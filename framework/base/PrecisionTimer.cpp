#include "framework/base/PrecisionTimer.h"

#include "platform/win32/Time.h"

namespace Vireo {

PrecisionTimer gFrameRateTimer;

void PrecisionTimer::Start() {
  mRunning = true;
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  mStartCount = count.QuadPart;
}

void PrecisionTimer::Stop() {
  if (!mRunning) return;
  UpdateTime();
  mRunning = false;
}

double PrecisionTimer::GetDuration() {
  if (mRunning) UpdateTime();
  return mElapsed;
}

void PrecisionTimer::UpdateTime() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) return;
  // The product in 64-bit integers keeps full counter precision; only the
  // division is done in double.
  std::int64_t scaled = (now.QuadPart - mStartCount) * 1000;
  mElapsed = static_cast<double>(scaled) / static_cast<double>(frequency.QuadPart);
}

}  // namespace Vireo
