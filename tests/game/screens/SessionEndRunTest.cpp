// A termination signal ends the game as the end of the user's session does:
// on the menu, the game saves its settings and profiles as on a normal quit
// and ends with exit code 0, without asking the player (the quit question is
// for a window closed by the player). In the game's own process, and as the
// real program sent SIGTERM from outside.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "framework/base/Buffer.h"
#include "framework/base/SystemHelpers.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/screens/MainScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ProfileManager.h"
#include "game/services/ProfilesFile.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Registry.h"
#include "tests/game/support/GameRunSupport.h"

extern char** environ;

namespace alembra::test {
namespace {

namespace fs = std::filesystem;

// A value the game stored under its key, -1 when there is none.
int StoredInteger(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Brin Moor\\Games\\Alembra", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return -1;
  BYTE bytes[4] = {};
  DWORD type = 0, length = 4;
  const bool ok = RegQueryValueExA(key, name, nullptr, &type, bytes, &length) == ERROR_SUCCESS && type == REG_DWORD;
  RegCloseKey(key);
  return ok ? static_cast<int>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24)
            : -1;
}

TEST(SessionEndRun, SigtermOnTheMenuSavesAndEndsWithoutAQuestion) {
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "menu";
  CopySample(folder, Install::Loose);
  GetProfileManager().profiles.clear();
  {
    GameRun app(folder);
    ASSERT_TRUE(app.Begin());
    ASSERT_TRUE(app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; }));
    app.Click(512, 384);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
    auto* name = dynamic_cast<NameDialog*>(app.GetDialog(NameDialog::kDialogId));
    ASSERT_NE(name, nullptr);
    app.PumpUpdates(60);
    ClickWidget(app, name->mCancelButton);
    ASSERT_TRUE(app.PumpUntil([&] { return app.GetDialogCount() == 0 && app.mMainScreen->mMenuAlpha == 255; }));
    ASSERT_EQ(GetProfileManager().profiles.size(), 1u);
    // A change that only the save of the settings on the way out puts on
    // the disk (the profiles' save at the application's end is the second
    // test's: this run's support takes the profiles from it first).
    app.SetMusicVolume(0.42);
    kill(getpid(), SIGTERM);
    kill(getpid(), SIGTERM);  // a second one changes nothing
    ASSERT_TRUE(app.PumpUntil([&] { return app.mShutdown.load(); }, 100000));
    EXPECT_EQ(app.GetDialog(SureDialog::kDialogId), nullptr);
    EXPECT_EQ(app.mExitCode, 0);
    EXPECT_EQ(StoredInteger("MusicVolume"), 42);
    EXPECT_EQ(StoredInteger("InProgress"), 0);
    app.Finish();
  }
  // The application's end saved the profiles.
  std::string path = ProfileManager::ProfilesPath();
  for (char& c : path)
    if (c == '\\') c = '/';
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ProfilesFile::Contents contents;
  ProfilesFile::Read(bytes.data(), bytes.size(), &contents);
  EXPECT_EQ(contents.profiles.size(), 1u);
  fs::current_path(start);
  win32::ResetMessageQueue();
}

// On a real display (and with xdotool there to click) the program is taken
// past its title to the menu, with a profile saved before; without one it is
// sent the signal on the title, which waits for a click.
TEST(SessionEndRun, TheProgramSentSigtermEndsWithExitCodeZeroAndItsSettingsAndProfilesSaved) {
  const fs::path folder = OutputFolder() / "program";
  CopySample(folder, Install::Loose);
  const fs::path runtime = folder / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool onTheMenu =
      driver != nullptr && std::string(driver) == "x11" && std::system("xdotool -v >/dev/null 2>&1") == 0;
  // A profile from an earlier run (no checksum stored yet: any file is
  // taken), and beside it what a writer killed long ago left: the menu's
  // load of the profiles clears it away, which tells that the menu is up.
  const fs::path saves = fs::path(std::getenv("XDG_DATA_HOME")) / "BrinMoor" / "Alembra" / "Save";
  fs::path leftover;
  if (onTheMenu) {
    std::vector<PlayerProfile> profiles(1);
    profiles[0].name = L"Ann";
    Vireo::Buffer file;
    ProfilesFile::Write(file, profiles, 0);
    fs::create_directories(saves);
    std::ofstream(saves / "Profiles.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.GetDataPtr()), file.GetDataLen());
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    leftover = saves / ("Profiles.dat.new.tmp-" + std::to_string(gone) + "-0");
    std::ofstream(leftover) << "x";
  }
  const std::string program = ALEMBRA_PROGRAM, changeDir = "-changedir=" + folder.string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(changeDir.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
  // Running once its start has marked the settings as in use.
  for (int i = 0; i < 600 && StoredInteger("InProgress") != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(StoredInteger("InProgress"), 1);
  if (onTheMenu) {
    // Clicks near the frame's top left corner (scenery on the menu) until
    // the title, once loaded, goes on to the menu.
    for (int i = 0; i < 300 && fs::exists(leftover); ++i) {
      std::system("xdotool mousemove 20 60 click 1 >/dev/null 2>&1");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(StoredInteger("CRC32"), -1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto sent = std::chrono::steady_clock::now();
  kill(child, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  // Bounded, so that a program that ignores the signal fails the test
  // instead of hanging it; the time is printed, not held to.
  for (int i = 0; i < 400 && (ended = waitpid(child, &status, WNOHANG)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  std::printf("ended %.2f s after SIGTERM%s\n", seconds, onTheMenu ? " on the menu" : " on the title");
  unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(StoredInteger("InProgress"), 0);  // the settings were written on the way out
  if (!onTheMenu) return;
  // And the profiles, with the checksum that names them.
  std::ifstream in(saves / "Profiles.dat", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ProfilesFile::Contents contents;
  ProfilesFile::Read(bytes.data(), bytes.size(), &contents);
  ASSERT_EQ(contents.profiles.size(), 1u);
  EXPECT_EQ(contents.profiles[0].name, L"Ann");
  EXPECT_EQ(static_cast<std::uint32_t>(StoredInteger("CRC32")),
            Vireo::UpdateCRC32(0, bytes.data(), static_cast<int>(bytes.size())));
}

}  // namespace
}  // namespace alembra::test
