#pragma once
// The framework's MT19937 generator. The start-up seeds it from the tick count
// and a replayed demo from its stored seed, so the seeding must match the
// published initialisation exactly.

#include <cstdint>

namespace Vireo {

class MersenneRandom {
 public:
  static constexpr int kStateSize = 624;

  MersenneRandom();

  // A seed of 0 is taken as 4357.
  void SetSeed(std::uint32_t seed);
  // The next tempered 32-bit output.
  std::uint32_t Next();

  std::uint32_t mState[kStateSize];
  int mIndex;

 private:
  void Twist();
};

// The one framework instance, seeded with 4357 before main.
extern MersenneRandom gMersenneRandom;

}  // namespace Vireo
