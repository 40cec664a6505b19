#include <memory>

#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "tests/framework/directx/DisplayFixture.h"

namespace Vireo::test {
namespace {

class DDImageTest : public DisplayFixture {
 protected:
  void Start(DDrawFormat format) {
    DDrawSetDesktopFormat(format);
    ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
  }
  std::unique_ptr<DDImage> MakeImage(int w, int h, const std::vector<std::uint32_t>& pixels) {
    auto image = std::make_unique<DDImage>(&Display());
    EXPECT_TRUE(image->SetBits(pixels.data(), w, h));
    return image;
  }
  static DDCOLORKEY KeyOf(DDImage& image) {
    DDCOLORKEY key{0xDEAD, 0xDEAD};
    image.mSurface->GetColorKey(DDCKEY_SRCBLT, &key);
    return key;
  }
};

TEST_F(DDImageTest, SurfacesTakeConvertedPixelsAndAColorKeyOnlyWhenTransparent) {
  struct Case {
    const char* name;
    DDrawFormat format;
    std::vector<std::uint32_t> pixels;  // 2 x 2
    std::vector<std::uint32_t> surface;
    long long key;  // -1: no key
  } cases[] = {
      {"opaque 565",
       DDrawFormat::R5G6B5,
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF},
       {0xF800, 0x07E0, 0x001F, 0xFFFF},
       -1},
      {"opaque 32",
       DDrawFormat::X8R8G8B8,
       {0xFF123456, 0xFF000000, 0xFFABCDEF, 0xFFFFFFFF},
       {0x123456, 0, 0xABCDEF, 0xFFFFFF},
       -1},
      {"transparent black, key 0",
       DDrawFormat::R5G6B5,
       {0x00000000, 0xFFFF0000, 0xFFFFFFFF, 0x00000000},
       {0, 0xF800, 0xFFFF, 0},
       0},
      // The transparent colour is that of an opaque pixel: the key becomes the
      // smallest value no visible pixel uses.
      {"key collides 565", DDrawFormat::R5G6B5, {0x00FF0000, 0xFFFF0000, 0xFF000000, 0xFF000008}, {2, 0xF800, 0, 1}, 2},
      {"key collides 32", DDrawFormat::X8R8G8B8, {0x00000000, 0xFF000000, 0xFF000001, 0xFF000003}, {2, 0, 1, 3}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.format);
    auto image = MakeImage(2, 2, c.pixels);
    ASSERT_TRUE(image->GenerateDDSurface());
    EXPECT_TRUE(image->mWantDDSurface);
    EXPECT_NE(image->mBits, nullptr);  // the memory pixels stay as a second copy
    std::vector<std::uint32_t> got = SurfacePixels(image->mSurface);
    EXPECT_EQ(got, c.surface);
    DDCOLORKEY key = KeyOf(*image);
    if (c.key < 0) {
      EXPECT_EQ(key.dwColorSpaceLowValue, 0xDEADu);
    } else {
      EXPECT_EQ(key.dwColorSpaceLowValue, static_cast<DWORD>(c.key));
      EXPECT_EQ(key.dwColorSpaceHighValue, static_cast<DWORD>(c.key));
    }
    image.reset();
    display.reset();
  }
}

// An image without pixels is transparent black; on a 16-bit surface its
// unwritten pixels carry the key 0.
TEST_F(DDImageTest, ImagesWithoutPixelsGetTheKeyZeroOnSixteenBits) {
  Start(DDrawFormat::R5G6B5);
  DDImage image(&Display());
  ASSERT_TRUE(image.Create(2, 2));
  ASSERT_TRUE(image.GenerateDDSurface());
  DDCOLORKEY key = KeyOf(image);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0u);
  EXPECT_EQ(key.dwColorSpaceHighValue, 0u);
}

TEST_F(DDImageTest, TranslucentImagesStayInMemory) {
  Start(DDrawFormat::X8R8G8B8);
  auto image = MakeImage(2, 1, {0x80FF0000, 0xFFFFFFFF});
  EXPECT_FALSE(image->GenerateDDSurface());
  EXPECT_EQ(image->mSurface, nullptr);
  EXPECT_FALSE(image->LockSurface());
}

// With every 16-bit value used by a visible pixel no key can mark the
// transparent one; the image keeps its alpha in memory instead of turning an
// opaque colour transparent.
TEST_F(DDImageTest, NoFreeSixteenBitKeyKeepsTheImageInMemory) {
  Start(DDrawFormat::R5G6B5);
  std::vector<std::uint32_t> pixels(257 * 256);
  for (std::uint32_t v = 0; v < 65536; ++v)
    pixels[v] = 0xFF000000u | (((v >> 11) & 31) << 19) | (((v >> 5) & 63) << 10) | ((v & 31) << 3);
  pixels[65536] = 0x00000000;  // transparent, and 0 is taken
  auto image = MakeImage(257, 256, pixels);
  EXPECT_FALSE(image->GenerateDDSurface());
  EXPECT_EQ(image->mSurface, nullptr);
  // Later attempts give up at once instead of making and filling a surface
  // again: the armed creation failure is still there for the next image.
  DDrawFailNext("DirectDraw::CreateSurface", DDERR_OUTOFMEMORY);
  EXPECT_FALSE(image->GenerateDDSurface());
  auto other = MakeImage(1, 1, {0xFF000000});
  EXPECT_FALSE(other->GenerateDDSurface());
  EXPECT_TRUE(other->GenerateDDSurface());
  ASSERT_NE(image->GetBits(), nullptr);
  EXPECT_EQ(image->GetBits()[65536], 0x00000000u);
  // Drawing goes to memory: a fill over the transparent pixel is seen there.
  image->FillRect(Rect(0, 255, 1, 1), Color(1, 2, 3), 0);
  EXPECT_EQ(image->GetBits()[255 * 257], 0xFF010203u);
}

TEST_F(DDImageTest, ReadBackFillsHighBitsAndKeyedPixelsComeBackTransparent) {
  Start(DDrawFormat::R5G6B5);
  auto image = MakeImage(2, 1, {0x00000000, 0xFFFFFFFF});
  ASSERT_TRUE(image->GenerateDDSurface());
  image->DeleteNonSurfaceData();
  EXPECT_EQ(image->mBits, nullptr);
  std::uint32_t* bits = image->GetBits();
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits[0], 0x00000000u);  // the key colour, transparent
  EXPECT_EQ(bits[1], 0xFFF8FCF8u);  // 0xFFFF read back
  EXPECT_EQ(bits[2], MemoryImage::kEndMarker);
}

TEST_F(DDImageTest, LocksNestAndOnlyTheOutermostUnlocks) {
  Start(DDrawFormat::X8R8G8B8);
  auto image = MakeImage(4, 4, std::vector<std::uint32_t>(16, 0xFF102030));
  ASSERT_TRUE(image->LockSurface());
  void* bits = image->mLockedSurfaceDesc.lpSurface;
  ASSERT_TRUE(image->LockSurface());
  EXPECT_EQ(image->mLockCount, 2);
  EXPECT_TRUE(image->UnlockSurface());
  EXPECT_EQ(image->mLockedSurfaceDesc.lpSurface, bits);
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  EXPECT_EQ(image->mSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_TRUE(image->UnlockSurface());
  EXPECT_EQ(image->mSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  image->mSurface->Unlock(nullptr);
  EXPECT_FALSE(image->UnlockSurface());  // unmatched: refused, count stays 0
  EXPECT_EQ(image->mLockCount, 0);
}

TEST_F(DDImageTest, AdoptedSurfacesSurviveTheBufferDroppingOperations) {
  Start(DDrawFormat::X8R8G8B8);
  DDImage* screen = Display().GetScreenImage();
  ASSERT_TRUE(screen->mSurfaceSet);
  EXPECT_EQ(screen->GetWidth(), 1024);
  screen->PurgeBits();
  screen->DeleteNativeData();
  screen->DeleteExtraBuffers();
  EXPECT_EQ(screen->mSurface, Display().mDrawSurface);

  // An image of its own goes back to memory, pixels kept.
  auto image = MakeImage(2, 1, {0xFF010203, 0xFF040506});
  ASSERT_TRUE(image->GenerateDDSurface());
  image->DeleteNonSurfaceData();
  image->DeleteExtraBuffers();
  EXPECT_EQ(image->mSurface, nullptr);
  ASSERT_NE(image->mBits, nullptr);
  EXPECT_EQ(image->mBits[1], 0xFF040506u);

  // Purging without 3D keeps only the surface once one was wanted.
  image->PurgeBits();
  EXPECT_NE(image->mSurface, nullptr);
  EXPECT_EQ(image->mBits, nullptr);
  EXPECT_EQ(image->GetBits()[0], 0xFF010203u);

  IDirectDrawSurface* before = image->mSurface;
  image->SetVideoMemory(false);
  EXPECT_EQ(image->mSurface, before);
  image->SetVideoMemory(true);
  EXPECT_EQ(image->mSurface, nullptr);
  ASSERT_TRUE(image->GenerateDDSurface());
  EXPECT_EQ(image->mSurface->IsLost(), DD_OK);
}

TEST_F(DDImageTest, DrawingChoosesTheSurfaceOrTheMemoryPixels) {
  Start(DDrawFormat::R5G6B5);
  // Opaque: the fill lands in the surface, which then holds the only copy.
  auto opaque = MakeImage(4, 4, std::vector<std::uint32_t>(16, 0xFF000000));
  opaque->FillRect(Rect(1, 1, 2, 2), Color(255, 0, 0), 0);
  ASSERT_NE(opaque->mSurface, nullptr);
  EXPECT_EQ(opaque->mBits, nullptr);
  std::vector<std::uint32_t> px = SurfacePixels(opaque->mSurface);
  EXPECT_EQ(px[5], 0xF800u);
  EXPECT_EQ(px[0], 0u);
  EXPECT_FALSE(opaque->PolyFill(nullptr, 0, nullptr, Color::White, 0, 0, 0, false));

  // With transparent pixels the fill goes to memory and the surface is dropped.
  auto keyed = MakeImage(2, 1, {0x00000000, 0xFFFFFFFF});
  ASSERT_TRUE(keyed->GenerateDDSurface());
  keyed->FillRect(Rect(0, 0, 1, 1), Color(0, 0, 255), 0);
  EXPECT_EQ(keyed->mSurface, nullptr);
  EXPECT_EQ(keyed->GetBits()[0], 0xFF0000FFu);

  // With 3D on, a blit into an off-screen image is drawn in memory, into a
  // cursor area image on its surface.
  Display().mIs3D = true;
  auto target = MakeImage(2, 1, {0xFF000000, 0xFF000000});
  ASSERT_TRUE(target->GenerateDDSurface());
  auto source = MakeImage(1, 1, {0xFFFFFFFF});
  target->Blt(source.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
  EXPECT_EQ(target->mSurface, nullptr);
  EXPECT_TRUE(source->mDrawn);
  DDImage* area = Display().mNewCursorAreaImage;
  area->Blt(source.get(), 3, 4, Rect(0, 0, 1, 1), Color::White, 0);
  EXPECT_NE(area->mSurface, nullptr);
  EXPECT_EQ(SurfacePixels(area->mSurface)[4 * 70 + 3], 0xFFFFu);
  Display().mIs3D = false;
}

TEST_F(DDImageTest, CoverageBlendLeavesAFractionOfTheOldPixel) {
  Start(DDrawFormat::X8R8G8B8);
  auto image = MakeImage(4, 1, {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF000000});
  Span span;
  span.mY = 0;
  span.mX = 1;
  span.mWidth = 2;
  const unsigned char coverage[4] = {0, 255, 255, 0};
  image->FillScanLinesWithCoverage(&span, 1, Color(255, 0, 0, 255), 0, coverage, 0, 0, 4, 1);
  std::vector<std::uint32_t> px = SurfacePixels(image->mSurface);
  // The packed red is (255 x 0xFF0000) >> 8 = 0xFE0000; with a = 255 each
  // channel keeps 1/256 of the old value: red (0x80 + 0xFE x 255) >> 8 = 0xFD,
  // (0xFF + 0xFE x 255) >> 8 = 0xFE; green and blue 0x80 or 0xFF >> 8 = 0.
  EXPECT_EQ(px[1], 0xFD0000u);
  EXPECT_EQ(px[2], 0xFE0000u);
  EXPECT_EQ(px[0], 0u);
  EXPECT_EQ(px[3], 0u);
  // Spans outside the coverage map draw nothing there.
  span.mX = 3;
  span.mWidth = 5;
  image->FillScanLinesWithCoverage(&span, 1, Color(0, 0, 255, 255), 0, coverage, 0, 0, 4, 1);
  EXPECT_EQ(SurfacePixels(image->mSurface)[3], 0x000000u);
}

TEST_F(DDImageTest, SubPixelBltIsTheRotatedBltAtAngleZero) {
  Start(DDrawFormat::X8R8G8B8);
  std::vector<std::uint32_t> src(16);
  for (int i = 0; i < 16; ++i) src[static_cast<size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0F0B07);
  auto source = MakeImage(4, 4, src);
  auto a = MakeImage(8, 8, std::vector<std::uint32_t>(64, 0xFF202020));
  auto b = MakeImage(8, 8, std::vector<std::uint32_t>(64, 0xFF202020));
  a->BltF(source.get(), 1.5f, 2.25f, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0);
  b->BltRotated(source.get(), 1.5f, 2.25f, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0, 0.0, 0.0f, 0.0f);
  std::vector<std::uint32_t> pa(a->GetBits(), a->GetBits() + 64);
  std::vector<std::uint32_t> pb(b->GetBits(), b->GetBits() + 64);
  EXPECT_EQ(pa, pb);
  EXPECT_NE(pa[3 * 8 + 3], 0xFF202020u);
}

TEST_F(DDImageTest, MirroredBltFlipsTheSourceOnSurfaceAndInMemory) {
  Start(DDrawFormat::X8R8G8B8);
  auto source = MakeImage(3, 1, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000});
  auto onSurface = MakeImage(3, 1, std::vector<std::uint32_t>(3, 0xFF000000));
  auto inMemory = MakeImage(3, 1, {0x80000000, 0x80000000, 0x80000000});
  onSurface->BltMirror(source.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, 0);
  inMemory->BltMirror(source.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, 0);
  // Opaque runs are copied native pixels, the source's alpha in the top byte.
  EXPECT_EQ(SurfacePixels(onSurface->mSurface), (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
  EXPECT_EQ(inMemory->mSurface, nullptr);
  // The same as a plain blit of the source reversed by hand.
  MemoryImage reversed(nullptr), expected(nullptr);
  std::uint32_t flipped[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  std::uint32_t under[3] = {0x80000000, 0x80000000, 0x80000000};
  ASSERT_TRUE(reversed.SetBits(flipped, 3, 1));
  ASSERT_TRUE(expected.SetBits(under, 3, 1));
  expected.Blt(&reversed, 0, 0, Rect(0, 0, 3, 1), Color::White, 0);
  EXPECT_EQ(std::vector<std::uint32_t>(inMemory->GetBits(), inMemory->GetBits() + 3),
            std::vector<std::uint32_t>(expected.GetBits(), expected.GetBits() + 3));
}

// A video-memory surface lost to a mode change comes back on the next lock;
// its pixels are kept in this memory-backed layer.
TEST_F(DDImageTest, LostSurfacesAreRestoredWhenLocked) {
  Start(DDrawFormat::X8R8G8B8);
  auto image = MakeImage(2, 1, {0xFF112233, 0xFF445566});
  image->SetVideoMemory(true);
  ASSERT_TRUE(image->GenerateDDSurface());
  image->DeleteNonSurfaceData();
  DDrawLoseSurfaces();
  EXPECT_EQ(image->mSurface->IsLost(), DDERR_SURFACELOST);
  ASSERT_NE(image->GetBits(), nullptr);
  EXPECT_EQ(image->GetBits()[1], 0xFF445566u);
  EXPECT_EQ(image->mSurface->IsLost(), DD_OK);
}

// A keyed image whose surface held the only copy keeps its transparency when
// the surface is dropped before a new display and made again afterwards.
TEST_F(DDImageTest, KeyedImagesKeepTheirTransparencyThroughADisplayChange) {
  for (DDrawFormat format : {DDrawFormat::R5G6B5, DDrawFormat::X8R8G8B8}) {
    Start(format);
    auto sprite = MakeImage(2, 1, {0x00000000, 0xFFFFFFFF});
    ASSERT_TRUE(sprite->GenerateDDSurface());
    sprite->PurgeBits();  // the surface is the only copy
    ASSERT_EQ(sprite->mBits, nullptr);
    // Drawn from its surface alone, the transparent pixel leaves the target as it was.
    const std::uint32_t kept = format == DDrawFormat::R5G6B5 ? 0xFFF8FCF8u : 0xFFFFFFFFu;
    auto first = MakeImage(2, 1, {0xFF102030, 0xFF102030});
    first->Blt(sprite.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    EXPECT_EQ(first->GetBits()[0], 0xFF102030u & kept);
    EXPECT_EQ(first->GetBits()[1], 0xFFFFFFFFu & kept);
    sprite->PurgeBits();
    ASSERT_EQ(sprite->mBits, nullptr);
    sprite->DeleteExtraBuffers();  // before the display is made again
    ASSERT_EQ(sprite->mSurface, nullptr);
    ASSERT_NE(sprite->mBits, nullptr);
    EXPECT_EQ(sprite->mBits[0] >> 24, 0u);
    sprite->ReInit();
    auto target = MakeImage(2, 1, {0xFF102030, 0xFF102030});
    target->Blt(sprite.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    // Read back: a 16-bit surface keeps only the top bits of each channel.
    std::uint32_t* bits = target->GetBits();
    EXPECT_EQ(bits[0], 0xFF102030u & kept);
    EXPECT_EQ(bits[1], 0xFFFFFFFFu & kept);
    sprite.reset();
    first.reset();
    target.reset();
    display.reset();
  }
}

}  // namespace
}  // namespace Vireo::test
