#pragma once
// The Windows C runtime's random generator: state = state x 214013 + 2531011,
// result = bits 16 to 30 of the new state. Demo replay depends on the exact
// sequence, so the C library's own rand is never used; these live in their own
// namespace so that they cannot clash with it.

#include <cstdint>

namespace crt {

inline constexpr int kRandMax = 0x7FFF;

// One generator on its own state word. The runtime's rand uses one instance;
// the game keeps a second one that it never seeds.
class RandomGenerator {
 public:
  constexpr explicit RandomGenerator(std::uint32_t state = 1) : mState(state) {}

  constexpr void Seed(std::uint32_t seed) { mState = seed; }
  constexpr int Next() {
    mState = mState * 214013u + 2531011u;
    return static_cast<int>((mState >> 16) & 0x7FFFu);
  }
  constexpr std::uint32_t GetState() const { return mState; }

 private:
  std::uint32_t mState;
};

// The runtime's generator. As in the Windows runtime, each thread has its own
// state, 1 until that thread seeds it.
void srand(unsigned seed);
int rand();
RandomGenerator& GetRuntimeGenerator();

}  // namespace crt
