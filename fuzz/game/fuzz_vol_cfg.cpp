// "Sounds\Vol.cfg" as any bytes: reading ends, every entry names a sound and
// holds its numbers in their ranges, and plays of every entry stay sound.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/services/AudioManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AudioManager audio;
  audio.ParseVolumeConfig(reinterpret_cast<const char*>(data), size);
  for (const SoundEntry& e : audio.Entries()) {
    if (!(e.volume >= 0.0f && e.volume <= 1.0f) || !(e.pan >= -1.0f && e.pan <= 1.0f) ||
        !(e.musicCapVolume >= 0.0f && e.musicCapVolume <= 1.0f) || !std::isfinite(e.musicCapSeconds) ||
        e.musicCapSeconds < 0.0f || e.isCopy || e.instance != nullptr)
      std::abort();
  }
  for (const SoundEntry& e : audio.Entries()) audio.PlaySound(e.soundId, false);
  for (int i = 0; i < 3; ++i) audio.UpdateMusicVolume(0.5f);
  audio.Update();
  return 0;
}
