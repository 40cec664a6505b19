/*
 * Loads fonts from descriptor text and from width files, then checks the layers, character data
 * and error popups that result. TestFontHost stands in for the application: it serves solid images
 * by file name, notes the paths asked for and collects the popups. Descriptor text goes through
 * LoadText, which returns whether the data ended up initialized, not whether anything was
 * reported. Tests that hand the data to an ImageFont keep it on the heap with a reference of their
 * own and destroy the font before they release it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "framework/graphics/FontData.h"
#include "framework/graphics/ImageFont.h"
#include "tests/framework/graphics/FontTestSupport.h"

namespace {

using Vireo::FontData;
using Vireo::FontLayer;
using Vireo::test::LoadText;
using Vireo::test::TestFontHost;

// The path in this header is the default path of LoadText, so the two have to change together.
const std::string kHeader = "Font Descriptor Error in fonts/test.txt\r\n";

struct ErrorCase {
  const char* text;
  // Listed in the order they pop up; one bad command can give more than one report.
  std::vector<std::string> reports;  // after the header
  // Independent of the reports: a second layer of the same name is reported, yet the font still
  // loads.
  bool loads;
};

TEST(FontDataTest, ErrorTextsCarryTheLineAndTheCommand) {
  // A report names the line where the command starts and repeats the command's text. An unknown
  // layer gives two reports, first the missing layer and then the bad parameter. Image rectangles
  // are measured against the 32 by 8 image added below: (0 0 32 8) fits exactly, while (0 0 33 1)
  // reaches one column too far. For image paths it is the resolved place that counts, so
  // sub/../../g.png is refused although it starts by going down into a folder.
  const ErrorCase cases[] = {
      {"Bogus 1", {"Unknown Command on Line 1:\r\n\r\nBogus 1"}, false},
      {"CreateLayer A B", {"Invalid Number of Parameters on Line 1:\r\n\r\nCreateLayer A B"}, false},
      {"SetDefaultPointSize x", {"Invalid Paramater Type on Line 1:\r\n\r\nSetDefaultPointSize x"}, false},
      {"SetCharMap ('a' 'b') ('c')", {"List Size Mismatch on Line 1:\r\n\r\nSetCharMap ('a' 'b') ('c')"}, false},
      {"LayerSetAscent Nope 3",
       {"Undefined Layer on Line 1:\r\n\r\nLayerSetAscent Nope 3",
        "Invalid Paramater Type on Line 1:\r\n\r\nLayerSetAscent Nope 3"},
       false},
      {"CreateLayer M;\nCreateLayer m", {"Layer Already Exists on Line 2:\r\n\r\nCreateLayer m"}, true},
      {"CreateLayer M;\nLayerSetImage M 'missing.png'",
       {"Failed to Load Image on Line 2:\r\n\r\nLayerSetImage M 'missing.png'"},
       false},
      {"CreateLayer M;\n\nLayerSetImageMap M ('a') ((0 0 1 1))",
       {"Layer image not set on Line 3:\r\n\r\nLayerSetImageMap M ('a') ((0 0 1 1))"},
       false},
      {"CreateLayer M; LayerSetImage M 'g.png';\nLayerSetImageMap M ('a' 'b') ((0 0 32 8) (0 0 33 1))",
       {"Image rectangle out of bounds on Line 2:\r\n\r\nLayerSetImageMap M ('a' 'b') ((0 0 32 8) (0 0 33 1))"},
       false},
      {"Define X (Y)", {"Unable to Dereference \"Y\" on Line 1:\r\n\r\nDefine X (Y)"}, false},
      {"CreateLayer 'M", {"Unterminated Single Quotes on Line 1:\r\n\r\nCreateLayer 'M"}, false},
      {"# a comment\nDefine 1x 2", {"Invalid Paramater Type on Line 2:\r\n\r\nDefine 1x 2"}, false},
      {"CreateLayer M;\nLayerSetDrawMode M 2",
       {"Invalid Paramater Type on Line 2:\r\n\r\nLayerSetDrawMode M 2"},
       false},
      // One parameter too many is a count error whatever the parameters hold.
      {"LayerSetSpacing (x) (y) (z)",
       {"Invalid Number of Parameters on Line 1:\r\n\r\nLayerSetSpacing (x) (y) (z)"},
       false},
      // A define name is no number.
      {"CreateLayer M; Define S 12;\nLayerSetPointSize M S",
       {"Invalid Paramater Type on Line 2:\r\n\r\nLayerSetPointSize M S"},
       false},
      // A malformed pair is a type error while its character has data.
      {"CreateLayer M; LayerSetCharWidths M ('a') (1);\nLayerSetKerningPairs M ('abc' 'ad') (1 5)",
       {"Invalid Paramater Type on Line 2:\r\n\r\nLayerSetKerningPairs M ('abc' 'ad') (1 5)"},
       false},
      {"CreateLayer M;\nLayerSetImage M ''", {"Failed to Load Image on Line 2:\r\n\r\nLayerSetImage M ''"}, false},
      // Mended: descriptor image paths stay inside the descriptor's folder.
      {"CreateLayer M;\nLayerSetImage M '../g.png'",
       {"Image Path Not Allowed on Line 2:\r\n\r\nLayerSetImage M '../g.png'"},
       false},
      {"CreateLayer M;\nLayerSetImage M '/etc/g.png'",
       {"Image Path Not Allowed on Line 2:\r\n\r\nLayerSetImage M '/etc/g.png'"},
       false},
      {"CreateLayer M;\nLayerSetImage M 'sub/../../g.png'",
       {"Image Path Not Allowed on Line 2:\r\n\r\nLayerSetImage M 'sub/../../g.png'"},
       false},
  };
  for (const ErrorCase& c : cases) {
    TestFontHost host;
    // The rectangle cases depend on this size.
    host.AddSolid("g.png", 32, 8);
    auto* data = new FontData();
    // The reference taken here is given back by Release at the end of the case, so the data is
    // never deleted directly.
    data->AddRef();
    EXPECT_EQ(LoadText(data, &host, c.text), c.loads) << c.text;
    std::vector<std::string> expected;
    for (const std::string& r : c.reports) expected.push_back(kHeader + r);
    // The whole list is compared, so an extra popup fails the case as much as a missing one.
    EXPECT_EQ(host.popups, expected) << c.text;
    data->Release();
  }
}

TEST(FontDataTest, ReportsWithoutACommandOrApplication) {
  TestFontHost host;
  FontData data;
  ASSERT_TRUE(LoadText(&data, &host, "CreateLayer M"));
  // No command is running once the load is over, so the report has neither a line number nor a
  // command text.
  EXPECT_FALSE(data.Error(L"Plain"));
  ASSERT_EQ(host.popups.size(), 1u);
  EXPECT_EQ(host.popups[0], kHeader + "Plain");
  // A long command is cut to what the report's 256-byte buffer holds, not dropped.
  TestFontHost longHost;
  FontData longData;
  const std::string longCommand = "Bogus " + std::string(300, 'x');
  EXPECT_FALSE(LoadText(&longData, &longHost, longCommand));
  ASSERT_EQ(longHost.popups.size(), 1u);
  // The command is 306 characters long and 255 are kept, "Bogus " and 249 of the x's; the last
  // byte of the buffer goes to the terminator.
  EXPECT_EQ(longHost.popups[0], kHeader + "Unknown Command on Line 1:\r\n\r\n" + longCommand.substr(0, 255));
  FontData silent;
  EXPECT_FALSE(LoadText(&silent, nullptr, "Bogus"));  // nothing to show it with, no crash
  EXPECT_FALSE(silent.Load(nullptr, "fonts/missing-file.txt") && silent.mInitialized);
}

TEST(FontDataTest, CommandsLayersAndDefines) {
  TestFontHost host;
  host.AddSolid("g.png", 64, 16);
  FontData data;
  // The order of the commands matters. Copy is made while main has an image but no character data,
  // so nothing set on main afterwards shows up in it. Command, layer and define names are written
  // in mixed letter case throughout and still have to match.
  ASSERT_TRUE(LoadText(&data, &host,
                       "createlayer main;\n"
                       "layersetimage MAIN 'g.png';\n"
                       "CreateLayerFrom Copy main;\n"
                       "LayerSetImage Copy \"g.png\";\n"
                       "CreateHorzSpanRectList Rects (10 2 0 12) (5 6 7);\n"
                       "LayerSetImageMap Main ('a' 'b' 'c') Rects;\n"
                       "LayerSetCharOffsets Main ('a') ((0 3));\n"
                       "Define W (4 5);\n"
                       "Define W (6 7);\n"
                       "LayerSetCharWidths Main ('a' 'b') W;\n"
                       "LayerSetColorMult Main (1 0.5 0 1);\n"
                       "SetCharMap ('A') ('a');\n"
                       "LayerRequireTags Copy ('bold' 'Big');\n"
                       "LayerPointRange Copy 10 -1;\n"
                       "SetDefaultPointSize 12;\n"
                       "LayerSetImageMap Copy ('z') ((0 0 64 16))"));
  EXPECT_TRUE(host.popups.empty());
  ASSERT_EQ(data.mFontLayerList.size(), 2u);
  const FontLayer& main = data.mFontLayerList.front();
  const FontLayer& copy = data.mFontLayerList.back();
  // Three uses of the image, in two quoting styles and through the layer copy, ask the host only
  // once.
  EXPECT_EQ(host.loaded, std::vector<std::string>{"fonts/g.png"});  // one image shared by both layers
  EXPECT_EQ(main.mImage, copy.mImage);
  // The first list gives the start and the height, the second the widths. Each rectangle starts
  // where the one before ends: 10, 10 + 5 = 15, 15 + 6 = 21. The zero in the width place is
  // replaced.
  EXPECT_EQ(Vireo::DescParserW::DataElementToString(data.GetDefine(L"rects")),
            L"((10, 2, 5, 12), (15, 2, 6, 12), (21, 2, 7, 12))");
  EXPECT_EQ(main.GetCharData(L'b').mImageRect, Vireo::Rect(15, 2, 6, 12));
  EXPECT_EQ(main.GetCharData(L'a').mWidth, 6);  // the second define wins
  EXPECT_EQ(main.GetCharData(L'b').mWidth, 7);
  EXPECT_EQ(main.mDefaultHeight, 12);  // offsets given later do not count
  // Each part is scaled to 255 and cut, not rounded: 0.5 gives 127.
  EXPECT_EQ(main.mColorMult, Vireo::Color(255, 127, 0, 255));
  EXPECT_EQ(data.mCharMap[static_cast<unsigned char>('A')], 'a');
  // Tags are stored in upper case, whatever case the descriptor uses.
  EXPECT_EQ(copy.mRequiredTags, (std::vector<std::wstring>{L"BOLD", L"BIG"}));
  EXPECT_EQ(copy.mMinPointSize, 10);
  EXPECT_EQ(copy.mMaxPointSize, -1);
  // This comes from the one rectangle mapped on Copy, which is 16 high, against 12 on main.
  EXPECT_EQ(copy.mDefaultHeight, 16);
  EXPECT_EQ(copy.GetCharData(L'b').mWidth, 0);  // copied before the widths were set
  EXPECT_EQ(data.mDefaultPointSize, 12);
  // A character nothing mentioned reads as default data, its page absent.
  const Vireo::CharData& none = main.GetCharData(L'\x4E00');
  EXPECT_EQ(none.mWidth, 0);
  EXPECT_EQ(none.mImageRect, Vireo::Rect());
  // Character data is kept in pages chosen by the high byte of the character, here 0x4E. Reading
  // must not create a page, or a mere lookup would use memory.
  EXPECT_EQ(main.mCharData[0x4E], nullptr);
  // A second load of loaded data does nothing.
  EXPECT_FALSE(data.LoadFromBytes(&host, "x", nullptr, 0));
}

// A descriptor in UTF-16LE with its byte-order signature.
std::string Utf16(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    // Low byte first, to match the signature. Only 16 bits of each character are written, so the
    // text must stay within U+FFFF.
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

TEST(FontDataTest, KerningPairsKeepTheLowByteAndEndAtACharacterWithoutData) {
  TestFontHost host;
  auto* owned = new FontData();
  owned->AddRef();
  FontData& data = *owned;
  // One width command is enough to create the page shared by all characters below 256, which
  // kerning needs as a place to store its values. The values -128 and 127 are the ends of what a
  // signed byte holds. Layer N gets no widths, so it has no page and its pair AV ends the command.
  ASSERT_TRUE(LoadText(&data, &host,
                       "CreateLayer M; LayerSetCharWidths M ('A' 'V' 'b' 'x') (10 10 10 10);\n"
                       "LayerSetKerningPairs M ('AV' 'V\x01' 'xy' 'Ab') (-128 127 -3 300);\n"
                       // The malformed first entry goes unreported: the command
                       // ends as a success at a pair whose character has no page.
                       "CreateLayer N; LayerSetKerningPairs N ('x' 'AV') (1 5)"));
  EXPECT_TRUE(host.popups.empty());
  const FontLayer& m = data.mFontLayerList.front();
  EXPECT_EQ(m.GetKerning(L'A', L'V'), -128);
  EXPECT_EQ(m.GetKerning(L'V', L'\x01'), 127);
  EXPECT_EQ(m.GetKerning(L'x', L'y'), -3);
  // 300 is 256 + 44.
  EXPECT_EQ(m.GetKerning(L'A', L'b'), 44);  // 300 keeps its low byte
  // Kerning depends on the order of the two characters: xy was set, yx was not.
  EXPECT_EQ(m.GetKerning(L'y', L'x'), 0);
  EXPECT_EQ(data.mFontLayerList.back().mCharData[0], nullptr);  // nothing stored, no page made
  {
    Vireo::ImageFont font(owned);
    // Subtracting the two single widths leaves just the kerning between them, so the font really
    // applies the value stored in the layer.
    EXPECT_EQ(font.StringWidth(L"Ab") - font.StringWidth(L"A") - font.StringWidth(L"b"), 44);
  }
  owned->Release();

  // The pairs after the one without a page are not stored either.
  FontData wide;
  // UTF-16 is needed because the character U+4E00 does not fit in a byte. The literal is split
  // after \x4E00 since the a that follows would otherwise be read as another hex digit. AV is
  // stored, the next pair has no page and ends the command as a success, and Ab is never reached.
  ASSERT_TRUE(LoadText(&wide, &host,
                       Utf16(L"CreateLayer M; LayerSetCharWidths M ('A') (1);\n"
                             L"LayerSetKerningPairs M ('AV' '\x4E00"
                             L"a' 'Ab') (1 2 3)")));
  EXPECT_TRUE(host.popups.empty());
  const FontLayer& w = wide.mFontLayerList.front();
  EXPECT_EQ(w.GetKerning(L'A', L'V'), 1);
  EXPECT_EQ(w.GetKerning(L'A', L'b'), 0);
  EXPECT_EQ(w.mCharData[0x4E], nullptr);
}

TEST(FontDataTest, CopiedLayersOwnTheirKerning) {
  TestFontHost host;
  FontData data;
  ASSERT_TRUE(
      LoadText(&data, &host, "CreateLayer M; LayerSetCharWidths M ('A') (1); LayerSetKerningPairs M ('AV') (-128)"));
  const FontLayer& m = data.mFontLayerList.front();
  // A copied layer owns its data: changing the copy leaves the original.
  FontLayer copy(m);
  // Kerning and width are both changed, so a copy that shared either with the original would show
  // in the checks below.
  copy.GetCharDataForWrite(L'A').SetKerning(L'V', 5);
  copy.GetCharDataForWrite(L'A').mWidth = 9;
  EXPECT_EQ(m.GetKerning(L'A', L'V'), -128);
  EXPECT_EQ(m.GetCharData(L'A').mWidth, 1);
}

TEST(FontDataTest, ImageMapEdgesAndLayerNames) {
  TestFontHost host;
  host.AddSolid("g.png", 32, 8);
  FontData data;
  // The second rectangle covers only the last pixel: 31 + 1 = 32 and 7 + 1 = 8 just meet the edges
  // of the image.
  EXPECT_TRUE(LoadText(&data, &host,
                       "CreateLayer M; LayerSetImage M 'g.png';\n"
                       "LayerSetImageMap M ('a' 'b') ((0 0 32 8) (31 7 1 1))"));
  FontData over;
  // One row more than in the case above: 7 + 2 = 9 is past the height of 8.
  EXPECT_FALSE(LoadText(&over, &host,
                        "CreateLayer M; LayerSetImage M 'g.png';\n"
                        "LayerSetImageMap M ('a' 'b') ((0 0 1 1) (31 7 1 2))"));
  // Entries before the bad one stay.
  EXPECT_EQ(over.mFontLayerList.front().GetCharData(L'a').mImageRect, Vireo::Rect(0, 0, 1, 1));
  // A duplicated name leaves a nameless layer at the end; the name reaches the first.
  FontData twice;
  // The second CreateLayer is reported but does not stop the load, so the spacing command still
  // runs.
  EXPECT_TRUE(LoadText(&twice, &host, "CreateLayer M; CreateLayer m; LayerSetSpacing M 3"));
  ASSERT_EQ(twice.mFontLayerList.size(), 2u);
  EXPECT_EQ(twice.mFontLayerList.front().mSpacing, 3);
  EXPECT_EQ(twice.mFontLayerList.back().mSpacing, 0);
}

TEST(FontDataTest, CopiedLayersCannotExhaustMemory) {
  // About a quarter of a megabyte of kerning data, copied until the font's
  // budget runs out.
  std::string text = "CreateLayer A; LayerSetCharWidths A ('a') (1);\nLayerSetKerningPairs A (";
  std::string values;
  for (int c = 0x21; c < 0x7F; ++c) {
    // A quote would end the quoted pair early and a backslash would escape the character after it.
    // That leaves 92 of the 94 characters in the range.
    if (c == '\'' || c == '\\') continue;
    text += std::string("'") + static_cast<char>(c) + "a' ";
    // One value for each pair, since lists of different lengths are an error of their own.
    values += "1 ";
  }
  text += ") (" + values + ");\n";
  for (int i = 0; i < 400; ++i) text += "CreateLayerFrom B" + std::to_string(i) + " A;\n";
  TestFontHost host;
  FontData data;
  EXPECT_FALSE(LoadText(&data, &host, text));
  // The load stops at the first copy over the budget, so there is one report and not one for each
  // remaining copy.
  ASSERT_EQ(host.popups.size(), 1u);
  EXPECT_NE(host.popups[0].find("Font Too Large on Line "), std::string::npos);
  EXPECT_LT(data.mFontLayerList.size(), 400u);
}

class WidthFileTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    const char* out = std::getenv("VIREO_TEST_OUTPUT");
    dir = out ? out : ".";
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    // The temporary stream is closed by the end of the statement, so the caller can load the path
    // at once. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(WidthFileTest, GlyphsSitSideBySideAndLettersFallBack) {
  Vireo::MemoryImage image;
  ASSERT_TRUE(image.Create(40, 10));
  auto* owned = new FontData();
  owned->AddRef();
  FontData& data = *owned;
  // The file opens with the width of the space and the ascent, then pairs a character with a
  // width. Glyphs are cut from the image from left to right: a takes columns 0 to 4, b starts at
  // 5, and ! at 5 + 6 = 11. The height is that of the image.
  ASSERT_TRUE(data.LoadLegacy(&image, Write("lower.txt", "4 8\na 5\nb 6\n! 7 ?")));
  const FontLayer& layer = data.mFontLayerList.front();
  EXPECT_EQ(layer.mAscent, 8);
  EXPECT_EQ(layer.mDefaultHeight, 10);
  EXPECT_EQ(layer.GetCharData(L' ').mWidth, 4);
  EXPECT_EQ(layer.GetCharData(L'b').mImageRect, Vireo::Rect(5, 0, 6, 10));
  EXPECT_EQ(layer.GetCharData(L'!').mImageRect, Vireo::Rect(11, 0, 7, 10));
  EXPECT_EQ(layer.GetCharData(L'?').mWidth, 0);  // its width could not be read: the reading ends
  // A has no glyph of its own, so it is mapped to a. C keeps itself because the file has no c to
  // fall back on.
  EXPECT_EQ(data.mCharMap[static_cast<unsigned char>('A')], 'a');
  EXPECT_EQ(data.mCharMap[static_cast<unsigned char>('C')], 'C');
  // The font measures capitals with the lower-case glyphs.
  {
    Vireo::ImageFont font(owned);
    // 5 for a and 6 for b.
    EXPECT_EQ(font.StringWidth(L"Ab"), 11);
  }
  owned->Release();
}

TEST_F(WidthFileTest, GlyphsOutsideTheImageAreLeftOutWithoutAReport) {
  Vireo::MemoryImage image;
  ASSERT_TRUE(image.Create(10, 10));
  TestFontHost host;
  // LoadLegacy takes no host, so the default one is set to catch any popup.
  Vireo::FontHost::SetDefault(&host);
  // b reaches past the image and c is given a negative width: both are left
  // out, and the places of the others follow the widths as written.
  FontData data;
  // The running position goes 0, 5, 11, 3, 7. The glyph b would span 5 to 11 in an image 10 wide;
  // c then moves the position back by 8, so d fits at 3 to 7, and e would end at 14.
  ASSERT_TRUE(data.LoadLegacy(&image, Write("wide.txt", "-4 8\na 5\nb 6\nc -8\nd 4\ne 7\n")));
  EXPECT_TRUE(data.mInitialized);
  EXPECT_TRUE(host.popups.empty());
  const FontLayer& layer = data.mFontLayerList.front();
  // The width of the space has no rectangle to check and is kept as written, even when negative.
  EXPECT_EQ(layer.GetCharData(L' ').mWidth, -4);
  EXPECT_EQ(layer.GetCharData(L'a').mImageRect, Vireo::Rect(0, 0, 5, 10));
  EXPECT_EQ(layer.GetCharData(L'b').mImageRect, Vireo::Rect());
  EXPECT_EQ(layer.GetCharData(L'b').mWidth, 0);
  EXPECT_EQ(layer.GetCharData(L'c').mWidth, 0);
  EXPECT_EQ(layer.GetCharData(L'd').mImageRect, Vireo::Rect(3, 0, 4, 10));
  EXPECT_EQ(layer.GetCharData(L'e').mImageRect, Vireo::Rect());
  FontData negative;
  // Any white space separates the entries, so a file on a single line works as well. Its only
  // glyph is left out, and the load still succeeds.
  EXPECT_TRUE(negative.LoadLegacy(&image, Write("neg.txt", "4 8 a -1")));
  EXPECT_TRUE(host.popups.empty());
  FontData missing;
  EXPECT_FALSE(missing.LoadLegacy(&image, dir + "/no-such-widths.txt"));
  EXPECT_FALSE(missing.mInitialized);
  // The host is a local of this test, so the default must not go on pointing to it.
  Vireo::FontHost::SetDefault(nullptr);
}

}  // namespace
