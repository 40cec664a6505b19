// Glyphs per second of the two font kinds drawing a 40-character string into
// a software image, against FreeType glyphs of the same face rendered once
// into a cache and blended from it by a plain loop, in the same run. The
// table at the end gives the reference's time over ours (above 1: ours is
// faster); the reference runs once under each font's case.

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/graphics/FontData.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"
#include "platform/gdi/GdiFaceMap.h"

using namespace Vireo;

namespace {

const std::wstring kText = L"The quick brown fox jumps over a lazy dog";  // 41: cut to 40 below
constexpr int kPixels = 16;
constexpr int kDestW = 640, kDestH = 48;

// The file SysFont draws Arial from, so that FreeType renders the same face.
std::string ArialFile() {
  const std::vector<GdiFaceFile> files = GdiFindFaceFiles("Arial", false, false);
  return files.empty() ? "" : files.front().path;
}

const std::wstring& Text() {
  static const std::wstring text = kText.substr(0, 40);
  return text;
}

struct Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  Face() {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, ArialFile().c_str(), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, kPixels);
  }
  ~Face() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
};

// An image font of printable ASCII rendered with FreeType: one layer, glyphs
// side by side in one image.
std::unique_ptr<ImageFont> MakeImageFont(MemoryImage** glyphImage) {
  Face f;
  const int ascent = static_cast<int>((f.face->size->metrics.ascender + 63) >> 6);
  const int height = ascent + static_cast<int>((-f.face->size->metrics.descender + 63) >> 6);
  std::vector<int> widths;
  int stripWidth = 0;
  for (int c = 32; c < 127; ++c) {
    FT_Load_Char(f.face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT);
    widths.push_back(static_cast<int>((f.face->glyph->advance.x + 32) >> 6));
    stripWidth += widths.back();
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stripWidth) * height, 0);
  std::string widthFile = std::to_string(widths[0]) + " " + std::to_string(ascent) + "\n";
  int x = 0;
  for (int c = 32; c < 127; ++c) {
    FT_Load_Char(f.face, static_cast<FT_ULong>(c), FT_LOAD_RENDER);
    const FT_GlyphSlot s = f.face->glyph;
    for (unsigned r = 0; r < s->bitmap.rows; ++r)
      for (unsigned cx = 0; cx < s->bitmap.width; ++cx) {
        const int px = x + s->bitmap_left + static_cast<int>(cx), py = ascent - s->bitmap_top + static_cast<int>(r);
        if (px >= x && px < x + widths[c - 32] && py >= 0 && py < height)
          pixels[py * stripWidth + px] =
              (static_cast<std::uint32_t>(s->bitmap.buffer[r * s->bitmap.pitch + cx]) << 24) | 0xFFFFFF;
      }
    if (c > 32) widthFile += std::string(1, static_cast<char>(c)) + " " + std::to_string(widths[c - 32]) + "\n";
    x += widths[c - 32];
  }
  *glyphImage = new MemoryImage();
  (*glyphImage)->SetBits(pixels.data(), stripWidth, height);
  auto* data = new FontData();
  data->LoadLegacyFromBytes(*glyphImage, "bench-widths.txt", reinterpret_cast<const unsigned char*>(widthFile.data()),
                            widthFile.size());
  return std::make_unique<ImageFont>(data);
}

// The destination of every case: opaque black, as the reference's.
void OpaqueBlack(MemoryImage* dest) {
  const std::vector<std::uint32_t> black(kDestW * kDestH, 0xFF000000);
  dest->SetBits(black.data(), kDestW, kDestH);
}

void BM_ImageFont(benchmark::State& state) {
  MemoryImage* glyphs = nullptr;
  auto font = MakeImageFont(&glyphs);
  MemoryImage dest;
  OpaqueBlack(&dest);
  Graphics g(&dest);
  for (auto _ : state) font->DrawString(&g, 2, 30, Text(), Color(240, 200, 40), g.mClipRect);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Text().size()));
  font.reset();
  delete glyphs;
}

void BM_SysFont(benchmark::State& state) {
  SysFont font("Arial", kPixels * 72 / 96);
  MemoryImage dest;
  OpaqueBlack(&dest);
  Graphics g(&dest);
  g.SetColor(Color(240, 200, 40));
  g.SetFont(&font);
  for (auto _ : state) g.DrawString(Text(), 2, 30);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Text().size()));
}

// One rendered glyph of the reference's cache.
struct CachedGlyph {
  std::vector<std::uint8_t> coverage;
  int width = 0, rows = 0, left = 0, top = 0, advance = 0;
};

// The reference: the string's glyphs rendered by FreeType once, then every
// run blends each cached coverage map over the pixels.
void BM_FreeTypeCached(benchmark::State& state) {
  Face f;
  std::vector<CachedGlyph> cache(128);
  for (wchar_t c : Text()) {
    CachedGlyph& g = cache[static_cast<std::size_t>(c) & 127];
    if (g.advance != 0) continue;
    FT_Load_Char(f.face, static_cast<FT_ULong>(c), FT_LOAD_RENDER);
    const FT_GlyphSlot s = f.face->glyph;
    g.width = static_cast<int>(s->bitmap.width);
    g.rows = static_cast<int>(s->bitmap.rows);
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.advance = static_cast<int>((s->advance.x + 32) >> 6);
    for (int r = 0; r < g.rows; ++r)
      for (int cx = 0; cx < g.width; ++cx) g.coverage.push_back(s->bitmap.buffer[r * s->bitmap.pitch + cx]);
  }
  std::vector<std::uint32_t> dest(kDestW * kDestH, 0xFF000000);
  const std::uint32_t rgb[3] = {240, 200, 40};
  for (auto _ : state) {
    int pen = 2;
    for (wchar_t c : Text()) {
      const CachedGlyph& g = cache[static_cast<std::size_t>(c) & 127];
      for (int r = 0; r < g.rows; ++r) {
        const int py = 30 - g.top + r;
        if (py < 0 || py >= kDestH) continue;
        for (int cx = 0; cx < g.width; ++cx) {
          const int px = pen + g.left + cx;
          const std::uint32_t a = g.coverage[static_cast<std::size_t>(r) * g.width + cx];
          if (px < 0 || px >= kDestW || a == 0) continue;
          std::uint32_t& d = dest[py * kDestW + px];
          std::uint32_t out = 0xFF000000;
          for (int k = 0; k < 3; ++k) {
            const int shift = 16 - 8 * k;
            const std::uint32_t v = (d >> shift) & 0xFF;
            out |= ((v * (255 - a) + rgb[k] * a) / 255) << shift;
          }
          d = out;
        }
      }
      pen += g.advance;
    }
    benchmark::DoNotOptimize(dest.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Text().size()));
}

BENCHMARK(BM_ImageFont)->Name("ImageFont/vireo");
BENCHMARK(BM_FreeTypeCached)->Name("ImageFont/freetypeCached");
BENCHMARK(BM_SysFont)->Name("SysFont/vireo");
BENCHMARK(BM_FreeTypeCached)->Name("SysFont/freetypeCached");

std::string GlyphRate(const std::string&, const Bench::Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f glyphs/s", ours.itemsPerSecond);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Bench::RatioReporter reporter(GlyphRate);
  return Bench::RunBenchmarks(argc, argv, reporter);
}
