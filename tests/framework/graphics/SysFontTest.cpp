#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"
#include "platform/gdi/Gdi.h"
#include "tests/framework/graphics/FontTestSupport.h"

namespace {

using Vireo::Color;
using Vireo::Graphics;
using Vireo::MemoryImage;
using Vireo::Rect;
using Vireo::SysFont;

// FreeType's own view of the face Arial maps to, at the em size SysFont asks for.
struct Reference {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit Reference(int pixels) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, Vireo::test::MatchFile("Liberation Sans").c_str(), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  }
  ~Reference() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  int Ascent() const { return static_cast<int>((face->size->metrics.ascender + 63) >> 6); }
  int Descent() const { return static_cast<int>((-face->size->metrics.descender + 63) >> 6); }
  int Width(const std::wstring& text) const {
    int w = 0;
    for (wchar_t c : text) {
      FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT);
      w += static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
    return w;
  }
};

TEST(SysFontTest, MetricsMatchFreeTypeOfTheMappedFace) {
  SysFont font("Arial", 12);  // 12 points at 96 dots per inch: a 16-pixel em
  LOGFONTA lf{};
  ASSERT_GT(GetObjectA(reinterpret_cast<HGDIOBJ>(font.mHFont), sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  const Reference ref(16);
  EXPECT_EQ(font.GetAscent(), ref.Ascent());
  EXPECT_EQ(font.GetHeight(), ref.Ascent() + ref.Descent());
  EXPECT_EQ(font.GetAscentPadding(), 0);
  EXPECT_EQ(font.GetLineSpacingOffset(), 0);
  for (const wchar_t* text : {L"Hello", L"The quick brown fox", L"1,234 coins", L""})
    EXPECT_EQ(font.StringWidth(text), ref.Width(text)) << text;
  EXPECT_EQ(font.CharWidthKern(L'V', L'A'), font.CharWidth(L'V'));
  SysFont bold(nullptr, "Arial", 12, ANSI_CHARSET, true, false, false);
  GetObjectA(reinterpret_cast<HGDIOBJ>(bold.mHFont), sizeof lf, &lf);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
}

TEST(SysFontTest, DrawsColourWithCoverageAsAlpha) {
  SysFont font("Arial", 15);  // a 20-pixel em
  MemoryImage dest;
  ASSERT_TRUE(dest.Create(80, 40));  // fully transparent
  Graphics g(&dest);
  g.SetColor(Color(255, 0, 0));
  g.SetFont(&font);
  const int x = 3, y = 25;
  g.DrawString(L"Hi", x, y);  // colourise off: drawn unmodulated

  // FreeType's coverage of the same glyphs at the same pen positions.
  const Reference ref(20);
  std::vector<int> coverage(80 * 40, 0);
  int pen = x;
  for (wchar_t c : std::wstring(L"Hi")) {
    FT_Load_Char(ref.face, static_cast<FT_ULong>(c), FT_LOAD_RENDER);
    const FT_GlyphSlot s = ref.face->glyph;
    for (unsigned r = 0; r < s->bitmap.rows; ++r)
      for (unsigned cx = 0; cx < s->bitmap.width; ++cx) {
        const int px = pen + s->bitmap_left + static_cast<int>(cx);
        const int py = y - s->bitmap_top + static_cast<int>(r);
        if (px >= 0 && px < 80 && py >= 0 && py < 40)
          coverage[py * 80 + px] =
              std::max(coverage[py * 80 + px], static_cast<int>(s->bitmap.buffer[r * s->bitmap.pitch + cx]));
      }
    pen += static_cast<int>((s->advance.x + 32) >> 6);
  }
  const std::uint32_t* bits = dest.GetBits();
  int covered = 0;
  for (int i = 0; i < 80 * 40; ++i) {
    const int alpha = static_cast<int>(bits[i] >> 24);
    EXPECT_NEAR(alpha, coverage[i], 3) << "pixel " << i % 80 << "," << i / 80;
    if (alpha > 0) {
      EXPECT_GE(static_cast<int>((bits[i] >> 16) & 0xFF), 250);  // red
      EXPECT_LE(static_cast<int>(bits[i] & 0xFFFF), 0x0404);
      ++covered;
    }
  }
  EXPECT_GT(covered, 30);
}

TEST(SysFontTest, RenderingsCombineIntoCoverage) {
  // Over white and over black: equal pixels are opaque, white-over-black is
  // empty, anything else yields the coverage and the colour.
  const std::uint32_t white[] = {0x00123456, 0x00FFFFFF, 0x00FF8080, 0x00FFFFFF};
  const std::uint32_t black[] = {0x00123456, 0x00000000, 0x007F0000, 0x00000001};
  std::uint32_t out[4];
  SysFont::CombineRenderings(white, black, 4, out);
  EXPECT_EQ(out[0], 0xFF123456u);
  EXPECT_EQ(out[1], 0u);
  EXPECT_EQ(out[2], 0x7FFF0000u);  // half-covered red
  EXPECT_EQ(out[3], 0x000000FFu);  // the other channels give no coverage
}

TEST(SysFontTest, ShadowBoldAndCopies) {
  SysFont font("Arial", 12);
  font.mDrawShadow = true;
  font.mSimulateBold = true;
  MemoryImage plain, shadowed;
  ASSERT_TRUE(plain.Create(60, 30));
  ASSERT_TRUE(shadowed.Create(60, 30));
  std::unique_ptr<Vireo::Font> copy(font.Duplicate());
  auto* sysCopy = static_cast<SysFont*>(copy.get());
  EXPECT_FALSE(sysCopy->mDrawShadow);
  EXPECT_FALSE(sysCopy->mSimulateBold);
  EXPECT_NE(sysCopy->mHFont, font.mHFont);
  EXPECT_EQ(copy->StringWidth(L"Shadow"), font.StringWidth(L"Shadow"));
  EXPECT_EQ(copy->GetAscent(), font.GetAscent());
  Graphics a(&plain), b(&shadowed);
  copy->DrawString(&a, 2, 20, L"H", Color::White, a.mClipRect);
  font.DrawString(&b, 2, 20, L"H", Color::White, b.mClipRect);
  // Mostly covered pixels near the given grey level.
  auto count = [](MemoryImage& image, int level) {
    int n = 0;
    for (int i = 0; i < 60 * 30; ++i) {
      const std::uint32_t p = image.GetBits()[i];
      n += (p >> 24) >= 0x80 && std::abs(static_cast<int>((p >> 8) & 0xFF) - level) < 16;
    }
    return n;
  };
  EXPECT_EQ(count(plain, 0), 0);
  EXPECT_GT(count(shadowed, 0), 0);                    // the black copy shows right and below the text
  EXPECT_GT(count(shadowed, 255), count(plain, 255));  // drawn twice, wider
  // Nothing on a context without an image, nothing for an empty text.
  Graphics none(nullptr);
  font.DrawString(&none, 0, 0, L"x", Color::White, Rect());
  font.DrawString(&a, 0, 0, L"", Color::White, a.mClipRect);
}

}  // namespace
