/*
 * Checks the path helpers as string work and the file helpers on a real folder tree. Paths may mix
 * slashes and backslashes, and FileExists also ignores letter case, so names in Windows style find
 * their files here. The FileHelpers tests build their trees under one root, which TearDown deletes
 * with Deltree, itself one of the functions under test. The data folder is a setting of the whole
 * process, so the test that changes it puts it back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "framework/base/FileHelpers.h"
#include "framework/base/PathHelpers.h"
#include "framework/base/SystemHelpers.h"
#include "tests/support/TestHome.h"

namespace {

TEST(PathHelpers, ResolvePathCases) {
  struct Case {
    const char* path;
    const char* base;
    const char* expected;
  };
  const Case cases[] = {
      {"..\\images\\a.png", "C:\\game\\data\\", "C:\\game\\images\\a.png"},
      {"images/../a.png", "C:\\game\\data", "C:\\game\\data\\images\\..\\a.png"},
      {"\\x\\y.png", "C:\\game", "C:\\x\\y.png"},
      {"D:\\a.png", "C:\\game", "D:\\a.png"},
      {"fonts/b.png", "data/fonts", "data/fonts/fonts/b.png"},
      {"..\\..\\..\\a.png", "a\\", "..\\..\\a.png"},
      {"./././c.txt", "/home/u", "/home/u/c.txt"},
      {"../../x", "/a/b/c", "/a/x"},
      {"../x", "../", "../../x"},
      {"a.png", "", "a.png"},
      {"..", "/a/b", "/a/b/.."},
      {"/abs/f", "/home", "/abs/f"},
  };
  for (const Case& c : cases) EXPECT_EQ(Vireo::ResolvePath(c.path, c.base), c.expected) << c.path << " | " << c.base;
}

TEST(PathHelpers, NameAndFolderParts) {
  EXPECT_EQ(Vireo::GetFileName("dir/sub\\name.tar.gz", true), "name.tar");
  EXPECT_EQ(Vireo::GetFileName("name.txt"), "name.txt");
  EXPECT_EQ(Vireo::GetFileName("a.b/c", true), "c");
  EXPECT_EQ(Vireo::GetFileName("dir/", false), "");
  EXPECT_EQ(Vireo::GetFileDir("a/b\\c.txt", true), "a/b\\");
  EXPECT_EQ(Vireo::GetFileDir("a/b\\c.txt"), "a/b");
  EXPECT_EQ(Vireo::GetFileDir("c.txt", true), "");
  EXPECT_EQ(Vireo::AddTrailingSlash("dir"), "dir/");
  EXPECT_EQ(Vireo::AddTrailingSlash("dir", true), "dir\\");
  EXPECT_EQ(Vireo::AddTrailingSlash("dir\\"), "dir\\");
  // An empty path stays empty; a slash added to it would name the root.
  EXPECT_EQ(Vireo::AddTrailingSlash(""), "");
  EXPECT_EQ(Vireo::RemoveTrailingSlash("a//"), "a/");
  EXPECT_EQ(Vireo::RemoveTrailingSlash(""), "");
}

TEST(PathHelpers, CurrentFolder) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  const std::string dir = Vireo::GetCurrentDir();
  // GetCurrentDir is expected to give an empty string for paths of 256 characters or more, so the
  // test also holds in a deeply nested folder.
  if (std::string(cwd).size() < 256)
    EXPECT_EQ(dir, cwd);
  else
    EXPECT_EQ(dir, "");
  EXPECT_EQ(Vireo::GetFullPath("x/y"), Vireo::ResolvePath("x/y", dir));
}

TEST(SystemHelpers, AppDataFolderAndVersion) {
  EXPECT_FALSE(Vireo::IsWin9x());
  EXPECT_TRUE(Vireo::IsVistaOrLater());
  const std::string own = Vireo::GetAppDataFolder();  // the test's, given back at the end
  Vireo::SetAppDataFolder("/data/Alembra");
  // The added slash is a backslash even after a path with forward slashes.
  EXPECT_EQ(Vireo::GetAppDataFolder(), "/data/Alembra\\");
  Vireo::SetAppDataFolder("/data/Alembra/");
  EXPECT_EQ(Vireo::GetAppDataFolder(), "/data/Alembra/");
  Vireo::SetAppDataFolder("");
  EXPECT_EQ(Vireo::GetAppDataFolder(), "");
  Vireo::SetAppDataFolder(own);
}

class FileHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Vireo::test::TestOutputFolder().string() + "/file-helpers";
  }
  void TearDown() override { Vireo::Deltree(root); }
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  static void Touch(const std::string& path) { std::ofstream(path) << "x"; }
  std::string root;
};

TEST_F(FileHelpers, MakeFindAndDeleteATree) {
  Vireo::MakeDirectories(root + "\\Save\\Deep/er");
  Vireo::MakeDirectories(root + "\\Save\\Deep/er");  // existing folders are no failure
  Touch(root + "/Save/Profiles.dat");
  Touch(root + "/Save/Deep/er/x.txt");
  EXPECT_TRUE(Vireo::FileExists(root + "\\Save\\profiles.DAT"));
  EXPECT_TRUE(Vireo::FileExists(root + "\\SAVE\\*.dat"));
  EXPECT_TRUE(Vireo::FileExists(root + "/save/deep"));
  EXPECT_FALSE(Vireo::FileExists(root + "/Save/*.png"));
  const std::int64_t date = Vireo::GetFileDate(root + "\\Save\\Profiles.dat");
  // The date counts seconds as std::time does; 120 seconds of slack allow for a slow run.
  EXPECT_NEAR(static_cast<double>(date), static_cast<double>(std::time(nullptr)), 120.0);
  EXPECT_EQ(Vireo::GetFileDate(root + "/missing"), 0);
  EXPECT_TRUE(Vireo::Deltree(root + "\\Save"));
  EXPECT_FALSE(Vireo::FileExists(root + "/Save"));
  EXPECT_TRUE(Vireo::FileExists(root));
}

TEST_F(FileHelpers, DeltreeRemovesLinksNotWhatTheyPointTo) {
  Vireo::MakeDirectories(root + "/keep");
  Touch(root + "/keep/precious.txt");
  Vireo::MakeDirectories(root + "/tree/sub");
  // Following this link would delete the contents of keep, which lies outside the tree.
  ASSERT_EQ(::symlink((root + "/keep").c_str(), (root + "/tree/sub/link").c_str()), 0);
  ASSERT_EQ(::symlink((root + "/keep/precious.txt").c_str(), (root + "/tree/file-link").c_str()), 0);
  EXPECT_TRUE(Vireo::Deltree(root + "/tree"));
  EXPECT_FALSE(Vireo::FileExists(root + "/tree"));
  EXPECT_TRUE(Vireo::FileExists(root + "/keep/precious.txt"));
}

TEST_F(FileHelpers, DeltreeRefusals) {
  EXPECT_FALSE(Vireo::Deltree(root + "/missing"));
  EXPECT_FALSE(Vireo::Deltree("x"));
  EXPECT_FALSE(Vireo::Deltree(""));
}

}  // namespace
