/*
 * Generates pseudo-random numbers from a block of state words, handing them out one by one and
 * renewing the whole block once it is used up.
 */
#include "framework/base/MersenneRandom.h"

namespace Vireo {

MersenneRandom gMersenneRandom;

MersenneRandom::MersenneRandom() { SetSeed(4357); }

void MersenneRandom::SetSeed(std::uint32_t seed) {
  if (seed == 0) seed = 4357;
  mState[0] = seed;
  for (int i = 1; i < kStateSize; ++i)
    mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  // Marks the block as used up, so the first Next() after seeding runs Twist().
  mIndex = kStateSize;
}

void MersenneRandom::Twist() {
  constexpr int kShift = 397;
  constexpr std::uint32_t kMatrixA = 0x9908B0DFu;
  // The update is in place: from i = 227 on, (i + 397) % 624 reads words already renewed in this
  // pass.
  for (int i = 0; i < kStateSize; ++i) {
    std::uint32_t y = (mState[i] & 0x80000000u) | (mState[(i + 1) % kStateSize] & 0x7FFFFFFFu);
    mState[i] = mState[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
  }
  mIndex = 0;
}

std::uint32_t MersenneRandom::Next() {
  if (mIndex >= kStateSize) Twist();
  std::uint32_t y = mState[mIndex++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace Vireo
