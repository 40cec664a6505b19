// A scripted run (clicks, keys, characters, a registry read, file reads and
// existence tests, a file write, a random number) recorded to a demo file and
// replayed in an empty folder with the registry value gone: every replay makes
// the same widget calls at the same updates and ends on the same frame.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/CRuntimeRandom.h"
#include "platform/win32/InputState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/framework/app/frame/TestApp.h"
#include "tests/support/TestHome.h"

namespace Vireo::test {
namespace {

class DemoApp;

// Logs every call the widget manager makes on it, stamped with the update,
// and draws what it has seen.
class ScriptWidget : public Widget {
 public:
  explicit ScriptWidget(DemoApp* app) : mApp(app) { mWantsFocus = true; }
  void Note(const std::string& text);
  void MouseMove(int x, int y) override { Moved("move", x, y); }
  void MouseDrag(int x, int y) override { Moved("drag", x, y); }
  void MouseDown(int x, int y, int clickCount) override;
  void MouseUp(int x, int y, int clickCount) override { Note(At("up", x, y) + " " + std::to_string(clickCount)); }
  void MouseWheel(int delta) override { Note("wheel " + std::to_string(delta)); }
  void KeyDown(int key) override;
  void KeyUp(int key) override { Note("keyup " + std::to_string(key)); }
  void KeyChar(wchar_t c) override { Note("char " + std::to_string(static_cast<int>(c))); }
  void Draw(Graphics* g) override {
    g->SetColor(Color(mHash & 0xFF, (mHash >> 8) & 0xFF, (mHash >> 16) & 0xFF));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(Color(255, 255, 255));
    g->FillRect(mX - 4, mY - 4, 9, 9);
    for (int i = 0; i < mKeys; ++i) g->FillRect(4 + 6 * i, 4, 4, 4);
  }

  int mKeys = 0;

 private:
  std::string At(const char* what, int x, int y) {
    return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
  }
  void Moved(const char* what, int x, int y) {
    mX = x;
    mY = y;
    Note(At(what, x, y));
    MarkDirty();
  }
  DemoApp* mApp;
  int mX = 0;
  int mY = 0;
  std::uint32_t mHash = 2166136261u;
  friend class DemoApp;
};

class DemoApp : public TestApp {
 public:
  DemoApp(bool record, const std::string& path) : mRecord(record), mPath(path) {
    mProdName = "DemoReplayTest" + std::to_string(getpid());
    // Own key per process: the tests of this file run in parallel and the
    // frame saves its settings under the key at shutdown.
    mRegKey = "Vireo\\DemoReplayTest" + std::to_string(getpid());
    mWidth = 320;
    mHeight = 240;
    mNoSoundNeeded = true;
    mAutoStartLoadingThread = false;
  }
  // The options a command line would give, at the point where it is read.
  void ParseCommandLine() override {
    mCmdLineParsed = true;
    mRecordingDemoBuffer = mRecord;
    mPlayingDemoBuffer = !mRecord;
    mDemoFileName = mPath;
  }
  // Each run stays in the folder the test gives it.
  bool ChangeDirHook(const char*) override { return true; }
  void Log(const std::string& text) { mLog.push_back(std::to_string(mUpdateCount) + " " + text); }

  void UpdateFrames() override {
    TestApp::UpdateFrames();
    const int n = mUpdateCount;
    if (n == 12) {
      int value = -1;
      const bool ok = RegistryReadInteger("DemoScore", &value);
      Log("registry " + std::to_string(ok) + " " + std::to_string(value));
    }
    if (n == 14) Log("exists " + std::to_string(FileExists("save.dat")) + std::to_string(FileExists("none.dat")));
    if (n == 16) {
      Buffer data;
      const bool ok = ReadBufferFromFile("save.dat", &data);
      Log("read " + std::to_string(ok) + " " +
          std::string(reinterpret_cast<const char*>(data.GetDataPtr()), data.GetDataLen()));
    }
    if (n == 18) Log("rand " + std::to_string(crt::rand()));
    if (mRecord && n == mCutAt) {
      // As the crash handler does: the file is written in the middle of the run.
      WriteDemoFile();
      mRecordingDemoBuffer = false;
    }
    if (mRecord) Script(n);
  }

  void Shutdown() override {
    if (!mShutdown && mWidgetManager->mScreenImage) {
      mWidgetManager->MarkAllDirty();
      mWidgetManager->DrawScreen();
      Image* screen = mWidgetManager->mScreenImage;
      if (auto* bits = static_cast<MemoryImage*>(screen)->GetBits())
        mFinalFrame.assign(bits, bits + screen->mWidth * screen->mHeight);
    }
    TestApp::Shutdown();
  }

  // The recorded run's input, posted as a user would give it.
  void Script(int n) {
    auto post = [this](UINT message, WPARAM wParam, LPARAM lParam) { PostMessageA(mHWnd, message, wParam, lParam); };
    if (mClickWrites) {
      // The mouse comes into the window with a click whose handler writes.
      if (n == 5) post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));
      if (n == 6) post(WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
      if (n == 10) post(WM_CLOSE, 0, 0);
      return;
    }
    switch (n) {
      case 5: post(WM_MOUSEMOVE, 0, MAKELPARAM(40, 30)); break;
      case 6: post(WM_MOUSEMOVE, 0, MAKELPARAM(60, 50)); break;  // relative
      case 8: post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 50)); break;
      case 9: post(WM_LBUTTONUP, 0, MAKELPARAM(62, 51)); break;
      case 20: post(WM_KEYDOWN, 'S', 0); break;
      case 21: post(WM_CHAR, 's', 0); break;
      case 22: post(WM_KEYUP, 'S', 0); break;
      // A drag whose move repeats its place and whose release comes where
      // the mouse already is: live, each hands the held widget a drag, and
      // the replay hands the same drags.
      case 24: post(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100)); break;
      case 25: post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100)); break;
      case 26: post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(110, 100)); break;
      case 27: post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(110, 100)); break;
      case 28: post(WM_LBUTTONUP, 0, MAKELPARAM(110, 100)); break;
      case 40: post(WM_MOUSEMOVE, 0, MAKELPARAM(300, 200)); break;  // absolute
      case 41: post(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 200)); break;
      case 41 + 40: post(WM_RBUTTONUP, 0, MAKELPARAM(301, 200)); break;  // after fillers
      case 90: post(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<DWORD>(-240) << 16), 0); break;
      case 95: post(WM_KEYDOWN, VK_RETURN, 0); break;
      case 120: post(WM_CLOSE, 0, 0); break;
      case 125:
        if (mAskOnClose) post(WM_CLOSE, 0, 0);
        break;
      default: break;
    }
  }

  // The first close is answered by the application itself, as a game that
  // asks the player does; the second one closes.
  bool HandleCloseMessage() override {
    if (!mAskOnClose || mAsked) return false;
    mAsked = true;
    Log("asked");
    return true;
  }

  // Runs the loop until the program shuts down; false when it never does.
  bool Run() {
    Init();
    if (mShutdown || !mHWnd) return false;
    mWidget = new ScriptWidget(this);
    mWidget->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mWidget);
    mWidgetManager->SetFocus(mWidget);
    ShowWindow(mHWnd, SW_SHOW);
    mRunning = true;
    if (mStartLoading) StartLoadingThread();
    if (mLoadedFirst) WaitForLoadingThread();
    // The guard is a time as well as a step count: replay waits for the
    // loading thread where the recording saw it finish, and on a loaded
    // machine that thread may need many quick pump steps to get its turn.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int step = 0; !mShutdown && (step < 200000 || std::chrono::steady_clock::now() < deadline); ++step) {
      if (step == mCloseAfterSteps) PostMessageA(mHWnd, WM_CLOSE, 0, 0);
      PumpStep(nullptr);
    }
    mRunning = false;
    WaitForLoadingThread();
    return mShutdown;
  }

  ~DemoApp() override {
    if (mWidget) {
      mWidgetManager->RemoveWidget(mWidget);
      delete mWidget;
    }
  }

  bool mRecord;
  std::string mPath;
  int mCutAt = -1;
  bool mStartLoading = true;
  bool mLoadedFirst = false;  // the loading thread finishes before the first update
  int mCloseAfterSteps = -1;  // a live close after that many pump steps
  bool mAskOnClose = false;
  bool mAsked = false;
  bool mClickWrites = false;  // the other script: one click that writes a file
  ScriptWidget* mWidget = nullptr;
  std::vector<std::string> mLog;
  std::vector<std::uint32_t> mFinalFrame;
};

void ScriptWidget::Note(const std::string& text) {
  mApp->Log(text);
  for (char c : text) mHash = (mHash ^ static_cast<std::uint8_t>(c)) * 16777619u;
}

void ScriptWidget::MouseDown(int x, int y, int clickCount) {
  Note(At("down", x, y) + " " + std::to_string(clickCount));
  if (mApp->mClickWrites) Note("write " + std::to_string(mApp->WriteBytesToFile("out\\clicked.dat", "abc", 3)));
}

void ScriptWidget::KeyDown(int key) {
  ++mKeys;
  Note("keydown " + std::to_string(key));
  if (key == 'S') Note("write " + std::to_string(mApp->WriteBytesToFile("out\\saved.dat", "abc", 3)));
}

class DemoReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = Vireo::test::TestOutputFolder() / "demo-replay";
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "recorded");
    start_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(start_);
    std::filesystem::remove_all(root_);
    win32::ResetMessageQueue();
  }
  std::filesystem::path root_;
  std::filesystem::path start_;
};

TEST_F(DemoReplay, ReplaysTheRecordedRunExactlyInAnEmptyFolder) {
  const std::string demo = (root_ / "run.dmo").string();
  std::filesystem::current_path(root_ / "recorded");
  {
    std::FILE* f = std::fopen("save.dat", "wb");
    std::fputs("saved game", f);
    std::fclose(f);
  }

  std::vector<std::string> recordedLog;
  std::vector<std::uint32_t> recordedFrame;
  {
    DemoApp app(true, demo);
    ASSERT_TRUE(app.RegistryWriteInteger("DemoScore", 4321));
    ASSERT_TRUE(app.Run());
    recordedLog = app.mLog;
    recordedFrame = app.mFinalFrame;
    EXPECT_EQ(app.mWidget->mKeys, 2);
    app.RegistryEraseValue(L"DemoScore");
  }
  ASSERT_TRUE(std::filesystem::exists(demo));
  ASSERT_TRUE(std::filesystem::exists(root_ / "recorded" / "out" / "saved.dat"));
  ASSERT_FALSE(recordedFrame.empty());
  // The recorded run saw the value, the file and the write succeed.
  auto has = [&](const std::string& text) {
    return std::find(recordedLog.begin(), recordedLog.end(), text) != recordedLog.end();
  };
  EXPECT_TRUE(has("12 registry 1 4321"));
  EXPECT_TRUE(has("14 exists 10"));
  EXPECT_TRUE(has("16 read 1 saved game"));
  EXPECT_TRUE(has("81 up 301,200 -1"));
  EXPECT_TRUE(has("26 drag 110,100"));
  EXPECT_TRUE(has("27 drag 110,100"));
  const auto up = std::find(recordedLog.begin(), recordedLog.end(), "28 up 110,100 1");
  ASSERT_NE(up, recordedLog.end());
  EXPECT_EQ(*(up - 1), "28 drag 110,100");

  for (int run = 0; run < 10; ++run) {
    const auto folder = root_ / ("replay" + std::to_string(run));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    DemoApp app(false, demo);
    ASSERT_TRUE(app.Run()) << "replay " << run << " did not reach the recorded close";
    EXPECT_EQ(app.mLog, recordedLog) << "replay " << run;
    EXPECT_TRUE(app.mFinalFrame == recordedFrame) << "replay " << run << " ended on another frame";
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "replay " << run << " touched the disk";
    std::filesystem::current_path(root_);
  }
}

// A recording cut short (as the crash handler writes it): after the last
// event no update runs while the program waits for a close, which it still
// answers; before loading has completed the updates go on instead, since
// refused updates would keep the loop from ever reading the close.
TEST_F(DemoReplay, EndOfStreamLeavesTheWindowAnswering) {
  for (bool loading : {true, false}) {
    const std::string demo = (root_ / ("cut" + std::to_string(loading) + ".dmo")).string();
    std::filesystem::current_path(root_);
    std::vector<std::string> recordedLog;
    {
      DemoApp app(true, demo);
      app.mStartLoading = loading;
      app.mLoadedFirst = loading;
      app.mCutAt = 30;
      ASSERT_TRUE(app.Run());
      for (const std::string& line : app.mLog)
        if (std::stoi(line) <= 30) recordedLog.push_back(line);
    }
    DemoApp app(false, demo);
    app.mStartLoading = loading;
    app.mLoadedFirst = loading;
    app.mCloseAfterSteps = 20000;
    ASSERT_TRUE(app.Run()) << loading;
    EXPECT_EQ(app.mLog, recordedLog) << loading;
    if (loading)
      EXPECT_LE(app.mUpdateCount, 30);
    else
      EXPECT_GT(app.mUpdateCount, 100);
  }
}

// A close the application answers itself (it asks the player) is in the
// demo all the same: the replay asks again at the same update and shuts down
// only at the close that ended the recorded run.
TEST_F(DemoReplay, ACloseTheApplicationAnswersIsReplayedAsAQuestion) {
  const std::string demo = (root_ / "asked.dmo").string();
  std::filesystem::current_path(root_ / "recorded");
  std::vector<std::string> recordedLog;
  int recordedEnd = 0;
  {
    DemoApp app(true, demo);
    app.mAskOnClose = true;
    ASSERT_TRUE(app.Run());
    recordedLog = app.mLog;
    recordedEnd = app.mUpdateCount;
  }
  ASSERT_NE(std::find(recordedLog.begin(), recordedLog.end(), "120 asked"), recordedLog.end());
  EXPECT_GE(recordedEnd, 125);
  std::filesystem::create_directories(root_ / "replay");
  std::filesystem::current_path(root_ / "replay");
  DemoApp app(false, demo);
  app.mAskOnClose = true;
  ASSERT_TRUE(app.Run());
  EXPECT_EQ(app.mLog, recordedLog);
  EXPECT_EQ(app.mUpdateCount, recordedEnd);
}

// A click that brings the mouse into the window, whose handler writes a
// file: the entry comes before the click in the demo, so the replay hands
// the write its recorded result (an entry behind the click stood in its way
// and the write failed).
TEST_F(DemoReplay, AClickThatEntersTheWindowGetsItsRecordedResults) {
  const std::string demo = (root_ / "entered.dmo").string();
  // The mouse starts outside the window, wherever an earlier test left it.
  POINT before{};
  GetCursorPos(&before);
  SetCursorPos(-1000, -1000);
  std::filesystem::current_path(root_ / "recorded");
  std::vector<std::string> recordedLog;
  {
    DemoApp app(true, demo);
    app.mClickWrites = true;
    ASSERT_TRUE(app.Run());
    recordedLog = app.mLog;
  }
  std::filesystem::create_directories(root_ / "replay");
  std::filesystem::current_path(root_ / "replay");
  std::vector<std::string> replayedLog;
  {
    DemoApp app(false, demo);
    app.mClickWrites = true;
    EXPECT_TRUE(app.Run());
    replayedLog = app.mLog;
  }
  SetCursorPos(before.x, before.y);
  EXPECT_EQ(std::count_if(recordedLog.begin(), recordedLog.end(),
                          [](const std::string& line) { return line.ends_with(" write 1"); }),
            1);
  EXPECT_EQ(replayedLog, recordedLog);
}

}  // namespace
}  // namespace Vireo::test
