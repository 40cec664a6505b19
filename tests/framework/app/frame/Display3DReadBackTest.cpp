// What the application draws on the software Direct3D device, read back
// pixel by pixel: a known triangle and a known picture drawn through the
// screen image as the game draws, then read from the draw surface and, after
// the present, from the window. Also when the display was made while the
// window was minimised (no client area then), and on a window the window
// layer does not know (as a benchmark's display on a bare SDL window).

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/directx/D3DInterface.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/TriangleVertex.h"
#include "framework/swtri/DrawTriangleList.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/win32/Window.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr std::uint32_t kBackground = 0x203040;
constexpr std::uint32_t kTriangle = 0xFFFFFF;

std::unique_ptr<TestApp> Start(const char* name) {
  InitTriangleRasterTable();
  auto app = std::make_unique<TestApp>(false);
  app->mProdName = std::string("ReadBack") + name + std::to_string(getpid());
  app->mRegKey = std::string("Vireo Tests\\ReadBack") + name + std::to_string(getpid());
  app->mCmdLineParsed = true;
  app->mWidth = kWidth;
  app->mHeight = kHeight;
  app->mNoSoundNeeded = true;
  app->mAuto3D = true;
  app->Init();
  return app;
}

// A 16 x 16 opaque picture whose every pixel is known.
std::uint32_t PicturePixel(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>(x * 16) << 16 | static_cast<std::uint32_t>(y * 16) << 8 | 0x55;
}

std::unique_ptr<DDImage> Picture(DDInterface* display) {
  auto picture = std::make_unique<DDImage>(display);
  picture->Create(16, 16);
  picture->mTextureFlags = 8;  // A8R8G8B8: an opaque picture would take 5-6-5 texels, not exact
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture->GetBits()[y * 16 + x] = PicturePixel(x, y);
  picture->BitsChanged();
  return picture;
}

// The background, a white right triangle with its corner at (40, 40) and
// legs of 80 (through a white texture), and the picture at (200, 100).
void DrawKnownFrame(DDInterface* display, DDImage* white, DDImage* picture) {
  Graphics g(display->GetScreenImage());
  ASSERT_TRUE(g.mIs3D);
  g.SetColor(Color(0x20, 0x30, 0x40));
  g.FillRect(0, 0, kWidth, kHeight);
  const TriangleVertex triangle[1][3] = {{{40, 40, 0, 0, 0}, {120, 40, 1, 0, 0}, {40, 120, 0, 1, 0}}};
  g.DrawTrianglesTex(white, triangle, 1);
  g.DrawImage(picture, 200, 100);
}

// Where the known frame is sure of its pixels: well inside the triangle,
// well outside it, and every pixel of the picture. Empty when all match.
std::string CompareKnownFrame(const std::vector<std::uint32_t>& pixels, int width) {
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; };
  std::string faults;
  auto expect = [&](int x, int y, std::uint32_t want) {
    if (at(x, y) != want && faults.size() < 400)
      faults += "(" + std::to_string(x) + "," + std::to_string(y) + ")=" + std::to_string(at(x, y)) + " ";
  };
  if (pixels.size() < static_cast<size_t>(width) * kHeight) return "no pixels";
  for (int y = 42; y < 118; y += 5)
    for (int x = 42; x + y < 158; x += 5) expect(x, y, kTriangle);
  for (int y = 0; y < kHeight; y += 7) expect(5, y, kBackground);
  expect(110, 110, kBackground);
  expect(300, 20, kBackground);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) expect(200 + x, 100 + y, PicturePixel(x, y) & 0xFFFFFF);
  return faults;
}

std::vector<std::uint32_t> DrawSurface(DDInterface* display) {
  display->mD3DInterface->Flush();
  std::vector<std::uint32_t> out;
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  if (display->mDrawSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return out;
  if (d.ddpfPixelFormat.dwRGBBitCount == 32 && static_cast<int>(d.dwWidth) == kWidth) {
    out.resize(static_cast<size_t>(d.dwWidth) * d.dwHeight);
    for (DWORD y = 0; y < d.dwHeight; ++y)
      for (DWORD x = 0; x < d.dwWidth; ++x)
        out[y * d.dwWidth + x] =
            reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch)[x];
  }
  display->mDrawSurface->Unlock(nullptr);
  return out;
}

std::unique_ptr<DDImage> White(DDInterface* display) {
  auto white = std::make_unique<DDImage>(display);
  white->Create(16, 16);
  for (int i = 0; i < 16 * 16; ++i) white->GetBits()[i] = 0xFFFFFFFF;
  white->BitsChanged();
  return white;
}

// The known frame drawn and read from the draw surface (and, when asked, from
// the window after the present).
void ExpectKnownFrame(VireoAppBase& app, bool presented) {
  DDInterface* display = app.mDDInterface;
  ASSERT_TRUE(display->mIs3D);
  auto white = White(display);
  auto picture = Picture(display);
  for (int frame = 0; frame < 2; ++frame) {  // the second frame draws from the textures made by the first
    DrawKnownFrame(display, white.get(), picture.get());
    EXPECT_EQ(CompareKnownFrame(DrawSurface(display), kWidth), "") << "frame " << frame;
    EXPECT_NE(picture->mTextureData, nullptr);
  }
  if (!presented) return;
  app.Redraw(nullptr);
  DDrawPresentPending();
  std::vector<std::uint32_t> shown;
  int w = 0, h = 0;
  ASSERT_TRUE(DDrawCaptureWindow(app.mHWnd, &shown, &w, &h));
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  EXPECT_EQ(CompareKnownFrame(shown, w), "") << "presented";
}

TEST(Display3DReadBack, AKnownFrameReadsBackFromTheDeviceAndTheWindow) {
  auto app = Start("Plain");
  ASSERT_TRUE(app->Is3DAccelerated());
  ExpectKnownFrame(*app, true);
}

// A display made while the window has no client area must still draw
// everywhere once the window comes back.
TEST(Display3DReadBack, ADisplayMadeWhileMinimisedDrawsOnceRestored) {
  auto app = Start("Minimised");
  ASSERT_TRUE(app->Is3DAccelerated());
  ShowWindow(app->mHWnd, SW_MINIMIZE);
  ASSERT_EQ(app->mDDInterface->Init(app->mHWnd, true), DDInterface::RESULT_OK);
  ShowWindow(app->mHWnd, SW_RESTORE);
  ExpectKnownFrame(*app, false);
}

// A bare SDL window bound to a handle of its own (the window layer knows no
// such window): the display still draws the whole frame.
TEST(Display3DReadBack, ADisplayOnABareWindowDrawsTheWholeFrame) {
  auto app = Start("Bare");
  ASSERT_TRUE(app->Is3DAccelerated());
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  const HWND bare = reinterpret_cast<HWND>(std::uintptr_t{0x4300});
  DDrawBindWindow(bare, window);
  {
    DDInterface display(app.get());
    display.mIs3D = true;
    ASSERT_EQ(display.Init(bare, true), DDInterface::RESULT_OK) << display.mErrorString;
    ASSERT_TRUE(display.mIs3D);
    auto white = White(&display);
    auto picture = Picture(&display);
    DrawKnownFrame(&display, white.get(), picture.get());
    EXPECT_EQ(CompareKnownFrame(DrawSurface(&display), kWidth), "");
    // The pictures tell only the application's own display when they go, so
    // this second display lets go of their textures before they do.
    display.Cleanup();
  }
  DDrawUnbindWindow(bare);
  SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace Vireo::test
