#pragma once
// The display: owns the DirectDraw objects, the primary surface, the surface
// the game draws into, the screen image on it, the software cursor and the
// display lock. Init makes it all for windowed or full-screen use; Redraw
// presents each frame (DDInterfacePresent.cpp).

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/CriticalSection.h"
#include "framework/base/Fraction.h"
#include "framework/graphics/NativeDisplay.h"
#include "framework/graphics/Rect.h"
#include "platform/ddraw/DDraw.h"

namespace Vireo {

class DisplayHost;
class DDImage;
class D3DInterface;
class D3DTester;
class Image;
class MemoryImage;

// True when the primary surface stores red highest and blue lowest;
// recomputed by every DDInterface::CreateSurface.
extern bool gStandardColorOrder;

class DDInterface : public NativeDisplay {
 public:
  enum {
    RESULT_OK = 0,
    RESULT_FAIL = 1,
    RESULT_DD_CREATE_FAIL = 2,
    RESULT_SURFACE_FAIL = 3,
    RESULT_EXCLUSIVE_FAIL = 4,
    RESULT_DISPCHANGE_FAIL = 5,
    RESULT_INVALID_COLORDEPTH = 6,
    RESULT_3D_FAIL = 7,
  };

  static constexpr int kCursorBox = 70;

  // The pixel format as the Init read it (NativeDisplay holds the masks,
  // widths and shifts).
  int mBitCount = 0;

  DisplayHost* mApp;
  D3DInterface* mD3DInterface = nullptr;  // the Direct3D back end, when there is one
  D3DTester* mD3DTester = nullptr;
  bool mIs3D = false;
  CriticalSection mCritSect;
  std::atomic<bool> mInRedraw{false};  // read by the cursor thread outside the lock
  IDirectDraw* mDD = nullptr;
  IDirectDraw7* mDD7 = nullptr;
  IDirectDrawSurface* mPrimarySurface = nullptr;
  IDirectDrawSurface* mSecondarySurface = nullptr;  // back buffer
  IDirectDrawSurface* mDrawSurface = nullptr;
  int mWidth = 0;  // draw buffer size
  int mHeight = 0;
  Fraction mAspect;
  int mDesktopWidth = 0;
  int mDesktopHeight = 0;
  Fraction mDesktopAspect;
  bool mIsWidescreen = false;  // aspect-corrected
  int mDisplayWidth = 0;
  int mDisplayHeight = 0;
  Fraction mDisplayAspect;
  Rect mPresentationRect;  // where the draw buffer is shown
  int mFullscreenBits = 0;
  int mRefreshRate = 60;
  int mMillisecondsPerFrame = 16;
  std::vector<int> mRedAddTable;  // saturation tables of the additive drawing
  std::vector<int> mGreenAddTable;
  std::vector<int> mBlueAddTable;
  bool mInitialized = false;
  HWND mHWnd = nullptr;
  bool mIsWindowed = true;
  DDImage* mScreenImage = nullptr;
  bool mVideoOnlyDraw = false;  // the screen image lives on the video-memory back buffer
  int mCursorWidth = kCursorBox;
  int mCursorHeight = kCursorBox;
  // Where the cursor was last drawn; the cursor thread reads it without the lock.
  std::atomic<int> mCursorDrawnX{0};
  std::atomic<int> mCursorDrawnY{0};
  Image* mCursorImage = nullptr;
  bool mHasOldCursorArea = false;  // the cursor is drawn on a surface
  IDirectDrawSurface* mOldCursorArea = nullptr;
  IDirectDrawSurface* mNewCursorArea = nullptr;
  DDImage* mOldCursorAreaImage = nullptr;
  DDImage* mNewCursorAreaImage = nullptr;
  std::string mErrorString;

  LPDIRECTDRAWCREATE mDirectDrawCreate = nullptr;
  LPDIRECTDRAWCREATEEX mDirectDrawCreateEx = nullptr;

  explicit DDInterface(DisplayHost* app);
  virtual ~DDInterface();
  DDInterface(const DDInterface&) = delete;
  DDInterface& operator=(const DDInterface&) = delete;

  int Init(HWND window, bool windowed);
  static std::string ResultToString(int result);
  bool CheckDDResult(HRESULT result, const char* operation);
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** surface);
  void ClearSurface(IDirectDrawSurface* surface);
  bool Run3DTest(HWND window);
  void SetDrawInVideoMemory(bool videoOnly);
  DDImage* GetScreenImage() { return mScreenImage; }
  void RemoveImageTextureData(MemoryImage* image);
  void Cleanup();

  // Presenting and the software cursor (DDInterfacePresent.cpp).
  bool Redraw(const Rect* rect);
  bool SetCursorImage(Image* image);
  void SetCursorPos(int x, int y);
  void DrawCursor(IDirectDrawSurface* surface, bool screenCoords);
  void RestoreCursorArea(IDirectDrawSurface* surface, bool screenCoords);
  void MoveCursor(IDirectDrawSurface* surface, bool screenCoords, int x, int y);

  // Where the cursor should be, in draw-buffer coordinates. The cursor thread
  // writes it without the display lock, so the pair is one atomic value.
  void StoreCursorPos(int x, int y) {
    mCursorPos.store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(y));
  }
  void LoadCursorPos(int* x, int* y) const {
    std::uint64_t v = mCursorPos.load();
    *x = static_cast<int>(static_cast<std::uint32_t>(v >> 32));
    *y = static_cast<int>(static_cast<std::uint32_t>(v));
  }

 private:
  void ReadPixelFormat(const DDSURFACEDESC& desc);
  int InitFullScreen();
  int InitWindowed();
  int CreateDrawSurfaceAndClipper(const char* mode);
  int CreateCursorAreas();
  HRESULT MakeSurface(DWORD flags, DWORD caps, int width, int height, IDirectDrawSurface** surface,
                      DWORD backBuffers = 0);
  bool SaveCursorBackground(IDirectDrawSurface* area, const Rect& areaRect, IDirectDrawSurface* surface,
                            const Rect& surfaceRect);

  std::atomic<std::uint64_t> mCursorPos{0};
};

}  // namespace Vireo
