// The BASS back end against our BASS library, whose recorded calls show
// what the back end sends, and whose channels play through the offline mix.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "framework/audio/BASS_INSTANCE.h"
#include "framework/audio/BassMusicInterface.h"
#include "platform/bass/Bass.h"
#include "platform/dsound/WinMMMixer.h"
#include "platform/win32/ModuleTable.h"
#include "tests/framework/audio/music/MusicTestSupport.h"

namespace {

using musictest::RenderRms;
using Calls = std::vector<std::string>;

// Offline mixing makes the sound come only when a test renders it, so levels and states do not
// depend on timing. The recorded calls name channels as #1, #2 and so on, in the order in which
// they were made.
class BassMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vireo::AudioMixer::Instance().SetOffline(true);
    bass::RecordCalls(true);
  }
  // The recording, the library form and the hidden modules are global state and would otherwise
  // carry over into the next test.
  void TearDown() override {
    bass::RecordCalls(false);
    bass::SetOlderForm(false);
    win32::ShowAllModules();
  }

  // Makes the back end and forgets the calls of its start-up.
  std::unique_ptr<Vireo::BassMusicInterface> Make() {
    auto music = std::make_unique<Vireo::BassMusicInterface>(nullptr);
    // Taking the calls also empties the record, which is how the tests cut off everything before
    // the step they look at.
    bass::TakeCalls();
    return music;
  }

  musictest::ScratchFolder mFolder;
};

// The block matters: its end destroys the back end, which must stop and free the library and drop
// the last reference. Only then can the second half load the library afresh in the older form.
TEST_F(BassMusicTest, StartUpAndShutDownInBothForms) {
  {
    Vireo::BassMusicInterface music(nullptr);
    EXPECT_EQ(bass::TakeCalls(), (Calls{"BASS_Init(1,44100,0,null,null)", "BASS_SetConfig(0,2000)", "BASS_Start()"}));
    EXPECT_EQ(Vireo::gBassDLLRefCount.load(), 1);
  }
  EXPECT_EQ(bass::TakeCalls(), (Calls{"BASS_Stop()", "BASS_Free()"}));
  EXPECT_EQ(Vireo::gBassDLL, nullptr);
  EXPECT_EQ(Vireo::gBassDLLRefCount.load(), 0);

  // Has to come before the back end is made, because the form is settled when the library is
  // loaded.
  bass::SetOlderForm(true);
  Vireo::BassMusicInterface older(nullptr);
  EXPECT_EQ(bass::TakeCalls(), (Calls{"BASS_Init(-1,44100,0,null)", "BASS_Start()"}));
  older.SetVolume(0.85);
  // The older form sets the volumes in a single call and on another scale: 0.85 becomes 34, which
  // is 0.85 times 40, where the newer form sends 85.
  EXPECT_EQ(bass::TakeCalls(), (Calls{"BASS_SetGlobalVolumes(34,34,34)"}));
}

// The start-up reads the system's wave-output volume and writes it back
// after the library's initialisation, whatever that did to it.
TEST_F(BassMusicTest, StartUpKeepsTheWaveOutVolume) {
  HMIXER mixer = nullptr;
  ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER), MMSYSERR_NOERROR);
  MIXERCONTROLDETAILS_UNSIGNED value{40000};
  // One channel of control 1, with its value in a single unsigned item that the structure points
  // to. Changing value and passing details again is therefore enough to set another volume.
  MIXERCONTROLDETAILS details{sizeof details, 1, 1, 0, sizeof value, &value};
  ASSERT_EQ(mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details, MIXER_OBJECTF_HMIXER),
            MMSYSERR_NOERROR);
  mixerClose(mixer);
  // Stands for a library that resets the output volume as it starts.
  Vireo::AudioMixer::Instance().SetMasterGain(1.0f);
  {
    Vireo::BassMusicInterface music(nullptr);
    // 40000 / 65535 is about 0.61. The gain was put at 1.0 just before, so this value can only
    // come from the start-up writing the volume back.
    EXPECT_FLOAT_EQ(Vireo::AudioMixer::Instance().GetMasterGain(), static_cast<float>(40000 / 65535.0));
  }
  value.dwValue = 65535;
  // Restores full volume for later tests, as the mixer outlives this one. The handle is closed by
  // now, so the call names the mixer by device number 0.
  mixerSetControlDetails(nullptr, &details, MIXER_OBJECTF_MIXER);
}

TEST_F(BassMusicTest, SetVolumeSendsBothGlobalVolumes) {
  auto music = Make();
  music->SetVolume(0.85);
  // Options 6 and 5 are the global volumes for modules and for streams. Both are sent so that
  // tracks of either kind follow the master volume.
  EXPECT_EQ(bass::TakeCalls(), (Calls{"BASS_SetConfig(6,85)", "BASS_SetConfig(5,85)"}));
  EXPECT_EQ(bass::ConfigValue(BASS_CONFIG_GVOL_MUSIC), 85u);
  EXPECT_EQ(bass::ConfigValue(BASS_CONFIG_GVOL_STREAM), 85u);
}

TEST_F(BassMusicTest, ExtensionChoosesStreamOrModule) {
  // Files reach the library as memory blocks, so the block length in the recorded call shows that
  // the whole file was read.
  const std::size_t oggSize = musictest::ReadFile("music/Menu.ogg").size();
  const musictest::Bytes module = musictest::MakeModule();
  musictest::WriteFile("music/tune", module);
  musictest::WriteFile("music/tune.xm.mod", module);
  auto music = Make();

  EXPECT_TRUE(music->LoadMusic(0, "music/Menu.ogg"));
  EXPECT_TRUE(music->LoadMusic(1, "MUSIC/MENU.OGG"));  // the extension test ignores case
  EXPECT_TRUE(music->LoadMusic(2, "music/tune"));
  EXPECT_TRUE(music->LoadMusic(3, "music/tune.xm.mod"));
  // Only the last extension counts: "tune.xm.mod" and a name without any extension go to the
  // module loader, and the .ogg names go to the stream loader.
  const std::string ogg = "BASS_StreamCreateFile(1,ptr,0," + std::to_string(oggSize) + ",0)";
  const std::string mod = "BASS_MusicLoad(1,ptr,0," + std::to_string(module.size()) + ",516,0)";
  EXPECT_EQ(bass::TakeCalls(), (Calls{ogg, ogg, mod, mod}));

  EXPECT_FALSE(music->LoadMusic(4, "music/missing.ogg"));
  musictest::WriteFile("music/empty.ogg", {});
  EXPECT_FALSE(music->LoadMusic(4, "music/empty.ogg"));
  musictest::WriteFile("music/bad.ogg", {'O', 'g', 'g', 'S', 1, 2, 3});
  EXPECT_FALSE(music->LoadMusic(4, "music/bad.ogg"));
  musictest::WriteFile("music/bad.it", {'I', 'M', 'P', 'M', 0, 0});
  EXPECT_FALSE(music->LoadMusic(4, "music/bad.it"));
  // Four good loads and four failed ones leave four channels, so a failed load leaves none behind.
  EXPECT_EQ(bass::ChannelCount(), 4);
  EXPECT_FALSE(music->IsPlaying(4));
}

TEST_F(BassMusicTest, StreamOffsetsAndModuleOrders) {
  musictest::WriteFile("music/tune.mod", musictest::MakeModule());
  auto music = Make();
  ASSERT_TRUE(music->LoadMusic(0, "music/Menu.ogg"));
  ASSERT_TRUE(music->LoadMusic(1, "music/tune.mod"));
  bass::TakeCalls();

  // Each row runs one call and lists exactly what the library must receive, in order. Rows share
  // the two channels, #1 the stream and #2 the module, and run from top to bottom.
  struct Case {
    const char* what;
    std::function<void()> call;
    Calls expected;
  };
  // A stream is started first and then moved to its byte offset. A module is moved first and then
  // played without a restart, which would undo the move. An offset of -1 continues a stream but
  // restarts a module, and leaves the module's flags alone. Flag 4 is the loop: it is in 4 and
  // 33284, and missing from 0 and 512 when a track plays once. The fade-ins send 100 because an
  // earlier PlayMusic row had already brought the track to full volume and a fade starts from the
  // current one.
  const Case cases[] = {
      {"stream, offset 0 restarts",
       [&] { music->PlayMusic(0, 0, false); },
       {"BASS_ChannelSetAttributes(#1,-1,100,-101)", "BASS_ChannelStop(#1)", "BASS_ChannelSetFlags(#1,4)",
        "BASS_ChannelPlay(#1,1)"}},
      {"stream, offset -1 continues",
       [&] { music->FadeIn(0, -1, 0.03, true); },
       {"BASS_ChannelStop(#1)", "BASS_ChannelSetAttributes(#1,-1,100,-101)", "BASS_ChannelSetFlags(#1,0)",
        "BASS_ChannelPlay(#1,0)"}},
      {"stream, positive offset moves",
       [&] { music->PlayMusic(0, 1000, true); },
       {"BASS_ChannelSetAttributes(#1,-1,100,-101)", "BASS_ChannelStop(#1)", "BASS_ChannelSetFlags(#1,0)",
        "BASS_ChannelPlay(#1,1)", "BASS_ChannelSetPosition(#1,1000)"}},
      {"module, order 3",
       [&] { music->PlayMusic(1, 3, false); },
       {"BASS_ChannelSetAttributes(#2,-1,100,-101)", "BASS_ChannelStop(#2)", "BASS_ChannelStop(#2)",
        "BASS_ChannelSetPosition(#2,-2147483645)", "BASS_ChannelSetFlags(#2,33284)", "BASS_ChannelPlay(#2,0)"}},
      {"module fade in, offset -1 restarts",
       [&] { music->FadeIn(1, -1, 0.03, false); },
       {"BASS_ChannelStop(#2)", "BASS_ChannelSetAttributes(#2,-1,100,-101)", "BASS_ChannelPlay(#2,1)"}},
      {"module fade in, order 2, once",
       [&] { music->FadeIn(1, 2, 0.03, true); },
       {"BASS_ChannelStop(#2)", "BASS_ChannelSetAttributes(#2,-1,100,-101)", "BASS_ChannelStop(#2)",
        "BASS_ChannelSetPosition(#2,-2147483646)", "BASS_ChannelSetFlags(#2,512)", "BASS_ChannelPlay(#2,0)"}},
      {"amplify", [&] { music->SetMusicAmplify(1, 0.5); }, {"BASS_MusicSetAttribute(#2,0,50)"}},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(bass::TakeCalls(), c.expected) << c.what;
  }
  // An order is marked by the top bit of a 32-bit number, so order 3 is 0x80000003, or -2147483645
  // when signed. Widening it to 64 bits copies the sign into the upper half.
  EXPECT_EQ(Vireo::BASS_INSTANCE::MusicOrderPosition(3), 0xFFFFFFFF80000003ull);
}

TEST_F(BassMusicTest, PauseAndResumeAllFollowTheChannelStates) {
  auto music = Make();
  for (int id = 0; id < 3; ++id) ASSERT_TRUE(music->LoadMusic(id, "music/Menu.ogg"));
  music->PlayMusic(0, 0, false);
  music->PlayMusic(1, 0, false);
  // Leaves one channel in each state: 0 playing, 1 paused, 2 stopped.
  music->PauseMusic(1);  // paused earlier by hand; 2 stays stopped
  bass::TakeCalls();
  music->PauseAllMusic();
  // Each channel is asked for its state, and only the playing one is paused.
  EXPECT_EQ(bass::TakeCalls(), (Calls{"BASS_ChannelIsActive(#1)", "BASS_ChannelPause(#1)", "BASS_ChannelIsActive(#2)",
                                      "BASS_ChannelIsActive(#3)"}));
  music->ResumeAllMusic();
  // Resuming goes by the channel state alone, so track 1 starts again although it was paused by
  // hand and not by PauseAllMusic. The 0 in the play call continues from where the track stood.
  EXPECT_EQ(bass::TakeCalls(), (Calls{"BASS_ChannelIsActive(#1)", "BASS_ChannelPlay(#1,0)", "BASS_ChannelIsActive(#2)",
                                      "BASS_ChannelPlay(#2,0)", "BASS_ChannelIsActive(#3)"}));
  EXPECT_TRUE(music->IsPlaying(0));
  EXPECT_TRUE(music->IsPlaying(1));
  EXPECT_FALSE(music->IsPlaying(2));
}

// A second load under an id in use keeps the first track playing and frees
// what the second load made, stream or module.
TEST_F(BassMusicTest, DuplicateIdKeepsTheFirstAndUnloadFrees) {
  const musictest::Bytes module = musictest::MakeModule();
  musictest::WriteFile("music/tune.mod", module);
  struct Row {
    const char* second;
    const char* freed;
  };
  // Channel numbers start over with each new back end, so the second load is #2 in both rows. The
  // kind of the second file decides which free function must be called, even though the track that
  // stays is a stream.
  for (const Row& row : {Row{"music/Menu.ogg", "BASS_StreamFree(#2)"}, Row{"music/tune.mod", "BASS_MusicFree(#2)"}}) {
    SCOPED_TRACE(row.second);
    auto music = Make();
    ASSERT_TRUE(music->LoadMusic(0, "music/Menu.ogg"));
    music->PlayMusic(0, 0, false);
    bass::TakeCalls();
    // A duplicate id still counts as success; true does not mean that the new file took the place
    // of the old one.
    EXPECT_TRUE(music->LoadMusic(0, row.second));
    const Calls calls = bass::TakeCalls();
    // One call makes the new channel and the other frees it, with nothing sent to the first track
    // in between.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], row.freed);
    EXPECT_EQ(bass::ChannelCount(), 1);
    EXPECT_TRUE(music->IsPlaying(0));  // the first track plays on

    music->UnloadMusic(0);
    // The channel is stopped before it is freed, since it is still playing.
    EXPECT_EQ(bass::TakeCalls(), (Calls{"BASS_ChannelIsActive(#1)", "BASS_ChannelStop(#1)", "BASS_StreamFree(#1)"}));
    EXPECT_FALSE(music->IsPlaying(0));
    EXPECT_EQ(bass::ChannelCount(), 0);
  }

  auto music = Make();
  for (int id = 0; id < 3; ++id) ASSERT_TRUE(music->LoadMusic(id, "music/Menu.ogg"));
  music->UnloadAllMusic();
  EXPECT_EQ(bass::ChannelCount(), 0);
  music->PlayMusic(1, 0, false);  // forgotten ids do nothing
  EXPECT_FALSE(music->IsPlaying(1));
}

TEST_F(BassMusicTest, CapsAndSilentFadeOut) {
  auto music = Make();
  ASSERT_TRUE(music->LoadMusic(0, "music/Menu.ogg"));
  bass::TakeCalls();
  // The volume goes to 80, and the cap of 0.5 brings it down to 50. At 30 the same cap changes
  // nothing, but the volume is sent again all the same.
  music->SetSongVolume(0, 0.8);
  music->SetSongMaxVolume(0, 0.5);
  music->SetSongVolume(0, 0.3);
  music->SetSongMaxVolume(0, 0.5);
  EXPECT_EQ(bass::TakeCalls(),
            (Calls{"BASS_ChannelSetAttributes(#1,-1,80,-101)", "BASS_ChannelSetAttributes(#1,-1,50,-101)",
                   "BASS_ChannelSetAttributes(#1,-1,30,-101)", "BASS_ChannelSetAttributes(#1,-1,30,-101)"}));
  // FadeOut at exactly 0.0 keeps a running fade in; FadeOutAll does not look.
  music->StopMusic(0);
  music->FadeIn(0, 0, 0.25, false);
  music->FadeOut(0, true, 0.5);
  bass::TakeCalls();
  music->Update();
  // The fade in starts from 0, where StopMusic left the volume, and one step of 0.25 gives 25. Had
  // the fade out taken hold, the track would have stopped here.
  EXPECT_EQ(bass::TakeCalls(), (Calls{"BASS_ChannelSetAttributes(#1,-1,25,-101)"}));
  music->FadeOutAll(true, 0.5);
  music->Update();
  // From 0.25 a step of 0.5 would go below zero, so the volume is held at 0 and the track is
  // stopped, as the first argument asked.
  EXPECT_EQ(bass::TakeCalls(), (Calls{"BASS_ChannelStop(#1)", "BASS_ChannelSetAttributes(#1,-1,0,-101)"}));
}

// The test tone, played from memory through the mixer: looping, paused
// (channel state 3) and resumed (state 1), heard in the offline render.
TEST_F(BassMusicTest, MenuToneStreamsThroughTheMixer) {
  auto music = Make();
  ASSERT_TRUE(music->LoadMusic(0, "music/Menu.ogg"));
  // Turns the #1 of the recorded calls into the real handle, so that the test can ask the library
  // for the state directly.
  const DWORD channel = bass::ChannelHandle(1);
  ASSERT_NE(channel, 0u);
  EXPECT_LT(RenderRms(0.1), 1.0);  // loaded silent and stopped

  music->PlayMusic(0, 0, false);
  const double full = RenderRms(0.3);
  EXPECT_GT(full, 10000.0);
  EXPECT_GT(RenderRms(1.2), 10000.0);  // past the tone's 0.5 seconds: it loops
  EXPECT_EQ(Vireo::gBassDLL->BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);

  music->PauseAllMusic();
  EXPECT_EQ(Vireo::gBassDLL->BASS_ChannelIsActive(channel), BASS_ACTIVE_PAUSED);
  EXPECT_FALSE(music->IsPlaying(0));
  EXPECT_LT(RenderRms(0.2), 1.0);
  music->ResumeAllMusic();
  EXPECT_EQ(Vireo::gBassDLL->BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
  EXPECT_GT(RenderRms(0.2), 10000.0);

  // Track and master volumes scale the mix.
  music->SetSongVolume(0, 0.5);
  // Compared with the level measured at full volume, so the result does not hang on the loudness
  // of the tone. The two volumes multiply: 0.5 here, then 0.5 * 0.5 = 0.25 with the master volume.
  EXPECT_NEAR(RenderRms(0.2) / full, 0.5, 0.03);
  music->SetVolume(0.5);
  EXPECT_NEAR(RenderRms(0.2) / full, 0.25, 0.03);

  // Played once, it ends and stops.
  music->SetVolume(1.0);
  // Offset 0 starts the tone again from its beginning, which the timing below depends on.
  music->PlayMusic(0, 0, true);
  EXPECT_GT(RenderRms(0.4), 10000.0);
  // The 0.4 seconds above leave 0.1 of the 0.5-second tone, a third of this window. RMS goes with
  // the square root of that share, so about 0.58 of the full level is expected, not a third.
  const double ending = RenderRms(0.3);  // 0.1 seconds of tone, then silence
  EXPECT_GT(ending, 5000.0);
  EXPECT_LT(ending, 8000.0);
  EXPECT_LT(RenderRms(0.2), 1.0);
  EXPECT_EQ(Vireo::gBassDLL->BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
  EXPECT_FALSE(music->IsPlaying(0));
}

TEST_F(BassMusicTest, ModulePlaysThroughTheMixer) {
  musictest::WriteFile("music/tune.mod", musictest::MakeModule());
  auto music = Make();
  ASSERT_TRUE(music->LoadMusic(0, "music/tune.mod"));
  music->PlayMusic(0, 0, false);
  EXPECT_GT(RenderRms(0.5), 500.0);
  EXPECT_TRUE(music->IsPlaying(0));
  music->StopAllMusic();
  EXPECT_LT(RenderRms(0.1), 1.0);
  EXPECT_FALSE(music->IsPlaying(0));
}

// --- The binding ---

class BassBindingTest : public ::testing::Test {
 protected:
  // References are freed until the instance is gone, because a test may end with one or more still
  // held, above all when an assertion cuts it short.
  void TearDown() override {
    bass::SetOlderForm(false);
    win32::ShowAllModules();
    while (Vireo::gBassDLL) Vireo::FreeBassDLL();
  }
};

TEST_F(BassBindingTest, FormsSelectTheirEntryPoints) {
  Vireo::LoadBassDLL();
  const Vireo::BASS_INSTANCE* newer = Vireo::gBassDLL;
  // The flag tells which set of entry points is filled. The pointers of the other form are null,
  // so a caller has to look at mVersion2 before it calls Init or MusicLoad.
  EXPECT_TRUE(newer->mVersion2);
  EXPECT_EQ(newer->BASS_Init, nullptr);
  EXPECT_EQ(newer->BASS_MusicLoad, nullptr);
  EXPECT_NE(newer->BASS_Init2, nullptr);
  EXPECT_NE(newer->BASS_MusicLoad2, nullptr);
  EXPECT_NE(newer->BASS_PluginLoad, nullptr);
  EXPECT_NE(newer->BASS_ChannelGetLength, nullptr);
  EXPECT_NE(newer->BASS_ChannelPreBuf, nullptr);
  // Without this the next load would only add a reference and keep the newer form. The pointer in
  // newer is not valid after it.
  Vireo::FreeBassDLL();

  bass::SetOlderForm(true);
  Vireo::LoadBassDLL();
  const Vireo::BASS_INSTANCE* older = Vireo::gBassDLL;
  EXPECT_FALSE(older->mVersion2);
  EXPECT_NE(older->BASS_Init, nullptr);
  EXPECT_NE(older->BASS_MusicLoad, nullptr);
  EXPECT_EQ(older->BASS_Init2, nullptr);
  EXPECT_EQ(older->BASS_MusicLoad2, nullptr);
  EXPECT_EQ(older->BASS_PluginLoad, nullptr);
  EXPECT_EQ(older->BASS_ChannelGetLength, nullptr);
  EXPECT_EQ(older->BASS_ChannelPreBuf, nullptr);
}

TEST_F(BassBindingTest, ReferenceCountsShareOneInstance) {
  Vireo::FreeBassDLL();  // without an instance: nothing, not even the count
  EXPECT_EQ(Vireo::gBassDLLRefCount.load(), 0);
  Vireo::LoadBassDLL();
  Vireo::BASS_INSTANCE* first = Vireo::gBassDLL;
  // A second load adds to the count and returns the same instance, which lives until the matching
  // number of frees.
  Vireo::LoadBassDLL();
  EXPECT_EQ(Vireo::gBassDLL, first);
  EXPECT_EQ(Vireo::gBassDLLRefCount.load(), 2);
  Vireo::FreeBassDLL();
  EXPECT_EQ(Vireo::gBassDLL, first);
  EXPECT_EQ(Vireo::gBassDLLRefCount.load(), 1);
  Vireo::FreeBassDLL();
  EXPECT_EQ(Vireo::gBassDLL, nullptr);
  EXPECT_EQ(Vireo::gBassDLLRefCount.load(), 0);
}

using BassBindingDeathTest = BassBindingTest;

TEST_F(BassBindingDeathTest, MissingPiecesEndTheProcessWithFailure) {
  // This style runs the test binary anew for each death check. A plain fork would copy only the
  // calling thread, which is a risk once audio code has started others.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* hiddenExport;  // null: the whole module
    const char* message;
  };
  // The messages are regular expressions, hence the escaped dots.
  const Case cases[] = {
      {nullptr, "Error: Can't find bass\\.dll\\."},
      {"BASS_GetVersion", "Error: BASS_GetVersion function not found in bass\\.dll"},
      {"BASS_ChannelPlay", "Error: BASS_ChannelPlay function not found in bass\\.dll"},
      {"BASS_ErrorGetCode", "Error: BASS_ErrorGetCode function not found in bass\\.dll"},
  };
  for (const Case& c : cases) {
    // Undoes the hiding of the row before, so that exactly one piece is missing at a time.
    win32::ShowAllModules();
    RegisterBassModule();
    if (c.hiddenExport)
      win32::HideExport("bass.dll", c.hiddenExport, true);
    else
      win32::HideModule("bass.dll", true);
    // The load runs in a child process and ends that one with code 1. The test's own process still
    // has no instance afterwards, so the load at the end of this test is a real one.
    EXPECT_EXIT(Vireo::LoadBassDLL(), ::testing::ExitedWithCode(1), c.message) << c.message;
  }
  win32::ShowAllModules();
  // Each of the two volume functions can stand in for the other, so the failure needs both of them
  // hidden.
  win32::HideExport("bass.dll", "BASS_SetGlobalVolumes", true);
  win32::HideExport("bass.dll", "BASS_SetVolume", true);
  EXPECT_EXIT(Vireo::LoadBassDLL(), ::testing::ExitedWithCode(1),
              "Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass\\.dll");
  // Either one of the two is enough, and the optional entry points may go.
  win32::ShowAllModules();
  win32::HideExport("bass.dll", "BASS_SetGlobalVolumes", true);
  win32::HideExport("bass.dll", "BASS_GetConfig", true);
  Vireo::LoadBassDLL();
  EXPECT_NE(Vireo::gBassDLL, nullptr);
}

}  // namespace

namespace {

// With a real device (SDL's dummy driver in tests) the audio thread mixes
// while the main thread plays and shuts the library down.
TEST(BassDeviceTest, PlaysAndShutsDownOnTheAudioDevice) {
  // Must come before the back end is made, so that its start-up opens a device. The mixer is
  // shared by all tests, and the last line puts it back offline.
  Vireo::AudioMixer::Instance().SetOffline(false);
  musictest::ScratchFolder folder;
  {
    Vireo::BassMusicInterface music(nullptr);
    ASSERT_TRUE(Vireo::AudioMixer::Instance().DeviceOpen());
    ASSERT_TRUE(music.LoadMusic(0, "music/Menu.ogg"));
    music.PlayMusic(0, 0, false);
    // Twenty rounds of at least 5 ms keep the main thread at work for 100 ms or more while the
    // audio thread mixes. The track loops, so it must still be playing afterwards.
    for (int i = 0; i < 20; ++i) {
      music.Update();
      SDL_Delay(5);
    }
    EXPECT_TRUE(music.IsPlaying(0));
  }
  // Destroying the back end at the end of the block closes the device, even though the track was
  // still playing.
  EXPECT_FALSE(Vireo::AudioMixer::Instance().DeviceOpen());
  Vireo::AudioMixer::Instance().SetOffline(true);
}

}  // namespace
