#include <vector>

#include "framework/directx/D3DInterface.h"
#include "framework/directx/TLVertexList.h"
#include "framework/directx/TextureData.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Point.h"
#include "framework/graphics/TransformMatrix.h"

namespace Vireo {

namespace {

D3DTLVERTEX Vertex(float x, float y, DWORD color) { return D3DTLVERTEX{x, y, 0.0f, 1.0f, color, 0, 0.0f, 0.0f}; }

}  // namespace

void D3DInterface::Blt(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                       bool linear) {
  if (!OpenScene()) return;
  auto* image = dynamic_cast<MemoryImage*>(src);
  if (image == nullptr || !PrepareImageTextures(image)) return;
  SetDrawMode(drawMode, color, src);
  SetTextureFilter(mD3DDevice, linear);
  image->mTextureData->Blt(this, x, y, srcRect, D3DVertexColor(color));
}

void D3DInterface::BltMatrix(Image* src, const Rect* clipRect, const Color& color, int drawMode, const Rect& srcRect,
                             const Matrix3x3& matrix, bool linear, float x, float y, bool centred) {
  if (!OpenScene()) return;
  auto* image = dynamic_cast<MemoryImage*>(src);
  if (image == nullptr || !PrepareImageTextures(image)) return;
  SetDrawMode(drawMode, color, src);
  SetTextureFilter(mD3DDevice, linear);
  image->mTextureData->BltTransformed(this, matrix, srcRect, D3DVertexColor(color), clipRect, x, y, centred);
}

void D3DInterface::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                        int drawMode) {
  TransformMatrix m;
  m.Translate(x, y);
  BltMatrix(src, &clipRect, color, drawMode, srcRect, m, true, 0, 0, false);
}

void D3DInterface::BltMirror(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                             bool linear) {
  TransformMatrix m;
  m.Scale(-1.0f, 1.0f);
  m.Translate(x + static_cast<float>(srcRect.width), y);
  BltMatrix(src, nullptr, color, drawMode, srcRect, m, linear, 0, 0, false);
}

void D3DInterface::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect* clipRect,
                              const Color& color, int drawMode, bool fastStretch, bool mirror) {
  if (srcRect.width <= 0 || srcRect.height <= 0) return;
  const float sx = static_cast<float>(destRect.width) / static_cast<float>(srcRect.width);
  const float sy = static_cast<float>(destRect.height) / static_cast<float>(srcRect.height);
  TransformMatrix m;
  m.Scale(mirror ? -sx : sx, sy);
  m.Translate(static_cast<float>(destRect.x) + (mirror ? static_cast<float>(srcRect.width) * sx : 0.0f),
              static_cast<float>(destRect.y));
  BltMatrix(src, clipRect, color, drawMode, srcRect, m, !fastStretch, 0, 0, false);
}

void D3DInterface::BltRotated(Image* src, float x, float y, const Rect* clipRect, const Color& color, int drawMode,
                              double angle, float centerX, float centerY, const Rect& srcRect) {
  TransformMatrix m;
  m.Translate(-centerX, -centerY);
  m.RotateRad(static_cast<float>(angle));
  m.Translate(x + centerX, y + centerY);
  BltMatrix(src, clipRect, color, drawMode, srcRect, m, true, 0, 0, false);
}

void D3DInterface::BltTrianglesTex(const TriangleVertex (*triangles)[3], int count, const Color& color, int drawMode,
                                   Image* texture, float x, float y, bool linear) {
  if (!OpenScene()) return;
  auto* image = dynamic_cast<MemoryImage*>(texture);
  if (image == nullptr || !PrepareImageTextures(image)) return;
  SetDrawMode(drawMode, color, texture);
  const DWORD packed = D3DVertexColor(color);
  SetTextureFilter(mD3DDevice, linear);
  image->mTextureData->BltTriangles(this, triangles, count, packed, x, y);
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (!OpenScene()) return;
  SetDrawMode(drawMode, color, nullptr);
  const DWORD c = D3DVertexColor(color);
  const auto fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
  D3DTLVERTEX line[3] = {Vertex(static_cast<float>(x1), static_cast<float>(y1), c), Vertex(fx2, fy2, c),
                         Vertex(fx2 + 0.5f, fy2 + 0.5f, c)};
  CheckD3DResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
  CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, line, 3, D3DDP_WAIT),
                 "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode) {
  if (!OpenScene()) return;
  SetDrawMode(drawMode, color, nullptr);
  const DWORD c = D3DVertexColor(color);
  const float fx = static_cast<float>(rect.x) - 0.5f, fy = static_cast<float>(rect.y) - 0.5f;
  const auto w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
  D3DTLVERTEX quad[4] = {Vertex(fx, fy, c), Vertex(fx, fy + h, c), Vertex(fx + w, fy, c), Vertex(fx + w, fy + h, c)};
  CheckD3DResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
  CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, D3DDP_WAIT),
                 "DrawPrimitive (Rect)");
}

void D3DInterface::PolyFill(const Point* points, int count, const Rect* clipRect, const Color& color, int drawMode,
                            int tx, int ty) {
  if (count < 3 || points == nullptr) return;
  if (!OpenScene()) return;
  SetDrawMode(drawMode, color, nullptr);
  const DWORD c = D3DVertexColor(color);
  TLVertexList poly;
  for (int i = 0; i < count; ++i)
    poly.Add(Vertex(static_cast<float>(points[i].x + tx), static_cast<float>(points[i].y + ty), c));
  CheckD3DResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
  if (clipRect != nullptr) {
    DrawClippedPolygon(this, *clipRect, poly);
    return;
  }
  CheckD3DResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, poly.Data(),
                                           static_cast<DWORD>(poly.Count()), D3DDP_WAIT),
                 "DrawPrimitive (FillPoly)");
}

}  // namespace Vireo
