/*
 * Draws parts of an image that is held as a grid of textures, binding each piece to stage 0 before
 * drawing from it. Blt and BltTransformed cut the source rectangle to the image and step across it
 * with GetPiece, which tells how much one texture can supply from a given texel. BltTriangles
 * works from texture coordinates instead and clips each triangle against the pieces it may touch.
 * Nothing here uploads pixels, so the textures must be brought up to date first.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/directx/D3DInterface.h"
#include "framework/directx/PolygonClipper.h"
#include "framework/directx/TLVertexList.h"
#include "framework/directx/TextureData.h"
#include "framework/graphics/Matrix3x3.h"

namespace Vireo {

namespace {

// Depth 0 and a reciprocal w of 1: positions are already in screen space, and texture coordinates
// interpolate without perspective.
D3DTLVERTEX Vertex(float x, float y, DWORD color, float u, float v) {
  return D3DTLVERTEX{x, y, 0.0f, 1.0f, color, 0, u, v};
}

// Beyond this a position is no screen's: such polygons are dropped.
constexpr float kMaxCoordinate = 1.0e7f;

bool Drawable(const TLVertexList& polygon) {
  for (int i = 0; i < polygon.Count(); ++i) {
    const D3DTLVERTEX& v = polygon[i];
    // The negated <= also rejects a NaN position, which fails every such comparison.
    if (!(std::fabs(v.sx) <= kMaxCoordinate) || !(std::fabs(v.sy) <= kMaxCoordinate)) return false;
  }
  return true;
}

// floor / ceil of a texture coordinate as a piece index, clamped to
// [0, limit] before the conversion so that no value is out of int range.
int PieceIndex(float value, bool up, int limit) {
  // BltTriangles pairs the floor of the minimum with the ceil of the maximum as a half-open range:
  // 0.3 to 1.17 gives 0 and 2, so pieces 0 and 1.
  double d = up ? std::ceil(static_cast<double>(value)) : std::floor(static_cast<double>(value));
  if (!(d >= 0)) d = 0;  // also for a value that is not a number
  if (d > limit) d = limit;
  return static_cast<int>(d);
}

// The part of a source rectangle that lies on the image; empty when none.
Rect OnImage(const Rect& src, int width, int height) {
  const Rect cut = src.Intersection(Rect(0, 0, width, height));
  return cut.width > 0 && cut.height > 0 ? cut : Rect();
}

// How far into the whole rectangle its part on the image begins.
float Inset(int part, int whole) { return static_cast<float>(std::int64_t{part} - whole); }

}  // namespace

// Draws with whatever texture the caller has bound. The points must run round the outline of a
// convex polygon, because the result goes out as a triangle fan. Fewer than three points after
// clipping means nothing is left to draw.
void DrawClippedPolygon(D3DInterface* d3d, const Rect& clip, const TLVertexList& polygon) {
  if (!Drawable(polygon)) return;
  TLVertexList poly(polygon), scratch;
  PolygonClipper::ClipToBox(0, 1, static_cast<float>(clip.x), static_cast<float>(clip.y),
                            static_cast<float>(clip.x + clip.width), static_cast<float>(clip.y + clip.height), &poly,
                            &scratch);
  if (poly.Count() >= 3)
    d3d->CheckD3DResult(d3d->mD3DDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, poly.Data(),
                                                       static_cast<DWORD>(poly.Count()), D3DDP_WAIT),
                        "DrawPrimitive (Tri) 2");
}

// Cuts the polygon in place to the 0 to 1 square of one texture, so its coordinates must already
// be relative to that piece.
void ClipToPiece(TLVertexList* vertices) {
  TLVertexList scratch;
  PolygonClipper::ClipToBox(3, 4, 0.0f, 0.0f, 1.0f, 1.0f, vertices, &scratch);
}

// May supply less than asked, and the caller then asks again from where it ended. In a 300-wide
// image with columns of 256 and 64, 50 texels from 250 give 6, with u from 250/256 to 1; the next
// call from 256 gives 44, with u from 0 to 44/64. A place off the image gives size zero. The size
// is cut to the piece, not to the image, so callers cut to the image first.
PieceRegion TextureData::GetPiece(int x, int y, int width, int height) const {
  PieceRegion r;
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || mTextures.empty()) return r;
  const int col = x / mTexPieceWidth, row = y / mTexPieceHeight;
  const TexturePiece& piece = mTextures[static_cast<size_t>(row * mTexVecWidth + col)];
  const int ox = x % mTexPieceWidth, oy = y % mTexPieceHeight;
  const int right = std::min(ox + width, piece.mWidth), bottom = std::min(oy + height, piece.mHeight);
  r.texture = piece.mTexture;
  r.width = right - ox;
  r.height = bottom - oy;
  r.u0 = static_cast<float>(ox) / static_cast<float>(piece.mWidth);
  r.v0 = static_cast<float>(oy) / static_cast<float>(piece.mHeight);
  r.u1 = static_cast<float>(right) / static_cast<float>(piece.mWidth);
  r.v1 = static_cast<float>(bottom) / static_cast<float>(piece.mHeight);
  return r;
}

// The tile walks cover only the part of the source on the image (the
// drawing context hands in rectangles reaching past it, with a clip that
// hides what lies outside), placed where it falls in the whole rectangle.
void TextureData::Blt(D3DInterface* d3d, float x, float y, const Rect& whole, DWORD color) {
  const Rect src = OnImage(whole, mWidth, mHeight);
  if (src.width <= 0 || src.height <= 0) return;
  // Shifts the destination by what was cut off: a source starting at -10 has its first texel drawn
  // 10 pixels further right.
  x += Inset(src.x, whole.x);
  y += Inset(src.y, whole.y);
  float dy = y;
  for (int sy = src.y; sy < src.y + src.height;) {
    float dx = x;
    int rowHeight = 0;
    for (int sx = src.x; sx < src.x + src.width;) {
      const PieceRegion p = GetPiece(sx, sy, src.x + src.width - sx, src.y + src.height - sy);
      // A piece without size would leave sx where it is, and the loop would not end.
      if (p.width <= 0 || p.height <= 0) return;
      // Direct3D 7 has pixel centres at whole coordinates, so the half-pixel shift lines texels up
      // with pixels.
      const float px = dx - 0.5f, py = dy - 0.5f;
      const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
      D3DTLVERTEX quad[4] = {Vertex(px, py, color, p.u0, p.v0), Vertex(px, py + h, color, p.u0, p.v1),
                             Vertex(px + w, py, color, p.u1, p.v0), Vertex(px + w, py + h, color, p.u1, p.v1)};
      d3d->CheckD3DResult(d3d->mD3DDevice->SetTexture(0, p.texture), "SetTexture gTexture");
      d3d->CheckD3DResult(d3d->mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, D3DDP_WAIT),
                          "DrawPrimitive (Tri) 1");
      sx += p.width;
      dx += w;
      rowHeight = p.height;
    }
    sy += rowHeight;
    dy += static_cast<float>(rowHeight);
  }
}

void TextureData::BltTransformed(D3DInterface* d3d, const Matrix3x3& m, const Rect& whole, DWORD color,
                                 const Rect* clip, float x, float y, bool centred) {
  const Rect src = OnImage(whole, mWidth, mHeight);
  if (src.width <= 0 || src.height <= 0) return;
  // Measured from the whole rectangle, so that cutting it does not move the centre: a centred
  // source 100 wide starting at -10 begins at -50 + 10 = -40.
  const float originX = (centred ? -static_cast<float>(whole.width) / 2 : 0.0f) + Inset(src.x, whole.x);
  const float originY = (centred ? -static_cast<float>(whole.height) / 2 : 0.0f) + Inset(src.y, whole.y);
  const float offset = centred ? 0.0f : 0.5f;
  auto place = [&](float lx, float ly, float u, float v) {
    const Vector2f p = m.TransformPoint(Vector2f{lx, ly});
    return Vertex(p.x + x - offset, p.y + y - offset, color, u, v);
  };
  auto outside = [clip](const D3DTLVERTEX& v) {
    // The right and bottom edges count as outside, and the negated form sends NaN to the clipped
    // path, where Drawable rejects it.
    return v.sx < static_cast<float>(clip->x) || !(v.sx < static_cast<float>(clip->x + clip->width)) ||
           v.sy < static_cast<float>(clip->y) || !(v.sy < static_cast<float>(clip->y + clip->height));
  };
  float ly = originY;
  for (int sy = src.y; sy < src.y + src.height;) {
    float lx = originX;
    int rowHeight = 0;
    for (int sx = src.x; sx < src.x + src.width;) {
      const PieceRegion p = GetPiece(sx, sy, src.x + src.width - sx, src.y + src.height - sy);
      if (p.width <= 0 || p.height <= 0) return;
      const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
      D3DTLVERTEX quad[4] = {place(lx, ly, p.u0, p.v0), place(lx, ly + h, p.u0, p.v1), place(lx + w, ly, p.u1, p.v0),
                             place(lx + w, ly + h, p.u1, p.v1)};
      d3d->CheckD3DResult(d3d->mD3DDevice->SetTexture(0, p.texture), "SetTexture gTexture");
      if (clip != nullptr && (outside(quad[0]) || outside(quad[1]) || outside(quad[2]) || outside(quad[3]))) {
        TLVertexList poly;
        // The strip order zigzags while a fan needs the outline, hence the last two corners change
        // places.
        poly.Add(quad[0]);
        poly.Add(quad[1]);
        poly.Add(quad[3]);
        poly.Add(quad[2]);
        DrawClippedPolygon(d3d, *clip, poly);
      } else {
        d3d->CheckD3DResult(d3d->mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, D3DDP_WAIT),
                            "DrawPrimitive (Tri) 3");
      }
      sx += p.width;
      lx += w;
      rowHeight = p.height;
    }
    sy += rowHeight;
    ly += static_cast<float>(rowHeight);
  }
}

void TextureData::BltTriangles(D3DInterface* d3d, const TriangleVertex (*triangles)[3], int count, DWORD color, float x,
                               float y) {
  if (count <= 0 || mTextures.empty()) return;
  auto vertexOf = [&](const TriangleVertex& t) {
    // A vertex colour of 0 stands for the shared colour. The scaled u and v are in grid units,
    // where 1 is one regular piece.
    return Vertex(t.x + x, t.y + y, t.color != 0 ? t.color : color, t.u * mMaxTotalU, t.v * mMaxTotalV);
  };
  // Here a single piece holds the image, so triangles go out unclipped in batches: 250 of them
  // make draws of 100, 100 and 50.
  if (mMaxTotalU <= 1.0f && mMaxTotalV <= 1.0f) {
    d3d->CheckD3DResult(d3d->mD3DDevice->SetTexture(0, mTextures[0].mTexture), "SetTexture gTexture");
    constexpr int kBatch = 100;
    D3DTLVERTEX batch[kBatch * 3];
    int gathered = 0;
    for (int i = 0; i < count; ++i) {
      for (int k = 0; k < 3; ++k) batch[gathered * 3 + k] = vertexOf(triangles[i][k]);
      if (++gathered == kBatch || i == count - 1) {
        d3d->CheckD3DResult(d3d->mD3DDevice->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, batch,
                                                           static_cast<DWORD>(gathered * 3), D3DDP_WAIT),
                            "DrawPrimitive (TriList)");
        gathered = 0;
      }
    }
    return;
  }
  const TexturePiece& first = mTextures[0];
  for (int i = 0; i < count; ++i) {
    D3DTLVERTEX tri[3];
    float minU = mMaxTotalU, minV = mMaxTotalV, maxU = 0, maxV = 0;
    for (int k = 0; k < 3; ++k) {
      tri[k] = vertexOf(triangles[i][k]);
      minU = std::min(minU, tri[k].tu);
      minV = std::min(minV, tri[k].tv);
      maxU = std::max(maxU, tri[k].tu);
      maxV = std::max(maxV, tri[k].tv);
    }
    const int col0 = PieceIndex(minU, false, mTexVecWidth), col1 = PieceIndex(maxU, true, mTexVecWidth);
    const int row0 = PieceIndex(minV, false, mTexVecHeight), row1 = PieceIndex(maxV, true, mTexVecHeight);
    for (int row = row0; row < row1; ++row) {
      for (int col = col0; col < col1; ++col) {
        const TexturePiece& piece = mTextures[static_cast<size_t>(row * mTexVecWidth + col)];
        TLVertexList copy;
        // Each piece starts again from the unclipped triangle, since the shift and the clip differ
        // per piece.
        for (const D3DTLVERTEX& v : tri) {
          D3DTLVERTEX c = v;
          c.tu -= static_cast<float>(col);
          c.tv -= static_cast<float>(row);
          // Grid units count regular pieces, but the last row and column may be smaller. In the
          // 300-wide image, u = 1.171875 in column 1 becomes 0.171875 * 256 / 64 = 0.6875, which
          // is 44/64, the image's edge.
          if (row == mTexVecHeight - 1) c.tv *= static_cast<float>(first.mHeight) / static_cast<float>(piece.mHeight);
          if (col == mTexVecWidth - 1) c.tu *= static_cast<float>(first.mWidth) / static_cast<float>(piece.mWidth);
          copy.Add(c);
        }
        ClipToPiece(&copy);
        // A clipped triangle stays convex, so a fan can draw it. Pieces in the range that the
        // triangle misses end up with too few points.
        if (copy.Count() > 2 && Drawable(copy)) {
          d3d->CheckD3DResult(d3d->mD3DDevice->SetTexture(0, piece.mTexture), "SetTexture gTexture");
          d3d->CheckD3DResult(d3d->mD3DDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, copy.Data(),
                                                             static_cast<DWORD>(copy.Count()), D3DDP_WAIT),
                              "DrawPrimitive (Tri) 4");
        }
      }
    }
  }
}

}  // namespace Vireo
