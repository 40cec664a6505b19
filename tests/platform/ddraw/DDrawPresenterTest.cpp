#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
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

  IDirectDrawSurface7* Offscreen(int w, int h) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }
  // Writes colour(x, y) into a rectangle of a surface (all of it for null)
  // through a lock; 16-bit surfaces take its low half.
  template <class F>
  static void Write(IDirectDrawSurface7* s, RECT* r, F colour) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(s->Lock(r, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const int left = r != nullptr ? r->left : 0, top = r != nullptr ? r->top : 0;
    const int right = r != nullptr ? r->right : static_cast<int>(d.dwWidth);
    const int bottom = r != nullptr ? r->bottom : static_cast<int>(d.dwHeight);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        BYTE* row = static_cast<BYTE*>(d.lpSurface) + (y - top) * d.lPitch;
        if (d.ddpfPixelFormat.dwRGBBitCount == 32)
          reinterpret_cast<DWORD*>(row)[x - left] = colour(x, y);
        else
          reinterpret_cast<WORD*>(row)[x - left] = static_cast<WORD>(colour(x, y));
      }
    s->Unlock(nullptr);
  }
  static std::vector<DWORD> Read(IDirectDrawSurface7* s) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::vector<DWORD> out(static_cast<std::size_t>(d.dwWidth) * d.dwHeight);
    for (DWORD y = 0; y < d.dwHeight; ++y)
      std::memcpy(&out[y * d.dwWidth], static_cast<BYTE*>(d.lpSurface) + y * d.lPitch, d.dwWidth * 4);
    s->Unlock(nullptr);
    return out;
  }

  // The window's pixels are the primary's, opaque; the first that is not is named.
  static void ExpectShows(const std::vector<std::uint32_t>& shot, const std::vector<DWORD>& primary, int width) {
    ASSERT_EQ(shot.size(), primary.size());
    for (std::size_t i = 0; i < shot.size(); ++i)
      if (shot[i] != (0xFF000000u | primary[i])) {
        ADD_FAILURE() << "pixel " << i % width << "," << i / width << " shows " << std::hex << shot[i] << " for "
                      << primary[i];
        return;
      }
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

// What the window shows after each of a run of changes, as a player sees
// it: the primary's own pixels, every one. The changes come as a game makes
// them: whole frames copied over the last one (most rows the same, a few
// rows changing and changing back), a cursor's small copies and a lock's
// writes on the shown surface, a keyed copy; windowed straight into the
// primary, and in full screen into the back buffer of a flip chain of one
// or two, flipped.
TEST_F(PresenterTest, TheWindowShowsEveryChangedRowAndNoStaleOne) {
  enum Kind { kWhole, kKeyed, kCursor, kLock };
  struct Step {
    Kind kind;
    std::vector<int> rows;  // the rows of the frame that differ from the base one
  };
  const std::vector<Step> steps = {
      {kWhole, {}},    {kWhole, {5, 6, 7}}, {kWhole, {}},   {kWhole, {}},      {kWhole, {5, 6, 7}},
      {kCursor, {30}}, {kWhole, {20}},      {kLock, {11}},  {kWhole, {0, 47}}, {kKeyed, {}},
      {kWhole, {20}},  {kWhole, {20}},      {kCursor, {0}}, {kWhole, {}},      {kWhole, {}},
  };
  struct Chain {
    const char* what;
    int backBuffers;  // 0: windowed
    bool wide;        // a 16-bit frame widened into the window
  };
  for (const Chain chain : {Chain{"windowed", 0, false}, Chain{"windowed at 16 bits", 0, true},
                            Chain{"one back buffer", 1, false}, Chain{"two back buffers", 2, false}}) {
    SCOPED_TRACE(chain.what);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    IDirectDrawSurface7* back = nullptr;
    if (chain.backBuffers == 0) {
      DDrawSetDesktopFormat(chain.wide ? DDrawFormat::R5G6B5 : DDrawFormat::X8R8G8B8);
      ASSERT_EQ(dd->SetCooperativeLevel(TestWindow(), DDSCL_NORMAL), DD_OK);
      MakePrimary();
    } else {
      // The display's own mode: the window covers the display, and the frame
      // lands in it unscaled.
      SDL_Rect bounds{0, 0, 0, 0};
      ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
      ww = bounds.w;
      wh = bounds.h;
      ASSERT_EQ(dd->SetCooperativeLevel(TestWindow(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
      ASSERT_EQ(dd->SetDisplayMode(static_cast<DWORD>(ww), static_cast<DWORD>(wh), 32, 0, 0), DD_OK);
      DDSURFACEDESC2 d{};
      d.dwSize = sizeof(d);
      d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
      d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
      d.dwBackBufferCount = static_cast<DWORD>(chain.backBuffers);
      ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
      DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, {0}};
      ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    }
    IDirectDrawSurface7* frame = Offscreen(ww, wh);
    ASSERT_NE(frame, nullptr);
    DDCOLORKEY key{0x00123456, 0x00123456};  // a colour no frame has
    ASSERT_EQ(frame->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = steps[i];
      auto colour = [&](int x, int y) -> DWORD {
        for (int row : step.rows)
          if (row == y) return 0x00800000u + static_cast<DWORD>(i) * 0x0A0B0Cu + static_cast<DWORD>(x);
        return 0x00204060u + static_cast<DWORD>(y);
      };
      IDirectDrawSurface7* shown = chain.backBuffers == 0 ? primary : back;
      if (step.kind == kWhole || step.kind == kKeyed) {
        Write(frame, nullptr, colour);
        ASSERT_EQ(shown->Blt(nullptr, frame, nullptr, step.kind == kKeyed ? DDBLT_KEYSRC : 0, nullptr), DD_OK);
        if (chain.backBuffers > 0) {
          ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        }
      } else {
        // Straight onto the surface the window shows, as the cursor is.
        RECT r{3, step.rows[0], 9, step.rows[0] + 1};
        if (step.kind == kLock) {
          Write(primary, &r, colour);
        } else {
          Write(frame, &r, colour);
          ASSERT_EQ(primary->Blt(&r, frame, &r, 0, nullptr), DD_OK);
        }
      }
      DDrawPresentPending();
      std::vector<std::uint32_t> shot;
      int w = 0, h = 0;
      ASSERT_TRUE(DDrawCaptureWindow(TestWindow(), &shot, &w, &h));
      ASSERT_EQ(w, ww);
      ASSERT_EQ(h, wh);
      if (!chain.wide) {
        ExpectShows(shot, Read(primary), w);
        continue;
      }
      // The widened frame as a window surface made afresh shows it whole.
      SDL_SetWindowSize(window, ww * 2, wh * 2);
      ASSERT_NE(SDL_GetWindowSurface(window), nullptr);
      SDL_SetWindowSize(window, ww, wh);
      std::vector<std::uint32_t> whole;
      ASSERT_TRUE(DDrawCaptureWindow(TestWindow(), &whole, &w, &h));
      ASSERT_EQ(shot, whole);
    }
    frame->Release();
    if (back != nullptr) back->Release();
    primary->Release();
    primary = nullptr;
    dd->RestoreDisplayMode();
    DDrawSetDesktopFormat(DDrawFormat::X8R8G8B8);
  }
}

// A window surface made afresh (the window resized and back between two
// presents) holds none of the last frame: the next present fills it whole,
// though only one row of the primary changed.
TEST_F(PresenterTest, AWindowSurfaceMadeAfreshGetsTheWholeFrame) {
  ASSERT_EQ(dd->SetCooperativeLevel(TestWindow(), DDSCL_NORMAL), DD_OK);
  MakePrimary();
  Paint([](DWORD x, DWORD y) { return 0x00102030u + x + (y << 8); });
  DDrawPresentPending();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_SetWindowSize(window, ww * 2, wh * 2);
  ASSERT_NE(SDL_GetWindowSurface(window), nullptr);
  SDL_SetWindowSize(window, ww, wh);
  RECT r{0, 4, ww, 5};
  Write(primary, &r, [](int, int) { return DWORD{0x00FFFFFF}; });
  DDrawPresentPending();
  std::vector<std::uint32_t> shot;
  int w = 0, h = 0;
  ASSERT_TRUE(DDrawCaptureWindow(TestWindow(), &shot, &w, &h));
  ASSERT_EQ(w, ww);
  ExpectShows(shot, Read(primary), w);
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

// A full-screen mode smaller than the window is scaled up and letterboxed;
// a pointer moved by a number of the frame's pixels lands where the mouse
// maps to the pixel it was on, moved.
TEST_F(PresenterTest, InAScaledFullScreenModeAPointerMovesByTheFramesPixels) {
  ASSERT_EQ(dd->SetCooperativeLevel(TestWindow(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const int fw = ww * 5 / 8, fh = wh * 3 / 8;  // 1.6 times across, more down: bars above and below
  ASSERT_EQ(dd->SetDisplayMode(static_cast<DWORD>(fw), static_cast<DWORD>(fh), 32, 0, 0), DD_OK);
  MakePrimary();
  Paint([](DWORD, DWORD) { return 0x00FF00u; });
  DDrawPresentPending();
  DDrawPresentGeometry g;
  ASSERT_TRUE(DDrawGetPresentGeometry(TestWindow(), &g));
  EXPECT_EQ(g.surfaceWidth, fw);
  EXPECT_EQ(g.surfaceHeight, fh);
  EXPECT_EQ(g.targetWidth, ww);
  EXPECT_GT(g.targetY, 0);
  EXPECT_NEAR(g.targetHeight, fh * ww / fw, 1);
  const POINT origin{200, 100};  // where the window's client area starts on the screen
  for (const auto& [x, y, dx, dy] : {std::array<int, 4>{3, 4, 5, -2}, {0, 0, 1, 1}, {fw - 1, fh - 1, -7, -3}}) {
    int wx = x, wy = y;
    ASSERT_TRUE(DDrawSurfaceToWindow(g, &wx, &wy));
    POINT screen{origin.x + wx, origin.y + wy};
    ASSERT_TRUE(DDrawMoveScreenPoint(g, origin, &screen, dx, dy));
    int mx = screen.x - origin.x, my = screen.y - origin.y;
    ASSERT_TRUE(DDrawMapMouse(TestWindow(), &mx, &my));
    EXPECT_EQ(mx, x + dx) << x << "," << y;
    EXPECT_EQ(my, y + dy) << x << "," << y;
  }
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

// The frame's pixels back to window points: every pixel of a row and a
// column (and a few past the frame's edges) lands on a point that maps back
// to it, in the middle of the points that do, whenever a pixel is at least a
// point wide; a frame shown at half its size still gives a point beside the
// pixel.
TEST(DDrawPresenterMapping, FramePixelsMapBackToThePointsThatShowThem) {
  struct Case {
    const char* what;
    DDrawPresentGeometry g;
    bool exact;
  };
  const Case cases[] = {
      {"full screen 1.25", {1280, 1024, 1280, 1024, 0, 32, 1280, 960, 1024, 768}, true},
      {"wide 1.40625", {1920, 1080, 1920, 1080, 240, 0, 1440, 1080, 1024, 768}, true},
      {"the frame's own size", {1024, 768, 1024, 768, 0, 0, 1024, 768, 1024, 768}, true},
      {"high density, 1.25 pixels a 0.625 point", {640, 512, 1280, 1024, 0, 32, 1280, 960, 1024, 768}, false},
      {"high density 2.5", {1280, 1024, 2560, 2048, 0, 64, 2560, 1920, 1024, 768}, true},
      {"three times", {960, 720, 960, 720, 0, 0, 960, 720, 320, 240}, true},
      {"half size", {512, 384, 512, 384, 0, 0, 512, 384, 1024, 768}, false},
  };
  for (const Case& c : cases) {
    for (int i = -3; i < c.g.surfaceWidth + 3; ++i) {
      int x = i, y = c.g.surfaceHeight / 2;
      ASSERT_TRUE(DDrawSurfaceToWindow(c.g, &x, &y)) << c.what;
      int bx = x, by = y;
      ASSERT_TRUE(DDrawWindowToSurface(c.g, &bx, &by));
      if (c.exact) {
        ASSERT_EQ(bx, i) << c.what << ": pixel " << i << " to point " << x;
        ASSERT_EQ(by, c.g.surfaceHeight / 2) << c.what;
        // The middle: as many points to the left as to the right (within one).
        auto pixelAt = [&](int w) {
          int px = w, py = 0;
          return DDrawWindowToSurface(c.g, &px, &py) ? px : -1000;
        };
        int left = 0, right = 0;
        while (pixelAt(x - left - 1) == i) ++left;
        while (pixelAt(x + right + 1) == i) ++right;
        ASSERT_LE(std::abs(left - right), 1) << c.what << ": pixel " << i;
      } else {
        ASSERT_LE(std::abs(bx - i), 2) << c.what << ": pixel " << i << " to point " << x;
      }
    }
    for (int j = -3; j < c.g.surfaceHeight + 3; ++j) {
      int x = c.g.surfaceWidth / 3, y = j;
      ASSERT_TRUE(DDrawSurfaceToWindow(c.g, &x, &y)) << c.what;
      int bx = x, by = y;
      ASSERT_TRUE(DDrawWindowToSurface(c.g, &bx, &by));
      if (c.exact) {
        ASSERT_EQ(by, j) << c.what << ": row " << j;
        ASSERT_EQ(bx, c.g.surfaceWidth / 3) << c.what;
      } else {
        ASSERT_LE(std::abs(by - j), 2) << c.what << ": row " << j;
      }
    }
  }
  int x = 1, y = 1;
  EXPECT_FALSE(DDrawSurfaceToWindow(DDrawPresentGeometry{}, &x, &y));
}

// A pointer moved with a picture by a number of the frame's pixels (the
// gate's snap): the screen point it gets, for windows anywhere on the
// screen, letterboxed and scaled, pillarboxed, the frame's own size, and on
// a high-density screen. In full screen at 1.25 a snap of 20 pixels is 25
// screen pixels.
TEST(DDrawPresenterMapping, AScreenPointMovedByFramePixelsKeepsItsSpot) {
  struct Case {
    const char* what;
    DDrawPresentGeometry g;
    POINT origin, cursor;
    int dx, dy;
    POINT want;
  };
  const DDrawPresentGeometry fullScreen{1280, 1024, 1280, 1024, 0, 32, 1280, 960, 1024, 768};
  const DDrawPresentGeometry wide{1920, 1080, 1920, 1080, 240, 0, 1440, 1080, 1024, 768};
  const DDrawPresentGeometry same{1024, 768, 1024, 768, 0, 0, 1024, 768, 1024, 768};
  const DDrawPresentGeometry dense{640, 512, 1280, 1024, 0, 32, 1280, 960, 1024, 768};
  const Case cases[] = {
      {"full screen", fullScreen, {0, 0}, {640, 512}, 20, -8, {665, 502}},
      {"full screen, back", fullScreen, {0, 0}, {665, 502}, -20, 8, {640, 512}},
      {"wide, a window at (100, 50)", wide, {100, 50}, {1043, 590}, 1, 1, {1044, 592}},
      {"a window the frame's size at (300, 200)", same, {300, 200}, {812, 584}, -19, 19, {793, 603}},
      {"high density", dense, {0, 0}, {320, 256}, -4, 0, {318, 256}},
      {"no move: the middle of the pixel", fullScreen, {0, 0}, {641, 513}, 0, 0, {640, 512}},
  };
  for (const Case& c : cases) {
    POINT p = c.cursor;
    ASSERT_TRUE(DDrawMoveScreenPoint(c.g, c.origin, &p, c.dx, c.dy)) << c.what;
    EXPECT_EQ(p.x, c.want.x) << c.what;
    EXPECT_EQ(p.y, c.want.y) << c.what;
    // The pixel under it is the one under the cursor, moved.
    int before = c.cursor.x - c.origin.x, beforeY = c.cursor.y - c.origin.y;
    int after = p.x - c.origin.x, afterY = p.y - c.origin.y;
    ASSERT_TRUE(DDrawWindowToSurface(c.g, &before, &beforeY));
    ASSERT_TRUE(DDrawWindowToSurface(c.g, &after, &afterY));
    EXPECT_EQ(after - before, c.dx) << c.what;
    EXPECT_EQ(afterY - beforeY, c.dy) << c.what;
  }
  POINT p{5, 6};
  EXPECT_FALSE(DDrawMoveScreenPoint(DDrawPresentGeometry{}, POINT{0, 0}, &p, 3, 3));
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
}

}  // namespace
