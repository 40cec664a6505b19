#pragma once
// A process-wide profiler on the processor's time-stamp counter. Begin and end
// events are buffered and folded into per-name sections in batches; the time
// the folding takes is subtracted from the total. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vireo {

struct ProfileEvent {
  const char* mName;  // not owned
  std::uint64_t mTick;
  bool mIsBegin;
};

struct ProfileSection {
  const char* mName = nullptr;
  std::int64_t mStartTick = 0;   // of the outermost open begin
  std::int64_t mTotalTicks = 0;  // outermost begin-to-end durations
  double mTotalMs = 0.0;         // filled by StopProfiling
  double mLongest = 0.0;         // ticks while profiling, milliseconds after
  int mDepth = 0;
  int mCalls = 0;
};

// Section names compare without regard to letter case.
struct ProfileNameLess {
  bool operator()(const char* a, const char* b) const;
};

class SectionProfiler {
 public:
  using SectionMap = std::map<const char*, ProfileSection, ProfileNameLess>;

  static void StartProfiling(bool keepStopped);
  static void StopProfiling();
  static bool IsProfiling();
  static std::string GetReport();
  static std::int64_t GetTicksPerSecond();

  // Marks the begin or end of a named section while profiling. The name must
  // outlive the profile (a literal).
  static void AddEvent(const char* name, bool isBegin);

  static void FlushEvents();
  static void ProcessEvent(const ProfileEvent& event);
  static std::int64_t CalibrateTicksPerSecond();

  static std::uint64_t ReadTimeStamp();
  static const SectionMap& GetSections();
  static double GetTotalTime();

 private:
  static constexpr int kEventCapacity = 4096;
};

}  // namespace Vireo
