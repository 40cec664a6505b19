// The worked pixel values of the software rasterisers, bit for bit: fills,
// lines, the blit paths, rotated drawing and stretched drawing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"

namespace Vireo {
namespace {

using Pixels = std::vector<std::uint32_t>;

// A w x h image filled with one pixel; opaque says whether its alpha flags are
// committed as "no transparency" (the run path of the normal blit needs that).
struct Img : MemoryImage {
  Img(int w, int h, std::uint32_t fill) : MemoryImage(nullptr) {
    SetBits(Pixels(static_cast<std::size_t>(w) * h, fill).data(), w, h);
  }
  // Pixels are stored row by row, so (x, y) sits at y * mWidth + x. Nothing checks the range: x
  // must stay in 0..mWidth - 1, or the read lands on a pixel of a neighbouring row.
  std::uint32_t At(int x, int y) { return GetBits()[y * mWidth + x]; }
  Pixels Row(int y) {
    const std::uint32_t* b = GetBits() + y * mWidth;
    return Pixels(b, b + mWidth);
  }
};

// One table row. run builds its own images, draws, and returns the pixels of interest; expected
// lists them in the same order. Some cases append a flag or a counter as an extra element, so not
// every value is a colour.
struct Case {
  const char* name;
  std::function<Pixels()> run;
  Pixels expected;
};

// Larger than every destination drawn with it here, so it cuts nothing and only the image bounds
// limit the drawing.
const Rect kClip(0, 0, 100, 100);

// Turns pixels into eight-digit AARRGGBB groups, so that a failed comparison shows the channels
// instead of decimal numbers. Each group needs nine characters and a terminator, which fits buf.
std::string Hex(const Pixels& p) {
  std::string s;
  char buf[16];
  for (std::uint32_t v : p) {
    std::snprintf(buf, sizeof buf, "%08X ", v);
    s += buf;
  }
  return s;
}

const Case kFillsAndLines[] = {
    {"translucent white fill over transparent",
     [] {
       // The alpha becomes exactly 80, but the colour loses one step: FE is 255 * 255 >> 8 = 254.
       Img d(1, 1, 0);
       d.FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255, 128), 0);
       return Pixels{d.At(0, 0)};
     },
     {0x80FEFEFE}},
    {"translucent white fill over opaque black, additive mode fills normally",
     [] {
       Img d(2, 1, 0xFF000000);
       d.FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255, 128), 0);
       d.FillRect(Rect(1, 0, 1, 1), Color(255, 255, 255, 128), 1);
       return d.Row(0);
     },
     {0xFF7F7F7F, 0xFF7F7F7F}},
    {"opaque fill is exact",
     [] {
       Img d(1, 1, 0x80808080);
       d.FillRect(Rect(0, 0, 1, 1), Color(0x12, 0x34, 0x56), 0);
       return Pixels{d.At(0, 0)};
     },
     {0xFF123456}},
    {"diagonal opaque white line draws FE, a horizontal one is a fill",
     [] {
       // The first line starts on row 1 and goes down, so it never touches row 0, where the
       // horizontal one is drawn. Both results can therefore be read from one image.
       Img d(4, 4, 0);
       d.DrawLine(0, 1, 3, 3, Color::White, 0);
       d.DrawLine(0, 0, 3, 0, Color::White, 0);
       return Pixels{d.At(0, 1), d.At(3, 3), d.At(0, 0), d.At(3, 0)};
     },
     {0xFFFEFEFE, 0xFFFEFEFE, 0xFFFFFFFF, 0xFFFFFFFF}},
    {"translucent red line over opaque white",
     [] {
       // The two products are shifted down separately before they are added. Red gives (255 * 128
       // >> 8) + (255 * 128 >> 8) = 127 + 127 = FE, not FF; green and blue get only the
       // destination's 127 = 7F.
       Img d(3, 3, 0xFFFFFFFF);
       d.DrawLine(0, 0, 2, 2, Color(255, 0, 0, 128), 0);
       return Pixels{d.At(1, 1)};
     },
     {0xFFFE7F7F}},
    {"additive translucent white line over a transparent grey",
     [] {
       // White at alpha 128 adds 80 to each channel, so 40 becomes C0, and the alpha goes from 00
       // to FF. The pixel at (2, 1) is off the diagonal and shows that the neighbours stay
       // untouched.
       Img d(3, 3, 0x00404040);
       d.DrawLine(0, 0, 2, 2, Color(255, 255, 255, 128), 1);
       return Pixels{d.At(1, 1), d.At(2, 1)};
     },
     {0xFFC0C0C0, 0x00404040}},
    {"line from (0, 0) to (3, 1) plots (0,0) (1,0) (2,1) (3,1)",
     [] {
       Img d(4, 2, 0);
       d.DrawLine(0, 0, 3, 1, Color::White, 0);
       Pixels p = d.Row(0);
       for (std::uint32_t v : d.Row(1)) p.push_back(v);
       return p;
     },
     {0xFFFEFEFE, 0xFFFEFEFE, 0, 0, 0, 0, 0xFFFEFEFE, 0xFFFEFEFE}},
    {"anti-aliased line (0, 0) to (4, 1): weights 255, 191 | 64, 127 | 128, 63 | 192, and the end with the last",
     [] {
       // A weight w leaves 255 * w >> 8 on black: 191 gives 190 = BE and 64 gives 63 = 3F. In
       // columns 1 to 3 the two weights add up to 255. The end pixel (4, 1) reuses the last upper
       // weight, 63, which gives 3E, and (4, 0) stays black.
       Img d(5, 2, 0xFF000000);
       d.DrawLineAA(0, 0, 4, 1, Color::White, 0);
       Pixels p = d.Row(0);
       for (std::uint32_t v : d.Row(1)) p.push_back(v);
       return p;
     },
     {0xFFFEFEFE, 0xFFBEBEBE, 0xFF7E7E7E, 0xFF3E3E3E, 0xFF000000, 0xFF000000, 0xFF3F3F3F, 0xFF7F7F7F, 0xFFBFBFBF,
      0xFF3E3E3E}},
    {"anti-aliased line in additive mode draws nothing",
     [] {
       Img d(4, 4, 0xFF102030);
       d.DrawLineAA(0, 0, 3, 2, Color::White, 1);
       return Pixels{d.At(0, 0), d.At(1, 1), d.At(3, 2)};
     },
     {0xFF102030, 0xFF102030, 0xFF102030}},
    {"a steep anti-aliased line walking left in column 0 never wraps onto the row above's last pixel",
     [] {
       // Its error term starts high, so it steps one column left of its end
       // points on the way down: that column is outside the image.
       Img d(2, 45, 0xFF000000);
       d.DrawLineAA(0.68448782125073748, 21.939585206523695, 0.094672150771988442, 37.877315388202028, Color::White, 0);
       Pixels column;
       // In a two-pixel-wide image, column -1 of row y has index 2y - 1, which is column 1 of row
       // y - 1. A stray write to the left would therefore show up in this column, so all 45 pixels
       // must stay black.
       for (int y = 0; y < 45; ++y) column.push_back(d.At(1, y));
       return column;
     },
     Pixels(45, 0xFF000000)},
    {"coverage bytes 255, 0, 255 change the first and third pixels",
     [] {
       Img d(3, 1, 0xFF000000);
       const Span span{0, 0, 3};
       const unsigned char cov[3] = {255, 0, 255};
       // The span is given as row, start column and width. The arguments after the coverage bytes
       // are the map's origin and size, here the whole 3 x 1 image. Full coverage still blends, so
       // white arrives as FE.
       d.FillScanLinesWithCoverage(&span, 1, Color::White, 0, cov, 0, 0, 3, 1);
       return d.Row(0);
     },
     {0xFFFEFEFE, 0xFF000000, 0xFFFEFEFE}},
};

// Normal and additive blits of one source pixel onto one destination pixel.
Pixels BlitOne(std::uint32_t dst, bool dstOpaque, std::uint32_t src, const Color& color, int mode,
               bool srcHasAlpha = true) {
  Img d(1, 1, dst);
  // The alpha flags, and not just the pixel value, select the path: the "over path" cases need a
  // destination marked as having alpha.
  if (!dstOpaque) d.SetImageMode(true, true);
  Img s(1, 1, src);
  // The flags are set by hand so that the same pixel can be tried both ways. For 80404040 added to
  // 10, a source with alpha gives 10 + (40 * 80 >> 8) = 30 in hex, and one without gives 10 + 40 =
  // 50.
  s.mForced = true;
  s.mHasAlpha = srcHasAlpha;
  d.Blt(&s, 0, 0, Rect(0, 0, 1, 1), color, mode);
  return Pixels{d.At(0, 0)};
}

// In the saturating case each channel adds 80 * 80 >> 8 = 40 in hex, and C0 + 40 passes FF and
// stops there. In the clamped case the green factor -5 becomes 0, so green stays 10 while red and
// blue gain 3F.
const Case kBlits[] = {
    {"run path: translucent red onto opaque blue",
     [] { return BlitOne(0xFF0000FF, true, 0x80FF0000, Color::White, 0); },
     {0xFF7F007F}},
    {"over path: translucent red onto transparent",
     [] { return BlitOne(0, false, 0x80FF0000, Color::White, 0); },
     {0x80FE0000}},
    {"over path: opaque white onto a destination with alpha",
     [] { return BlitOne(0, false, 0xFFFFFFFF, Color::White, 0); },
     {0xFFFEFEFE}},
    {"run path: opaque white is copied",
     [] { return BlitOne(0xFF000000, true, 0xFFFFFFFF, Color::White, 0); },
     {0xFFFFFFFF}},
    {"grey colourised path",
     [] { return BlitOne(0xFF000000, true, 0xFFFFFFFF, Color(128, 128, 128), 0); },
     {0xFF7E7F7E}},
    {"colourised path", [] { return BlitOne(0xFF000000, true, 0xFFFFFFFF, Color(255, 128, 0), 0); }, {0xFFFD7F00}},
    {"additive, source with alpha",
     [] { return BlitOne(0xFF101010, true, 0x80404040, Color::White, 1, true); },
     {0xFF303030}},
    {"additive, source without alpha adds its colour whole",
     [] { return BlitOne(0xFF101010, true, 0x80404040, Color::White, 1, false); },
     {0xFF505050}},
    {"additive saturates and keeps the destination's alpha",
     [] { return BlitOne(0x20C0C0C0, false, 0x80808080, Color::White, 1, true); },
     {0x20FFFFFF}},
    {"additive with a colour: premultiplied by its alpha",
     [] { return BlitOne(0xFF101010, true, 0xFF404040, Color(255, 255, 255, 128), 1, false); },
     {0xFF303030}},
    {"additive with a colour outside 0..255 is clamped",
     [] { return BlitOne(0xFF101010, true, 0xFF404040, Color(100000, -5, 255, 300), 1, false); },
     {0xFF4F104F}},
    {"additive from a source changed since its flags were committed; the flags stay as they were",
     [] {
       Img d(1, 1, 0xFF101010);
       Img s(1, 1, 0x80404040);
       s.BitsChanged();
       d.Blt(&s, 0, 0, Rect(0, 0, 1, 1), Color::White, 1);
       // The second element is 1 only if both flags are still set after the blit, so drawing from
       // a changed source must not recompute them. The 30 shows that the source's alpha was
       // applied.
       return Pixels{d.At(0, 0), static_cast<std::uint32_t>(s.mBitsDirty && s.mHasAlpha)};
     },
     {0xFF303030, 1}},
    {"draw mode 2 draws nothing", [] { return BlitOne(0xFF101010, true, 0xFFFFFFFF, Color::White, 2); }, {0xFF101010}},
};

// A rotated (here unrotated) draw of a 4 x 4 source of one pixel.
Pixels RotateOne(std::uint32_t dst, std::uint32_t src, const Color& color, int mode) {
  Img d(8, 8, dst);
  Img s(4, 4, src);
  d.BltRotated(&s, 2, 2, Rect(0, 0, 4, 4), kClip, color, mode, 0.0, 0, 0);
  // The picture covers 2..5 both ways, and its outer columns and last row are not drawn. (3, 3)
  // lies inside that border, so it always shows a drawn texel.
  return Pixels{d.At(3, 3)};
}

// Filtering takes one step off the coverage. A source alpha of FC arrives as 251, is written with
// alpha FF, and leaves 255 * 251 >> 8 = 250 = FA; FB arrives as 250 and keeps a translucent alpha
// on an empty destination.
const Case kRotated[] = {
    {"angle 0: an opaque white texel arrives with weight 254",
     [] { return RotateOne(0, 0xFFFFFFFF, Color::White, 0); },
     {0xFFFDFDFD}},
    {"angle 0 leaves out the first and last columns and the last row",
     [] {
       Img d(8, 8, 0);
       Img s(4, 4, 0xFFFFFFFF);
       d.BltF(&s, 2, 2, Rect(0, 0, 4, 4), kClip, Color::White, 0);
       // Row 2 shows the columns: source columns 0 and 3 would land on x = 2 and x = 5, which stay
       // 0. The two pixels added below show the rows: y = 4 is drawn, y = 5 is not.
       Pixels p = d.Row(2);
       p.push_back(d.At(3, 4));
       p.push_back(d.At(3, 5));
       return p;
     },
     {0, 0, 0, 0xFFFDFDFD, 0xFFFDFDFD, 0, 0, 0, 0xFFFDFDFD, 0}},
    {"coverage 251 is written opaque", [] { return RotateOne(0, 0xFCFFFFFF, Color::White, 0); }, {0xFFFAFAFA}},
    {"coverage 250 is composited", [] { return RotateOne(0, 0xFBFFFFFF, Color::White, 0); }, {0xF9FEFEFE}},
    {"fully transparent texels leave the destination",
     [] { return RotateOne(0x12345678, 0x00FFFFFF, Color::White, 0); },
     {0x12345678}},
    {"colourised rotation",
     [] { return RotateOne(0xFF000000, 0xFFFFFFFF, Color(255, 255, 255, 128), 0); },
     {0xFF7E7E7E}},
    {"additive rotation keeps the destination's alpha",
     [] { return RotateOne(0x40101010, 0xFF404040, Color::White, 1); },
     {0x404F4F4F}},
};

const Case kStretched[] = {
    {"enlarging 2 x 1 to 3 x 1: weights 257 | 128 and 129 | 257",
     [] {
       Img d(3, 1, 0);
       MemoryImage s(nullptr);
       const Pixels p{0xFF000000, 0xFFFFFFFF};
       s.SetBits(p.data(), 2, 1);
       // The middle pixel lies halfway, so white gets weight 129 of 257: 255 * 129 >> 8 = 128, and
       // compositing at alpha 255 makes it 128 * 255 >> 8 = 127 = 7F. The last argument, false,
       // selects the filtered form.
       d.StretchBlt(&s, Rect(0, 0, 3, 1), Rect(0, 0, 2, 1), kClip, Color::White, 0, false);
       return d.Row(0);
     },
     {0xFF000000, 0xFF7F7F7F, 0xFFFEFEFE}},
    {"shrinking 4 to 2 averages pairs with weight 128 each",
     [] {
       Img d(2, 1, 0);
       MemoryImage s(nullptr);
       const Pixels p{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF};
       s.SetBits(p.data(), 4, 1);
       // Each pair gives 255 * 128 >> 8 = 127, and compositing takes that to 127 * 255 >> 8 = 126
       // = 7E.
       d.StretchBlt(&s, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), kClip, Color::White, 0, false);
       return d.Row(0);
     },
     {0xFF7E7E7E, 0xFF7E7E7E}},
    {"the filtered stretch ignores colour and mode",
     [] {
       Img d(2, 1, 0);
       MemoryImage s(nullptr);
       const Pixels p{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF};
       s.SetBits(p.data(), 4, 1);
       d.StretchBlt(&s, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), kClip, Color(1, 2, 3, 4), 1, false);
       return d.Row(0);
     },
     {0xFF7E7E7E, 0xFF7E7E7E}},
    {"fast stretch: nearest pixel composited, channel form",
     [] {
       Img d(4, 1, 0xFF0000FF);
       MemoryImage s(nullptr);
       const Pixels p{0x80FF0000, 0xFFFFFFFF};
       s.SetBits(p.data(), 2, 1);
       // Each source pixel covers two destination pixels without any mixing between them. Even the
       // opaque white is composited rather than copied, hence FE.
       d.StretchBlt(&s, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), kClip, Color::White, 0, true);
       return d.Row(0);
     },
     {0xFF7F007F, 0xFF7F007F, 0xFFFEFEFE, 0xFFFEFEFE}},
    {"fast stretch with a colour draws nothing",
     [] {
       Img d(2, 1, 0xFF0000FF);
       Img s(1, 1, 0xFFFFFFFF);
       const int before = d.mChangeCount;
       d.StretchBlt(&s, Rect(0, 0, 2, 1), Rect(0, 0, 1, 1), kClip, Color(255, 0, 0), 0, true);
       Pixels p = d.Row(0);
       // The change count still goes up by one although no pixel changed, unlike the ignored blits
       // in NothingChangesForAnIgnoredBlit.
       p.push_back(static_cast<std::uint32_t>(d.mChangeCount - before));
       return p;
     },
     {0xFF0000FF, 0xFF0000FF, 1}},
};

void RunCases(const Case* begin, const Case* end) {
  // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the name tells
  // which one failed.
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(Hex(c->run()), Hex(c->expected)) << c->name;
}

TEST(MemoryImagePixelTest, FillsAndLines) { RunCases(std::begin(kFillsAndLines), std::end(kFillsAndLines)); }
TEST(MemoryImagePixelTest, Blits) { RunCases(std::begin(kBlits), std::end(kBlits)); }
TEST(MemoryImagePixelTest, Rotated) { RunCases(std::begin(kRotated), std::end(kRotated)); }
TEST(MemoryImagePixelTest, Stretched) { RunCases(std::begin(kStretched), std::end(kStretched)); }

TEST(MemoryImagePixelTest, NothingChangesForAnIgnoredBlit) {
  Img d(2, 2, 0xFF000000);
  Img s(2, 2, 0xFFFFFFFF);
  // Read after the images are filled, so that only the calls below can move it.
  const int before = d.mChangeCount;
  d.Blt(&s, 0, 0, Rect(0, 0, 2, 2), Color::White, 2);
  EXPECT_EQ(d.mChangeCount, before);
  // Bounds entirely outside the clip: nothing drawn, change count unchanged.
  d.BltRotated(&s, 50, 50, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Color::White, 0, 0.3, 1, 1);
  EXPECT_EQ(d.mChangeCount, before);
  // The source is marked as drawn even though neither call changed a pixel.
  EXPECT_TRUE(s.mDrawn);
}

TEST(MemoryImagePixelTest, StretchRects) {
  FRect src;
  Rect dest;
  // The arguments are source, clip and destination. 50 source pixels spread over 100 make 0.5 per
  // destination pixel, so cutting 25 on the left moves the source start to 12.5 and leaves 75 *
  // 0.5 = 37.5 of its width.
  ASSERT_TRUE(
      MemoryImage::GetStretchBltRects(Rect(0, 0, 50, 50), Rect(25, 0, 100, 100), Rect(0, 0, 100, 100), &src, &dest));
  EXPECT_EQ(dest, Rect(25, 0, 75, 100));
  EXPECT_EQ(src, FRect(12.5, 0, 37.5, 50));
  // Mirrored, the left edge of the destination shows the right end of the source. The same cut
  // therefore shortens the source at its far end, and its start stays at 0.
  ASSERT_TRUE(MemoryImage::GetStretchBltMirrorRects(Rect(0, 0, 50, 50), Rect(25, 0, 100, 100), Rect(0, 0, 100, 100),
                                                    &src, &dest));
  EXPECT_EQ(src.x, 0.0);
  // A clip that misses the destination returns false.
  EXPECT_FALSE(
      MemoryImage::GetStretchBltRects(Rect(0, 0, 50, 50), Rect(200, 0, 10, 10), Rect(0, 0, 100, 100), &src, &dest));
}

}  // namespace
}  // namespace Vireo
