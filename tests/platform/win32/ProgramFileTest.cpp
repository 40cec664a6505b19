// The program's own file name while its file is replaced or removed under
// it (an update installed, a rebuild while the tests run): a copy of this
// test program, started on this test, does that to its own file and says
// what GetModuleFileNameA names.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/ProcessInfo.h"
#include "tests/support/TestHome.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kCase = "VIREO_PROGRAM_FILE_CASE";
constexpr const char* kAnswer = "VIREO_PROGRAM_FILE_ANSWER";

// In the copy: the file goes, then the name is written to the answer file.
void ChangeOwnFileAndAnswer(const std::string& change, const fs::path& answer) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  if (change == "replace") {
    // As a build or an installer does: a new file renamed over the old one.
    fs::copy_file(self, self.string() + ".new");
    fs::rename(self.string() + ".new", self);
  } else {
    fs::remove(self);
  }
  char name[4096] = {};
  const DWORD n = GetModuleFileNameA(nullptr, name, sizeof name);
  std::ofstream(answer) << std::string(name, n);
}

TEST(ProgramFile, KeepsItsNameWhenItsFileIsReplacedOrRemovedWhileItRuns) {
  if (const char* change = std::getenv(kCase)) {
    const char* answer = std::getenv(kAnswer);
    ASSERT_NE(answer, nullptr);
    ChangeOwnFileAndAnswer(change, answer);
    return;
  }
  for (const std::string change : {"replace", "remove"}) {
    SCOPED_TRACE(change);
    const fs::path folder = Vireo::test::TestOutputFolder() / change;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path copy = folder / "program";
    const fs::path answer = folder / "answer.txt";
    fs::copy_file("/proc/self/exe", copy);
    setenv(kCase, change.c_str(), 1);
    setenv(kAnswer, answer.c_str(), 1);
    std::string path = copy.string();
    std::string filter = "--gtest_filter=ProgramFile.KeepsItsNameWhenItsFileIsReplacedOrRemovedWhileItRuns";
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
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << report;
    std::ifstream in(answer);
    std::string named;
    std::getline(in, named);
    EXPECT_EQ(named, path);
  }
}

}  // namespace
