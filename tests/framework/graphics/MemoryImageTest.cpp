#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "framework/graphics/ImageRegistry.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/NativeDisplay.h"
#include "framework/graphics/SaturationTable.h"

namespace Vireo {
namespace {

using Pixels = std::vector<std::uint32_t>;

MemoryImage MakeImage(int w, int h, const Pixels& pixels) {
  MemoryImage image(nullptr);
  EXPECT_TRUE(image.SetBits(pixels.data(), w, h));
  return image;
}

std::vector<int> RunRow(MemoryImage& image, int row) {
  const std::uint8_t* runs = image.GetRLAlphaData() + row * image.mWidth;
  return std::vector<int>(runs, runs + image.mWidth);
}

TEST(MemoryImageTest, NewPixelsCarryTheEndMarker) {
  MemoryImage image(nullptr);
  ASSERT_TRUE(image.Create(4, 3));
  EXPECT_TRUE(image.mHasTrans);
  EXPECT_TRUE(image.mHasAlpha);
  const std::uint32_t* bits = image.GetBits();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(bits[i], 0u);
  EXPECT_EQ(bits[12], MemoryImage::kEndMarker);
}

TEST(MemoryImageTest, RefusesSizesThatOverflow) {
  MemoryImage image(nullptr);
  ASSERT_TRUE(image.Create(2, 2));
  const int before = image.mChangeCount;
  EXPECT_FALSE(image.Create(65536, 65536));  // width x height + 1 overflows
  EXPECT_FALSE(image.Create(46341, 46341));
  EXPECT_FALSE(image.Create(-1, 5));
  EXPECT_FALSE(image.Create(INT_MAX / 4 + 1, 0));  // a row's bytes overflow
  EXPECT_FALSE(image.SetBits(nullptr, 1 << 20, 1 << 12));
  EXPECT_EQ(image.mWidth, 2);
  EXPECT_EQ(image.mChangeCount, before);
  EXPECT_TRUE(MemoryImage::IsValidSize(0, 0));
  EXPECT_TRUE(MemoryImage::IsValidSize(46340, 46340));
}

TEST(MemoryImageTest, AlphaRunTables) {
  MemoryImage a = MakeImage(6, 1, {0, 0, 0, 0xFF000000, 0xFF123456, 0x80000000});
  EXPECT_EQ(RunRow(a, 0), (std::vector<int>{3, 2, 1, 2, 1, 1}));

  // Runs are capped at 255 and never continue onto the next row.
  MemoryImage b = MakeImage(300, 2, Pixels(600, 0xFFFFFFFF));
  for (int row = 0; row < 2; ++row) {
    const std::vector<int> runs = RunRow(b, row);
    for (int i = 0; i < 46; ++i) EXPECT_EQ(runs[i], 255) << i;
    for (int i = 46; i < 300; ++i) EXPECT_EQ(runs[i], 300 - i) << i;
  }

  MemoryImage c = MakeImage(1, 3, {0, 0xFF000000, 0x80000000});
  EXPECT_EQ(RunRow(c, 0), std::vector<int>{1});
  EXPECT_EQ(RunRow(c, 2), std::vector<int>{1});

  MemoryImage empty(nullptr);
  ASSERT_TRUE(empty.Create(0, 5));
  EXPECT_NE(empty.GetRLAlphaData(), nullptr);

  // The additive table splits black (once premultiplied) from the rest: alpha 0
  // and RGB 0 are both black.
  MemoryImage d = MakeImage(5, 1, {0x00FFFFFF, 0xFF000000, 0xFF010000, 0x80808080, 0x01000001});
  const std::uint8_t* add = d.GetRLAdditiveData(nullptr);
  EXPECT_EQ(std::vector<int>(add, add + 5), (std::vector<int>{2, 1, 2, 1, 1}));
}

TEST(MemoryImageTest, CommitBitsFlags) {
  struct Case {
    Pixels pixels;
    bool hasTrans, hasAlpha;
  } cases[] = {
      {{0xFF000000, 0xFFFFFFFF}, false, false},
      {{0xFF000000, 0x00FFFFFF}, true, false},
      {{0xFF000000, 0x01000000}, false, true},
      {{0x00000000, 0x01000000}, true, true},
  };
  for (const Case& c : cases) {
    MemoryImage image = MakeImage(2, 1, c.pixels);
    EXPECT_EQ(image.mHasTrans, c.hasTrans);
    EXPECT_EQ(image.mHasAlpha, c.hasAlpha);
  }

  // Forced flags survive drawing.
  MemoryImage forced = MakeImage(2, 1, {0, 0});
  forced.SetImageMode(true, false);
  forced.SetBits(Pixels{0xFF000000, 0xFF000000}.data(), 2, 1);
  EXPECT_TRUE(forced.mHasTrans);
  EXPECT_FALSE(forced.mHasAlpha);
  EXPECT_TRUE(forced.mBitsDirty);
}

TEST(MemoryImageTest, PalettizeAtTheLimit) {
  Pixels colours(256);
  for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | (i * 0x010203u);
  colours[1] = 0;  // opaque and transparent black are two colours
  colours[0] = 0xFF000000;
  Pixels pixels;
  for (int r = 0; r < 4; ++r) pixels.insert(pixels.end(), colours.rbegin(), colours.rend());
  MemoryImage image = MakeImage(256, 4, pixels);
  ASSERT_TRUE(image.Palettize());
  EXPECT_FALSE(image.mBits);
  EXPECT_TRUE(image.mKeepPalettized);
  // Palette order is order of first appearance.
  EXPECT_EQ(image.mPalette[0], colours[255]);
  EXPECT_EQ(image.mPalette[255], colours[0]);
  // Leaving the palette form gives exactly the old pixels back.
  const std::uint32_t* bits = image.GetBits();
  EXPECT_EQ(Pixels(bits, bits + pixels.size()), pixels);
  EXPECT_EQ(bits[pixels.size()], MemoryImage::kEndMarker);
  EXPECT_FALSE(image.mPalette);

  Pixels p257(257 * 4, 0xFF000000);
  for (int i = 0; i < 257; ++i) p257[i] = 0xFF000000u + i;
  MemoryImage over = MakeImage(257, 4, p257);
  EXPECT_FALSE(over.Palettize());
  EXPECT_FALSE(over.mKeepPalettized);
  ASSERT_TRUE(over.mBits);
  EXPECT_EQ(Pixels(over.mBits.get(), over.mBits.get() + p257.size()), p257);
}

TEST(MemoryImageTest, PaletteFlagsAndRunsComeFromThePalette) {
  MemoryImage image = MakeImage(4, 1, {0xFF000000, 0x80FFFFFF, 0x80FFFFFF, 0xFF000000});
  ASSERT_TRUE(image.Palettize());
  image.BitsChanged();
  image.CommitBits();
  // Entries past the two colours are zero, never leftovers.
  for (int i = 2; i < 256; ++i) EXPECT_EQ(image.mPalette[i], 0u);
  EXPECT_TRUE(image.mHasAlpha);
  EXPECT_EQ(RunRow(image, 0), (std::vector<int>{1, 2, 1, 1}));
  EXPECT_TRUE(image.mPalette);  // reading runs keeps the palette form
}

TEST(MemoryImageTest, NativeCopyRoundTrip) {
  NativeDisplay rgb;  // 8-bit channels at 16, 8, 0
  MemoryImage image = MakeImage(2, 1, {0x80FF0000, 0xFF336699});
  const std::uint32_t* native = image.GetNativeAlphaData(&rgb);
  EXPECT_EQ(native[0], 0x80800000u);
  EXPECT_EQ(native[1], 0xFF336699u);

  // Purged to the native copy, the pixels come back from it, premultiplication lost.
  image.PurgeBits();
  EXPECT_FALSE(image.mBits);
  EXPECT_TRUE(image.mPurgeRequested);
  MemoryImage copy(image);
  EXPECT_FALSE(image.mBits);  // the source stays purged
  ASSERT_TRUE(copy.mBits);
  EXPECT_EQ(copy.mBits[0], 0x80FE0000u);
  EXPECT_EQ(copy.mBits[1], 0xFF336699u);
  EXPECT_EQ(copy.mBits[2], MemoryImage::kEndMarker);
  const std::uint32_t* bits = image.GetBits();
  EXPECT_EQ(bits[0], 0x80FE0000u);

  // A 5-6-5 display keeps the top bits of each channel.
  NativeDisplay d565{0xF800, 0x07E0, 0x001F, 5, 6, 5, 11, 5, 0};
  MemoryImage w = MakeImage(1, 1, {0xFFFFFFFF});
  EXPECT_EQ(w.GetNativeAlphaData(&d565)[0], 0xFF00FFFFu);
}

// An application stand-in that keeps the set of live images.
class Registry : public ImageRegistry {
 public:
  std::set<MemoryImage*> images;
  int textureDrops = 0;
  void AddMemoryImage(MemoryImage* image) override { images.insert(image); }
  void RemoveMemoryImage(MemoryImage* image) override {
    images.erase(image);
    RemoveImageTextureData(image);
  }
  void RemoveImageTextureData(MemoryImage*) override { ++textureDrops; }
  bool Is3DAccelerated() override { return false; }
  NativeDisplay* GetNativeDisplay() override { return nullptr; }
  bool RecoverBits(MemoryImage*) override { return false; }
};

TEST(MemoryImageTest, ImagesRegisterWhileTheyLive) {
  Registry app;
  ImageRegistry::SetDefault(&app);
  {
    MemoryImage a;
    MemoryImage b(a);
    EXPECT_EQ(app.images, (std::set<MemoryImage*>{&a, &b}));
    a.DeleteExtraBuffers();
    EXPECT_EQ(app.textureDrops, 1);
  }
  EXPECT_TRUE(app.images.empty());
  EXPECT_EQ(app.textureDrops, 3);
  ImageRegistry::SetDefault(nullptr);
}

// In 3D the textures hold the picture: purging frees the memory forms only
// when the image has textures, and the pixels come back from them.
class Registry3D : public Registry {
 public:
  bool Is3DAccelerated() override { return true; }
  bool RecoverBits(MemoryImage* image) override {
    for (int i = 0; i < image->mWidth * image->mHeight; ++i) image->mBits[i] = 0xFF00FF00;
    return true;
  }
};

TEST(MemoryImageTest, PurgeInThreeDKeepsPixelsWithoutTextures) {
  Registry3D app;
  MemoryImage image(&app);
  image.SetBits(Pixels{1, 2, 3, 4}.data(), 2, 2);
  image.PurgeBits();
  EXPECT_TRUE(image.mBits);  // no textures: nothing to give up

  int texture = 0;
  image.mTextureData = reinterpret_cast<TextureData*>(&texture);  // only ever tested for null here
  image.PurgeBits();
  EXPECT_FALSE(image.mBits);
  EXPECT_FALSE(image.mNativeAlphaData);
  const std::uint32_t* bits = image.GetBits();
  EXPECT_EQ(Pixels(bits, bits + 4), Pixels(4, 0xFF00FF00));
  EXPECT_EQ(bits[4], MemoryImage::kEndMarker);
  image.mTextureData = nullptr;

  // A full native copy is not part of the palette form: it stays, and the
  // pixels come back from it. A palette's 256-entry copy goes with the palette.
  MemoryImage full(&app), palettised(&app);
  full.SetBits(Pixels{0xFF102030, 0xFF405060}.data(), 2, 1);
  palettised.SetBits(Pixels{0xFF102030, 0xFF405060}.data(), 2, 1);
  ASSERT_TRUE(palettised.Palettize());
  for (MemoryImage* m : {&full, &palettised}) {
    m->GetNativeAlphaData(nullptr);
    m->mTextureData = reinterpret_cast<TextureData*>(&texture);
    m->PurgeBits();
    EXPECT_FALSE(m->mBits);
    EXPECT_FALSE(m->mPalette);
  }
  EXPECT_TRUE(full.mNativeAlphaData);
  EXPECT_FALSE(palettised.mNativeAlphaData);
  full.mTextureData = palettised.mTextureData = nullptr;
}

// The additive loops clamp with min(i, 255); the table they stand for holds
// exactly that.
TEST(MemoryImageTest, SaturationTable) {
  const std::uint8_t* t = GetSaturationTable();
  for (int i = 0; i < 512; ++i) ASSERT_EQ(t[i], std::min(i, 255)) << i;
}

TEST(MemoryImageTest, CreateLeavesThePaletteForm) {
  MemoryImage image = MakeImage(2, 2, {1, 2, 3, 4});
  ASSERT_TRUE(image.Palettize());
  ASSERT_TRUE(image.Create(8, 8));  // larger: the old indices must not be read
  const std::uint32_t* bits = image.GetBits();
  for (int i = 0; i < 64; ++i) EXPECT_EQ(bits[i], 0u);
}

TEST(MemoryImageTest, ReInitRestoresPaletteAndPurge) {
  MemoryImage image = MakeImage(2, 1, {0xFF0000FF, 0xFF00FF00});
  ASSERT_TRUE(image.Palettize());
  image.GetBits();  // drawing takes it out of palette form
  EXPECT_FALSE(image.mPalette);
  image.ReInit();
  EXPECT_TRUE(image.mPalette);
  EXPECT_FALSE(image.mBits);
}

}  // namespace
}  // namespace Vireo
