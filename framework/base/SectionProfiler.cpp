/*
 * Measures how long named sections of code take. AddEvent only stores a time stamp in a buffer;
 * FlushEvents later replays the buffer in order through ProcessEvent, which keeps the totals for
 * each name. StopProfiling flushes what is left and converts ticks to milliseconds, so GetReport
 * and the millisecond fields are meaningful only after it. All of this shares the single object
 * returned by State().
 */
#include "framework/base/SectionProfiler.h"

#include <cstdio>

#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Vireo {

namespace {

struct ProfilerState {
  bool mRunning = false;
  std::uint64_t mStartTick = 0;
  std::uint64_t mOverhead = 0;
  std::int64_t mTicksPerSecond = 0;
  double mTotalTime = 0.0;
  std::vector<ProfileEvent> mEvents;
  int mEventsInUse = 0;
  SectionProfiler::SectionMap mSections;
};

// The object is built on first use, so it does not depend on the order in which global objects are
// initialised.
ProfilerState& State() {
  static ProfilerState state;
  return state;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Orders by content rather than by pointer, so "Draw" and "draw" from different literals share one
// section. The terminating 0 is lower than any other character, which puts "AI" before "AIM";
// equal names return false, as std::map requires.
bool ProfileNameLess::operator()(const char* a, const char* b) const {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(LowerAscii(*a));
    unsigned char cb = static_cast<unsigned char>(LowerAscii(*b));
    if (ca != cb) return ca < cb;
    if (ca == 0) return false;
  }
}

std::uint64_t SectionProfiler::ReadTimeStamp() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<std::uint64_t>(count.QuadPart);
#endif
}

void SectionProfiler::StartProfiling(bool keepStopped) {
  ProfilerState& s = State();
  s.mSections.clear();
  s.mEventsInUse = 0;
  s.mOverhead = 0;
  // keepStopped leaves mRunning as it was, so the old results are cleared without profiling being
  // switched on.
  if (!keepStopped) s.mRunning = true;
  // Read last, so that clearing the old sections is not counted.
  s.mStartTick = ReadTimeStamp();
}

void SectionProfiler::StopProfiling() {
  std::uint64_t endTick = ReadTimeStamp();
  ProfilerState& s = State();
  FlushEvents();
  s.mRunning = false;
  double tps = static_cast<double>(GetTicksPerSecond());
  s.mTotalTime = static_cast<double>(static_cast<std::int64_t>(endTick - s.mStartTick - s.mOverhead)) * 1000.0 / tps;
  for (auto& [name, section] : s.mSections) {
    // For example, 3000000 ticks at 3000000000 per second make 1 ms.
    section.mTotalMs = static_cast<double>(section.mTotalTicks) * 1000.0 / tps;
    section.mLongest = section.mLongest * 1000.0 / tps;
  }
}

bool SectionProfiler::IsProfiling() { return State().mRunning; }

std::int64_t SectionProfiler::GetTicksPerSecond() {
  ProfilerState& s = State();
  if (s.mTicksPerSecond <= 0) {
    s.mTicksPerSecond = CalibrateTicksPerSecond();
    // A failed calibration still caches a positive value, which keeps the divisions by it defined
    // and avoids measuring again.
    if (s.mTicksPerSecond <= 0) s.mTicksPerSecond = 1;
  }
  return s.mTicksPerSecond;
}

// Spins for 10 ms of the performance counter and multiplies the ticks seen by 100: 30000000 ticks
// give 3000000000 per second. The raised priority makes interruptions less likely to distort the
// figure, and both exits restore the old one.
std::int64_t SectionProfiler::CalibrateTicksPerSecond() {
  HANDLE thread = GetCurrentThread();
  int oldPriority = GetThreadPriority(thread);
  SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);

  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency)) {
    SetThreadPriority(thread, oldPriority);
    return 0;
  }
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  LONGLONG target = now.QuadPart + frequency.QuadPart / 100;  // 10 ms ahead
  std::uint64_t first = ReadTimeStamp();
  do {
    QueryPerformanceCounter(&now);
  } while (now.QuadPart < target);
  std::uint64_t ticks = ReadTimeStamp() - first;

  SetThreadPriority(thread, oldPriority);
  return static_cast<std::int64_t>(ticks) * 100;
}

void SectionProfiler::AddEvent(const char* name, bool isBegin) {
  ProfilerState& s = State();
  if (!s.mRunning || name == nullptr) return;
  if (s.mEventsInUse >= kEventCapacity) FlushEvents();
  // The vector only grows; after a flush its slots are overwritten, and mEventsInUse tells how
  // many are valid.
  if (s.mEvents.size() < static_cast<std::size_t>(s.mEventsInUse) + 1) s.mEvents.resize(s.mEventsInUse + 1);
  s.mEvents[s.mEventsInUse++] = ProfileEvent{name, ReadTimeStamp(), isBegin};
}

void SectionProfiler::FlushEvents() {
  ProfilerState& s = State();
  std::uint64_t t0 = ReadTimeStamp();
  for (int i = 0; i < s.mEventsInUse; ++i) ProcessEvent(s.mEvents[i]);
  s.mEventsInUse = 0;
  s.mOverhead += ReadTimeStamp() - t0;
}

void SectionProfiler::ProcessEvent(const ProfileEvent& event) {
  SectionMap& sections = State().mSections;
  if (event.mIsBegin) {
    auto it = sections.find(event.mName);
    if (it == sections.end()) {
      it = sections.emplace(event.mName, ProfileSection()).first;
      it->second.mName = event.mName;
    }
    ProfileSection& section = it->second;
    ++section.mCalls;
    // Only the outermost begin sets the start, so recursion is not counted twice: begins at 100
    // and 150 with ends at 180 and 300 add 200 ticks once, though mCalls rises by 2.
    if (++section.mDepth == 1) section.mStartTick = static_cast<std::int64_t>(event.mTick);
    return;
  }
  auto it = sections.find(event.mName);
  // An end whose begin was never recorded, as when profiling starts inside a section, is dropped.
  if (it == sections.end()) return;
  ProfileSection& section = it->second;
  if (--section.mDepth == 0) {
    std::int64_t duration = static_cast<std::int64_t>(event.mTick) - section.mStartTick;
    section.mTotalTicks += duration;
    if (static_cast<double>(duration) > section.mLongest) section.mLongest = static_cast<double>(duration);
  }
}

std::string SectionProfiler::GetReport() {
  ProfilerState& s = State();
  char line[512];
  std::snprintf(line, sizeof line, "Total Time: %.2f\n", s.mTotalTime);
  std::string report = line;
  for (const auto& [name, section] : s.mSections) {
    // A section is created only by a begin event, so mCalls is at least 1 in the average. Nested
    // calls count in that average too. "%%%.2f" prints a percent sign in front of the number.
    std::snprintf(line, sizeof line, "%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", section.mName,
                  section.mCalls, section.mTotalMs / s.mTotalTime * 100.0, section.mTotalMs,
                  section.mTotalMs / section.mCalls, section.mLongest);
    report += line;
  }
  return report;
}

// This is the live map, not a copy: the next StartProfiling empties it.
const SectionProfiler::SectionMap& SectionProfiler::GetSections() { return State().mSections; }

double SectionProfiler::GetTotalTime() { return State().mTotalTime; }

}  // namespace Vireo
