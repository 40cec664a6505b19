#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace {

using Vireo::Color;
using Vireo::Graphics;
using Vireo::Rect;

struct Draw {
  std::wstring text;
  int x, y;
  unsigned color;  // 0xRRGGBB
  bool operator==(const Draw&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Draw& d) {
  return os << "(\"" << std::string(d.text.begin(), d.text.end()) << "\" " << d.x << "," << d.y << " #" << std::hex
            << d.color << std::dec << ")";
}

// Every character 10 pixels wide except W (31); ascent 16, height 20,
// ascent padding 2: line spacing 20. Records each non-empty run it draws.
class FixedFont : public Vireo::Font {
 public:
  std::vector<Draw> draws;
  FixedFont() {
    mAscent = 16;
    mHeight = 20;
    mAscentPadding = 2;
  }
  int StringWidth(const std::wstring& text) override {
    int w = 0;
    for (wchar_t c : text) w += c == L'W' ? 31 : 10;
    return w;
  }
  void DrawString(Graphics*, int x, int y, const std::wstring& text, const Color& color, const Rect&) override {
    if (!text.empty()) draws.push_back({text, x, y, static_cast<unsigned>(color.ToInt()) & 0xFFFFFF});
  }
  Font* Duplicate() override { return new FixedFont(*this); }
};

class GraphicsTextTest : public ::testing::Test {
 protected:
  Vireo::MemoryImage image;
  FixedFont font;
  void SetUp() override { ASSERT_TRUE(image.Create(400, 300)); }
};

struct WriteCase {
  const wchar_t* text;
  bool tags;
  int width;
  std::vector<Draw> draws;
  unsigned finalColor;
};

TEST_F(GraphicsTextTest, ColourTagsInWriteString) {
  const unsigned white = 0xFFFFFF, red = 0xFF0000;
  const WriteCase cases[] = {
      {L"Total: ^FF0000^12^oldclr^ coins",
       true,
       150,
       {{L"Total: ", 0, 50, white}, {L"12", 70, 50, red}, {L" coins", 90, 50, white}},
       white},
      {L"a^FF0000^", true, 10, {{L"a", 0, 50, white}}, red},
      {L"100^^", true, 40, {{L"100^", 0, 50, white}}, white},
      {L"abc^12", true, 30, {{L"abc", 0, 50, white}}, white},
      {L"^zz00ff^x", true, 10, {{L"x", 0, 50, 0x0000FF}}, 0x0000FF},
      {L"^o12345^x", true, 10, {{L"x", 0, 50, 0x000000}}, 0x000000},
      {L"^FF0000^", false, 80, {{L"^FF0000^", 0, 50, white}}, white},
  };
  for (const WriteCase& c : cases) {
    Graphics g(&image);
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255, 128));
    g.mColorTags = c.tags;
    font.draws.clear();
    EXPECT_EQ(g.WriteString(c.text, 0, 50), c.width) << std::string(c.text, c.text + wcslen(c.text));
    EXPECT_EQ(font.draws, c.draws);
    EXPECT_EQ(static_cast<unsigned>(g.GetColor().ToInt()) & 0xFFFFFF, c.finalColor);
    EXPECT_EQ(g.GetColor().alpha, 128);  // tags keep the current alpha
    // Measuring gives the same width and draws nothing.
    Graphics m(&image);
    m.SetFont(&font);
    m.mColorTags = c.tags;
    font.draws.clear();
    EXPECT_EQ(m.WriteString(c.text, 0, 50, -1, -1, false), c.width);
    EXPECT_TRUE(font.draws.empty());
  }
}

TEST_F(GraphicsTextTest, JustificationAndRanges) {
  Graphics g(&image);
  g.SetFont(&font);
  EXPECT_EQ(g.WriteString(L"W", 5, 30, 100, 0), 31);
  EXPECT_EQ(g.WriteString(L"W", 5, 30, 100, 1), 31);
  ASSERT_EQ(font.draws.size(), 2u);
  EXPECT_EQ(font.draws[0].x, 5 + 34);
  EXPECT_EQ(font.draws[1].x, 5 + 69);
  // A range of the text; a range past the end runs to the end.
  font.draws.clear();
  EXPECT_EQ(g.WriteString(L"abcdef", 0, 0, -1, -1, true, 2, 3), 30);
  EXPECT_EQ(g.WriteString(L"abcdef", 0, 0, -1, -1, true, 4, 100), 20);
  EXPECT_EQ(font.draws, (std::vector<Draw>{{L"cde", 0, 0, 0}, {L"ef", 0, 0, 0}}));
  // The clamped form refuses a range at the limit.
  EXPECT_EQ(Graphics::WriteStringClamped(&g, L"abcdef", 0, 0, -1, -1, true, 3, 3, -1, 3, nullptr), -1);
  EXPECT_EQ(Graphics::WriteStringClamped(&g, L"abcdef", 0, 0, -1, -1, false, 1, 5, -1, 3, nullptr), 20);
}

struct WrapCase {
  const wchar_t* text;
  int boxWidth;
  int charLimit;
  std::vector<std::pair<std::wstring, int>> lines;  // text and baseline
  int height;
};

TEST_F(GraphicsTextTest, WordWrapping) {
  // Box top 100: the first baseline is 100 + 16 - 2 = 114, then every 20.
  const WrapCase cases[] = {
      {L"one two", 40, -1, {{L"one", 114}, {L"two", 134}}, 38},
      {L"abcdef", 25, -1, {{L"ab", 114}, {L"cd", 134}, {L"ef", 154}}, 58},
      {L"abc", 5, -1, {{L"a", 114}, {L"b", 134}, {L"c", 154}}, 58},
      {L"ab   cd", 40, -1, {{L"ab  ", 114}, {L"cd", 134}}, 38},
      {L"a\n\nb", 100, -1, {{L"a", 114}, {L"b", 154}}, 58},
      {L"a\n", 100, -1, {{L"a", 114}}, 38},
      {L"", 100, -1, {}, -2},
      {L"hello world", 50, 5, {{L"hello", 114}}, 18},
      {L"hello world again", 50, 5, {{L"hello", 114}}, 38},
      {L"x ^FF0000^yy zz", 40, -1, {{L"x ", 114}, {L"yy", 114}, {L"zz", 134}}, 38},
  };
  for (const WrapCase& c : cases) {
    Graphics g(&image);
    g.SetFont(&font);
    font.draws.clear();
    const std::string name(c.text, c.text + wcslen(c.text));
    EXPECT_EQ(g.WriteWordWrapped(Rect(0, 100, c.boxWidth, 0), c.text, -1, -1, nullptr, c.charLimit), c.height) << name;
    std::vector<std::pair<std::wstring, int>> lines;
    for (const Draw& d : font.draws) lines.emplace_back(d.text, d.y);
    EXPECT_EQ(lines, c.lines) << name;
  }
}

TEST_F(GraphicsTextTest, WordWrappingRestoresTheColourAndOldColourSpansLines) {
  Graphics g(&image);
  g.SetFont(&font);
  g.SetColor(Color(0, 0, 255));
  int widest = -1;
  g.WriteWordWrapped(Rect(0, 0, 60, 0), L"^FF0000^red and ^oldclr^blue", -1, -1, &widest);
  EXPECT_EQ(g.GetColor(), Color(0, 0, 255));
  ASSERT_FALSE(font.draws.empty());
  EXPECT_EQ(font.draws.front().color, 0xFF0000u);
  EXPECT_EQ(font.draws.back().text, L"blue");
  EXPECT_EQ(font.draws.back().color, 0x0000FFu);  // the colour at the call's start, not the line's
  EXPECT_GT(widest, 0);
}

TEST_F(GraphicsTextTest, WrappedHeightsAndPlacement) {
  Graphics g(&image);
  g.SetFont(&font);
  g.Translate(1000, 1000);  // the measuring context ignores this one's translation and clip
  EXPECT_EQ(g.GetWordWrappedHeight(200, L"short"), 18);
  font.draws.clear();
  Graphics h(&image);
  h.SetFont(&font);
  h.DrawStringWordWrapped(L"one two", 7, 50, 40);
  ASSERT_EQ(font.draws.size(), 2u);
  EXPECT_EQ(font.draws[0], (Draw{L"one", 7, 50, 0}));
  EXPECT_EQ(font.draws[1], (Draw{L"two", 7, 70, 0}));
  // Lines broken at a space whose baseline is out of view are not drawn.
  font.draws.clear();
  h.SetClipRect(0, 60, 400, 10);
  h.DrawStringWordWrapped(L"aa bb cc dd ee", 0, 0, 30);
  std::vector<int> drawnBaselines;
  for (const Draw& d : font.draws) drawnBaselines.push_back(d.y);
  EXPECT_EQ(drawnBaselines, (std::vector<int>{60, 80}));
}

// A font file's huge ascent or line spacing puts lines past the int range:
// those broken at a space are out of view (the last line is always handed
// on, at a held position), and the height is held at the largest int rather
// than wrapped.
TEST_F(GraphicsTextTest, HugeAscentsAndSpacingsWrapWithoutOverflow) {
  struct Case {
    int ascent, spacing;
    std::size_t drawn;  // runs drawn on the 300-pixel image
    int height;
  };
  const Case cases[] = {
      {2000000000, -1, 1, 78},           // the descent is as negative as the ascent is large
      {2147483000, -1, 1, 78},           // lines whose translated position passes the int range
      {16, 2000000000, 3, INT32_MAX},    // the second line still within the clip and its spacing
      {16, -1, 4, 78},  // the ordinary font: four lines of 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ascent);
    FixedFont f;
    f.mAscent = c.ascent;
    Graphics g(&image);
    g.SetFont(&f);
    g.Translate(0, 100.5f);
    EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 30, 0), L"aa bb cc dd", c.spacing, -1), c.height);
    EXPECT_EQ(f.draws.size(), c.drawn);
  }
}

TEST_F(GraphicsTextTest, HugeLineSpacingsStayInTheIntRange) {
  // A font at a huge size has metrics near the int range's end: the lines'
  // baselines and the wrapped height stop there instead of wrapping round.
  font.mAscent = 2147483647;
  font.mHeight = 2147483647;
  font.mAscentPadding = 0;
  Graphics g(&image);
  g.SetFont(&font);
  EXPECT_EQ(g.GetWordWrappedHeight(30, L"aa bb cc"), 2147483647);
  g.DrawStringWordWrapped(L"aa bb cc", 0, 0, 30);
  for (const Draw& d : font.draws) EXPECT_GE(d.y, 0) << std::string(d.text.begin(), d.text.end());
}

TEST_F(GraphicsTextTest, FontInterfaceDefaults) {
  struct Plain : Vireo::Font {
    Font* Duplicate() override { return new Plain(*this); }
  } plain;
  plain.mHeight = 20;
  plain.mAscent = 16;
  plain.mLineSpacingOffset = -2;
  EXPECT_EQ(plain.GetDescent(), 4);
  EXPECT_EQ(plain.GetLineSpacing(), 18);
  EXPECT_EQ(plain.StringWidth(L""), 0);
  EXPECT_EQ(font.CharWidthKern(L'a', L'W'), font.CharWidthKern(L'a', 0));
  Graphics g(&image);
  g.DrawString(L"no font", 0, 0);  // nothing happens without a font
}

}  // namespace
