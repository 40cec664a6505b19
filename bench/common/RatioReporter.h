#pragma once
// The console reporter of the benchmark programs that set our code against
// references in the same run. Every case is named "<case>/<implementation>",
// ours "vireo". After the runs a table gives, for each case and each
// reference, the reference's time over ours (above 1: ours is faster).
//
// With --benchmark_repetitions the fastest repetition counts, and is the one
// shown: the machine is shared, and interference only ever slows a run down.
// The library's aggregates (mean, median, spread) are left out for the same
// reason, unless the flags hid the single runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vireo::Bench {

// What the fastest run of one implementation measured.
struct Measure {
  double seconds = 0;         // real time per iteration
  double itemsPerSecond = 0;  // 0 unless the case sets items processed
  double bytesPerSecond = 0;  // 0 unless the case sets bytes processed
};

// "812 ns", "3.40 ms": a time per iteration in a readable unit.
inline std::string FormatTime(double seconds) {
  char text[32];
  if (seconds < 1e-6)
    std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  else if (seconds < 1e-3)
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  else if (seconds < 1)
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  else
    std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  static constexpr const char* kOurs = "vireo";

  // Our figure in the table for a case (say "812 Mpx/s"); by default the time
  // per iteration.
  using Figure = std::function<std::string(const std::string& caseName, const Measure& ours)>;

  explicit RatioReporter(Figure figure = {}) : ConsoleReporter(OO_Tabular), mFigure(std::move(figure)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    std::map<std::string, std::size_t> fastestShown;  // name -> index in shown
    for (const Run& r : runs) {
      const std::string name = r.run_name.str();
      if (r.error_occurred || r.iterations <= 0) {
        shown.push_back(r);
      } else if (r.run_type == Run::RT_Aggregate) {
        if (!mFastest.count(name)) {
          shown.push_back(r);
          mAggregatesOnly = true;
        }
      } else {
        const double seconds = r.real_accumulated_time / static_cast<double>(r.iterations);
        auto it = mFastest.find(name);
        if (it == mFastest.end() || seconds < it->second.seconds) mFastest[name] = MeasureOf(r, seconds);
        auto at = fastestShown.find(name);
        if (at == fastestShown.end()) {
          fastestShown[name] = shown.size();
          shown.push_back(r);
        } else {
          const Run& before = shown[at->second];
          if (seconds < before.real_accumulated_time / static_cast<double>(before.iterations)) shown[at->second] = r;
        }
      }
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    PrintRatios();
  }

  // The fastest run of a full name ("<case>/<implementation>"), null when it
  // did not run.
  const Measure* Find(const std::string& name) const {
    auto it = mFastest.find(name);
    return it == mFastest.end() ? nullptr : &it->second;
  }

 private:
  static Measure MeasureOf(const Run& r, double seconds) {
    Measure m;
    m.seconds = seconds;
    if (auto c = r.counters.find("items_per_second"); c != r.counters.end()) m.itemsPerSecond = c->second;
    if (auto c = r.counters.find("bytes_per_second"); c != r.counters.end()) m.bytesPerSecond = c->second;
    return m;
  }

  static std::pair<std::string, std::string> Split(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {name, ""};
    return {name.substr(0, slash), name.substr(slash + 1)};
  }

  void PrintRatios() const {
    struct Row {
      std::string caseName, figure, reference;
      double ratio;
    };
    std::vector<Row> rows;
    std::size_t caseWidth = 4, figureWidth = 5, referenceWidth = 9;
    for (const auto& [name, ours] : mFastest) {
      const auto [caseName, implementation] = Split(name);
      if (implementation != kOurs) continue;
      const std::string figure = mFigure ? mFigure(caseName, ours) : FormatTime(ours.seconds);
      for (const auto& [other, reference] : mFastest) {
        const auto [otherCase, otherImplementation] = Split(other);
        if (otherCase != caseName || otherImplementation == kOurs) continue;
        rows.push_back({caseName, figure, otherImplementation, reference.seconds / ours.seconds});
        caseWidth = std::max(caseWidth, caseName.size());
        figureWidth = std::max(figureWidth, figure.size());
        referenceWidth = std::max(referenceWidth, otherImplementation.size());
      }
    }
    if (rows.empty()) {
      if (mAggregatesOnly) std::printf("\nNo ratios: they need the single repetitions, which the flags hid.\n");
      return;
    }
    const int cw = static_cast<int>(caseWidth), fw = static_cast<int>(figureWidth),
              rw = static_cast<int>(referenceWidth);
    std::printf("\nReference time / our time (above 1: ours is faster):\n");
    std::printf("%-*s  %*s  %-*s  %9s\n", cw, "case", fw, kOurs, rw, "reference", "ref/vireo");
    for (const Row& row : rows)
      std::printf("%-*s  %*s  %-*s  %9.2f\n", cw, row.caseName.c_str(), fw, row.figure.c_str(), rw,
                  row.reference.c_str(), row.ratio);
    std::fflush(stdout);
  }

  Figure mFigure;
  std::map<std::string, Measure> mFastest;  // by full name
  bool mAggregatesOnly = false;             // aggregates came without their single runs
};

}  // namespace Vireo::Bench
