// The loading thread loads tracks while the main thread updates the others.
// Run under ThreadSanitizer by tools/run-tsan.sh.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/audio/BassMusicInterface.h"
#include "platform/bass/Bass.h"
#include "tests/framework/audio/music/MusicTestSupport.h"

namespace {

TEST(MusicThreadTest, LoadMusicOnASecondThreadDuringUpdate) {
  // In offline mode the test itself advances the mix, by the Render call in the loop below.
  Vireo::AudioMixer::Instance().SetOffline(true);
  musictest::ScratchFolder folder;
  Vireo::BassMusicInterface music(nullptr);
  ASSERT_TRUE(music.LoadMusic(0, "music/Menu.ogg"));
  music.FadeIn(0, 0, 0.03, false);

  constexpr int kRounds = 10;
  std::atomic<bool> done{false};
  std::atomic<int> loaded{0};
  std::thread loader([&] {
    // Tracks 1 to 7, again and again: later rounds replace earlier ones.
    for (int round = 0; round < kRounds; ++round)
      for (int id = 1; id <= 7; ++id)
        if (music.LoadMusic(id, "music/Menu.ogg")) ++loaded;
    done = true;
  });
  std::vector<std::int16_t> out(2 * 256);
  int updates = 0;
  // The loop ends only when the loader is done and 50 rounds have run, so a fast loader still
  // leaves 50 rounds of updates.
  while (!done || updates < 50) {
    music.Update();
    // updates % 8 walks through ids 0 to 7, so these calls also reach tracks that the loader may
    // be replacing at that moment.
    music.FadeIn(updates % 8, 0, 0.05, false);
    music.SetSongVolume((updates + 3) % 8, 0.5);
    music.IsPlaying(updates % 8);
    if (updates % 10 == 0) {
      music.PauseAllMusic();
      music.ResumeAllMusic();
      music.FadeOutAll(false, 0.03);
    }
    Vireo::AudioMixer::Instance().Render(out.data(), 256);
    ++updates;
  }
  loader.join();
  EXPECT_EQ(loaded.load(), 7 * kRounds);
  // Track 0 and tracks 1 to 7 make 8 channels after 71 loads, so a replaced track must give up its
  // channel.
  EXPECT_EQ(bass::ChannelCount(), 8);
  music.UnloadAllMusic();
  EXPECT_EQ(bass::ChannelCount(), 0);
}

}  // namespace
