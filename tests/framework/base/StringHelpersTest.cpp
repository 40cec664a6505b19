/*
 * Pins the text helpers: number parsing, code page conversion, case mapping, trimming, entity
 * decoding, search and printf-style formatting. Conversion and case mapping follow the locale set
 * through crt::setlocale, so the tests count on 1252 at the start, switch where they need another
 * code page and leave the way back to the fixture. Formatting depends on the code page too where
 * narrow and wide text meet, and gives %s and %S their Microsoft meaning.
 */
#include <gtest/gtest.h>

#include <climits>

#include "framework/base/FormatString.h"
#include "framework/base/StringHelpers.h"
#include "platform/win32/CodePage.h"

namespace {

// Each test leaves the locale as it found it: the user's default (1252).
class StringHelpers : public ::testing::Test {
 protected:
  // Runs also after a failed ASSERT, so a switched code page does not reach the next test.
  void TearDown() override { crt::setlocale(LC_ALL, ""); }
};

TEST_F(StringHelpers, StringToIntCases) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // A lone minus counts as 0. After a minus the hex marker is x alone, so -x10 is -16 while -0x10
  // fails; without a minus it is 0x, and x10 fails. The negative side reaches one further:
  // -x80000000 is INT_MIN, but 0x80000000 is refused.
  const Case cases[] = {
      {"42", true, 42},
      {"-17", true, -17},
      {"0x1F", true, 31},
      {"0X1f", true, 31},
      {"12a", false, 0},
      {"", false, 0},
      {"-", true, 0},
      {"5x3", false, 0},
      {"-x10", true, -16},
      {"-0x10", false, 0},
      {"x10", false, 0},
      {"0xg", false, 0},
      {"2147483647", true, INT_MAX},
      {"-2147483648", true, INT_MIN},
      // Out of the int range: refused rather than wrapped.
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"0x7FFFFFFF", true, INT_MAX},
      {"0x80000000", false, 0},
      {"0xFFFFFFFF", false, 0},
      {"-x80000000", true, INT_MIN},
  };
  for (const Case& c : cases) {
    // 77 is no expected value, so the 0 after a refused text shows that a failure writes the
    // output too.
    int narrow = 77;
    int wide = 77;
    EXPECT_EQ(Vireo::StringToInt(std::string(c.text), &narrow), c.ok) << c.text;
    EXPECT_EQ(narrow, c.value) << c.text;
    EXPECT_EQ(Vireo::StringToInt(Vireo::StringToWString(c.text), &wide), c.ok) << c.text;
    EXPECT_EQ(wide, c.value) << c.text;
  }
}

TEST_F(StringHelpers, StringToDoubleCases) {
  struct Case {
    const wchar_t* text;
    bool ok;
    double value;
  };
  // A leading minus, digits and one point are taken, but no exponent and no plus sign. A point or
  // a minus without digits gives 0 and still succeeds.
  const Case cases[] = {{L"3.25", true, 3.25}, {L"-0.5", true, -0.5}, {L"1e5", false, 0.0}, {L"1.2.3", false, 0.0},
                        {L".", true, 0.0},     {L".5", true, 0.5},    {L"3.", true, 3.0},   {L"", false, 0.0},
                        {L"+1", false, 0.0},   {L"-", true, 0.0}};
  for (const Case& c : cases) {
    double v = 9.0;
    EXPECT_EQ(Vireo::StringToDouble(c.text, &v), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value);
  }
}

TEST_F(StringHelpers, CommaSeparate) {
  EXPECT_EQ(Vireo::CommaSeparate(1234567), L"1,234,567");
  EXPECT_EQ(Vireo::CommaSeparate(999), L"999");
  EXPECT_EQ(Vireo::CommaSeparate(1000), L"1,000");
  EXPECT_EQ(Vireo::CommaSeparate(0), L"0");
  EXPECT_EQ(Vireo::CommaSeparate(-5), L"");
  EXPECT_EQ(Vireo::CommaSeparate(INT_MAX), L"2,147,483,647");
}

TEST_F(StringHelpers, NarrowWideConversionFollowsTheCodePage) {
  EXPECT_EQ(Vireo::StringToWString("\xE9"), std::wstring(1, wchar_t(233)));
  EXPECT_EQ(Vireo::WStringToString(L"Plain ASCII"), "Plain ASCII");
  // The length of 5 keeps the inner zero in the string, yet the conversion stops there.
  EXPECT_EQ(Vireo::WStringToString(std::wstring(L"ab\0cd", 5)), "ab");
  // 1252: the euro sign is byte 0x80; Cyrillic is not representable.
  EXPECT_EQ(Vireo::WStringToString(L"\u20AC\u00E9"), "\x80\xE9");
  // One character outside the code page empties the whole result, the "a" included.
  EXPECT_EQ(Vireo::WStringToString(L"a\u0416"), "");
  ASSERT_NE(crt::setlocale(LC_ALL, "Russian_Russia.1251"), nullptr);
  // The letter refused above now has a byte: 1251 puts Ж at C6 and ё at B8, but it lacks é.
  EXPECT_EQ(Vireo::WStringToString(L"a\u0416\u0451"), "a\xC6\xB8");
  EXPECT_EQ(Vireo::WStringToString(L"\u00E9"), "");
  // A lone surrogate unit is never representable.
  EXPECT_EQ(Vireo::WStringToString(std::wstring(1, wchar_t(0xD800))), "");
}

TEST_F(StringHelpers, CaseMappingFollowsTheCodePage) {
  EXPECT_EQ(Vireo::StringToLower("ABC\xC9\x8A"), "abc\xE9\x9A");  // É, Š in 1252
  EXPECT_EQ(Vireo::WStringToUpper(L"define_x1\u00E9\u0436"), L"DEFINE_X1\u00C9\u0436");
  ASSERT_NE(crt::setlocale(LC_ALL, "Russian_Russia.1251"), nullptr);
  EXPECT_EQ(Vireo::StringToLower("ABC\xC6\xA8"), "abc\xE6\xB8");  // Ж, Ё in 1251
  ASSERT_NE(crt::setlocale(LC_ALL, "C"), nullptr);
  EXPECT_EQ(Vireo::StringToLower("AB\xC6"), "ab\xC6");
}

TEST_F(StringHelpers, Trim) {
  EXPECT_EQ(Vireo::Trim(" \tab c\r\n"), "ab c");
  EXPECT_EQ(Vireo::Trim(" \t\v\f\r\n"), "");
  EXPECT_EQ(Vireo::Trim(""), "");
  EXPECT_EQ(Vireo::Trim("x"), "x");
}

TEST_F(StringHelpers, DecodeXMLEntities) {
  // Decoding is a single pass, so an ampersand that was itself decoded does not start another
  // entity. An unknown, numeric or empty name before the semicolon leaves a bare ampersand, while
  // an ampersand without a semicolon stays as written.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L" &lt; ", L" < "},
      {L"&amp;&amp;", L"&&"},
      {L"&foo;x", L"&x"},
      {L"AT&T", L"AT&T"},
      {L"&nbsp;", L" "},
      {L"&amp;lt;", L"&lt;"},
      {L"&quot;&apos;&gt;", L"\"'>"},
      {L"a&cr;b", L"a\nb"},
      {L"&#65;", L"&"},
      {L"&;", L"&"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Vireo::DecodeXMLEntities(in), out) << in;
}

TEST_F(StringHelpers, StrFindNoCase) {
  EXPECT_EQ(Vireo::StrFindNoCase("Hello World", "WORLD"), 6);
  EXPECT_EQ(Vireo::StrFindNoCase("abc", "abcd"), -1);
  EXPECT_EQ(Vireo::StrFindNoCase("abc", ""), 0);
  // An empty needle is found at 0, except in an empty text.
  EXPECT_EQ(Vireo::StrFindNoCase("", ""), -1);
  EXPECT_EQ(Vireo::StrFindNoCase("aaab", "AAB"), 1);
}

TEST_F(StringHelpers, FormatStringAroundTheStackBuffer) {
  // The lengths stand around 160 and 320, where a buffer of that size would just suffice or just
  // run out.
  for (int length : {0, 1, 159, 160, 161, 320, 321, 100000}) {
    const std::string text = Vireo::FormatString("%s", std::string(static_cast<std::size_t>(length), 'z').c_str());
    EXPECT_EQ(text.size(), static_cast<std::size_t>(length));
    const std::wstring wide = Vireo::FormatWString(L"%*d", length, 7);
    // Width 0 does not hide the digit 7, so the shortest result has one character.
    EXPECT_EQ(wide.size(), static_cast<std::size_t>(length == 0 ? 1 : length));
  }
  EXPECT_EQ(Vireo::FormatString("IMAGE_GLASS_%.2d", 3), "IMAGE_GLASS_03");
  EXPECT_EQ(Vireo::FormatString(nullptr), "");
  EXPECT_EQ(Vireo::FormatWString(nullptr), L"");
}

TEST_F(StringHelpers, FormatIsCutAtTheLimit) {
  const std::string big(Vireo::kMaxFormatLength + 5, 'k');
  EXPECT_EQ(Vireo::FormatString("%s", big.c_str()).size(), static_cast<std::size_t>(Vireo::kMaxFormatLength));
  EXPECT_EQ(Vireo::FormatWString(L"%hs", big.c_str()).size(), static_cast<std::size_t>(Vireo::kMaxFormatLength));
}

// The argument list is walked again for every buffer size tried; each try
// starts from its own copy.
std::string FormatThrough(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string a = Vireo::FormatStringV(format, ap);
  va_end(ap);
  return a;
}

TEST_F(StringHelpers, FormatStringVRetriesFromTheStart) {
  // The result has 307 characters; a second try that went on from a used argument list would lose
  // the 42 and the "end".
  const std::string pad(300, '-');
  EXPECT_EQ(FormatThrough("%s|%d|%s", pad.c_str(), 42, "end"), pad + "|42|end");
}

TEST_F(StringHelpers, WideFormatSemantics) {
  const std::wstring wide = L"w\u0416";
  struct Case {
    std::wstring got;
    std::wstring expected;
  };
  // In a wide format %s and %c take wide arguments, while %S, %C, %hs and %hc take narrow ones,
  // converted by code page 1252, where byte 80 is the euro sign. Short sizes wrap: 70000 - 65536 =
  // 4464 for %hd and 300 - 256 = 44 for %hhu. A character above U+FFFF becomes two surrogate
  // units.
  const Case cases[] = {
      {Vireo::FormatWString(L"%s", wide.c_str()), L"w\u0416"},
      {Vireo::FormatWString(L"%ls|%ws", wide.c_str(), wide.c_str()), L"w\u0416|w\u0416"},
      {Vireo::FormatWString(L"%S|%hs", "n\xE9", "x"), L"n\u00E9|x"},
      {Vireo::FormatWString(L"%c%C%hc", L'\u0416', 'a', '\x80'), L"\u0416a\u20AC"},
      {Vireo::FormatWString(L"[%5s][%-4hs][%.2s]", L"ab", "cd", L"xyz"), L"[   ab][cd  ][xy]"},
      {Vireo::FormatWString(L"%4lu x %4lu [%2d:%2d]", 1024u, 768u, 4, 3), L"1024 x  768 [ 4: 3]"},
      {Vireo::FormatWString(L"%I64d %I64X %lld", -5000000000LL, 0x1234567890ULL, 7LL), L"-5000000000 1234567890 7"},
      {Vireo::FormatWString(L"%08X %x %o %u", 0xBEEFu, 255u, 8u, 4000000000u), L"0000BEEF ff 10 4000000000"},
      {Vireo::FormatWString(L"%.2f %g %e", 3.14159, 0.5, 1.0), L"3.14 0.5 1.000000e+00"},
      {Vireo::FormatWString(L"+%d%%", 12), L"+12%"},
      {Vireo::FormatWString(L"%s %hs", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr)),
       L"(null) (null)"},
      {Vireo::FormatWString(L"\U0001F600"), std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
      {Vireo::FormatWString(L"%-*d|%.*d", 4, 1, 3, 2), L"1   |002"},
      {Vireo::FormatWString(L"%hd %hhu", 70000, 300), L"4464 44"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(StringHelpers, NarrowFormatSemantics) {
  const std::wstring wide = L"w\u00E9";
  // In a narrow format the roles swap: %S takes wide text and %s narrow.
  EXPECT_EQ(Vireo::FormatString("%S|%ls|%hs|%s", wide.c_str(), wide.c_str(), "a", "b"), "w\xE9|w\xE9|a|b");
  EXPECT_EQ(Vireo::FormatString("%08X %08X %hs+%X", 1u, 2u, "main", 16u), "00000001 00000002 main+10");
  // A wide character the code page lacks becomes "?".
  EXPECT_EQ(Vireo::FormatString("%S", L"\u0416"), "?");
  int n = 5;
  // %n prints nothing and does not write through its pointer, so n keeps its 5.
  EXPECT_EQ(Vireo::FormatString("a%nb", &n), "ab");
  EXPECT_EQ(n, 5);
}

}  // namespace
