/*
 * Drives the image loader and writers through files on disk and compares the 0xAARRGGBB pixels
 * that come back. Most tests build pixels or file bytes, write them with ImageLib or the
 * ImageTestFiles encoders, load them by name and compare whole pixel arrays. Damaged files must
 * give null, except that a GIF or JPEG cut inside its picture data still gives an image of full
 * size. The compose colour and the J2K codec are global state: the fixture resets the first after
 * each test, and the codec test loads and frees the second itself.
 */
#include <png.h>

#include <memory>
#include <random>

#include "framework/resources/ImageLib.h"
#include "platform/win32/ModuleTable.h"
#include "tests/framework/resources/ImageTestFiles.h"
#include "tests/framework/resources/TestFolder.h"

namespace {

using ImageTestFiles::GIF;
using Pixels = std::vector<std::uint32_t>;
using Rows = std::vector<std::vector<std::uint8_t>>;

// A null image becomes an empty array, so a failed load shows up as an unequal comparison instead
// of a crash. The size_t cast keeps the pixel count out of int arithmetic.
Pixels PixelsOf(const ImageLib::Image* image) {
  if (!image) return {};
  return Pixels(image->bits, image->bits + static_cast<size_t>(image->width) * image->height);
}

// Takes ownership of the raw pointer that LoadImageFile returns. Passing false for alpha leaves
// out the companion files that AlphaCompanionsMerge covers.
std::unique_ptr<ImageLib::Image> Load(const std::string& name, bool alpha = true) {
  return std::unique_ptr<ImageLib::Image>(ImageLib::LoadImageFile(name, alpha));
}

// Fills all four channels with noise, alpha included. The standard fixes the output of mt19937, so
// a given seed yields the same picture in every run.
std::unique_ptr<ImageLib::Image> MakeImage(int w, int h, std::uint32_t seed) {
  auto image = std::make_unique<ImageLib::Image>();
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and so can't be used
  // in a function that returns one.
  EXPECT_TRUE(image->Allocate(w, h));
  std::mt19937 rng(seed);
  for (int i = 0; i < w * h; ++i) image->bits[i] = static_cast<std::uint32_t>(rng());
  return image;
}

class ImageLibTest : public TestFolder {
 protected:
  void TearDown() override {
    // AlphaCompanionsMerge changes this global. Resetting it here rather than in the test also
    // covers a test that stops early at a failed ASSERT.
    ImageLib::gAlphaComposeColor = 0xFFFFFF;
    TestFolder::TearDown();
  }
};

TEST_F(ImageLibTest, PNGWrittenThenReadIsIdentical) {
  auto image = MakeImage(37, 23, 1);
  ASSERT_TRUE(ImageLib::WritePNGImage("round.png", image.get()));
  auto back = Load("round.png");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 37);
  EXPECT_EQ(back->height, 23);
  // PNG is lossless, so even the random alpha values have to return exactly.
  EXPECT_EQ(PixelsOf(back.get()), PixelsOf(image.get()));
  EXPECT_FALSE(ImageLib::WritePNGImage("no/such/folder/x.png", image.get()));
  // Names written as on Windows reach the folder they name.
  std::filesystem::create_directories("Shots");
  // On a case-sensitive disk both the backslash and the lower-case s have to be mapped to the
  // existing Shots folder.
  EXPECT_TRUE(ImageLib::WritePNGImage("shots\\r.png", image.get()));
  EXPECT_TRUE(ImageLib::WriteJPEGImage("shots\\r.jpg", image.get()));
  EXPECT_TRUE(std::filesystem::exists("Shots/r.png"));
  EXPECT_TRUE(std::filesystem::exists("Shots/r.jpg"));
}

TEST_F(ImageLibTest, PNGColourTypesDepthsAndInterlacing) {
  // A 9x7 picture (odd sizes exercise every interlace pass) in each form.
  const int w = 9, h = 7;
  // The largest value is 8 * 27 + 6 * 5 = 246, so the pattern fits a byte without wrapping.
  auto value = [](int x, int y) { return static_cast<std::uint8_t>(x * 27 + y * 5); };
  struct Case {
    const char* what;
    int colorType, bitDepth;
    bool interlaced;
  } cases[] = {
      {"rgb8", PNG_COLOR_TYPE_RGB, 8, false},     {"rgba8 interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
      {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false}, {"rgb16 interlaced", PNG_COLOR_TYPE_RGB, 16, true},
      {"grey8", PNG_COLOR_TYPE_GRAY, 8, false},   {"grey+alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, true},
      {"grey16", PNG_COLOR_TYPE_GRAY, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The PNG colour type is a set of bits, so its masks tell which channels are stored. The
    // 16-bit RGBA case gives 4 channels of 2 bytes, 8 bytes for a pixel.
    const bool colour = c.colorType & PNG_COLOR_MASK_COLOR, alpha = c.colorType & PNG_COLOR_MASK_ALPHA;
    const int channels = (colour ? 3 : 1) + (alpha ? 1 : 0), bytes = c.bitDepth / 8;
    Rows rows(h);
    Pixels want;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The four channels follow different formulas, so swapped or doubled channels show up in
        // the comparison.
        std::uint8_t v[4] = {value(x, y), static_cast<std::uint8_t>(value(x, y) ^ 0x55),
                             static_cast<std::uint8_t>(255 - value(x, y)), static_cast<std::uint8_t>(x * 28)};
        std::uint8_t samples[4];
        if (colour) {
          samples[0] = v[0], samples[1] = v[1], samples[2] = v[2], samples[3] = v[3];
          // Without alpha in the file the loader has to supply 255. The unsigned 0xFFu makes the
          // whole conditional unsigned, so an alpha of 128 or more can be shifted by 24 without
          // running into the sign bit of an int.
          want.push_back((alpha ? v[3] : 0xFFu) << 24 | v[0] << 16 | v[1] << 8 | v[2]);
        } else {
          samples[0] = v[0], samples[1] = v[3];
          // The multiplication copies the grey level into red, green and blue: 0x1B becomes
          // 0x1B1B1B.
          want.push_back((alpha ? v[3] : 0xFFu) << 24 | v[0] * 0x010101u);
        }
        // Grey sets just the first two samples, and channels is at most 2 there, so the unset ones
        // aren't read. PNG stores 16-bit samples high byte first, which is why the real value goes
        // before the filler.
        for (int ch = 0; ch < channels; ++ch) {
          rows[y].push_back(samples[ch]);
          if (bytes == 2) rows[y].push_back(0x5A);  // low byte, dropped by the 16-to-8 strip
        }
      }
    }
    ASSERT_TRUE(ImageTestFiles::WritePNG("t.png", w, h, c.colorType, c.bitDepth, c.interlaced, rows));
    auto image = Load("t.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(image.get()), want);
  }
}

TEST_F(ImageLibTest, PNGPaletteWithTransparencyAndLowBitGrey) {
  Pixels palette = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF};
  Rows rows = {{0x1B}, {0xE4}};  // 2-bit indices: 0 1 2 3 / 3 2 1 0
  // The two transparency values belong to palette entries 0 and 1, and entries without one are
  // opaque. A fully transparent pixel keeps its palette colour, hence 0x00102030 and not 0.
  ASSERT_TRUE(ImageTestFiles::WritePNG("pal.png", 4, 2, PNG_COLOR_TYPE_PALETTE, 2, false, rows, palette, {0, 128}));
  auto image = Load("pal.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelsOf(image.get()),
            (Pixels{0x00102030, 0x80FF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0x80FF0000, 0x00102030}));
  // 0xA5 is 10100101 with the leftmost pixel in the top bit. The single bits have to be stretched
  // to the full range, 1 to 255 and not to 1.
  ASSERT_TRUE(ImageTestFiles::WritePNG("grey1.png", 8, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0xA5}}));
  image = Load("grey1.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelsOf(image.get()),
            (Pixels{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}));
}

TEST_F(ImageLibTest, DamagedAndHugePNGsGiveNull) {
  auto image = MakeImage(16, 16, 2);
  ASSERT_TRUE(ImageLib::WritePNGImage("ok.png", image.get()));
  std::vector<std::uint8_t> bytes = ReadFile("ok.png");
  // Random pixels hardly compress, so half of the file ends inside the image data. No partial
  // picture is accepted for PNG.
  WriteFile("cut.png", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
  EXPECT_EQ(Load("cut.png"), nullptr);
  WriteFile("empty.png", {});
  EXPECT_EQ(Load("empty.png"), nullptr);
  // Rows wider than 32767 pixels are refused before anything is allocated;
  // a 20000-pixel strip still loads.
  Rows one(1, std::vector<std::uint8_t>(3 * 40000, 0));
  ASSERT_TRUE(ImageTestFiles::WritePNG("wide.png", 40000, 1, PNG_COLOR_TYPE_RGB, 8, false, one));
  EXPECT_EQ(Load("wide.png"), nullptr);
  Rows strip(1, std::vector<std::uint8_t>(3 * 20000, 0));
  ASSERT_TRUE(ImageTestFiles::WritePNG("strip.png", 20000, 1, PNG_COLOR_TYPE_RGB, 8, false, strip));
  EXPECT_NE(Load("strip.png"), nullptr);
}

TEST_F(ImageLibTest, GIFTransparencyInterlaceAndStops) {
  GIF g;
  g.width = 4;
  g.height = 3;
  g.palette = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777};
  for (int i = 0; i < 12; ++i) g.indices.push_back(static_cast<std::uint8_t>(i % 8));
  // Captures by reference, so the palette of g has to stay as it is while the expected pixels are
  // built.
  auto opaque = [&](int i) { return 0xFF000000u | g.palette[i % 8]; };
  Pixels plain;
  for (int i = 0; i < 12; ++i) plain.push_back(opaque(i));

  WriteFile("plain.gif", ImageTestFiles::EncodeGIF(g));
  EXPECT_EQ(PixelsOf(Load("plain.gif").get()), plain);

  GIF t = g;
  t.transparent = 5;
  WriteFile("trans.gif", ImageTestFiles::EncodeGIF(t));
  Pixels trans = plain;
  // The indices run 0 to 7 and then 0 to 3, so index 5 occurs once, at pixel 5. A transparent
  // pixel loses its colour too and becomes 0.
  trans[5] = 0;
  EXPECT_EQ(PixelsOf(Load("trans.gif").get()), trans);

  // With three rows, the pass that starts at row 4 is empty, so row 2 comes before row 1 in the
  // stream. The same file also moves the palette from the global to the local table.
  GIF il = g;
  il.interlaced = true;
  il.localTable = true;
  WriteFile("inter.gif", ImageTestFiles::EncodeGIF(il));
  // Stream rows 0, 1, 2 land on image rows 0, 2, 1.
  Pixels inter(plain.begin(), plain.begin() + 4);
  // Image row 1 shows the third stream row, indices 8 to 11, and image row 2 shows the second.
  inter.insert(inter.end(), plain.begin() + 8, plain.end());
  inter.insert(inter.end(), plain.begin() + 4, plain.begin() + 8);
  EXPECT_EQ(PixelsOf(Load("inter.gif").get()), inter);

  // Two images: the first only. Header and trailer only: null.
  std::vector<std::uint8_t> two = ImageTestFiles::EncodeGIF(g, false);
  GIF second = g;
  second.indices.assign(12, 1);
  std::vector<std::uint8_t> rest = ImageTestFiles::EncodeGIF(second);
  // Skips the second file's 13-byte header and its 8 * 3 = 24 bytes of palette, so its blocks
  // follow the first image directly. The first part was encoded without a trailer, which would
  // have ended the stream before them.
  two.insert(two.end(), rest.begin() + 13 + 24, rest.end());
  WriteFile("two.gif", two);
  EXPECT_EQ(PixelsOf(Load("two.gif").get()), plain);
  WriteFile("bare.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B});
  EXPECT_EQ(Load("bare.gif"), nullptr);

  // Cut in the middle of the data: full size, the rest transparent black.
  std::vector<std::uint8_t> whole = ImageTestFiles::EncodeGIF(g, false);
  // The 12 indices take 15 codes of 4 bits with the clear and end codes, so 8 data bytes. Dropping
  // the terminator and 5 of those leaves a clear code and the indices 0 to 4: pixel 0 is there,
  // pixel 11 never arrives.
  WriteFile("cut.gif", std::vector<std::uint8_t>(whole.begin(), whole.end() - 6));
  auto cut = Load("cut.gif");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->width, 4);
  EXPECT_EQ(cut->height, 3);
  EXPECT_EQ(cut->bits[0], plain[0]);
  EXPECT_EQ(cut->bits[11], 0u);
}

TEST_F(ImageLibTest, GIFRefusesOverrunsAndDrawsBadIndicesTransparent) {
  GIF g;
  g.width = 3;
  g.height = 1;
  g.palette = {0xAA0000, 0x00BB00};
  // Two colours alone would give a minimum code size of 2, where index 6 can't be written as a
  // plain code.
  g.minCodeSize = 3;  // indices up to 7 against a table of 2
  g.indices = {1, 6, 0};
  WriteFile("beyond.gif", ImageTestFiles::EncodeGIF(g));
  EXPECT_EQ(PixelsOf(Load("beyond.gif").get()), (Pixels{0xFF00BB00, 0, 0xFFAA0000}));
  // An empty palette leaves both table flags clear, so no index has a colour and each pixel turns
  // transparent.
  GIF none = g;
  none.palette.clear();
  WriteFile("notable.gif", ImageTestFiles::EncodeGIF(none));
  EXPECT_EQ(PixelsOf(Load("notable.gif").get()), (Pixels{0, 0, 0}));
  // Minimum code sizes above 11 would overrun the code tables.
  std::vector<std::uint8_t> bytes = ImageTestFiles::EncodeGIF(g);
  size_t at = 13 + 6 + 7 + 10;  // header, table, comment, descriptor
  // Guards the offset above: if the encoder's layout changes, the test stops here instead of
  // patching some other byte.
  ASSERT_EQ(bytes[at], 3);
  // Codes start one bit wider than the minimum size. 11 already starts at 12 bits, the widest GIF
  // allows, and 12 would start at 13.
  bytes[at] = 12;
  WriteFile("code12.gif", bytes);
  EXPECT_EQ(Load("code12.gif"), nullptr);
  GIF zero = g;
  zero.width = 0;
  WriteFile("zero.gif", ImageTestFiles::EncodeGIF(zero));
  EXPECT_EQ(Load("zero.gif"), nullptr);
  WriteFile("other.gif", {'G', 'I', 'F', '9', '0', 'a'});
  EXPECT_EQ(Load("other.gif"), nullptr);
}

TEST_F(ImageLibTest, TGAAcceptsOnlyTopLeft32BitWithAlpha) {
  // Builds an uncompressed true-colour file with an 18-byte header and little-endian sizes. The
  // number of pixel bytes is separate from w and h so that a case can supply too few. Descriptor
  // 0x28 combines the top-left origin, 0x20, with 8 alpha bits.
  auto tga = [](int depth, int descriptor, int w, int h, size_t pixelBytes) {
    std::vector<std::uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = static_cast<std::uint8_t>(w), b[13] = static_cast<std::uint8_t>(w >> 8);
    b[14] = static_cast<std::uint8_t>(h), b[15] = static_cast<std::uint8_t>(h >> 8);
    b[16] = static_cast<std::uint8_t>(depth);
    b[17] = static_cast<std::uint8_t>(descriptor);
    for (size_t i = 0; i < pixelBytes; ++i) b.push_back(static_cast<std::uint8_t>(i * 7));
    return b;
  };
  WriteFile("ok.tga", tga(32, 0x28, 2, 1, 8));
  // Pixels are stored blue, green, red, alpha: the bytes 0x00, 0x07, 0x0E, 0x15 read as
  // 0x150E0700.
  EXPECT_EQ(PixelsOf(Load("ok.tga").get()), (Pixels{0x150E0700, 0x312A231C}));
  // Wide strips load up to the 16-bit signed limit.
  WriteFile("wide.tga", tga(32, 0x28, 20000, 1, 80000));
  auto wide = Load("wide.tga");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->width, 20000);
  // The cut case declares 2 * 2 * 4 = 16 pixel bytes and has 12. The last case has all its pixels,
  // so only its width, one above the limit, can refuse it.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } refused[] = {
      {"24-bit", tga(24, 0x20, 2, 1, 6)},
      {"bottom-left origin", tga(32, 0x08, 2, 1, 8)},
      {"pixels cut short", tga(32, 0x28, 2, 2, 12)},
      {"header cut short", std::vector<std::uint8_t>(10, 0)},
      {"no pixels", tga(32, 0x28, 0, 5, 0)},
      {"wider than 32767", tga(32, 0x28, 32768, 1, 32768 * 4)},
  };
  for (const Case& c : refused) {
    WriteFile("bad.tga", c.bytes);
    EXPECT_EQ(Load("bad.tga"), nullptr) << c.what;
  }
}

TEST_F(ImageLibTest, JPEGRoundTripCutFilesAndEmptyFiles) {
  auto image = std::make_unique<ImageLib::Image>();
  ASSERT_TRUE(image->Allocate(64, 48));
  // A smooth gradient loses little in JPEG compression. Red peaks at 252 and green at 235, so
  // neither spills into the next channel. The alpha of 0x12 can't be stored and has to come back
  // as 255.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      image->bits[y * 64 + x] = 0x12000000u | static_cast<std::uint32_t>(x * 4) << 16 | (y * 5) << 8 | 128;
  ASSERT_TRUE(ImageLib::WriteJPEGImage("g.jpg", image.get()));
  auto back = Load("g.jpg");
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->width, 64);
  ASSERT_EQ(back->height, 48);
  // Collects the largest error of the three colour channels, so a bad picture gives one failure
  // instead of thousands.
  int worst = 0;
  for (int i = 0; i < 64 * 48; ++i) {
    EXPECT_EQ(back->bits[i] >> 24, 0xFFu);
    for (int shift : {0, 8, 16})
      worst = std::max(worst, std::abs(static_cast<int>((back->bits[i] >> shift) & 0xFF) -
                                       static_cast<int>((image->bits[i] >> shift) & 0xFF)));
  }
  EXPECT_LE(worst, 12);

  // Cut in the middle of the scan data: libjpeg completes the picture.
  auto noisy = MakeImage(256, 192, 9);
  ASSERT_TRUE(ImageLib::WriteJPEGImage("n.jpg", noisy.get()));
  std::vector<std::uint8_t> bytes = ReadFile("n.jpg");
  // The kept half holds the headers, so the size is known. Noise compresses poorly, which puts the
  // cut well inside the scan data.
  WriteFile("cut.jpg", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
  auto cut = Load("cut.jpg");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->width, 256);
  EXPECT_EQ(cut->height, 192);
  // Neither file has a JPEG header. libjpeg's default error handler ends the process, so these
  // loads also show that its errors are turned into null.
  WriteFile("empty.jpg", {});
  EXPECT_EQ(Load("empty.jpg"), nullptr);
  WriteFile("junk.jpg", Bytes("not a jpeg at all"));
  EXPECT_EQ(Load("junk.jpg"), nullptr);
}

TEST_F(ImageLibTest, ExtensionsPickTheReader) {
  auto a = MakeImage(2, 2, 3), b = MakeImage(2, 2, 4);
  ASSERT_TRUE(ImageLib::WriteJPEGImage("foo.jpg", a.get()));
  ASSERT_TRUE(ImageLib::WritePNGImage("foo.png", b.get()));
  auto none = Load("foo");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->bits[0] >> 24, 0xFFu);  // the JPEG (opaque) was taken first
  EXPECT_EQ(PixelsOf(Load("foo.png").get()), PixelsOf(b.get()));
  // Name and extension are both matched without regard to case.
  EXPECT_EQ(PixelsOf(Load("FOO.PNG").get()), PixelsOf(b.get()));
  // A given extension is binding: foo.jpg and foo.png exist, but neither stands in for foo.bmp.
  EXPECT_EQ(Load("foo.bmp"), nullptr);
  EXPECT_EQ(Load("missing"), nullptr);
}

TEST_F(ImageLibTest, AlphaCompanionsMerge) {
  std::filesystem::create_directories("images");
  auto colour = MakeImage(3, 2, 5), alpha = MakeImage(3, 2, 6), other = MakeImage(4, 2, 7);
  ASSERT_TRUE(ImageLib::WritePNGImage("images/foo.png", colour.get()));
  ASSERT_TRUE(ImageLib::WritePNGImage("images/_foo.png", alpha.get()));
  ASSERT_TRUE(ImageLib::WritePNGImage("images/bar.png", colour.get()));
  ASSERT_TRUE(ImageLib::WritePNGImage("images/_bar.png", other.get()));
  ASSERT_TRUE(ImageLib::WritePNGImage("images/lone_.png", alpha.get()));
  ASSERT_TRUE(ImageLib::WritePNGImage("images/_only.png", alpha.get()));

  Pixels merged;
  // The companion's lowest byte, its blue, replaces the alpha of the colour picture: colour
  // 0x11223344 with companion 0x55667788 gives 0x88223344.
  for (int i = 0; i < 6; ++i) merged.push_back((colour->bits[i] & 0xFFFFFF) | (alpha->bits[i] & 0xFF) << 24);
  EXPECT_EQ(PixelsOf(Load("images\\foo.png").get()), merged);
  // Without the alpha step the picture keeps the alpha from its own file.
  EXPECT_EQ(PixelsOf(Load("images\\foo.png", false).get()), PixelsOf(colour.get()));
  EXPECT_EQ(PixelsOf(Load("images\\bar.png").get()), PixelsOf(colour.get()));  // other size: ignored

  Pixels white, magenta;
  for (int i = 0; i < 6; ++i) {
    white.push_back((alpha->bits[i] & 0xFF) << 24 | 0xFFFFFF);
    magenta.push_back((alpha->bits[i] & 0xFF) << 24 | 0xFF00FF);
  }
  // Only the companion exists here, so the picture is the compose colour throughout, with the
  // companion's blue as alpha.
  EXPECT_EQ(PixelsOf(Load("images\\only.png").get()), white);
  // Stays set to the end of the test, so the check of lone_.png expects this colour too.
  ImageLib::gAlphaComposeColor = 0xFF00FF;
  EXPECT_EQ(PixelsOf(Load("images\\only.png").get()), magenta);
  // Without an extension the "_" after the name is tried as well.
  EXPECT_EQ(PixelsOf(Load("images/lone").get()), magenta);
}

TEST_F(ImageLibTest, J2KThroughTheCodecModule) {
  const int w = 13, h = 9;
  Pixels rgb;
  // The mask is needed from i = 85 on, where the product outgrows 24 bits.
  for (int i = 0; i < w * h; ++i) rgb.push_back(static_cast<std::uint32_t>(i * 0x030507) & 0xFFFFFF);
  ASSERT_TRUE(ImageTestFiles::WriteJ2K("pic.j2k", w, h, rgb, false));
  ASSERT_TRUE(ImageTestFiles::WriteJ2K("pic.jp2", w, h, rgb, true));
  Pixels want;
  for (std::uint32_t c : rgb) want.push_back(0xFF000000u | c);

  // Freeing first makes the null below independent of any earlier load. It also means that
  // FreeJ2KCodec has to cope with no codec being loaded, as it does again at the end.
  ImageLib::FreeJ2KCodec();
  EXPECT_EQ(Load("pic.j2k"), nullptr);  // no codec library loaded
  ImageLib::LoadJ2KCodec();
  EXPECT_EQ(PixelsOf(Load("pic.j2k").get()), want);
  EXPECT_EQ(PixelsOf(Load("pic.jp2").get()), want);
  // The codec is loaded at this point, so null can only come from the broken content.
  WriteFile("junk.j2k", Bytes("\xFF\x4F\xFF\x51 broken"));
  EXPECT_EQ(Load("junk.j2k"), nullptr);

  // A codec without one of its entry points is freed for good.
  ImageLib::FreeJ2KCodec();
  win32::HideExport("j2k-codec.dll", "_J2K_Decode@20", true);
  ImageLib::LoadJ2KCodec();
  EXPECT_EQ(Load("pic.j2k"), nullptr);
  // Making the export visible again isn't enough: the codec stays unloaded until LoadJ2KCodec runs
  // once more.
  win32::ShowAllModules();
  EXPECT_EQ(Load("pic.j2k"), nullptr);
  ImageLib::LoadJ2KCodec();
  EXPECT_EQ(PixelsOf(Load("pic.j2k").get()), want);
  ImageLib::FreeJ2KCodec();
  // Now the whole library is missing. Loading has to fail quietly and leave J2K files unreadable.
  win32::HideModule("j2k-codec.dll", true);
  ImageLib::LoadJ2KCodec();
  EXPECT_EQ(Load("pic.j2k"), nullptr);
  win32::ShowAllModules();
  ImageLib::FreeJ2KCodec();
}

}  // namespace
