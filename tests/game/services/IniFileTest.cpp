// The settings file: sections in file order, and the start-up's scan for the
// three keys, in which the first section to give a key a non-empty value wins.

#include <gtest/gtest.h>

#include "game/services/IniFile.h"
#include "tests/game/app/GameTestSupport.h"

namespace alembra::test {
namespace {

class IniFileTest : public TestFolder {};

TEST_F(IniFileTest, SettingsScanTakesEachKeyFromTheFirstSectionThatFillsIt) {
  struct Case {
    const char* what;
    const char* text;
    const char* voices;
    const char* story;
    const char* met;
  };
  const std::string v300(300, 'v');
  const std::string longFile = "[A]\nMet=" + v300 + "\n";
  // clang-format off
  const Case cases[] = {
      {"empty file", "", "", "", ""},
      {"no Met anywhere", "[A]\nVoices=v/\n[B]\nStoryline=s/\n", "v/", "s/", ""},
      {"Met in the second section", "[A]\nVoices=v/\nStoryline=s/\n[B]\nMet=META\n", "v/", "s/", "META"},
      {"Voices empty, then set in the third", "[A]\nVoices=\nMet=M\n[B]\n[C]\nVoices=third/\n", "third/", "", "M"},
      {"two non-empty Met: the earlier", "[A]\nMet=first\n[B]\nMet=second\n", "", "", "first"},
      {"300 characters read as 255", longFile.c_str(), "", "", nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("settings.ini", c.text);
    TestGameApp app;
    IniFile ini((mDir / "settings.ini").string());
    app.ReadSettings(ini);
    EXPECT_EQ(app.mVoicesFolder, c.voices);
    EXPECT_EQ(app.mStoryFolder, c.story);
    EXPECT_EQ(app.GetParamFileName(), c.met ? std::string(c.met) : std::string(255, 'v'));
  }
}

TEST_F(IniFileTest, SectionNamesInFileOrderAsFarAsTheListHolds) {
  std::vector<std::string> names = {"left over"};
  IniFile missing("no-such-settings.ini");
  missing.GetSectionNames(names);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(missing.GetString("A", "Met", "fallback"), "fallback");

  // 100 names of 30 characters need 3,101 bytes; the 66 that fit in 2,048
  // are listed, the cut one is not.
  std::string text;
  for (int i = 0; i < 100; ++i) text += "[" + std::string(26, 'n') + std::to_string(1000 + i) + "]\n";
  WriteText("many.ini", text);
  IniFile many("many.ini");
  many.GetSectionNames(names);
  ASSERT_EQ(names.size(), 66u);
  EXPECT_EQ(names[0], std::string(26, 'n') + "1000");
  EXPECT_EQ(names[65], std::string(26, 'n') + "1065");
}

}  // namespace
}  // namespace alembra::test
