/*
 * Checks how an image is cut into texture pieces, which texel format the pieces get, and how
 * pixels travel to the textures and back. The layout tests need no device and write their limits
 * straight into the shared gD3D. The others upload through PrepareImageTextures and look at the
 * image's mTextureData; some then drop the image's own pixels, so that the next GetBits has to
 * read the textures. Failures are armed just before the call meant to meet them.
 */
#include <cstring>

#include "framework/directx/TextureData.h"
#include "framework/directx/TextureFormat.h"
#include "tests/framework/directx/D3DFixture.h"

namespace Vireo::test {
namespace {

using TextureDataTest = D3DFixture;

// The limits are global and stay set after the caller ends, so each layout case sets its own
// before laying out.
void SetLimits(int min, int max, int aspect) {
  gD3D.minTextureWidth = gD3D.minTextureHeight = min;
  gD3D.maxTextureWidth = gD3D.maxTextureHeight = max;
  gD3D.maxAspectRatio = aspect;
}

TEST(PieceSizeTableTest, RegularPiecesWasteLittle) {
  // The result may be smaller than the length, the rest being left to further pieces. 200 takes
  // 256 and wastes 56, but 400 takes 128 because 512 would waste 112. A length of 0 still gives 1.
  const int cases[][2] = {{0, 1},    {1, 1},     {100, 128}, {129, 128}, {200, 256}, {400, 128},  {448, 512},
                          {600, 64}, {640, 512}, {700, 128}, {768, 512}, {800, 256}, {960, 1024}, {1023, 1024}};
  for (const auto& c : cases) EXPECT_EQ(TextureData::PieceSizeTable(c[0]), c[1]) << c[0];
}

TEST(LayoutTest, GridsEdgesAndSpans) {
  // In the first case 800 = 3 * 256 + 32 gives 4 columns, the last 32 wide, and 600 = 9 * 64 + 24
  // gives 10 rows, the last rounded up to 32. The spans count full pieces: 800 / 256 = 3.125 and
  // 600 / 64 = 9.375.
  struct Case {
    const char* name;
    int width, height, aspect;
    std::uint32_t flags;
    int pw, ph, cols, rows, rightW, bottomH, cornerW, cornerH;
    float maxU, maxV;
  } cases[] = {
      {"800x600", 800, 600, 8, 0, 256, 64, 4, 10, 32, 32, 32, 32, 3.125f, 9.375f},
      {"minsubdivide", 800, 600, 8, TextureFlag_FewestPieces, 1024, 1024, 1, 1, 1024, 1024, 1024, 1024, 0.78125f,
       0.5859375f},
      {"aspect 1 squares", 800, 600, 1, 0, 256, 256, 4, 3, 256, 256, 256, 256, 3.125f, 2.34375f},
      {"wider than 1024", 1500, 100, 65536, 0, 1024, 128, 2, 1, 512, 128, 512, 128, 1.46484375f, 0.78125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLimits(1, 1024, c.aspect);
    MemoryImage image;
    image.Create(c.width, c.height);
    TextureData data;
    data.mImageFlags = c.flags;
    data.LayOutPieces(&image);
    EXPECT_EQ(data.mTexPieceWidth, c.pw);
    EXPECT_EQ(data.mTexPieceHeight, c.ph);
    EXPECT_EQ(data.mTexVecWidth, c.cols);
    EXPECT_EQ(data.mTexVecHeight, c.rows);
    ASSERT_EQ(data.mTextures.size(), static_cast<size_t>(c.cols * c.rows));
    // Pieces are stored row by row, so cols - 1 is the right end of the first row and (rows - 1) *
    // cols the left end of the last.
    EXPECT_EQ(data.mTextures[static_cast<size_t>(c.cols - 1)].mWidth, c.rightW);
    EXPECT_EQ(data.mTextures[static_cast<size_t>((c.rows - 1) * c.cols)].mHeight, c.bottomH);
    EXPECT_EQ(data.mTextures.back().mWidth, c.cornerW);
    EXPECT_EQ(data.mTextures.back().mHeight, c.cornerH);
    EXPECT_FLOAT_EQ(data.mMaxTotalU, c.maxU);
    EXPECT_FLOAT_EQ(data.mMaxTotalV, c.maxV);
  }
}

TEST_F(TextureDataTest, FormatChoice) {
  struct Case {
    const char* name;
    std::uint32_t pixel;
    std::uint32_t flags;
    unsigned deviceFormats;
    bool palettise;
    int format;
  } cases[] = {
      {"opaque", 0xFF102030, 0, kD3DTexAll, false, TextureFormat_R5G6B5},
      {"opaque, a8r8g8b8 asked", 0xFF102030, TextureFlag_A8R8G8B8, kD3DTexAll, false, TextureFormat_A8R8G8B8},
      {"translucent", 0x80102030, 0, kD3DTexAll, false, TextureFormat_A8R8G8B8},
      {"translucent, a4r4g4b4 asked", 0x80102030, TextureFlag_A4R4G4B4, kD3DTexAll, false, TextureFormat_A4R4G4B4},
      {"no 32-bit textures", 0x80102030, 0, kD3DTexA4R4G4B4 | kD3DTexR5G6B5, false, TextureFormat_A4R4G4B4},
      {"palettised", 0x80102030, 0, kD3DTexAll, true, TextureFormat_Palette8},
  };
  // Opaque images get 16-bit texels unless 32 bits are asked for. Translucent ones get 32 bits
  // unless 4-4-4-4 is asked for or is all the device has with alpha. A palette goes before both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    D3DDeviceSettings s;
    s.formats = c.deviceFormats;
    D3DSetDeviceSettings(s);
    DDInterface& dd = Display3D(false);
    auto image = Image(16, 16, c.pixel);
    image->mTextureFlags = c.flags;
    if (c.palettise) {
      ASSERT_TRUE(image->Palettize());
    }
    ASSERT_TRUE(dd.mD3DInterface->PrepareImageTextures(image.get()));
    EXPECT_EQ(image->mTextureData->mPixelFormat, c.format);
    // Destroying the image must also take it out of the interface's set, or the set would keep a
    // pointer to a dead image.
    image.reset();
    EXPECT_TRUE(dd.mD3DInterface->mImageSet.empty());
  }
}

TEST_F(TextureDataTest, EdgesRepeatAndAChangeReusesThePieces) {
  DDInterface& dd = Display3D(false);
  auto image = Image(100, 100, 0xFF000000);
  std::uint32_t* bits = image->GetBits();
  // Each pixel holds its own position, y in green and x in blue, so a texel tells where it came
  // from: (99, 5) is 0xFF000563.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) bits[y * 100 + x] = 0xFF000000u | static_cast<std::uint32_t>(y << 8 | x);
  image->BitsChanged();
  // Without this flag the opaque image would go to R5G6B5, which drops the low bits that tell
  // neighbouring pixels apart.
  image->mTextureFlags = TextureFlag_A8R8G8B8;
  ASSERT_TRUE(dd.mD3DInterface->PrepareImageTextures(image.get()));
  TextureData* data = image->mTextureData;
  ASSERT_EQ(data->mTextures.size(), 1u);
  IDirectDrawSurface7* piece = data->mTextures[0].mTexture;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(piece->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(desc.dwWidth, 128u);
  auto texel = [&](int x, int y) {
    std::uint32_t t;
    std::memcpy(&t, static_cast<char*>(desc.lpSurface) + y * desc.lPitch + x * 4, 4);
    return t;
  };
  EXPECT_EQ(texel(99, 5), 0xFF000563u);
  // The image fills 100 of the piece's 128 texels each way. The column and row just past it repeat
  // the last ones of the image.
  EXPECT_EQ(texel(100, 5), texel(99, 5));
  EXPECT_EQ(texel(40, 100), texel(40, 99));
  piece->Unlock(nullptr);
  EXPECT_EQ(data->mTexMemSize, 128 * 128 * 4);

  image->GetBits()[0] = 0xFFFFFFFF;
  image->BitsChanged();
  ASSERT_TRUE(dd.mD3DInterface->PrepareImageTextures(image.get()));
  // The same surface is still in place, so the changed pixels went into the existing piece instead
  // of a new one.
  EXPECT_EQ(image->mTextureData->mTextures[0].mTexture, piece);
}

TEST_F(TextureDataTest, TexelsReadBackIntoTheImage) {
  struct Case {
    std::uint32_t flags;
    std::uint32_t pixel, readBack;
  } cases[] = {
      {TextureFlag_A4R4G4B4, 0x88FF00AA, 0x80F000A0},  // texel 0x8F0A
      {TextureFlag_A8R8G8B8, 0x12345678, 0x12345678},
      {0, 0xFFFFFFFF, 0xFFF8FCF8},  // R5G6B5
  };
  // Channels come back with their lost low bits as zero, not stretched to the full range: a 4-bit
  // F returns as F0, and white through 5-6-5 returns as F8, FC, F8.
  for (const Case& c : cases) {
    DDInterface& dd = Display3D(false);
    auto image = Image(70, 3, c.pixel);
    image->mTextureFlags = c.flags;
    ASSERT_TRUE(dd.mD3DInterface->PrepareImageTextures(image.get()));
    // A purge drops the image's own pixels once the textures hold them; the
    // next read brings them back from the textures.
    image->PurgeBits();
    EXPECT_EQ(image->mBits, nullptr);
    const std::uint32_t* bits = image->GetBits();
    EXPECT_EQ(bits[0], c.readBack);
    // The last pixel of the 70 by 3 image, index 209. It comes out wrong if the texture's row
    // length is taken for the image's.
    EXPECT_EQ(bits[69 + 2 * 70], c.readBack);
  }
}

TEST_F(TextureDataTest, AReadBackThatFailsPartWayLeavesEveryPixelZero) {
  D3DDeviceSettings s;
  s.maxAspect = 8;
  D3DSetDeviceSettings(s);
  DDInterface& dd = Display3D(false);
  auto image = Image(300, 4, 0xFF123456);
  image->mTextureFlags = TextureFlag_A8R8G8B8;
  ASSERT_TRUE(dd.mD3DInterface->PrepareImageTextures(image.get()));
  ASSERT_EQ(image->mTextureData->mTextures.size(), 2u);
  image->PurgeBits();
  ASSERT_EQ(image->mBits, nullptr);
  // The first piece reads back, the second cannot be locked.
  DDrawFailNext("Surface::Lock", DDERR_SURFACELOST, 1);
  const std::uint32_t* bits = image->GetBits();
  for (int i = 0; i < 300 * 4; ++i) ASSERT_EQ(bits[i], 0u) << i;
  // The word after the last of the 1200 pixels holds a marker, which shows that clearing the
  // pixels stopped at their end.
  EXPECT_EQ(bits[300 * 4], 0x4BEEFADEu);
}

TEST_F(TextureDataTest, AFailedFirstUploadKeepsThePixelsOfAPurgedImage) {
  DDInterface& dd = Display3D(false);
  auto image = Image(8, 8, 0xFF336699);
  // The purge is already requested when the upload fails. Carrying it out then would destroy the
  // only copy of the pixels.
  image->mPurgeRequested = true;
  DDrawFailNext("DirectDraw::CreateSurface", DDERR_OUTOFVIDEOMEMORY);
  EXPECT_FALSE(dd.mD3DInterface->PrepareImageTextures(image.get()));
  ASSERT_NE(image->mBits, nullptr);
  EXPECT_EQ(image->mBits[0], 0xFF336699u);
  // The next draw retries; once the textures hold the pixels, the purge runs.
  EXPECT_TRUE(dd.mD3DInterface->PrepareImageTextures(image.get()));
  EXPECT_EQ(image->mBits, nullptr);
  // Five, six and five bits survive: 33 becomes 30, 66 becomes 64 and 99 becomes 98.
  EXPECT_EQ(image->GetBits()[0], 0xFF306498u);  // through R5G6B5
}

TEST_F(TextureDataTest, APaletteThatCannotBeMadeNarrowsTheFormats) {
  DDInterface& dd = Display3D(false);
  auto image = Image(8, 8, 0x80FF0000);
  ASSERT_TRUE(image->Palettize());
  DDrawFailNext("DirectDraw::CreatePalette", DDERR_OUTOFMEMORY);
  ASSERT_TRUE(dd.mD3DInterface->PrepareImageTextures(image.get()));
  EXPECT_EQ(image->mTextureData->mPixelFormat, TextureFormat_A8R8G8B8);
  // The palette format is struck from the shared gD3D, not just passed over for this image. The
  // upload itself still succeeds, in 32 bits because the pixel is translucent.
  EXPECT_EQ(gD3D.supportedFormats & TextureFormat_Palette8, 0);
}

}  // namespace
}  // namespace Vireo::test
