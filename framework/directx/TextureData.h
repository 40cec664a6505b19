#pragma once
// The textures of one image in the 3D path: the image cut into a grid of
// power-of-two pieces, their format, and the conversions into them. The
// image holds the only pointer; the texture data owns its surfaces and
// palette. The drawing members map source rectangles and triangles onto the
// pieces (TextureDataDraw.cpp).

#include <cstdint>
#include <vector>

#include "framework/graphics/Rect.h"
#include "framework/graphics/TriangleVertex.h"
#include "platform/d3d/D3D.h"

namespace Vireo {

class D3DInterface;
class Matrix3x3;
class MemoryImage;

enum TextureFlag : std::uint32_t {
  TextureFlag_FewestPieces = 1,  // "minsubdivide"
  TextureFlag_A4R4G4B4 = 4,      // "a4r4g4b4"
  TextureFlag_A8R8G8B8 = 8,      // "a8r8g8b8"
};

struct TexturePiece {
  IDirectDrawSurface7* mTexture = nullptr;
  int mWidth = 0;
  int mHeight = 0;
};

// What GetPiece finds for a place in the image.
struct PieceRegion {
  IDirectDrawSurface7* texture = nullptr;
  int width = 0;
  int height = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class TextureData {
 public:
  std::vector<TexturePiece> mTextures;
  IDirectDrawPalette* mPalette = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  int mTexVecWidth = 0;   // columns
  int mTexVecHeight = 0;  // rows
  int mTexPieceWidth = 64;
  int mTexPieceHeight = 64;
  int mBitsChangedCount = 0;
  int mTexMemSize = 0;
  float mMaxTotalU = 0;
  float mMaxTotalV = 0;
  int mPixelFormat = 0;
  std::uint32_t mImageFlags = 0;
  bool mPurgePending = false;  // the image asked for a purge; done after the first good upload

  TextureData() = default;
  ~TextureData();
  TextureData(const TextureData&) = delete;
  TextureData& operator=(const TextureData&) = delete;

  // The regular-piece side for an image side below the device maximum.
  static int PieceSizeTable(int side);
  static void ChoosePieceSize(int* width, int* height, bool edgePiece, std::uint32_t imageFlags);
  static IDirectDrawSurface7* CreateTextureSurface(D3DInterface* d3d, int width, int height, int format);
  static void CopyImageToPiece(D3DInterface* d3d, IDirectDrawSurface7* surface, MemoryImage* image, int x, int y,
                               int width, int height, int format);

  void LayOutPieces(MemoryImage* image);
  void UpdateTextures(D3DInterface* d3d, MemoryImage* image);
  void CreateTextures(D3DInterface* d3d, MemoryImage* image);
  void ReleaseTextures();
  // Converts the pieces back into the image's 32-bit bits.
  bool RecoverBits(D3DInterface* d3d, MemoryImage* image);

  // Drawing (TextureDataDraw.cpp).
  PieceRegion GetPiece(int x, int y, int width, int height) const;
  void Blt(D3DInterface* d3d, float x, float y, const Rect& srcRect, DWORD color);
  void BltTransformed(D3DInterface* d3d, const Matrix3x3& matrix, const Rect& srcRect, DWORD color,
                      const Rect* clipRect, float x, float y, bool centred);
  void BltTriangles(D3DInterface* d3d, const TriangleVertex (*triangles)[3], int count, DWORD color, float x, float y);
};

}  // namespace Vireo
