#pragma once
// A scripted game run recorded as a demo and replayed in a fresh process:
// the test program starts itself again on the same test, and there the call
// that recorded replays the demo instead, in a copy of its own of the same
// installation, and hands back what it saw. The two runs are compared by the
// screen shown after each update and the frames drawn, each at its update
// and fractional update.
//
// Whatever the test does before the call happens in both processes (parameter
// overrides, files put in place); the recording's script runs only in the
// first. In the replaying process the call does not return: it ends the
// process once its log is written.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/support/GameRunSupport.h"

namespace alembra::test {

struct DemoRun {
  // Names the run's folders and demo below the test's output folder.
  std::string name = "demo";
  Install install = Install::Packed;
  // After the installation is copied, before the game starts (both runs).
  std::function<void(const std::filesystem::path& folder)> prepare;
  // After the application is made, before it starts (both runs). A step it
  // hooks on the application's mEachUpdate runs after each update of both
  // runs, after the watch and the script.
  std::function<void(GameRun&)> configure;
  // The player's part, after each update of the recording.
  std::function<void(GameRun&)> script;
  // The recording ends when this holds (by default: when the game shut
  // down); a run ended here is marked in the demo so that its replay runs
  // to the same update.
  std::function<bool(GameRun&)> done;
  // After each update of either run: the state to compare, as a line; the
  // log keeps each change of it with the update it happened at.
  std::function<std::string(GameRun&)> watch;
  // At the end of either run, before the game is closed: lines handed back
  // as they are, for the test to read (what one process saw of itself).
  std::function<std::vector<std::string>(GameRun&)> summary;
  // Both runs pace on real time (the one demo that keeps real pacing
  // tested); by default on the virtual clock.
  bool realClock = false;
  // A guard on either run, in seconds of real time.
  int timeLimit = 240;
};

struct DemoRunLog {
  // Each change of what is on show, with the update count it happened at.
  std::vector<std::pair<int, std::string>> screens;
  // A hash of each frame drawn, by the moment it was drawn at.
  std::vector<std::pair<FrameMoment, std::uint64_t>> frames;
  int lastUpdate = 0;
  // The run ended as it should (the game shut down, or the condition held),
  // not on the guard.
  bool ended = false;
  std::vector<std::string> popups;
  // Each change of the watched state, with the update count it happened at.
  std::vector<std::pair<int, std::string>> states;
  std::vector<std::string> summary;
};

struct DemoRunResult {
  DemoRunLog recorded;
  DemoRunLog replayed;
  std::filesystem::path demo;
  // The runs paced on real time: which moments each drew differs.
  bool realClock = false;
};

// Records the run, then replays its demo in a fresh process of this test.
DemoRunResult RecordAndReplayInFreshProcess(const DemoRun& run);

// The replay stayed in step: the same screens and watched states at the same
// updates, the same last update, and the same frames: on the virtual clock
// every frame, drawn at the same update and fractional update; on real time
// wherever both runs showed one at the same moment (at least minFrames of
// them), among them the last such frame, which must show the last screen.
void ExpectSameRun(const DemoRunResult& result, int minFrames = 10);

}  // namespace alembra::test
