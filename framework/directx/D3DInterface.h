#pragma once
// The Direct3D 7 half of the display: the device on the draw surface, the
// scene bracket opened by the first drawing call of a frame and closed by
// Flush, the blend modes and texture filter, the set of images that own
// textures, and the drawing operations that turn every image drawn onto the
// screen into pre-transformed triangles (D3DInterfaceDraw.cpp).

#include <set>
#include <string>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/TriangleVertex.h"
#include "platform/d3d/D3D.h"

namespace Vireo {

class DDInterface;
class Image;
class Matrix3x3;
class MemoryImage;
class TLVertexList;
template <class T>
struct TPoint;
using Point = TPoint<int>;

// The device limits and state the whole 3D path shares (one copy).
struct D3DSharedState {
  int minTextureWidth = 64;
  int minTextureHeight = 64;
  int maxTextureWidth = 64;
  int maxTextureHeight = 64;
  int maxAspectRatio = 1;
  int supportedFormats = 0;  // TextureFormat bits
  bool linearFilter = false;
  bool renderTargetFailed = false;
  std::string lastError;  // the last failed call since the last Flush or Init
};
extern D3DSharedState gD3D;

class D3DInterface {
 public:
  HWND mHWnd = nullptr;
  IDirectDraw7* mDD = nullptr;  // borrowed from the display
  IDirectDrawSurface7* mDrawSurface = nullptr;
  IDirect3D7* mD3D = nullptr;
  IDirect3DDevice7* mD3DDevice = nullptr;
  D3DVIEWPORT7 mD3DViewport{};
  bool mSceneBegun = false;
  std::set<MemoryImage*> mImageSet;  // guarded by the display lock
  DDInterface* mDDInterface = nullptr;

  D3DInterface();
  virtual ~D3DInterface();
  D3DInterface(const D3DInterface&) = delete;
  D3DInterface& operator=(const D3DInterface&) = delete;

  bool Init(DDInterface* display);
  bool InitDevice();
  bool OpenScene();
  void Flush();
  // Ends the scene for drawing that is not Direct3D's (system-font text),
  // keeping a pending error for the present to see.
  void EndSceneKeepingError();
  void SetDrawMode(int drawMode, const Color& color, Image* image);
  void SetTextureFilter(IDirect3DDevice7* device, bool linear);
  bool PrepareImageTextures(MemoryImage* image);
  void RemoveImageTextureData(MemoryImage* image);
  bool RecoverBits(MemoryImage* image);
  void Cleanup();
  // True when the result is a failure, after reporting it.
  bool CheckD3DResult(HRESULT result, const char* operation);
  // The limits step of InitDevice, on a device description.
  static void ReadLimits(const D3DDEVICEDESC7& desc);

  // Drawing (D3DInterfaceDraw.cpp).
  void Blt(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode, bool linear);
  void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color, int drawMode);
  void BltMirror(Image* src, float x, float y, const Rect& srcRect, const Color& color, int drawMode, bool linear);
  void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect* clipRect, const Color& color,
                  int drawMode, bool fastStretch, bool mirror);
  void BltRotated(Image* src, float x, float y, const Rect* clipRect, const Color& color, int drawMode, double angle,
                  float centerX, float centerY, const Rect& srcRect);
  void BltMatrix(Image* src, const Rect* clipRect, const Color& color, int drawMode, const Rect& srcRect,
                 const Matrix3x3& matrix, bool linear, float x, float y, bool centred);
  void BltTrianglesTex(const TriangleVertex (*triangles)[3], int count, const Color& color, int drawMode,
                       Image* texture, float x, float y, bool linear);
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
  void FillRect(const Rect& rect, const Color& color, int drawMode);
  void PolyFill(const Point* points, int count, const Rect* clipRect, const Color& color, int drawMode, int tx, int ty);
};

// The packed diffuse colour of a drawing call: 0xAARRGGBB.
DWORD D3DVertexColor(const Color& color);
// Clips the polygon to the rectangle (x >= left, y >= top, x < right,
// y < bottom) and draws what is left as a fan. A polygon with a position that
// is not finite, or beyond any screen, is dropped.
void DrawClippedPolygon(D3DInterface* d3d, const Rect& clipRect, const TLVertexList& polygon);
// Clips a triangle copy in texture space to one piece (0 <= u, v < 1).
void ClipToPiece(TLVertexList* vertices);

}  // namespace Vireo
