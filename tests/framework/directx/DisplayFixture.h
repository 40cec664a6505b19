/*
 * Gives each test a hidden SDL window bound to a made-up window handle, a simulated desktop, and a
 * host that records what the display code asks of it. SetUp and TearDown both reset the
 * process-wide DirectDraw and module state, so a fault set by one test does not reach the next.
 * The display is built on the first Display() call, which leaves a test room to change the desktop
 * or the host beforehand.
 */
#pragma once
// A display on a hidden SDL window with a desktop of the test's choosing.

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/DisplayHost.h"
#include "platform/ddraw/DDrawFaults.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/ddraw/DisplaySettings.h"
#include "platform/win32/ModuleTable.h"

namespace Vireo::test {

struct TestHost : DisplayHost {
  TestHost() {
    mWidth = 1024;
    mHeight = 768;
    mDDrawModule = LoadLibraryA("ddraw.dll");
  }
  int firstTestHooks = 0;
  void First3DTestHook() override { ++firstTestHooks; }
  std::map<std::string, std::string> registryStrings;
  bool RegistryWriteString(const std::string& name, const std::string& value) override {
    registryStrings[name] = value;
    return true;
  }
};

// A fixed, invented handle, not the result of creating a window; SetUp binds the SDL window to it
// and TearDown unbinds it.
inline HWND TestWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0x3000}); }

class DisplayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DDrawClearFaults();
    win32::ShowAllModules();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("display", 0, 0, 1024, 768, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    DDrawBindWindow(TestWindow(), window);
    SetDesktop(1920, 1080, {{1024, 768, 16}, {1024, 768, 32}}, 60);
  }
  void TearDown() override {
    // The display goes first, while the window binding and the host it points to still exist.
    display.reset();
    DDrawUnbindWindow(TestWindow());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    DDrawSetTestDesktop(nullptr);
    DDrawSetDesktopFormat(DDrawFormat::X8R8G8B8);
    DDrawClearFaults();
    // The next test's TestHost loads ddraw.dll in its constructor, which runs before that test's
    // SetUp, so the modules have to be visible again by the end of this one.
    win32::ShowAllModules();
  }

  void SetDesktop(int w, int h, std::vector<DDrawMode> modes, int refresh) {
    DDrawDesktop desktop;
    desktop.width = w;
    desktop.height = h;
    desktop.refreshRate = refresh;
    desktop.modes = std::move(modes);
    DDrawSetTestDesktop(&desktop);
  }

  // Only constructs the object; calling Init is left to the caller.
  DDInterface& Display() {
    if (!display) display = std::make_unique<DDInterface>(&host);
    return *display;
  }

  // The size of the primary surface: the display mode in full screen.
  static void SurfaceSize(IDirectDrawSurface* s, int* w, int* h) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(s->GetSurfaceDesc(&d), DD_OK);
    *w = static_cast<int>(d.dwWidth);
    *h = static_cast<int>(d.dwHeight);
  }

  // The 32- or 16-bit pixels of a surface as stored, row by row.
  static std::vector<std::uint32_t> SurfacePixels(IDirectDrawSurface* s) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::vector<std::uint32_t> out(static_cast<size_t>(d.dwWidth) * d.dwHeight);
    for (DWORD y = 0; y < d.dwHeight; ++y)
      for (DWORD x = 0; x < d.dwWidth; ++x) {
        // Rows lie lPitch bytes apart, which can exceed the width times the pixel size, so the row
        // is found in bytes before the cast to pixels.
        const BYTE* row = static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch;
        out[y * d.dwWidth + x] = d.ddpfPixelFormat.dwRGBBitCount == 16 ? reinterpret_cast<const WORD*>(row)[x]
                                                                       : reinterpret_cast<const DWORD*>(row)[x];
      }
    s->Unlock(nullptr);
    return out;
  }

  TestHost host;
  SDL_Window* window = nullptr;
  std::unique_ptr<DDInterface> display;
};

}  // namespace Vireo::test
