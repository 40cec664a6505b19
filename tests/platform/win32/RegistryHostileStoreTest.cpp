// Registry stores a user (or a damaged disk) can put in the way: what cannot
// be read is an error for reads and writes, never a hang, never replaced by
// a store of one value; damaged stores are kept aside, every one of them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/win32/Registry.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct Outcome {
  bool ended = false;  // within the time bound
  LSTATUS set = -1;
  LSTATUS query = -1;
};

// Sets and then queries one value of the root key in a child process whose
// store lives under `config`, so that the stores damaged here touch no other
// test. A child that has not ended within ten seconds is a hang: killed and
// reported.
Outcome SetAndQueryInChild(const std::string& config, bool withoutRights) {
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The tests may run as the superuser, whom file permissions do not stop.
    if (withoutRights && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    LSTATUS result[2];
    const DWORD v = 7;
    result[0] = RegSetValueExA(HKEY_CURRENT_USER, "Volume", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    DWORD type = 0, size = 4, got = 0;
    result[1] = RegQueryValueExA(HKEY_CURRENT_USER, "Volume", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size);
    _exit(write(pipeFds[1], result, sizeof result) == sizeof result ? 0 : 1);
  }
  close(pipeFds[1]);
  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      close(pipeFds[0]);
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  outcome.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  LSTATUS result[2] = {-1, -1};
  if (read(pipeFds[0], result, sizeof result) == sizeof result) {
    outcome.set = result[0];
    outcome.query = result[1];
  }
  close(pipeFds[0]);
  return outcome;
}

class HostileStore : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* info = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    config = std::string(std::getenv("VIREO_TEST_OUTPUT")) + "/hostile-" + info;
    std::system(("rm -rf '" + config + "'").c_str());
    folder = config + "/vireo/registry/HKEY_CURRENT_USER";
    std::system(("mkdir -p '" + folder + "'").c_str());
    // Open to the unprivileged child; the store files decide what it reads.
    std::system(("chmod -R 0777 '" + config + "'").c_str());
    root = folder + "/%root.reg";
  }
  void TearDown() override { std::system(("chmod -R u+rwx '" + config + "'; rm -rf '" + config + "'").c_str()); }

  // A root store holding "Keep" = 1, written through the store itself.
  std::string WriteGoodRoot() {
    const Outcome made = SetAndQueryInChild(config, false);
    EXPECT_EQ(made.set, ERROR_SUCCESS);
    return ReadAll(root);
  }

  std::string config, folder, root;
};

TEST_F(HostileStore, WhatCannotBeReadIsAnErrorAndStaysAsItWas) {
  const std::string outside = config + "/outside.reg";
  struct Case {
    const char* what;
    std::function<void(const std::string& good)> make;
    bool withoutRights;
  };
  const Case cases[] = {
      {"an unreadable root store",
       [&](const std::string& good) {
         WriteAll(root, good);
         chmod(root.c_str(), 0);
         // The lock file must not be what stops the child.
         WriteAll(folder + "/.lock", "");
         chmod((folder + "/.lock").c_str(), 0666);
       },
       true},
      {"a FIFO", [&](const std::string&) { ASSERT_EQ(mkfifo(root.c_str(), 0666), 0); }, false},
      {"a link to /dev/zero", [&](const std::string&) { ASSERT_EQ(symlink("/dev/zero", root.c_str()), 0); }, false},
      {"a folder", [&](const std::string&) { ASSERT_EQ(mkdir(root.c_str(), 0777), 0); }, false},
      {"a link leading out of the store",
       [&](const std::string& good) {
         WriteAll(outside, good);
         ASSERT_EQ(symlink(outside.c_str(), root.c_str()), 0);
       },
       false},
      {"a store beyond any settings' size",
       [&](const std::string&) {
         WriteAll(root, "");
         ASSERT_EQ(truncate(root.c_str(), 64 << 20), 0);
       },
       false},
  };
  const std::string good = WriteGoodRoot();
  ASSERT_GT(good.size(), 16u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::system(("rm -rf '" + root + "' '" + outside + "'").c_str());
    c.make(good);
    struct stat before;
    ASSERT_EQ(lstat(root.c_str(), &before), 0);
    const Outcome outcome = SetAndQueryInChild(config, c.withoutRights);
    EXPECT_TRUE(outcome.ended) << "the store hung the program";
    EXPECT_EQ(outcome.set, ERROR_ACCESS_DENIED);
    EXPECT_EQ(outcome.query, ERROR_ACCESS_DENIED);
    struct stat after;
    ASSERT_EQ(lstat(root.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the store was replaced";
    EXPECT_EQ((after.st_mode & S_IFMT), (before.st_mode & S_IFMT));
    if (S_ISREG(before.st_mode) && before.st_size == static_cast<off_t>(good.size())) {
      chmod(root.c_str(), 0600);
      EXPECT_EQ(ReadAll(root), good);
    }
    if (S_ISLNK(before.st_mode) && access(outside.c_str(), F_OK) == 0) {
      EXPECT_EQ(ReadAll(outside), good);
    }
  }
}

TEST_F(HostileStore, EveryDamagedStoreIsKeptAside) {
  const std::string first = "first damage";
  const std::string second = "second damage, other bytes";
  WriteAll(root, first);
  Outcome outcome = SetAndQueryInChild(config, false);
  EXPECT_EQ(outcome.set, ERROR_SUCCESS);
  EXPECT_EQ(outcome.query, ERROR_SUCCESS);
  WriteAll(root, second);
  outcome = SetAndQueryInChild(config, false);
  EXPECT_EQ(outcome.set, ERROR_SUCCESS);
  EXPECT_EQ(outcome.query, ERROR_SUCCESS);
  EXPECT_EQ(ReadAll(root + ".damaged"), first);
  EXPECT_EQ(ReadAll(root + ".damaged.1"), second);
}

}  // namespace
