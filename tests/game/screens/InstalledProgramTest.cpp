// The game as a player starts it: the sample installation's own program,
// from a folder that is not the installation, finds its data; and a whole
// run writes no debugger output to stderr unless ALEMBRA_DEBUG_OUTPUT asks
// for it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/screens/MainScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ProfileManager.h"
#include "platform/win32/MessageQueue.h"
#include "tests/game/support/GameRunSupport.h"

extern char** environ;

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// Runs program in folder "/" with stderr read until it holds marker (or the
// program ends, or a minute passes), then asks it to close; its stderr.
std::string RunFromRootUntil(const fs::path& program, const std::string& marker) {
  const fs::path runtime = OutputFolder() / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const fs::path start = fs::current_path();
  fs::current_path("/");
  const std::string path = program.string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  fs::current_path(start);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return "not started";
  }
  std::string err;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  bool open = true;
  while (open && err.find(marker) == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd wait{pipeEnds[0], POLLIN, 0};
    if (poll(&wait, 1, 1000) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(pipeEnds[0], chunk, sizeof chunk);
    if (n <= 0) open = false;
    else err.append(chunk, static_cast<std::size_t>(n));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(pipeEnds[0]);
  return err;
}

TEST(InstalledProgram, StartsFromAnotherFolderAndLoadsItsData) {
  const fs::path program = fs::path(VIREO_SAMPLE_DIR) / "alembra";
  ASSERT_TRUE(fs::exists(program)) << "the sample installation holds no program";
  // The loading thread's report comes once the "Game" group is loaded from
  // the installation: the manifest, the settings and the pictures were found.
  setenv("ALEMBRA_DEBUG_OUTPUT", "1", 1);
  const std::string err = RunFromRootUntil(program, "Resource Loading Time: ");
  EXPECT_NE(err.find("Resource Loading Time: "), std::string::npos) << err;
  EXPECT_EQ(err.find("FATAL ERROR"), std::string::npos) << err;
}

// Start-up to the menu and the close, in this process, stderr captured.
std::string WholeRunErrors(const char* debugOutput) {
  if (debugOutput) setenv("ALEMBRA_DEBUG_OUTPUT", debugOutput, 1);
  else unsetenv("ALEMBRA_DEBUG_OUTPUT");
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "run";
  CopySample(folder, Install::Loose);
  GetProfileManager().profiles.clear();
  ::testing::internal::CaptureStderr();
  {
    GameRun app(folder);
    if (app.Begin() &&
        app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; })) {
      app.Click(512, 384);
      app.PumpUntil([&] { return app.mMainScreen != nullptr; });
    }
    app.Finish();
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  fs::current_path(start);
  win32::ResetMessageQueue();
  setenv("ALEMBRA_DEBUG_OUTPUT", "1", 1);
  return err;
}

TEST(InstalledProgram, AWholeRunWritesNoDebugOutputUnlessAskedFor) {
  for (const char* off : {static_cast<const char*>(nullptr), "", "0"}) {
    SCOPED_TRACE(off ? off : "unset");
    EXPECT_EQ(WholeRunErrors(off), "");
  }
  const std::string err = WholeRunErrors("1");
  for (const char* line : {"Application requests 1024 x  768", "Resource Loading Time: ", "DESTROYED HWND: "})
    EXPECT_NE(err.find(line), std::string::npos) << line << " in\n" << err;
}

}  // namespace
}  // namespace alembra::test
