#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/ddraw/DisplaySettings.h"

namespace {

HWND TestWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0x2000}); }

class PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    DDrawBindWindow(TestWindow(), window);
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    dd = static_cast<IDirectDraw7*>(object);
  }
  void TearDown() override {
    if (primary != nullptr) primary->Release();
    dd->SetCooperativeLevel(TestWindow(), DDSCL_NORMAL);
    dd->Release();
    DDrawUnbindWindow(TestWindow());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    DDrawSetDesktopFormat(DDrawFormat::X8R8G8B8);
  }

  void MakePrimary() {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
  }

  // Writes a pattern through a lock: the pixel at (x, y) gets colour(x, y).
  template <class F>
  void Paint(F colour) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(primary->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    for (DWORD y = 0; y < d.dwHeight; ++y)
      for (DWORD x = 0; x < d.dwWidth; ++x) {
        BYTE* p = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch;
        if (d.ddpfPixelFormat.dwRGBBitCount == 32)
          reinterpret_cast<DWORD*>(p)[x] = colour(x, y);
        else
          reinterpret_cast<WORD*>(p)[x] = static_cast<WORD>(colour(x, y));
      }
    primary->Unlock(nullptr);
  }

  SDL_Window* window = nullptr;
  IDirectDraw7* dd = nullptr;
  IDirectDrawSurface7* primary = nullptr;
};

TEST_F(PresenterTest, WindowedPrimaryIsTheWindowAndShowsAt32And16Bits) {
  struct Case {
    DDrawFormat format;
    DWORD pixel;
    std::uint32_t shown;
  } cases[] = {{DDrawFormat::X8R8G8B8, 0xAB123456, 0xFF123456},  // the top byte is not shown
               {DDrawFormat::R5G6B5, 0xF800, 0xFFFF0000},
               {DDrawFormat::X1R5G5B5, 0x03E0, 0xFF00FF00}};
  for (const Case& c : cases) {
    DDrawSetDesktopFormat(c.format);
    ASSERT_EQ(dd->SetCooperativeLevel(TestWindow(), DDSCL_NORMAL), DD_OK);
    MakePrimary();
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(primary->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.dwWidth, 64u);
    EXPECT_EQ(d.dwHeight, 48u);
    Paint([&](DWORD x, DWORD) { return x < 32 ? c.pixel : 0; });
    DDrawPresentPending();
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(DDrawCaptureWindow(TestWindow(), &shot, &w, &h));
    ASSERT_EQ(w, 64);
    EXPECT_EQ(shot[10 * 64 + 5], c.shown);
    EXPECT_EQ(shot[10 * 64 + 40], 0xFF000000u);
    primary->Release();
    primary = nullptr;
  }
}

// A change only marks the window, from any thread; the main thread's
// present shows every change since the last one at once, so a frame drawn in
// several writes (the picture, then the cursor) is presented once.
TEST_F(PresenterTest, ChangesMarkTheWindowAndTheMainThreadPresentsThemOnce) {
  ASSERT_EQ(dd->SetCooperativeLevel(TestWindow(), DDSCL_NORMAL), DD_OK);
  MakePrimary();
  const int presents = DDrawPresentCount(TestWindow());
  Paint([](DWORD, DWORD) { return 0x0000FFu; });
  std::thread([&] { Paint([](DWORD, DWORD) { return 0xFF0000u; }); }).join();
  EXPECT_EQ(DDrawPresentCount(TestWindow()), presents);
  std::thread([] { DDrawPresentPending(); }).join();
  EXPECT_EQ(DDrawPresentCount(TestWindow()), presents);
  DDrawPresentPending();
  EXPECT_EQ(DDrawPresentCount(TestWindow()), presents + 1);
  DDrawPresentPending();
  EXPECT_EQ(DDrawPresentCount(TestWindow()), presents + 1);
  std::vector<std::uint32_t> shot;
  int w = 0, h = 0;
  ASSERT_TRUE(DDrawCaptureWindow(TestWindow(), &shot, &w, &h));
  EXPECT_EQ(shot[0], 0xFFFF0000u);
}

TEST_F(PresenterTest, FullScreenModesAreLetterboxedAndTheMouseMapsBack) {
  ASSERT_EQ(dd->SetCooperativeLevel(TestWindow(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  ASSERT_EQ(dd->SetDisplayMode(static_cast<DWORD>(ww / 2), static_cast<DWORD>(wh), 32, 0, 0), DD_OK);
  MakePrimary();
  Paint([](DWORD, DWORD) { return 0x00FF00u; });
  DDrawPresentPending();
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(DDrawPresentRect(TestWindow(), &x, &y, &w, &h));
  EXPECT_EQ(x, ww / 4);
  EXPECT_EQ(w, ww / 2);
  EXPECT_EQ(h, wh);
  std::vector<std::uint32_t> shot;
  int sw = 0, sh = 0;
  ASSERT_TRUE(DDrawCaptureWindow(TestWindow(), &shot, &sw, &sh));
  EXPECT_EQ(shot[static_cast<size_t>(sh / 2) * sw + 2], 0xFF000000u);
  EXPECT_EQ(shot[static_cast<size_t>(sh / 2) * sw + sw / 2], 0xFF00FF00u);
  int mx = ww / 4 + 10, my = 7;
  ASSERT_TRUE(DDrawMapMouse(TestWindow(), &mx, &my));
  EXPECT_EQ(mx, 10);
  EXPECT_EQ(my, 7);
}

// Window points to the frame's pixels: full screen letterboxed (bars above
// and below) or pillarboxed (bars left and right), a window the frame's own
// size, and a high-density window whose output has twice its points.
TEST(DDrawPresenterMapping, WindowPointsMapToTheFramesPixels) {
  struct Case {
    const char* what;
    DDrawPresentGeometry g;
    int x, y, wantX, wantY;
  };
  const DDrawPresentGeometry fullScreen{1280, 1024, 1280, 1024, 0, 32, 1280, 960, 1024, 768};
  const DDrawPresentGeometry wide{1920, 1080, 1920, 1080, 240, 0, 1440, 1080, 1024, 768};
  const DDrawPresentGeometry same{1024, 768, 1024, 768, 0, 0, 1024, 768, 1024, 768};
  const DDrawPresentGeometry dense{640, 512, 1280, 1024, 0, 32, 1280, 960, 1024, 768};
  const Case cases[] = {
      {"full screen: centre", fullScreen, 640, 512, 512, 384},
      {"full screen: the frame's first pixel", fullScreen, 0, 32, 0, 0},
      {"full screen: the frame's last pixel", fullScreen, 1279, 991, 1023, 767},
      {"full screen: the bar above", fullScreen, 10, 31, 8, -1},
      {"full screen: the bar below", fullScreen, 10, 1000, 8, 774},
      {"wide: the bar on the left", wide, 239, 0, -1, 0},
      {"wide: the frame's first pixel", wide, 240, 0, 0, 0},
      {"wide: the frame's last pixel", wide, 1679, 1079, 1023, 767},
      {"the frame's own size", same, 417, 512, 417, 512},
      {"high density: centre", dense, 320, 256, 512, 384},
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    ASSERT_TRUE(DDrawWindowToSurface(c.g, &x, &y)) << c.what;
    EXPECT_EQ(x, c.wantX) << c.what;
    EXPECT_EQ(y, c.wantY) << c.what;
  }
  int x = 1, y = 1;
  EXPECT_FALSE(DDrawWindowToSurface(DDrawPresentGeometry{}, &x, &y));
}

}  // namespace
