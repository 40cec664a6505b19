/*
 * Checks the generator against std::mt19937 of the standard library, draw by draw, and pins its
 * handling of seed zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "framework/base/MersenneRandom.h"

namespace Vireo {
namespace {

TEST(MersenneRandom, MatchesStandardMt19937) {
  for (std::uint32_t seed : {1u, 4357u, 5489u, 0xFFFFFFFFu, 123456789u}) {
    MersenneRandom mine;
    mine.SetSeed(seed);
    std::mt19937 ref(seed);
    // 2000 draws run through the 624-word state more than three times, so its refill is covered
    // too.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(mine.Next(), ref()) << "seed " << seed << " draw " << i;
  }
}

TEST(MersenneRandom, SeedZeroActsAs4357) {
  MersenneRandom zero, other;
  zero.SetSeed(0);
  other.SetSeed(4357);
  EXPECT_EQ(std::memcmp(zero.mState, other.mState, sizeof zero.mState), 0);
  EXPECT_EQ(zero.mIndex, 624);
  MersenneRandom fresh;  // the default seed is 4357 too
  std::mt19937 ref(4357);
  EXPECT_EQ(fresh.Next(), ref());
}

}  // namespace
}  // namespace Vireo
