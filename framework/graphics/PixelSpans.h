#pragma once
// The inner loops of the straight blits and fills: n pixels of a row at a
// time. Each is bit-exact with the scalar rule it stands for (noted at each);
// eight pixels at a time go through 16-bit lanes, built for the processor's
// widest vector unit at load time.

#include <cstdint>

namespace Vireo::PixelSpans {

// Source pixels onto an opaque destination (the run path of the normal blit):
// 0xFF000000 | PairShiftSum(d, c, sa, 256 - sa).
void BlendOntoOpaque(std::uint32_t* d, const std::uint32_t* s, int n);

// Additive, source with partial alpha: each channel T[d + ((c * sa) >> 8)],
// the destination's alpha kept.
void AddScaled(std::uint32_t* d, const std::uint32_t* s, int n);

// Additive, source without partial alpha: each channel T[d + c], the
// destination's alpha kept.
void AddWhole(std::uint32_t* d, const std::uint32_t* s, int n);

// A fill colour c of alpha a (1..254) composited over the pixels:
// OverPairSumShift(d, c, a).
void FillOver(std::uint32_t* d, std::uint32_t c, std::uint32_t a, int n);

}  // namespace Vireo::PixelSpans
