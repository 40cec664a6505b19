// The sound front end on a fake sound manager: the settings file read into
// entries, the values each play hands to the sound layer, copies for plays
// that overlap, and the end of plays.

#include <gtest/gtest.h>

#include "game/services/AudioManager.h"
#include "game/services/ResourceId.h"
#include "tests/game/app/GameTestSupport.h"
#include "tests/game/services/AudioFakes.h"

namespace alembra::test {
namespace {

class AudioManagerTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    mSounds = new FakeSoundManager;  // the application deletes it
    mApp.mSoundManager = mSounds;
    mAudio.Init(&mApp, &mMusic);
    SOUND_UI_CLICK = 3;
    SOUND_UI_LEVEL_WON = 4;
    SOUND_UI_MAPENTRY = 5;
    SOUND_UI_CANT_USE = 6;
    SOUND_UI_LEVEL_BEGIN = 7;
  }
  // The sound numbers the test gave are no other test's.
  void TearDown() override {
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) ClearResourceVariable(id);
    TestFolder::TearDown();
  }

  void Load(const std::string& text) {
    WriteText("Sounds/Vol.cfg", text);
    ASSERT_TRUE(mAudio.LoadVolumeConfig());
  }

  TestGameApp mApp;
  FakeSoundManager* mSounds = nullptr;
  RecordingMusic mMusic;
  AudioManager mAudio;
};

struct ConfigCase {
  const char* text;
  int soundId;  // -1: no entry
  float volume, pan, capSeconds, capVolume;
  int basePan;  // handed to the instance on a play
};

TEST_F(AudioManagerTest, VolumeConfigLinesGiveEntriesAndThePlaysTheirValues) {
  // clang-format off
  const ConfigCase cases[] = {
    {"SOUND_UI_CLICK None 1 x -1 x 0 x 1 # click\n",              3, 1.0f, -1.0f, 0.0f, 1.0f, -10000},
    {"SOUND_UI_LEVEL_WON None 1 x 0 x 3 x 0 # won\n",             4, 1.0f, 0.0f, 3.0f, 0.0f, 0},
    {"SOUND_UI_MAPENTRY # a name alone\n",                        5, 1.0f, 0.0f, 0.0f, 1.0f, 0},
    // The last line ends right after its '#'.
    {"SOUND_UI_CANT_USE None 0.5 x 0.12345 x 0 x 1 #",            6, 0.5f, 0.12345f, 0.0f, 1.0f, 1234},
    {"SOUND_UI_CLICK tag 0.25 : -0.5 : 0 : 1 #\r\n",              3, 0.25f, -0.5f, 0.0f, 1.0f, -5000},
    // Values outside their ranges are held; values that are not finite keep
    // the new entry's.
    {"SOUND_UI_LEVEL_BEGIN None 7 x 1e99 x -5 x 2 # held\n",      7, 1.0f, 1.0f, 0.0f, 1.0f, 10000},
    {"SOUND_UI_LEVEL_BEGIN None nan x -inf x 1e999 x nan #\n",    7, 1.0f, 0.0f, 0.0f, 1.0f, 0},
    {"SOUND_UI_LEVEL_BEGIN None -3 x -7 x 1e99 x -1 #\n",         7, 0.0f, -1.0f, 3.4028235e38f, 0.0f, -10000},
    {"SOUND_UI_CLICK None abc x 0.5junk #\n",                     3, 0.0f, 0.5f, 0.0f, 1.0f, 5000},
    // Comment lines, empty lines, names that are no sound, and an entry
    // whose comment never comes describe nothing.
    {"# SOUND_UI_CLICK None 1 x 0 x 0 x 1\n\n   \n",             -1, 0, 0, 0, 0, 0},
    {"SOUND_NO_SUCH_SOUND None 1 x 0 x 0 x 1 # no resource\n",   -1, 0, 0, 0, 0, 0},
    {"IMAGE_CUSTOM_POINTER None 1 x 0 x 0 x 1 # an image\n",     -1, 0, 0, 0, 0, 0},
    {"SOUND_UI_CLICK None 1 x 0 x 0 x 1",                        -1, 0, 0, 0, 0, 0},
  };
  // clang-format on
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.text);
    AudioManager audio;
    audio.Init(&mApp, &mMusic);
    audio.ParseVolumeConfig(c.text, std::strlen(c.text));
    if (c.soundId < 0) {
      EXPECT_TRUE(audio.Entries().empty());
      continue;
    }
    ASSERT_EQ(audio.Entries().size(), 1u);
    const SoundEntry& e = audio.Entries()[0];
    EXPECT_EQ(e.soundId, c.soundId);
    EXPECT_FLOAT_EQ(e.volume, c.volume);
    EXPECT_FLOAT_EQ(e.pan, c.pan);
    EXPECT_FLOAT_EQ(e.musicCapSeconds, c.capSeconds);
    EXPECT_FLOAT_EQ(e.musicCapVolume, c.capVolume);
    audio.PlaySound(c.soundId, false);
    FakeInstance* played = mSounds->Last();
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->mId, static_cast<unsigned>(c.soundId));
    EXPECT_EQ(played->mBasePan, c.basePan);
    EXPECT_DOUBLE_EQ(played->mBaseVolume, c.volume);
    EXPECT_DOUBLE_EQ(played->mVolume, c.volume);
    EXPECT_TRUE(played->mPlaying);
    EXPECT_FALSE(played->mAutoRelease);
    EXPECT_EQ(audio.MusicCaps().size(), c.capSeconds > 0.001f ? 1u : 0u);
  }
}

TEST_F(AudioManagerTest, TheFileIsReadWholeAndAMissingOneGivesNothingSilently) {
  EXPECT_FALSE(mAudio.LoadVolumeConfig());
  EXPECT_TRUE(mApp.mPopups.empty());
  EXPECT_FLOAT_EQ(mAudio.MusicVolume(), 1.0f);
  Load(
      "# sounds\nSOUND_UI_CLICK None 1 # a\n\nSOUND_UI_LEVEL_WON None 0.5 x 0 x 3 x 0 # b\n"
      "SOUND_UI_CLICK None 0.1 # a second line for the same sound\n");
  ASSERT_EQ(mAudio.Entries().size(), 3u);
  // The first line of a sound is the one its plays use.
  mAudio.PlaySound(3, false);
  EXPECT_DOUBLE_EQ(mSounds->Last()->mVolume, 1.0);
  // Each call appends.
  ASSERT_TRUE(mAudio.LoadVolumeConfig());
  EXPECT_EQ(mAudio.Entries().size(), 6u);
  // A comment far longer than any line buffer still ends at its line feed.
  AudioManager audio;
  const std::string longComment = "#" + std::string(5000, 'c') + "\nSOUND_UI_CLICK #";
  audio.ParseVolumeConfig(longComment.data(), longComment.size());
  EXPECT_EQ(audio.Entries().size(), 1u);
}

TEST_F(AudioManagerTest, OverlappingPlaysGoThroughCopiesThatGoOnceFinished) {
  Load("SOUND_UI_CLICK None 1 # click\nSOUND_UI_MAPENTRY None 1 # map\n");
  mAudio.PlaySound(99, false);  // no entry: nothing, silently
  EXPECT_TRUE(mSounds->mMade.empty());
  EXPECT_FALSE(mAudio.IsSoundPlaying(3));

  mAudio.PlaySound(3, false);
  FakeInstance* first = mSounds->Last();
  mAudio.PlaySound(3, false);
  FakeInstance* second = mSounds->Last();
  ASSERT_EQ(mAudio.Entries().size(), 3u);
  EXPECT_TRUE(mAudio.Entries()[2].isCopy);
  EXPECT_EQ(mAudio.Entries()[2].instance, second);

  // Playing while either the entry or a copy plays.
  first->mPlaying = false;
  mAudio.Update();
  EXPECT_TRUE(first->mReleased);
  EXPECT_EQ(mAudio.Entries().size(), 3u);
  EXPECT_TRUE(mAudio.IsSoundPlaying(3));
  // The configured entry is free again: the next play goes through it.
  mAudio.PlaySound(3, false);
  EXPECT_EQ(mAudio.Entries()[0].instance, mSounds->Last());
  mSounds->Last()->mPlaying = false;
  second->mPlaying = false;
  EXPECT_FALSE(mAudio.IsSoundPlaying(3));
  mAudio.Update();
  ASSERT_EQ(mAudio.Entries().size(), 2u);
  EXPECT_FALSE(mAudio.Entries()[0].isCopy);
  EXPECT_FALSE(mAudio.Entries()[1].isCopy);
}

TEST_F(AudioManagerTest, ALoopingSoundKeepsItsInstanceUntilAllSoundsStop) {
  Load("SOUND_UI_CLICK None 1 # click\nSOUND_UI_MAPENTRY None 1 # map\n");
  mAudio.PlaySound(5, true);
  FakeInstance* loop = mSounds->Last();
  EXPECT_TRUE(loop->mLooping);
  mAudio.PlaySound(3, false);
  mAudio.PlaySound(3, false);
  for (int i = 0; i < 100; ++i) mAudio.Update();
  EXPECT_EQ(mAudio.Entries()[1].instance, loop);
  EXPECT_TRUE(mAudio.IsSoundPlaying(5));
  mAudio.StopAllSounds();
  EXPECT_TRUE(loop->mStopped && loop->mReleased);
  EXPECT_EQ(mAudio.Entries().size(), 2u);
  EXPECT_FALSE(mAudio.IsSoundPlaying(5));
  EXPECT_TRUE(mMusic.mCalls.empty());  // the music is not touched
}

TEST_F(AudioManagerTest, WithoutAFreeInstanceNothingPlaysAndNoCapIsAdded) {
  Load("SOUND_UI_LEVEL_WON None 1 x 0 x 3 x 0 # won\n");
  mSounds->mFreeSlots = 1;
  mAudio.PlaySound(4, false);
  EXPECT_EQ(mAudio.MusicCaps().size(), 1u);
  mAudio.PlaySound(4, false);  // a copy without an instance
  EXPECT_EQ(mAudio.Entries().size(), 2u);
  EXPECT_EQ(mAudio.MusicCaps().size(), 1u);
  mAudio.Update();
  EXPECT_EQ(mAudio.Entries().size(), 1u);
}

TEST_F(AudioManagerTest, BeforeTheConfigurationNothingPlays) {
  mAudio.PlaySound(3, false);
  EXPECT_TRUE(mSounds->mMade.empty());
}

}  // namespace
}  // namespace alembra::test

#ifdef VIREO_SAMPLE_SOURCES
namespace alembra::test {
namespace {

TEST(SampleVolumeConfig, GivesEverySoundOfTheGameAnEntry) {
  std::ifstream in(std::string(VIREO_SAMPLE_SOURCES) + "/Vol.cfg", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  AudioManager audio;
  audio.ParseVolumeConfig(text.data(), text.size());
  std::vector<std::string> names;
  for (const SoundEntry& e : audio.Entries()) names.push_back(e.name);
  std::vector<std::string> sounds;
  for (int id = 0; id < RESOURCE_ID_MAX; ++id)
    if (GetResourceInfo(id)->kind == ResourceKind::Sound) sounds.push_back(GetStringIdById(id));
  std::sort(names.begin(), names.end());
  std::sort(sounds.begin(), sounds.end());
  EXPECT_EQ(names, sounds);
}

}  // namespace
}  // namespace alembra::test
#endif
