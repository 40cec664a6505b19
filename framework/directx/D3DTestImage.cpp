#include "framework/directx/D3DTestImage.h"

#include <algorithm>
#include <cstring>

#include "framework/directx/D3DTester.h"

namespace Vireo {

int ColorDistanceSquared(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

void D3DTestImage::Create(int width, int height) {
  FreeImage();
  if (width <= 0 || height <= 0) return;
  mBits = std::make_unique<std::uint32_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
  mWidth = width;
  mHeight = height;
}

void D3DTestImage::FreeImage() {
  mBits.reset();
  mWidth = mHeight = 0;
}

void D3DTestImage::FillRect(int x, int y, int width, int height, std::uint32_t color) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, mWidth), y1 = std::min(y + height, mHeight);
  for (int row = y0; row < y1; ++row)
    std::fill(mBits.get() + static_cast<size_t>(row) * mWidth + x0,
              mBits.get() + static_cast<size_t>(row) * mWidth + x1, color);
}

void D3DTestImage::DrawStripes() {
  for (int row = 0; row < mHeight; ++row)
    for (int col = 0; col < mWidth; ++col)
      mBits[static_cast<size_t>(row) * mWidth + col] = (col & 1) ? 0xFFFFFFFFu : 0xFF000000u;
}

void D3DTestImage::DrawToDevice(D3DTester* tester, IDirect3DDevice7* device, IDirectDrawSurface7* texture, int x, int y,
                                DWORD vertexColor) {
  for (int ty = 0; ty < mHeight; ty += 64)
    for (int tx = 0; tx < mWidth; tx += 64)
      DrawTile(tester, device, texture, x + tx, y + ty, tx, ty, 64, 64, vertexColor);
}

void D3DTestImage::DrawTile(D3DTester* tester, IDirect3DDevice7* device, IDirectDrawSurface7* texture, int screenX,
                            int screenY, int imageX, int imageY, int width, int height, DWORD vertexColor) {
  if (tester->mTexture8888)
    CopyToTexture8888(tester, texture, imageX, imageY, width, height);
  else
    CopyToTexture4444(tester, texture, imageX, imageY, width, height);
  const float x0 = static_cast<float>(screenX) - 0.5f, y0 = static_cast<float>(screenY) - 0.5f;
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  D3DTLVERTEX quad[4] = {{x0, y0, 0, 1, vertexColor, 0, 0, 0},
                         {x0, y0 + h, 0, 1, vertexColor, 0, 0, h / 64},
                         {x0 + w, y0, 0, 1, vertexColor, 0, w / 64, 0},
                         {x0 + w, y0 + h, 0, 1, vertexColor, 0, w / 64, h / 64}};
  tester->CheckDXError(device->SetTexture(0, texture), "SetTexture theTexture");
  tester->CheckDXError(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, D3DDP_WAIT),
                       "DrawPrimitive");
  tester->CheckDXError(device->SetTexture(0, nullptr), "SetTexture NULL");
}

namespace {

template <class Texel, class Pack>
void CopyTile(D3DTester* tester, IDirectDrawSurface7* texture, const D3DTestImage& image, int imageX, int imageY,
              int width, int height, Pack pack) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  tester->CheckDXError(texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), "Lock Texture");
  const int w = std::min(width, image.mWidth - imageX), h = std::min(height, image.mHeight - imageY);
  auto* base = static_cast<unsigned char*>(desc.lpSurface);
  if (w < width || h < height) std::memset(base, 0, static_cast<size_t>(desc.lPitch) * desc.dwHeight);
  for (int row = 0; row < h; ++row) {
    const std::uint32_t* src = image.mBits.get() + static_cast<size_t>(imageY + row) * image.mWidth + imageX;
    unsigned char* out = base + static_cast<std::ptrdiff_t>(row) * desc.lPitch;
    for (int col = 0; col < w; ++col) {
      const Texel t = pack(src[col]);
      std::memcpy(out + static_cast<size_t>(col) * sizeof(Texel), &t, sizeof(Texel));
    }
  }
  tester->CheckDXError(texture->Unlock(nullptr), "Texture Unlock");
}

}  // namespace

void D3DTestImage::CopyToTexture8888(D3DTester* tester, IDirectDrawSurface7* texture, int imageX, int imageY, int width,
                                     int height) {
  CopyTile<std::uint32_t>(tester, texture, *this, imageX, imageY, width, height, [](std::uint32_t c) { return c; });
}

void D3DTestImage::CopyToTexture4444(D3DTester* tester, IDirectDrawSurface7* texture, int imageX, int imageY, int width,
                                     int height) {
  CopyTile<std::uint16_t>(tester, texture, *this, imageX, imageY, width, height, [](std::uint32_t c) {
    return static_cast<std::uint16_t>(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) |
                                      ((c >> 4) & 0x000F));
  });
}

bool D3DTestImage::CheckUniformColor(std::uint32_t expected, int* badCount, int width, int height,
                                     bool* uniform) const {
  *badCount = 0;
  *uniform = true;
  if (!mBits) return true;
  const std::uint32_t first = mBits[0];
  for (int row = 0; row < std::min(height, mHeight); ++row) {
    for (int col = 0; col < std::min(width, mWidth); ++col) {
      const std::uint32_t p = mBits[static_cast<size_t>(row) * mWidth + col];
      if (ColorDistanceSquared(p, expected) > 768) ++*badCount;
      if (p != first) *uniform = false;
    }
  }
  return *badCount == 0;
}

int D3DTestImage::CountStripeErrors(int width, int height, int x, int y) const {
  int errors = 0;
  if (!mBits) return 0;
  for (int row = y; row < std::min(y + height, mHeight); ++row)
    for (int col = x; col < std::min(x + width, mWidth); ++col) {
      const std::uint32_t expected = (col & 1) ? 0xFFFFFFu : 0u;
      if (ColorDistanceSquared(mBits[static_cast<size_t>(row) * mWidth + col], expected) > 768) ++errors;
    }
  return errors;
}

}  // namespace Vireo
