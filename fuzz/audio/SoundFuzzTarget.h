#pragma once
// One sound loader fed with the fuzzer's bytes as a file, through the whole
// path a sound file takes: archive-layer reads, buffer creation and filling.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/audio/DSoundManager.h"
#include "framework/audio/SoundInstance.h"
#include "platform/audio/AudioMixer.h"

namespace soundfuzz {

struct Target {
  Target() {
    Vireo::AudioMixer::Instance().SetOffline(true);
    char folder[] = "/tmp/fuzz-sound-XXXXXX";
    if (!mkdtemp(folder)) abort();
    if (chdir(folder) != 0) abort();
    manager = new Vireo::DSoundManager(reinterpret_cast<HWND>(0x30), false);
    if (!manager->Initialized()) abort();
  }

  template <typename Load>
  void Run(const std::uint8_t* data, std::size_t size, const char* path, Load load) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if ((manager->*load)(0, path)) {
      // Whatever loaded can be played and mixed.
      if (Vireo::SoundInstance* s = manager->GetSoundInstance(0)) {
        s->AdjustPitch(7);
        s->Play(false, false);
        std::int16_t out[2 * 512];
        Vireo::AudioMixer::Instance().Render(out, 512);
        s->Release();
      }
    }
    manager->ReleaseSound(0);
  }

  Vireo::DSoundManager* manager;
};

}  // namespace soundfuzz
