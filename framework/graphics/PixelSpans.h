#pragma once
// Internal to framework/graphics (not installed).
// The inner loops of the straight blits and fills: n pixels of a row at a
// time. Each is bit-exact with the scalar rule it stands for (noted at each);
// eight pixels at a time go through 16-bit lanes, built for the processor's
// widest vector unit at load time.

#include <cstdint>

namespace Vireo::PixelSpans {

// Source pixels onto an opaque destination (the run path of the normal blit):
// 0xFF000000 | PairShiftSum(d, c, sa, 256 - sa).
void BlendOntoOpaque(std::uint32_t* d, const std::uint32_t* s, int n);

// The over rule in the pair form, shift then sum (the normal blit's over
// path, and per channel the fast stretch's rule): each pixel with alpha sa
// above 0 becomes OverPairShiftSum(d, c, sa).
void Over(std::uint32_t* d, const std::uint32_t* s, int n);

// A plain copy, for runs too short for the library's memcpy to pay its
// start-up.
void Copy(std::uint32_t* d, const std::uint32_t* s, int n);

// The source modulated by a grey colour (k, k, k, ca), or by any colour,
// composited over the destination: OverGrey and OverTinted of each pixel.
void OverGrey(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t k, std::uint32_t ca);
void OverTinted(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t kr, std::uint32_t kg, std::uint32_t kb,
                std::uint32_t ca);

// Additive, source with partial alpha: each channel T[d + ((c * sa) >> 8)],
// the destination's alpha kept.
void AddScaled(std::uint32_t* d, const std::uint32_t* s, int n);

// Additive, source without partial alpha: each channel T[d + c], the
// destination's alpha kept.
void AddWhole(std::uint32_t* d, const std::uint32_t* s, int n);

// A fill colour c of alpha a (1..254) composited over the pixels:
// OverPairSumShift(d, c, a).
void FillOver(std::uint32_t* d, std::uint32_t c, std::uint32_t a, int n);

// Bilinear samples taken at whole-pixel steps along a row, as an unrotated
// draw at a fractional position takes them, composited onto opaque pixels by
// the rotated draw's normal rule: destination pixel i samples texels i and
// i + 1 of row0 and row1 with the texel weights w00, w10, w01, w11 (each
// still to be scaled by its texel's alpha). Works from the start of the row
// while the destination stays opaque, eight pixels at a time, and returns the
// number of pixels done; the caller does the rest.
int BilinearOntoOpaque(std::uint32_t* d, const std::uint32_t* row0, const std::uint32_t* row1, int n, std::uint32_t w00,
                       std::uint32_t w10, std::uint32_t w01, std::uint32_t w11);

// The enlarging filtered stretch, across: for each of n destination columns
// j, the four channels (blue, green, red, alpha, in that order) of
// row[ix0[j]] * w + row[ix1[j]] * (257 - w), w = f[4 * j] from 0 to 257 (f
// holds each column's weight four times, once per channel); every sum fits
// 16 bits.
void StretchFilterRow(std::uint16_t* out, const std::uint32_t* row, const int* ix0, const int* ix1,
                      const std::uint16_t* f, int n);

// The enlarging filtered stretch, down and onto the destination: each
// channel of two rows filtered across mixed as (upper * f + lower * (256 -
// f)) >> 16 (f from 0 to 256) gives a straight colour of alpha A, which
// leaves a pixel of alpha 0 as it is and otherwise makes each channel
// ((d * (256 - A)) >> 8) + ((c * A) >> 8) and the alpha
// (255 - da) * A / 255 + da.
void StretchBlendRow(std::uint32_t* d, const std::uint16_t* upper, const std::uint16_t* lower, std::uint32_t f, int n);

}  // namespace Vireo::PixelSpans
