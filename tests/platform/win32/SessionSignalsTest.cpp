// The end of the session by a signal: the handler only notes it, and the
// message pump hands every top-level window the question and the end, as
// when the user logs off (SIGHUP) or the system shuts down (SIGTERM,
// SIGINT). A write past the file-size limit fails instead of ending the
// program.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/win32/FileReplacement.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/SessionSignals.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace {

struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Heard&) const = default;
};
std::vector<Heard> gHeard;

LRESULT ListeningProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION || message == WM_ENDSESSION || message == WM_CLOSE)
    gHeard.push_back({message, wParam, lParam});
  return DefWindowProcW(window, message, wParam, lParam);
}

class SessionSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::InstallSessionSignals();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ListeningProc;
    wc.lpszClassName = L"SessionTestWindow";
    RegisterClassW(&wc);
    mWindow = CreateWindowExW(0, L"SessionTestWindow", L"w", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mWindow, nullptr);
    gHeard.clear();
  }
  void TearDown() override {
    DestroyWindow(mWindow);
    win32::RestoreSessionSignals();
  }
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  HWND mWindow = nullptr;
};

TEST_F(SessionSignals, EachSignalIsTheQuestionThenTheEndOfTheSessionOnce) {
  const struct {
    int signal;
    LPARAM how;
  } cases[] = {{SIGTERM, 0}, {SIGINT, 0}, {SIGHUP, ENDSESSION_LOGOFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    gHeard.clear();
    raise(c.signal);
    raise(c.signal);  // noted once: the session ends once
    Pump();
    EXPECT_EQ(gHeard, (std::vector<Heard>{{WM_QUERYENDSESSION, 0, c.how}, {WM_ENDSESSION, TRUE, c.how}}));
    gHeard.clear();
    Pump();
    EXPECT_TRUE(gHeard.empty());
  }
}

TEST(SessionSignalsFileSize, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  const char* out = std::getenv("VIREO_TEST_OUTPUT");
  const std::string path = std::string(out ? out : "/tmp") + "/file-size-" + std::to_string(getpid());
  const pid_t child = fork();
  if (child == 0) {
    // As a program starts: an earlier test of this process (a display
    // opened) may have left the handlers installed, and installing again
    // would then change nothing.
    win32::RestoreSessionSignals();
    signal(SIGXFSZ, SIG_DFL);
    win32::InstallSessionSignals();
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string bytes(1000, 'x');
    _exit(win32::ReplaceFileContents(path, bytes.data(), bytes.size()) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported as done";
  unlink(path.c_str());
}

}  // namespace
