#include "platform/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/win32/SdlAudio.h"

namespace Vireo {

namespace {
constexpr int kChunkFrames = 512;
constexpr float kRoundingBias = 12582912.0f;  // 1.5 * 2^23: spacing 1 around it

typedef float Floats4 __attribute__((vector_size(16)));
typedef std::int32_t Ints4 __attribute__((vector_size(16)));
typedef std::int16_t Shorts4 __attribute__((vector_size(8)));

std::int16_t Round16(float v) {
  v = v < -32768.0f ? -32768.0f : v;
  v = v > 32767.0f ? 32767.0f : v;
  return static_cast<std::int16_t>(static_cast<int>((v + kRoundingBias) - kRoundingBias));
}
}  // namespace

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
    const int n = std::min(frames, kChunkFrames);
    std::fill(mix, mix + n * kChannels, 0.0f);
    for (std::size_t i = 0; i < mVoices.size();) {
      if (mVoices[i]->MixInto(mix, n)) {
        ++i;
      } else {
        mVoices[i] = mVoices.back();
        mVoices.pop_back();
      }
    }
    // Rounded to the nearest integer, halves to even: held to the 16-bit
    // range first (which rounds to the same end values), adding and taking
    // away 1.5 * 2^23 leaves the rounded value, with no call per sample.
    // Four samples at a time as vectors, the same steps per lane.
    const int count = n * kChannels;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
      Floats4 v;
      std::memcpy(&v, mix + i, sizeof v);
      v *= gain;
      v = v < -32768.0f ? -32768.0f : v;
      v = v > 32767.0f ? 32767.0f : v;
      const Shorts4 r =
          __builtin_convertvector(__builtin_convertvector((v + kRoundingBias) - kRoundingBias, Ints4), Shorts4);
      std::memcpy(out + i, &r, sizeof r);
    }
    for (; i < count; ++i) out[i] = Round16(mix[i] * gain);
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
  if (!win32::StartSdlAudio()) {
    win32::NoteNoSoundDevice(SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &AudioMixer::SdlCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    win32::NoteNoSoundDevice(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mDevice = device;
  mDeviceUsers = 1;
  // A program that exits with the device open (a fatal start-up error)
  // would have the audio thread mix voices whose owners the exit is
  // destroying: the device is closed first, whatever its users.
  static const bool closesAtExit = [] {
    std::atexit([] {
      AudioMixer& mixer = Instance();
      if (mixer.mDevice == 0) return;
      SDL_CloseAudioDevice(mixer.mDevice);
      mixer.mDevice = 0;
      mixer.mDeviceUsers = 0;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    });
    return true;
  }();
  (void)closesAtExit;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void AudioMixer::CloseDevice() {
  if (mOffline || mDeviceUsers == 0) return;
  if (--mDeviceUsers > 0) return;
  SDL_CloseAudioDevice(mDevice);
  mDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace Vireo
