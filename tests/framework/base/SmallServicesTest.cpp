/*
 * Checks four small services: fraction reduction, scoped locking, the leak report and formatted
 * debug output. The leak tests fill the global gAllocationTable, let WriteLeakReport write
 * mem_leaks.txt into the current folder and read it back, so their fixture changes the folder
 * first and clears the table afterwards. Debug output is caught from stderr.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/base/AllocationTable.h"
#include "framework/base/CriticalSection.h"
#include "framework/base/Fraction.h"
#include "framework/base/OutputDebugFormat.h"

namespace Vireo {
namespace {

TEST(Fraction, SetReducesWithSignedEuclid) {
  struct Case {
    int n, d, rn, rd;
  } cases[] = {
      {4, 3, 4, 3},   {8, 6, 4, 3},   {640, 480, 4, 3}, {0, 5, 0, 1}, {5, 0, 1, 0},
      {-4, 6, -2, 3}, {4, -6, -2, 3}, {-4, -6, 2, 3},   {0, 0, 0, 0}, {7, 7, 1, 1},
  };
  // The divisor keeps its sign: 4/-6 is divided by -2 to give -2/3, and -4/-6 by -2 to give 2/3.
  // 5/0 becomes 1/0, and 0/0 stays as it is, since its divisor would be 0.
  for (const Case& c : cases) {
    Fraction f(c.n, c.d);
    EXPECT_EQ(f.mNumerator, c.rn) << c.n << "/" << c.d;
    EXPECT_EQ(f.mDenominator, c.rd) << c.n << "/" << c.d;
  }
  Fraction def;
  EXPECT_EQ(def.mNumerator, 1);
  EXPECT_EQ(def.mDenominator, 1);
}

TEST(AutoCriticalSection, ReleasesOnEveryWayOut) {
  CriticalSection cs;
  // The question needs a second thread, as the owning thread may enter again and would succeed
  // anyway; join ends that thread before got is read.
  auto otherCanEnter = [&] {
    bool got = false;
    std::thread([&] {
      got = TryEnterCriticalSection(&cs.mCriticalSection);
      if (got) LeaveCriticalSection(&cs.mCriticalSection);
    }).join();
    return got;
  };
  {
    AutoCriticalSection outer(cs);
    AutoCriticalSection inner(&cs);  // re-entry on the same thread
    EXPECT_FALSE(otherCanEnter());
  }
  EXPECT_TRUE(otherCanEnter());
  try {
    AutoCriticalSection lock(cs);
    throw 1;
  } catch (int) {
  }
  EXPECT_TRUE(otherCanEnter());
}

std::string ReadFile(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test runs in a folder of its own under the test output folder (tests run
// in parallel processes), so the report lands there.
class LeakReport : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    mOldDir = buf;
    const char* out = std::getenv("VIREO_TEST_OUTPUT");
    ASSERT_NE(out, nullptr);
    std::string dir = std::string(out) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    mkdir(dir.c_str(), 0755);
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  void TearDown() override {
    // The table is shared by the whole process, so the made-up blocks must not stay for a later
    // test.
    gAllocationTable.mBlocks.clear();
    ASSERT_EQ(chdir(mOldDir.c_str()), 0);
  }
  std::string mOldDir;
};

TEST_F(LeakReport, EmptyTable) {
  gAllocationTable.mBlocks.clear();
  ::testing::internal::CaptureStderr();
  WriteLeakReport();
  std::string debug = ::testing::internal::GetCapturedStderr();
  std::string text = ReadFile("mem_leaks.txt");
  ASSERT_EQ(text.rfind("Memory Leak Report for ", 0), 0u) << text;
  // header (with the date's own line end), then the dashes and the total
  std::string tail = std::string(59, '-') + "\nTotal Unfreed: 0 bytes (0KB)\n\n";
  // Without this check a shorter text would make the unsigned start of substr wrap.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
  EXPECT_EQ(debug, "\n" + text);
}

TEST_F(LeakReport, BlocksInAddressOrderWithPlurals) {
  // Elements of one array have a known address order, while the blocks are added in another.
  static char blocks[3];
  gAllocationTable.AddBlock(&blocks[2], 2, "b.cpp", 20);
  gAllocationTable.AddBlock(&blocks[0], 1, "a.cpp", 10);
  gAllocationTable.AddBlock(&blocks[1], 2048, "c.cpp", 30);
  // The same address again counts once: 1 + 2048 + 2 = 2051 bytes, and 2051 / 1024 gives 2 KB.
  gAllocationTable.AddBlock(&blocks[1], 2048, "c.cpp", 30);
  ::testing::internal::CaptureStderr();
  WriteLeakReport();
  ::testing::internal::GetCapturedStderr();
  std::string text = ReadFile("mem_leaks.txt");
  EXPECT_NE(text.find("a.cpp(10) : Leak 1 byte\nc.cpp(30) : Leak 2048 bytes\nb.cpp(20) : Leak 2 bytes\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Total Unfreed: 2051 bytes (2KB)\n\n"), std::string::npos);
  gAllocationTable.RemoveBlock(&blocks[1]);
  EXPECT_EQ(gAllocationTable.mBlocks.size(), 2u);
}

TEST(OutputDebugFormat, FormatsAndDropsUnconvertibleText) {
  ::testing::internal::CaptureStderr();
  OutputDebugFormat(L"%d-%s|", 42, L"ok");
  // One character without a narrow form drops the whole message, so "end" directly follows the
  // first one.
  OutputDebugFormat(L"%s", std::wstring(1, static_cast<wchar_t>(0x4E2D)).c_str());  // no narrow form
  OutputDebugFormat(L"end");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "42-ok|end");
}

}  // namespace
}  // namespace Vireo
