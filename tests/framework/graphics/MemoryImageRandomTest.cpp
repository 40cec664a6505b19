// Random images, rectangles, angles, scales and clips. Run under the address
// and undefined-behaviour sanitizers this shows that no drawing path reads or
// writes outside an image; the checks below show that nothing outside the
// clip changes and that no source pixel outside the source rectangle is read.
//
// The source rectangle's pixels have no green; every other source pixel is
// opaque green, and the destination starts without green. No path mixes one
// channel into another, so a destination pixel with green would show a read
// outside the source rectangle.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"

namespace Vireo {
namespace {

using Pixels = std::vector<std::uint32_t>;
constexpr std::uint32_t kPoison = 0xFF00FF00;

class Random {
 public:
  explicit Random(unsigned seed) : mGen(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mGen); }
  float Float(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(mGen); }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  std::uint32_t NoGreen() {
    static const std::uint32_t alphas[] = {0, 0, 255, 255, 255, 1, 128, 250, 251, 254};
    const std::uint32_t a = alphas[Int(0, 9)];
    return (a << 24) | (static_cast<std::uint32_t>(Int(0, 255)) << 16) | static_cast<std::uint32_t>(Int(0, 255));
  }
  Color AnyColor() {
    switch (Int(0, 4)) {
      case 0:
      case 1: return Color::White;
      case 2: {
        const int k = Int(0, 255);
        return Color(k, k, k, Int(0, 255));
      }
      case 3: return Color(Int(0, 255), 0, Int(0, 255), Int(0, 255));  // no green, or the poison check breaks
      default: return Color(Int(-300, 600), 0, Int(-300, 600), Int(-300, 600));
    }
  }
  Rect RectIn(int w, int h) {
    const int x = Int(0, w - 1), y = Int(0, h - 1);
    return Rect(x, y, Int(1, w - x), Int(1, h - y));
  }
  // A rectangle that may stick out of (or miss) a w x h image.
  Rect LooseRect(int w, int h) { return Rect(Int(-w / 2, w), Int(-h / 2, h), Int(0, w + 4), Int(0, h + 4)); }

 private:
  std::mt19937 mGen;
};

struct Scene {
  MemoryImage src{nullptr}, dst{nullptr};
  Rect srcRect;
  Pixels before;

  void Make(Random& rnd, bool srcRectInside) {
    const int sw = rnd.Int(1, 40), sh = rnd.Int(1, 40);
    srcRect = srcRectInside ? rnd.RectIn(sw, sh) : rnd.LooseRect(sw, sh);
    Pixels sp(static_cast<std::size_t>(sw) * sh, kPoison);
    // Few colours inside, so that the palette form can be tried.
    std::uint32_t palette[8];
    for (std::uint32_t& c : palette) c = rnd.NoGreen();
    const bool few = rnd.Chance(30);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x)
        if (srcRect.Contains(x, y)) {
          sp[y * sw + x] = few ? palette[rnd.Int(0, 7)] : rnd.NoGreen();
        }
    src.SetBits(sp.data(), sw, sh);
    if (few && rnd.Chance(70)) {
      EXPECT_TRUE(src.Palettize());
    }

    const int dw = rnd.Int(1, 48), dh = rnd.Int(1, 48);
    const bool opaque = rnd.Chance(50);
    Pixels dp(static_cast<std::size_t>(dw) * dh);
    for (std::uint32_t& p : dp) p = opaque ? (rnd.NoGreen() | 0xFF000000) : rnd.NoGreen();
    dst.SetBits(dp.data(), dw, dh);
    before = dp;
  }

  // Every pixel outside `allowed` is as it was, and (for image sources) no
  // pixel got green.
  void Check(const Rect& allowed, const char* what, bool fromSource = true) {
    const std::uint32_t* bits = dst.GetBits();
    for (int y = 0; y < dst.mHeight; ++y) {
      for (int x = 0; x < dst.mWidth; ++x) {
        const std::uint32_t p = bits[y * dst.mWidth + x];
        if (!allowed.Contains(x, y)) {
          ASSERT_EQ(p, before[y * dst.mWidth + x]) << what << " wrote outside at " << x << "," << y;
        }
        if (!fromSource) continue;
        ASSERT_EQ(p & 0x0000FF00, 0u) << what << " read outside the source rectangle, pixel " << x << "," << y;
      }
    }
    ASSERT_EQ(bits[dst.mWidth * dst.mHeight], MemoryImage::kEndMarker) << what;
  }
};

TEST(MemoryImageRandomTest, StraightBlitsStayInTheirRectangles) {
  Random rnd(1);
  for (int iter = 0; iter < 1500; ++iter) {
    Scene s;
    s.Make(rnd, true);
    // The caller clips: fit the source rectangle into the destination.
    Rect r = s.srcRect;
    r.width = std::min(r.width, s.dst.mWidth);
    r.height = std::min(r.height, s.dst.mHeight);
    const int x = rnd.Int(0, s.dst.mWidth - r.width), y = rnd.Int(0, s.dst.mHeight - r.height);
    const int mode = rnd.Int(0, 2);
    s.dst.Blt(&s.src, x, y, r, rnd.AnyColor(), mode);
    s.Check(Rect(x, y, r.width, r.height), "Blt");
  }
}

TEST(MemoryImageRandomTest, FillsLinesAndCoverageStayInside) {
  Random rnd(2);
  for (int iter = 0; iter < 1500; ++iter) {
    Scene s;
    s.Make(rnd, true);
    const int w = s.dst.mWidth, h = s.dst.mHeight;
    const Color c = rnd.AnyColor();
    const int mode = rnd.Int(0, 1);
    switch (rnd.Int(0, 3)) {
      case 0: {
        const Rect r = rnd.RectIn(w, h);
        s.dst.FillRect(r, c, mode);
        s.Check(r, "FillRect", false);
        break;
      }
      case 1: {
        const double x1 = rnd.Float(0, w - 0.001f), y1 = rnd.Float(0, h - 0.001f);
        const double x2 = rnd.Float(0, w - 0.001f), y2 = rnd.Float(0, h - 0.001f);
        if (rnd.Chance(50)) {
          s.dst.DrawLine(x1, y1, x2, y2, c, mode);
        } else {
          s.dst.DrawLineAA(x1, y1, x2, y2, c, mode);
        }
        s.Check(Rect(0, 0, w, h), "DrawLine", false);
        break;
      }
      default: {
        // A coverage map that covers only part of the spans.
        const Rect map = rnd.RectIn(w, h);
        std::vector<unsigned char> cov(static_cast<std::size_t>(map.width) * map.height);
        for (unsigned char& b : cov) b = static_cast<unsigned char>(rnd.Int(0, 255));
        std::vector<Span> spans;
        for (int i = rnd.Int(0, 6); i > 0; --i) {
          const Rect r = rnd.RectIn(w, h);
          spans.push_back({r.y, r.x, r.width});
        }
        s.dst.FillScanLinesWithCoverage(spans.data(), static_cast<int>(spans.size()), c, mode, cov.data(), map.x, map.y,
                                        map.width, map.height);
        s.Check(map, "FillScanLinesWithCoverage", false);
      }
    }
  }
}

TEST(MemoryImageRandomTest, ClippedPathsReadOnlyTheSourceRectangle) {
  Random rnd(3);
  for (int iter = 0; iter < 3000; ++iter) {
    Scene s;
    s.Make(rnd, false);
    const Rect clip = rnd.LooseRect(s.dst.mWidth, s.dst.mHeight);
    const Rect allowed = clip.Intersection(Rect(0, 0, s.dst.mWidth, s.dst.mHeight));
    const Color c = rnd.AnyColor();
    const int mode = rnd.Int(0, 2);
    const float x = rnd.Float(-20, 50), y = rnd.Float(-20, 50);
    switch (rnd.Int(0, 2)) {
      case 0:
        s.dst.BltF(&s.src, x, y, s.srcRect, clip, c, mode);
        s.Check(allowed, "BltF");
        break;
      case 1: {
        const double angle = rnd.Chance(20) ? rnd.Int(0, 7) * (M_PI / 4) : rnd.Float(-7, 7);
        s.dst.BltRotated(&s.src, x, y, s.srcRect, clip, c, mode, angle, rnd.Float(-10, 40), rnd.Float(-10, 40));
        s.Check(allowed, "BltRotated");
        break;
      }
      default: {
        const Rect dest(rnd.Int(-30, 50), rnd.Int(-30, 50), rnd.Int(0, 90), rnd.Int(0, 90));
        s.dst.StretchBlt(&s.src, dest, s.srcRect, clip, c, mode, rnd.Chance(50));
        s.Check(allowed.Intersection(dest), "StretchBlt");
      }
    }
  }
}

// The palette form is read by the plain per-pixel loops, the pixel array by
// the vector kernels and cached tables: one picture in both forms must draw
// the same pixels on every path.
TEST(MemoryImageRandomTest, PixelArrayAndPaletteFormDrawAlike) {
  Random rnd(5);
  for (int iter = 0; iter < 1500; ++iter) {
    const int sw = rnd.Int(1, 40), sh = rnd.Int(1, 40);
    std::uint32_t colours[16];
    for (std::uint32_t& c : colours) c = rnd.NoGreen() | (static_cast<std::uint32_t>(rnd.Int(0, 255)) << 8);
    Pixels sp(static_cast<std::size_t>(sw) * sh);
    for (std::uint32_t& p : sp) p = colours[rnd.Int(0, 15)];
    MemoryImage bits(nullptr), pal(nullptr);
    bits.SetBits(sp.data(), sw, sh, true);
    pal.SetBits(sp.data(), sw, sh, true);
    ASSERT_TRUE(pal.Palettize());

    const int dw = rnd.Int(1, 48), dh = rnd.Int(1, 48);
    const bool opaque = rnd.Chance(60);
    Pixels dp(static_cast<std::size_t>(dw) * dh);
    for (std::uint32_t& p : dp)
      p = rnd.NoGreen() | (opaque ? 0xFF000000 : 0) | (static_cast<std::uint32_t>(rnd.Int(0, 255)) << 8);
    MemoryImage d1(nullptr), d2(nullptr);
    d1.SetBits(dp.data(), dw, dh, true);
    d2.SetBits(dp.data(), dw, dh, true);

    const Color c = rnd.AnyColor();
    const int mode = rnd.Int(0, 1);
    const Rect clip(0, 0, dw, dh);
    const Rect r = rnd.RectIn(sw, sh);
    int path = rnd.Int(0, 3);
    const auto draw = [&](MemoryImage& d, MemoryImage& s) {
      switch (path) {
        case 0: {
          const Rect fit(r.x, r.y, std::min(r.width, dw), std::min(r.height, dh));
          d.Blt(&s, std::min(dw - fit.width, 1), std::min(dh - fit.height, 1), fit, c, mode);
          break;
        }
        case 1: d.BltF(&s, rnd.Float(-5, 20), rnd.Float(-5, 20), r, clip, c, mode); break;
        case 2:
          d.BltRotated(&s, rnd.Float(-5, 20), rnd.Float(-5, 20), r, clip, c, mode, rnd.Float(-7, 7), rnd.Float(0, 20),
                       rnd.Float(0, 20));
          break;
        default:
          d.StretchBlt(&s, Rect(rnd.Int(-5, 20), rnd.Int(-5, 20), rnd.Int(1, 60), rnd.Int(1, 60)), r, clip, c, mode,
                       rnd.Chance(50));
      }
    };
    // Both draws take the same random arguments.
    Random saved = rnd;
    draw(d1, bits);
    rnd = saved;
    draw(d2, pal);
    const std::uint32_t* a = d1.GetBits();
    const std::uint32_t* b = d2.GetBits();
    for (int i = 0; i < dw * dh; ++i) {
      ASSERT_EQ(a[i], b[i]) << "path " << path << " pixel " << i << " iteration " << iter;
    }
  }
}

// The matrix path hands the rasteriser texture coordinates of the part of
// the source rectangle inside the image only.
std::vector<TriangleVertex> gVertices;
void Keep(const TriangleVertex* v, int count, MemoryImage*, const Color&, int, const Rect&, void*, int, int, bool,
          bool) {
  gVertices.assign(v, v + count);
}

TEST(MemoryImageRandomTest, MatrixTextureCoordinatesStayOnTheImage) {
  Random rnd(4);
  const MemoryImage::TriangleListFunc saved = MemoryImage::TriangleList();
  MemoryImage::TriangleList() = &Keep;
  for (int iter = 0; iter < 500; ++iter) {
    Scene s;
    s.Make(rnd, false);
    Matrix3x3 m;
    m.LoadIdentity();
    m.m00 = rnd.Float(-3, 3), m.m01 = rnd.Float(-3, 3), m.m10 = rnd.Float(-3, 3), m.m11 = rnd.Float(-3, 3);
    gVertices.clear();
    s.dst.BltMatrix(&s.src, 10, 10, m, Rect(0, 0, 48, 48), Color::White, 0, s.srcRect, true);
    const Rect inside = s.srcRect.Intersection(Rect(0, 0, s.src.mWidth, s.src.mHeight));
    if (inside.width < 1 || inside.height < 1) {
      EXPECT_TRUE(gVertices.empty());
      continue;
    }
    ASSERT_EQ(gVertices.size(), 4u);
    for (const TriangleVertex& v : gVertices) {
      EXPECT_GE(v.u, 0.0f);
      EXPECT_LE(v.u, 1.0f);
      EXPECT_GE(v.v, 0.0f);
      EXPECT_LE(v.v, 1.0f);
    }
  }
  MemoryImage::TriangleList() = saved;
}

}  // namespace
}  // namespace Vireo
