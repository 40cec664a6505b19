#include "tests/support/TestHome.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "framework/base/SystemHelpers.h"
#include "platform/win32/CRuntimeRandom.h"

namespace Vireo::test {

namespace fs = std::filesystem;

namespace {

// A process started by a running test (a second instance, a replay) finds
// its parent's folders here and keeps them, so that both see one lock and
// one set of files.
constexpr const char* kInherited = "VIREO_TEST_FOLDER";

fs::path gBase;     // the program's output folder
fs::path gStart;    // the working folder the program started in
fs::path gFolder;   // the running test's
// The runtime folders live apart, under a short path: a socket's address
// there holds 108 bytes at most.
fs::path gRuntimes;
fs::path gRuntime;  // the running test's, one of them
pid_t gOwner = 0;   // the process that made gRuntimes and removes it at exit
int gTests = 0;     // tests started, which number their runtime folders

std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "program";
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

fs::path HomeOf(const std::string& name) { return gBase / "homes" / name; }

void Fail(const std::string& what) {
  // Without its own folders a test would write into the user's: stop here.
  std::fprintf(stderr, "test folders: %s\n", what.c_str());
  std::_Exit(2);
}

void MakeFolder(const fs::path& folder, bool private_ = false) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || (private_ && chmod(folder.c_str(), 0700) != 0)) Fail("cannot make " + folder.string());
}

void Point(const char* variable, const fs::path& folder, bool private_ = false) {
  MakeFolder(folder, private_);
  setenv(variable, folder.c_str(), 1);
}

void PointHome(const fs::path& home) {
  Point("HOME", home);
  Point("XDG_CONFIG_HOME", home / "config");
  Point("XDG_DATA_HOME", home / "data");
  // The runtime folder is taken only when private to the user.
  Point("XDG_RUNTIME_DIR", gRuntime, true);
  Vireo::SetAppDataFolder((home / "data").string() + "/");
}

// fresh: emptied first. The program's own folders are shared by the
// processes CTest runs side by side, so they are only ever added to.
void EnterFolders(const std::string& name, bool fresh) {
  gFolder = gBase / name;
  std::error_code error;
  gRuntime = gRuntimes / std::to_string(fresh ? ++gTests : 0);
  if (fresh) {
    fs::remove_all(gFolder, error);
    FreshTestHome();
  } else {
    PointHome(HomeOf(name));
  }
  MakeFolder(gFolder);
  setenv(kInherited, gFolder.c_str(), 1);
  fs::current_path(gFolder, error);
  if (error) Fail("cannot enter " + gFolder.string());
}

class FolderListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    EnterFolders(TestName(), true);
    // The runtime's generator as a program's start has it, whatever the
    // tests before this one drew.
    crt::srand(1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::error_code error;
    fs::current_path(gStart, error);
  }
};

}  // namespace

fs::path TestOutputFolder() { return gFolder; }

bool MakePrivateFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  return !error && chmod(folder.c_str(), 0700) == 0;
}

ScopedVariable::ScopedVariable(const char* name, const std::optional<std::string>& value) : mName(name) {
  if (const char* old = std::getenv(name)) mOld = old;
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
  if (mOld)
    setenv(mName.c_str(), mOld->c_str(), 1);
  else
    unsetenv(mName.c_str());
}

fs::path FreshTestHome() {
  const fs::path home = HomeOf(gFolder.filename().string());
  std::error_code error;
  fs::remove_all(home, error);
  PointHome(home);
  return home;
}

void InstallTestFolders() {
  // Listing the tests runs none: nothing to make folders for.
  if (GTEST_FLAG_GET(list_tests)) return;
  gStart = fs::current_path();
  if (const char* inherited = std::getenv(kInherited); inherited != nullptr && inherited[0] == '/') {
    // A child of a running test: its folders, home and working folder are
    // the parent's, as it set them.
    gFolder = inherited;
    gBase = gFolder.parent_path();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    gRuntime = runtime != nullptr ? runtime : "";
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr) Vireo::SetAppDataFolder(std::string(data) + "/");
    return;
  }
  if (const char* out = std::getenv("VIREO_TEST_OUTPUT"); out != nullptr && out[0] == '/') {
    gBase = out;
  } else {
    // Started by hand: a folder of its own under the temporary folder.
    std::string pattern = (fs::temp_directory_path() / "vireo-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder under " + pattern);
    gBase = pattern;
    setenv("VIREO_TEST_OUTPUT", gBase.c_str(), 1);
  }
  std::string runtimes = (fs::temp_directory_path() / "vireo-run-XXXXXX").string();
  if (mkdtemp(runtimes.data()) == nullptr) Fail("cannot make a folder under " + runtimes);
  gRuntimes = runtimes;
  gOwner = getpid();
  std::atexit([] {
    std::error_code error;
    if (getpid() == gOwner) fs::remove_all(gRuntimes, error);
  });
  EnterFolders("program", false);
  fs::current_path(gStart);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FolderListener);
}

}  // namespace Vireo::test
