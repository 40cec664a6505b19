#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/FileFind.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/LastError.h"
#include "platform/win32/NativePath.h"
#include "tests/support/TestHome.h"

namespace {

TEST(FileFind, WildcardMatches) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"readme", "*.*", true},
      {"a.txt", "*.TXT", true},
      {"a.txt.bak", "*.txt", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"Font.Desc", "f*d*", true},
      {"x", "*", true},
      {"", "*", true},
      {"abc", "abc*", true},
      {"abcabd", "*abd", true},
      {"abc", "", false},
      {"ab", "a**b", true},
      {"\xC9t\xE9", "\xE9T\xC9", true},  // letter case of the code page
  };
  for (const Case& c : cases)
    EXPECT_EQ(win32::MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

class FileFindTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Vireo::test::TestOutputFolder().string() + "/find";
    ::mkdir(root.c_str(), 0777);
    ::mkdir((root + "/Images").c_str(), 0777);
    ::mkdir((root + "/Images/Splash").c_str(), 0777);
    for (const char* f : {"/Images/Logo.PNG", "/Images/b.png", "/Images/c.jpg", "/Images/Splash/s1.swf"})
      std::ofstream(root + f) << "1234567";
  }
  void TearDown() override {
    for (const char* f : {"/Images/Logo.PNG", "/Images/b.png", "/Images/c.jpg", "/Images/Splash/s1.swf"})
      ::unlink((root + f).c_str());
    ::rmdir((root + "/Images/Splash").c_str());
    ::rmdir((root + "/Images").c_str());
    ::rmdir(root.c_str());
  }

  std::vector<std::string> Find(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFileA(h, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  }

  std::string root;
};

TEST_F(FileFindTree, ListsMatchesInNameOrder) {
  EXPECT_EQ(Find(root + "\\images\\*.png"), (std::vector<std::string>{"b.png", "Logo.PNG"}));
  EXPECT_EQ(Find(root + "\\IMAGES\\*.*"),
            (std::vector<std::string>{".", "..", "b.png", "c.jpg", "Logo.PNG", "Splash"}));
  EXPECT_EQ(Find(root + "/Images/splash/S1.SWF"), (std::vector<std::string>{"s1.swf"}));
  EXPECT_TRUE(Find(root + "/Images/*.gif").empty());
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Find(root + "/Nowhere/*.*").empty());
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileFindTree, FindDataDescribesTheEntry) {
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((root + "\\Images\\Splash").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
  h = FindFirstFileA((root + "\\Images\\c.jpg").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(data.nFileSizeLow, 7u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  const ULONGLONG t =
      (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  const auto seconds = static_cast<std::int64_t>((t - 116444736000000000ull) / 10000000);
  EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(std::time(nullptr)), 120.0);
  FindClose(h);
  EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST_F(FileFindTree, NativePathResolvesLetterCase) {
  EXPECT_EQ(win32::NativePath(root + "\\images\\LOGO.png"), root + "/Images/Logo.PNG");
  EXPECT_EQ(win32::NativePath(root + "\\images\\new.png"), root + "/Images/new.png");
  EXPECT_EQ(win32::NativePath(root + "/IMAGES/nothere/NEW/"), root + "/Images/nothere/NEW/");
  EXPECT_EQ(win32::NativePath(root + "/Images/b.png"), root + "/Images/b.png");
}

TEST_F(FileFindTree, FolderCalls) {
  const std::string dir = root + "\\images\\NewDir";
  EXPECT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(dir.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryA((root + "/no/such/parent").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(RemoveDirectoryA((root + "\\Images").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(DeleteFileA(dir.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(RemoveDirectoryA((root + "/Images/newdir").c_str()));
  EXPECT_FALSE(DeleteFileA((root + "/Images/none.png").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  char small[2];
  const DWORD needed = GetCurrentDirectoryA(sizeof small, small);
  char buffer[4096];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer) + 1, needed);
}

}  // namespace
