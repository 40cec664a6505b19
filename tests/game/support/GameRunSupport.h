#pragma once
// Whole runs of the game in a test: an installation copied from the sample
// (loose files, or the archive with only the files read from disk beside
// it), a game application on the virtual clock that records its music calls
// and can take screenshots of the presented frame, and a loop that pumps it
// until a condition holds.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "framework/audio/MusicInterface.h"
#include "game/app/GameApp.h"

namespace alembra::test {

// Every music call as text ("LoadMusic 3 music/Episode02.ogg 1.000", the
// loading progress at that moment last).
class RecordingMusic : public Vireo::MusicInterface {
 public:
  explicit RecordingMusic(GameApp* app) : mApp(app) {}
  bool LoadMusic(Vireo::MusicTrackId id, const std::string& fileName) override;
  void StopAllMusic() override { Note("StopAllMusic"); }
  void PauseAllMusic() override { Note("PauseAllMusic"); }
  void ResumeAllMusic() override { Note("ResumeAllMusic"); }
  void FadeIn(Vireo::MusicTrackId id, int offset, double speed, bool noLoop) override;
  void FadeOutAll(bool stop, double speed) override;
  void Note(const std::string& text);
  std::vector<std::string> Calls();
  void Clear();

 private:
  GameApp* mApp;
  std::vector<std::string> mCalls;  // guarded: the loading thread loads music
  std::mutex mLock;
};

enum class Install { Loose, Packed };

// When a frame was drawn: the update count, and the fractional updates run
// since that update. The smooth updates move the picture between updates,
// and how many of them run depends on the machine's pace, so only frames of
// the same moment can be compared between two runs.
struct FrameMoment {
  int update = 0;
  int fractions = 0;
  auto operator<=>(const FrameMoment&) const = default;
};

// The runs of a test pace on the virtual clock: time moves on only while the
// game waits, so a run is as fast as its drawing and draws the same frames
// on every machine. A test that keeps real pacing tested calls this first;
// ALEMBRA_REAL_CLOCK=1 in the environment puts every run on real time (the
// runs on a real X server).
void PaceOnRealTime();
// Whether the current test's runs pace on real time.
bool PacedOnRealTime();

// A copy of the sample installation in folder: loose (no archive) or packed
// (the archive and the files the game reads from disk itself); and a first
// start: the saved players and the registry of earlier runs are removed.
void CopySample(const std::filesystem::path& folder, Install install);

class GameRun : public GameApp {
 public:
  enum class Demo { None, Record, Replay };

  GameRun(const std::filesystem::path& folder, Demo demo = Demo::None, const std::string& demoPath = "");
  ~GameRun() override;

  void ParseCommandLine() override;
  bool ChangeDirHook(const char*) override;
  Vireo::MusicInterface* CreateMusicInterface(HWND window) override;
  void Popup(const std::string& text) override;
  bool DrawFrame() override;
  void UpdateFrames() override;
  void UpdateFramesFraction(float fraction) override;
  // A hash of the screen image's pixels as last drawn.
  std::uint64_t ScreenHash();
  // What is on show: "splash", "title", "menu", "story 0" ... "story 2",
  // "credits", "map", "board", with "+dialog" while a dialog is open and
  // mShowingDetail's text after it.
  std::string Showing();

  // Init, then the window shown and the loop marked running, as Start does.
  bool Begin();
  // Pumps until the condition holds or the guard ends; false on the guard.
  bool PumpUntil(const std::function<bool()>& done, int maxSteps = 3000000);
  // Pumps for this many more updates.
  void PumpUpdates(int updates);
  // The presented frame, as the window shows it, written as PNG; false when
  // it could not be captured or written.
  bool Screenshot(const std::string& path);
  // Posts a click (move, press, release) at a point of the game's screen.
  void Click(int x, int y);
  // Ends the run as a close of the window would, and pumps until the loop ends.
  void Finish();

  RecordingMusic* mMusic = nullptr;
  std::vector<std::string> mPopupTexts;
  // A hash of each frame drawn, by the moment it was drawn at (a run that
  // records or replays a demo).
  std::vector<std::pair<FrameMoment, std::uint64_t>> mFrames;
  // Each change of what is on show, with the update count it happened at.
  std::vector<std::pair<int, std::string>> mScreens;
  // Called after each update (a recording's script).
  std::function<void()> mEachUpdate;
  // Added to what Showing tells (a test's finer states, such as a
  // mini-game's), so that a replay is compared by them too.
  std::function<std::string()> mShowingDetail;

 private:
  std::filesystem::path mFolder;
  Demo mDemoMode;
  std::string mDemoPath;
  int mFractionsSinceUpdate = 0;
};

// The test's own output folder below which runs keep their files.
std::filesystem::path OutputFolder();
// Where the screenshots of the runs go: kept for a reader to look at.
std::filesystem::path ScreenshotFolder();

// A click at the middle of a widget, which must exist, as a user makes it.
void ClickWidget(GameRun& app, Vireo::Widget* w);
// A widget a player must reach whole: shown, and inside the 1024 x 768 screen.
void ExpectWholeOnScreen(const Vireo::Widget* w, const char* what);

// A player looks before clicking: the first call moves the mouse to (x, y)
// and notes the update in seenAt, a call 30 updates later clicks there and
// says so. seenAt is the script's own, 0 between clicks.
bool LookThenClick(GameRun& app, int& seenAt, int x, int y);
// A key pressed and let go, posted as a user's.
void PressKey(GameRun& app, int key);

}  // namespace alembra::test
