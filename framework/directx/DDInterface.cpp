/*
 * Sets up and tears down the DirectDraw display. Init first runs Cleanup, then creates the
 * DirectDraw objects, settles whether 3D is used, builds the surfaces for a window or the full
 * screen, reads the primary's pixel format and puts the screen image on the chosen surface. A step
 * that fails returns its RESULT code and leaves what was already made in the members, where the
 * next Cleanup, from Init or the destructor, releases it. The surface helpers go through
 * CreateSurface, which checks the colour depth. Init holds mCritSect while calling methods that
 * take it again, so the lock must be re-entrant.
 */
#include "framework/directx/DDInterface.h"

#include <cstring>

#include "framework/base/DirectXErrorString.h"
#include "framework/base/FormatString.h"
#include "framework/base/OutputDebugFormat.h"
#include "framework/directx/D3DInterface.h"
#include "framework/directx/D3DTester.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DisplayHost.h"
#include "framework/directx/SysFontSurface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/SysFont.h"
#include "platform/ddraw/DisplaySettings.h"
#include "platform/win32/ModuleTable.h"

namespace Vireo {

// Keeps its last value until CreateSurface can read a primary surface.
bool gStandardColorOrder = true;

namespace {

// a/b is narrower than c/d, in truncating integer arithmetic.
bool IsNarrower(const Fraction& ab, const Fraction& cd) {
  int a = ab.mNumerator, b = ab.mDenominator, c = cd.mNumerator, d = cd.mDenominator;
  // Guards the divisions below; an undefined ratio never counts as narrower.
  if (b == 0 || d == 0) return false;
  // Cross-multiplied to stay in integers. 4:3 against 16:9 gives 4 * 9 / 3 = 12 < 16, so it is
  // narrower. For 5:4 against 4:3 the first test gives 3 < 4, while the second truncates to 5 < 5
  // and would miss it. Equal ratios give false.
  return a * d / b < c || a < c * b / d;
}

void LogSize(const wchar_t* format, int width, int height, const Fraction& aspect) {
  OutputDebugFormat(format, static_cast<unsigned long>(width), static_cast<unsigned long>(height), aspect.mNumerator,
                    aspect.mDenominator);
}

// The lowest set bit of the mask, and the distance from it to the highest plus one.
void MaskShape(std::uint32_t mask, int* width, int* shift) {
  *shift = 0;
  // Counting down lets the lowest set bit write last. The first pass, 32, wraps to bit 0 and is
  // overwritten if a higher bit is set. An empty mask leaves shift and width at 0.
  for (int i = 32; i >= 0; --i)
    if (mask & (1u << (i & 31))) *shift = i & 31;
  *width = 0;
  // The width is the last step at which something remains after shifting, plus one: mask 0x07E0
  // has shift 5 and still shows bit 10 at i = 5, so the width is 6.
  for (int i = 0; i < 32 && i + *shift < 32; ++i)
    if ((mask >> (i + *shift)) != 0) *width = i + 1;
}

// Indexed by the sum of two channel values, so it needs 2 * max + 1 entries. With width 5, max is
// 31 and there are 63 entries: index 20 gives 20, index 40 gives 31.
void BuildSaturationTable(std::vector<int>* table, int width) {
  int max = (1 << width) - 1;
  table->assign(static_cast<size_t>(2 * max + 1), max);
  for (int i = 0; i < max; ++i) (*table)[static_cast<size_t>(i)] = i;
}

// Takes the pointer by reference so the member itself becomes null, which lets Cleanup run
// repeatedly without releasing anything twice.
template <class T>
void ReleaseInto(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

}  // namespace

DDInterface::DDInterface(DisplayHost* app) : mApp(app) {
  // The drawing context asks the display which images Direct3D draws.
  Graphics::SetCheck3D(&DDImage::Check3D);
  // System-font text onto surface images goes through their device contexts.
  SysFont::SetSurfaceDraw(&DrawSysFontOnSurface);
  mRedMask = mGreenMask = mBlueMask = 0;
  mRedBits = mGreenBits = mBlueBits = 0;
  mRedShift = mGreenShift = mBlueShift = 0;
  mD3DInterface = new D3DInterface();
  mD3DInterface->mDDInterface = this;
  // With no module, or when an entry point is absent, the pointers stay null, and Init chooses its
  // creation path by which of them is set.
  if (mApp->mDDrawModule != nullptr) {
    mDirectDrawCreate = reinterpret_cast<LPDIRECTDRAWCREATE>(GetProcAddress(mApp->mDDrawModule, "DirectDrawCreate"));
    mDirectDrawCreateEx =
        reinterpret_cast<LPDIRECTDRAWCREATEEX>(GetProcAddress(mApp->mDDrawModule, "DirectDrawCreateEx"));
  }
}

DDInterface::~DDInterface() {
  mRedAddTable.clear();
  mGreenAddTable.clear();
  mBlueAddTable.clear();
  // Must run while mD3DInterface still exists, because Cleanup shuts the 3D back end down before
  // releasing the surfaces.
  Cleanup();
  delete mD3DInterface;
  mD3DInterface = nullptr;
  // The tester is deleted here and not in Cleanup, so its presence keeps Run3DTest from testing
  // again when Init is repeated.
  delete mD3DTester;
  mD3DTester = nullptr;
}

std::string DDInterface::ResultToString(int result) {
  switch (result) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
  }
}

// Returns true on failure, so callers read it as "did this go wrong". On success mErrorString
// keeps its earlier text.
bool DDInterface::CheckDDResult(HRESULT result, const char* operation) {
  if (SUCCEEDED(result)) return false;
  mErrorString = FormatString("%s: %s", operation, GetDirectXErrorString(result).c_str());
  return true;
}

HRESULT DDInterface::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** surface) {
  AutoCriticalSection lock(mCritSect);
  HRESULT result;
  if (mDD7 != nullptr) {
    IDirectDrawSurface7* surface7 = nullptr;
    result = mDD7->CreateSurface(desc, &surface7, nullptr);
    if (FAILED(result)) return result;
    // Callers work with the older surface interface. The query adds a reference for them, so the
    // one from creation is released whether or not the query succeeds.
    result = surface7->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(surface));
    surface7->Release();
    if (FAILED(result)) return result;
  } else if (mDD != nullptr) {
    // The older interface expects the older, smaller structure with its own dwSize, so the fields
    // are carried over one by one.
    DDSURFACEDESC old{};
    old.dwSize = sizeof(old);
    old.dwFlags = desc->dwFlags;
    old.dwHeight = desc->dwHeight;
    old.dwWidth = desc->dwWidth;
    old.lPitch = desc->lPitch;
    old.dwBackBufferCount = desc->dwBackBufferCount;
    old.dwMipMapCount = desc->dwMipMapCount;
    old.dwAlphaBitDepth = desc->dwAlphaBitDepth;
    old.dwReserved = desc->dwReserved;
    old.lpSurface = desc->lpSurface;
    old.ddpfPixelFormat = desc->ddpfPixelFormat;
    old.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
    result = mDD->CreateSurface(&old, surface, nullptr);
    if (FAILED(result)) return result;
  } else {
    return DDERR_NOTINITIALIZED;
  }

  // Every surface takes the primary's format; only 16 and 32 bits are drawn.
  if (mPrimarySurface != nullptr) {
    DDSURFACEDESC pf{};
    pf.dwSize = sizeof(pf);
    pf.dwFlags = DDSD_PIXELFORMAT;
    if (SUCCEEDED(mPrimarySurface->GetSurfaceDesc(&pf))) {
      const DDPIXELFORMAT& f = pf.ddpfPixelFormat;
      // A 5-6-5 format with blue 0x001F, green 0x07E0 and red 0xF800 has rising masks and gives
      // true.
      gStandardColorOrder = f.dwBBitMask < f.dwGBitMask && f.dwGBitMask < f.dwRBitMask;
      if (f.dwRGBBitCount != 16 && f.dwRGBBitCount != 32) {
        (*surface)->Release();
        *surface = nullptr;
        return DDERR_INVALIDPIXELFORMAT;
      }
    }
  }
  return result;
}

// DirectDraw reads just the fields named in flags, so the primary can pass 0 for width and height,
// and backBuffers counts only with DDSD_BACKBUFFERCOUNT.
HRESULT DDInterface::MakeSurface(DWORD flags, DWORD caps, int width, int height, IDirectDrawSurface** surface,
                                 DWORD backBuffers) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = flags;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.dwBackBufferCount = backBuffers;
  desc.ddsCaps.dwCaps = caps;
  return CreateSurface(&desc, surface);
}

void DDInterface::ClearSurface(IDirectDrawSurface* surface) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  // A surface that cannot be locked keeps its contents; the caller is not told.
  if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr))) return;
  // The visible bytes of a row, such as 4 * 800 = 3200 at 32 bits. Rows are stepped by lPitch,
  // which may be larger, and the padding is left alone.
  size_t rowBytes = desc.ddpfPixelFormat.dwRGBBitCount / 8 * desc.dwWidth;
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    std::memset(static_cast<BYTE*>(desc.lpSurface) + static_cast<size_t>(y) * desc.lPitch, 0, rowBytes);
  surface->Unlock(nullptr);
}

// The capability test runs once in the life of the display; its outcome
// decides the display 3D mode.
bool DDInterface::Run3DTest(HWND window) {
  // An existing tester means the test has been done. True is returned just for the call that ran
  // it, and Init relies on this before calling the hook.
  if (mD3DTester != nullptr) return false;
  if (!mApp->mTest3D && !mApp->mAuto3D) return false;
  mD3DTester = new D3DTester(mApp);
  mD3DTester->SetVidMemoryConstraints(static_cast<DWORD>(mApp->mMinVidMemory3D),
                                      static_cast<DWORD>(mApp->mRecommendedVidMemory3D));
  mD3DTester->TestD3D(window, mDD7);
  const bool failed = !mD3DTester->mFailureReason.empty();
  const bool warned = !mD3DTester->mWarning.empty();
  // Automatic mode switches 3D on only for a result without failure or warning. A failure then
  // always switches it off, while a warning does so only when the result is fresh; otherwise mIs3D
  // stays as it was.
  if (mApp->mAuto3D && !failed && !warned) mIs3D = true;
  if (failed) mIs3D = false;
  if (mD3DTester->mFreshResult && (failed || warned)) mIs3D = false;
  return true;
}

void DDInterface::RemoveImageTextureData(MemoryImage* image) {
  if (mD3DInterface != nullptr) mD3DInterface->RemoveImageTextureData(image);
}

void DDInterface::ReadPixelFormat(const DDSURFACEDESC& desc) {
  const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
  mBitCount = static_cast<int>(f.dwRGBBitCount);
  mRedMask = f.dwRBitMask;
  mGreenMask = f.dwGBitMask;
  mBlueMask = f.dwBBitMask;
  MaskShape(mRedMask, &mRedBits, &mRedShift);
  MaskShape(mGreenMask, &mGreenBits, &mGreenShift);
  MaskShape(mBlueMask, &mBlueBits, &mBlueShift);
  // The tables are sized from the bit widths, so the masks must have been measured first.
  BuildSaturationTable(&mRedAddTable, mRedBits);
  BuildSaturationTable(&mGreenAddTable, mGreenBits);
  BuildSaturationTable(&mBlueAddTable, mBlueBits);
}

int DDInterface::Init(HWND window, bool windowed) {
  AutoCriticalSection lock(mCritSect);
  mInitialized = false;
  // Releases what an earlier Init made, so Init can be called again to switch modes.
  Cleanup();

  HRESULT created = DD_OK;
  if (mDirectDrawCreateEx != nullptr) {
    void* object = nullptr;
    HRESULT result = mDirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr);
    if (CheckDDResult(result, "DirectDrawCreateEx")) return RESULT_DD_CREATE_FAIL;
    mDD7 = static_cast<IDirectDraw7*>(object);
    // Both interfaces belong to the same DirectDraw object: mDD7 creates surfaces, while mDD
    // serves the mode, clipper and frequency calls.
    result = mDD7->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&mDD));
    if (CheckDDResult(result, "QueryrInterface IID_IDirectDraw")) return RESULT_DD_CREATE_FAIL;
  } else if (mDirectDrawCreate != nullptr) {
    // A failure here is only remembered. It is reported further down, after the size fields have
    // been filled in.
    created = mDirectDrawCreate(nullptr, &mDD, nullptr);
  } else {
    created = DDERR_NOTINITIALIZED;  // the library offers neither entry point
  }

  // Has to come before any surface is made, because mIs3D decides their capabilities and whether
  // the widescreen path is taken.
  if (Run3DTest(window) && mD3DTester->mFreshResult) mApp->First3DTestHook();

  mHWnd = window;
  mWidth = mApp->mWidth;
  mHeight = mApp->mHeight;
  mAspect.Set(mWidth, mHeight);
  mDesktopWidth = GetSystemMetrics(SM_CXSCREEN);
  mDesktopHeight = GetSystemMetrics(SM_CYSCREEN);
  mApp->mDesktopWidth = mDesktopWidth;
  mApp->mDesktopHeight = mDesktopHeight;
  // The window must be strictly smaller than the desktop both ways, so an 800 x 600 window on an
  // 800 x 600 desktop counts as not fitting.
  mApp->mWindowDoesNotFit = !(mWidth < mDesktopWidth && mHeight < mDesktopHeight);
  mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
  // The display starts out equal to the draw buffer with no scaling; InitFullScreen may replace
  // these values.
  mDisplayWidth = mWidth;
  mDisplayHeight = mHeight;
  mDisplayAspect = mAspect;
  mPresentationRect = Rect(0, 0, mWidth, mHeight);
  mApp->mScreenBounds = mPresentationRect;
  mFullscreenBits = mApp->mColorDepth;
  mIsWindowed = windowed;
  mHasOldCursorArea = false;
  mApp->mReducedDisplay = false;

  LogSize(L"Application requests %4lu x %4lu [%2d:%2d]\n", mWidth, mHeight, mAspect);

  if (mDirectDrawCreateEx == nullptr && CheckDDResult(created, "DirectDrawCreate")) return RESULT_DD_CREATE_FAIL;

  int result = windowed ? InitWindowed() : InitFullScreen();
  if (result != RESULT_OK) return result;

  LogSize(L"Draw buffer is       %4lu x %4lu [%2d:%2d]\n", mWidth, mHeight, mAspect);

  DWORD frequency = 0;
  HRESULT hz = mDD->GetMonitorFrequency(&frequency);
  mRefreshRate = static_cast<int>(frequency);
  // A rate that is unknown or below 60 is taken as 60, and one above 100 as 100. In both cases the
  // stored rate is not the monitor's own, and mNoRefreshPacing is set.
  if (FAILED(hz) || frequency < 60) {
    mRefreshRate = 60;
    mApp->mNoRefreshPacing = true;
  } else if (frequency > 100) {
    mRefreshRate = 100;
    mApp->mNoRefreshPacing = true;
  }
  // Whole milliseconds, rounded down: 60 gives 16 and 85 gives 11. The limits above rule out a
  // zero divisor.
  mMillisecondsPerFrame = static_cast<int>(1000u / static_cast<unsigned>(mRefreshRate));

  result = CreateCursorAreas();
  if (result != RESULT_OK) return result;

  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_PIXELFORMAT | DDSD_WIDTH | DDSD_HEIGHT;
  mPrimarySurface->GetSurfaceDesc(&desc);
  if (desc.ddpfPixelFormat.dwRGBBitCount != 16 && desc.ddpfPixelFormat.dwRGBBitCount != 32)
    return RESULT_INVALID_COLORDEPTH;
  ReadPixelFormat(desc);

  // Needs the draw surface, and the back buffer if there is one, so it follows the mode setup.
  SetDrawInVideoMemory(mVideoOnlyDraw);

  // On failure mInitialized stays false although the surfaces exist; they remain until the next
  // Cleanup.
  if (mIs3D && !mD3DInterface->Init(this)) {
    mErrorString = "3D init error: " + gD3D.lastError;
    return RESULT_3D_FAIL;
  }

  mInitialized = true;
  return RESULT_OK;
}

int DDInterface::InitFullScreen() {
  LogSize(L"Desktop is           %4lu x %4lu [%2d:%2d]\n", mDesktopWidth, mDesktopHeight, mDesktopAspect);

  bool has32BitMode = false;
  bool has1024x768 = false;
  std::vector<std::pair<int, int>> candidates;
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  // One pass over the display modes gathers several facts; the call returns zero after the last
  // mode.
  for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i) {
    int w = static_cast<int>(mode.dmPelsWidth);
    int h = static_cast<int>(mode.dmPelsHeight);
    if (mode.dmBitsPerPel == 32) has32BitMode = true;
    // The first mode 1024 wide and at most 600 high marks a reduced display. The picture keeps its
    // shape and is centred: an 800 x 600 buffer at height 576 becomes 800 * 576 / 600 = 768 wide,
    // starting at x = 128.
    if (!mApp->mReducedDisplay && w == 1024 && h <= 600) {
      mApp->mReducedDisplay = true;
      mApp->mWindowDoesNotFit = true;
      mApp->mChangeDesktopMode = true;
      mApp->mFullScreenFailed = false;
      int width =
          static_cast<int>(static_cast<unsigned>(mWidth) * static_cast<unsigned>(h) / static_cast<unsigned>(mHeight));
      mPresentationRect = Rect((1024 - width) / 2, 0, width, h);
    }
    if (w == 1024 && h == 768) has1024x768 = true;
    if (h == mHeight) candidates.emplace_back(w, h);
  }

  // Applies when 3D is on and the draw buffer is narrower than the desktop, such as 4:3 on 16:9.
  if (mIs3D && IsNarrower(mAspect, mDesktopAspect)) {
    mIsWidescreen = true;
    mFullscreenBits = has32BitMode ? 32 : 16;
    if (!candidates.empty() && mDesktopHeight != mHeight) {
      // Candidates have the draw buffer's height. The first in enumeration order that matches the
      // desktop's ratio, or is wider than the draw buffer's, is taken; if none does, the desktop
      // size stays.
      for (auto [w, h] : candidates) {
        Fraction aspect(w, h);
        bool same =
            aspect.mNumerator == mDesktopAspect.mNumerator && aspect.mDenominator == mDesktopAspect.mDenominator;
        if (same || IsNarrower(mDisplayAspect, aspect)) {
          mDesktopWidth = w;
          mDesktopHeight = h;
          break;
        }
      }
    }
    mDisplayWidth = mDesktopWidth;
    mDisplayHeight = mDesktopHeight;
    mDisplayAspect = mDesktopAspect;
    if (!mApp->mReducedDisplay) {
      // Scales to the full display height and centres the result: 800 x 600 on 1280 x 720 gives
      // 800 * 720 / 600 = 960, starting at x = 160.
      int width = mWidth * mDisplayHeight / mHeight;
      mPresentationRect = Rect((mDisplayWidth - width) / 2, 0, width, mDisplayHeight);
    }
  }

  LogSize(L"Display is           %4lu x %4lu [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect);

  // DirectDraw needs exclusive full-screen access before the mode can be changed and a flipping
  // primary made.
  HRESULT hr = mDD->SetCooperativeLevel(mHWnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
  if (CheckDDResult(hr, "SetCooperativeLevel FullScreen")) return RESULT_EXCLUSIVE_FAIL;

  // The 1024 x 600 mode is set only when no 1024 x 768 mode was listed.
  bool reducedMode = mApp->mReducedDisplay && !has1024x768;
  hr = mDD->SetDisplayMode(reducedMode ? 1024 : static_cast<DWORD>(mDisplayWidth),
                           reducedMode ? 600 : static_cast<DWORD>(mDisplayHeight), static_cast<DWORD>(mFullscreenBits));
  if (CheckDDResult(hr, "SetDisplayMode FullScreen")) return RESULT_DISPCHANGE_FAIL;

  DWORD caps3D = mIs3D ? DDSCAPS_3DDEVICE : 0;
  hr = MakeSurface(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | caps3D,
                   0, 0, &mPrimarySurface, 1);
  if (CheckDDResult(hr, "CreateSurface FullScreen Primary")) return RESULT_SURFACE_FAIL;

  DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
  // The back buffer came with the primary. This call adds a reference, which Cleanup releases, and
  // a non-null mSecondarySurface keeps SetDrawInVideoMemory from creating another.
  hr = mPrimarySurface->GetAttachedSurface(&backCaps, &mSecondarySurface);
  if (CheckDDResult(hr, "GetAttachedSurface")) return RESULT_SURFACE_FAIL;

  // The bars beside the presentation rectangle lie outside the picture, so both buffers start out
  // black there.
  if (mIsWidescreen) {
    ClearSurface(mPrimarySurface);
    ClearSurface(mSecondarySurface);
  }

  if (int result = CreateDrawSurfaceAndClipper("FullScreen"); result != RESULT_OK) return result;
  if (!mApp->mAllowPageFlipping) mDD->FlipToGDISurface();
  return RESULT_OK;
}

int DDInterface::InitWindowed() {
  OutputDebugFormat(L"Hack aspect is                   [%2d:%2d]\n", mApp->mAspect.mNumerator,
                    mApp->mAspect.mDenominator);
  LogSize(L"Window is            %4lu x %4lu [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect);

  mDD->SetCooperativeLevel(mHWnd, DDSCL_NORMAL);

  HRESULT hr = MakeSurface(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | (mIs3D ? DDSCAPS_3DDEVICE : 0), 0, 0, &mPrimarySurface);
  // CreateSurface rejects a primary that is neither 16 nor 32 bits; this gets its own code, apart
  // from other surface failures. No back buffer is made in a window, so SetDrawInVideoMemory
  // creates one.
  if (hr == DDERR_INVALIDPIXELFORMAT) return RESULT_INVALID_COLORDEPTH;
  if (CheckDDResult(hr, "CreateSurface Windowed Primary")) return RESULT_SURFACE_FAIL;

  return CreateDrawSurfaceAndClipper("Windowed");
}

// The off-screen surface the frame is drawn into, and the clipper that keeps
// the primary within the window; mode names the step in error messages.
int DDInterface::CreateDrawSurfaceAndClipper(const char* mode) {
  // Direct3D renders into this surface, so it goes to video memory with 3D; software drawing reads
  // and writes pixels with the processor and uses system memory.
  DWORD drawCaps = mIs3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY
                         : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  HRESULT hr = MakeSurface(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, drawCaps, mWidth, mHeight, &mDrawSurface);
  if (CheckDDResult(hr, FormatString("CreateSurface %s DrawSurface", mode).c_str())) return RESULT_SURFACE_FAIL;

  IDirectDrawClipper* clipper = nullptr;
  hr = mDD->CreateClipper(0, &clipper, nullptr);
  if (CheckDDResult(hr, FormatString("CreateClipper %s", mode).c_str())) return RESULT_FAIL;
  if (SUCCEEDED(clipper->SetHWnd(0, mHWnd))) mPrimarySurface->SetClipper(clipper);
  // SetClipper takes its own reference, so dropping this one leaves the primary holding the
  // clipper.
  clipper->Release();
  return RESULT_OK;
}

int DDInterface::CreateCursorAreas() {
  const DWORD flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  const DWORD caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  HRESULT hr = MakeSurface(flags, caps, mCursorWidth, mCursorHeight, &mOldCursorArea);
  if (CheckDDResult(hr, "CreateSurface OldCursorArea")) return RESULT_SURFACE_FAIL;
  hr = MakeSurface(flags, caps, mCursorWidth, mCursorHeight, &mNewCursorArea);
  if (CheckDDResult(hr, "CreateSurface NewCursorArea")) return RESULT_SURFACE_FAIL;
  // The images wrap the surfaces just made, so they must be deleted before those are released, as
  // Cleanup does.
  mOldCursorAreaImage = new DDImage(this);
  mOldCursorAreaImage->SetSurface(mOldCursorArea);
  mOldCursorAreaImage->SetImageMode(false, false);
  mNewCursorAreaImage = new DDImage(this);
  mNewCursorAreaImage->SetSurface(mNewCursorArea);
  mNewCursorAreaImage->SetImageMode(false, false);
  return RESULT_OK;
}

void DDInterface::SetDrawInVideoMemory(bool videoOnly) {
  AutoCriticalSection lock(mCritSect);
  mVideoOnlyDraw = videoOnly;
  if (mSecondarySurface == nullptr) {
    HRESULT hr =
        MakeSurface(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_VIDEOMEMORY, mWidth, mHeight, &mSecondarySurface);
    // Without a video-memory buffer the screen image falls back to mDrawSurface.
    if (FAILED(hr)) mVideoOnlyDraw = false;
  }
  // The old image is deleted even if no new one follows, so pointers from GetScreenImage do not
  // outlive this call.
  delete mScreenImage;
  mScreenImage = nullptr;
  // Before a successful Init there is no surface to draw into, so no screen.
  IDirectDrawSurface* surface = mVideoOnlyDraw ? mSecondarySurface : mDrawSurface;
  if (surface == nullptr) return;
  mScreenImage = new DDImage(this);
  mScreenImage->SetSurface(surface);
  mScreenImage->mNoLock = mVideoOnlyDraw;
  mScreenImage->mVideoMemory = mVideoOnlyDraw;
  mScreenImage->SetImageMode(false, false);
}

void DDInterface::Cleanup() {
  AutoCriticalSection lock(mCritSect);
  mInitialized = false;
  // Teardown runs from users to owners: the 3D back end, then the images ahead of their surfaces,
  // then the surfaces, and DirectDraw last.
  if (mD3DInterface != nullptr) mD3DInterface->Cleanup();
  delete mOldCursorAreaImage;
  delete mNewCursorAreaImage;
  mOldCursorAreaImage = nullptr;
  mNewCursorAreaImage = nullptr;
  ReleaseInto(mOldCursorArea);
  ReleaseInto(mNewCursorArea);
  delete mScreenImage;
  mScreenImage = nullptr;
  ReleaseInto(mDrawSurface);
  ReleaseInto(mSecondarySurface);
  ReleaseInto(mPrimarySurface);
  if (mDD != nullptr) {
    // Gives up exclusive mode while mDD can still be called.
    mDD->SetCooperativeLevel(mHWnd, DDSCL_NORMAL);
    ReleaseInto(mDD);
  }
  ReleaseInto(mDD7);
  // InitFullScreen only ever sets this to true, so it is reset here for the next Init.
  mIsWidescreen = false;
}

}  // namespace Vireo
