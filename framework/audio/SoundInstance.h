#pragma once
// One play of a loaded sound. The sound manager makes and owns every
// instance; callers never delete one: they call Release, or play it with
// auto-release so that it releases itself when it has finished.

namespace Vireo {

class SoundInstance {
 public:
  virtual ~SoundInstance() = default;
  virtual void Release() = 0;
  virtual void SetBaseVolume(double volume) = 0;
  virtual void SetBasePan(int pan) = 0;
  virtual void AdjustPitch(double semitones) = 0;
  virtual void SetVolume(double volume) = 0;
  virtual void SetPan(int pan) = 0;
  virtual bool Play(bool looping, bool autoRelease) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() = 0;
  virtual bool IsReleased() = 0;
  virtual double GetVolume() = 0;
};

}  // namespace Vireo
