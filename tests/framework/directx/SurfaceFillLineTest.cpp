// The fills and lines drawn into locked 16- and 32-bit surfaces: the stored
// values of the worked cases, the pixels each line walk visits, and the
// entry rules (formats that are not drawn, software drawing switched off).

#include "framework/graphics/Graphics.h"
#include "tests/framework/directx/SurfaceDrawFixture.h"

namespace Vireo::test {
namespace {

class SurfaceFillLineTest : public SurfaceDrawFixture {};

constexpr DDrawFormat kFormats[] = {DDrawFormat::X8R8G8B8, DDrawFormat::R5G6B5, DDrawFormat::X1R5G5B5};

TEST_F(SurfaceFillLineTest, StoredValuesPerFormat) {
  enum Op { kFill, kLine, kLineAA };
  struct Case {
    const char* what;
    std::uint32_t under;  // ARGB the image starts with
    Op op;
    Color color;
    std::uint32_t want[3];  // 32-bit, 5-6-5, 5-5-5
  };
  const Case cases[] = {
      {"opaque white fill", 0xFF000000, kFill, Color(255, 255, 255), {0x00FEFEFE, 0xFFFF, 0x7FFF}},
      {"opaque white line", 0xFF000000, kLine, Color(255, 255, 255), {0x00FEFEFE, 0xF7DE, 0x7BDE}},
      {"black at 128 over white", 0xFFFFFFFF, kFill, Color(0, 0, 0, 128), {0x007F7F7F, 0x7BEF, 0x3DEF}},
      {"white at 128 over black", 0xFF000000, kFill, Color(255, 255, 255, 128), {0x007F7F7F, 0x7BEF, 0x3DEF}},
      {"translucent line", 0xFF000000, kLine, Color(255, 255, 255, 128), {0x007F7F7F, 0x7BEF, 0x3DEF}},
      {"alpha 0 fill", 0xFF204060, kFill, Color(255, 0, 0, 0), {0x00204060, 0x220C, 0x110C}},
      // Weight 255 leaves 1/256 of the destination; the 16-bit blends cut the
      // weights to 5 bits, so 30 of 31 becomes 29.
      {"white anti-aliased line, weight 255", 0xFF000000, kLineAA, Color(255, 255, 255), {0x00FDFDFD, 0xEF9D, 0x77BD}},
  };
  for (DDrawFormat f : kFormats) {
    Start(f);
    const int fi = f == DDrawFormat::X8R8G8B8 ? 0 : f == DDrawFormat::R5G6B5 ? 1 : 2;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(f)) + ": " + c.what);
      auto image = Image(8, 8, c.under);
      if (c.op == kFill)
        image->FillRect(Rect(1, 1, 3, 2), c.color, 0);
      else if (c.op == kLine)
        image->DrawLine(1, 1, 3, 2, c.color, 0);
      else
        image->DrawLineAA(1, 1, 5, 5, c.color, 0);
      ASSERT_NE(image->mSurface, nullptr);
      EXPECT_EQ(image->mBits, nullptr);  // the surface is the only copy
      EXPECT_EQ(Pixel(*image, 1, 1), c.want[fi]);
    }
  }
}

TEST_F(SurfaceFillLineTest, AdditiveFillsSaturateAndLeaveTheTopByteClear) {
  Start(DDrawFormat::R5G6B5);
  auto red = OnSurface(4, 1);
  Poke(*red, 0, 0, 10 << 11);
  red->FillRect(Rect(0, 0, 1, 1), Color(255, 0, 0, 128), 1);
  EXPECT_EQ(Pixel(*red, 0, 0), 0xD000u);  // 10 + (128 >> 3) = 26
  red->FillRect(Rect(0, 0, 4, 1), Color(255, 255, 255), 1);
  red->FillRect(Rect(0, 0, 4, 1), Color(255, 255, 255), 1);
  EXPECT_EQ(Pixels(*red), std::vector<std::uint32_t>(4, 0xFFFF));

  Start(DDrawFormat::X8R8G8B8);
  auto image = OnSurface(3, 1, 0xFF102030);
  Poke(*image, 0, 0, 0xAB102030);
  Poke(*image, 1, 0, 0xAB102030);
  Poke(*image, 2, 0, 0xAB102030);
  image->FillRect(Rect(0, 0, 1, 1), Color(40, 50, 60, 0), 1);  // alpha 0 adds nothing
  image->FillRect(Rect(1, 0, 1, 1), Color(0, 0, 0, 100), 0);
  image->FillRect(Rect(2, 0, 1, 1), Color(255, 255, 255), 1);
  EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0x00102030, 0x0009131D, 0x00FFFFFF}));

  // Rows long enough for the eight-pixel steps, and saturation per channel.
  auto row = OnSurface(21, 1);
  for (int x = 0; x < 21; ++x) Poke(*row, x, 0, 0xAB10F030);
  row->FillRect(Rect(0, 0, 21, 1), Color(16, 32, 48), 1);
  EXPECT_EQ(Pixels(*row), std::vector<std::uint32_t>(21, 0x0020FF60));
}

TEST_F(SurfaceFillLineTest, LineWalksVisitTheirPixels) {
  using Pts = std::set<std::pair<int, int>>;
  struct Case {
    double x1, y1, x2, y2;
    Pts want;
  };
  const Case cases[] = {
      {0, 0, 10, 5, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 5}}},
      {10, 5, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 5}}},
      {0, 0, 2, 7, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}}},
      {0, 0.5, 10, 5.25, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {9, 4}, {10, 5}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 4, 3, 4, {{3, 4}}},  // one pixel, a fill
      {9, 2, 4, 2, {{4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}},
  };
  for (DDrawFormat f : {DDrawFormat::X8R8G8B8, DDrawFormat::R5G6B5}) {
    Start(f);
    for (int mode : {0, 1}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(f) << " mode " << mode << ": (" << c.x1 << ", " << c.y1 << ")-(" << c.x2
                                        << ", " << c.y2 << ")");
        auto image = Image(12, 8);
        image->DrawLine(c.x1, c.y1, c.x2, c.y2, Color(255, 255, 255), mode);
        EXPECT_EQ(Where(*image, 0), c.want);
      }
    }
  }
}

// The anti-aliased walk: each pixel's weight, seen through opaque white
// blended over black on a 32-bit surface, (254 * w) >> 8 in every channel.
TEST_F(SurfaceFillLineTest, AntiAliasedWalkWeights) {
  using Weights = std::vector<std::pair<std::pair<int, int>, int>>;
  struct Case {
    double x1, y1, x2, y2;
    Weights want;  // weights of 0 leave black and are not listed
  };
  const Weights sloped = {{{0, 0}, 255}, {{1, 0}, 127}, {{2, 1}, 255}, {{3, 1}, 127},
                          {{1, 1}, 128}, {{3, 2}, 128}, {{4, 2}, 127}};
  const Case cases[] = {
      {0, 0, 4, 2, sloped},
      {4, 2, 0, 0, sloped},
      {0.5,
       0.5,
       4.5,
       2.5,
       {{{0, 0}, 191},
        {{1, 0}, 63},
        {{1, 1}, 192},
        {{2, 1}, 191},
        {{2, 2}, 64},
        {{3, 1}, 63},
        {{3, 2}, 192},
        {{4, 2}, 63}}},
      {0, 0, 3, 3, {{{0, 0}, 255}, {{1, 1}, 255}, {{2, 2}, 255}, {{3, 3}, 255}}},
  };
  Start(DDrawFormat::X8R8G8B8);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")");
    auto image = Image(8, 8);
    image->DrawLineAA(c.x1, c.y1, c.x2, c.y2, Color(255, 255, 255), 0);
    std::vector<std::pair<std::pair<int, int>, std::uint32_t>> want;
    for (const auto& [at, w] : c.want) {
      const std::uint32_t v = (254u * static_cast<std::uint32_t>(w)) >> 8;
      want.push_back({at, v << 16 | v << 8 | v});
    }
    std::sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
      return std::make_pair(a.first.second, a.first.first) < std::make_pair(b.first.second, b.first.first);
    });
    EXPECT_EQ(Changed(*image, 0), want);
  }
  // Additive: sloped lines draw nothing; horizontal ones are additive fills.
  auto image = Image(8, 8);
  image->DrawLineAA(0, 0, 4, 2, Color(255, 255, 255), 1);
  EXPECT_TRUE(Changed(*image, 0).empty());
  image->DrawLineAA(0, 3, 4, 3, Color(255, 0, 0, 255), 1);
  EXPECT_EQ(Where(*image, 0).size(), 5u);
  EXPECT_EQ(Pixel(*image, 2, 3), 0x00FF0000u);
}

// Ends given the wrong way round within one row, and a steep line walking
// left: every pixel drawn lies inside the image, none wraps to another row.
TEST_F(SurfaceFillLineTest, AntiAliasedWalkStaysInsideTheImage) {
  for (DDrawFormat f : kFormats) {
    Start(f);
    SCOPED_TRACE(Name(f));
    auto bottom = Image(16, 100);
    bottom->DrawLineAA(0, 99.7, 10, 99.2, Color(255, 255, 255), 0);
    for (const auto& at : Where(*bottom, 0)) {
      EXPECT_EQ(at.second, 99);
      EXPECT_LE(at.first, 10);
    }
    EXPECT_EQ(Where(*bottom, 0).size(), 11u);

    auto steep = Image(16, 16);
    steep->DrawLineAA(1.9, 0.9, 0, 10, Color(255, 255, 255), 0);
    for (const auto& at : Where(*steep, 0)) EXPECT_LE(at.first, 2) << at.first << ", " << at.second;
    EXPECT_NE(Pixel(*steep, 0, 10), 0u);
  }
}

// A rectangle reaching past the image fills only its part on the image:
// nothing wraps into a neighbouring row or lands outside the rows.
TEST_F(SurfaceFillLineTest, FillsKeepToTheImage) {
  struct Case {
    Rect rect;
    int x0, y0, x1, y1;  // the pixels filled, x0..x1 - 1 by y0..y1 - 1
  } cases[] = {
      {Rect(-3, -3, 14, 14), 0, 0, 8, 8}, {Rect(-3, 2, 5, 3), 0, 2, 2, 5}, {Rect(6, 5, 5, 1), 6, 5, 8, 6},
      {Rect(2, 6, 3, 9), 2, 6, 5, 8},     {Rect(-9, 0, 4, 8), 0, 0, 0, 0},
  };
  for (DDrawFormat f : kFormats) {
    Start(f);
    for (int mode = 0; mode < 2; ++mode)
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(f)) + " mode " + std::to_string(mode) + " rect x " + std::to_string(c.rect.x) +
                     " y " + std::to_string(c.rect.y));
        auto image = OnSurface(8, 8);
        image->FillRect(c.rect, Color(255, 255, 255), mode);
        std::set<std::pair<int, int>> want;
        for (int y = c.y0; y < c.y1; ++y)
          for (int x = c.x0; x < c.x1; ++x) want.insert({x, y});
        EXPECT_EQ(Where(*image, 0), want);
      }
  }
}

// Surfaces of 8 and 24 bits are locked and unlocked but not drawn.
TEST_F(SurfaceFillLineTest, OtherBitCountsAreLeftAlone) {
  Start(DDrawFormat::X8R8G8B8);
  for (DWORD bits : {8u, 24u}) {
    SCOPED_TRACE(bits);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 8;
    desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc.ddpfPixelFormat.dwFlags = bits == 8 ? DDPF_PALETTEINDEXED8 : DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = bits;
    if (bits == 24) {
      desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
      desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
      desc.ddpfPixelFormat.dwBBitMask = 0xFF;
    }
    IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(Display().CreateSurface(&desc, &surface), DD_OK);
    DDImage image(&Display());
    image.SetSurface(surface);
    surface->Release();
    MemoryImage source(nullptr);
    std::vector<std::uint32_t> white(16, 0xFFFFFFFF);
    ASSERT_TRUE(source.SetBits(white.data(), 4, 4));
    image.FillRect(Rect(0, 0, 8, 8), Color(255, 255, 255), 0);
    image.FillRect(Rect(0, 0, 8, 8), Color(255, 255, 255), 1);
    image.DrawLine(0, 0, 7, 5, Color(255, 255, 255), 0);
    image.DrawLineAA(0, 0, 7, 5, Color(255, 255, 255), 0);
    image.Blt(&source, 1, 1, Rect(0, 0, 4, 4), Color(255, 255, 255), 0);
    image.BltRotated(&source, 1, 1, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color(255, 255, 255), 0, 0.5, 2, 2);
    image.StretchBlt(&source, Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color(255, 255, 255), 0, true);
    EXPECT_EQ(image.mLockCount, 0);
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(image.mSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);  // unlocked again
    for (DWORD y = 0; y < 8; ++y)
      for (DWORD x = 0; x < 8 * bits / 8; ++x)
        EXPECT_EQ(static_cast<const BYTE*>(d.lpSurface)[y * d.lPitch + x], 0) << x << ", " << y;
    image.mSurface->Unlock(nullptr);
  }
}

// While the screen lives in video memory, fills and plain lines leave it
// alone; the anti-aliased sloped line, the stretch and the surface-to-surface
// copy still draw; the rotated blit draws nowhere.
TEST_F(SurfaceFillLineTest, NoSoftwareDrawingExceptions) {
  Start(DDrawFormat::X8R8G8B8);
  auto screen = OnSurface(16, 16);
  screen->mNoLock = true;
  screen->FillRect(Rect(0, 0, 16, 16), Color(255, 255, 255), 0);
  screen->FillRect(Rect(0, 0, 16, 16), Color(255, 255, 255), 1);
  screen->DrawLine(0, 0, 9, 4, Color(255, 255, 255), 0);
  screen->DrawLine(0, 0, 9, 4, Color(255, 255, 255), 1);
  screen->DrawLineAA(0, 5, 9, 5, Color(255, 255, 255), 0);
  auto plain = Image(4, 4, 0xFFFFFFFF);
  screen->Blt(plain.get(), 0, 0, Rect(0, 0, 4, 4), Color(255, 0, 0), 0);
  screen->Blt(plain.get(), 0, 0, Rect(0, 0, 4, 4), Color(255, 255, 255), 1);
  screen->BltRotated(plain.get(), 4, 4, Rect(0, 0, 4, 4), Rect(0, 0, 16, 16), Color(255, 255, 255), 0, 0.3, 0, 0);
  screen->BltF(plain.get(), 4.5f, 4.5f, Rect(0, 0, 4, 4), Rect(0, 0, 16, 16), Color(255, 255, 255), 0);
  EXPECT_TRUE(plain->mDrawn);
  EXPECT_TRUE(Changed(*screen, 0).empty());

  screen->DrawLineAA(0, 0, 9, 4, Color(255, 255, 255), 0);
  EXPECT_EQ(Pixel(*screen, 0, 0), 0x00FDFDFDu);
  screen->StretchBlt(plain.get(), Rect(10, 10, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 16, 16), Color(255, 255, 255), 0,
                     true);
  EXPECT_EQ(Pixel(*screen, 13, 13) & 0xFFFFFF, 0xFFFFFFu);
  auto sprite = OnSurface(2, 2, 0xFF00FF00);
  screen->Blt(sprite.get(), 14, 0, Rect(0, 0, 2, 2), Color(255, 255, 255), 0);
  EXPECT_EQ(Pixel(*screen, 15, 1), 0x0000FF00u);
  EXPECT_EQ(Changed(*screen, 0).size(), 18u + 16u + 4u);  // line with neighbours, stretch, copy
}

}  // namespace
}  // namespace Vireo::test
