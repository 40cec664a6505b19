/*
 * Checks the timer against real sleeps and feeds the section profiler events with hand-picked
 * ticks, so that its totals can be compared exactly. The profiler is reached through static calls
 * and keeps its state between tests, so the tests that use it begin with StartProfiling to get an
 * empty set of sections. Ticks turn into milliseconds when profiling stops, which is why raw ticks
 * are read before StopProfiling, and times and reports after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "framework/base/PrecisionTimer.h"
#include "framework/base/SectionProfiler.h"
#include "platform/win32/Time.h"

namespace Vireo {
namespace {

TEST(PrecisionTimer, StoppedTimerIsFrozen) {
  PrecisionTimer t;
  EXPECT_EQ(t.GetDuration(), 0.0);
  t.Stop();  // not running: nothing happens
  EXPECT_EQ(t.GetDuration(), 0.0);
  t.Start();
  Sleep(5);
  double running = t.GetDuration();
  // The bound sits half a millisecond under the sleep to allow for clock granularity; there is no
  // upper bound, as a busy machine may sleep longer.
  EXPECT_GE(running, 4.5);
  t.Stop();
  double frozen = t.GetDuration();
  EXPECT_GE(frozen, running);
  Sleep(2);
  EXPECT_EQ(t.GetDuration(), frozen);
  EXPECT_EQ(t.GetDuration(), frozen);
}

TEST(SectionProfiler, EmptyProfileIsOneLine) {
  SectionProfiler::StartProfiling(false);
  EXPECT_TRUE(SectionProfiler::IsProfiling());
  SectionProfiler::StopProfiling();
  EXPECT_FALSE(SectionProfiler::IsProfiling());
  std::string report = SectionProfiler::GetReport();
  EXPECT_TRUE(std::regex_match(report, std::regex("Total Time: -?[0-9]+\\.[0-9]{2}\n"))) << report;
  EXPECT_GT(SectionProfiler::GetTicksPerSecond(), 1);
}

TEST(SectionProfiler, SectionsNestCountAndIgnoreCase) {
  SectionProfiler::StartProfiling(false);
  static const char draw[] = "Draw";
  static const char drawLower[] = "draw";
  const ProfileEvent events[] = {
      {draw, 100, true},    {drawLower, 150, true}, {draw, 180, false},  // nested: inner end
      {"Update", 0, false},                                              // end without begin: ignored
      {draw, 400, false},                                                // outer end: 300 ticks
      {"Open", 500, true},                                               // never ended
      {draw, 1000, true},   {draw, 1100, false},                         // 100 ticks
  };
  // ProcessEvent takes the ticks as given, without the clock. Draw goes to depth 1 at 100, 2 at
  // 150, 1 at 180 and 0 at 400; only the return to 0 adds time, 400 - 100 = 300, and the later
  // pair adds 100.
  for (const ProfileEvent& e : events) SectionProfiler::ProcessEvent(e);
  const auto& sections = SectionProfiler::GetSections();
  ASSERT_EQ(sections.size(), 2u);
  const ProfileSection& d = sections.at("DRAW");
  EXPECT_EQ(d.mCalls, 3);
  EXPECT_EQ(d.mDepth, 0);
  EXPECT_EQ(d.mTotalTicks, 400);
  EXPECT_EQ(d.mLongest, 300.0);
  EXPECT_EQ(sections.count("Update"), 0u);
  // A begin without an end still counts as a call but adds no time, hence the zeros in the report
  // line below.
  EXPECT_EQ(sections.at("open").mCalls, 1);

  SectionProfiler::StopProfiling();
  double tps = static_cast<double>(SectionProfiler::GetTicksPerSecond());
  EXPECT_DOUBLE_EQ(sections.at("Draw").mTotalMs, 400 * 1000.0 / tps);
  EXPECT_DOUBLE_EQ(sections.at("Draw").mLongest, 300 * 1000.0 / tps);

  std::string report = SectionProfiler::GetReport();
  // Sections in case-insensitive order, each line in the fixed shape.
  std::regex shape(
      "Total Time: [0-9.]+\n"
      "Draw \\(3 calls, %[0-9.]+ time\\): [0-9.]+ \\([0-9.]+ avg, [0-9.]+ longest\\)\n"
      "Open \\(1 calls, %0\\.00 time\\): 0\\.00 \\(0\\.00 avg, 0\\.00 longest\\)\n");
  EXPECT_TRUE(std::regex_match(report, shape)) << report;
}

TEST(SectionProfiler, BufferedEventsFlushOnStop) {
  SectionProfiler::StartProfiling(false);
  for (int i = 0; i < 5000; ++i) {  // more than one buffer's worth
    SectionProfiler::AddEvent("Loop", true);
    SectionProfiler::AddEvent("Loop", false);
  }
  SectionProfiler::StopProfiling();
  // The 10000 events must all arrive, including those left in a partly filled buffer when
  // profiling stops.
  EXPECT_EQ(SectionProfiler::GetSections().at("loop").mCalls, 5000);
  SectionProfiler::AddEvent("Late", true);  // not profiling: dropped
  SectionProfiler::StartProfiling(true);
  EXPECT_FALSE(SectionProfiler::IsProfiling());
  EXPECT_TRUE(SectionProfiler::GetSections().empty());
}

TEST(SectionProfiler, ReportLineFormat) {
  // The example line of a section named Draw, 12 calls, 40 percent.
  char line[512];
  // The doubled percent sign prints one, ahead of the number; 8.0 / 12 is 0.666..., rounded to
  // 0.67.
  std::snprintf(line, sizeof line, "%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", "Draw", 12, 40.0, 8.0,
                8.0 / 12, 1.5);
  EXPECT_STREQ(line, "Draw (12 calls, %40.00 time): 8.00 (0.67 avg, 1.50 longest)\n");
}

}  // namespace
}  // namespace Vireo
