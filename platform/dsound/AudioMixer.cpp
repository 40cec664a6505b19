/*
 * Mixes the listed voices into signed 16-bit sound that SDL pulls through a callback. Render sums
 * them in a float buffer under the mutex, then scales, rounds and clips the result. OpenDevice and
 * CloseDevice count users, so one device serves them all; offline, neither touches SDL.
 */
#include "platform/dsound/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Vireo {

namespace {
constexpr int kChunkFrames = 512;
}

AudioMixer& AudioMixer::Instance() {
  static AudioMixer mixer;
  return mixer;
}

void AudioMixer::AddVoice(MixerVoice* voice) {
  if (std::find(mVoices.begin(), mVoices.end(), voice) == mVoices.end()) mVoices.push_back(voice);
}

void AudioMixer::RemoveVoice(MixerVoice* voice) {
  auto it = std::find(mVoices.begin(), mVoices.end(), voice);
  if (it != mVoices.end()) {
    *it = mVoices.back();
    // The last voice fills the gap; order is free to change because voices are summed.
    mVoices.pop_back();
  }
}

int AudioMixer::VoiceCount() {
  std::lock_guard lock(mMutex);
  return static_cast<int>(mVoices.size());
}

void AudioMixer::Render(std::int16_t* out, int frames) {
  std::lock_guard lock(mMutex);
  mScratch.resize(kChunkFrames * kChannels);
  float* mix = mScratch.data();
  const float gain = GetMasterGain();
  while (frames > 0) {
    // A request for 1200 frames is mixed as 512, 512 and 176.
    const int n = std::min(frames, kChunkFrames);
    std::fill(mix, mix + n * kChannels, 0.0f);
    for (std::size_t i = 0; i < mVoices.size();) {
      if (mVoices[i]->MixInto(mix, n)) {
        ++i;
      } else {
        // A voice that returns false leaves the list but is not deleted. The index stays put so
        // that the voice moved here is still mixed into this chunk.
        mVoices[i] = mVoices.back();
        mVoices.pop_back();
      }
    }
    for (int i = 0; i < n * kChannels; ++i) {
      const float v = std::nearbyint(mix[i] * gain);
      // Clipping comes after the sum and gain: 40000 becomes 32767 rather than wrapping negative.
      out[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
    out += n * kChannels;
    frames -= n;
  }
}

void AudioMixer::SdlCallback(void* self, std::uint8_t* stream, int len) {
  static_cast<AudioMixer*>(self)->Render(reinterpret_cast<std::int16_t*>(stream),
                                         len / static_cast<int>(kChannels * sizeof(std::int16_t)));
}

bool AudioMixer::OpenDevice() {
  if (mOffline) return true;
  if (mDeviceUsers > 0) {
    ++mDeviceUsers;
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &AudioMixer::SdlCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Allowing no changes makes SDL convert, so Render can rely on the requested format.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mDevice = device;
  mDeviceUsers = 1;
  // SDL opens devices paused; this starts the callbacks.
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void AudioMixer::CloseDevice() {
  if (mOffline || mDeviceUsers == 0) return;
  if (--mDeviceUsers > 0) return;
  // SDL waits here for a running callback, which needs mMutex, so the caller must not hold it.
  SDL_CloseAudioDevice(mDevice);
  mDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace Vireo
