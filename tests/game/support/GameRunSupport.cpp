#include "tests/game/support/GameRunSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/base/FormatString.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/bar/LevelManager.h"
#include "game/minigames/MG1Manager.h"
#include "game/minigames/MG2Manager.h"
#include "game/screens/ComicsScreen.h"
#include "game/services/GameHelpers.h"
#include "game/services/MusicTrackFiles.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "tests/support/TestHome.h"

namespace alembra::test {

namespace fs = std::filesystem;

namespace {

// The files the game reads from disk itself, beside the archive.
bool ReadFromDisk(const fs::path& relative) {
  const std::string name = relative.generic_string();
  return name == "settings.ini" || name == "website.url" ||
         (name.rfind("fonts/", 0) == 0 && relative.extension() == ".txt");
}

std::string CurrentTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// The test that asked for real time: the wish ends with it, whatever runs
// next in the same process.
std::string gRealTimeTest;

}  // namespace

void PaceOnRealTime() { gRealTimeTest = CurrentTest(); }

bool PacedOnRealTime() {
  const char* real = std::getenv("ALEMBRA_REAL_CLOCK");
  if (real != nullptr && std::string(real) == "1") return true;
  return !gRealTimeTest.empty() && gRealTimeTest == CurrentTest();
}

bool RecordingMusic::LoadMusic(Vireo::MusicTrackId id, const std::string& fileName) {
  Note(Vireo::FormatString("LoadMusic %d %s %.3f", id, fileName.c_str(), mApp->GetLoadingThreadProgress()));
  return true;
}

void RecordingMusic::FadeIn(Vireo::MusicTrackId id, int offset, double speed, bool noLoop) {
  Note(Vireo::FormatString("FadeIn %d %d %g %d", id, offset, speed, noLoop ? 1 : 0));
}

void RecordingMusic::FadeOutAll(bool stop, double speed) {
  Note(Vireo::FormatString("FadeOutAll %d %g", stop ? 1 : 0, speed));
}

void RecordingMusic::Note(const std::string& text) {
  std::lock_guard<std::mutex> hold(mLock);
  mCalls.push_back(text);
}

std::vector<std::string> RecordingMusic::Calls() {
  std::lock_guard<std::mutex> hold(mLock);
  return mCalls;
}

void RecordingMusic::Clear() {
  std::lock_guard<std::mutex> hold(mLock);
  mCalls.clear();
}

void CopySample(const fs::path& folder, Install install) {
  // A first start: saved players and settings in folders of this test's own,
  // empty (the program's runs it starts inherit them), and what lasts for the
  // whole program (developer mode, the letters of its code typed so far, the
  // game's own generator) as a program's start has it, whichever run came
  // before in this process.
  Vireo::test::FreshTestHome();
  GetLevelManager() = LevelManager();
  GameRandomState() = 1;
  ProfileManager& profiles = GetProfileManager();
  profiles.profiles.clear();
  profiles.currentIndex = 0;
  profiles.takeIndexFromFile = true;
  profiles.app = nullptr;
  profiles.SetSaveStepHook(nullptr);
  gMapScreenTypedCode.clear();
  gBoardTypedCode.clear();
  const fs::path sample = VIREO_SAMPLE_DIR;
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& entry : fs::recursive_directory_iterator(sample)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), sample);
    // The program that makes the folder a whole installation is not data:
    // the tests run their own.
    if (relative == "alembra") continue;
    const bool pak = relative == "main.pak";
    if (install == Install::Loose ? pak : (!pak && !ReadFromDisk(relative))) continue;
    fs::create_directories((folder / relative).parent_path());
    fs::copy_file(entry.path(), folder / relative);
  }
}

void ExpectWholeOnScreen(const Vireo::Widget* w, const char* what) {
  ASSERT_NE(w, nullptr) << what;
  EXPECT_TRUE(w->mVisible) << what;
  EXPECT_GE(w->mX, 0) << what;
  EXPECT_GE(w->mY, 0) << what;
  EXPECT_GT(w->mWidth, 0) << what;
  EXPECT_LE(w->mX + w->mWidth, 1024) << what;
  EXPECT_LE(w->mY + w->mHeight, 768) << what;
}

fs::path OutputFolder() { return Vireo::test::TestOutputFolder(); }

fs::path ScreenshotFolder() {
  const char* keep = std::getenv("ALEMBRA_SCREENSHOTS");
  const char* out = std::getenv("VIREO_TEST_OUTPUT");
  fs::path folder = keep && *keep ? fs::path(keep) : fs::path(out ? out : "/tmp") / "screenshots";
  fs::create_directories(folder);
  return folder;
}

GameRun::GameRun(const fs::path& folder, Demo demo, const std::string& demoPath)
    : mFolder(folder), mDemoMode(demo), mDemoPath(demoPath) {
  mOnlyAllowOneCopyToRun = false;
  win32::UseVirtualClock(!PacedOnRealTime());
}

GameRun::~GameRun() {
  // The program-wide managers outlive the run: a later run or test in the
  // same process must not reach this application through them.
  if (GetProfileManager().app == this) GetProfileManager().app = nullptr;
  if (GetMG1Manager().mApp == this) GetMG1Manager().mApp = nullptr;
  if (GetMG2Manager().mApp == this) GetMG2Manager().mApp = nullptr;
  // The named resources were this application's pictures, fonts and sounds.
  for (int id = 0; id < RESOURCE_ID_MAX; ++id) ClearResourceVariable(id);
  // And the archive it added was its folder's.
  if (PakInterface* pak = GetPakInstance()) pak->RemovePakFiles();
}

void GameRun::ParseCommandLine() {
  mCmdLineParsed = true;
  mRecordingDemoBuffer = mDemoMode == Demo::Record;
  mPlayingDemoBuffer = mDemoMode == Demo::Replay;
  if (mDemoMode != Demo::None) mDemoFileName = mDemoPath;
}

bool GameRun::ChangeDirHook(const char*) {
  fs::current_path(mFolder);
  return true;
}

Vireo::MusicInterface* GameRun::CreateMusicInterface(HWND) {
  mMusic = new RecordingMusic(this);
  return mMusic;
}

void GameRun::Popup(const std::string& text) {
  mPopupTexts.push_back(text);
  GameApp::Popup(text);
}

bool GameRun::DrawFrame() {
  const bool drawn = GameApp::DrawFrame();
  // Only a frame that reached the window: while loading, frames are drawn
  // more often than they are shown. Only a demo's runs are compared frame
  // by frame; hashing every frame of the other runs took a sixth of their
  // time for nothing.
  if (drawn && mDemoMode != Demo::None)
    if (const std::uint64_t hash = ScreenHash())
      mFrames.emplace_back(FrameMoment{mUpdateCount, mFractionsSinceUpdate}, hash);
  return drawn;
}

std::uint64_t GameRun::ScreenHash() {
  std::uint64_t h = 1469598103934665603ull;
  // Eight bytes a step: every drawn frame is hashed, and a byte a step made
  // the hashing a third of a whole run's time.
  auto mix = [&h](const std::uint8_t* bytes, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      h = (h ^ word) * 1099511628211ull;
      h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  // The surface the frame is drawn into, read where it lies (after a
  // present, which finishes the drawing): asking the screen image for its
  // pixels would give it a memory copy and change how it is drawn, and the
  // window shows the last frame presented, not the last one drawn.
  if (IDirectDrawSurface* surface = mDDInterface ? mDDInterface->mDrawSurface : nullptr) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return 0;
    const auto* rows = static_cast<const std::uint8_t*>(desc.lpSurface);
    const std::size_t rowBytes = static_cast<std::size_t>(desc.dwWidth) * (desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; rows && y < desc.dwHeight; ++y) mix(rows + static_cast<std::size_t>(y) * desc.lPitch, rowBytes);
    surface->Unlock(nullptr);
    return rows ? h : 0;
  }
  std::vector<std::uint32_t> pixels;
  int w = 0, height = 0;
  if (!DDrawCaptureWindow(mHWnd, &pixels, &w, &height) || pixels.empty()) return 0;
  mix(reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size() * 4);
  return h;
}

std::string GameRun::Showing() {
  std::string s = mSplashScreen ? "splash" : mTitleScreen ? "title" : mMainScreen ? "menu" : "";
  if (s.empty() && mComicsScreen) s = "story " + std::to_string(mComicsScreen->mStory);
  if (s.empty() && mCreditsScreen) s = "credits";
  if (s.empty() && mMapScreen) s = "map";
  if (s.empty() && mBoard) s = "board";
  if (GetDialogCount() > 0) s += "+dialog";
  if (mShowingDetail) s += mShowingDetail();
  return s;
}

void GameRun::UpdateFramesFraction(float fraction) {
  GameApp::UpdateFramesFraction(fraction);
  ++mFractionsSinceUpdate;
}

void GameRun::UpdateFrames() {
  GameApp::UpdateFrames();
  mFractionsSinceUpdate = 0;
  const std::string now = Showing();
  if (mScreens.empty() || mScreens.back().second != now) mScreens.emplace_back(mUpdateCount, now);
  if (mEachUpdate) mEachUpdate();
}

bool GameRun::Begin() {
  Init();
  if (mShutdown || !mHWnd) return false;
  ShowWindow(mHWnd, SW_SHOW);
  mRunning = true;
  return true;
}

bool GameRun::PumpUntil(const std::function<bool()>& done, int maxSteps) {
  for (int step = 0; step < maxSteps; ++step) {
    if (done()) return true;
    if (mShutdown) return done();
    PumpStep(nullptr);
  }
  return done();
}

void GameRun::PumpUpdates(int updates) {
  const int until = mUpdateCount + updates;
  PumpUntil([&] { return mUpdateCount >= until; });
}

bool GameRun::Screenshot(const std::string& path) {
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  if (!DDrawCaptureWindow(mHWnd, &pixels, &w, &h) || w <= 0 || h <= 0) return false;
  ImageLib::Image image;
  if (!image.Allocate(w, h)) return false;
  std::copy(pixels.begin(), pixels.end(), image.bits);
  return ImageLib::WritePNGImage(path, &image);
}

void GameRun::Click(int x, int y) {
  PostMessageA(mHWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  PostMessageA(mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void GameRun::Finish() {
  Shutdown();
  mRunning = false;
  WaitForLoadingThread();
}

void ClickWidget(GameRun& app, Vireo::Widget* w) {
  ASSERT_NE(w, nullptr);
  app.Click(w->mX + w->mWidth / 2, w->mY + w->mHeight / 2);
}

bool LookThenClick(GameRun& app, int& seenAt, int x, int y) {
  if (seenAt == 0) {
    seenAt = app.mUpdateCount;
    PostMessageA(app.mHWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    return false;
  }
  if (app.mUpdateCount < seenAt + 30) return false;
  seenAt = 0;
  PostMessageA(app.mHWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(app.mHWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  return true;
}

void PressKey(GameRun& app, int key) {
  PostMessageA(app.mHWnd, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  PostMessageA(app.mHWnd, WM_KEYUP, static_cast<WPARAM>(key), 0);
}

}  // namespace alembra::test
