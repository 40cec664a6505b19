#pragma once
// The main function of every benchmark program. The machine is shared and
// other work only ever slows a run down, so by default every case runs five
// times, interleaved at random with the others, and the fastest repetition
// counts (the ratio table of RatioReporter keeps it). Flags given on the
// command line come later and win.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"

namespace Vireo::Bench {

// A program whose cases are long may run fewer, longer repetitions.
struct RunDefaults {
  int repetitions = 5;
  double minSeconds = 0.1;
};

inline int RunBenchmarks(int argc, char** argv, RatioReporter& reporter, RunDefaults defaults = {}) {
  std::string repetitions = "--benchmark_repetitions=" + std::to_string(defaults.repetitions);
  std::string minTime = "--benchmark_min_time=" + std::to_string(defaults.minSeconds);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args{argv[0], repetitions.data(), interleave, minTime.data()};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace Vireo::Bench
