// The music as the sound front end drives it, on a music interface that
// records every call: track changes, fades, and the volume following the
// caps at one unit per second of play.

#include <gtest/gtest.h>

#include <cmath>

#include "game/services/AudioManager.h"
#include "game/services/ResourceId.h"
#include "tests/game/app/GameTestSupport.h"
#include "tests/game/services/AudioFakes.h"

namespace alembra::test {
namespace {

class MusicPlayerTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    mSounds = new FakeSoundManager;
    mApp.mSoundManager = mSounds;
    mAudio.Init(&mApp, &mMusic);
    SOUND_UI_LEVEL_WON = 4;
    SOUND_UI_LEVEL_FAILED = 8;
    SOUND_UI_CLICK = 3;
    const char text[] =
        "SOUND_UI_LEVEL_WON None 1 x 0 x 3 x 0.3 # a\n"
        "SOUND_UI_LEVEL_FAILED None 1 x 0 x 2 x 0.2 # b\n"
        "SOUND_UI_CLICK None 1 x 0 x 5 x 0.5 # c\n";
    mAudio.ParseVolumeConfig(text, sizeof text - 1);
  }
  // The sound numbers the test gave are no other test's.
  void TearDown() override {
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) ClearResourceVariable(id);
    TestFolder::TearDown();
  }

  // Calls of 0.01 s; the volumes they sent.
  std::vector<double> Run(int calls) {
    mMusic.mVolumes.clear();
    for (int i = 0; i < calls; ++i) mAudio.UpdateMusicVolume(0.01f);
    return mMusic.mVolumes;
  }
  static void ExpectSlope(const std::vector<double>& v, std::size_t from, std::size_t to, double start, double step) {
    for (std::size_t i = from; i < to && i < v.size(); ++i)
      ASSERT_NEAR(v[i], start + step * static_cast<double>(i - from + 1), 1e-4) << "call " << i;
  }

  TestGameApp mApp;
  FakeSoundManager* mSounds = nullptr;
  RecordingMusic mMusic;
  AudioManager mAudio;
};

TEST_F(MusicPlayerTest, TracksStartWithAFadeAndFadeOutTogether) {
  mAudio.PlayMusic(3, 0.03);
  mAudio.FadeOutMusic();
  mAudio.PlayMusic(0, 0.001);
  EXPECT_EQ(mMusic.mCalls, (std::vector<std::string>{"FadeIn 3 0 0.03 0", "FadeOutAll 1 0.03", "FadeIn 0 0 0.001 0"}));
  EXPECT_EQ(mAudio.CurrentTrack(), 0);
  EXPECT_FALSE(mAudio.MusicStopped());
}

TEST_F(MusicPlayerTest, BeforeTheConfigurationTheVolumeRisesFromZero) {
  AudioManager fresh;
  fresh.Init(&mApp, &mMusic);
  fresh.PlayMusic(2, 0.03);
  for (int i = 0; i < 3; ++i) fresh.UpdateMusicVolume(0.01f);
  ASSERT_EQ(mMusic.mVolumes.size(), 3u);
  EXPECT_NEAR(mMusic.mVolumes[0], 0.01, 1e-6);
  EXPECT_NEAR(mMusic.mVolumes[2], 0.03, 1e-6);
  EXPECT_EQ(mMusic.mTracks, (std::vector<int>{2, 2, 2}));
}

TEST_F(MusicPlayerTest, ACapHoldsTheMusicDownForItsTimeAndLetsItRiseAgain) {
  mAudio.LoadVolumeConfig();  // no file; the volume becomes 1.0
  mAudio.PlayMusic(1, 0.03);
  EXPECT_EQ(Run(5), std::vector<double>(5, 1.0));  // no cap: 1.0 every call
  mAudio.PlaySound(4, false);                      // 0.3 for 3 s
  const std::vector<double> v = Run(400);
  ExpectSlope(v, 0, 70, 1.0, -0.01);
  // Down to 0.3 and held until 3 s of calls have passed since the cap came.
  std::size_t rise = 70;
  while (rise < v.size() && v[rise] < 0.3 + 1e-4) ++rise;
  EXPECT_GE(rise, 299u);
  EXPECT_LE(rise, 301u);
  ExpectSlope(v, rise, rise + 70, 0.3, 0.01);
  EXPECT_NEAR(v.back(), 1.0, 1e-6);
  EXPECT_TRUE(mAudio.MusicCaps().empty());
}

TEST_F(MusicPlayerTest, TwoCapsGiveTheLowerWhileBothLastThenTheLonger) {
  mAudio.LoadVolumeConfig();
  mAudio.PlaySound(3, false);  // 0.5 for 5 s
  mAudio.PlaySound(8, false);  // 0.2 for 2 s
  const std::vector<double> v = Run(600);
  EXPECT_NEAR(v[79], 0.2, 1e-4);   // down by 0.01 a call to 0.2
  EXPECT_NEAR(v[199], 0.2, 1e-4);  // the shorter cap's last call
  EXPECT_NEAR(v[260], 0.5, 1e-4);  // then up to the longer one's 0.5
  EXPECT_NEAR(v[495], 0.5, 1e-4);
  EXPECT_NEAR(v[599], 1.0, 1e-4);
}

TEST_F(MusicPlayerTest, AfterAFadeOutTheVolumeIsFrozenWhileCapsCountDown) {
  mAudio.LoadVolumeConfig();
  mAudio.PlaySound(4, false);  // 0.3 for 3 s
  Run(20);
  const float frozen = mAudio.MusicVolume();
  mAudio.FadeOutMusic();
  EXPECT_TRUE(Run(100).empty());  // neither changed nor sent
  EXPECT_FLOAT_EQ(mAudio.MusicVolume(), frozen);
  ASSERT_EQ(mAudio.MusicCaps().size(), 1u);
  EXPECT_NEAR(mAudio.MusicCaps()[0].secondsLeft, 1.8f, 1e-3);
  mAudio.PlayMusic(2, 0.03);
  const std::vector<double> v = Run(1);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0], frozen - 0.01, 1e-5);
}

TEST_F(MusicPlayerTest, ACapLimitsTheCallItEndsInAndADistanceOfExactlySecondsIsOneStep) {
  mAudio.LoadVolumeConfig();
  const char text[] = "SOUND_UI_CLICK None 1 x 0 x 0.5 x 0.5 # c\n";
  AudioManager audio;
  audio.Init(&mApp, &mMusic);
  audio.ParseVolumeConfig(text, sizeof text - 1);
  audio.LoadVolumeConfig();
  audio.PlaySound(3, false);
  audio.UpdateMusicVolume(0.5f);  // distance 0.5 = seconds: the target at once
  EXPECT_TRUE(audio.MusicCaps().empty());
  audio.UpdateMusicVolume(0.25f);
  EXPECT_EQ(mMusic.mVolumes, (std::vector<double>{0.5, 0.75}));
}

}  // namespace
}  // namespace alembra::test
