#include "framework/audio/DSoundInstance.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "framework/audio/DSoundManager.h"
#include "framework/base/DirectXErrorString.h"
#include "platform/win32/DebugOutput.h"

namespace Vireo {

DSoundInstance::DSoundInstance(DSoundManager* manager, LPDIRECTSOUNDBUFFER sourceBuffer)
    : mManager(manager), mSourceBuffer(sourceBuffer) {
  if (mSourceBuffer) {
    const HRESULT hr = mManager->GetDirectSound()->DuplicateSoundBuffer(mSourceBuffer, &mBuffer);
    if (FAILED(hr) || !mBuffer) {
      // Only this play is lost; the program goes on.
      OutputDebugStringA(("DuplicateSoundBuffer failed: " + GetDirectXErrorString(hr) + "\n").c_str());
      mBuffer = nullptr;
      mFailed = true;
      return;
    }
    mBuffer->GetFrequency(&mBaseFrequency);
  }
  ApplyVolume();
}

DSoundInstance::~DSoundInstance() {
  if (mBuffer) mBuffer->Release();
}

int DSoundInstance::VolumeToDB(double volume) {
  const double a = (std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0;
  if (std::isnan(a) || a <= -2001.0) return DSBVOLUME_MIN;
  if (a >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(a);
}

void DSoundInstance::ApplyVolume() {
  if (!mBuffer) return;
  mBuffer->SetVolume(VolumeToDB(mBaseVolume * mVolume * mManager->GetVolume()));
}

void DSoundInstance::ApplyPan() {
  if (!mBuffer) return;
  // The sum is not clamped into the pan range; DirectSound refuses what lies
  // outside it. Only the 32-bit overflow is kept away.
  const std::int64_t pan = static_cast<std::int64_t>(mBasePan) + mPan;
  mBuffer->SetPan(static_cast<LONG>(std::clamp<std::int64_t>(pan, INT32_MIN, INT32_MAX)));
}

void DSoundInstance::Release() {
  Stop();
  mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume) {
  mBaseVolume = volume;
  ApplyVolume();
}

void DSoundInstance::SetBasePan(int pan) {
  mBasePan = pan;
  ApplyPan();
}

void DSoundInstance::SetVolume(double volume) {
  mVolume = volume;
  ApplyVolume();
}

void DSoundInstance::SetPan(int pan) {
  mPan = pan;
  ApplyPan();
}

void DSoundInstance::AdjustPitch(double semitones) {
  if (!mBuffer) return;
  double f = mBaseFrequency * std::pow(1.0594630943592953, semitones);
  if (std::isnan(f)) f = mBaseFrequency;
  f = std::clamp(f, 100.0, 100000.0);
  // Whole octaves should be exact, but the power of the rounded twelfth root
  // lands a hair off (-12 gives 22049.99999999999 for 44,100 Hz): truncate
  // after a nudge far below one hertz.
  mBuffer->SetFrequency(static_cast<DWORD>(f + 1e-6));
}

bool DSoundInstance::Play(bool looping, bool autoRelease) {
  Stop();
  mHasPlayed = true;
  mAutoRelease = autoRelease;
  if (!mBuffer) return false;
  return SUCCEEDED(mBuffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

void DSoundInstance::Stop() {
  if (!mBuffer) return;
  mBuffer->Stop();
  mBuffer->SetCurrentPosition(0);
  mAutoRelease = false;
}

bool DSoundInstance::IsPlaying() {
  if (!mHasPlayed || !mBuffer) return false;
  DWORD status = 0;
  if (FAILED(mBuffer->GetStatus(&status))) return false;
  return (status & DSBSTATUS_PLAYING) != 0;
}

bool DSoundInstance::IsReleased() {
  if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying()) Release();
  return mReleased;
}

double DSoundInstance::GetVolume() { return mVolume; }

}  // namespace Vireo
