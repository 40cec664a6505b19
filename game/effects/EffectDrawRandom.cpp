#include "game/effects/EffectDrawRandom.h"

crt::RandomGenerator& EffectDrawRandom() {
  static crt::RandomGenerator generator;
  return generator;
}

void SeedEffectDrawRandom(std::uint32_t seed) { EffectDrawRandom().Seed(seed); }
