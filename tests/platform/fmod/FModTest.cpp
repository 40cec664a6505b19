// Our FMOD library through its exports: samples as loaded, locked and
// looped, numbered channels and their states.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/fmod/FMod.h"
#include "platform/win32/ModuleTable.h"
#include "tests/framework/audio/music/MusicTestSupport.h"

namespace {

// The module is registered before LoadLibraryA looks for it, and the export is found by its
// decorated stdcall name. The number after @ counts the bytes of the arguments: the lock call
// takes seven of 4 bytes each, hence @28.
template <typename Fn>
Fn Proc(const char* name) {
  RegisterFModModule();
  HMODULE module = LoadLibraryA("fmod.dll");
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

class FModTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vireo::AudioMixer::Instance().SetOffline(true);
    // The process id in the name keeps test programs running side by side out of each other's
    // files.
    mDir = std::filesystem::temp_directory_path() / ("fmod-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(mDir);
  }
  void TearDown() override {
    // This runs after every test, also after those that never called init, so closing must be
    // harmless without an open output.
    close();
    std::filesystem::remove_all(mDir);
  }
  std::string Write(const char* name, const musictest::Bytes& bytes) {
    const std::string path = (mDir / name).string();
    musictest::WriteFile(path, bytes);
    return path;
  }

  std::filesystem::path mDir;
  // These pointers are looked up while the fixture is built, so they are ready before SetUp and
  // fresh for each test.
  fmodapi::Init init = Proc<fmodapi::Init>("_FSOUND_Init@12");
  fmodapi::Close close = Proc<fmodapi::Close>("_FSOUND_Close@0");
  fmodapi::Sample_Load load = Proc<fmodapi::Sample_Load>("_FSOUND_Sample_Load@16");
  fmodapi::Sample_Lock lock = Proc<fmodapi::Sample_Lock>("_FSOUND_Sample_Lock@28");
  fmodapi::Sample_GetMode mode = Proc<fmodapi::Sample_GetMode>("_FSOUND_Sample_GetMode@4");
  fmodapi::Sample_GetLength length = Proc<fmodapi::Sample_GetLength>("_FSOUND_Sample_GetLength@4");
  fmodapi::Sample_SetLoopPoints loopPoints = Proc<fmodapi::Sample_SetLoopPoints>("_FSOUND_Sample_SetLoopPoints@12");
  fmodapi::PlaySound play = Proc<fmodapi::PlaySound>("_FSOUND_PlaySound@8");
  fmodapi::IsPlaying playing = Proc<fmodapi::IsPlaying>("_FSOUND_IsPlaying@4");
  fmodapi::Sample_Free freeSample = Proc<fmodapi::Sample_Free>("_FSOUND_Sample_Free@4");
};

TEST_F(FModTest, SamplesKeepTheirFormat) {
  struct Case {
    const char* name;
    musictest::Bytes file;
    unsigned mode;
    unsigned frames;
  };
  const Case cases[] = {
      {"mono8.wav", musictest::MakeWave(22050, 1, 8, 500), FSOUND_LOOP_OFF | FSOUND_8BITS | FSOUND_MONO, 500},
      {"stereo16.wav", musictest::MakeWave(44100, 2, 16, 300), FSOUND_LOOP_OFF | FSOUND_16BITS | FSOUND_STEREO, 300},
  };
  for (const Case& c : cases) {
    FSOUND_SAMPLE* s = load(-1, Write(c.name, c.file).c_str(), 0, 0);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(mode(s), c.mode) << c.name;
    EXPECT_EQ(length(s), c.frames) << c.name;
  }
  // Content in no known format and a path with no file both give null.
  EXPECT_EQ(load(-1, Write("junk.ogg", musictest::Bytes(100, 7)).c_str(), 0, 0), nullptr);
  EXPECT_EQ(load(-1, (mDir / "missing.wav").c_str(), 0, 0), nullptr);
}

TEST_F(FModTest, LocksAndLoopPointsStayInsideTheSample) {
  FSOUND_SAMPLE* s = load(-1, Write("a.wav", musictest::MakeWave(22050, 1, 16, 100)).c_str(), 0, 0);
  ASSERT_NE(s, nullptr);
  void *p1 = nullptr, *p2 = nullptr;
  unsigned l1 = 0, l2 = 0;
  // Locks count bytes: 100 mono frames of 16 bits are 200 bytes, so this takes the whole sample in
  // one piece and the second pointer stays null.
  EXPECT_TRUE(lock(s, 0, 200, &p1, &p2, &l1, &l2));
  EXPECT_EQ(l1, 200u);
  EXPECT_EQ(p2, nullptr);
  // 100 + 101 = 201, one byte past the end.
  EXPECT_FALSE(lock(s, 100, 101, &p1, &p2, &l1, &l2));
  EXPECT_FALSE(lock(s, -1, 10, &p1, &p2, &l1, &l2));
  // The second number works as a length from the start, in frames: 40 + 60 = 100 just fits, while
  // 40 + 61 = 101 is refused.
  EXPECT_TRUE(loopPoints(s, 40, 60));
  EXPECT_FALSE(loopPoints(s, 40, 61));
}

TEST_F(FModTest, ChannelsNeedTheOutputAndFollowTheirSample) {
  FSOUND_SAMPLE* s = load(-1, Write("a.wav", musictest::MakeWave(44100, 1, 16, 4410)).c_str(), 0, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(play(0, s), -1);  // no output yet
  ASSERT_TRUE(init(44100, 8, 2));
  EXPECT_EQ(play(3, s), 3);
  // Channel 3 is taken, and asking for any free channel gives 0. With eight channels the numbers
  // run from 0 to 7, so 8 is refused below.
  EXPECT_EQ(play(FSOUND_FREE, s), 0);
  EXPECT_EQ(play(8, s), -1);
  EXPECT_TRUE(playing(3));
  // The output is stereo, two values per frame. The sample has 4410 frames at the output's own
  // rate, so the first render of 2205 stops halfway, the second reaches the end, and the 100 extra
  // frames take it past the end.
  std::vector<std::int16_t> out(2 * 2205);
  Vireo::AudioMixer::Instance().Render(out.data(), 2205);
  EXPECT_TRUE(playing(3));
  Vireo::AudioMixer::Instance().Render(out.data(), 2205);
  Vireo::AudioMixer::Instance().Render(out.data(), 100);
  EXPECT_FALSE(playing(3));  // played once to its end
  EXPECT_EQ(play(5, s), 5);
  freeSample(s);  // a freed sample stops its channels
  EXPECT_FALSE(playing(5));
  // Nothing may be left in the mixer: the voices on channels 0 and 3 ran out, and the one on 5
  // went with its sample.
  EXPECT_EQ(Vireo::AudioMixer::Instance().VoiceCount(), 0);
}

}  // namespace
