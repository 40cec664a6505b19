// Two builds of the sample installation in different folders give the same
// files, byte for byte: fixed seeds and serials, no time stamps, fixed
// archive file times.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), root).generic_string()] = std::string((std::istreambuf_iterator<char>(in)), {});
  }
  return files;
}

TEST(SampleBuild, TwoBuildsInDifferentFoldersAreByteIdentical) {
#ifndef SAMPLEBUILDER
  GTEST_SKIP() << "the sample builder is not built";
#else
  const char* out = std::getenv("VIREO_TEST_OUTPUT");
  const fs::path base = fs::path(out ? out : "/tmp") / "sample-builds";
  fs::remove_all(base);
  const fs::path first = base / "first" / "install", second = base / "elsewhere" / "deeper" / "copy";
  fs::create_directories(first.parent_path());
  fs::create_directories(second.parent_path());
  for (const fs::path& target : {first, second}) {
    // Under the sanitizers the font libraries' own caches would read as leaks.
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + SAMPLEBUILDER + "' '" + SAMPLE_SOURCES +
                                "' '" + OGGENCODE + "' '" + target.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  const auto a = ReadTree(first), b = ReadTree(second);
  // 740 pictures, 8 fonts of 2 files, 49 sounds, 8 tracks, the splash still,
  // the menu's two logo pictures and its web shortcut, three story voices,
  // and 5 more files.
  EXPECT_EQ(a.size(), 740u + 16 + 49 + 8 + 1 + 3 + 3 + 5);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    const auto other = b.find(name);
    ASSERT_NE(other, b.end()) << name;
    EXPECT_TRUE(bytes == other->second) << name;
  }
  EXPECT_FALSE(fs::exists(first.string() + ".new"));
  EXPECT_FALSE(fs::exists(first.string() + ".staging"));
  fs::remove_all(base);
#endif
}

}  // namespace
