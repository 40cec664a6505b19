#include "platform/win32/PlaySound.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "platform/win32/SdlAudio.h"

BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags) {
  // One device, opened on the first sound and kept, so that nothing has to
  // close it from another thread when the tone ends.
  static SDL_AudioDeviceID device = 0;
  if (sound == nullptr) {
    if (device != 0) SDL_ClearQueuedAudio(device);
    return TRUE;
  }
  if (device == 0) {
    if (!win32::StartSdlAudio()) return FALSE;
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) return FALSE;
  }
  // 120 ms of 880 Hz, faded in and out.
  constexpr int kRate = 22050;
  constexpr int kSamples = kRate * 120 / 1000;
  constexpr double kPi = 3.14159265358979;
  std::vector<Sint16> tone(kSamples);
  for (int i = 0; i < kSamples; ++i)
    tone[static_cast<std::size_t>(i)] =
        static_cast<Sint16>(6000.0 * std::sin(kPi * i / kSamples) * std::sin(2.0 * kPi * 880.0 * i / kRate));
  SDL_ClearQueuedAudio(device);
  SDL_QueueAudio(device, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
  SDL_PauseAudioDevice(device, 0);
  if ((flags & SND_ASYNC) == 0)
    while (SDL_GetQueuedAudioSize(device) > 0) SDL_Delay(10);
  return TRUE;
}
