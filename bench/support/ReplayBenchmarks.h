#pragma once
// What every benchmark of a captured frame shares: the skip when the scene
// captured nothing, the timing of the frame's draw calls replayed through
// SDL2's software renderer, and how closely the replay's picture matches.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/support/DrawCallReplay.h"

namespace Vireo::Bench {

// False, and the benchmark skipped, when the scene is not ready.
inline bool SceneReady(benchmark::State& state, bool ready) {
  if (!ready) state.SkipWithError("nothing captured (is the sample data there?)");
  return ready;
}

// Times the replay of the captured draw calls; counts them in "calls".
inline void TimeReplay(benchmark::State& state, bool ready, DrawCallReplay* replay) {
  if (!SceneReady(state, ready && replay != nullptr)) return;
  for (auto _ : state) {
    replay->Draw();
    benchmark::DoNotOptimize(replay->Pixels()[0]);
  }
  state.counters["calls"] = replay->Count();
}

// How closely the replay's picture matches ours (0xAARRGGBB pixels of the
// replay's size, as read back from the device): the replay drawn once, then the share of pixels where a
// colour channel differs by more than the tolerance (the two filter and
// round differently), printed so that a reader sees both drew the same
// frame, with a checksum of ours, so that two builds can be seen to draw the
// same pixels. The share, from 0 to 1.
inline double PrintLikeness(const char* name, const std::vector<std::uint32_t>& ours, DrawCallReplay* replay,
                            int tolerance = 32) {
  const int n = DrawCallReplay::kWidth * DrawCallReplay::kHeight;
  if (ours.size() != static_cast<std::size_t>(n) || !replay || !replay->Ready()) {
    std::printf("%s: our frame could not be read back to compare with the replay's\n", name);
    return 1.0;
  }
  replay->Draw();
  const std::uint32_t* theirs = replay->Pixels();
  int differing = 0;
  for (int i = 0; i < n; ++i)
    for (int shift : {16, 8, 0}) {
      const int a = static_cast<int>((ours[i] >> shift) & 255), b = static_cast<int>((theirs[i] >> shift) & 255);
      if (a - b > tolerance || b - a > tolerance) {
        ++differing;
        break;
      }
    }
  std::uint64_t checksum = 14695981039346656037u;  // FNV-1a over the pixels
  for (std::uint32_t p : ours) checksum = (checksum ^ p) * 1099511628211u;
  const double share = static_cast<double>(differing) / n;
  std::printf("%s: the replay's frame differs from ours in %.2f %% of its pixels (by more than %d in a channel);"
              " ours has the checksum %016llx\n",
              name, 100.0 * share, tolerance, static_cast<unsigned long long>(checksum));
  std::fflush(stdout);
  return share;
}

}  // namespace Vireo::Bench
