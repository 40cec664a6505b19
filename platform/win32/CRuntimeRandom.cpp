/*
 * Gives each thread one generator, starting at state 1, which seeding, drawing and direct access
 * share.
 */
#include "platform/win32/CRuntimeRandom.h"

namespace crt {

namespace {
thread_local RandomGenerator gRuntimeGenerator;
}

RandomGenerator& GetRuntimeGenerator() { return gRuntimeGenerator; }

void srand(unsigned seed) { gRuntimeGenerator.Seed(seed); }

int rand() { return gRuntimeGenerator.Next(); }

}  // namespace crt
