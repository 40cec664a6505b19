// The profiles survive whatever happens during a save: a crash between any
// two of its steps, a disk that fails at any byte, a damaged file. Each case
// saves over profiles saved before, then starts afresh (a new application
// reading the registry, a new manager) and loads: the profiles are there,
// the new ones or the previous ones, never an empty list.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "tests/game/app/ProfileTestSupport.h"

namespace alembra::test {
namespace {

class ProfileCrashSafety : public ProfileTest {
 protected:
  // Saves Ann with money 1 through a complete save.
  void SaveFirst() {
    TestGameApp app;
    app.ReadFromRegistry();
    ProfileManager manager;
    ASSERT_TRUE(manager.LoadProfiles(&app));
    manager.AddProfile(Named(L"Ann", 1));
    ASSERT_TRUE(manager.SaveProfiles());
  }
  // Loads as the next run of the game would; the money of the current
  // profile, or -1 when the list is empty.
  static int LoadAfresh(std::vector<std::string>* popups = nullptr) {
    TestGameApp app;
    app.ReadFromRegistry();
    ProfileManager manager;
    const bool ok = manager.LoadProfiles(&app);
    if (popups) *popups = app.mPopups;
    if (!ok || manager.profiles.empty()) return -1;
    return manager.GetCurrentProfile().money;
  }
};

TEST_F(ProfileCrashSafety, ASaveStoppedAfterAnyStepLeavesProfilesThatLoad) {
  using Step = ProfileManager::SaveStep;
  // clang-format off
  const struct { Step stop; int money; } cases[] = {
    {Step::NewFileWritten, 1},   // the old file is still in place
    {Step::OldFileKept, 1},      // no Profiles.dat: the .bak is the file the checksum names
    {Step::NewFileInPlace, 1},   // the checksum is still the old one: the .bak
    {Step::ChecksumStored, 2},   // the save is done
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stop));
    std::filesystem::remove_all(mDir / "appdata");
    {
      // A value of the wrong length counts as none: a first run again.
      TestGameApp app;
      const BYTE none[1] = {0};
      app.RegistryWrite("CRC32", REG_BINARY, none, 1);
    }
    SaveFirst();
    SaveFirst();  // a .bak from an earlier save as well
    {
      TestGameApp app;
      app.ReadFromRegistry();
      ProfileManager manager;
      ASSERT_TRUE(manager.LoadProfiles(&app));
      manager.GetCurrentProfile().money = 2;
      manager.SetSaveStepHook([&](Step s) { return s != c.stop; });
      manager.SaveProfiles();
    }
    std::vector<std::string> popups;
    EXPECT_EQ(LoadAfresh(&popups), c.money);
    EXPECT_TRUE(popups.empty());
    // And the game goes on saving from there.
    {
      TestGameApp app;
      app.ReadFromRegistry();
      ProfileManager manager;
      ASSERT_TRUE(manager.LoadProfiles(&app));
      manager.GetCurrentProfile().money = 3;
      ASSERT_TRUE(manager.SaveProfiles());
    }
    EXPECT_EQ(LoadAfresh(), 3);
  }
}

// A file-size limit makes every write past byte N fail, as a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &mOld);
    rlimit limit = mOld;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &mOld); }

 private:
  rlimit mOld{};
};

TEST_F(ProfileCrashSafety, ADiskThatFailsAtAnyByteLeavesTheOldProfiles) {
  for (rlim_t failAt : {rlim_t{0}, rlim_t{1}, rlim_t{7}, rlim_t{8}, rlim_t{600}, rlim_t{4051}, rlim_t{8095}}) {
    SCOPED_TRACE(failAt);
    std::filesystem::remove_all(mDir / "appdata");
    SaveFirst();
    const std::vector<std::uint8_t> before = Bytes(Path());
    {
      TestGameApp app;
      app.ReadFromRegistry();
      ProfileManager manager;
      ASSERT_TRUE(manager.LoadProfiles(&app));
      manager.AddProfile(Named(L"Bo", 2));
      bool saved;
      {
        FileSizeLimit limit(failAt);
        saved = manager.SaveProfiles();
      }
      EXPECT_FALSE(saved);
      EXPECT_EQ(app.mPopups, (std::vector<std::string>{"Could not write contents of " + Path()}));
    }
    EXPECT_EQ(Bytes(Path()), before);
    EXPECT_EQ(LoadAfresh(), 1);
  }
}

TEST_F(ProfileCrashSafety, ARefusedFileSurvivesTheSavesAfterIt) {
  SaveFirst();
  std::vector<std::uint8_t> damaged = Bytes(Path());
  damaged[100] ^= 0x55;
  Put(Path(), damaged);
  std::vector<std::string> popups;
  // Nothing else to fall back on: the list is empty and the box says so.
  EXPECT_EQ(LoadAfresh(&popups), -1);
  EXPECT_EQ(popups.size(), 1u);
  ASSERT_TRUE(Exists(Path() + ".refused"));
  // The first-run name dialog adds a profile and saves, twice.
  for (int money : {5, 6}) {
    TestGameApp app;
    app.ReadFromRegistry();
    ProfileManager manager;
    manager.LoadProfiles(&app);
    manager.AddProfile(Named(L"New", money));
    ASSERT_TRUE(manager.SaveProfiles());
  }
  EXPECT_EQ(Bytes(Path() + ".refused"), damaged);
  // A second refusal goes beside the first, never over it; the .bak, one
  // save behind the checksum, is refused too and kept as well.
  std::vector<std::uint8_t> again = Bytes(Path());
  const std::vector<std::uint8_t> backup = Bytes(Path() + ".bak");
  again[9] ^= 1;
  Put(Path(), again);
  EXPECT_EQ(LoadAfresh(), -1);
  EXPECT_EQ(Bytes(Path() + ".refused"), damaged);
  EXPECT_EQ(Bytes(Path() + ".refused.1"), again);
  EXPECT_EQ(Bytes(Path() + ".bak.refused"), backup);
}

TEST_F(ProfileCrashSafety, DemoReplayTouchesNoDisk) {
  SaveFirst();
  const std::vector<std::uint8_t> before = Bytes(Path());
  TestGameApp app;
  app.ReadFromRegistry();
  ProfileManager manager;
  ASSERT_TRUE(manager.LoadProfiles(&app));
  manager.GetCurrentProfile().money = 9;
  app.mPlayingDemoBuffer = true;
  manager.SaveProfiles();
  app.mPlayingDemoBuffer = false;
  EXPECT_EQ(Bytes(Path()), before);
  EXPECT_EQ(LoadAfresh(), 1);  // the registry still names the file on the disk
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(mDir / "appdata" / "Save"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Profiles.dat"}));
}

}  // namespace
}  // namespace alembra::test
