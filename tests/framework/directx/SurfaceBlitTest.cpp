// The unscaled, stretched and rotated blits drawn into locked surfaces: which
// road each call takes, the run walk, mirroring, colourising, the stretch's
// sample positions and the rotated blit's span and values.

#include "tests/framework/directx/SurfaceDrawFixture.h"

namespace Vireo::test {
namespace {

class SurfaceBlitTest : public SurfaceDrawFixture {
 protected:
  static std::uint32_t Mix(std::uint32_t a, std::uint32_t b) { return a ^ (b * 2654435761u); }
};

// The road shows in the top byte of a 32-bit pixel: the copy and run walks
// store the native pixel with the source's alpha there; DirectDraw copies the
// source surface, whose top byte is 0; the straight-alpha road blends plain
// pixels and the colourised walk writes 0.
TEST_F(SurfaceBlitTest, RoadTable) {
  Start(DDrawFormat::X8R8G8B8);
  struct Case {
    const char* what;
    bool sourceSurface, sourceVideo, destVideo, nativeBlit;
    std::uint32_t pixel;
    Color color;
    std::uint32_t want;
  };
  const Case cases[] = {
      {"memory source, copy", false, false, false, false, 0xFF336699, Color(255, 255, 255), 0xFF336699},
      {"surface source, DirectDraw", true, false, false, false, 0xFF336699, Color(255, 255, 255), 0x00336699},
      {"video-memory source into system memory, copy", true, true, false, false, 0xFF336699, Color(255, 255, 255),
       0xFF336699},
      {"video-memory source into video memory, DirectDraw", true, true, true, false, 0xFF336699, Color(255, 255, 255),
       0x00336699},
      {"white of alpha 254, run walk", false, false, false, false, 0xFF336699, Color(255, 255, 255, 254), 0x00326597},
      {"translucent source, run walk", false, false, false, false, 0x80FF0000, Color(255, 255, 255), 0x80800000},
      {"colour of unequal components, run walk", false, false, false, false, 0xFFFFFFFF, Color(200, 100, 50),
       0x00C76331},
      {"native-blit flag, straight alpha", false, false, false, true, 0x80FF0000, Color(255, 255, 255), 0x007F0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto source = Image(2, 2, c.pixel);
    if (c.nativeBlit) source->SetNativeBltFlag(true);
    if (c.sourceVideo) source->SetVideoMemory(true);
    if (c.sourceSurface) {
      ASSERT_TRUE(source->GenerateDDSurface());
    }
    auto dest = Image(4, 4);
    if (c.destVideo) dest->SetVideoMemory(true);
    ASSERT_TRUE(dest->GenerateDDSurface());
    dest->Blt(source.get(), 1, 1, Rect(0, 0, 2, 2), c.color, 0);
    EXPECT_EQ(Pixel(*dest, 2, 2), c.want);
    EXPECT_EQ(Pixel(*dest, 0, 0), 0u);
    EXPECT_EQ(dest->mBits, nullptr);
  }
}

// Runs longer than 255 pixels and a source rectangle that starts inside a
// run: every pixel is what its own class asks for.
TEST_F(SurfaceBlitTest, RunWalkOverLongRunsAndFromMidRun) {
  for (DDrawFormat f : {DDrawFormat::X8R8G8B8, DDrawFormat::R5G6B5, DDrawFormat::X1R5G5B5}) {
    Start(f);
    SCOPED_TRACE(Name(f));
    const int w = 640;
    std::vector<std::uint32_t> row(w);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t rgb = Mix(static_cast<std::uint32_t>(x), 7) & 0xFFFFFF;
      const std::uint32_t a = x < 300 ? 255 : x < 310 ? 128 + x % 7 : x < 315 ? 0 : 255;
      row[static_cast<std::size_t>(x)] = a << 24 | rgb;
    }
    auto source = Image(w, 1, row);
    auto dest = OnSurface(w, 1, 0xFF808080);
    const std::vector<std::uint32_t> before = Pixels(*dest);
    const Rect from(150, 0, 470, 1);
    dest->Blt(source.get(), 0, 0, from, Color(255, 255, 255), 0);
    const std::uint32_t* native = source->GetNativeAlphaData(&Display());
    const std::vector<std::uint32_t> got = Pixels(*dest);
    const bool sixteen = f != DDrawFormat::X8R8G8B8;
    const std::uint32_t L = f == DDrawFormat::R5G6B5 ? 0x07E0F81F : 0x03E07C1F;
    for (int i = 0; i < from.width; ++i) {
      const std::uint32_t s = native[from.x + i], d = before[static_cast<std::size_t>(i)], a = s >> 24;
      std::uint32_t want;
      if (a == 255) {
        want = sixteen ? s & 0xFFFF : s;
      } else if (a == 0) {
        want = d;
      } else if (sixteen) {
        const std::uint32_t sp = ((d << 16) | d) & L;
        const std::uint32_t m = ((sp * ((256 - a) >> 3)) >> 5) & L;
        want = (((m >> 16) | m) + s) & 0xFFFF;
      } else {
        want = ((((d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * (256 - a)) >> 8) & 0xFF00) + s;
      }
      ASSERT_EQ(got[static_cast<std::size_t>(i)], want) << "column " << i;
    }
    for (int i = from.width; i < w; ++i)
      ASSERT_EQ(got[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]);
  }
}

TEST_F(SurfaceBlitTest, MirroredColumnsAndColours) {
  Start(DDrawFormat::R5G6B5);
  // Grey (128, 128, 128, 255) halves an opaque source on 5-6-5.
  auto white = Image(3, 1, 0xFFFFFFFF);
  auto grey = OnSurface(3, 1);
  grey->Blt(white.get(), 0, 0, Rect(0, 0, 3, 1), Color(128, 128, 128, 255), 0);
  EXPECT_EQ(Pixels(*grey), std::vector<std::uint32_t>(3, 0x7BEF));

  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    auto source = Image(4, 1, {0xFFFF0000, 0xFF00FF00, 0x00FFFFFF, 0xFF0000FF});
    auto dest = OnSurface(6, 1);
    dest->BltMirror(source.get(), 1, 0, Rect(0, 0, 4, 1), Color(255, 255, 255), mode);
    // Additive adds the transparent pixel's premultiplied (black) value.
    EXPECT_EQ(Pixels(*dest), (std::vector<std::uint32_t>{0, 0x001F, 0, 0x07E0, 0xF800, 0}));
  }

  // A colour of alpha 0: the colour channels stay, on the walk and additive.
  Start(DDrawFormat::X8R8G8B8);
  auto opaque = Image(2, 1, 0xFFFFFFFF);
  for (int mode : {0, 1}) {
    auto dest = OnSurface(2, 1, 0xFF123456);
    Poke(*dest, 0, 0, 0x77123456);
    dest->Blt(opaque.get(), 0, 0, Rect(0, 0, 2, 1), Color(255, 0, 0, 0), mode);
    EXPECT_EQ(Pixels(*dest), (std::vector<std::uint32_t>{0x00123456, 0x00123456}));
  }
  // Additive: red 10 plus opaque red at alpha 128 of the colour.
  Start(DDrawFormat::R5G6B5);
  auto red = Image(1, 1, 0xFFFF0000);
  auto dest = OnSurface(1, 1);
  Poke(*dest, 0, 0, 10 << 11);
  dest->Blt(red.get(), 0, 0, Rect(0, 0, 1, 1), Color(255, 255, 255, 128), 1);
  EXPECT_EQ(Pixel(*dest, 0, 0), static_cast<std::uint32_t>((10 + ((31 * 128) >> 8)) << 11));
}

// The nearest-pixel stretch samples at each destination pixel's left edge.
TEST_F(SurfaceBlitTest, StretchSamplePositions) {
  Start(DDrawFormat::X8R8G8B8);
  std::vector<std::uint32_t> columns(50 * 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 50; ++x) columns[static_cast<std::size_t>(y) * 50 + x] = 0xFF000000u | (x + 1) << 16 | y;
  // A software image: a surface image source would be stretched by DirectDraw.
  MemoryImage source(nullptr);
  ASSERT_TRUE(source.SetBits(columns.data(), 50, 2));
  struct Case {
    Rect dest, src, clip;
    bool mirror;
    std::vector<int> want;  // source column of each destination column of dest ∩ clip
  };
  const Case cases[] = {
      {Rect(0, 0, 20, 1), Rect(0, 0, 10, 1), Rect(0, 0, 64, 1), false, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4,
                                                                        5, 5, 6, 6, 7, 7, 8, 8, 9, 9}},
      {Rect(0, 0, 10, 1), Rect(0, 0, 20, 1), Rect(0, 0, 64, 1), false, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
      {Rect(0, 0, 10, 1), Rect(0, 0, 20, 1), Rect(0, 0, 64, 1), true, {18, 16, 14, 12, 10, 8, 6, 4, 2, 0}},
      // Half outside the clip: the first sample is source column 12.5.
      {Rect(-25, 0, 100, 1), Rect(0, 0, 50, 1), Rect(0, 0, 64, 1), false, {12, 13, 13, 14, 14, 15}},
  };
  for (bool fast : {true, false}) {
    for (const Case& c : cases) {
      if (!fast && !c.mirror) continue;  // the filtered stretch is the temporary image's
      SCOPED_TRACE(testing::Message() << "case with " << c.want.size() << " columns, mirror " << c.mirror);
      auto dest = OnSurface(64, 1);
      if (c.mirror)
        dest->StretchBltMirror(&source, c.dest, c.src, c.clip, Color(255, 255, 255), 0, fast);
      else
        dest->StretchBlt(&source, c.dest, c.src, c.clip, Color(255, 255, 255), 0, fast);
      const std::vector<std::uint32_t> got = Pixels(*dest);
      for (std::size_t i = 0; i < c.want.size(); ++i)
        EXPECT_EQ(got[i], 0xFF000000u | static_cast<std::uint32_t>(c.want[i] + 1) << 16) << "column " << i;
    }
  }
  // Additive: a native 0 is skipped; black with alpha adds nothing but clears the top byte.
  auto clear = Image(2, 1, {0x00000000, 0xFF000000});
  auto dest = OnSurface(2, 1, 0xFF405060);
  Poke(*dest, 0, 0, 0x99405060);
  Poke(*dest, 1, 0, 0x99405060);
  dest->StretchBlt(clear.get(), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Color(255, 255, 255), 1, true);
  EXPECT_EQ(Pixels(*dest), (std::vector<std::uint32_t>{0x99405060, 0x00405060}));
}

// The filtered stretch draws the software image's resampled picture once,
// through the unscaled blit, with the caller's colour applied there alone.
TEST_F(SurfaceBlitTest, FilteredStretchDrawsItsTemporaryImageOnce) {
  for (DDrawFormat f : {DDrawFormat::X8R8G8B8, DDrawFormat::R5G6B5}) {
    Start(f);
    SCOPED_TRACE(Name(f));
    std::vector<std::uint32_t> px(5 * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = Mix(static_cast<std::uint32_t>(i), 3) | 0xFF000000;
    px[3] = 0x40FFFFFF;
    auto source = Image(5, 4, px);
    const Rect destRect(-3, 2, 13, 9), srcRect(0, 0, 5, 4), clip(0, 0, 16, 12);
    const Color color(200, 255, 100, 128);
    auto stretched = OnSurface(16, 12, 0xFF204080);
    stretched->StretchBlt(source.get(), destRect, srcRect, clip, color, 0, false);

    MemoryImage temp(nullptr);
    ASSERT_TRUE(temp.Create(10, 9));
    temp.StretchBlt(source.get(), Rect(-3, 0, 13, 9), srcRect, Rect(0, 0, 10, 9), Color(255, 255, 255), 0, false);
    auto blitted = OnSurface(16, 12, 0xFF204080);
    blitted->Blt(&temp, 0, 2, Rect(0, 0, 10, 9), color, 0);
    EXPECT_EQ(Pixels(*stretched), Pixels(*blitted));
    EXPECT_NE(Pixels(*stretched), Pixels(*OnSurface(16, 12, 0xFF204080)));
  }
}

TEST_F(SurfaceBlitTest, RotatedSpanAndValues) {
  struct Case {
    DDrawFormat format;
    std::uint32_t want;
  };
  for (const Case& c : {Case{DDrawFormat::X8R8G8B8, 0x00FDFDFD}, Case{DDrawFormat::R5G6B5, 0xFFFF}}) {
    Start(c.format);
    SCOPED_TRACE(Name(c.format));
    auto source = Image(6, 5, 0xFFFFFFFF);
    for (bool fractional : {false, true}) {
      auto dest = Image(16, 16);
      if (fractional)
        dest->BltF(source.get(), 3, 4, Rect(0, 0, 6, 5), Rect(0, 0, 16, 16), Color(255, 255, 255), 0);
      else
        dest->BltRotated(source.get(), 3, 4, Rect(0, 0, 6, 5), Rect(0, 0, 16, 16), Color(255, 255, 255), 0, 0.0, 0, 0);
      std::set<std::pair<int, int>> want;
      for (int y = 4; y <= 4 + 5 - 2; ++y)
        for (int x = 3 + 1; x <= 3 + 6 - 2; ++x) want.insert({x, y});
      EXPECT_EQ(Where(*dest, 0), want);
      for (const auto& [at, v] : Changed(*dest, 0)) EXPECT_EQ(v, c.want);
    }
  }
  // White of alpha 254 is colourised, also with the 5-6-5 member at hand.
  auto source = Image(6, 5, 0xFFFFFFFF);
  auto dest = Image(16, 16);
  dest->BltRotated(source.get(), 3, 4, Rect(0, 0, 6, 5), Rect(0, 0, 16, 16), Color(255, 255, 255, 254), 0, 0.0, 0, 0);
  EXPECT_NE(Pixel(*dest, 5, 5), 0xFFFFu);
  EXPECT_NE(Pixel(*dest, 5, 5), 0u);
}

TEST_F(SurfaceBlitTest, RotatedPaletteAndClearSources) {
  for (DDrawFormat f : {DDrawFormat::X8R8G8B8, DDrawFormat::X1R5G5B5}) {
    Start(f);
    SCOPED_TRACE(Name(f));
    std::vector<std::uint32_t> px(12 * 10);
    for (std::size_t i = 0; i < px.size(); ++i)
      px[i] = (i % 5 == 0 ? 0x80000000u : 0xFF000000u) | (Mix(static_cast<std::uint32_t>(i % 17), 1) & 0xFFFFFF);
    auto truecolour = Image(12, 10, px);
    auto palettised = Image(12, 10, px);
    ASSERT_TRUE(palettised->Palettize());
    for (int mode : {0, 1}) {
      for (const Color& color : {Color(255, 255, 255), Color(90, 200, 30, 170)}) {
        auto a = Image(20, 20, 0xFF305070), b = Image(20, 20, 0xFF305070);
        a->BltRotated(truecolour.get(), 4.5f, 3.25f, Rect(1, 1, 10, 8), Rect(0, 0, 20, 20), color, mode, 0.7, 5, 4);
        b->BltRotated(palettised.get(), 4.5f, 3.25f, Rect(1, 1, 10, 8), Rect(0, 0, 20, 20), color, mode, 0.7, 5, 4);
        EXPECT_EQ(Pixels(*a), Pixels(*b));
        EXPECT_GT(Changed(*a, Pixel(*a, 0, 0)).size(), 20u);
      }
    }
    // An alpha-0 source keeps every colour bit and clears the rest.
    const std::uint32_t raw = f == DDrawFormat::X8R8G8B8 ? 0xAB305070 : 0x8000 | 0x1234;
    auto clear = Image(6, 6, 0x00FFFFFF);
    auto dest = OnSurface(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) Poke(*dest, x, y, raw);
    dest->BltRotated(clear.get(), 1, 1, Rect(0, 0, 6, 6), Rect(0, 0, 8, 8), Color(255, 255, 255), 0, 0.0, 0, 0);
    const std::uint32_t colourBits = f == DDrawFormat::X8R8G8B8 ? 0xFFFFFF : 0x7FFF;
    EXPECT_EQ(Pixel(*dest, 3, 3), raw & colourBits);
    EXPECT_EQ(Pixel(*dest, 0, 0), raw);
  }
  // A rotated rectangle outside the clip returns before locking; the memory
  // copies stay.
  auto source = Image(4, 4, 0xFFFFFFFF);
  auto dest = Image(8, 8);
  dest->BltRotated(source.get(), 20, 20, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color(255, 255, 255), 0, 0.3, 0, 0);
  EXPECT_NE(dest->mBits, nullptr);
}

}  // namespace
}  // namespace Vireo::test
