#include <chrono>
#include <cstdlib>
#include <thread>

#include "framework/directx/D3DInterface.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "tests/framework/directx/DisplayFixture.h"

namespace Vireo::test {
namespace {

// Pixel conversions as the surfaces store them, for building expected frames.
struct Format {
  DDrawFormat format;
  int widths[3];
  int shifts[3];
  std::uint32_t ToSurface(std::uint32_t p) const {
    std::uint32_t out = 0;
    const int top[3] = {24, 16, 8};
    for (int c = 0; c < 3; ++c) {
      std::uint32_t mask = ((1u << widths[c]) - 1) << shifts[c];
      out |= ((p >> (top[c] - widths[c])) << shifts[c]) & mask;
    }
    return out;
  }
  std::uint32_t FromSurface(std::uint32_t s) const {
    std::uint32_t out = 0xFF000000u;
    const int place[3] = {16, 8, 0};
    for (int c = 0; c < 3; ++c) out |= (((s >> shifts[c]) << (8 - widths[c])) & 0xFF) << place[c];
    return out;
  }
};

const Format kFormats[] = {{DDrawFormat::X8R8G8B8, {8, 8, 8}, {16, 8, 0}},
                           {DDrawFormat::R5G6B5, {5, 6, 5}, {11, 5, 0}}};

class PresentTest : public DisplayFixture {
 protected:
  void Start(const Format& f, bool windowed = true) {
    format = f;
    DDrawSetDesktopFormat(f.format);
    ASSERT_EQ(Display().Init(TestWindow(), windowed), 0) << Display().mErrorString;
  }

  // A frame written straight into the draw surface, in its own format.
  std::uint32_t FramePixel(int x, int y) const {
    return format.ToSurface(0xFF000000u | static_cast<std::uint32_t>((x * 0x010305 + y * 0x070B0D) & 0xFFFFFF));
  }
  void DrawFrame() {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(Display().mDrawSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        BYTE* row = static_cast<BYTE*>(d.lpSurface) + static_cast<size_t>(y) * d.lPitch;
        if (d.ddpfPixelFormat.dwRGBBitCount == 16)
          reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(FramePixel(x, y));
        else
          reinterpret_cast<DWORD*>(row)[x] = FramePixel(x, y);
      }
    Display().mDrawSurface->Unlock(nullptr);
  }
  std::vector<std::uint32_t> Frame() const {
    std::vector<std::uint32_t> out(1024 * 768);
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) out[static_cast<size_t>(y) * 1024 + x] = FramePixel(x, y);
    return out;
  }
  // The colour bits of a surface: a 32-bit surface carries no alpha, and
  // the cursor's copy leaves the sprite's alpha in the top byte.
  static std::vector<std::uint32_t> ColourBits(IDirectDrawSurface* s) {
    std::vector<std::uint32_t> px = SurfacePixels(s);
    for (std::uint32_t& p : px) p &= 0x00FFFFFFu;
    return px;
  }
  // The frame with the cursor drawn at (x, y) by the software image code.
  std::vector<std::uint32_t> FrameWithCursor(int x, int y) {
    MemoryImage ref(nullptr);
    std::vector<std::uint32_t> argb(1024 * 768);
    std::vector<std::uint32_t> frame = Frame();
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = format.FromSurface(frame[i]);
    EXPECT_TRUE(ref.SetBits(argb.data(), 1024, 768));
    {
      Graphics g(&ref);
      g.DrawImage(&cursor, x, y);
    }
    const std::uint32_t* bits = ref.GetBits();
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = format.ToSurface(bits[i]);
    return frame;
  }
  void MakeCursor() {
    // A 32 x 32 arrow-like shape: opaque where x <= y, transparent elsewhere.
    std::vector<std::uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        px[static_cast<size_t>(y) * 32 + x] = x <= y ? 0xFF000000u | static_cast<std::uint32_t>(0xF0 + x) << 16 |
                                                           static_cast<std::uint32_t>(y * 8) << 8 | 0x40
                                                     : 0;
    ASSERT_TRUE(cursor.SetBits(px.data(), 32, 32));
  }

  Format format = kFormats[0];
  MemoryImage cursor{nullptr};
};

// The cursor at (0, 0), then moved by 10 and by 100 pixels: each time the
// primary holds exactly the frame with one cursor, and the draw buffer holds
// the frame alone.
TEST_F(PresentTest, SoftwareCursorDrawsAndMovesWithoutTraces) {
  for (const Format& f : kFormats) {
    Start(f);
    MakeCursor();
    DrawFrame();
    DDInterface& dd = Display();
    EXPECT_TRUE(dd.SetCursorImage(&cursor));
    EXPECT_FALSE(dd.SetCursorImage(&cursor));
    dd.StoreCursorPos(0, 0);
    ASSERT_TRUE(dd.Redraw(nullptr)) << dd.mErrorString;
    EXPECT_TRUE(dd.mHasOldCursorArea);
    EXPECT_EQ(ColourBits(dd.mPrimarySurface), FrameWithCursor(-16, -16));  // box (-35, -35), image at +19
    EXPECT_EQ(SurfacePixels(dd.mDrawSurface), Frame());

    dd.SetCursorPos(10, 0);
    EXPECT_EQ(ColourBits(dd.mPrimarySurface), FrameWithCursor(-6, -16));
    dd.SetCursorPos(110, 0);
    EXPECT_EQ(ColourBits(dd.mPrimarySurface), FrameWithCursor(94, -16));
    // The old save holds the frame under the new box (75..144, 0..34 on screen).
    std::vector<std::uint32_t> save = SurfacePixels(dd.mOldCursorArea);
    EXPECT_EQ(save[40 * 70 + 0], FramePixel(75, 5));
    EXPECT_EQ(save[69 * 70 + 69], FramePixel(144, 34));
    EXPECT_EQ(dd.mCursorDrawnX.load(), 110);

    // A move from another thread draws on the primary; the window shows it
    // when the main thread presents.
    int presents = DDrawPresentCount(TestWindow());
    std::thread([&] { dd.SetCursorPos(300, 200); }).join();
    EXPECT_EQ(DDrawPresentCount(TestWindow()), presents);
    EXPECT_EQ(ColourBits(dd.mPrimarySurface), FrameWithCursor(284, 184));
    DDrawPresentPending();
    EXPECT_EQ(DDrawPresentCount(TestWindow()), presents + 1);
    display.reset();
  }
}

TEST_F(PresentTest, MovesDuringAPresentOnlyRecordThePosition) {
  Start(kFormats[0]);
  MakeCursor();
  DrawFrame();
  DDInterface& dd = Display();
  dd.SetCursorImage(&cursor);
  dd.StoreCursorPos(100, 100);
  ASSERT_TRUE(dd.Redraw(nullptr));
  dd.mInRedraw = true;
  dd.SetCursorPos(400, 300);
  EXPECT_EQ(dd.mCursorDrawnX.load(), 100);
  dd.mInRedraw = false;
  ASSERT_TRUE(dd.Redraw(nullptr));
  EXPECT_EQ(dd.mCursorDrawnX.load(), 400);
  EXPECT_EQ(ColourBits(dd.mPrimarySurface), FrameWithCursor(384, 284));

  // No cursor image: nothing drawn, and the flag is clear.
  EXPECT_TRUE(dd.SetCursorImage(nullptr));
  ASSERT_TRUE(dd.Redraw(nullptr));
  EXPECT_FALSE(dd.mHasOldCursorArea);
  EXPECT_EQ(SurfacePixels(dd.mPrimarySurface), Frame());
}

TEST_F(PresentTest, FullScreenFlipsWithTheCursorOrBlitsWithoutPageFlipping) {
  Start(kFormats[0], false);
  MakeCursor();
  DrawFrame();
  DDInterface& dd = Display();
  dd.SetCursorImage(&cursor);
  dd.StoreCursorPos(500, 400);
  ASSERT_TRUE(dd.Redraw(nullptr)) << dd.mErrorString;
  EXPECT_EQ(ColourBits(dd.mPrimarySurface), FrameWithCursor(484, 384));
  dd.SetCursorPos(520, 400);
  EXPECT_EQ(ColourBits(dd.mPrimarySurface), FrameWithCursor(504, 384));

  host.mAllowPageFlipping = false;
  dd.StoreCursorPos(10, 10);
  ASSERT_TRUE(dd.Redraw(nullptr));
  EXPECT_EQ(SurfacePixels(dd.mPrimarySurface), Frame());
}

// A frame reaches the window once, with its cursor: windowed, windowed in
// video memory (the cursor is drawn onto the primary after the frame's copy)
// and full screen with page flipping.
TEST_F(PresentTest, EachFrameIsPresentedOnceWithItsCursor) {
  struct Mode {
    const char* name;
    bool windowed;
    bool videoMemory;
  } modes[] = {{"windowed", true, false}, {"video memory", true, true}, {"full screen", false, false}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    Start(kFormats[0], m.windowed);
    DDInterface& dd = Display();
    if (m.videoMemory) {
      dd.SetDrawInVideoMemory(true);
      ASSERT_TRUE(dd.mVideoOnlyDraw);
    }
    MakeCursor();
    DrawFrame();
    if (m.videoMemory) {
      // The frame lives in the video-memory copy, which the present shows.
      RECT all{0, 0, 1024, 768};
      ASSERT_EQ(dd.mSecondarySurface->Blt(&all, dd.mDrawSurface, &all, DDBLT_WAIT, nullptr), DD_OK);
    }
    dd.SetCursorImage(&cursor);
    dd.StoreCursorPos(200, 100);
    for (int frame = 1; frame <= 3; ++frame) {
      const int before = DDrawPresentCount(TestWindow());
      ASSERT_TRUE(dd.Redraw(nullptr)) << dd.mErrorString;
      EXPECT_EQ(DDrawPresentCount(TestWindow()), before + 1) << "frame " << frame;
    }
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(DDrawCaptureWindow(TestWindow(), &shot, &w, &h));
    ASSERT_EQ(w, 1024);
    const std::vector<std::uint32_t> expected = FrameWithCursor(184, 84);
    for (int y : {84, 100, 115})
      for (int x : {184, 200, 215})
        EXPECT_EQ(shot[static_cast<size_t>(y) * 1024 + x], 0xFF000000u | expected[static_cast<size_t>(y) * 1024 + x])
            << x << "," << y;
    display.reset();
  }
}

TEST_F(PresentTest, FailedPresentsNameTheirCauseAndInitRecovers) {
  DDInterface& dd = Display();
  EXPECT_FALSE(dd.Redraw(nullptr));  // not initialised
  Start(kFormats[0]);
  DrawFrame();
  DDrawLoseSurfaces();
  EXPECT_FALSE(dd.Redraw(nullptr));
  EXPECT_EQ(dd.mErrorString, "Redraw Windowed: DDERR_SURFACELOST");
  EXPECT_FALSE(dd.mInRedraw.load());
  ASSERT_EQ(dd.Init(TestWindow(), true), 0);
  EXPECT_TRUE(dd.Redraw(nullptr));

  ASSERT_EQ(dd.Init(TestWindow(), false), 0);
  DDrawFailNext("Surface::Flip", DDERR_SURFACELOST);
  EXPECT_FALSE(dd.Redraw(nullptr));
  EXPECT_EQ(dd.mErrorString, "Redraw FullScreen Flip: DDERR_SURFACELOST");
  host.mShowingPopup = true;
  DDrawFailNext("Surface::Blt", DDERR_SURFACEBUSY);
  EXPECT_FALSE(dd.Redraw(nullptr));
  EXPECT_EQ(dd.mErrorString, "Redraw FullScreen Blt: DDERR_SURFACEBUSY");

  // A Direct3D call that failed during the frame ends 3D at the present.
  dd.mIs3D = true;
  gD3D.lastError = "DrawPrimitive (Rect): DDERR_SURFACEBUSY";
  EXPECT_FALSE(dd.Redraw(nullptr));
  EXPECT_FALSE(dd.mIs3D);
  gD3D.lastError.clear();
}

// A test pattern drawn through the screen image appears in the window,
// windowed and letterboxed in full screen, at 32 and 16 bits.
TEST_F(PresentTest, ScreenshotShowsThePatternDrawnThroughTheScreenImage) {
  SDL_ShowWindow(window);
  const std::uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  for (const Format& f : kFormats) {
    for (bool windowed : {true, false}) {
      SCOPED_TRACE(windowed ? "windowed" : "full screen");
      SCOPED_TRACE(f.widths[1] == 6 ? "16 bits" : "32 bits");
      // A real window server changes the window's size in its own time; the
      // windowed primary is the window's client area, so it must be back to
      // the game's size before Init.
      SDL_DisplayMode desktop{};
      SDL_GetDesktopDisplayMode(0, &desktop);
      const int wantW = windowed ? 1024 : desktop.w, wantH = windowed ? 768 : desktop.h;
      auto settle = [&] {
        for (int i = 0; i < 100; ++i) {
          SDL_PumpEvents();
          int ww = 0, wh = 0;
          SDL_GetWindowSize(window, &ww, &wh);
          if (ww == wantW && wh == wantH) return;
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      };
      if (windowed) {
        SDL_SetWindowSize(window, 1024, 768);
        settle();
      }
      Start(f, windowed);
      settle();
      DDImage* screen = Display().GetScreenImage();
      {
        Graphics g(screen);
        for (int i = 0; i < 4; ++i) {
          g.SetColor(Color(static_cast<int>(colours[i] >> 16 & 0xFF), static_cast<int>(colours[i] >> 8 & 0xFF),
                           static_cast<int>(colours[i] & 0xFF)));
          g.FillRect((i % 2) * 512, (i / 2) * 384, 512, 384);
        }
        DDImage sprite(&Display());
        std::vector<std::uint32_t> black(64 * 64, 0xFF000000);
        ASSERT_TRUE(sprite.SetBits(black.data(), 64, 64));
        g.DrawImage(&sprite, 480, 352);
      }
      ASSERT_TRUE(Display().Redraw(nullptr)) << Display().mErrorString;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      SDL_PumpEvents();
      ASSERT_TRUE(Display().Redraw(nullptr));
      std::vector<std::uint32_t> shot;
      int w = 0, h = 0, rx = 0, ry = 0, rw = 0, rh = 0;
      ASSERT_TRUE(DDrawCaptureWindow(TestWindow(), &shot, &w, &h));
      ASSERT_TRUE(DDrawPresentRect(TestWindow(), &rx, &ry, &rw, &rh));
      auto at = [&](int x, int y) {
        int wx = rx + x * rw / 1024, wy = ry + y * rh / 768;
        return shot[static_cast<size_t>(wy) * w + wx];
      };
      // 16-bit textures may reach the window through SDL's own conversion,
      // which need not widen 5- and 6-bit channels exactly; an opaque fill
      // of a 32-bit surface stores 255 as 254.
      const int slack = f.widths[1] == 6 ? 4 : 1;
      auto near = [&](std::uint32_t got, std::uint32_t want) {
        for (int shift : {0, 8, 16, 24}) {
          int a = static_cast<int>(got >> shift & 0xFF), b = static_cast<int>(want >> shift & 0xFF);
          if (std::abs(a - b) > slack) return false;
        }
        return true;
      };
      EXPECT_PRED2(near, at(100, 100), colours[0]);
      EXPECT_PRED2(near, at(900, 100), colours[1]);
      EXPECT_PRED2(near, at(100, 700), colours[2]);
      EXPECT_PRED2(near, at(900, 700), colours[3]);
      EXPECT_PRED2(near, at(512, 384), 0xFF000000u);
      if (ry > 0) {
        EXPECT_EQ(shot[0] & 0xFFFFFF, 0u);  // letterbox border
      }
      display.reset();
    }
  }
}

}  // namespace
}  // namespace Vireo::test
