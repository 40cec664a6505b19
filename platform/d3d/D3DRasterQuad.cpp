/*
 * Draws an upright textured quad of one colour, whose texels fall one to a pixel, as plain rows
 * with no interpolation set up. A run of tests first turns down every quad that is not exactly of
 * this kind, and no pixel is written before the last of them. What passes is cut to the clip
 * rectangle, and WithStage then picks the stage type for the target, texture and state. Inside it
 * the rows take the cheapest path that fits: a row copy, a PointSpan, tables of products, or the
 * stage called for each pixel.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/d3d/D3DRaster.h"
#include "platform/d3d/D3DRasterClip.h"
#include "platform/d3d/D3DRasterPointSpan.h"
#include "platform/d3d/D3DRasterRowCopy.h"
#include "platform/d3d/D3DRasterStage.h"
#include "platform/d3d/D3DRasterWalk.h"

using namespace D3DRasterInternal;

// False means that nothing was drawn and the quad is still the caller's to draw; true means that
// it is done with, even where the clip left no row of it.
bool D3DRasterQuad(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                   const D3DTLVERTEX* v) {
  // A device with flaws draws as the flaws say, through the walk.
  if (texture == nullptr || texture->format == kD3DTexNone || state.linear || state.flaws != 0 || state.pixelByPixel ||
      EmptyClip(target.clip))
    return false;
  const D3DTLVERTEX &a = v[0], &b = v[1], &c = v[2], &d = v[3];
  // The corners must come as top left, bottom left, top right, bottom right; a mirrored or empty
  // quad fails here, and so does a NaN, being unequal to itself.
  if (a.sx != b.sx || c.sx != d.sx || a.sy != c.sy || b.sy != d.sy || a.sx >= c.sx || a.sy >= b.sy) return false;
  if (a.color != b.color || a.color != c.color || a.color != d.color) return false;
  // u may change only across and v only down, so that a row of pixels reads a single texture row.
  if (a.tu != b.tu || c.tu != d.tu || a.tv != c.tv || b.tv != d.tv) return false;
  // One texel per pixel, pixel edges on texel edges, all inside the texture.
  const double x0 = double{a.sx} + 0.5, y0 = double{a.sy} + 0.5;
  const double w = double{c.sx} - a.sx, h = double{b.sy} - a.sy;
  const double u0 = double{a.tu} * texture->width, v0 = double{a.tv} * texture->height;
  const double u1 = double{c.tu} * texture->width, v1 = double{b.tv} * texture->height;
  // Bounds the values before the casts to int below, which are undefined for a double out of
  // range.
  if (std::fabs(x0) > 1e6 || std::fabs(y0) > 1e6 || w > 1e6 || h > 1e6) return false;
  if (x0 != std::floor(x0) || y0 != std::floor(y0) || w != std::floor(w) || h != std::floor(h)) return false;
  // Compared exactly, without tolerance: a tu of 0.1f on a width of 100 gives 10.0000001 and is
  // turned down. Equal extents also rule out scaling and mirrored texels, w and h being positive.
  if (u0 != std::floor(u0) || v0 != std::floor(v0) || u1 - u0 != w || v1 - v0 != h) return false;
  if (u0 < 0 || v0 < 0 || u1 > texture->width || v1 > texture->height) return false;
  const int left = std::max(static_cast<int>(x0), static_cast<int>(target.clip.left));
  const int top = std::max(static_cast<int>(y0), static_cast<int>(target.clip.top));
  const int right = std::min(static_cast<int>(x0 + w), static_cast<int>(target.clip.right));
  const int bottom = std::min(static_cast<int>(y0 + h), static_cast<int>(target.clip.bottom));
  // Taken from the uncut corner, so clipping does not shift the picture: with x0 = 10 and u0 = 0,
  // tx is -10, and a clip starting at 14 begins with texel 4.
  const auto tx = static_cast<int>(u0) - static_cast<int>(x0), ty = static_cast<int>(v0) - static_cast<int>(y0);
  WithStage(target, texture, state, true, [&](auto* tag) {
    using Stage = std::remove_pointer_t<decltype(tag)>;
    using Traits = StageTraits<Stage>;
    if constexpr (Traits::kTexture != kD3DTexNone && Traits::kConst) {
      const Stage stage(target, texture, state, a.color);
      constexpr int kBytes = Traits::kTarget == kD3DTarget32 ? 4 : 2;
      if constexpr (Traits::kTarget == kD3DTarget32 &&
                    (Traits::kBlend == kBlendOff || Traits::kBlend == kBlendNormal || Traits::kBlend == kBlendAdd)) {
        // Modulating by white gives the texel back, so no product is needed and whole rows go to
        // the copy routines.
        if (stage.white && state.colour == kD3DCombineModulate && state.alpha == kD3DCombineModulate) {
          for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(target.bits + static_cast<std::ptrdiff_t>(y) * target.pitch);
            if constexpr (Traits::kTexture == kD3DTex8888)
              CopyRow32<Traits::kBlend>(row + left,
                                        reinterpret_cast<const std::uint32_t*>(
                                            texture->bits + static_cast<std::ptrdiff_t>(y + ty) * texture->pitch) +
                                            left + tx,
                                        right - left, !state.narrowLanes);
            else
              CopyTexelRow32<Traits::kBlend, Traits::kTexture>(row + left, stage.tex, left + tx, y + ty, right - left);
          }
          // Leaves only the lambda; the function still returns true.
          return;
        }
      }
      if constexpr (Traits::kBlend == kBlendNormal || Traits::kBlend == kBlendAdd) {
        if (!stage.white && state.colour == kD3DCombineModulate && state.alpha == kD3DCombineModulate) {
          if constexpr (Traits::kTarget == kD3DTarget32) {
            // A coloured quad onto a 32-bit target: the rows are spans of
            // the point path, at one texel per pixel on one texture row.
            const PointSpan<Stage, kBytes> span(stage);
            const std::uint32_t steps[2] = {0x10000u, 0};
            for (int y = top; y < bottom; ++y) {
              char* p = reinterpret_cast<char*>(target.bits) + static_cast<std::ptrdiff_t>(y) * target.pitch +
                        static_cast<std::ptrdiff_t>(left) * kBytes;
              // 16.16 coordinates of the texel's centre: texel 3 starts at 0x38000, and the shift
              // by 16 in the span gives 3 again.
              const std::uint32_t start[2] = {static_cast<std::uint32_t>(left + tx) << 16 | 0x8000u,
                                              static_cast<std::uint32_t>(y + ty) << 16 | 0x8000u};
              span(p, start, steps, right - left);
            }
            return;
          }
          // Onto a 16-bit target: texel and colour are both 8-bit, so each
          // channel's product is one of 256, taken from a table; the blend
          // is the stage's own.
          int mulA[256], mulR[256], mulG[256], mulB[256];
          // The index is widened to 8.8 as Mul88 takes it: 128 times a colour channel of 128 gives
          // 16448, which is 64.25.
          for (int i = 0; i < 256; ++i) {
            mulA[i] = Mul88(i << 8, stage.ca);
            mulR[i] = Mul88(i << 8, stage.cr);
            mulG[i] = Mul88(i << 8, stage.cg);
            mulB[i] = Mul88(i << 8, stage.cb);
          }
          for (int y = top; y < bottom; ++y) {
            char* p = reinterpret_cast<char*>(target.bits) + static_cast<std::ptrdiff_t>(y) * target.pitch +
                      static_cast<std::ptrdiff_t>(left) * kBytes;
            for (int x = left; x < right; ++x, p += kBytes) {
              const std::uint32_t t = Texel<Traits::kTexture>(stage.tex, x + tx, y + ty);
              const int alpha = mulA[t >> 24];
              if (alpha == 0) continue;  // the destination stays as it is
              const int r = mulR[(t >> 16) & 255], g = mulG[(t >> 8) & 255], b = mulB[t & 255];
              if constexpr (Traits::kBlend == kBlendNormal) {
                // At whole alpha the destination's factor is zero, so it need not be read, and the
                // blend comes down to rounding the 8.8 product. The largest, 65280, gives 255, so
                // nothing needs holding down. The additive pair keeps its destination and cannot
                // take this way out.
                if (alpha == kFull) {
                  Stage::Write(p, (r + 128) >> 8, (g + 128) >> 8, (b + 128) >> 8);
                  continue;
                }
              }
              int pr, pg, pb;
              Stage::Read(p, &pr, &pg, &pb);
              Stage::Write(p, std::min(stage.BlendChannel(r, pr, alpha), 255),
                           std::min(stage.BlendChannel(g, pg, alpha), 255),
                           std::min(stage.BlendChannel(b, pb, alpha), 255));
            }
          }
          return;
        }
      }
      // What is left goes through the stage pixel by pixel: other combines or blends, a colour
      // without blending, and white onto a 16-bit target.
      for (int y = top; y < bottom; ++y) {
        char* p = reinterpret_cast<char*>(target.bits) + static_cast<std::ptrdiff_t>(y) * target.pitch +
                  static_cast<std::ptrdiff_t>(left) * kBytes;
        std::uint32_t attrs[2] = {static_cast<std::uint32_t>(left + tx) << 16 | 0x8000u,
                                  static_cast<std::uint32_t>(y + ty) << 16 | 0x8000u};
        for (int x = left; x < right; ++x, p += kBytes, attrs[0] += 0x10000u) stage(p, attrs);
      }
    }
  });
  return true;
}
