/*
 * Turns run-time raster state into one compiled pixel stage and draws a clipped polygon with it,
 * as a fan of triangles around its first vertex. WalkFormats picks the blend pair and the constant
 * or interpolated colour, then calls WalkPolygon, which converts the vertices once and tries the
 * span paths in turn. The first path whose conditions hold draws the whole polygon and returns, so
 * the order of the tests matters. What none of them takes goes to the plain walk at the end.
 */
#pragma once
// Internal to platform/d3d (not installed).
// The walk of a clipped polygon through one stage: each span offered to the
// path for its case (fills, filtered or point-sampled spans), every other
// pixel drawn by the stage. Included only by the generated files that
// compile WalkFormats for one target and texture pair each.

#include "framework/swtri/core/TriangleWalk.h"
#include "platform/d3d/D3DRasterFillSpan.h"
#include "platform/d3d/D3DRasterFilteredSpan.h"
#include "platform/d3d/D3DRasterPointSpan.h"
#include "platform/d3d/D3DRasterWalk.h"

namespace D3DRasterInternal {

// poly must hold at most kMaxClipVertices vertices. With n below 3 no loop runs and nothing is
// drawn; n = 5 gives the triangles 0-1-2, 0-2-3 and 0-3-4.
template <int TargetFormat, int TexFormat, int Blend, bool ConstColour>
void WalkPolygon(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                 const ClipVertex* poly, int n, D3DCOLOR colour) {
  constexpr int kBytes = TargetFormat == kD3DTarget32 ? 4 : 2;
  constexpr int kTextured = TexFormat != kD3DTexNone;
  // Set-up fields 2..5 are the colour, 6..7 u and v.
  constexpr int kFirst = ConstColour ? 6 : 2;
  // First and count must match what the stage reads: u and v at attrs[0] and attrs[1] with a
  // constant colour, at attrs[4] and attrs[5] after the four colour channels otherwise.
  constexpr int kCount = (ConstColour ? 0 : 4) + (kTextured ? 2 : 0);
  PixelStage<TargetFormat, TexFormat, Blend, ConstColour> stage(target, texture, state, colour);
  TriangleSetupVertex s[kMaxClipVertices];
  for (int i = 0; i < n; ++i) s[i] = ToSetup(poly[i], target);
  if constexpr (!kTextured && ConstColour && (Blend == kBlendOff || Blend == kBlendNormal)) {
    // An alpha of 255 becomes 255 << 8 = kFull, where the normal pair replaces the destination
    // just as no blending does. A lower alpha, say 128, falls through to the blended fill below.
    if (state.flaws == 0 && !state.pixelByPixel && (Blend == kBlendOff || stage.ca == kFull)) {
      const FillSpan<decltype(stage), kBytes> span(stage);
      for (int i = 1; i + 1 < n; ++i) {
        const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
        Vireo::TriangleWalk::WalkSpans<kFirst, kCount, kBytes>(tri, target.bits, target.pitch, stage, span);
      }
      return;
    }
  }
  if constexpr (!kTextured && ConstColour && Blend != kBlendOff) {
    if (state.flaws == 0 && !state.pixelByPixel) {
      const BlendFillSpan<decltype(stage), kBytes> span(stage);
      for (int i = 1; i + 1 < n; ++i) {
        const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
        Vireo::TriangleWalk::WalkSpans<kFirst, kCount, kBytes>(tri, target.bits, target.pitch, stage, span);
      }
      return;
    }
  }
  if constexpr (kTextured && ConstColour) {
    // Flaws such as dithering change single pixels inside the stage, so any flaw rules the span
    // paths out, as pixelByPixel does.
    if (state.linear && state.flaws == 0 && !state.pixelByPixel) {
      const FilteredSpan<decltype(stage), kBytes> span{stage};
      for (int i = 1; i + 1 < n; ++i) {
        const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
        Vireo::TriangleWalk::WalkSpans<kFirst, kCount, kBytes>(tri, target.bits, target.pitch, stage, span);
      }
      return;
    }
    if constexpr (Blend == kBlendAdd || Blend == kBlendNormal) {
      // Unlike the filtered path, this one is taken only when colour and alpha both modulate;
      // other combines go to the last loop.
      if (!state.linear && state.flaws == 0 && !state.pixelByPixel && state.colour == kD3DCombineModulate &&
          state.alpha == kD3DCombineModulate) {
        const PointSpan<decltype(stage), kBytes> span(stage);
        for (int i = 1; i + 1 < n; ++i) {
          const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
          Vireo::TriangleWalk::WalkSpans<kFirst, kCount, kBytes>(tri, target.bits, target.pitch, stage, span);
        }
        return;
      }
    }
  }
  // Also the path for every interpolated colour, since each span path needs a constant one.
  for (int i = 1; i + 1 < n; ++i) {
    const TriangleSetupVertex tri[3] = {s[0], s[i], s[i + 1]};
    Vireo::TriangleWalk::Walk<(kFirst + kCount > 8 ? 2 : kFirst), kCount, kBytes>(tri, target.bits, target.pitch,
                                                                                  stage);
  }
}

template <int TargetFormat, int TexFormat>
void WalkFormats(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                 const ClipVertex* poly, int n, bool constColour, D3DCOLOR colour) {
  // The tag serves only for its type, from which the blend pair and colour kind are read as
  // constants.
  WithBlend<TargetFormat, TexFormat>(state, constColour, [&](auto* tag) {
    using Traits = StageTraits<std::remove_pointer_t<decltype(tag)>>;
    WalkPolygon<TargetFormat, TexFormat, Traits::kBlend, Traits::kConst>(
        target, TexFormat == kD3DTexNone ? nullptr : texture, state, poly, n, colour);
  });
}

}  // namespace D3DRasterInternal
