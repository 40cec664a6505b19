// The program's failed starts, run as a player would meet them: each damaged
// installation gets its message (a message box, printed to stderr without a
// display) and a non-zero exit code. A missing parameter file is not fatal:
// after its own message the game reaches the menu, titled "Unknown".

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "game/screens/MainScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ProfileManager.h"
#include "platform/win32/MessageQueue.h"
#include "tests/game/support/GameRunSupport.h"
#include "tests/support/TestFiles.h"

namespace alembra::test {
namespace {

namespace fs = std::filesystem;
using Vireo::test::ReadText;

struct Result {
  int exitCode;
  std::string err;
};

// Runs the program in the folder with no display and no sound, as the
// tests' environment gives them.
Result RunProgram(const fs::path& folder) {
  // A runtime folder of its own, so that a game running elsewhere on the
  // machine is not taken for a second instance.
  const fs::path runtime = folder / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const std::string command = "XDG_RUNTIME_DIR='" + runtime.string() + "' '" + ALEMBRA_PROGRAM + "' -changedir='" +
                              folder.string() + "' > '" + (folder / "out.txt").string() + "' 2> '" +
                              (folder / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadText(folder / "err.txt")};
}

TEST(StartupFailure, EachDamagedInstallationIsToldAndExitsNonZero) {
  struct Row {
    const char* name;
    std::function<void(const fs::path&)> damage;
    const char* message;  // the popup's text, on stderr after its caption; {folder} the installation
  };
  const Row rows[] = {
      {"no manifest", [](const fs::path& f) { fs::remove(f / "properties/resources.xml"); },
       "Resource file not found: properties\\resources.xml (searched in {folder})"},
      {"no settings.ini", [](const fs::path& f) { fs::remove(f / "settings.ini"); },
       "Some files were not found. Please reinstall the game"},
      {"no parameter file named",
       [](const fs::path& f) {
         std::ofstream(f / "settings.ini") << "[Folders]\r\nVoices=voices\\\r\nMet=\r\n[More]\r\nMet=\r\n";
       },
       "Some files were corrupted. Please reinstall the game"},
      {"a font of \"Init\" missing", [](const fs::path& f) { fs::remove(f / "fonts/text.png"); },
       "Failed to load font: fonts/text.txt"},
      {"a picture of \"TitleScreen\" missing", [](const fs::path& f) { fs::remove(f / "images/loading_bg.png"); },
       "Failed to load image: images/loading_bg"},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A name without blanks or quotes: the folder goes on the command line.
    const fs::path folder = OutputFolder() / "failures" / std::to_string(++n);
    CopySample(folder, Install::Loose);
    row.damage(folder);
    const Result result = RunProgram(folder);
    std::string message = row.message;
    if (const auto at = message.find("{folder}"); at != std::string::npos) message.replace(at, 8, folder.string());
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("FATAL ERROR: " + message + "\n"), std::string::npos) << result.err;
  }
}

TEST(StartupFailure, WithoutADisplayItSaysSoInOneLineAndExitsNonZero) {
  // No display and no driver asked for: SDL would fall back to one that
  // shows nothing, and the game would run unseen until killed (the guard's
  // 124 then).
  const fs::path folder = OutputFolder() / "no-display";
  CopySample(folder, Install::Loose);
  // A short runtime folder of its own: the display libraries look for their
  // sockets in it, and complain of a path too long for one.
  std::string runtime = (fs::temp_directory_path() / "alembra-XXXXXX").string();
  ASSERT_NE(mkdtemp(runtime.data()), nullptr);
  const std::string command = "XDG_RUNTIME_DIR='" + runtime +
                              "' timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u ALEMBRA_DEBUG_OUTPUT '" +
                              ALEMBRA_PROGRAM + "' -changedir='" + folder.string() + "' 2> '" +
                              (folder / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadText(folder / "err.txt"),
            "FATAL ERROR: Cannot open the game's window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
  fs::remove_all(runtime);
}

TEST(StartupFailure, WithoutAParameterFileTheMenuIsReachedTitledUnknown) {
  const fs::path start = fs::current_path();
  const fs::path folder = OutputFolder() / "no-parameters";
  CopySample(folder, Install::Loose);
  fs::remove(folder / "properties/META");
  GetProfileManager().profiles.clear();
  {
    GameRun app(folder);
    ASSERT_TRUE(app.Begin());
    EXPECT_EQ(app.mTitle, L"Unknown");
    EXPECT_FALSE(app.mPopupTexts.empty());
    ASSERT_TRUE(app.PumpUntil([&] { return app.mTitleScreen && app.mTitleScreen->mLoadingComplete; }));
    app.Click(512, 384);
    ASSERT_TRUE(app.PumpUntil([&] { return app.mMainScreen != nullptr; }));
    EXPECT_NE(app.GetDialog(3), nullptr);
    app.Finish();
  }
  fs::current_path(start);
  win32::ResetMessageQueue();
}

}  // namespace
}  // namespace alembra::test
