// Dialogs by id, their buttons as application buttons, popups in
// screen-saver mode, opening addresses, and the volume and mute shortcuts.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "framework/audio/MusicInterface.h"
#include "framework/graphics/SysFont.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/CRuntimeRandom.h"
#include "platform/win32/Shell.h"
#include "tests/framework/app/frame/TestApp.h"
#include "tests/support/TestHome.h"

namespace Vireo::test {
namespace {

// Walks one id through its whole life: added, replaced, then unregistered. The 512 wide dialog
// takes half of the 1024 wide application and sits at x 256, which leaves equal margins on both
// sides.
TEST(Dialogs, AddPlacesAndReplaces) {
  TestApp app;
  app.mWidth = 1024;
  app.mHeight = 768;
  Dialog* first = app.DoDialog(6, true, L"Header", L"Lines", L"", 0);
  EXPECT_EQ(app.GetDialog(6), first);
  EXPECT_EQ(app.GetDialogCount(), 1);
  EXPECT_EQ(first->mWidth, 512);
  EXPECT_EQ(first->mX, 256);
  EXPECT_EQ(first->mY, 153);
  EXPECT_EQ(first->mParent, app.mWidgetManager);
  // The true passed to DoDialog makes the dialog modal. The replacement below passes false, so the
  // base modal widget must no longer be the first dialog.
  EXPECT_EQ(app.mWidgetManager->mBaseModalWidget, first);

  // The same id again: the old dialog leaves the tree and is deleted after
  // the step.
  Dialog* second = app.DoDialog(6, false, L"Again", L"", L"", 0);
  EXPECT_EQ(app.GetDialogCount(), 1);
  EXPECT_EQ(app.GetDialog(6), second);
  // The first dialog is only queued here, so comparing its pointer is still valid.
  // ProcessSafeDeleteList frees it, and the pointer must not be used after that.
  EXPECT_EQ(app.mSafeDeleteList.size(), 1u);
  EXPECT_EQ(app.mSafeDeleteList.front().second, first);
  EXPECT_NE(app.mWidgetManager->mBaseModalWidget, first);
  app.ProcessSafeDeleteList();
  EXPECT_TRUE(app.mSafeDeleteList.empty());

  EXPECT_FALSE(app.KillDialog(99));
  EXPECT_EQ(app.GetDialog(99), nullptr);
  // With both flags false the call only drops the id. The test is then the one that has to take
  // the dialog out of the tree and delete it, in that order, since the widget manager is still its
  // parent.
  EXPECT_TRUE(app.KillDialog(6, false, false));  // unregistered, still in the tree
  EXPECT_EQ(app.GetDialogCount(), 0);
  EXPECT_EQ(second->mParent, app.mWidgetManager);
  app.mWidgetManager->RemoveWidget(second);
  delete second;
}

// A press is recorded as a base plus the dialog id: button 1000 gives 2000 + 6 = 2006 and button
// 1001 gives 3000 + 6 = 3006. Another button number, such as 1002, records nothing, and a release
// is the negated press, -2006.
TEST(Dialogs, ButtonsBecomeApplicationButtons) {
  TestApp app;
  app.DialogButtonPress(6, 1000);
  app.DialogButtonPress(6, 1001);
  app.DialogButtonPress(6, 1002);
  app.DialogButtonDepress(6, 1000);
  EXPECT_EQ(app.mButtons, (std::vector<int>{2006, 3006, -2006}));
}

TEST(Popups, ScreenSaverLogsInsteadOfShowing) {
  TestApp app;
  app.mIsScreenSaver = true;
  // A log left by an earlier run would put other text at position 0 and break the prefix check
  // below.
  std::remove("ScrError.txt");
  EXPECT_EQ(app.MsgBox(std::string("first"), std::string("title"), 0), 1);
  app.Popup(std::string("second"));
  std::ifstream in("ScrError.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().rfind("first ", 0), 0u) << text.str();
  // The second message starts on a new line after the first, so the log is appended to and not
  // rewritten for each message.
  EXPECT_NE(text.str().find("\nsecond "), std::string::npos) << text.str();
  std::remove("ScrError.txt");
}

// Addresses from data files open in the browser only when they are web
// addresses; the same address is not opened twice while pending.
TEST(OpenURL, OnlyWebAddressesAndOnlyOnce) {
  // The process id in the name keeps test processes that run side by side from sharing a log.
  std::string log = Vireo::test::TestOutputFolder().string() +
                    "/opened-" + std::to_string(getpid()) + ".txt";
  std::string recorder = log + ".sh";
  {
    // The inner block closes the stream, so the whole script is on disk before it is run.
    std::ofstream script(recorder);
    // The script appends one line for each launch, so opening an address twice would show as two
    // lines in the log.
    script << "#!/bin/sh\necho \"$1\" >> '" << log << "'\n";
  }
  std::remove(log.c_str());
  chmod(recorder.c_str(), 0755);
  win32::SetShellOpenProgram(recorder.c_str());
  TestApp app;
  // Covers a scheme other than the web's, a bare program name, a script address, a web address
  // with a space in it and a plain path.
  for (const char* bad : {"file:///etc/passwd", "calc.exe", "javascript:alert(1)", "http://a b", "/bin/sh"}) {
    EXPECT_FALSE(app.OpenURL(bad, false)) << bad;
    EXPECT_FALSE(app.mIsOpeningURL) << bad;
  }
  EXPECT_TRUE(app.OpenURL("https://example.com/a?b=1", true));
  // The repeated call still reports success, although the log must show a single launch.
  EXPECT_TRUE(app.OpenURL("https://example.com/a?b=1", true));
  EXPECT_TRUE(app.mIsOpeningURL);
  // The recorder runs as a separate program, so the log is complete only after this wait.
  win32::WaitForShellPrograms();
  win32::SetShellOpenProgram(nullptr);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "https://example.com/a?b=1\n");
  app.URLOpenSucceeded("https://example.com/a?b=1");
  EXPECT_FALSE(app.mIsOpeningURL);
  EXPECT_TRUE(app.mShutdown);  // asked to shut down once the browser showed
}

// Keeps the last volume it was given. It starts at -1, outside the volumes used here, so a call
// that never came cannot pass for silence.
class VolumeProbe : public MusicInterface {
 public:
  double mVolume = -1;
  void SetVolume(double volume) override { mVolume = volume; }
};

TEST(Volumes, MuteCountsAndMusicVolume) {
  TestApp app;
  auto* music = new VolumeProbe;
  app.mMusicInterface = music;
  // Mutes are counted: two mutes and one unmute leave a count of 1, which is still muted.
  app.Mute(false);
  app.Mute(false);
  app.Unmute(false);
  EXPECT_TRUE(app.IsMuted());
  // The new volume is remembered at once but reaches the music only when the last mute is lifted.
  app.SetMusicVolume(0.4);
  EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.4);
  EXPECT_DOUBLE_EQ(music->mVolume, 0.0);  // silent while muted
  app.Unmute(false);
  EXPECT_FALSE(app.IsMuted());
  EXPECT_DOUBLE_EQ(music->mVolume, 0.4);
  app.Unmute(false);  // never below 0
  EXPECT_EQ(app.mMuteCount, 0);
}

TEST(Strings, StoredDefaultAndReplaced) {
  TestApp app;
  // The second argument is a fallback, so the stored text wins over "x".
  EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK", L"x"), L"OK");
  EXPECT_EQ(app.GetString("FATAL_ERROR", L"FATAL ERROR"), L"FATAL ERROR");
  app.SetString("FATAL_ERROR", L"Oops");
  app.SetString("FATAL_ERROR", L"Oops again");
  EXPECT_EQ(app.GetString("FATAL_ERROR", L"FATAL ERROR"), L"Oops again");
  // The table clamps its index to 255: 17 stays 17, while 256 and 511 both give 255.
  EXPECT_EQ(app.mAdd8BitMaxTable[255], 255);
  EXPECT_EQ(app.mAdd8BitMaxTable[256], 255);
  EXPECT_EQ(app.mAdd8BitMaxTable[511], 255);
  EXPECT_EQ(app.mAdd8BitMaxTable[17], 17);
}

TEST(LoadingProgress, FollowsTheTaskCounts) {
  TestApp app;
  EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 0.0);
  app.mLoadingThreadStarted = true;
  app.mLoadingThreadCompleted = true;  // nothing to wait for at destruction
  // With no tasks counted yet the progress must be 0 and not the result of 0 / 0.
  EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 0.0);
  app.mNumLoadingThreadTasks = 10;
  app.mCompletedLoadingThreadTasks = 5;
  EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 0.5);
  // 12 of 10 tasks would be 1.2, so the result is capped at 1.
  app.mCompletedLoadingThreadTasks = 12;
  EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 1.0);
  app.mCompletedLoadingThreadTasks = 0;
  // The loaded flag outranks the counts: 0 of 10 tasks done still reads as complete.
  app.mLoaded = true;
  EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 1.0);
}

}  // namespace
}  // namespace Vireo::test

namespace Vireo::test {
namespace {

// A replay draws the recorded run's numbers from the runtime generator.
TEST(RandomSeed, ReplaySeedsTheRuntimeGeneratorFromTheDemo) {
  TestApp app;
  app.mPlayingDemoBuffer = true;
  app.mRandSeed = 1234;
  app.SeedRuntimeRandom();
  crt::RandomGenerator expected(1234);
  // Both generators start from 1234 and must agree draw by draw, so nothing else may call
  // crt::rand between the seeding and this loop.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(crt::rand(), expected.Next());
  app.mPlayingDemoBuffer = false;
}

}  // namespace
}  // namespace Vireo::test

namespace Vireo::test {
namespace {

// The fonts the resource manager asks the application for.
TEST(ResourceFonts, SystemFontsCarryTheirFlagsAndMissingDescriptorsGiveNone) {
  TestApp app;
  Font* font = app.CreateSysFont("Arial", 12, true, false, false, true, true);
  auto* sys = dynamic_cast<SysFont*>(font);
  // Stops the test here if the font is of another type, before the pointer is used.
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(sys->mDrawShadow);
  EXPECT_TRUE(sys->mSimulateBold);
  Font* copy = app.DuplicateFont(font);
  EXPECT_NE(copy, nullptr);
  // The copy is a font of its own and is given back separately from the one it was made from.
  app.DeleteFont(copy);
  app.DeleteFont(font);
  EXPECT_EQ(app.CreateImageFont("no/such/font.txt"), nullptr);
}

}  // namespace
}  // namespace Vireo::test
