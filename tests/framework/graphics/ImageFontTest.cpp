/*
 * Builds image fonts from short descriptor texts or files and checks how they measure and draw. A
 * TestFontHost supplies glyph images by name, the descriptor commands fill a FontData, and an
 * ImageFont turns that data into active layers chosen by tags and point size. Results are read
 * back as widths, glyph rectangles, recorded blits or pixels. The FontData is shared and counted
 * between a font and its duplicates, whereas the scaled glyph images belong to each font.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <list>
#include <sstream>

#include "framework/graphics/FontData.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "tests/framework/graphics/FontTestSupport.h"
#include "tests/framework/graphics/RecordingImage.h"

namespace {

using Vireo::Color;
using Vireo::FontData;
using Vireo::Graphics;
using Vireo::ImageFont;
using Vireo::MemoryImage;
using Vireo::Rect;
using Vireo::test::GlyphStrip;
using Vireo::test::LoadText;
using Vireo::test::TestFontHost;

// Uses the directory named by the environment variable, or the current directory when it is unset.
// The directory must already exist, since nothing here creates it.
std::string OutputPath(const std::string& name) {
  const char* out = std::getenv("VIREO_TEST_OUTPUT");
  return std::string(out ? out : ".") + "/" + name;
}

// The caller owns the returned font, and the font keeps the data alive. The load result is not
// checked here, so a test that needs a working font asserts mInitialized, while another passes bad
// text on purpose.
ImageFont* FontFromText(TestFontHost* host, const std::string& text) {
  auto* data = new FontData();
  LoadText(data, host, text);
  return new ImageFont(data);
}

// Gives one rectangle for each glyph in each active layer, so three glyphs in two layers count 6.
// Glyphs that fall outside the small 8 x 8 image are counted as well.
int RectCount(ImageFont& font, const std::wstring& text) {
  MemoryImage dest;
  dest.Create(8, 8);
  Graphics g(&dest);
  std::list<Rect> rects;
  font.DrawStringEx(&g, 0, 0, text, Color::White, Rect(), &rects, nullptr);
  return static_cast<int>(rects.size());
}

// Glyphs rendered with FreeType; a main layer, a black shadow one pixel right
// and down in draw order -1 (from point size 10 up), and a bold layer that
// only the tag brings in.
TEST(ImageFontTest, TwoLayerFontFromFreeTypeGlyphs) {
  const GlyphStrip strip(L"AVo", 20);
  TestFontHost host;
  // The lambda holds the strip by reference, so the strip must outlive every image load made
  // through this host.
  host.images["glyphs.png"] = [&strip] { return strip.MakeImage(); };
  std::ostringstream d;
  d << "SetDefaultPointSize 12;\nCreateLayer Main;\nLayerSetImage Main 'glyphs.png';\n"
    << "LayerSetImageMap Main ('A' 'V' 'o') (";
  // Writes one source rectangle per glyph, as x, 0, width and height in the strip.
  for (int i = 0; i < 3; ++i) d << "(" << strip.x[i] << " 0 " << strip.widths[i] << " " << strip.height << ") ";
  d << ");\nLayerSetCharWidths Main ('A' 'V' 'o') (" << strip.widths[0] << " " << strip.widths[1] << " "
    << strip.widths[2] << ");\n"
    << "LayerSetAscent Main " << strip.ascent << ";\n"
    << "LayerSetSpacing Main 1;\nLayerSetKerningPairs Main ('AV' 'Vo') (-2 -3);\n"
    << "CreateLayerFrom Shadow Main;\nLayerSetBaseOrder Shadow -1;\nLayerSetOffset Shadow (1 1);\n"
    << "LayerSetColorMult Shadow (0 0 0 1);\nLayerPointRange Shadow 10 -1;\n"
    << "CreateLayerFrom Bold Main;\nLayerRequireTags Bold ('bold');\nLayerSetOffset Bold (1 0);\n";
  const std::string path = OutputPath("two-layer.txt");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // font reads it.
  std::ofstream(path, std::ios::binary) << d.str();

  ImageFont font(&host, path);
  ASSERT_TRUE(font.mFontData->mInitialized) << (host.popups.empty() ? "" : host.popups[0]);
  EXPECT_EQ(font.GetPointSize(), 12);
  EXPECT_EQ(font.GetAscent(), strip.ascent);
  EXPECT_EQ(font.GetHeight(), strip.height);
  // A pen moves by glyph width, plus spacing 1, plus the pair's kerning of -2 or -3. With widths
  // 12 and 11, p1 would be 12 + 1 - 2 = 11 and p2 would be 11 + 11 + 1 - 3 = 20.
  const int p1 = strip.widths[0] + 1 - 2, p2 = p1 + strip.widths[1] + 1 - 3;
  // The last glyph adds only its own width, with no spacing after it.
  EXPECT_EQ(font.StringWidth(L"AVo"), p2 + strip.widths[2]);
  // The second argument is the preceding character: V after A costs its width plus spacing 1 and
  // kerning -2.
  EXPECT_EQ(font.CharWidthKern(L'V', L'A'), strip.widths[1] - 1);
  EXPECT_EQ(RectCount(font, L"AVo"), 6);  // main and shadow

  MemoryImage dest;
  ASSERT_TRUE(dest.Create(100, 40));
  std::uint32_t* bits = dest.GetBits();
  // Opaque blue, so that both the black shadow and the white glyphs differ from the background.
  for (int i = 0; i < 100 * 40; ++i) bits[i] = 0xFF0000FF;
  dest.BitsChanged();
  Graphics g(&dest);
  const int x = 4, y = 30;
  int width = 0;
  font.DrawStringEx(&g, x, y, L"AVo", Color::White, Rect(), nullptr, &width);
  EXPECT_EQ(width, font.StringWidth(L"AVo"));

  std::vector<std::uint32_t> expected(100 * 40, 0xFF0000FF);
  const int pens[3] = {x, x + p1, x + p2};
  // The order matters where glyphs overlap: drawing shadow and glyph together, letter by letter,
  // would let the shadow of V darken the A before it.
  for (int pass = 0; pass < 2; ++pass)  // the shadow of the whole string, then the glyphs
    for (int i = 0; i < 3; ++i)
      for (int py = 0; py < 40; ++py)
        for (int px = 0; px < 100; ++px) {
          // Converts a destination pixel to glyph coordinates. y is the baseline, so the glyph's
          // top row lies at y - ascent. The comparison counts as 1 in the shadow pass: with the
          // pen at 4, pixel column 5 is then glyph column 0.
          const int gx = px - pens[i] - (pass == 0), gy = py - (y - strip.ascent) - (pass == 0);
          if (strip.Covered(i, gx, gy)) expected[py * 100 + px] = pass == 0 ? 0xFF000000 : 0xFFFFFFFF;
        }
  const std::uint32_t* got = dest.GetBits();
  int differing = 0;
  // Compares the four channels separately and lets each differ by up to 2, which leaves room for
  // rounding in the blend. The count is of channels, not pixels.
  for (int i = 0; i < 100 * 40; ++i)
    for (int shift = 0; shift < 32; shift += 8)
      differing +=
          std::abs(static_cast<int>((got[i] >> shift) & 0xFF) - static_cast<int>((expected[i] >> shift) & 0xFF)) > 2;
  EXPECT_EQ(differing, 0);

  // Tags and point sizes choose the layers.
  EXPECT_TRUE(font.AddTag("bold"));
  // Adding a tag that is present, or removing one that is absent, returns false. Tags match
  // without regard to case.
  EXPECT_FALSE(font.AddTag("bold"));
  EXPECT_TRUE(font.HasTag("BoLd"));
  // The bold layer joins the main and shadow layers: 3 layers x 3 glyphs.
  EXPECT_EQ(RectCount(font, L"AVo"), 9);
  EXPECT_TRUE(font.RemoveTag("BOLD"));
  EXPECT_FALSE(font.RemoveTag("bold"));
  font.SetPointSize(8);
  EXPECT_EQ(RectCount(font, L"AVo"), 3);  // the shadow starts at 10
}

TEST(ImageFontTest, PointSizesAndScalesScaleEverything) {
  TestFontHost host;
  host.AddSolid("g.png", 40, 16);
  // A raw pointer, because the font is deleted midway to show that its duplicate survives.
  ImageFont* font = FontFromText(&host,
                                 "SetDefaultPointSize 16;\nCreateLayer M; LayerSetImage M 'g.png';\n"
                                 "LayerSetImageMap M ('a' 'b') ((0 0 8 16) (8 0 12 16));\n"
                                 "LayerSetCharWidths M ('a' 'b') (8 12); LayerSetAscent M 12;\n"
                                 "LayerSetPointSize M 16; LayerSetSpacing M 4");
  ASSERT_TRUE(font->mFontData->mInitialized);
  const auto& active = font->mActiveLayerList.front();
  EXPECT_EQ(active.mScaledImage, font->mFontData->mFontLayerList.front().mImage);  // its own size: unscaled
  EXPECT_FALSE(active.mOwnsImage);
  EXPECT_EQ(font->StringWidth(L"ab"), 8 + 12 + 4);

  font->SetPointSize(12);
  EXPECT_EQ(font->GetAscent(), 12);  // until the font is next measured
  // The ratio is 12 / 16, so the widths 8 and 12 become 6 and 9, and the spacing 4 becomes 3.
  EXPECT_EQ(font->StringWidth(L"ab"), 6 + 9 + 3);
  EXPECT_EQ(font->GetAscent(), 9);
  EXPECT_EQ(font->GetHeight(), 12);

  font->SetPointSize(16);
  // The scale multiplies on top of the point size: at size 16 the ratio is 1 x 2, so b is 24 wide
  // and the 16-pixel glyph row becomes 32 high.
  font->SetScale(2.0);
  EXPECT_EQ(font->CharWidth(L'b'), 24);
  EXPECT_EQ(font->GetAscent(), 24);
  // This refers into the font's own layer list, so it must not be used once the font is deleted.
  const auto& scaled = font->mActiveLayerList.front();
  ASSERT_TRUE(scaled.mOwnsImage);
  EXPECT_EQ(scaled.mScaledImage->GetHeight(), 32);
  EXPECT_EQ(scaled.GetRect(L'b').width, 24);

  // A duplicate measures the same with its own copy of the scaled glyphs.
  std::unique_ptr<Vireo::Font> copy(font->Duplicate());
  auto* imageCopy = static_cast<ImageFont*>(copy.get());
  EXPECT_NE(imageCopy->mActiveLayerList.front().mScaledImage, scaled.mScaledImage);
  EXPECT_EQ(copy->StringWidth(L"ab"), font->StringWidth(L"ab"));
  // Both fonts share one FontData, and deleting the first only drops the count.
  EXPECT_EQ(font->mFontData->mRefCount, 2);
  delete font;
  EXPECT_EQ(copy->StringWidth(L"ab"), 16 + 24 + 8);  // the data lives on with the copy
}

TEST(ImageFontTest, MeasuringMultipliesBeforeDividing) {
  // 49 x 1 / 49 is 1; 49 x (1 / 49) is just below it and truncates to 0.
  TestFontHost host;
  std::unique_ptr<ImageFont> font(FontFromText(&host,
                                               "SetDefaultPointSize 1; CreateLayer M; LayerSetPointSize M 49;\n"
                                               "LayerSetCharWidths M ('a' 'b') (49 49); LayerSetSpacing M 49"));
  ASSERT_TRUE(font->mFontData->mInitialized);
  EXPECT_EQ(font->CharWidth(L'a'), 1);
  // The width of b is 49 x 1 / 49 = 1, and the spacing before it scales to 1 as well. The whole
  // string is then 1 + 1 + 1 = 3.
  EXPECT_EQ(font->CharWidthKern(L'b', L'a'), 2);
  EXPECT_EQ(font->StringWidth(L"ab"), 3);
}

TEST(ImageFontTest, AHugePointSizeBuildsNoGlyphImage) {
  // Three glyphs scaled to the int range each: their slot row and height
  // would make a pixel count beyond 64 bits.
  TestFontHost host;
  host.AddSolid("g.png", 12, 4);
  std::unique_ptr<ImageFont> font(FontFromText(&host,
                                               "SetDefaultPointSize 2000000000; CreateLayer M; LayerSetPointSize M 1;\n"
                                               "LayerSetImage M 'g.png';\n"
                                               "LayerSetImageMap M ('a' 'b' 'c') ((0 0 4 4) (4 0 4 4) (8 0 4 4));\n"
                                               "LayerSetCharWidths M ('a' 'b' 'c') (4 4 4)"));
  ASSERT_TRUE(font->mFontData->mInitialized);
  // One glyph alone would be 4 x 2000000000 wide, so the sum is held at the largest int.
  EXPECT_EQ(font->StringWidth(L"abc"), 2147483647);
  EXPECT_EQ(font->mActiveLayerList.front().mScaledImage->GetWidth(), 0);
  MemoryImage dest;
  dest.Create(8, 8);
  Graphics g(&dest);
  // Nothing is checked afterwards: drawing with the empty glyph image just has to return.
  font->DrawString(&g, 0, 4, L"abc", Color::White, Rect());
}

TEST(ImageFontTest, DrawOrderColoursAndModes) {
  TestFontHost host;
  host.AddSolid("g.png", 8, 4);
  std::unique_ptr<ImageFont> font(
      FontFromText(&host,
                   "CreateLayer Under; LayerSetImage Under 'g.png';\n"
                   "LayerSetImageMap Under ('a' 'b') ((0 0 4 4) (4 0 4 4)); LayerSetCharWidths Under ('a' 'b') (5 5);\n"
                   "LayerSetBaseOrder Under -1; LayerSetColorMult Under (1 0 0 1);\n"
                   "CreateLayerFrom Over Under; LayerSetBaseOrder Over 0; LayerSetColorMult Over (1 1 1 1);\n"
                   "LayerSetColorAdd Over (0.4 0.4 0.4 0); LayerSetDrawMode Over 1"));
  // Records each blit as text, so the order, colour and mode of the calls can be compared exactly.
  Vireo::test::RecordingImage dest(100, 100);
  Graphics g(&dest);
  g.SetColor(Color(10, 20, 30));
  font->DrawString(&g, 10, 20, L"ab", Color(200, 200, 200, 255), Rect());
  ASSERT_EQ(dest.mCalls.size(), 4u);
  // Both glyphs of the lower layer come before any of the upper one. The string's colour 200 (c8)
  // is multiplied by (1 0 0 1), which leaves only red and alpha.
  EXPECT_EQ(dest.mCalls[0], "Blt img 10,20 [0,0,4,4] ffc80000 0");
  EXPECT_EQ(dest.mCalls[1], "Blt img 15,20 [4,0,4,4] ffc80000 0");
  EXPECT_EQ(dest.mCalls[2], "Blt img 10,20 [0,0,4,4] ffffffff 1");  // 200 + 102 caps at 255
  EXPECT_EQ(dest.mCalls[3], "Blt img 15,20 [4,0,4,4] ffffffff 1");
  // The layer's mode 1 and the string's colour must not leak into the context, whose own state is
  // back after the call.
  EXPECT_EQ(g.GetDrawMode(), 0);
  EXPECT_EQ(g.GetColor(), Color(10, 20, 30));
  EXPECT_FALSE(g.GetColorizeImages());
}

TEST(ImageFontTest, CharMapPoolLimitAndFailedData) {
  TestFontHost host;
  host.AddSolid("g.png", 8, 4);
  std::unique_ptr<ImageFont> font(FontFromText(&host,
                                               "CreateLayer M; LayerSetImage M 'g.png';\n"
                                               "LayerSetImageMap M ('a') ((0 0 4 4)); LayerSetCharWidths M ('a') (5);\n"
                                               "SetCharMap ('x') ('a')"));
  EXPECT_EQ(font->CharWidth(L'x'), 5);
  // 0x178 has the same low byte as x, so a lookup cut to eight bits would wrongly find a width of
  // 5.
  EXPECT_EQ(font->CharWidth(static_cast<wchar_t>(0x100 + 'x')), 0);  // codes from 256 up are not remapped
  EXPECT_EQ(font->StringWidth(L""), 0);
  // Glyphs past the pool's 4096 are neither drawn nor advanced over.
  MemoryImage dest;
  dest.Create(16, 16);
  Graphics g(&dest);
  int width = 0;
  // The reported width covers only the first 4096 glyphs, giving 20480 rather than 25000.
  font->DrawStringEx(&g, 0, 0, std::wstring(5000, L'a'), Color::White, Rect(), nullptr, &width);
  EXPECT_EQ(width, 4096 * 5);

  // An unknown command fails the load, but the font object can still be called: it measures 0 and
  // overwrites the width of -1 with 0.
  std::unique_ptr<ImageFont> broken(FontFromText(&host, "CreateLayer M; Bogus"));
  EXPECT_FALSE(broken->mFontData->mInitialized);
  EXPECT_EQ(broken->StringWidth(L"aaa"), 0);
  width = -1;
  broken->DrawStringEx(&g, 0, 0, L"aaa", Color::White, Rect(), nullptr, &width);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(broken->GetDefine("anything"), L"");
}

TEST(ImageFontTest, WidthFileFontScalesThroughTheApplication) {
  // Mended: the scaled layers of a width-file font are built for the
  // application rather than for none.
  TestFontHost host;
  // This constructor is given an image and no host, so the default host is what the data picks up.
  // It must be reset at the end because the host is local to this test.
  Vireo::FontHost::SetDefault(&host);
  MemoryImage image;
  image.Create(20, 10);
  const std::string path = OutputPath("scaled-widths.txt");
  std::ofstream(path) << "3 8 a 10 b 10";
  ImageFont font(&image, path);
  ASSERT_TRUE(font.mFontData->mInitialized);
  EXPECT_EQ(font.mFontData->mApp, &host);
  font.SetScale(1.5);
  // (10 + 10) x 1.5.
  EXPECT_EQ(font.StringWidth(L"ab"), 30);
  EXPECT_TRUE(font.mActiveLayerList.front().mOwnsImage);
  Vireo::FontHost::SetDefault(nullptr);
}

}  // namespace
