/*
 * Checks the conversions between bytes and wide characters for code pages 1251 and 1252, and the
 * character functions that follow the current locale. Setting a locale changes state shared by the
 * whole process: it picks the code page that case mapping, the space test and GetACP use. Every
 * test therefore ends by going back to the default locale, most of them through the fixture.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "platform/win32/CodePage.h"
#include "platform/win32/LastError.h"

namespace {

class CodePage : public ::testing::Test {
 protected:
  // The empty name selects the default locale, which is the English one that the locale test
  // expects to start from.
  void TearDown() override { crt::setlocale(LC_ALL, ""); }
};

TEST_F(CodePage, EveryByteRoundTripsInBothCodePages) {
  for (UINT cp : {CP_1251, CP_1252}) {
    for (int c = 0; c < 256; ++c) {
      // Some bytes, such as 0x81 in 1252, have no character assigned. They too need a wide value
      // of their own that leads back to the same byte.
      const WCHAR w = CodePageToWide(cp, static_cast<unsigned char>(c));
      unsigned char back = 0;
      ASSERT_TRUE(WideToCodePage(cp, w, &back)) << cp << " " << c;
      EXPECT_EQ(back, c) << cp;
    }
  }
}

TEST_F(CodePage, KnownCharacters) {
  EXPECT_EQ(CodePageToWide(CP_1252, 0x80), 0x20AC);
  EXPECT_EQ(CodePageToWide(CP_1252, 0x9F), 0x0178);
  EXPECT_EQ(CodePageToWide(CP_1252, 0xE9), 0x00E9);
  EXPECT_EQ(CodePageToWide(CP_1251, 0x88), 0x20AC);
  EXPECT_EQ(CodePageToWide(CP_1251, 0xA8), 0x0401);
  EXPECT_EQ(CodePageToWide(CP_1251, 0xC0), 0x0410);
  EXPECT_EQ(CodePageToWide(CP_1251, 0xFF), 0x044F);
  EXPECT_EQ(CodePageToWide(CP_1251, 0xB9), 0x2116);
}

TEST_F(CodePage, LocaleSwitchesCaseAndSpace) {
  // A null name only asks for the current locale and changes nothing.
  EXPECT_STREQ(crt::setlocale(LC_ALL, nullptr), "English_United States.1252");
  EXPECT_EQ(crt::toupper(0xE9), 0xC9);
  EXPECT_EQ(crt::toupper(0xFF), 0x9F);  // ÿ to Ÿ
  EXPECT_EQ(crt::tolower(0xD7), 0xD7);  // the multiplication sign has no case
  EXPECT_EQ(crt::toupper(0xDF), 0xDF);  // ß neither
  EXPECT_TRUE(crt::isspace(0xA0));
  EXPECT_STREQ(crt::setlocale(LC_ALL, "Russian_Russia.1251"), "Russian_Russia.1251");
  EXPECT_EQ(GetACP(), CP_1251);
  EXPECT_EQ(crt::toupper(0xE0), 0xC0);
  EXPECT_EQ(crt::toupper(0xB8), 0xA8);
  EXPECT_EQ(crt::tolower(0x80), 0x90);  // Ђ to ђ
  // 0xE9 - 0x20 is 0xC9, already a capital in 1251, so it stays.
  EXPECT_EQ(crt::toupper(0xE9 - 0x20), 0xE9 - 0x20);
  // An unknown name is refused and leaves the locale alone, as the next line shows.
  EXPECT_EQ(crt::setlocale(LC_ALL, "Klingon"), nullptr);
  EXPECT_EQ(crt::GetLocaleCodePage(), CP_1251);
  // In this locale only ASCII has case and space, so the accented letter and the no-break space
  // lose theirs.
  crt::setlocale(LC_ALL, "C");
  EXPECT_EQ(crt::toupper(0xE9), 0xE9);
  EXPECT_FALSE(crt::isspace(0xA0));
  EXPECT_TRUE(crt::isspace('\v'));
  // -1 is the end-of-file value and has to pass through unchanged.
  EXPECT_EQ(crt::toupper(-1), -1);
}

TEST_F(CodePage, CaseMapsArePairs) {
  for (const char* locale : {"C", "Russian_Russia.1251", "English_United States.1252"}) {
    crt::setlocale(LC_ALL, locale);
    for (int c = 0; c < 256; ++c) {
      const int up = crt::toupper(c);
      if (up != c) {
        // Lowering the capital has to lead back to the letter it came from: in 1252, 0xFF goes to
        // 0x9F and back to 0xFF.
        EXPECT_EQ(crt::tolower(up), c) << locale << " " << c;
      }
    }
  }
}

TEST_F(CodePage, ConversionCalls) {
  WCHAR wide[8] = {};
  // A length of -1 counts the terminator, so two characters give 3, and a null buffer only asks
  // for that size.
  EXPECT_EQ(MultiByteToWideChar(CP_1251, 0, "\xC0z", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_1251, 0, "\xC0z", -1, wide, 8), 3);
  EXPECT_EQ(wide[0], 0x410);
  EXPECT_EQ(wide[2], 0);
  // Three characters do not fit into two units, which gives 0 rather than a shortened result.
  EXPECT_EQ(MultiByteToWideChar(CP_1251, 0, "abc", 3, wide, 2), 0);
  char narrow[8] = {};
  BOOL usedDefault = FALSE;
  const WCHAR text[] = {0x410, 0x4E00, 'q', 0};
  // 0x4E00 is not in 1251, so it turns into a question mark and sets the flag. The result of 4
  // includes the terminator; with the explicit length of 3 below none is added.
  EXPECT_EQ(WideCharToMultiByte(CP_1251, 0, text, -1, narrow, 8, nullptr, &usedDefault), 4);
  EXPECT_STREQ(narrow, "\xC0?q");
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 3, nullptr, 0, nullptr, nullptr), 3);
}

}  // namespace

TEST(Locale, TheDefaultAnsiCodePageIsNamedAndSetlocaleTakesTheBareNumber) {
  char buffer[260] = {};
  // Four digits and a terminator make 5, which is also why the buffer of 4 is too small below.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, buffer, sizeof(buffer)), 5);
  EXPECT_STREQ(buffer, "1252");
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, nullptr, 0), 5);
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x0002, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  EXPECT_STREQ(crt::setlocale(LC_ALL, "1251"), "Russian_Russia.1251");
  EXPECT_EQ(crt::GetLocaleCodePage(), 1251u);
  // The buffer still holds "1252", since the refused request above left it untouched.
  EXPECT_STREQ(crt::setlocale(LC_ALL, buffer), "English_United States.1252");
  EXPECT_EQ(crt::GetLocaleCodePage(), 1252u);
  // This test has no fixture, so it restores the default locale itself.
  crt::setlocale(LC_ALL, "");
}
