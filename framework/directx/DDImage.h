#pragma once
// A software image that can also hold its pixels in a DirectDraw surface of
// the display's format, transparent pixels as a source colour key. It keeps up
// to two copies: the memory pixels and the surface. Drawing into the surface
// frees the memory copies; reading the pixels back rebuilds them.

#include <functional>
#include <memory>

#include "framework/graphics/MemoryImage.h"
#include "platform/ddraw/DDraw.h"

namespace Vireo {

class D3DInterface;
class DDInterface;

class DDImage : public MemoryImage {
 public:
  DDInterface* mDDInterface;
  IDirectDrawSurface* mSurface = nullptr;  // one reference held
  bool mSurfaceSet = false;                // adopted through SetSurface; never purged or stripped
  bool mNoLock = false;                    // software drawing and read-back leave the surface alone
  bool mVideoMemory = false;               // GenerateDDSurface makes video-memory surfaces
  bool mWantDDSurface = false;             // a surface was asked for once; re-made after purges and re-inits
  int mLockCount = 0;
  DDSURFACEDESC mLockedSurfaceDesc{};  // of the outermost lock

  explicit DDImage(DDInterface* display);
  DDImage();
  // A copy of the pixels (read back from the surface when needed), without the surface.
  DDImage(const DDImage& other);
  ~DDImage() override;

  static bool Check3D(Image* image);
  bool IsD3DTarget() const;
  IDirectDrawSurface* GetSurface();
  bool GenerateDDSurface();
  void DeleteSurface();
  void DeleteNonSurfaceData();
  bool LockSurface();
  bool UnlockSurface();
  void SetSurface(IDirectDrawSurface* surface);
  void SetVideoMemory(bool videoMemory);
  void ApplySurfaceColorKey() { GenerateDDSurface(); }

  // Buffer operations.
  void PurgeBits() override;
  void DeleteExtraBuffers() override;
  void ReInit() override;
  void BitsChanged() override;
  void CommitBits() override;
  void DeleteNativeData() override;
  bool Create(int width, int height) override;
  std::uint32_t* GetBits() override;
  bool Palettize() override;

  // Drawing, routed to a DirectDraw blit, the surface or the memory pixels
  // (DDImageDraw.cpp).
  bool PolyFill(const Point* vertices, int count, const Rect* clip, const Color& color, int drawMode, int tx, int ty,
                bool convex) override;
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                 const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                 int coverHeight) override;
  void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
            int drawMode) override;
  void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                  int drawMode, double angle, float centerX, float centerY) override;
  void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect, const Color& color,
                  int drawMode, bool fastStretch) override;
  void BltMatrix(Image* src, float x, float y, const Matrix3x3& matrix, const Rect& clipRect, const Color& color,
                 int drawMode, const Rect& srcRect, bool blend) override;
  void BltTrianglesTex(Image* texture, const TriangleVertex (*triangles)[3], int count, const Rect& clipRect,
                       const Color& color, int drawMode, float tx, float ty, bool blend) override;
  void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect, const Color& color,
                        int drawMode, bool fastStretch) override;

  // The rasterisers that draw into the locked surface (DDImageFill.cpp,
  // DDImageLines.cpp, DDImageBlit.cpp, DDImageStretch.cpp, DDImageRotate.cpp).
  void NormalFillRect(const Rect& rect, const Color& color);
  void AdditiveFillRect(const Rect& rect, const Color& color);
  void NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
  void AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
  void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
  void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
  void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
  void AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
  void NormalBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color);
  void AdditiveBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color);
  void SurfaceStretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                         const Color& color, int drawMode, bool fastStretch, bool mirror);
  void SurfaceBltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                         int drawMode, double angle, float centerX, float centerY);

 protected:
  // No transparent or translucent pixels and the display not in 3D: the
  // surface rasterisers may draw.
  bool IsSurfaceDrawable() const;
  bool IsCursorAreaImage() const;
  // Where a drawing call goes: the locked surface (the caller unlocks), the
  // memory pixels, or nowhere (a surface that is there but cannot be read or
  // locked). Surface-drawable images draw into their surface; one that cannot
  // get a surface draws into memory instead.
  enum class Route { Surface, Memory, None };
  Route ChooseRoute(bool surfaceDrawable);
  // Runs surface() into the locked surface or memory() into the memory
  // pixels, as ChooseRoute says (DDImageDraw.cpp).
  template <class SurfaceDraw, class MemoryDraw>
  void DrawRouted(bool surfaceDrawable, SurfaceDraw&& surface, MemoryDraw&& memory);
  void ReadSurface(const Rect& rect, std::uint32_t* bits);

  // The 3D routes (DDImage3D.cpp): what the display's Direct3D back end
  // draws when this image is its draw surface.
  D3DInterface* D3D() const;
  void D3DBltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
               int drawMode);
  void D3DFillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                    const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                    int coverHeight);

 private:
  bool FillSurface();
  bool mNoColorKeyLeft = false;  // every key value is used by a visible pixel
};

}  // namespace Vireo
