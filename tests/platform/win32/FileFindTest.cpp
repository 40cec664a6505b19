/*
 * Runs the Win32 file search, path and folder calls against a small real tree on disk and checks
 * both results and last-error codes. The fixture builds the tree before each test and takes it
 * down afterwards, so a test has to remove whatever it adds or the folders cannot be deleted.
 * Searches go through one helper that walks a handle from first match to close and leaves the last
 * error readable when nothing was found. Paths mix separators and letter case on purpose, since
 * the layer must map them to the names on disk.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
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
  // A pattern must cover the whole name, so "*.txt" refuses "a.txt.bak" and the empty pattern
  // refuses "abc". "*.*" is special: it takes "readme", which has no dot. "*abd" on "abcabd" needs
  // a retry, because the first "ab" is followed by "c" and the star has to grow to "abc".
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
    // The seven bytes written here are the file size that FindDataDescribesTheEntry expects.
    for (const char* f : {"/Images/Logo.PNG", "/Images/b.png", "/Images/c.jpg", "/Images/Splash/s1.swf"})
      std::ofstream(root + f) << "1234567";
  }
  // Files go first and folders from the deepest up, because rmdir only removes empty folders. The
  // list must name the same files as SetUp.
  void TearDown() override {
    for (const char* f : {"/Images/Logo.PNG", "/Images/b.png", "/Images/c.jpg", "/Images/Splash/s1.swf"})
      ::unlink((root + f).c_str());
    ::rmdir((root + "/Images/Splash").c_str());
    ::rmdir((root + "/Images").c_str());
    ::rmdir(root.c_str());
  }

  // Returns the names in the order the search gives them. When no search opens, it returns before
  // any other file call, so the caller can still read the reason from GetLastError.
  std::vector<std::string> Find(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    // The first call has already filled in data, so its name is stored before the next one is
    // asked for.
    do names.push_back(data.cFileName);
    while (FindNextFileA(h, &data));
    // FindNextFileA also returns false on a real failure; this code marks the normal end. It is
    // read before FindClose, which could change it.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  }

  std::string root;
};

TEST_F(FileFindTree, ListsMatchesInNameOrder) {
  // The order ignores letter case: by bytes "Logo.PNG" would come before "b.png", as 'L' is 0x4C
  // and 'b' 0x62.
  EXPECT_EQ(Find(root + "\\images\\*.png"), (std::vector<std::string>{"b.png", "Logo.PNG"}));
  EXPECT_EQ(Find(root + "\\IMAGES\\*.*"),
            (std::vector<std::string>{".", "..", "b.png", "c.jpg", "Logo.PNG", "Splash"}));
  EXPECT_EQ(Find(root + "/Images/splash/S1.SWF"), (std::vector<std::string>{"s1.swf"}));
  EXPECT_TRUE(Find(root + "/Images/*.gif").empty());
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A missing folder gives a different error from an existing folder without a match.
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
  // The file time is split into two 32-bit halves, counted in 100-nanosecond units since 1601.
  // Subtracting the distance to 1970 and dividing by ten million gives Unix seconds.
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
  // Resolution stops at the first missing part: "IMAGES" becomes "Images", while "NEW" and the
  // trailing slash stay as given.
  EXPECT_EQ(win32::NativePath(root + "/IMAGES/nothere/NEW/"), root + "/Images/nothere/NEW/");
  EXPECT_EQ(win32::NativePath(root + "/Images/b.png"), root + "/Images/b.png");
}

// The lookups keep a folder's listing only while the folder is unchanged
// and its last change has settled: a name added or removed later is seen,
// also in a folder whose time stands in the future.
TEST_F(FileFindTree, NativePathSeesNamesAddedAndRemoved) {
  const std::string images = root + "/Images";
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Set again to the very same time after a change: the case of two changes
  // within one step of the file system's clock.
  timespec folderTime{};
  auto setFolderTime = [&] {
    const timespec times[2] = {now, folderTime};
    ASSERT_EQ(::utimensat(AT_FDCWD, images.c_str(), times, 0), 0);
  };
  // With the past time, writing a file moves the folder's time to the present, which shows the
  // change. With the future time, the old value is put back, so the time alone cannot reveal it.
  for (std::int64_t offset : {-3600, 3600}) {
    SCOPED_TRACE(offset);
    folderTime = {now.tv_sec + offset, now.tv_nsec};
    setFolderTime();
    EXPECT_EQ(win32::NativePath(root + "/images/LOGO.png"), images + "/Logo.PNG");
    // Asked before the file exists, so a listing kept from here would lack New.png.
    EXPECT_EQ(win32::NativePath(root + "/images/NEW.png"), images + "/NEW.png");
    std::ofstream(images + "/New.png") << "1";
    if (offset > 0) setFolderTime();
    EXPECT_EQ(win32::NativePath(root + "/images/NEW.png"), images + "/New.png");
    // The first in byte order of the names that differ only in case.
    std::ofstream(images + "/NeW.png") << "1";
    EXPECT_EQ(win32::NativePath(root + "/images/new.PNG"), images + "/NeW.png");
    // One nanosecond on, with 999999999 wrapping to 0 to stay in the range utimensat accepts.
    folderTime.tv_nsec = (folderTime.tv_nsec + 1) % 1000000000;
    setFolderTime();
    EXPECT_EQ(win32::NativePath(root + "/images/new.PNG"), images + "/NeW.png");
    ::unlink((images + "/NeW.png").c_str());
    ::unlink((images + "/New.png").c_str());
    if (offset > 0) setFolderTime();
    EXPECT_EQ(win32::NativePath(root + "/images/new.PNG"), images + "/new.PNG");
  }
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
  // Removing the folder also lets TearDown delete Images.
  EXPECT_TRUE(RemoveDirectoryA((root + "/Images/newdir").c_str()));
  EXPECT_FALSE(DeleteFileA((root + "/Images/none.png").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  char small[2];
  // A buffer that is too small yields the size needed with the terminator, a large enough one the
  // length without it: 5 and 4 for "/tmp".
  const DWORD needed = GetCurrentDirectoryA(sizeof small, small);
  char buffer[4096];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer) + 1, needed);
}

}  // namespace
