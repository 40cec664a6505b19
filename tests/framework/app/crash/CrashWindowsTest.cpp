// The crash windows driven by a script on every turn of their loop: the
// buttons offered, the way through "Error Details" and "Submitting Report"
// to the server, which must receive the request byte for byte, and the
// failure box with its Retry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "framework/app/CrashHandler.h"
#include "framework/app/HTTPTransfer.h"
#include "framework/app/VireoAppBase.h"
#include "platform/win32/DialogBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/framework/app/crash/TestServer.h"

namespace Vireo::test {
namespace {

// A control's rectangle in its parent's client area (which is what the
// platform's GetWindowRect gives for a child).
RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  return r;
}

void Click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

void Type(HWND edit, const std::string& text) {
  for (char c : text) SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
}

class CrashWindows : public ::testing::Test {
 protected:
  void TearDown() override {
    CrashHandler::sLoopHook = nullptr;
    CrashHandler::ReportHost.clear();
    CrashHandler::sApplication = nullptr;
    CrashHandler::sTransfer.Reset();
    unsetenv("ALEMBRA_MSGBOX_ANSWER");
  }
  // Runs the crash window with a script called on each turn of its loop;
  // the script gets the turn number. A loop that does not end is closed.
  void Show(std::function<void(int)> script) {
    int turn = 0;
    CrashHandler::sLoopHook = [&] {
      if (turn > 500) PostMessageA(CrashHandler::sCrashWindow, WM_CLOSE, 0, 0);
      script(turn++);
    };
    CrashHandler::ShowCrashWindow("Exception at 000F:0000957D", "Exception: Access Violation\r\n");
    EXPECT_LE(turn, 500) << "the crash window's loop had to be closed";
  }
};

TEST_F(CrashWindows, WithoutAHostOnlyCloseNow) {
  Show([](int turn) {
    if (turn != 0) return;
    EXPECT_EQ(CrashHandler::sSendButton, nullptr);
    const RECT r = ChildRect(CrashHandler::sCrashWindow, CrashHandler::sCloseButton);
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, 268);
    EXPECT_EQ(r.right - r.left, 384);
    char caption[64] = {};
    GetWindowTextA(CrashHandler::sCloseButton, caption, sizeof caption);
    EXPECT_STREQ(caption, "Close Now");
    Click(CrashHandler::sCloseButton);
  });
  EXPECT_TRUE(CrashHandler::sDone);
}

TEST_F(CrashWindows, WithoutAnApplicationSendingIsDisabled) {
  CrashHandler::ReportHost = "127.0.0.1:9";
  Show([](int turn) {
    if (turn == 0) {
      ASSERT_NE(CrashHandler::sSendButton, nullptr);
      EXPECT_FALSE(IsWindowEnabled(CrashHandler::sSendButton));
      Click(CrashHandler::sSendButton);  // nothing happens
    } else if (turn == 3) {
      EXPECT_TRUE(IsWindowVisible(CrashHandler::sCrashWindow));
      Click(CrashHandler::sCloseButton);
    }
  });
}

TEST_F(CrashWindows, TheUploadReachesTheServerByteForByte) {
  TestServer server;
  server.Script({{{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}}});
  VireoAppBase app;  // registers itself with the handler
  CrashHandler::ReportHost = server.Address();
  CrashHandler::sProductName = "Alembra";
  CrashHandler::sProductVersion = "1.0";
  CrashHandler::sAttachDemo = false;
  Show([&](int turn) {
    if (turn == 0) {
      ASSERT_NE(CrashHandler::sSendButton, nullptr);
      const RECT send = ChildRect(CrashHandler::sCrashWindow, CrashHandler::sSendButton);
      const RECT close = ChildRect(CrashHandler::sCrashWindow, CrashHandler::sCloseButton);
      EXPECT_EQ(send.left, 8);
      EXPECT_EQ(send.right - send.left, 188);
      EXPECT_EQ(close.left, 204);
      EXPECT_EQ(close.right - close.left, 188);
      Click(CrashHandler::sSendButton);
    } else if (turn == 1) {
      EXPECT_FALSE(IsWindowVisible(CrashHandler::sCrashWindow));
      ASSERT_NE(CrashHandler::sSubmitInfoWindow, nullptr);
      Type(CrashHandler::sUserEdit, "it broke\ragain");
      Click(CrashHandler::sContinueButton);
    }
  });
  EXPECT_EQ(CrashHandler::sUserText, "it broke\r\nagain");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0], CrashHandler::BuildReportRequest());
  EXPECT_NE(server.Requests()[0].find("\r\n\r\nit broke\r\nagain\r\n"), std::string::npos);
}

TEST_F(CrashWindows, NotFoundShowsTheFailureBoxAndRetrySendsAgain) {
  TestServer server;
  server.Script({{{"HTTP/1.1 404 Not Found\r\n\r\n"}}});
  VireoAppBase app;
  CrashHandler::ReportHost = server.Address();
  setenv("ALEMBRA_MSGBOX_ANSWER", "retry", 1);
  ::testing::internal::CaptureStderr();
  Show([&](int turn) {
    if (turn == 0) Click(CrashHandler::sSendButton);
    if (turn == 1) Click(CrashHandler::sContinueButton);
    if (server.Connections() >= 2) setenv("ALEMBRA_MSGBOX_ANSWER", "cancel", 1);
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Connection Failed"), std::string::npos) << err;
  EXPECT_NE(err.find("Failed to connect to server."), std::string::npos) << err;
  const std::vector<std::string> requests = server.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[1], requests[0]);  // the whole request again
}

TEST_F(CrashWindows, AbortEndsTheUpload) {
  TestServer server;
  server.Script({{{}, 0, 0, true}});
  VireoAppBase app;
  CrashHandler::ReportHost = server.Address();
  Show([&](int turn) {
    if (turn == 0) Click(CrashHandler::sSendButton);
    if (turn == 1) Click(CrashHandler::sContinueButton);
    if (turn == 20) Click(CrashHandler::sProgressAbortButton);
  });
  EXPECT_EQ(CrashHandler::sTransfer.GetResultCode(), HTTPTransfer::ResultAborted);
}

}  // namespace
}  // namespace Vireo::test
