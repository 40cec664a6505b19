#include "platform/audio/PcmVoice.h"

#include <algorithm>

namespace Vireo {

namespace {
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

// The last frame has been played: the voice is done.
void PcmVoice::Finish() {
  mEnded = true;
  mActive = false;
  mPrimed = false;
}

// The walk of MixInto for a source at the device's rate: the fraction stays
// 0, so every output frame is one source frame as it stands, and each step
// moves on by one. Steps that find their frames in the buffer go as one run;
// a step that needs a refill (or finds the end) goes through Fetch.
bool PcmVoice::MixAtDeviceRate(float* mix, int frames) {
  const float gain = mGain;
  const bool stereo = mSource->Channels() == 2;
  int i = 0;
  if (mFrac < kOne && i < frames) {
    // Right after priming the current frame is due before any step.
    mix[0] += mCur[0] * gain;
    mix[1] += mCur[1] * gain;
    mFrac += kOne;
    ++i;
  }
  while (i < frames) {
    const long avail = mBufferFrames - mBufferPos;
    if (avail <= 0) {
      mCur[0] = mNext[0];
      mCur[1] = mNext[1];
      if (!Fetch(mNext[0], mNext[1])) {
        mFrac -= kOne;
        Finish();
        return false;
      }
      mix[2 * i] += mCur[0] * gain;
      mix[2 * i + 1] += mCur[1] * gain;
      ++i;
      continue;
    }
    // Step 0 plays the frame ahead (mNext), step k the buffer's frame k - 1.
    const int n = static_cast<int>(std::min<long>(frames - i, avail));
    const std::int16_t* b = mBuffer.data() + (stereo ? 2 : 1) * mBufferPos;
    mix[2 * i] += mNext[0] * gain;
    mix[2 * i + 1] += mNext[1] * gain;
    float* m = mix + 2 * (i + 1);
    if (stereo) {
      for (int k = 0; k + 1 < n; ++k) {
        m[2 * k] += static_cast<float>(b[2 * k]) * gain;
        m[2 * k + 1] += static_cast<float>(b[2 * k + 1]) * gain;
      }
    } else {
      for (int k = 0; k + 1 < n; ++k) {
        const float v = static_cast<float>(b[k]) * gain;
        m[2 * k] += v;
        m[2 * k + 1] += v;
      }
    }
    if (n > 1) {
      mCur[0] = stereo ? b[2 * (n - 2)] : b[n - 2];
      mCur[1] = stereo ? b[2 * (n - 2) + 1] : b[n - 2];
    } else {
      mCur[0] = mNext[0];
      mCur[1] = mNext[1];
    }
    mNext[0] = stereo ? b[2 * (n - 1)] : b[n - 1];
    mNext[1] = stereo ? b[2 * (n - 1) + 1] : b[n - 1];
    mBufferPos += n;
    i += n;
  }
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
      mNext[0] = mCur[0];
      mNext[1] = mCur[1];
    }
    mPrimed = true;
  }
  if (mStep == kOne && (mFrac & 0xFFFFFFFFu) == 0) return MixAtDeviceRate(mix, frames);
  const float gain = mGain;
  for (int i = 0; i < frames; ++i) {
    while (mFrac >= kOne) {
      mFrac -= kOne;
      mCur[0] = mNext[0];
      mCur[1] = mNext[1];
      if (!Fetch(mNext[0], mNext[1])) {
        Finish();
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
