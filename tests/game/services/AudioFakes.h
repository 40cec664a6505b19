#pragma once
// A sound manager whose instances only record what was asked of them and
// play until a test says they have finished, and a music interface that
// records every call as a line of text.

#include <memory>
#include <string>
#include <vector>

#include "framework/audio/MusicInterface.h"
#include "framework/audio/SoundInstance.h"
#include "framework/audio/SoundManager.h"
#include "framework/base/FormatString.h"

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
    mPlaying = true;
    mLooping = looping;
    mAutoRelease = autoRelease;
    return true;
  }
  void Stop() override {
    mPlaying = false;
    mStopped = true;
  }
  bool IsPlaying() override { return mPlaying; }
  bool IsReleased() override { return mReleased; }
  double GetVolume() override { return mVolume; }

  unsigned mId;
  bool mPlaying = false, mLooping = false, mAutoRelease = false, mReleased = false, mStopped = false;
  double mBaseVolume = -1, mVolume = -1;
  int mBasePan = 12345;
};

class FakeSoundManager : public Vireo::SoundManager {
 public:
  bool Initialized() override { return true; }
  int LoadSound(const std::string&) override { return -1; }
  bool LoadSoundInto(unsigned, const std::string&) override { return false; }
  void ReleaseSound(unsigned) override {}
  void SetVolume(double) override {}
  bool SetBaseVolume(unsigned, double) override { return true; }
  bool SetBasePan(unsigned, int) override { return true; }
  Vireo::SoundInstance* GetSoundInstance(unsigned id) override {
    if (mFreeSlots == 0) return nullptr;
    --mFreeSlots;
    mMade.push_back(std::make_unique<FakeInstance>(id));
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
  int mFreeSlots = 96;
  std::vector<std::unique_ptr<FakeInstance>> mMade;
};

class RecordingMusic : public Vireo::MusicInterface {
 public:
  void FadeIn(Vireo::MusicTrackId id, int offset, double speed, bool noLoop) override {
    mCalls.push_back(Vireo::FormatString("FadeIn %d %d %g %d", id, offset, speed, noLoop ? 1 : 0));
  }
  void FadeOutAll(bool stop, double speed) override {
    mCalls.push_back(Vireo::FormatString("FadeOutAll %d %g", stop ? 1 : 0, speed));
  }
  void SetSongVolume(Vireo::MusicTrackId id, double volume) override {
    mTracks.push_back(id);
    mVolumes.push_back(volume);
  }
  std::vector<std::string> mCalls;
  std::vector<int> mTracks;
  std::vector<double> mVolumes;  // every volume sent, in order
};

}  // namespace alembra::test
