// The test program on the frame, run as a process of its own: it opens its
// 1024x768 window, runs the loop, quits on WM_CLOSE with exit code 0 and
// writes its frame statistics to the debug output; a second copy notifies
// the first and exits.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestHome.h"

extern char** environ;

namespace {

std::string OutputDir() {
  return Vireo::test::TestOutputFolder().string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Process {
  pid_t pid = -1;
  std::string outPath;
  std::string errPath;

  // Exit code, or -1 when it did not end within the time.
  int Wait(int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  std::string Out() const { return ReadFile(outPath); }
  std::string Err() const { return ReadFile(errPath); }
};

Process Spawn(const std::string& tag, const std::string& mode, const std::string& name,
              const std::vector<std::string>& args = {}) {
  Process p;
  p.outPath = OutputDir() + "/" + tag + ".out";
  p.errPath = OutputDir() + "/" + tag + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, p.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, p.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("VIREO_TESTAPP_", 0) != 0) env.push_back(entry);
  }
  env.push_back("VIREO_TESTAPP_MODE=" + mode);
  env.push_back("VIREO_TESTAPP_NAME=" + name);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{VIREO_TESTAPP};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn(&p.pid, VIREO_TESTAPP, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return p;
}

// A name of this run, so that parallel runs keep to their own guard.
std::string UniqueName(const char* base) { return std::string(base) + std::to_string(getpid()); }

void ExpectRunsAndQuits(const char* tag) {
  Process app = Spawn(tag, "close", UniqueName(tag));
  ASSERT_EQ(app.Wait(30), 0) << app.Err();
  EXPECT_NE(app.Out().find("READY 1024x768"), std::string::npos);
  std::string err = app.Err();
  for (const char* line : {"Seconds       = ", "Sleep Count   = ", "Update Count  = 50\r\n",
                           "Draw Count    = ", "Draw Time     = ", "Screen Blt    = "})
    EXPECT_NE(err.find(line), std::string::npos) << line << " in\n" << err;
}

void ExpectSecondCopyNotifiesFirst(const char* tag) {
  std::string name = UniqueName(tag);
  Process first = Spawn(std::string(tag) + "-first", "wait", name);
  for (int i = 0; i < 1000 && first.Out().find("READY") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(first.Out().find("READY"), std::string::npos) << first.Err();
  Process second = Spawn(std::string(tag) + "-second", "close", name);
  EXPECT_EQ(second.Wait(20), 0) << second.Err();
  EXPECT_EQ(second.Out().find("READY"), std::string::npos) << "the second copy made a window";
  EXPECT_EQ(first.Wait(20), 0) << first.Err();
  EXPECT_NE(first.Out().find("NOTIFIED"), std::string::npos);
}

TEST(AppProcess, OpensRunsAndQuitsOnClose) { ExpectRunsAndQuits("dummy-run"); }

TEST(AppProcess, SecondCopyNotifiesTheFirstAndExits) { ExpectSecondCopyNotifiesFirst("dummy-two"); }

TEST(AppProcess, UnknownOptionIsRefused) {
  Process app = Spawn("bad-option", "close", UniqueName("bad"), {"-Play"});
  EXPECT_EQ(app.Wait(20), 0);
  std::string err = app.Err();
  EXPECT_NE(err.find("Invalid command line parameter: -Play"), std::string::npos) << err;
  EXPECT_EQ(app.Out().find("READY"), std::string::npos);
}

// A lock that cannot be taken (here a folder where the lock file goes)
// would let two copies run at once: the program refuses to start.
TEST(AppProcess, ALockThatCannotBeTakenIsRefusedWithAMessage) {
  const std::string runtime = OutputDir() + "/lock-runtime-" + std::to_string(getpid());
  std::filesystem::remove_all(runtime);
  std::filesystem::create_directories(runtime + "/vireo-mutex-" + UniqueName("lockdir") + "Mutex.lock");
  ASSERT_TRUE(Vireo::test::MakePrivateFolder(runtime));
  Process app = [&] {
    const Vireo::test::ScopedVariable inRuntime("XDG_RUNTIME_DIR", runtime);
    return Spawn("lock-dir", "close", UniqueName("lockdir"));
  }();
  const int code = app.Wait(20);
  EXPECT_NE(code, 0);
  EXPECT_NE(app.Err().find("is not already running."), std::string::npos) << app.Err();
  EXPECT_EQ(app.Out().find("READY"), std::string::npos);
  std::filesystem::remove_all(runtime);
}

// Run by the app_frame_xvfb test on its own X server; skipped without an X server.
TEST(AppProcessX11, OpensRunsAndQuitsOnARealDisplay) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ExpectRunsAndQuits("x11-run");
  ExpectSecondCopyNotifiesFirst("x11-two");
}

}  // namespace
