#include "bench/support/Software3DScreen.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "framework/app/VireoAppBase.h"
#include "framework/directx/D3DInterface.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/swtri/DrawTriangleList.h"
#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawPresenter.h"

namespace Vireo::Bench {

namespace {

// A handle of the benchmark's own for its window: the window layer keeps no
// such window, the presenter shows the display in the SDL window bound to it.
HWND BenchWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0x4300}); }

}  // namespace

Software3DScreen::~Software3DScreen() {
  if (!mWindow) return;
  DDrawUnbindWindow(BenchWindow());
  SDL_DestroyWindow(mWindow);
}

bool Software3DScreen::Start(VireoAppBase* app) {
  const bool started = StartDisplay(app);
  if (!started) std::fprintf(stderr, "software Direct3D screen: %s\n", mError.c_str());
  return started;
}

bool Software3DScreen::StartDisplay(VireoAppBase* app) {
  InitTriangleRasterTable();  // as the application's start does
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    mError = SDL_GetError();
    return false;
  }
  mWindow = SDL_CreateWindow("bench", 0, 0, app->mWidth, app->mHeight, SDL_WINDOW_HIDDEN);
  if (!mWindow) {
    mError = SDL_GetError();
    return false;
  }
  DDrawBindWindow(BenchWindow(), mWindow);
  delete app->mDDInterface;
  // 3D without the start-up test: the device is known, and the test would
  // write its findings into the application's registry.
  app->mAuto3D = false;
  app->mTest3D = false;
  app->mDDInterface = new DDInterface(app);
  app->mDDInterface->mIs3D = true;
  if (app->mDDInterface->Init(BenchWindow(), true) != DDInterface::RESULT_OK || !app->mDDInterface->mIs3D ||
      !app->mDDInterface->GetScreenImage()) {
    mError = "no 3D display: " + app->mDDInterface->mErrorString;
    return false;
  }
  mApp = app;
  return true;
}

DDImage* Software3DScreen::Screen() const { return mApp ? mApp->mDDInterface->GetScreenImage() : nullptr; }

void Software3DScreen::Flush() const {
  if (mApp && mApp->mDDInterface->mD3DInterface) mApp->mDDInterface->mD3DInterface->Flush();
}

std::vector<std::uint32_t> Software3DScreen::Pixels() const {
  std::vector<std::uint32_t> out;
  if (!mApp) return out;
  Flush();
  IDirectDrawSurface* surface = mApp->mDDInterface->mDrawSurface;
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  if (!surface || surface->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) return out;
  if (d.ddpfPixelFormat.dwRGBBitCount == 32) {
    out.resize(static_cast<std::size_t>(d.dwWidth) * d.dwHeight);
    for (DWORD y = 0; y < d.dwHeight; ++y) {
      const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch);
      for (DWORD x = 0; x < d.dwWidth; ++x) out[y * d.dwWidth + x] = 0xFF000000u | row[x];
    }
  }
  surface->Unlock(nullptr);
  return out;
}

}  // namespace Vireo::Bench
