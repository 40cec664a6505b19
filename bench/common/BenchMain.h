#pragma once
// The main function of every benchmark program. The machine is shared and
// other work only ever slows a run down, so by default every case runs five
// times, interleaved at random with the others, and the fastest repetition
// counts (the ratio table of RatioReporter keeps it). Flags given on the
// command line come later and win.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/RatioReporter.h"

namespace Vireo::Bench {

inline int RunBenchmarks(int argc, char** argv, RatioReporter& reporter) {
  std::vector<char*> args{argv[0]};
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char minTime[] = "--benchmark_min_time=0.1";
  for (char* a : {repetitions, interleave, minTime}) args.push_back(a);
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace Vireo::Bench
