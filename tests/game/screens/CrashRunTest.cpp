// The game's own crash report, run as a player would meet it: "-crash" in a
// copy of the sample installation leaves crash.txt with the game's names,
// shows the report (printed to stderr without a display) and ends the game
// by its signal, also from a current folder that takes no file. On a real X
// server the crash window is looked at, the frozen game window is hidden
// behind it, and the desktop's clipboard, read by another program, holds the
// report while the window is open.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "framework/resources/ImageLib.h"
#include "tests/game/support/GameRunSupport.h"
#include "tests/support/TestFiles.h"

extern char** environ;

namespace alembra::test {
namespace {

namespace fs = std::filesystem;
using Vireo::test::MapState;
using Vireo::test::ReadText;

// The game started in a folder (with "-crash" unless told otherwise), in a
// process group of its own (the report's process goes with it), and its
// stderr in a file.
struct CrashRun {
  pid_t pid = -1;
  fs::path err;

  CrashRun(const fs::path& installation, const fs::path& current, const fs::path& out, bool crashOption = true)
      : err(out / "err.txt") {
    // A runtime folder of its own, so that a game running elsewhere on the
    // machine is not taken for a second instance.
    const fs::path runtime = out / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, current.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    std::string program = ALEMBRA_PROGRAM, change = "-changedir=" + installation.string(), crash = "-crash";
    char* argv[] = {program.data(), change.data(), crashOption ? crash.data() : nullptr, nullptr};
    if (posix_spawn(&pid, ALEMBRA_PROGRAM, &actions, &attr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }

  // The signal that ended it (0: it exited, -1: it had to be stopped).
  int Wait(int seconds) {
    int status = 0;
    for (int i = 0; i < seconds * 100; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        kill(-pid, SIGKILL);
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return -1;
  }

  // Closes the crash window as its process ending would: the game then
  // ends as after "Close Now".
  void CloseCrashWindow() {
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      std::istringstream children(ReadText(task.path() / "children"));
      for (pid_t child; children >> child;) kill(child, SIGKILL);
    }
  }

  void Stop() {
    if (pid <= 0) return;
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

void CheckGameReport(const std::string& report) {
  EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << report.substr(0, 200);
  // The game's product name; its version is empty, as the game sets it.
  EXPECT_NE(report.find("\r\n\r\nProduct: Alembra\r\nVersion: \r\nTime Loaded: "), std::string::npos);
}

#ifdef VIREO_SANITIZED
#define CRASH_TEST(name) DISABLED_##name
#else
#define CRASH_TEST(name) name
#endif

TEST(CrashRun, CRASH_TEST(TheCrashOptionReportsAndEndsTheGameBySignal)) {
  if (std::getenv("DISPLAY") && std::getenv("SDL_VIDEODRIVER") && std::string(std::getenv("SDL_VIDEODRIVER")) == "x11")
    GTEST_SKIP() << "headless only";
  struct Row {
    const char* name;
    bool writable;  // the current folder takes files
  };
  for (const Row row : {Row{"installation", true}, Row{"no-file", false}}) {
    SCOPED_TRACE(row.name);
    const fs::path out = OutputFolder() / row.name;
    const fs::path folder = out / "game";
    CopySample(folder, Install::Loose);
    // Nobody, not even the superuser, makes files in /proc.
    CrashRun run(folder, row.writable ? folder : fs::path("/proc"), out);
    ASSERT_GT(run.pid, 0);
    EXPECT_EQ(run.Wait(120), SIGSEGV);
    const std::string err = ReadText(run.err);
    EXPECT_NE(err.find("Fatal Error!\nException at "), std::string::npos) << err;
    // Beside the game, or in the game's data folder when the current folder
    // takes no file.
    const fs::path crashFile =
        row.writable ? folder / "crash.txt" : fs::path(std::getenv("XDG_DATA_HOME")) / "BrinMoor/Alembra/crash.txt";
    CheckGameReport(ReadText(crashFile));
  }
}

// The picture of the whole X screen, read from xwd's dump (pixels of three
// or four bytes in the server's byte order, after a big-endian header and
// the colour table).
bool ScreenShot(const fs::path& png) {
  const fs::path dump = png.string() + ".xwd";
  if (std::system(("xwd -root -silent > '" + dump.string() + "'").c_str()) != 0) return false;
  const std::string d = ReadText(dump);
  auto word = [&](std::size_t i) {
    std::uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v = v << 8 | static_cast<unsigned char>(d[i * 4 + b]);
    return v;
  };
  if (d.size() < 100) return false;
  const std::uint32_t headerSize = word(0), width = word(4), height = word(5), lsb = word(7) == 0;
  const std::uint32_t bytesPerLine = word(12), colours = word(19);
  const std::size_t pixels = headerSize + colours * 12;
  const std::uint32_t step = width > 0 ? bytesPerLine / width : 0;
  if ((step != 3 && step != 4) || d.size() < pixels + std::size_t(bytesPerLine) * height) return false;
  ImageLib::Image image;
  if (!image.Allocate(static_cast<int>(width), static_cast<int>(height))) return false;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(d.data() + pixels + y * bytesPerLine + x * step);
      const std::uint32_t v = lsb ? (p[0] | p[1] << 8 | p[2] << 16) : (p[step - 1] | p[step - 2] << 8 | p[step - 3] << 16);
      image.bits[y * width + x] = 0xFF000000u | v;
    }
  return ImageLib::WritePNGImage(png.string(), &image);
}

bool WaitFor(const std::function<bool()>& condition, int seconds) {
  for (int i = 0; i < seconds * 4; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return false;
}

// A fault while the game runs (the signal sent to it from outside): the
// frozen game goes out of sight, the crash window comes up in its place.
TEST(CrashRun, CRASH_TEST(X11AFaultDuringPlayHidesTheGameBehindTheCrashWindow)) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") || driver == nullptr || std::string(driver) != "x11") GTEST_SKIP() << "no X server";
  const fs::path out = OutputFolder();
  const fs::path folder = out / "game";
  CopySample(folder, Install::Loose);
  CrashRun run(folder, folder, out, false);
  ASSERT_GT(run.pid, 0);
  ASSERT_TRUE(WaitFor([] { return MapState("Alembra") == "IsViewable"; }, 120));
  std::this_thread::sleep_for(std::chrono::seconds(2));  // a few frames of the splash
  kill(run.pid, SIGSEGV);
  EXPECT_TRUE(WaitFor([] { return MapState("Fatal Error!") == "IsViewable"; }, 60));
  EXPECT_EQ(MapState("Alembra"), "IsUnMapped");
  EXPECT_TRUE(ScreenShot(ScreenshotFolder() / "crash-window-game-running.png"));
  run.CloseCrashWindow();
  EXPECT_EQ(run.Wait(60), SIGSEGV);
  CheckGameReport(ReadText(folder / "crash.txt"));
}

TEST(CrashRun, CRASH_TEST(X11TheCrashWindowAndTheClipboard)) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") || driver == nullptr || std::string(driver) != "x11") GTEST_SKIP() << "no X server";
  const fs::path out = OutputFolder();
  const fs::path folder = out / "game";
  CopySample(folder, Install::Loose);
  CrashRun run(folder, folder, out);
  ASSERT_GT(run.pid, 0);
  // Another program on the display reads the clipboard while the crash
  // window is open (the game waits for it).
  std::string clip;
  const fs::path clipFile = out / "clipboard.txt";
  for (int i = 0; i < 120 && clip.rfind("Exception: ", 0) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::system(("timeout 5 xclip -selection clipboard -o > '" + clipFile.string() + "' 2>/dev/null").c_str());
    clip = ReadText(clipFile);
  }
  const fs::path shot = ScreenshotFolder() / "crash-window-game.png";
  EXPECT_TRUE(ScreenShot(shot));
  int status = 0;
  EXPECT_EQ(waitpid(run.pid, &status, WNOHANG), 0) << "the game waits while its crash window is open";
  run.CloseCrashWindow();
  EXPECT_EQ(run.Wait(60), SIGSEGV);
  const std::string report = ReadText(folder / "crash.txt");
  CheckGameReport(report);
  // The clipboard holds the report as crash.txt does, without the file's
  // closing line end (no map file names addresses here).
  ASSERT_GT(report.size(), 2u);
  EXPECT_EQ(clip, report.substr(0, report.size() - 2));
}

}  // namespace
}  // namespace alembra::test
