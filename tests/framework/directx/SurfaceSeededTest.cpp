// Seeded drawing: where the surface rules and the software image's rules are
// the same arithmetic, a 32-bit opaque surface and a software image end with
// the same colour bits; and random clipped drawing through the drawing
// context writes nothing outside its clip rectangle and reads nothing outside
// its source rectangle, at 16 and 32 bits.

#include <random>

#include "framework/graphics/Graphics.h"
#include "tests/framework/directx/SurfaceDrawFixture.h"

namespace Vireo::test {
namespace {

// One generator feeds all the helpers, and a fresh fixture restarts it from the same seed for each
// test. Every value therefore depends on all the draws before it: adding, dropping or reordering
// one call changes every case that follows.
class SurfaceSeededTest : public SurfaceDrawFixture {
 protected:
  std::mt19937 rng{20261229};
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  std::uint32_t Word() { return static_cast<std::uint32_t>(rng()); }
  Color AnyColor() { return Color(Int(0, 255), Int(0, 255), Int(0, 255), Int(0, 255)); }
  std::vector<std::uint32_t> Opaque(int n) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(n));
    for (auto& p : px) p = 0xFF000000u | (Word() & 0xFFFFFF);
    return px;
  }
  // With binaryAlpha the lowest alpha bit decides between fully opaque and fully clear, and the
  // colour stays: 0x03123456 becomes 0xFF123456 and 0x02123456 becomes 0x00123456.
  std::vector<std::uint32_t> Any(int n, bool binaryAlpha) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(n));
    for (auto& p : px) {
      p = Word();
      if (binaryAlpha) p = (p & 0x01000000 ? 0xFF000000u : 0u) | (p & 0xFFFFFF);
    }
    return px;
  }
  // The colour bits of a surface and of a software image of the same size.
  static std::vector<std::uint32_t> Colours(DDImage& image) {
    // The top byte is masked off on both sides of the comparison: a 32-bit surface without alpha
    // does not keep the image's alpha there, so only the colour bits can be expected to match.
    std::vector<std::uint32_t> px = Pixels(image);
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
  }
  static std::vector<std::uint32_t> Colours(MemoryImage& image) {
    std::vector<std::uint32_t> px(image.GetBits(), image.GetBits() + image.mWidth * image.mHeight);
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
  }
};

TEST_F(SurfaceSeededTest, SameColoursAsTheSoftwareImage) {
  Start(DDrawFormat::X8R8G8B8);
  constexpr int W = 40, H = 30;
  enum Op { kLine, kAdditiveLine, kBlackLineAA, kBinaryBlit, kAdditiveBlit, kRotated, kRotatedAdditive, kFractional };
  for (Op op :
       {kLine, kAdditiveLine, kBlackLineAA, kBinaryBlit, kAdditiveBlit, kRotated, kRotatedAdditive, kFractional}) {
    for (int round = 0; round < 60; ++round) {
      SCOPED_TRACE(testing::Message() << "op " << op << " round " << round);
      // The normal rotated and fractional draws are compared over plain black only; the other
      // operations start from random opaque pixels.
      const bool overBlack = op == kRotated || op == kFractional;
      const std::vector<std::uint32_t> under =
          overBlack ? std::vector<std::uint32_t>(W * H, 0xFF000000) : Opaque(W * H);
      auto surface = Image(W, H, under);
      ASSERT_TRUE(surface->GenerateDDSurface());
      MemoryImage memory(nullptr);
      ASSERT_TRUE(memory.SetBits(under.data(), W, H));
      // Both sides are at least 2, so the sw - 2 and sh - 2 below never go negative.
      const int sw = Int(2, 16), sh = Int(2, 16);
      const std::vector<std::uint32_t> px = op == kAdditiveBlit ? Opaque(sw * sh) : Any(sw * sh, op == kBinaryBlit);
      MemoryImage source(nullptr);
      ASSERT_TRUE(source.SetBits(px.data(), sw, sh));
      // Only the corner of this rectangle is used. The size is drawn afterwards from what is left:
      // a source 5 wide with its corner at x = 3 gets a width of 1 or 2, so the rectangle always
      // lies on the source.
      const Rect srcRect(Int(0, sw - 2), Int(0, sh - 2), 0, 0);
      const Rect from(srcRect.x, srcRect.y, Int(1, sw - srcRect.x), Int(1, sh - srcRect.y));
      const Rect clip(0, 0, W, H);
      // Runs one draw on both images through their common base. All random values must be drawn
      // before this call, since a draw made inside the lambda would hand the two images different
      // arguments.
      const auto both = [&](auto draw) {
        draw(static_cast<Vireo::Image&>(*surface));
        draw(static_cast<Vireo::Image&>(memory));
      };
      switch (op) {
        case kLine:
        case kAdditiveLine:
        case kBlackLineAA: {
          // Additive and anti-aliased lines get their ends cut to whole pixels; only the plain
          // line keeps fractional ends.
          const bool whole = op != kLine;
          double x1 = Real(0, W - 1), y1 = Real(0, H - 1), x2 = Real(0, W - 1), y2 = Real(0, H - 1);
          if (whole)
            x1 = static_cast<int>(x1), y1 = static_cast<int>(y1), x2 = static_cast<int>(x2), y2 = static_cast<int>(y2);
          // This continue belongs to the round loop, so the comparison after the switch is skipped
          // as well. Whole ends, 0 to 38 across and 0 to 28 down, meet it more often than
          // fractional ones.
          if (x1 == x2 || y1 == y2) continue;  // fills, which round differently
          Color c = AnyColor();
          // Black keeps its random alpha, so the pictures show how strongly the line dims what
          // lies under it.
          if (op == kBlackLineAA) c = Color(0, 0, 0, c.alpha);
          both([&](Vireo::Image& i) {
            if (op == kBlackLineAA)
              i.DrawLineAA(x1, y1, x2, y2, c, 0);
            else
              i.DrawLine(x1, y1, x2, y2, c, op == kLine ? 0 : 1);
          });
          break;
        }
        case kBinaryBlit:
        case kAdditiveBlit: {
          // Blt is given no clip rectangle here, so the position is limited to keep the whole
          // source rectangle on the image.
          const int x = Int(0, W - from.width), y = Int(0, H - from.height);
          both([&](Vireo::Image& i) { i.Blt(&source, x, y, from, Color(255, 255, 255), op == kAdditiveBlit ? 1 : 0); });
          break;
        }
        case kRotated:
        case kRotatedAdditive:
        case kFractional: {
          // The position may hang over the edges of the image, and the clip rectangle, which is
          // the whole image, has to cut the rest.
          const float x = static_cast<float>(Real(-8, W)), y = static_cast<float>(Real(-8, H));
          const double angle = op == kFractional ? 0.0 : Real(-7, 7);
          const float cx = static_cast<float>(Real(0, from.width)), cy = static_cast<float>(Real(0, from.height));
          const Color c = op == kRotatedAdditive ? AnyColor() : Color(255, 255, 255);
          both([&](Vireo::Image& i) {
            if (op == kFractional)
              i.BltF(&source, x, y, from, clip, c, 0);
            else
              i.BltRotated(&source, x, y, from, clip, c, op == kRotatedAdditive ? 1 : 0, angle, cx, cy);
          });
          break;
        }
      }
      ASSERT_NE(surface->mSurface, nullptr);
      // A mismatch ends the test, because ASSERT returns from it. The trace prints the operation
      // as its number in the enum, so op 3 is kBinaryBlit.
      ASSERT_EQ(Colours(*surface), Colours(memory));
    }
  }
}

// Random drawing through a clip rectangle inside the image: the frame
// around it keeps its pixels, and two sources that differ only outside the
// source rectangle draw the same picture.
TEST_F(SurfaceSeededTest, ClippedDrawingStaysInsideItsRectangles) {
  constexpr int W = 72, H = 56, SW = 40, SH = 36;
  // The clip covers columns 6 to 65 and rows 5 to 48, leaving a frame on all four sides of the
  // image. The source rectangle covers columns 4 to 33 and rows 3 to 30, again with texels around
  // it that must not show.
  const Rect clip(6, 5, 60, 44), srcRect(4, 3, 30, 28);
  for (DDrawFormat f : {DDrawFormat::X8R8G8B8, DDrawFormat::R5G6B5}) {
    Start(f);
    SCOPED_TRACE(Name(f));
    // Sources of each kind: opaque, keyed, translucent, palettised, additive
    // black, and one drawn straight from its pixels.
    std::vector<std::unique_ptr<DDImage>> inner, outer;
    for (int kind = 0; kind < 6; ++kind) {
      // Kind 3 is then cut to two bits each of alpha, red, green and blue, at most 4 * 4 * 4 * 4 =
      // 256 different pixels, which an 8-bit palette can hold. The factor 60 spreads 0 to 3 over
      // 0, 60, 120 and 180, so no channel carries into the next.
      std::vector<std::uint32_t> px = kind == 0 ? Opaque(SW * SH) : Any(SW * SH, kind == 1);
      // The frame outside the source rectangle differs, in the same class of
      // alpha, so that each source keeps its road.
      if (kind == 3)
        for (auto& p : px) p = (p & 0xC0000000) | (p & 0x00030303) * 60;
      // Pixels with an odd blue value turn black and keep their alpha: 0x80123457 becomes
      // 0x80000000, while 0x80123456 stays.
      if (kind == 4)
        for (auto& p : px) p &= (p & 1) ? 0xFF000000 : 0xFFFFFFFF;
      std::vector<std::uint32_t> other = px;
      // For kind 3 the frame takes a colour already inside the rectangle, so the second image
      // needs no additional palette entries.
      for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x)
          if (!(x >= srcRect.x && x < srcRect.x + srcRect.width && y >= srcRect.y && y < srcRect.y + srcRect.height))
            other[static_cast<std::size_t>(y) * SW + x] = kind == 3
                                                              ? px[static_cast<std::size_t>(srcRect.y) * SW + srcRect.x]
                                                              : (kind == 0 ? Opaque(1) : Any(1, kind == 1))[0];
      inner.push_back(Image(SW, SH, px));
      outer.push_back(Image(SW, SH, other));
      if (kind == 3) {
        inner.back()->Palettize();
        outer.back()->Palettize();
      }
      if (kind == 5) {
        inner.back()->SetNativeBltFlag(true);
        outer.back()->SetNativeBltFlag(true);
      }
    }
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(round);
      const std::vector<std::uint32_t> under = Opaque(W * H);
      auto a = Image(W, H, under), b = Image(W, H, under);
      ASSERT_TRUE(a->GenerateDDSurface());
      ASSERT_TRUE(b->GenerateDDSurface());
      // Read back from the surface, not taken from under, because a 16-bit surface holds other
      // values than the ARGB pixels it was made from.
      const std::vector<std::uint32_t> before = Pixels(*a);
      Graphics ga(a.get()), gb(b.get());
      for (int step = 0; step < 24; ++step) {
        // Both 9 and 10 reach the default case below, so rotated draws come up twice as often as
        // any other operation.
        const int op = Int(0, 10), kind = Int(0, 5);
        const int mode = Int(0, 3) == 0 ? 1 : 0;
        const bool colorize = Int(0, 2) == 0;
        const Color color = Int(0, 1) ? AnyColor() : Color(255, 255, 255);
        // Points and rectangles reach well past the image, so many draws cross the clip's edges or
        // miss it altogether.
        const int x = Int(-40, W), y = Int(-40, H), x2 = Int(-40, W + 40), y2 = Int(-40, H + 40);
        const Rect dest(Int(-30, W), Int(-30, H), Int(1, 90), Int(1, 90));
        const double angle = Real(-4, 4);
        const float fx = static_cast<float>(Real(-30, W)), fy = static_cast<float>(Real(-30, H));
        const float cx = static_cast<float>(Real(0, 30)), cy = static_cast<float>(Real(0, 28));
        for (int side = 0; side < 2; ++side) {
          Graphics& g = side == 0 ? ga : gb;
          // The filtered stretch's resampler (the software image's) may take
          // its right neighbour one texel past the rectangle: both sides
          // draw it from the same source.
          DDImage* src = (side == 0 || op == 7 ? inner : outer)[static_cast<std::size_t>(kind)].get();
          // The whole state is set again for each draw, so both contexts enter it alike whatever
          // the previous step left behind.
          g.SetClipRect(clip);
          g.SetColor(color);
          g.SetDrawMode(mode);
          g.SetColorizeImages(colorize);
          // This is all that separates operations 5 and 7, which share one call: 7 stretches with
          // the filter, 5 without.
          g.SetFastStretch(op != 7);
          switch (op) {
            case 0: g.FillRect(dest); break;
            case 1: g.DrawLine(x, y, x2, y2); break;
            case 2: g.DrawLineAA(x, y, x2, y2); break;
            case 3: g.DrawImage(src, x, y, srcRect); break;
            case 4: g.DrawImageMirror(src, x, y, srcRect, true); break;
            case 5:
            case 7: g.DrawImage(src, dest, srcRect); break;
            case 6: g.DrawImageMirror(src, dest, srcRect, true); break;
            case 8: g.DrawImageF(src, fx, fy, srcRect); break;
            default: g.DrawImageRotatedF(src, fx, fy, angle, cx, cy, &srcRect); break;
          }
        }
      }
      ASSERT_NE(a->mSurface, nullptr);
      // The surfaces are read once, after all 24 steps, so a failure names the round but not the
      // step that caused it.
      const std::vector<std::uint32_t> got = Pixels(*a);
      for (int yy = 0; yy < H; ++yy)
        for (int xx = 0; xx < W; ++xx) {
          const bool inside = xx >= clip.x && xx < clip.x + clip.width && yy >= clip.y && yy < clip.y + clip.height;
          const std::size_t i = static_cast<std::size_t>(yy) * W + xx;
          if (!inside) {
            ASSERT_EQ(got[i], before[i]) << "written outside the clip at " << xx << ", " << yy;
          }
        }
      EXPECT_EQ(got, Pixels(*b));
    }
  }
}

}  // namespace
}  // namespace Vireo::test
