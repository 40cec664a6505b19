#include "tests/game/support/DemoRunSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "framework/widgets/WidgetManager.h"
#include "game/services/ProfileManager.h"
#include "platform/win32/MessageQueue.h"

extern char** environ;

namespace alembra::test {

namespace fs = std::filesystem;

namespace {

// What the process started for the replay finds in its environment.
constexpr const char* kReplayDemo = "ALEMBRA_REPLAY_DEMO";
constexpr const char* kReplayName = "ALEMBRA_REPLAY_NAME";
constexpr const char* kReplayLog = "ALEMBRA_REPLAY_LOG";

using Clock = std::chrono::steady_clock;

std::string CurrentTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// One run of the game, recording or replaying, with what it showed.
DemoRunLog RunOnce(const DemoRun& run, GameRun::Demo mode, const fs::path& demo) {
  const bool recording = mode == GameRun::Demo::Record;
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / (run.name + (recording ? "-recorded" : "-replayed"));
  GetProfileManager().profiles.clear();
  if (run.realClock) PaceOnRealTime();
  CopySample(folder, run.install);
  if (run.prepare) run.prepare(folder);
  DemoRunLog log;
  {
    GameRun app(folder, mode, demo.string());
    if (run.configure) run.configure(app);
    // A step of the game's own that the configuration hooks on runs in both
    // runs, after the state is watched and the player acted.
    std::function<void()> own = std::move(app.mEachUpdate);
    app.mEachUpdate = [&] {
      if (run.watch) {
        std::string now = run.watch(app);
        if (log.states.empty() || log.states.back().second != now) log.states.emplace_back(app.mUpdateCount, now);
      }
      if (recording && run.script) run.script(app);
      if (own) own();
    };
    if (app.Begin()) {
      const auto deadline = Clock::now() + std::chrono::seconds(run.timeLimit);
      auto over = [&] { return Clock::now() > deadline; };
      if (recording) {
        const auto done = [&] { return app.mShutdown.load() || (run.done && run.done(app)); };
        app.PumpUntil([&] { return done() || over(); }, INT32_MAX);
        log.ended = done();
        // Ended by the condition: a filler at this update lets the replay
        // run up to it (replay runs no update past the last event).
        if (!app.mShutdown) app.mDemo.WriteFiller(app.mUpdateCount);
      } else {
        // The replay ends with the recorded close, or at the recorded last
        // update once the stream is spent.
        const int total = app.mDemo.GetTotalUpdates();
        const auto done = [&] {
          return app.mShutdown.load() || (app.mDemo.IsExhausted() && app.mUpdateCount >= total);
        };
        app.PumpUntil([&] { return done() || over(); }, INT32_MAX);
        log.ended = done();
      }
      if (run.summary) log.summary = run.summary(app);
      // The last frame shown, kept for a reader to look at.
      app.Screenshot((OutputFolder() / (run.name + (recording ? "-recorded" : "-replayed") + "-last.png")).string());
    }
    log.lastUpdate = app.mUpdateCount;
    app.Finish();
    log.screens = app.mScreens;
    log.frames = app.mFrames;
    log.popups = app.mPopupTexts;
  }
  fs::current_path(start);
  win32::ResetMessageQueue();
  return log;
}

void WriteLog(const DemoRunLog& log, const fs::path& path) {
  std::ofstream out(path, std::ios::trunc);
  out << "ended " << (log.ended ? 1 : 0) << "\n";
  out << "last " << log.lastUpdate << "\n";
  for (const auto& [update, name] : log.screens) out << "screen " << update << " " << name << "\n";
  for (const auto& [moment, hash] : log.frames)
    out << "frame " << moment.update << " " << moment.fractions << " " << hash << "\n";
  for (const auto& text : log.popups) out << "popup " << text << "\n";
  for (const auto& [update, text] : log.states) out << "state " << update << " " << text << "\n";
  for (const auto& text : log.summary) out << "summary " << text << "\n";
}

bool ReadLog(const fs::path& path, DemoRunLog* log) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  bool complete = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "ended") {
      int ended = 0;
      fields >> ended;
      log->ended = ended != 0;
      complete = true;
    } else if (kind == "last") {
      fields >> log->lastUpdate;
    } else if (kind == "screen") {
      int update = 0;
      std::string name;
      fields >> update;
      std::getline(fields >> std::ws, name);
      log->screens.emplace_back(update, name);
    } else if (kind == "frame") {
      FrameMoment moment;
      std::uint64_t hash = 0;
      fields >> moment.update >> moment.fractions >> hash;
      log->frames.emplace_back(moment, hash);
    } else if (kind == "popup" || kind == "summary") {
      std::string text;
      std::getline(fields >> std::ws, text);
      (kind == "popup" ? log->popups : log->summary).push_back(text);
    } else if (kind == "state") {
      int update = 0;
      std::string text;
      fields >> update;
      std::getline(fields >> std::ws, text);
      log->states.emplace_back(update, text);
    }
  }
  return complete;
}

// Starts this test program again on the current test with the replay asked
// for in its environment, its output kept in a file beside the log; waits
// for it (killing it past the time limit). False when it could not be run.
bool ReplayInChild(const DemoRun& run, const fs::path& demo, const fs::path& logPath) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kReplayDemo) + "=" + demo.string());
  env.push_back(std::string(kReplayName) + "=" + run.name);
  env.push_back(std::string(kReplayLog) + "=" + logPath.string());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + CurrentTestName();
  char* argv[] = {program.data(), filter.data(), nullptr};
  const std::string output = logPath.string() + ".out";
  const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fd);
    return false;
  }
  if (pid == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  close(fd);
  const auto deadline = Clock::now() + std::chrono::seconds(run.timeLimit + 60);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::string Describe(const std::vector<std::pair<int, std::string>>& screens) {
  std::string text;
  for (const auto& [update, name] : screens) text += std::to_string(update) + " " + name + "; ";
  return text;
}

}  // namespace

DemoRunResult RecordAndReplayInFreshProcess(const DemoRun& run) {
  DemoRunResult result;
  result.demo = OutputFolder() / (run.name + ".dmo");
  result.realClock = run.realClock;
  const char* replayDemo = std::getenv(kReplayDemo);
  if (replayDemo != nullptr) {
    // The replaying process: only the run asked for, then the process ends
    // (the rest of the test is the first process's).
    const char* name = std::getenv(kReplayName);
    const char* logPath = std::getenv(kReplayLog);
    if (name == nullptr || logPath == nullptr || run.name != name) return result;
    const DemoRunLog log = RunOnce(run, GameRun::Demo::Replay, replayDemo);
    WriteLog(log, logPath);
    std::fflush(nullptr);
    std::_Exit(0);
  }
  fs::remove(result.demo);
  result.recorded = RunOnce(run, GameRun::Demo::Record, result.demo);
  // Beside the replay's log, for a reader to set the two side by side.
  WriteLog(result.recorded, OutputFolder() / (run.name + "-record.log"));
  if (!fs::exists(result.demo)) {
    ADD_FAILURE() << "the recording wrote no demo at " << result.demo;
    return result;
  }
  const fs::path logPath = OutputFolder() / (run.name + "-replay.log");
  fs::remove(logPath);
  if (!ReplayInChild(run, result.demo, logPath) || !ReadLog(logPath, &result.replayed))
    ADD_FAILURE() << "the replaying process gave no log (its output: " << logPath.string() << ".out)";
  return result;
}

void ExpectSameRun(const DemoRunResult& result, int minFrames) {
  const DemoRunLog& a = result.recorded;
  const DemoRunLog& b = result.replayed;
  EXPECT_TRUE(a.ended) << "the recording did not come to its end";
  EXPECT_TRUE(b.ended) << "the replay did not come to the recording's end";
  EXPECT_EQ(a.screens, b.screens) << "recorded: " << Describe(a.screens) << "\nreplayed: " << Describe(b.screens);
  EXPECT_EQ(a.lastUpdate, b.lastUpdate);
  EXPECT_EQ(a.popups, b.popups);
  // The first watched state that differs, with what each run had then.
  for (std::size_t i = 0; i < std::max(a.states.size(), b.states.size()); ++i) {
    const auto none = std::pair<int, std::string>(-1, "(none)");
    const auto& x = i < a.states.size() ? a.states[i] : none;
    const auto& y = i < b.states.size() ? b.states[i] : none;
    if (x == y) continue;
    ADD_FAILURE() << "the watched state parts at change " << i << ": recorded at update " << x.first << " \""
                  << x.second << "\", replayed at update " << y.first << " \"" << y.second << "\"";
    break;
  }
  if (!result.realClock) {
    // On the virtual clock both runs draw the very same frames: each at the
    // same update and fractional update, none missing or extra; but for
    // those of the last update, which depend on where each run's loop
    // stopped (a recording ends as its condition holds, a replay once it has
    // spent the stream), not on the game.
    const int end = std::min(a.lastUpdate, b.lastUpdate);
    auto before = [end](std::vector<std::pair<FrameMoment, std::uint64_t>> frames) {
      frames.erase(std::remove_if(frames.begin(), frames.end(), [end](const auto& f) { return f.first.update >= end; }),
                   frames.end());
      return frames;
    };
    const auto recordedFrames = before(a.frames), replayedFrames = before(b.frames);
    std::set<std::uint64_t> looks;
    for (const auto& [moment, hash] : recordedFrames) looks.insert(hash);
    EXPECT_GE(looks.size(), 3u) << "the recording's frames hardly differ from each other";
    EXPECT_GE(recordedFrames.size(), static_cast<std::size_t>(minFrames)) << "too few frames drawn";
    const std::size_t common = std::min(recordedFrames.size(), replayedFrames.size());
    for (std::size_t i = 0; i < common; ++i) {
      if (recordedFrames[i] == replayedFrames[i]) continue;
      ADD_FAILURE() << "frame " << i << " parts: recorded at update " << recordedFrames[i].first.update << " (+"
                    << recordedFrames[i].first.fractions << " fractional), replayed at update "
                    << replayedFrames[i].first.update << " (+" << replayedFrames[i].first.fractions << ")"
                    << (recordedFrames[i].first == replayedFrames[i].first ? ", the pictures differ" : "");
      break;
    }
    EXPECT_EQ(recordedFrames.size(), replayedFrames.size()) << "frames drawn by the recording and by the replay";
    const int lastChange = a.screens.empty() ? 0 : a.screens.back().first;
    EXPECT_TRUE(lastChange >= end || (!recordedFrames.empty() && recordedFrames.back().first.update >= lastChange))
        << "no frame of the last screen";
    std::printf("[ demo     ] %zu frames compared one by one, %zu screens, last update %d\n", recordedFrames.size(),
                a.screens.size(), a.lastUpdate);
    // The updates each screen came at: equal on every machine.
    std::printf("[ demo     ] screens: %s\n", Describe(a.screens).c_str());
    std::fflush(stdout);
    return;
  }
  // Frames drawn at the same moment (both runs are paced by real time, so
  // which moments are drawn differs).
  std::map<FrameMoment, std::uint64_t> recorded, replayed;
  for (const auto& [moment, hash] : a.frames) recorded[moment] = hash;
  for (const auto& [moment, hash] : b.frames) replayed[moment] = hash;
  // Frames that all look alike would show nothing.
  std::set<std::uint64_t> looks;
  for (const auto& [moment, hash] : recorded) looks.insert(hash);
  EXPECT_GE(looks.size(), 3u) << "the recording's frames hardly differ from each other";
  int compared = 0, differing = 0;
  for (const auto& [moment, hash] : recorded) {
    const auto it = replayed.find(moment);
    if (it == replayed.end()) continue;
    ++compared;
    if (it->second != hash && ++differing <= 5)
      ADD_FAILURE() << "the frame at update " << moment.update << " (+" << moment.fractions << " fractional) differs";
  }
  std::printf("[ demo     ] %d frames compared at the same moments, %zu screens, last update %d\n", compared,
              a.screens.size(), a.lastUpdate);
  std::fflush(stdout);
  EXPECT_GE(compared, minFrames) << "too few frames drawn at the same moments";
  // The last frame: the last one both runs showed at the same moment, which
  // must show the last screen (a shut-down game shows no more frames).
  const FrameMoment none{-1, 0};
  FrameMoment lastCommon = none;
  for (auto it = recorded.rbegin(); it != recorded.rend() && lastCommon == none; ++it)
    if (replayed.count(it->first)) lastCommon = it->first;
  const int lastChange = a.screens.empty() ? 0 : a.screens.back().first;
  EXPECT_GE(lastCommon.update, lastChange) << "no frame of the last screen was shown by both runs at the same moment";
  if (lastCommon != none) {
    EXPECT_EQ(recorded[lastCommon], replayed[lastCommon])
        << "the last frames differ (update " << lastCommon.update << ")";
  }
  EXPECT_EQ(differing, 0) << "of " << compared << " frames compared";
}

}  // namespace alembra::test
