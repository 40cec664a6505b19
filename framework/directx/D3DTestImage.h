#pragma once
// The pixels the 3D test draws from and reads back: width x height 32-bit
// 0xAARRGGBB pixels, rows without padding.

#include <cstdint>
#include <memory>

#include "platform/d3d/D3D.h"

namespace Vireo {

class D3DTester;

class D3DTestImage {
 public:
  std::unique_ptr<std::uint32_t[]> mBits;
  int mWidth = 0;
  int mHeight = 0;

  D3DTestImage() = default;
  virtual ~D3DTestImage() = default;

  void Create(int width, int height);
  void FreeImage();
  void FillRect(int x, int y, int width, int height, std::uint32_t color);
  // Even columns opaque black, odd ones opaque white.
  void DrawStripes();
  // Draws the image at (x, y) in 64 x 64 tiles through the test texture.
  void DrawToDevice(D3DTester* tester, IDirect3DDevice7* device, IDirectDrawSurface7* texture, int x, int y,
                    DWORD vertexColor);
  void DrawTile(D3DTester* tester, IDirect3DDevice7* device, IDirectDrawSurface7* texture, int screenX, int screenY,
                int imageX, int imageY, int width, int height, DWORD vertexColor);
  void CopyToTexture8888(D3DTester* tester, IDirectDrawSurface7* texture, int imageX, int imageY, int width,
                         int height);
  void CopyToTexture4444(D3DTester* tester, IDirectDrawSurface7* texture, int imageX, int imageY, int width,
                         int height);
  // Over the top-left width x height pixels: false when a pixel is further
  // than 768 (squared) from the expected colour; uniform when all equal the first.
  bool CheckUniformColor(std::uint32_t expected, int* badCount, int width, int height, bool* uniform) const;
  int CountStripeErrors(int width, int height, int x, int y) const;
};

// Squared distance of the colour channels; alpha ignored.
int ColorDistanceSquared(std::uint32_t a, std::uint32_t b);

}  // namespace Vireo
