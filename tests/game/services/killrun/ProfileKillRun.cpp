// Kills the game's profile saves at random instants, again and again. A
// worker (this program with "--save") loads the profiles as a start of the
// game does, says what it loaded, and then saves changed profiles without
// end, saying each save it finished; the driver kills it with SIGKILL at a
// random moment and starts the next. Every start must load the state of the
// last save it was told of or of the one after it (finished but killed
// before it could say so), never an empty list or an error, and the save
// folder must hold at most a handful of files besides the file and its .bak.
//
// profile_kill_run <runs> [seed]: exit code 0 when every run held.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "framework/base/SystemHelpers.h"
#include "game/app/GameApp.h"
#include "game/services/ProfileManager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void Say(const std::string& line) {
  const std::string text = line + "\n";
  if (::write(1, text.data(), text.size()) < 0) std::_Exit(5);
}

// The profiles a save with this money holds: one to three, so that the
// file's length changes from save to save.
void Fill(ProfileManager& manager, int money) {
  manager.profiles.resize(static_cast<std::size_t>(1 + money % 3));
  for (std::size_t i = 0; i < manager.profiles.size(); ++i) {
    manager.profiles[i].name = L"P" + std::to_wstring(i);
    manager.profiles[i].money = money;
  }
}

int Work(const std::string& dataFolder) {
  Vireo::SetAppDataFolder(dataFolder + "/");
  auto* app = new GameApp();  // never deleted: its end would save once more
  app->ReadFromRegistry();
  ProfileManager& manager = GetProfileManager();
  if (!manager.LoadProfiles(app)) {
    Say("load failed");
    std::_Exit(3);
  }
  int money = manager.profiles.empty() ? 0 : manager.profiles[0].money;
  bool whole =
      manager.profiles.empty() ? money == 0 : manager.profiles.size() == static_cast<std::size_t>(1 + money % 3);
  for (const PlayerProfile& p : manager.profiles) whole = whole && p.money == money;
  Say(std::string(whole ? "loaded " : "mixed ") + std::to_string(money));
  for (;;) {
    Fill(manager, ++money);
    if (!manager.SaveProfiles()) {
      Say("save failed");
      std::_Exit(4);
    }
    Say("saved " + std::to_string(money));
  }
}

struct Run {
  std::string output;
  bool ended = false;  // on its own, not by the kill
};

// Reads the worker's output until it holds the text (true) or the worker
// has closed it.
bool ReadUntil(int fd, Run* run, const char* text) {
  char buffer[4096];
  while (run->output.find(text) == std::string::npos) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    run->output.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// One start of the worker, killed at a random moment after its load; with
// waitForASave, after its first save, so that every tenth run makes sure
// the saves go on whatever the machine's pace.
Run KillAtRandom(const std::string& self, std::mt19937& random, bool waitForASave) {
  int out[2];
  if (pipe(out) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--save"), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ) != 0) std::exit(2);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  Run run;
  if (ReadUntil(out[0], &run, "\n") && (!waitForASave || ReadUntil(out[0], &run, "saved "))) {
    // A save takes some milliseconds: most kills land inside one, at any
    // of its steps.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 100000)(random)));
  }
  int status = 0;
  run.ended = waitpid(child, &status, WNOHANG) == child;
  if (!run.ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  return run;
}

// The files of the save folder besides the profiles file and its .bak.
int ExtraFiles(const fs::path& saves, bool* refused) {
  int extra = 0;
  std::error_code error;
  for (fs::directory_iterator it(saves, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name == "Profiles.dat" || name == "Profiles.dat.bak") continue;
    if (name.find(".refused") != std::string::npos) *refused = true;
    ++extra;
  }
  return extra;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = std::getenv("VIREO_TEST_OUTPUT");
  const fs::path folder = fs::path(out ? out : fs::temp_directory_path().string()) / "profile-kill";
  if (argc >= 2 && std::strcmp(argv[1], "--save") == 0) return Work((folder / "data").string());

  const int runs = argc >= 2 ? std::atoi(argv[1]) : 1000;
  const unsigned seed = argc >= 3 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                                  : static_cast<unsigned>(std::random_device()());
  std::mt19937 random(seed);
  // Settings and saves of the runs' own, never the user's.
  fs::remove_all(folder);
  fs::create_directories(folder / "config");
  fs::create_directories(folder / "data");
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  const fs::path saves = folder / "data" / "Save";
  const std::string self = fs::canonical("/proc/self/exe").string();

  int known = 0;  // the last state known to be on the disk
  int saves_done = 0, mostExtra = 0;
  bool refused = false;
  for (int i = 0; i < runs; ++i) {
    const Run run = KillAtRandom(self, random, i % 10 == 9);
    int loaded = -1, saved = -1;
    std::size_t at = 0;
    while (at < run.output.size()) {
      const std::size_t nl = run.output.find('\n', at);
      if (nl == std::string::npos) break;  // a line cut by the kill
      const std::string line = run.output.substr(at, nl - at);
      at = nl + 1;
      if (line.rfind("loaded ", 0) == 0)
        loaded = std::atoi(line.c_str() + 7);
      else if (line.rfind("saved ", 0) == 0)
        saved = std::atoi(line.c_str() + 6), ++saves_done;
      else {
        std::printf("run %d (seed %u): \"%s\" where %d or %d was on the disk\n", i, seed, line.c_str(), known,
                    known + 1);
        return 1;
      }
    }
    if (run.ended) {
      std::printf("run %d (seed %u): the worker ended on its own\n", i, seed);
      return 1;
    }
    if (loaded >= 0) {
      if (loaded != known && loaded != known + 1) {
        std::printf("run %d (seed %u): loaded %d where %d or %d was on the disk\n", i, seed, loaded, known, known + 1);
        return 1;
      }
      known = saved >= 0 ? saved : loaded;
    }
    mostExtra = std::max(mostExtra, ExtraFiles(saves, &refused));
  }
  std::printf("%d runs killed at random (seed %u), %d saves finished, at most %d extra files, %s\n", runs, seed,
              saves_done, mostExtra, refused ? "refused copies made" : "nothing refused");
  // A handful at most: the new file of a broken save and the temporaries
  // of the writers killed since the last start.
  return mostExtra <= 4 && !refused && saves_done >= runs / 10 ? 0 : 1;
}
