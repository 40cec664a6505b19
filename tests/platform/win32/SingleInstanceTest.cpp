// The single-instance guard: a named mutex that a second program finds
// taken, and the registered notify message it broadcasts to the first.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/InstanceChannel.h"
#include "platform/win32/LastError.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Mutex.h"
#include "platform/win32/Time.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/support/TestHome.h"

// Handed to posix_spawn, so that the second instance inherits the variable set just before.
extern char** environ;

namespace {

// Carries the product name to the second instance. Where it is not set, the child test skips
// itself.
constexpr const char* kChildVariable = "VIREO_TEST_SECOND_INSTANCE";

// Counted by the window procedure and read by the test that pumps the messages, both on the same
// thread.
int gNotified = 0;
UINT gNotifyMessage = 0;

LRESULT InvisibleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The id is 0 until the message is registered, and without the second condition any message
  // numbered 0 would count as a notify until then.
  if (message == gNotifyMessage && message != 0) ++gNotified;
  return DefWindowProcW(window, message, wParam, lParam);
}

// Widens byte by byte, which is right for ASCII names only, such as the ones used here.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A program whose runtime folder changes (a test's own after another's) is
// found in the new one: its socket moves there.
TEST(SingleInstance, TheProgramsSocketFollowsTheRuntimeFolder) {
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string socket = "/vireo-msg-" + std::to_string(getpid()) + ".sock";
  for (const char* name : {"/a", "/b"}) {
    const std::string folder = runtime + name;
    ASSERT_TRUE(Vireo::test::MakePrivateFolder(folder));
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // Opening again after the folder has changed is what moves the socket. After the second pass
    // it has to be in /b and gone from /a.
    ASSERT_TRUE(win32::OpenInstanceChannel());
    EXPECT_TRUE(std::filesystem::exists(folder + socket)) << folder;
  }
  EXPECT_FALSE(std::filesystem::exists(runtime + "/a" + socket));
  // The channel belongs to the whole process, so it goes back to the first folder for the tests
  // that follow.
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ASSERT_TRUE(win32::OpenInstanceChannel());
}

TEST(SingleInstance, ASecondCreateInTheSameProgramFindsTheMutexUntilItIsClosed) {
  const std::wstring name = L"VireoTestSameProgramMutex";
  HANDLE first = CreateMutexW(nullptr, TRUE, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The second create succeeds too and gives a handle of its own. Only the last error tells that
  // the name was taken, so it is read before any other call.
  HANDLE second = CreateMutexW(nullptr, TRUE, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(CloseHandle(first));
  // A handle that is already closed is refused.
  EXPECT_FALSE(CloseHandle(first));
  // With both handles closed the name is free again, and the create counts as the first one.
  HANDLE third = CreateMutexW(nullptr, TRUE, name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(third);
}

// The first instance: holds the mutex, listens with its hidden window, and
// starts this test program again as the second instance.
TEST(SingleInstance, TheSecondProgramSeesTheMutexAndItsNotifyReachesTheFirst) {
  // Both programs build their names from this: "VireoTestPairMutex" and "NotifyVireoTestPair". The
  // child test has to put them together in the same way.
  const std::string product = "VireoTestPair";
  HANDLE mutex = CreateMutexW(nullptr, TRUE, Wide(product + "Mutex").c_str());
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  gNotifyMessage = RegisterWindowMessageW(Wide("Notify" + product).c_str());
  WNDCLASSW wc{};
  wc.lpfnWndProc = &InvisibleProc;
  wc.lpszClassName = L"InstanceTestWindow";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, L"InstanceTestWindow", L"first", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  char self[4096];
  // readlink writes no terminator, so one byte of the buffer is kept for it.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  // Limits the new process to the child test. It is a std::string because argv needs characters
  // that are not const.
  std::string filter = "--gtest_filter=SingleInstanceChild.*";
  char* argv[] = {self, filter.data(), nullptr};
  setenv(kChildVariable, product.c_str(), 1);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, environ), 0);
  // Taken away at once, so that the child test skips itself when this process comes to it.
  unsetenv(kChildVariable);
  int status = 0;
  // Nothing is pumped here while the child runs, so its notify has to be kept until the loop below
  // fetches it.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second instance did not find the mutex or could not notify";

  const DWORD start = GetTickCount();
  MSG msg;
  // The wait ends with the first notify or after 3 seconds. The unsigned difference stays right
  // when the tick counter wraps.
  while (gNotified == 0 && GetTickCount() - start < 3000) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(5);
  }
  EXPECT_EQ(gNotified, 1);
  DestroyWindow(window);
  CloseHandle(mutex);
}

// A socket file bound at path and left behind, as a killed program leaves it.
void LeaveSocket(const std::string& path) {
  // Closing a Unix socket does not remove its file, so the path stays behind with nobody
  // listening.
  const int s = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(s);
}

TEST(SingleInstance, TheSocketsOfKilledProgramsAreRemovedAndNoOtherFile) {
  namespace fs = std::filesystem;
  const char* out = std::getenv("VIREO_TEST_OUTPUT");
  const fs::path runtime = fs::path(out ? out : "/tmp") / ("runtime-" + std::to_string(getpid()));
  fs::remove_all(runtime);
  ASSERT_TRUE(Vireo::test::MakePrivateFolder(runtime));
  const Vireo::test::ScopedVariable inRuntime("XDG_RUNTIME_DIR", runtime.string());
  // The child ends at once and is waited for, so its id no longer names a process. Without the
  // wait it would remain as a zombie and still count as existing.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = (runtime / ("vireo-msg-" + std::to_string(gone) + ".sock")).string();
  // The parent of this test is running, so a socket with its id has to stay, although nobody
  // listens on this one either.
  const std::string living = (runtime / ("vireo-msg-" + std::to_string(getppid()) + ".sock")).string();
  // With 1234 as the id that is gone, this is vireo-msg-12341.sock: a name of the right form, but
  // a plain file.
  const std::string notASocket = (runtime / ("vireo-msg-" + std::to_string(gone) + "1.sock")).string();
  const std::string notOurs = (runtime / ("other-" + std::to_string(gone) + ".sock")).string();
  LeaveSocket(dead);
  LeaveSocket(living);
  LeaveSocket(notOurs);
  std::ofstream(notASocket) << "x";
  win32::RemoveDeadInstanceSockets();
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(living));
  EXPECT_TRUE(fs::exists(notOurs));
  EXPECT_TRUE(fs::exists(notASocket));
  fs::remove_all(runtime);
}

// The second instance, run only by the test above.
TEST(SingleInstanceChild, FindsTheMutexAndBroadcastsTheNotifyMessage) {
  const char* product = std::getenv(kChildVariable);
  if (product == nullptr) GTEST_SKIP() << "started only as the second instance";
  HANDLE mutex = CreateMutexW(nullptr, TRUE, Wide(std::string(product) + "Mutex").c_str());
  ASSERT_NE(mutex, nullptr);
  // The first instance holds its handle until this process has ended, so the name has to be found
  // taken.
  ASSERT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The same text has to give the same id in both processes, or the first one would not recognise
  // the message.
  const UINT notify = RegisterWindowMessageW(Wide(std::string("Notify") + product).c_str());
  ASSERT_NE(notify, 0u);
  EXPECT_TRUE(PostMessageA(HWND_BROADCAST, notify, 0, 0));
  CloseHandle(mutex);
}

}  // namespace
