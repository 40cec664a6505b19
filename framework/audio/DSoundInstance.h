#pragma once
// A sound instance over DirectSound: a duplicate of the sound's buffer, so
// any number of instances of one sound play at once from the same samples.

#include "framework/audio/SoundInstance.h"
#include "platform/dsound/DSound.h"

namespace Vireo {

class DSoundManager;

class DSoundInstance : public SoundInstance {
 public:
  // Made only by the manager. Without a source buffer the instance plays
  // nothing. When the duplicate cannot be made, Failed() reports it and the
  // manager discards the instance.
  DSoundInstance(DSoundManager* manager, LPDIRECTSOUNDBUFFER sourceBuffer);
  ~DSoundInstance() override;

  void Release() override;
  void SetBaseVolume(double volume) override;
  void SetBasePan(int pan) override;
  void AdjustPitch(double semitones) override;
  void SetVolume(double volume) override;
  void SetPan(int pan) override;
  bool Play(bool looping, bool autoRelease) override;
  void Stop() override;
  bool IsPlaying() override;
  bool IsReleased() override;
  double GetVolume() override;

  void ApplyVolume();
  void ApplyPan();
  bool GetAutoRelease() const { return mAutoRelease; }
  void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }
  bool Failed() const { return mFailed; }
  LPDIRECTSOUNDBUFFER GetBuffer() const { return mBuffer; }

  // Linear volume to hundredths of a decibel: (log10(9v + 1) - 1) x 2333,
  // truncated; below -2000 (and for volumes with no logarithm) silence.
  static int VolumeToDB(double volume);

 private:
  DSoundManager* mManager;
  LPDIRECTSOUNDBUFFER mSourceBuffer;  // not owned; used only to make the duplicate
  LPDIRECTSOUNDBUFFER mBuffer = nullptr;
  bool mAutoRelease = false;
  bool mHasPlayed = false;
  bool mReleased = false;
  bool mFailed = false;
  int mBasePan = 0;
  double mBaseVolume = 1.0;
  int mPan = 0;
  double mVolume = 1.0;
  DWORD mBaseFrequency = 44100;
};

}  // namespace Vireo
