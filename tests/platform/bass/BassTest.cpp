// Our BASS library through its exports: streams of each format from memory,
// their failures, channel states, and what reaches the offline mix.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/bass/Bass.h"
#include "platform/win32/ModuleTable.h"
#include "tests/framework/audio/music/MusicTestSupport.h"

namespace {

using musictest::Bytes;

// Registering comes first so that the load by name finds the module. Nothing checks that Fn
// matches the export's real signature, and a name the module lacks comes back as a null pointer.
template <typename Fn>
Fn Proc(const char* name) {
  RegisterBassModule();
  HMODULE module = LoadLibraryA("bass.dll");
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Counts the output frames until the mix falls silent.
int AudibleFrames(int maxFrames) {
  // Stereo is interleaved, two samples to a frame. The render consumes maxFrames of the mix, so a
  // later call carries on from there.
  std::vector<std::int16_t> out(static_cast<std::size_t>(maxFrames) * 2);
  Vireo::AudioMixer::Instance().Render(out.data(), maxFrames);
  int last = 0;
  // Keeps the last frame with sound, so gaps before it count too: sound in frames 0 and 9 alone
  // gives 10, silence gives 0.
  for (int i = 0; i < maxFrames; ++i)
    if (out[2 * i] != 0 || out[2 * i + 1] != 0) last = i + 1;
  return last;
}

class BassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before BASS_Init, so the mixer is already offline when the library starts.
    Vireo::AudioMixer::Instance().SetOffline(true);
    ASSERT_TRUE(init(1, 44100, 0, nullptr, nullptr));
  }
  void TearDown() override {
    free_();
    // The form outlives a single test, so it is put back for the next one.
    bass::SetOlderForm(false);
  }

  // These initialisers run when the fixture is constructed, before SetUp, which already calls
  // through init.
  bassapi::Init init = Proc<bassapi::Init>("BASS_Init");
  bassapi::Free free_ = Proc<bassapi::Free>("BASS_Free");
  bassapi::StreamCreateFile create = Proc<bassapi::StreamCreateFile>("BASS_StreamCreateFile");
  bassapi::ChannelPlay play = Proc<bassapi::ChannelPlay>("BASS_ChannelPlay");
  bassapi::ChannelIsActive active = Proc<bassapi::ChannelIsActive>("BASS_ChannelIsActive");
  bassapi::ChannelSetAttributes attributes = Proc<bassapi::ChannelSetAttributes>("BASS_ChannelSetAttributes");
  bassapi::ErrorGetCode error = Proc<bassapi::ErrorGetCode>("BASS_ErrorGetCode");
};

TEST_F(BassTest, StreamsOfEachFormatPlayForTheirLength) {
  struct Case {
    const char* what;
    Bytes file;
    int frames;  // at 44,100 Hz
  };
  // Frames scale with the rate: 2205 at 22,050 Hz become 4410, and 1102 at 11,025 Hz become 4408.
  const Case cases[] = {
      {"16-bit stereo at 22,050 Hz", musictest::MakeWave(22050, 2, 16, 2205), 4410},
      {"8-bit mono at 11,025 Hz", musictest::MakeWave(11025, 1, 8, 1102), 4408},
      {"16-bit mono at 44,100 Hz", musictest::MakeWave(44100, 1, 16, 4410), 4410},
  };
  for (const Case& c : cases) {
    const HSTREAM stream = create(TRUE, c.file.data(), 0, static_cast<DWORD>(c.file.size()), 0);
    ASSERT_NE(stream, 0u) << c.what;
    EXPECT_TRUE(play(stream, TRUE));
    EXPECT_EQ(active(stream), BASS_ACTIVE_PLAYING);
    // 8820 is twice the longest case, so each stream runs out within this render and the next
    // check can find it stopped.
    EXPECT_NEAR(AudibleFrames(8820), c.frames, 8) << c.what;
    EXPECT_EQ(active(stream), BASS_ACTIVE_STOPPED) << c.what;
  }
  const Bytes mp3 = musictest::SilentMp3(10);
  const HSTREAM stream = create(TRUE, mp3.data(), 0, static_cast<DWORD>(mp3.size()), BASS_SAMPLE_LOOP);
  ASSERT_NE(stream, 0u);
  EXPECT_TRUE(play(stream, FALSE));
  // A silent stream gives 0 whether it runs or has ended, so only the state below tells the two
  // apart.
  EXPECT_EQ(AudibleFrames(44100), 0);
  EXPECT_EQ(active(stream), BASS_ACTIVE_PLAYING);  // it loops
}

TEST_F(BassTest, BadStreamsFailWithTheirErrors) {
  const Bytes good = musictest::MakeWave(22050, 1, 16, 100);
  Bytes pastTheEnd = good;
  // The low byte of the data size: 100 mono 16-bit frames are 200 bytes, and the header now claims
  // 255.
  pastTheEnd[40] = 0xFF;  // the data chunk claims more than the file holds
  Bytes eightChannels = good;
  // The low byte of the header's channel count; the other format fields still describe mono.
  eightChannels[22] = 8;
  struct Case {
    const char* what;
    Bytes file;
    DWORD length;  // 0: the file's size
    int error;
  };
  const Case cases[] = {
      {"no length", good, 0xFFFFFFFF, BASS_ERROR_ILLPARAM},
      {"data past the end", pastTheEnd, 0, BASS_ERROR_FILEFORM},
      {"eight channels", eightChannels, 0, BASS_ERROR_FILEFORM},
      {"cut short", good, 30, BASS_ERROR_FILEFORM},
      {"not a sound", Bytes(64, 0x41), 0, BASS_ERROR_FILEFORM},
      {"a damaged Ogg header", {'O', 'g', 'g', 'S', 0, 2, 0, 0}, 0, BASS_ERROR_FILEFORM},
  };
  for (const Case& c : cases) {
    // Zero in the table already means the whole file, so 0xFFFFFFFF stands for passing a real
    // zero. The 30 goes through as it is and ends inside the WAV header.
    const DWORD length = c.length == 0xFFFFFFFF ? 0 : c.length ? c.length : static_cast<DWORD>(c.file.size());
    EXPECT_EQ(create(TRUE, c.file.data(), 0, length, 0), 0u) << c.what;
    EXPECT_EQ(error(), c.error) << c.what;
  }
  EXPECT_FALSE(play(12345, FALSE));
  EXPECT_EQ(error(), BASS_ERROR_HANDLE);
  free_();
  EXPECT_EQ(create(TRUE, good.data(), 0, static_cast<DWORD>(good.size()), 0), 0u);
  EXPECT_EQ(error(), BASS_ERROR_INIT);
  // Started again so that TearDown's free_ has an initialised library to release.
  ASSERT_TRUE(init(1, 44100, 0, nullptr, nullptr));
}

TEST_F(BassTest, AttributesKeepWhatTheyAreNotAskedToChange) {
  const Bytes file = musictest::MakeWave(44100, 1, 16, 44100);
  const HSTREAM stream = create(TRUE, file.data(), 0, static_cast<DWORD>(file.size()), 0);
  auto getAttributes = Proc<bassapi::ChannelGetAttributes>("BASS_ChannelGetAttributes");
  // -1 leaves frequency or volume alone, but it is a valid pan, so pan uses -101, just outside its
  // -100 to 100 range.
  EXPECT_TRUE(attributes(stream, -1, 40, -101));
  EXPECT_TRUE(attributes(stream, -1, -1, 30));
  DWORD freq = 0, volume = 0;
  int pan = 0;
  EXPECT_TRUE(getAttributes(stream, &freq, &volume, &pan));
  EXPECT_EQ(volume, 40u);
  EXPECT_EQ(pan, 30);
  // Never set above, so this is still the file's own rate.
  EXPECT_EQ(freq, 44100u);
  // Volume ends at 100, so 150 is refused.
  EXPECT_FALSE(attributes(stream, -1, 150, -101));
  EXPECT_EQ(error(), BASS_ERROR_ILLPARAM);
}

TEST(BassModuleTest, OlderFormLacksTheNewerExports) {
  RegisterBassModule();
  bass::SetOlderForm(true);
  HMODULE module = LoadLibraryA("bass.dll");
  for (const char* name :
       {"BASS_SetConfig", "BASS_GetConfig", "BASS_PluginLoad", "BASS_ChannelGetLength", "BASS_ChannelPreBuf"})
    EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
  // An export both forms have, which shows that the nulls above come from the form and not from a
  // failed load.
  EXPECT_NE(GetProcAddress(module, "BASS_SetGlobalVolumes"), nullptr);
  // No fixture restores the form here. The checks before this are EXPECTs, which carry on after a
  // failure, so this line is still reached. The same handle then finds the newer export.
  bass::SetOlderForm(false);
  EXPECT_NE(GetProcAddress(module, "BASS_SetConfig"), nullptr);
  FreeLibrary(module);
}

}  // namespace
