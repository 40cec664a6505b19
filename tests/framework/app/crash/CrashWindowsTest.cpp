// The crash windows driven by a script on every turn of their loop: the
// buttons offered, the way through "Error Details" and "Submitting Report"
// to the server, which must receive the request byte for byte, and the
// failure box with its Retry.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "framework/app/CrashHandler.h"
#include "framework/app/HTTPTransfer.h"
#include "framework/app/VireoAppBase.h"
#include "framework/resources/ImageLib.h"
#include "platform/gdi/DialogPainter.h"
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
    // What the closed window left queued (the click that closed it) is no
    // next window's.
    win32::ResetMessageQueue();
  }

 public:
  void ShowWith(std::function<void(int)> script) { Show(std::move(script)); }

 protected:
  // Runs the crash window with a script called on each turn of its loop;
  // the script gets the turn number. A loop that does not end is closed.
  void Show(std::function<void(int)> script) {
    int turn = 0;
    CrashHandler::sLoopHook = [&] {
      if (turn > 500) PostMessageA(CrashHandler::sCrashWindow, WM_CLOSE, 0, 0);
      script(turn++);
    };
    CrashHandler::ShowCrashWindow("Exception at 000F:0000957D",
                                  "Exception: Access Violation\r\nModule: vireo_crashapp\r\n");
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

// The window as it is painted: the controls drawn through the dialog
// renderer into the window's pixels, saved as a screenshot beside the
// test's output. Runs headless and again on a real X server (xvfb).
void PaintedCrashWindow(CrashWindows& fixture, const char* shotName) {
  gdi::InstallDialogRenderer();
  CrashHandler::ReportHost = "127.0.0.1:9";
  int differing = 0, inButton = 0, secondLine = 0;
  int width = 0, height = 0;
  bool shot = false;
  auto script = [&](int turn) {
    if (turn < 5 || shot) return;
    shot = true;
    SDL_Surface* surface = SDL_GetWindowSurface(win32::GetSDLWindow(CrashHandler::sCrashWindow));
    ASSERT_NE(surface, nullptr);
    width = surface->w;
    height = surface->h;
    ImageLib::Image image;
    ASSERT_TRUE(image.Allocate(width, height));
    SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_ARGB8888,
                      image.bits, width * 4);
    ImageLib::WritePNGImage(std::string(std::getenv("VIREO_TEST_OUTPUT")) + "/" + shotName, &image);
    const std::uint32_t face = image.bits[2 * width + 2] & 0xFFFFFF;
    for (int y = 8; y < 8 + 84; ++y)
      for (int x = 8; x < 8 + 384; ++x) differing += (image.bits[y * width + x] & 0xFFFFFF) != face;
    // The report's second line is drawn below its first.
    for (int y = 92 + 20; y < 92 + 40; ++y)
      for (int x = 8; x < 8 + 384; ++x) secondLine += (image.bits[y * width + x] & 0xFFFFFF) != 0xFFFFFF;
    for (int y = 268; y < 268 + 24; ++y)
      for (int x = 204; x < 204 + 188; ++x) inButton += (image.bits[y * width + x] & 0xFFFFFF) != face;
    Click(CrashHandler::sCloseButton);
  };
  fixture.ShowWith(script);
  EXPECT_TRUE(shot);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
  EXPECT_GT(differing, 50);  // the header's text
  EXPECT_GT(inButton, 50);   // "Close Now" and its frame
  EXPECT_GT(secondLine, 20);
}

TEST_F(CrashWindows, ThePaintedWindowShowsItsControls) { PaintedCrashWindow(*this, "crash-window.png"); }

TEST_F(CrashWindows, X11ThePaintedWindowOnARealDisplay) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") || driver == nullptr || std::string(driver) != "x11") GTEST_SKIP() << "no X server";
  PaintedCrashWindow(*this, "crash-window-x11.png");
}

}  // namespace
}  // namespace Vireo::test
