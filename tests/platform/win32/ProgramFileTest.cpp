// The program's own file while it is replaced or removed under it (an update
// installed, a rebuild while the tests run): a copy of this test program,
// started on one of these tests, does that to its own file, then says what
// GetModuleFileNameA names or whether it can still start itself again (the
// crash report runs in a second copy of the program).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/Exceptions.h"
#include "platform/win32/ProcessInfo.h"
#include "tests/support/TestHome.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kCase = "VIREO_PROGRAM_FILE_CASE";
constexpr const char* kAnswer = "VIREO_PROGRAM_FILE_ANSWER";
constexpr const char* kSelfData = "VIREO_PROGRAM_FILE_SELF";

// In the copy: the file goes, as a build or an installer makes it go.
void ChangeOwnFile(const std::string& change) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  if (change == "replace") {
    fs::copy_file(self, self.string() + ".new");
    fs::rename(self.string() + ".new", self);
  } else {
    fs::remove(self);
  }
}

std::string ReadAnswer(const fs::path& answer) {
  std::ifstream in(answer);
  std::string line;
  std::getline(in, line);
  return line;
}

fs::path CopyOf(const std::string& test, const std::string& change) {
  return Vireo::test::TestOutputFolder() / (test + "-" + change) / "program";
}

// Starts a copy of this program on one test, with the case and the answer
// file in its environment, and gives back what it answered.
std::string RunCopy(const std::string& test, const std::string& change) {
  const fs::path copy = CopyOf(test, change);
  const fs::path folder = copy.parent_path();
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path answer = folder / "answer.txt";
  fs::copy_file("/proc/self/exe", copy);
  setenv(kCase, change.c_str(), 1);
  setenv(kAnswer, answer.c_str(), 1);
  std::string path = copy.string();
  std::string filter = "--gtest_filter=ProgramFile." + test;
  char* argv[] = {path.data(), filter.data(), nullptr};
  // The copy's own report stays beside it, out of this program's output.
  posix_spawn_file_actions_t output;
  posix_spawn_file_actions_init(&output);
  const std::string report = (folder / "output.txt").string();
  posix_spawn_file_actions_addopen(&output, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&output, 1, 2);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), &output, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&output);
  unsetenv(kCase);
  unsetenv(kAnswer);
  EXPECT_EQ(spawned, 0);
  if (spawned != 0) return "";
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << report;
  return ReadAnswer(answer);
}

TEST(ProgramFile, KeepsItsNameWhenItsFileIsReplacedOrRemovedWhileItRuns) {
  if (const char* change = std::getenv(kCase)) {
    ChangeOwnFile(change);
    char name[4096] = {};
    const DWORD n = GetModuleFileNameA(nullptr, name, sizeof name);
    std::ofstream(std::getenv(kAnswer)) << std::string(name, n);
    return;
  }
  for (const std::string change : {"replace", "remove"}) {
    SCOPED_TRACE(change);
    const std::string test = "KeepsItsNameWhenItsFileIsReplacedOrRemovedWhileItRuns";
    EXPECT_EQ(RunCopy(test, change), CopyOf(test, change).string());
  }
}

TEST(ProgramFile, StartsItselfAgainWhenItsFileIsReplacedOrRemovedWhileItRuns) {
  const char* change = std::getenv(kCase);
  if (const char* self = std::getenv(kSelfData)) {
    // The second copy: it answers with the bytes it was handed.
    std::string data;
    ASSERT_TRUE(win32::ReadSelfData(self, &data));
    std::ofstream(std::string(std::getenv(kAnswer)) + ".self") << data;
    return;
  }
  if (change != nullptr) {
    ChangeOwnFile(change);
    // Its environment carries this test's filter to the copy it starts.
    setenv("GTEST_FILTER", "ProgramFile.StartsItselfAgainWhenItsFileIsReplacedOrRemovedWhileItRuns", 1);
    const int code = win32::RunSelfAndWait(kSelfData, "report", 6);
    std::ofstream(std::getenv(kAnswer)) << code << " " << ReadAnswer(std::string(std::getenv(kAnswer)) + ".self");
    return;
  }
  for (const std::string change : {"replace", "remove"}) {
    SCOPED_TRACE(change);
    EXPECT_EQ(RunCopy("StartsItselfAgainWhenItsFileIsReplacedOrRemovedWhileItRuns", change), "0 report");
  }
}

}  // namespace
