#pragma once
// A sound manager for the game's tests: its instances only record what was
// asked of them and play until a test says they have finished (or, broken,
// refuse to play); it records the sounds loaded and released, and hands out
// a limited number of instances (none at all when the slots are 0).

#include <memory>
#include <string>
#include <vector>

#include "framework/audio/SoundInstance.h"
#include "framework/audio/SoundManager.h"

namespace alembra::test {

class FakeInstance : public Vireo::SoundInstance {
 public:
  explicit FakeInstance(unsigned id) : mId(id) {}
  void Release() override { mReleased = true; }
  void SetBaseVolume(double volume) override { mBaseVolume = volume; }
  void SetBasePan(int pan) override { mBasePan = pan; }
  void AdjustPitch(double) override {}
  void SetVolume(double volume) override { mVolume = volume; }
  void SetPan(int) override {}
  bool Play(bool looping, bool autoRelease) override {
    if (mBroken) return false;
    mPlaying = true;
    mLooping = looping;
    mAutoRelease = autoRelease;
    return true;
  }
  void Stop() override {
    mPlaying = false;
    mStopped = true;
  }
  // A released instance plays no more.
  bool IsPlaying() override { return mPlaying && !mReleased; }
  bool IsReleased() override { return mReleased; }
  double GetVolume() override { return mVolume; }

  unsigned mId;
  bool mBroken = false;
  bool mPlaying = false, mLooping = false, mAutoRelease = false, mReleased = false, mStopped = false;
  double mBaseVolume = -1, mVolume = -1;
  int mBasePan = 12345;
};

class FakeSoundManager : public Vireo::SoundManager {
 public:
  bool Initialized() override { return true; }
  int LoadSound(const std::string& name) override {
    mLoaded.push_back(name);
    return mLoadId;
  }
  bool LoadSoundInto(unsigned, const std::string&) override { return false; }
  void ReleaseSound(unsigned id) override { mReleasedIds.push_back(static_cast<int>(id)); }
  void SetVolume(double) override {}
  bool SetBaseVolume(unsigned, double) override { return true; }
  bool SetBasePan(unsigned, int) override { return true; }
  Vireo::SoundInstance* GetSoundInstance(unsigned id) override {
    if (mFreeSlots == 0) return nullptr;
    --mFreeSlots;
    mMade.push_back(std::make_unique<FakeInstance>(id));
    mMade.back()->mBroken = mBrokenInstances;
    return mMade.back().get();
  }
  void ReleaseSounds() override {}
  void ReleaseInstances() override {}
  double GetMasterVolume() override { return 1; }
  void SetMasterVolume(double) override {}
  void Flush() override {}
  void SetCooperativeWindow(HWND, bool) override {}
  void StopAllSounds() override {}
  int GetFreeSoundId() override { return 0; }
  int GetNumSounds() override { return 0; }
  std::uint32_t GetSoundByteSize(unsigned) override { return 0; }

  FakeInstance* Last() { return mMade.empty() ? nullptr : mMade.back().get(); }
  static constexpr int kSlots = 96;
  int mFreeSlots = kSlots;
  int mLoadId = -1;               // what LoadSound answers: -1, the load failed
  bool mBrokenInstances = false;  // instances made from now on refuse to play
  std::vector<std::string> mLoaded;
  std::vector<int> mReleasedIds;
  std::vector<std::unique_ptr<FakeInstance>> mMade;
};

}  // namespace alembra::test
