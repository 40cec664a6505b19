// The command line: splitting into options, the options' effects and the
// numbered demo files. (The refusal of an unknown option ends the process;
// AppProcessTest shows it.)

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "framework/base/SystemHelpers.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

// Collects the options in place of carrying them out, so the splitting is tested apart from what
// any option does.
class SplittingApp : public TestApp {
 public:
  std::vector<std::pair<std::string, std::string>> mOptions;
  void HandleCommandLineParam(const std::string& name, const std::string& value) override {
    mOptions.emplace_back(name, value);
  }
};

struct SplitCase {
  const char* text;
  std::vector<std::pair<std::string, std::string>> options;
};

// Quotes may enclose the value alone or the whole option; either way they are dropped and the
// spaces inside them survive. Text with no name before its "=" yields no option at all.
TEST(CommandLine, SplitsIntoNamesAndValues) {
  const SplitCase cases[] = {
      {"-play", {{"-play", ""}}},
      {"-record -screensaver", {{"-record", ""}, {"-screensaver", ""}}},
      {"-demofile=my.dmo", {{"-demofile", "my.dmo"}}},
      {"-demofile=\"C:\\My Demos\\a.dmo\" -play", {{"-demofile", "C:\\My Demos\\a.dmo"}, {"-play", ""}}},
      {"\"-demofile=x y.dmo\"", {{"-demofile", "x y.dmo"}}},
      {"-a=b=c", {{"-a", "bc"}}},       // a value cannot hold "="
      {"  -play   ", {{"-play", ""}}},  // empty options are dropped
      {"=value", {}},
      {"", {}},
  };
  for (const SplitCase& c : cases) {
    // A fresh application for each case, since mOptions only grows.
    SplittingApp app;
    app.ParseCommandLineParam(c.text);
    EXPECT_EQ(app.mOptions, c.options) << c.text;
  }
}

// One command line and the state expected after it. A null demoFile means that the path must stay
// as the constructor left it.
struct OptionCase {
  const char* text;
  bool recording;
  bool playing;
  bool screenSaver;
  const char* demoFile;  // relative to the application-data folder unless it has a drive or starts at the root
};

// The row "-record -play" shows that the two modes exclude each other: the later option clears the
// flag of the earlier one.
TEST(CommandLine, OptionsSetTheirFlags) {
  std::string data = GetAppDataFolder();
  const OptionCase cases[] = {
      {"-play", false, true, false, nullptr},
      {"-record", true, false, false, nullptr},
      {"-record -play", false, true, false, nullptr},
      {"-screensaver", false, false, true, nullptr},
      {"-demofile=run.dmo", false, false, false, "run.dmo"},
      {"-demofile=C:\\x.dmo -record", true, false, false, "C:\\x.dmo"},
      {"-demofile=/tmp/x.dmo", false, false, false, "/tmp/x.dmo"},
      {"-demofile=sub/x.dmo", false, false, false, "sub/x.dmo"},
      {"-editmode=1", false, false, false, nullptr},
  };
  for (const OptionCase& c : cases) {
    TestApp app;
    // Taken before parsing, as the expected path for the rows that name no file.
    std::string before = app.mDemoFileName;
    app.ParseCommandLineParam(c.text);
    EXPECT_EQ(app.mRecordingDemoBuffer, c.recording) << c.text;
    EXPECT_EQ(app.mPlayingDemoBuffer, c.playing) << c.text;
    EXPECT_EQ(app.mIsScreenSaver, c.screenSaver) << c.text;
    // Builds the expected path: "run.dmo" and "sub/x.dmo" get the data folder in front, while
    // "/tmp/x.dmo" (first character) and "C:\\x.dmo" (colon at index 1) stay as they are. The
    // index 1 test needs a name of at least one character.
    std::string file =
        !c.demoFile ? before : (c.demoFile[0] == '/' || c.demoFile[1] == ':' ? c.demoFile : data + c.demoFile);
    EXPECT_EQ(app.mDemoFileName, file) << c.text;
    app.mRecordingDemoBuffer = false;  // no demo file at the end of the test
  }
  TestApp app;
  app.ParseCommandLineParam("-changedir=\"/some where\"");
  EXPECT_EQ(app.mChangeDirTo, "/some where");
}

// The numbering works from the files found on disk, so each test begins with an empty
// application-data folder. SetUp deletes that folder with all its contents: nothing worth keeping
// may be in it.
class NumberedDemos : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = GetAppDataFolder();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  // Adds empty files to those already there, so a test can call it again to extend the set. The
  // file name alone matters to these tests.
  void Make(std::initializer_list<int> numbers) {
    for (int n : numbers) std::fclose(std::fopen((folder_ + "vireoapp" + std::to_string(n) + ".dmo").c_str(), "w"));
    std::fclose(std::fopen((folder_ + "vireoappX.dmo").c_str(), "w"));  // no number: ignored
  }
  bool Exists(int n) { return std::filesystem::exists(folder_ + "vireoapp" + std::to_string(n) + ".dmo"); }
  std::string Name(int n) { return folder_ + "vireoapp" + std::to_string(n) + ".dmo"; }
  std::string folder_;
};

// The new recording counts among the three kept: the highest number, 6, gives 7 as the next, and
// 5, 6 and 7 remain, so 4 is deleted while the options are parsed.
TEST_F(NumberedDemos, RecordKeepsCountAndTakesTheNextNumber) {
  Make({4, 5, 6});
  TestApp app;
  app.ParseCommandLineParam("-recnum=3");
  EXPECT_FALSE(Exists(4));
  EXPECT_TRUE(Exists(5));
  EXPECT_EQ(app.mDemoFileName, Name(7));
  EXPECT_TRUE(app.mRecordingDemoBuffer);
  EXPECT_FALSE(app.mPlayingDemoBuffer);
}

// Also shows that the option works without a value.
TEST_F(NumberedDemos, FirstRecordingIsNumberOne) {
  TestApp app;
  app.ParseCommandLineParam("-recnum");
  EXPECT_EQ(app.mDemoFileName, Name(1));
}

// A count of 0 acts as 5. With files 1 to 4, the coming number 5 makes five and nothing goes; once
// 5 exists, the coming number 6 would make six, so 1 is deleted.
TEST_F(NumberedDemos, ZeroKeepsFive) {
  Make({1, 2, 3, 4});
  TestApp app;
  app.ParseCommandLineParam("-recnum=0");
  EXPECT_TRUE(Exists(1));  // four kept files are fewer than five
  Make({5});
  app.ParseCommandLineParam("-recnum=0");
  EXPECT_FALSE(Exists(1));
  EXPECT_EQ(app.mDemoFileName, Name(6));
}

// The newest file counts as 1, so a count of 2 among 3, 4 and 5 gives 4. A missing or negative
// count gives the newest.
TEST_F(NumberedDemos, PlayCountsBackFromTheNewest) {
  Make({3, 4, 5});
  for (auto [text, number] : {std::pair{"-playnum=2", 4}, std::pair{"-playnum", 5}, std::pair{"-playnum=-3", 5}}) {
    TestApp app;
    app.ParseCommandLineParam(text);
    EXPECT_EQ(app.mDemoFileName, Name(number)) << text;
    EXPECT_TRUE(app.mPlayingDemoBuffer);
    EXPECT_TRUE(Exists(3)) << "playing deletes nothing";
  }
}

// None of the three extra names may count as the newest file: 2147483647 is the largest int and
// has no successor, 99999999999 does not fit an int, and -4 is negative. The next number therefore
// follows 3.
TEST_F(NumberedDemos, NumbersThatWouldOverflowAreIgnored) {
  Make({3});
  for (const char* name : {"vireoapp2147483647.dmo", "vireoapp99999999999.dmo", "vireoapp-4.dmo"})
    std::fclose(std::fopen((folder_ + name).c_str(), "w"));
  TestApp app;
  app.ParseCommandLineParam("-recnum=9");
  EXPECT_EQ(app.mDemoFileName, Name(4));
  app.mRecordingDemoBuffer = false;
  TestApp player;
  // Far more than the files there are; the test asks only that the replay is still switched on,
  // not which path it gets.
  player.ParseCommandLineParam("-playnum=2147483647");
  EXPECT_TRUE(player.mPlayingDemoBuffer);
}

// A new number never names an existing file: with number 2147483646 the
// next one is the last; once that exists too, recording is refused with a
// message and nothing is deleted.
TEST_F(NumberedDemos, NoNumberLeftRefusesToRecordOverAFile) {
  // Keeps the messages in a list for the test to read. The using line keeps the base's other Popup
  // overloads visible, which the override would otherwise hide.
  struct PopupApp : TestApp {
    using TestApp::Popup;
    std::vector<std::wstring> mPopups;
    void Popup(const std::wstring& text) override { mPopups.push_back(text); }
  };
  Make({3, 2147483646});
  PopupApp first;
  first.ParseCommandLineParam("-recnum=9");
  EXPECT_EQ(first.mDemoFileName, folder_ + "vireoapp2147483647.dmo");
  EXPECT_TRUE(first.mRecordingDemoBuffer);
  EXPECT_TRUE(first.mPopups.empty());
  first.mRecordingDemoBuffer = false;
  // Stands in for the recording that the first application would have made, so that the last
  // number is taken.
  std::fclose(std::fopen((folder_ + "vireoapp2147483647.dmo").c_str(), "w"));

  PopupApp second;
  // A refused recording must leave the path alone as well as the flag.
  const std::string before = second.mDemoFileName;
  second.ParseCommandLineParam("-recnum=2");  // two kept: would delete number 3
  EXPECT_FALSE(second.mRecordingDemoBuffer);
  EXPECT_EQ(second.mDemoFileName, before);
  ASSERT_EQ(second.mPopups.size(), 1u);
  EXPECT_NE(second.mPopups[0].find(L"vireoapp2147483647.dmo"), std::wstring::npos);
  EXPECT_TRUE(Exists(3));
  EXPECT_TRUE(Exists(2147483646));
}

// Options take effect from left to right and both of these set mDemoFileName, so the last one
// wins. With file 2 present, the numbered path is 3.
TEST_F(NumberedDemos, LaterOptionDecidesThePath) {
  Make({2});
  TestApp app;
  app.ParseCommandLineParam("-recnum=5 -demofile=last.dmo");
  EXPECT_EQ(app.mDemoFileName, folder_ + "last.dmo");
  TestApp other;
  other.ParseCommandLineParam("-demofile=first.dmo -recnum=5");
  EXPECT_EQ(other.mDemoFileName, Name(3));
}

}  // namespace
}  // namespace Vireo::test
