// The checked file replacement itself: what a replaced file keeps, and the
// targets it cannot replace, which stay as they were.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/FileReplacement.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string too.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID keeps runs side by side apart. The environment variable must be set.
    folder = fs::path(std::getenv("VIREO_TEST_OUTPUT")) / ("replace-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    // The failure setting lives outside the fixture, so it is reset here even if a test stops
    // early.
    win32::SetFileReplacementFailAt(-1);
    fs::remove_all(folder);
  }
  // Looks at the folder's own entries only, for names holding ".tmp-".
  bool OnlyTargetsLeft() const {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().find(".tmp-") != std::string::npos) return false;
    return true;
  }
  fs::path folder;
};

TEST_F(FileReplacementTest, ReplacesWholeAndKeepsThePermissions) {
  const std::string path = (folder / "profile.dat").string();
  ASSERT_TRUE(win32::ReplaceFileContents(path, "first", 5, 0600));
  EXPECT_EQ(ReadAll(path), "first");
  // Differs from the 0600 given at creation, so the later check shows that the replacement took
  // over the target's current mode.
  chmod(path.c_str(), 0640);
  {
    win32::FileReplacement file(path);
    EXPECT_TRUE(file.Write("sec", 3));
    EXPECT_EQ(ReadAll(path), "first");  // nothing changes before the commit
    EXPECT_TRUE(file.Write("ond", 3));
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadAll(path), "second");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A null pointer is accepted with length 0 and leaves an empty file.
  EXPECT_TRUE(win32::ReplaceFileContents(path, nullptr, 0));
  EXPECT_EQ(ReadAll(path), "");
  EXPECT_TRUE(OnlyTargetsLeft());
}

TEST_F(FileReplacementTest, WhatCannotBeReplacedStaysAsItWas) {
  const std::string file = (folder / "save.dat").string();
  ASSERT_TRUE(win32::ReplaceFileContents(file, "kept", 4));
  fs::create_directories(folder / "a folder" / "inside");
  {
    // Abandoned: never committed.
    win32::FileReplacement abandoned(file);
    // Leaving the scope without Commit drops the written bytes.
    abandoned.Write("lost", 4);
  }
  EXPECT_EQ(ReadAll(file), "kept");
  // A failed write sticks: the commit fails too.
  win32::SetFileReplacementFailAt(2);
  {
    win32::FileReplacement failing(file);
    EXPECT_FALSE(failing.Write("new!", 4));
    // With the injected failure switched off, the next two refusals can only come from what the
    // object remembers.
    win32::SetFileReplacementFailAt(-1);
    EXPECT_FALSE(failing.Write("more", 4));
    EXPECT_FALSE(failing.Commit());
  }
  EXPECT_EQ(ReadAll(file), "kept");
  // A folder is no valid target, and its contents must survive the attempt.
  EXPECT_FALSE(win32::ReplaceFileContents((folder / "a folder").string(), "x", 1));
  EXPECT_TRUE(fs::is_directory(folder / "a folder" / "inside"));
  // A missing parent folder is not created.
  EXPECT_FALSE(win32::ReplaceFileContents((folder / "missing" / "x.dat").string(), "x", 1));
  EXPECT_FALSE(win32::ReplaceFileContents("", "x", 1));
  // Appending an empty part ends the path in a separator, so it names no file.
  EXPECT_FALSE(win32::ReplaceFileContents((folder / "").string(), "x", 1));
  EXPECT_TRUE(OnlyTargetsLeft());
}

}  // namespace
