// The profiles survive whatever happens during a save: a crash between any
// two of its steps, a disk that fails at any byte, a damaged file. Each case
// saves over profiles saved before, then starts afresh (a new application
// reading the registry, a new manager) and loads: the profiles are there,
// the new ones or the previous ones, never an empty list.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "framework/base/PathHelpers.h"
#include "platform/win32/FileReplacement.h"
#include "platform/win32/Registry.h"
#include "tests/game/services/ProfileTestSupport.h"

namespace alembra::test {
namespace {

class ProfileCrashSafety : public ProfileTest {
 protected:
  // A settings store of the test's own: the cases make it fail, and the
  // other tests of the program share the configuration folder.
  void SetUp() override {
    ProfileTest::SetUp();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    mOldConfig = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_CONFIG_HOME", (mDir / "config").c_str(), 1);
  }
  void TearDown() override {
    if (mOldConfig)
      setenv("XDG_CONFIG_HOME", mOldConfig->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    ProfileTest::TearDown();
  }
  std::optional<std::string> mOldConfig;

  // Saves Ann with money 1 through a complete save.
  void SaveFirst() {
    TestGameApp app;
    app.ReadFromRegistry();
    ProfileManager manager;
    ASSERT_TRUE(manager.LoadProfiles(&app));
    manager.AddProfile(Named(L"Ann", 1));
    ASSERT_TRUE(manager.SaveProfiles());
  }
  // The names of the profiles the next run of the game loads.
  static std::vector<std::wstring> NamesAfresh(std::vector<std::string>* popups = nullptr) {
    TestGameApp app;
    app.ReadFromRegistry();
    ProfileManager manager;
    manager.LoadProfiles(&app);
    if (popups) *popups = app.mPopups;
    std::vector<std::wstring> names;
    for (const PlayerProfile& p : manager.profiles) names.push_back(p.name);
    return names;
  }
  // Adds a profile to those on the disk and saves; the save's result.
  static bool AddAndSave(const std::wstring& name, std::vector<std::string>* popups = nullptr,
                         ProfileManager::SaveStepHook hook = nullptr) {
    TestGameApp app;
    app.ReadFromRegistry();
    ProfileManager manager;
    EXPECT_TRUE(manager.LoadProfiles(&app));
    manager.AddProfile(Named(name));
    manager.SetSaveStepHook(std::move(hook));
    const bool saved = manager.SaveProfiles();
    if (popups) *popups = app.mPopups;
    return saved;
  }
  // The file of the test's settings store.
  static std::string StoreFile() {
    struct KeyOf : TestGameApp {
      std::string File() const { return win32::RegistryFileOf(("SOFTWARE\\" + mRegKey).c_str()); }
    };
    return KeyOf().File();
  }
  std::vector<std::string> SaveFolder() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(mDir / "appdata" / "Save"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
    {Step::NewFileWritten, 1},        // the old file is still in place
    {Step::NewChecksumNoted, 1},      // and "CRC32" still names it
    {Step::OldFileKept, 1},           // no Profiles.dat: the .bak is the file "CRC32" names
    {Step::NewFileInPlace, 2},        // the new file, named by the value noted first
    {Step::ChecksumStored, 2},        // "CRC32" names it
    {Step::BackupChecksumStored, 2},  // the save is done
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
  // A second refusal goes beside the first, never over it; the .bak, the
  // previous save under its own checksum, loads.
  std::vector<std::uint8_t> again = Bytes(Path());
  again[9] ^= 1;
  Put(Path(), again);
  EXPECT_EQ(NamesAfresh(&popups), (std::vector<std::wstring>{L"New"}));
  EXPECT_TRUE(popups.empty());
  EXPECT_EQ(Bytes(Path() + ".refused"), damaged);
  EXPECT_EQ(Bytes(Path() + ".refused.1"), again);
  EXPECT_FALSE(Exists(Path() + ".bak.refused"));
}

TEST_F(ProfileCrashSafety, OneFlippedBitLoadsThePreviousSave) {
  for (bool oldInstallation : {false, true}) {
    SCOPED_TRACE(oldInstallation);
    std::filesystem::remove_all(mDir / "appdata");
    SaveFirst();
    ASSERT_TRUE(AddAndSave(L"Bob"));
    ASSERT_TRUE(AddAndSave(L"Cy"));
    if (oldInstallation) {
      // From before the .bak had a checksum of its own: the current file
      // loads as ever, and a damaged one has nothing to fall back on.
      TestGameApp().RegistryEraseValue(L"CRC32Backup");
      EXPECT_EQ(NamesAfresh(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Cy"}));
    }
    std::vector<std::uint8_t> b = Bytes(Path());
    b[b.size() / 2] ^= 0x10;
    Put(Path(), b);
    std::vector<std::string> popups;
    const std::vector<std::wstring> names = NamesAfresh(&popups);
    if (oldInstallation) {
      EXPECT_TRUE(names.empty());
      EXPECT_EQ(popups.size(), 1u);
      continue;
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Ann", L"Bob"}));
    EXPECT_TRUE(popups.empty());
    // The game saves on from the previous save, and the next start takes
    // that save, not the damaged file.
    ASSERT_TRUE(AddAndSave(L"Di"));
    EXPECT_EQ(NamesAfresh(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Di"}));
    EXPECT_EQ(Bytes(Path() + ".refused"), b);
  }
}

// A settings store that cannot be written at all: the lock every write
// takes cannot be opened (a dangling link, which the store never follows),
// and the folder is read-only (which binds all but the superuser).
class ReadOnlyStore {
 public:
  explicit ReadOnlyStore(const std::string& storeFile) : mFolder(storeFile.substr(0, storeFile.rfind('/'))) {
    std::filesystem::remove(mFolder + "/.lock");
    std::filesystem::create_symlink(mFolder + "/nowhere", mFolder + "/.lock");
    std::filesystem::permissions(mFolder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  ~ReadOnlyStore() {
    std::filesystem::permissions(mFolder, std::filesystem::perms::owner_all);
    std::filesystem::remove(mFolder + "/.lock");
  }

 private:
  std::string mFolder;
};

TEST_F(ProfileCrashSafety, ASaveWhoseChecksumCannotBeStoredFailsAndTheNextStartLoadsThePreviousOne) {
  const std::vector<std::string> box{"Could not write contents of " + Path()};
  SaveFirst();
  ASSERT_TRUE(AddAndSave(L"Bob"));
  const std::vector<std::uint8_t> before = Bytes(Path());
  {
    ReadOnlyStore readOnly(StoreFile());
    // Adding a profile saves twice (the name dialog, then the choice).
    for (int save = 0; save < 2; ++save) {
      std::vector<std::string> popups;
      EXPECT_FALSE(AddAndSave(L"Cy", &popups));
      EXPECT_EQ(popups, box);
    }
    EXPECT_EQ(Bytes(Path()), before);
  }
  std::vector<std::string> popups;
  EXPECT_EQ(NamesAfresh(&popups), (std::vector<std::wstring>{L"Ann", L"Bob"}));
  EXPECT_TRUE(popups.empty());
}

// Folders in memory where the system has them: the case below saves over a
// thousand times, and what it checks is the order of the steps, not how
// the disk keeps them.
class MemoryFolders {
 public:
  MemoryFolders(const std::filesystem::path& fallback) {
    namespace fs = std::filesystem;
    std::error_code error;
    mBase = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") / ("vireo-profiles-" + std::to_string(getpid()))
                                                : fallback / "memory";
    fs::remove_all(mBase, error);
    fs::create_directories(mBase / "config");
    Vireo::SetAppDataFolder((mBase / "appdata").string() + "/");
    setenv("XDG_CONFIG_HOME", (mBase / "config").c_str(), 1);
  }
  ~MemoryFolders() {
    std::error_code error;
    std::filesystem::remove_all(mBase, error);
  }
  const std::filesystem::path& Base() const { return mBase; }

 private:
  std::filesystem::path mBase;
};

TEST_F(ProfileCrashSafety, AStoreThatFailsAtAnyByteOfAnyChecksumLeavesFileBackupAndChecksumAgreeing) {
  using Step = ProfileManager::SaveStep;
  const MemoryFolders memory(mDir);
  const std::vector<std::string> box{"Could not write contents of " + Path()};
  // The moment from which the store's writes fail: before the new
  // checksum is noted, before "CRC32" is stored (the files are in place
  // then and are put back), or only for the .bak's checksum (the save
  // stands).
  const struct {
    Step armAt;
    bool saved;
  } cases[] = {{Step::NewFileWritten, false}, {Step::NewChecksumNoted, false}, {Step::ChecksumStored, true}};
  // Ann and Bob saved in two saves, so that a .bak is there too; each case
  // starts from a copy of that state.
  namespace fs = std::filesystem;
  SaveFirst();
  ASSERT_TRUE(AddAndSave(L"Bob"));
  const fs::path saves = memory.Base() / "appdata" / "Save", kept = memory.Base() / "kept";
  fs::create_directories(kept);
  fs::copy(saves, kept / "Save");
  fs::copy_file(StoreFile(), kept / "store");
  const std::vector<std::uint8_t> before = Bytes(Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.armAt));
    for (std::int64_t byte = 0;; ++byte) {
      SCOPED_TRACE(byte);
      fs::remove_all(saves);
      fs::copy(kept / "Save", saves);
      fs::copy_file(kept / "store", StoreFile(), fs::copy_options::overwrite_existing);
      std::vector<std::string> popups;
      const bool saved = AddAndSave(L"Cy", &popups, [&](Step s) {
        if (s == c.armAt) win32::SetFileReplacementFailAt(byte);
        return true;
      });
      win32::SetFileReplacementFailAt(-1);
      if (c.saved || saved) {
        EXPECT_TRUE(saved);
        EXPECT_EQ(NamesAfresh(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Cy"}));
        // Done once the store's writes fit below the failing byte; the
        // .bak's checksum alone fails alike at every byte, so a few do.
        const auto size = static_cast<std::int64_t>(fs::file_size(StoreFile()));
        if (byte < size) {
          if (c.saved && byte > 2) byte = std::max(byte, size - 3);
          continue;
        }
        EXPECT_GT(byte, 32);
        break;
      }
      EXPECT_EQ(popups, box);
      EXPECT_EQ(Bytes(Path()), before);
      EXPECT_FALSE(Exists(Path() + ".new"));
      EXPECT_EQ(NamesAfresh(&popups), (std::vector<std::wstring>{L"Ann", L"Bob"}));
      EXPECT_TRUE(popups.empty());
      // No file the checksums refuse: nothing was moved aside at that start.
      EXPECT_FALSE(Exists(Path() + ".refused"));
      if (byte % 64 != 0) continue;
      // And the next save goes through.
      ASSERT_TRUE(AddAndSave(L"Di"));
      EXPECT_EQ(NamesAfresh(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Di"}));
    }
  }
}

TEST_F(ProfileCrashSafety, AFileThatCannotBeReadStaysWhereItIs) {
  SaveFirst();
  ASSERT_TRUE(AddAndSave(L"Bob"));
  // A read error where the file is: a folder by its name reads as one.
  const std::string native = Native(Path());
  std::filesystem::rename(native, native + ".kept");
  std::filesystem::create_directory(native);
  std::vector<std::string> popups;
  EXPECT_TRUE(NamesAfresh(&popups).empty());
  EXPECT_EQ(popups, (std::vector<std::string>{"Could not read contents of " + Path()}));
  EXPECT_TRUE(std::filesystem::is_directory(native));
  EXPECT_FALSE(Exists(Path() + ".refused"));
  // Nor does a save replace it unseen (the name dialog of an empty list).
  {
    TestGameApp app;
    app.ReadFromRegistry();
    ProfileManager manager;
    manager.LoadProfiles(&app);
    manager.AddProfile(Named(L"New"));
    EXPECT_FALSE(manager.SaveProfiles());
    EXPECT_EQ(app.mPopups.back(), "Could not write contents of " + Path());
  }
  EXPECT_TRUE(std::filesystem::is_directory(native));
  std::filesystem::remove(native);
  std::filesystem::rename(native + ".kept", native);
  EXPECT_EQ(NamesAfresh(), (std::vector<std::wstring>{L"Ann", L"Bob"}));
}

TEST_F(ProfileCrashSafety, LeftoversOfKilledSavesNeverPileUpOrBlockASave) {
  SaveFirst();
  // A writer that is gone, and one that lives (the test's parent).
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string save = Native(Path());
  const std::string dead = save + ".new.tmp-" + std::to_string(child) + "-3";
  const std::string living = save + ".new.tmp-" + std::to_string(getppid()) + "-0";
  WriteText(dead, "x");
  WriteText(living, "x");
  // More refused copies than any numbering of the first free name held.
  for (int n = 0; n <= 1000; ++n) WriteText(save + ".refused" + (n ? "." + std::to_string(n) : ""), "old");
  EXPECT_EQ(NamesAfresh(), (std::vector<std::wstring>{L"Ann"}));
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(living));
  std::filesystem::remove(living);
  // Only the newest few refused copies stay.
  std::vector<std::string> expected{"Profiles.dat"};
  for (int n = 996; n <= 1000; ++n) expected.push_back("Profiles.dat.refused." + std::to_string(n));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SaveFolder(), expected);
  // A damaged file is still moved aside, after the newest copy, and the
  // save after it goes through.
  std::vector<std::uint8_t> b = Bytes(Path());
  b[3] ^= 1;
  Put(Path(), b);
  EXPECT_TRUE(NamesAfresh().empty());
  EXPECT_EQ(Bytes(Path() + ".refused.1001"), b);
  EXPECT_TRUE(AddAndSave(L"New"));
  expected = {"Profiles.dat"};
  for (int n = 997; n <= 1001; ++n) expected.push_back("Profiles.dat.refused." + std::to_string(n));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SaveFolder(), expected);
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
  EXPECT_EQ(SaveFolder(), (std::vector<std::string>{"Profiles.dat"}));
}

}  // namespace
}  // namespace alembra::test
