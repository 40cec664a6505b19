// The draw generator's seed for each frame: a frame drawn at a moment of a
// run picks the same values however many frames were drawn before it, and
// neighbouring moments (and other runs) pick differently, so the flicker
// stays.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/effects/EffectDrawRandom.h"

namespace alembra::test {
namespace {

std::vector<int> Picks(std::uint32_t seed) {
  SeedEffectDrawRandom(seed);
  std::vector<int> picks;
  for (int i = 0; i < 4; ++i) picks.push_back(EffectDrawRandom().Next());
  return picks;
}

TEST(FrameDrawSeed, AMomentPicksTheSameWhateverWasDrawnBefore) {
  const std::vector<int> first = Picks(FrameDrawSeed(7, 1200, 3));
  // Frames drawn in between, as a faster machine would.
  for (int i = 0; i < 1000; ++i) EffectDrawRandom().Next();
  EXPECT_EQ(Picks(FrameDrawSeed(7, 1200, 3)), first);
}

TEST(FrameDrawSeed, NeighbouringMomentsAndOtherRunsPickDifferently) {
  std::set<std::vector<int>> seen;
  // clang-format off
  const struct { std::uint32_t run; int update, fractions; } moments[] = {
    {7, 1200, 3}, {7, 1200, 4}, {7, 1201, 3}, {7, 1199, 3}, {8, 1200, 3}, {7, 0, 0}, {7, 0, 1}, {7, 1, 0}, {0, 0, 0},
  };
  // clang-format on
  for (const auto& m : moments) seen.insert(Picks(FrameDrawSeed(m.run, m.update, m.fractions)));
  EXPECT_EQ(seen.size(), std::size(moments));
}

}  // namespace
}  // namespace alembra::test
