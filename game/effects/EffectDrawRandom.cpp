/*
 * Keeps one generator, built on first use, for random numbers that affect drawing only, and
 * derives its seed for a frame.
 */
#include "game/effects/EffectDrawRandom.h"

#include <initializer_list>

crt::RandomGenerator& EffectDrawRandom() {
  static crt::RandomGenerator generator;
  return generator;
}

void SeedEffectDrawRandom(std::uint32_t seed) { EffectDrawRandom().Seed(seed); }

std::uint32_t FrameDrawSeed(std::uint32_t runSeed, int update, int fractions) {
  // Mixed so that neighbouring moments start far apart in the sequence.
  std::uint32_t h = runSeed ^ 0x9E3779B9u;
  // The order counts: update 1 with fraction 2 is mixed differently from 2 with 1.
  for (const std::uint32_t word : {static_cast<std::uint32_t>(update), static_cast<std::uint32_t>(fractions)}) {
    h ^= word + 0x9E3779B9u + (h << 6) + (h >> 2);
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
  }
  return h;
}
