#pragma once
// A mixer voice that plays a decoded source: converts it to the mixer's
// 44,100 Hz stereo by linear interpolation (a source at that rate is copied
// in runs, as the interpolation leaves its frames unchanged), loops it (itself, or through the
// source for modules) and scales it by one gain. Its state changes under
// the mixer lock, as the mixer reads it on the audio thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/PcmSource.h"

namespace Vireo {

class PcmVoice : public MixerVoice {
 public:
  explicit PcmVoice(std::unique_ptr<PcmSource> source);
  ~PcmVoice() override;

  // All of these with the mixer lock held.
  void Start();  // joins the mix from where the source stands
  void Halt();   // leaves the mix, keeping the position
  bool Active() const { return mActive; }
  void SetLooping(bool loop);
  bool Looping() const { return mLoop; }
  void SetGain(float gain) { mGain = gain; }
  // Back to the first frame, or to a frame of the source.
  bool Rewind() { return Seek(0); }
  bool Seek(std::uint64_t frame);
  bool SeekOrder(int order, int row);
  // Set once the source ran out without looping.
  bool Ended() const { return mEnded; }
  PcmSource& Source() { return *mSource; }

  bool MixInto(float* mix, int frames) override;

 private:
  bool Fetch(float& left, float& right);
  bool MixAtDeviceRate(float* mix, int frames);
  void Finish();
  void ResetInterpolation();

  std::unique_ptr<PcmSource> mSource;
  std::vector<std::int16_t> mBuffer;
  long mBufferFrames = 0;
  long mBufferPos = 0;
  std::uint64_t mStep;
  std::uint64_t mFrac = 0;
  float mCur[2] = {0, 0};
  float mNext[2] = {0, 0};
  bool mPrimed = false;
  bool mActive = false;  // in the mixer's voice list
  bool mLoop = false;
  bool mEnded = false;
  float mGain = 1.0f;
};

}  // namespace Vireo
