// The FMOD back end and binding against our FMOD library: recorded calls,
// the sample cache, joined samples and playback through the offline mix.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "framework/audio/FMOD_INSTANCE.h"
#include "framework/audio/FModMusicInterface.h"
#include "platform/fmod/FMod.h"
#include "platform/win32/ModuleTable.h"
#include "tests/framework/audio/music/MusicTestSupport.h"

namespace {

using Calls = std::vector<std::string>;
using musictest::RenderRms;

// Overriding the application data folder keeps the cache files inside the test's scratch folder.
// The string is passed in, so two objects given the same folder share one cache.
class TestFModMusic : public Vireo::FModMusicInterface {
 public:
  explicit TestFModMusic(std::string appData) : FModMusicInterface(nullptr), mAppData(std::move(appData)) {}

 protected:
  std::string GetAppDataFolder() override { return mAppData; }

 private:
  std::string mAppData;
};

class FModMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vireo::AudioMixer::Instance().SetOffline(true);
    // The music object is made before gFModDLL is used on the next lines, because that pointer is
    // null while the binding has no user.
    mMusic = Make();
    // The sound manager starts the output before the music back end plays.
    Vireo::gFModDLL->FSOUND_Init(44100, 64, 2);
    // Recording starts after FSOUND_Init, so a test's first recorded call is one it made itself.
    // The cache test relies on this when it reads TakeCalls()[0].
    fmodlib::RecordCalls(true);
  }
  void TearDown() override {
    fmodlib::RecordCalls(false);
    // The output is closed through gFModDLL while mMusic still exists, since the pointer is
    // cleared when the last user of the binding frees it.
    Vireo::gFModDLL->FSOUND_Close();
    mMusic.reset();
  }
  std::unique_ptr<TestFModMusic> Make() { return std::make_unique<TestFModMusic>(mFolder.Path() + "/appdata/"); }
  std::string CachePath(const std::string& name) { return mFolder.Path() + "/appdata/cached/" + name + ".wav"; }

  // Declared before mMusic so that it is destroyed after it, and because Make() builds its path
  // from it.
  musictest::ScratchFolder mFolder;
  std::unique_ptr<TestFModMusic> mMusic;
};

TEST_F(FModMusicTest, VolumesLoopsAndOrders) {
  musictest::WriteFile("music/tune.mod", musictest::MakeModule());
  ASSERT_TRUE(mMusic->LoadMusic(0, "music/tune.mod"));
  ASSERT_TRUE(mMusic->LoadSample(3, "music/Menu", false));
  // Drops the calls made by loading, so the exact list below starts with the first PlayMusic.
  fmodlib::TakeCalls();

  // Order 2 is sent only after FMUSIC_PlaySong, and noLoop true becomes FMUSIC_SetLooping(m1,1).
  // The fade in below passes false and gets 2.
  mMusic->PlayMusic(0, 2, true);
  mMusic->PlayMusic(3, 5, false);  // a sample track plays once whatever noLoop says
  EXPECT_EQ(fmodlib::TakeCalls(), (Calls{"FMUSIC_SetMasterVolume(m1,100)", "FMUSIC_SetLooping(m1,1)",
                                         "FMUSIC_PlaySong(m1)", "FMUSIC_SetOrder(m1,2)", "FSOUND_PlaySound(3,s1)",
                                         "FSOUND_SetLoopMode(3,1)", "FSOUND_SetVolume(3,100)"}));
  // The master volume scales every track that has been started: a track at 1.0 is sent as 1.0 *
  // 0.5 * 100 = 50.
  mMusic->SetVolume(0.5);
  EXPECT_EQ(fmodlib::TakeCalls(), (Calls{"FMUSIC_SetMasterVolume(m1,50)", "FSOUND_SetVolume(3,50)"}));

  // A module that plays is not restarted, and offset -1 keeps its place.
  mMusic->FadeIn(0, -1, 0.03, false);
  // Channel 3 still plays, so the expected list has FSOUND_IsPlaying(3) but no second
  // FSOUND_PlaySound.
  mMusic->FadeIn(3, 0, 0.03, false);
  EXPECT_EQ(fmodlib::TakeCalls(), (Calls{"FMUSIC_SetMasterVolume(m1,50)", "FMUSIC_SetLooping(m1,2)",
                                         "FMUSIC_IsPlaying(m1)", "FSOUND_IsPlaying(3)", "FSOUND_SetVolume(3,50)"}));
  EXPECT_TRUE(mMusic->IsPlaying(0));
  EXPECT_TRUE(mMusic->IsPlaying(3));
  mMusic->PauseMusic(0);
  mMusic->ResumeMusic(3);
  // Track 0 is paused and track 3 is playing at this point, so the stop has to end both states.
  mMusic->StopAllMusic();
  EXPECT_FALSE(mMusic->IsPlaying(0));
  EXPECT_FALSE(mMusic->IsPlaying(3));
  // Empties the record, so the check for no calls covers only the calls that follow.
  fmodlib::TakeCalls();

  // What this back end leaves to the null interface does nothing.
  mMusic->PauseAllMusic();
  mMusic->ResumeAllMusic();
  mMusic->UnloadMusic(0);
  mMusic->UnloadAllMusic();
  mMusic->SetSongMaxVolume(0, 0.5);
  mMusic->SetMusicAmplify(0, 0.5);
  EXPECT_TRUE(fmodlib::TakeCalls().empty());
  EXPECT_FALSE(mMusic->LoadMusic(1, "music/missing.mod"));
}

TEST_F(FModMusicTest, SamplesAndModulesPlayThroughTheMixer) {
  musictest::WriteFile("music/tune.mod", musictest::MakeModule());
  ASSERT_TRUE(mMusic->LoadSample(2, "music/Menu", true));
  mMusic->PlayMusic(2, 0, false);
  EXPECT_GT(RenderRms(0.3), 10000.0);
  EXPECT_GT(RenderRms(1.0), 10000.0);  // looped past its 0.5 seconds
  mMusic->PauseMusic(2);
  // A paused channel must add nothing to the mix, and the resume below must bring the same sample
  // back without another PlayMusic.
  EXPECT_LT(RenderRms(0.1), 1.0);
  mMusic->ResumeMusic(2);
  EXPECT_GT(RenderRms(0.1), 10000.0);
  // The sample is stopped and checked for silence first, so the level measured at the end comes
  // from the module alone.
  mMusic->StopMusic(2);
  EXPECT_LT(RenderRms(0.1), 1.0);

  ASSERT_TRUE(mMusic->LoadMusic(0, "music/tune.mod"));
  mMusic->PlayMusic(0, 0, false);
  EXPECT_GT(RenderRms(0.5), 500.0);
}

TEST_F(FModMusicTest, CacheIsKeyedByTheRelativeNameAndChecked) {
  std::filesystem::create_directories("other");
  // Both sources have the base name Menu and differ only in their folder, so a cache keyed by the
  // base name would mix them up. This one is 2205 frames of 8-bit mono, which makes 2205 bytes.
  musictest::WriteFile("other/Menu.ogg", musictest::MakeWave(22050, 1, 8, 2205));
  ASSERT_TRUE(mMusic->LoadSample(0, "music/Menu", false));
  ASSERT_TRUE(mMusic->LoadSample(1, "other/Menu", false));
  // The name is given without an extension and the loader tries .ogg. With no cache file yet, the
  // source itself is opened.
  EXPECT_EQ(fmodlib::TakeCalls()[0], "FSOUND_Sample_Load(-1,\"music/Menu.ogg\",0,0)");

  // Two cache files, one per source; the 8-bit mono one as its source is.
  const musictest::Bytes menu = musictest::ReadFile(CachePath("music/Menu"));
  const musictest::Bytes other = musictest::ReadFile(CachePath("other/Menu"));
  // The header reads below index up to byte 35, so a missing or short file has to end the test
  // here.
  ASSERT_GT(menu.size(), 100u);
  ASSERT_GT(other.size(), 100u);
  // WAV header fields are little-endian: the bytes 0x10 0x00 give 16 | (0 << 8) = 16.
  auto u16 = [](const musictest::Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); };
  EXPECT_EQ(u16(menu, 22), 1);   // channels
  // Block align is channels * bits / 8, here 1 * 16 / 8 = 2. For the 8-bit file below it is 1.
  EXPECT_EQ(u16(menu, 32), 2);   // block align
  EXPECT_EQ(u16(menu, 34), 16);  // bits
  EXPECT_EQ(u16(other, 22), 1);
  EXPECT_EQ(u16(other, 32), 1);
  EXPECT_EQ(u16(other, 34), 8);
  // The size includes the relative source name, 14 characters here: 71 + 14 + 2205 = 2290 bytes.
  EXPECT_EQ(other.size(), 71u + std::string("other/Menu.ogg").size() + 2205u);

  // A later run reads the cache file while its source is unchanged.
  auto loads = [](const Calls& calls) {
    // Keeps only the load calls, in order, so a test can tell whether the source or the cache file
    // was opened.
    Calls out;
    for (const std::string& c : calls)
      if (c.rfind("FSOUND_Sample_Load", 0) == 0) out.push_back(c);
    return out;
  };
  // A new object has no samples in memory, so the next load must go to disk. The assignment builds
  // it before the old one is destroyed.
  mMusic = Make();
  fmodlib::TakeCalls();
  ASSERT_TRUE(mMusic->LoadSample(0, "music/Menu", false));
  Calls loaded = loads(fmodlib::TakeCalls());
  ASSERT_EQ(loaded.size(), 1u);
  // Only the end of the path is matched, since the scratch folder varies. The back end joins with
  // a backslash, while the relative name keeps its forward slash.
  EXPECT_NE(loaded[0].find("cached\\music/Menu.wav"), std::string::npos) << loaded[0];

  // A changed source makes the copy stale: decoded again, the cache
  // rewritten, and read from the cache once more after that.
  struct utimbuf later {
    1900000000, 1900000000
  };
  // Only the file times move and the content stays the same, so the new decode below shows that
  // the time alone makes a copy stale.
  ASSERT_EQ(::utime("music/Menu.ogg", &later), 0);
  ASSERT_TRUE(mMusic->LoadSample(5, "music/Menu", false));
  loaded = loads(fmodlib::TakeCalls());
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], "FSOUND_Sample_Load(-1,\"music/Menu.ogg\",0,0)");
  ASSERT_TRUE(mMusic->LoadSample(6, "music/Menu", false));
  loaded = loads(fmodlib::TakeCalls());
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_NE(loaded[0].find("Menu.wav"), std::string::npos);

  // So does a source that is gone.
  std::filesystem::remove("other/Menu.ogg");
  // The cache file for other/Menu was written earlier in this test, yet the load fails: a cached
  // copy does not stand in for its source.
  EXPECT_FALSE(mMusic->LoadSample(7, "other/Menu", false));
}

TEST_F(FModMusicTest, LoopedSampleJoinsItsParts) {
  musictest::WriteFile("music/intro.ogg", musictest::MakeWave(22050, 1, 16, 2205));
  musictest::WriteFile("music/loop.ogg", musictest::MakeWave(22050, 1, 16, 4410));
  musictest::WriteFile("music/fast.ogg", musictest::MakeWave(44100, 1, 16, 4410));
  // The intro is at 22050 Hz and this part at 44100 Hz. Parts with different rates cannot share
  // one sample, so the load is refused.
  EXPECT_FALSE(mMusic->LoadLoopedSample(0, "music/intro", "music/fast", true));
  EXPECT_FALSE(mMusic->LoadLoopedSample(0, "music/intro", "music/missing", true));
  EXPECT_EQ(fmodlib::SampleCount(), 0);  // parts that loaded are freed

  fmodlib::TakeCalls();
  ASSERT_TRUE(mMusic->LoadLoopedSample(0, "music/intro", "music/loop", true));
  const Calls calls = fmodlib::TakeCalls();
  // The joined sample holds the frames of both parts, 2205 + 4410 = 6615, at their common rate of
  // 22050.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "FSOUND_Sample_Alloc(-1,6615,51,22050,255,128,0)"), calls.end());
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) {
                            return c.rfind("FSOUND_Sample_SetLoopPoints(", 0) == 0 &&
                                   c.find(",2205,4410)") != std::string::npos;
                          }),
            1);
  // Two parts and the joined sample were created, so a count of one means that both parts were
  // freed after the copy.
  EXPECT_EQ(fmodlib::SampleCount(), 1);
  // noLoop is true here and the sample loops all the same: for a sample track the looping is
  // settled when it is loaded.
  mMusic->PlayMusic(0, 0, true);
  EXPECT_GT(RenderRms(2.0), 10000.0);  // the joined sample is 0.3 seconds: it loops
  EXPECT_TRUE(mMusic->IsPlaying(0));
}

// --- The binding ---

class FModBindingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Hidden modules and exports are process-wide state, so they are restored here. The loop then
    // drops every reference a test left behind, and the next test starts at a count of 0.
    win32::ShowAllModules();
    while (Vireo::gFModDLL) Vireo::FreeFModDLL();
  }
};

TEST_F(FModBindingTest, TwoUsersShareOneInstance) {
  // A free without a matching load must leave the count at 0. If it went to -1, the loads below
  // would not reach 2.
  Vireo::FreeFModDLL();
  EXPECT_EQ(Vireo::gFModDLLRefCount.load(), 0);
  Vireo::LoadFModDLL();
  Vireo::FMOD_INSTANCE* first = Vireo::gFModDLL;
  Vireo::LoadFModDLL();
  EXPECT_EQ(Vireo::gFModDLL, first);
  EXPECT_EQ(Vireo::gFModDLLRefCount.load(), 2);
  // The count goes from 2 to 1 and the instance stays for the other user. Only the second free
  // clears the pointer.
  Vireo::FreeFModDLL();
  EXPECT_EQ(Vireo::gFModDLL, first);
  Vireo::FreeFModDLL();
  EXPECT_EQ(Vireo::gFModDLL, nullptr);
  EXPECT_EQ(Vireo::gFModDLLRefCount.load(), 0);
}

using FModBindingDeathTest = FModBindingTest;

TEST_F(FModBindingDeathTest, MissingPiecesEndTheProcessWithFailure) {
  // In this style googletest starts the test binary again for each death check, so the child runs
  // this test from its beginning up to the statement under check.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    // Null hides the whole module instead of one export.
    const char* hiddenExport;
    // A regular expression matched against the child's error output, which is why the dots are
    // escaped.
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "Error: Can't find fmod\\.dll\\."},
      {"_FSOUND_Init@12", "Error: _FSOUND_Init@12 function not found in fmod\\.dll"},
      {"_FSOUND_Stream_Play@8", "Error: _FSOUND_Stream_Play@8 function not found in fmod\\.dll"},
      {"_FMUSIC_IsPlaying@4", "Error: _FMUSIC_IsPlaying@4 function not found in fmod\\.dll"},
  };
  for (const Case& c : cases) {
    // Undoes the hiding of the case before, so each case lacks exactly one piece.
    win32::ShowAllModules();
    RegisterFModModule();
    if (c.hiddenExport)
      win32::HideExport("fmod.dll", c.hiddenExport, true);
    else
      win32::HideModule("fmod.dll", true);
    // The load runs in the child process, so the exit does not end the test run and gFModDLL here
    // stays as it was.
    EXPECT_EXIT(Vireo::LoadFModDLL(), ::testing::ExitedWithCode(1), c.message) << c.message;
  }
}

}  // namespace
