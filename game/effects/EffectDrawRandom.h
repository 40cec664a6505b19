#pragma once
// The generator that draws (not the game's logic) take their random numbers
// from: the C runtime's formula on a word of its own, so that how many frames
// are drawn never moves the generators the logic and a replay depend on.
// The application seeds it from the run's seed, and again before each frame
// from the frame's moment (the update count and the smooth updates run since
// that update): how many frames a machine's pace lets it draw then changes
// neither what a frame at a given moment shows nor a replay's frames.

#include <cstdint>

#include "platform/win32/CRuntimeRandom.h"

crt::RandomGenerator& EffectDrawRandom();
void SeedEffectDrawRandom(std::uint32_t seed);
// The seed of the frame drawn at this moment of a run of this seed.
std::uint32_t FrameDrawSeed(std::uint32_t runSeed, int update, int fractions);
