#pragma once
// The generator that draws (not the game's logic) take their random numbers
// from: the C runtime's formula on a word of its own, so that how many frames
// are drawn never moves the generators the logic and a replay depend on.
// The application seeds it from the run's seed.

#include <cstdint>

#include "platform/win32/CRuntimeRandom.h"

crt::RandomGenerator& EffectDrawRandom();
void SeedEffectDrawRandom(std::uint32_t seed);
