/*
 * Plays a PcmSource through the mixer at the mixer's own rate. Fetch refills a buffer from the
 * source and hands out single stereo frames; MixInto steps between the current and next frame and
 * adds the blended result to the mix. Seeking resets that state so no old frames are heard.
 * Callers and the audio thread share the voice and rely on the mixer lock.
 */
#include "platform/bass/PcmVoice.h"

namespace Vireo {

namespace {
// Positions are fixed point with 32 fraction bits: a source at half the mixer's rate has a step of
// 0x80000000.
constexpr std::uint64_t kOne = std::uint64_t{1} << 32;
constexpr float kFraction = 1.0f / 4294967296.0f;
constexpr long kBufferFrames = 1024;
}  // namespace

PcmVoice::PcmVoice(std::unique_ptr<PcmSource> source)
    : mSource(std::move(source)),
      mBuffer(static_cast<std::size_t>(kBufferFrames) * 2),
      mStep((static_cast<std::uint64_t>(mSource->Rate()) << 32) / AudioMixer::kRate) {}

PcmVoice::~PcmVoice() = default;

void PcmVoice::Start() {
  mEnded = false;
  // mActive keeps the voice from being added to the mixer twice.
  if (!mActive) {
    AudioMixer::Instance().AddVoice(this);
    mActive = true;
  }
}

void PcmVoice::Halt() {
  if (mActive) {
    AudioMixer::Instance().RemoveVoice(this);
    mActive = false;
  }
}

void PcmVoice::SetLooping(bool loop) {
  mLoop = loop;
  // Other sources are looped by Fetch.
  if (mSource->LoopsItself()) mSource->SetLooping(loop);
}

void PcmVoice::ResetInterpolation() {
  mBufferFrames = mBufferPos = 0;
  mFrac = 0;
  mPrimed = false;
  mEnded = false;
}

bool PcmVoice::Seek(std::uint64_t frame) {
  ResetInterpolation();
  return mSource->SeekFrame(frame);
}

bool PcmVoice::SeekOrder(int order, int row) {
  ResetInterpolation();
  return mSource->SeekOrder(order, row);
}

// The next source frame as a stereo pair; false at the end (after looping
// back once when the voice loops by itself).
bool PcmVoice::Fetch(float& left, float& right) {
  if (mBufferPos >= mBufferFrames) {
    mBufferPos = 0;
    mBufferFrames = mSource->Read(mBuffer.data(), kBufferFrames);
    // Rewinding the source directly, not through Seek, keeps the interpolation, so the last frame
    // blends into the first.
    if (mBufferFrames <= 0 && mLoop && !mSource->LoopsItself() && mSource->SeekFrame(0))
      mBufferFrames = mSource->Read(mBuffer.data(), kBufferFrames);
    if (mBufferFrames <= 0) {
      mBufferFrames = 0;
      return false;
    }
  }
  if (mSource->Channels() == 2) {
    left = mBuffer[2 * mBufferPos];
    right = mBuffer[2 * mBufferPos + 1];
  } else {
    left = right = mBuffer[mBufferPos];
  }
  ++mBufferPos;
  return true;
}

bool PcmVoice::MixInto(float* mix, int frames) {
  if (!mPrimed) {
    if (!Fetch(mCur[0], mCur[1])) {
      mEnded = true;
      mActive = false;
      return false;
    }
    if (!Fetch(mNext[0], mNext[1])) {
      // A source of one frame blends with itself.
      mNext[0] = mCur[0];
      mNext[1] = mCur[1];
    }
    mPrimed = true;
  }
  const float gain = mGain;
  for (int i = 0; i < frames; ++i) {
    // Runs more than once when the source's rate is over twice the mixer's.
    while (mFrac >= kOne) {
      mFrac -= kOne;
      mCur[0] = mNext[0];
      mCur[1] = mNext[1];
      if (!Fetch(mNext[0], mNext[1])) {
        // The last frame has been played: the voice is done.
        mEnded = true;
        // Cleared without RemoveVoice, so a later Start adds the voice again.
        mActive = false;
        mPrimed = false;
        return false;
      }
    }
    const float t = static_cast<float>(mFrac & 0xFFFFFFFFu) * kFraction;
    mix[2 * i] += (mCur[0] + (mNext[0] - mCur[0]) * t) * gain;
    mix[2 * i + 1] += (mCur[1] + (mNext[1] - mCur[1]) * t) * gain;
    mFrac += mStep;
  }
  return true;
}

}  // namespace Vireo
