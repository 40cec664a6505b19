#include <atomic>
#include <cmath>
#include <thread>

#include "framework/audio/DSoundInstance.h"
#include "platform/dsound/DirectSoundBuffer.h"
#include "platform/win32/ModuleTable.h"
#include "tests/framework/audio/AudioTestSupport.h"

namespace {

using namespace audiotest;
using Vireo::DSoundInstance;
using Vireo::SoundInstance;

// A 44,100 Hz 16-bit mono sound of `frames` frames of a ramp.
Bytes RampWav(int frames) {
  Bytes data;
  for (int i = 0; i < frames; ++i) PutU16(data, static_cast<std::uint16_t>(100 + i));
  return Riff({{"fmt ", FmtBody(1, 1, 44100, 16)}, {"data", data}});
}

LPDIRECTSOUNDBUFFER BufferOf(SoundInstance* instance) { return static_cast<DSoundInstance*>(instance)->GetBuffer(); }

LONG VolumeOf(SoundInstance* instance) {
  LONG v = 1;
  BufferOf(instance)->GetVolume(&v);
  return v;
}

class DSoundManagerTest : public AudioTest {
 protected:
  unsigned LoadRamp(const std::string& name, int frames = 64) {
    WriteFile(name + ".wav", RampWav(frames));
    return static_cast<unsigned>(Manager().LoadSound(name));
  }
};

TEST_F(DSoundManagerTest, IdsByNameCountDownAndFreeIdsCountUp) {
  auto& m = Manager();
  ASSERT_TRUE(m.Initialized());
  ASSERT_NE(m.GetPrimaryBuffer(), nullptr);
  WAVEFORMATEX primary{};
  m.GetPrimaryBuffer()->GetFormat(&primary, sizeof primary, nullptr);
  EXPECT_EQ(primary.nSamplesPerSec, 44100u);
  EXPECT_EQ(primary.nChannels, 2);
  EXPECT_EQ(primary.wBitsPerSample, 16);

  EXPECT_EQ(m.GetFreeSoundId(), 0);
  EXPECT_EQ(LoadRamp("click"), 255u);
  EXPECT_EQ(LoadRamp("Click"), 254u);  // names compare with case
  EXPECT_EQ(LoadRamp("pop"), 253u);
  EXPECT_EQ(m.LoadSound("click"), 255);  // already loaded: nothing is loaded again
  EXPECT_EQ(m.GetNumSounds(), 3);
  EXPECT_EQ(m.GetFreeSoundId(), 0);
  EXPECT_EQ(m.GetSoundByteSize(255), 128u);

  // A failed name keeps its id but the id stays free.
  EXPECT_EQ(m.LoadSound("missing"), -1);
  EXPECT_EQ(m.GetSourceName(252), "missing");
  EXPECT_EQ(m.LoadSound("missing"), 252);
  EXPECT_EQ(m.GetSoundInstance(252), nullptr);
  EXPECT_EQ(LoadRamp("later"), 252u);

  m.ReleaseSound(255);
  EXPECT_EQ(m.GetSourceName(255), "");
  EXPECT_EQ(m.GetSoundByteSize(255), 128u);  // kept after the release
  EXPECT_EQ(m.GetNumSounds(), 3);
}

TEST_F(DSoundManagerTest, IdsOutOfRangeAreRejected) {
  auto& m = Manager();
  for (unsigned id : {256u, static_cast<unsigned>(-1)}) {
    EXPECT_EQ(m.GetSoundInstance(id), nullptr);
    EXPECT_FALSE(m.SetBaseVolume(id, 0.5));
    EXPECT_FALSE(m.SetBasePan(id, 100));
    EXPECT_FALSE(m.LoadSoundInto(id, "x"));
    EXPECT_EQ(m.GetSoundByteSize(id), 0u);
    m.ReleaseSound(id);
  }
  EXPECT_TRUE(m.SetBaseVolume(255, 0.5));
}

// 96 instances play at once from one sound; the 97th is refused until one is
// released, and that slot is reused at once, without a sweep.
TEST_F(DSoundManagerTest, NinetySixInstancesThenTheNextIsRefused) {
  auto& m = Manager();
  Bytes loud;
  for (int i = 0; i < 4000; ++i) PutU16(loud, 20000);
  WriteFile("loud.wav", Riff({{"fmt ", FmtBody(1, 1, 44100, 16)}, {"data", loud}}));
  const unsigned id = static_cast<unsigned>(m.LoadSound("loud"));
  std::vector<SoundInstance*> held;
  for (int i = 0; i < 96; ++i) {
    SoundInstance* s = m.GetSoundInstance(id);
    ASSERT_NE(s, nullptr) << i;
    s->SetPan((i % 9 - 4) * 2000);
    s->AdjustPitch((i % 13) - 6);
    ASSERT_TRUE(s->Play(i % 2 == 0, false));
    held.push_back(s);
  }
  EXPECT_EQ(m.GetSoundInstance(id), nullptr);
  const auto out = Render(8000);
  EXPECT_EQ(out[0], 32767);  // saturated, not wrapped around
  EXPECT_EQ(out[1], 32767);
  held[40]->Release();
  SoundInstance* again = m.GetSoundInstance(id);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(m.GetSoundInstance(id), nullptr);
  // A finished auto-release play frees its slot too.
  ASSERT_TRUE(again->Play(false, true));
  EXPECT_FALSE(again->IsReleased());
  Render(4001);
  EXPECT_NE(m.GetSoundInstance(id), nullptr);
}

// The full sweep runs only when strictly more than 1000 ms passed since the
// last one, across the wrap of the tick counter. It is seen in the number of
// duplicate buffers still alive.
TEST_F(DSoundManagerTest, SweepRunsAfterMoreThanASecondAcrossTheWrap) {
  auto& m = Manager();
  const unsigned id = LoadRamp("tone");
  const int base = Vireo::DirectSoundBuffer::LiveCount();
  // Slot 0 held, slots 1 and 2 released. A request reuses slot 1 by itself;
  // only a sweep also deletes the instance in slot 2.
  auto rebuild = [&] {
    m.ReleaseInstances();
    SoundInstance* held = m.GetSoundInstance(id);
    SoundInstance* first = m.GetSoundInstance(id);
    SoundInstance* second = m.GetSoundInstance(id);
    ASSERT_TRUE(held && first && second);
    first->Release();
    second->Release();
  };
  struct Step {
    DWORD tick;
    int liveAfter;  // duplicates alive after the request: 2 after a sweep
  };
  const Step steps[] = {{1000, 3}, {1001, 2}, {0xFFFFFF00u, 2}, {100, 3}, {0x400, 2}};
  frame.tick = 500;
  for (const Step& s : steps) {
    rebuild();  // at the previous step's tick, so no sweep runs here
    frame.tick = s.tick;
    ASSERT_NE(m.GetSoundInstance(id), nullptr);
    EXPECT_EQ(Vireo::DirectSoundBuffer::LiveCount() - base, s.liveAfter) << "tick " << s.tick;
  }
}

TEST_F(DSoundManagerTest, WithoutADeviceEveryRequestSucceedsSilently) {
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "DirectSoundCreate missing" : "no window");
    frame.hideDirectSound = hidden;
    Vireo::DSoundManager m(hidden ? kWindow : nullptr, false, &frame);
    EXPECT_FALSE(m.Initialized());
    EXPECT_EQ(m.LoadSound("anything"), 255);
    EXPECT_EQ(m.LoadSound("other"), 255);
    EXPECT_EQ(m.GetFreeSoundId(), 0);
    EXPECT_TRUE(m.LoadSoundInto(3, "x"));
    SoundInstance* s = m.GetSoundInstance(255);
    ASSERT_NE(s, nullptr);
    s->SetVolume(0.5);
    EXPECT_EQ(s->GetVolume(), 0.5);
    EXPECT_FALSE(s->Play(false, true));
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsReleased());
  }
}

// The entry point comes from the module table: hidden there, no device.
TEST_F(DSoundManagerTest, DirectSoundCreateComesFromTheModuleTable) {
  win32::HideExport("dsound.dll", "DirectSoundCreate", true);
  Vireo::DSoundManager hidden(kWindow, false, &frame);
  win32::ShowAllModules();
  EXPECT_FALSE(hidden.Initialized());
  Vireo::DSoundManager shown(kWindow, false, &frame);
  EXPECT_TRUE(shown.Initialized());
}

TEST_F(DSoundManagerTest, VolumeToDBCurve) {
  const std::pair<double, int> cases[] = {{1.0, 0},        {0.5, -605},    {0.25, -1138},  {0.1, -1682},
                                          {1.5, 376},      {0.425, -738},  {0.0, -10000},  {0.043, -10000},
                                          {0.0431, -2000}, {-1.0, -10000}, {1e300, 699793}};
  for (auto [v, db] : cases) EXPECT_EQ(DSoundInstance::VolumeToDB(v), db) << v;
}

TEST_F(DSoundManagerTest, InstanceVolumePanAndPitchReachTheBuffer) {
  auto& m = Manager();
  const unsigned id = LoadRamp("tone");
  m.SetBaseVolume(id, 0.5);
  m.SetBasePan(id, 8000);
  m.SetVolume(0.85);
  SoundInstance* s = m.GetSoundInstance(id);
  ASSERT_NE(s, nullptr);
  s->SetVolume(1.0);
  EXPECT_EQ(VolumeOf(s), -738);
  EXPECT_EQ(s->GetVolume(), 1.0);
  s->SetVolume(0.0);
  EXPECT_EQ(VolumeOf(s), -10000);
  s->SetVolume(1.0);
  m.SetVolume(0.5);  // reaches instances already made
  EXPECT_EQ(VolumeOf(s), DSoundInstance::VolumeToDB(0.25));
  m.SetBaseVolume(id, 1.0);  // does not
  EXPECT_EQ(VolumeOf(s), DSoundInstance::VolumeToDB(0.25));
  m.SetVolume(1.0);
  s->SetBaseVolume(1.5);  // +376 lies outside DirectSound's range: refused, old value kept
  EXPECT_EQ(VolumeOf(s), DSoundInstance::VolumeToDB(0.5));

  LONG pan = 0;
  s->SetPan(-3000);
  BufferOf(s)->GetPan(&pan);
  EXPECT_EQ(pan, 5000);
  s->SetPan(5000);  // 13000 is passed on unclamped and refused
  BufferOf(s)->GetPan(&pan);
  EXPECT_EQ(pan, 5000);

  const std::pair<double, DWORD> pitches[] = {{12, 88200},  {-12, 22050}, {0, 44100},
                                              {24, 100000}, {-120, 100},  {-100, 136}};
  for (auto [semitones, hz] : pitches) {
    s->AdjustPitch(semitones);
    DWORD f = 0;
    BufferOf(s)->GetFrequency(&f);
    EXPECT_EQ(f, hz) << semitones;
  }
}

TEST_F(DSoundManagerTest, PlayRestartsAndStopAllKeepsAutoRelease) {
  auto& m = Manager();
  const unsigned id = LoadRamp("tone", 1000);
  SoundInstance* once = m.GetSoundInstance(id);
  SoundInstance* kept = m.GetSoundInstance(id);
  ASSERT_TRUE(once->Play(false, true));
  Render(10);
  ASSERT_TRUE(once->Play(false, true));  // from the start again
  EXPECT_EQ(Render(1)[0], 100);
  ASSERT_TRUE(kept->Play(true, false));
  m.StopAllSounds();
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_FALSE(kept->IsPlaying());
  EXPECT_TRUE(once->IsReleased());
  EXPECT_FALSE(kept->IsReleased());
  // Stop on its own clears auto-release: the caller keeps the instance.
  ASSERT_TRUE(kept->Play(false, true));
  kept->Stop();
  EXPECT_FALSE(kept->IsReleased());
}

// The game releases a voice's id right after making its instance; the
// instance plays on from the shared samples.
TEST_F(DSoundManagerTest, ReleasedSoundPlaysOnInItsInstances) {
  auto& m = Manager();
  const unsigned id = LoadRamp("voice", 8);
  SoundInstance* s = m.GetSoundInstance(id);
  m.ReleaseSound(id);
  EXPECT_EQ(m.GetSourceBuffer(id), nullptr);
  ASSERT_TRUE(s->Play(false, false));
  const auto out = Render(9);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[14], 107);
  EXPECT_EQ(out[16], 0);
}

// A failed duplication loses only that one play.
TEST_F(DSoundManagerTest, FailedDuplicationFailsOnlyThatInstance) {
  auto& m = Manager();
  const unsigned id = LoadRamp("tone");
  GetDirectSoundFaults().duplicate = DSERR_OUTOFMEMORY;
  EXPECT_EQ(m.GetSoundInstance(id), nullptr);
  GetDirectSoundFaults().duplicate = 0;
  SoundInstance* s = m.GetSoundInstance(id);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->Play(false, false));
}

TEST_F(DSoundManagerTest, RefusedPriorityLevelLeavesNoPrimaryBuffer) {
  GetDirectSoundFaults().priorityLevel = DSERR_ALLOCATED;
  auto& m = Manager();
  GetDirectSoundFaults().priorityLevel = 0;
  EXPECT_TRUE(m.Initialized());
  EXPECT_EQ(m.GetPrimaryBuffer(), nullptr);
  EXPECT_EQ(LoadRamp("tone"), 255u);  // the normal level still plays
  m.SetCooperativeWindow(kWindow, true);
}

TEST_F(DSoundManagerTest, MasterVolumeIsTheMixerGain) {
  auto& m = Manager();
  m.SetMasterVolume(0.5);
  EXPECT_DOUBLE_EQ(m.GetMasterVolume(), 32767 / 65535.0);
  EXPECT_NEAR(Vireo::AudioMixer::Instance().GetMasterGain(), 0.5, 1e-4);
  m.SetMasterVolume(-2.0);
  EXPECT_EQ(m.GetMasterVolume(), 0.0);
  m.SetMasterVolume(std::nan(""));
  EXPECT_EQ(m.GetMasterVolume(), 0.0);
  m.SetMasterVolume(3.0);
  EXPECT_DOUBLE_EQ(m.GetMasterVolume(), 1.0);
}

// The loading thread loads into free ids while the main thread loads by
// name, plays and mixes; every id ends up with exactly one sound.
TEST_F(DSoundManagerTest, LoadingThreadAndMainThreadShareTheTables) {
  auto& m = Manager();
  WriteFile("shared.wav", RampWav(256));
  std::atomic<bool> done{false};
  std::thread loader([&] {
    for (int i = 0; i < 100; ++i) {
      const int id = m.GetFreeSoundId();
      if (id < 0) break;
      m.LoadSoundInto(static_cast<unsigned>(id), "shared");
      m.SetBaseVolume(static_cast<unsigned>(id), 0.8);
    }
    done = true;
  });
  std::thread mixer([&] {
    while (!done) Render(256);
  });
  int named = 0;
  while (!done) {
    if (m.LoadSound("n" + std::to_string(named)) >= 0) ++named;
    if (SoundInstance* s = m.GetSoundInstance(0)) s->Play(false, true);
  }
  loader.join();
  mixer.join();
  EXPECT_EQ(m.GetNumSounds(), 100);  // the named ones have no file
  EXPECT_EQ(m.GetFreeSoundId(), 100);
}

}  // namespace
