#pragma once
// What every benchmark of a captured frame shares: the skip when the scene
// captured nothing, and the timing of the frame's draw calls replayed
// through SDL2's software renderer.

#include <benchmark/benchmark.h>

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

}  // namespace Vireo::Bench
