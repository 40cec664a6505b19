// The application's file writes report what really happened on the disk.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/framework/app/frame/TestApp.h"
#include "tests/support/TestHome.h"

namespace Vireo::test {
namespace {

TEST(FileAccess, WritesWhatItIsGivenAndRefusesCountsTooLargeToHold) {
  const auto dir = Vireo::test::TestOutputFolder() / "file-access";
  std::filesystem::create_directories(dir);
  TestApp app;
  const std::string small = (dir / "small.dat").string();
  ASSERT_TRUE(app.WriteBytesToFile(small, "abc", 3));
  std::ifstream in(small, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc");

  // The data is never read for a refused count, so a one-byte source serves.
  const std::string huge = (dir / "huge.dat").string();
  const char byte = 0;
  EXPECT_FALSE(app.WriteBytesToFile(huge, &byte, 0x10000000ul + 1));
  EXPECT_FALSE(std::filesystem::exists(huge));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Vireo::test
