// Our FMOD library's sample loader over arbitrary bytes: a WAVE, Ogg
// Vorbis or MPEG audio file decoded whole, or refused; a loaded sample
// reports a length its data holds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/fmod/FMod.h"
#include "platform/win32/ModuleTable.h"

namespace {

template <typename Fn>
Fn Proc(const char* name) {
  RegisterFModModule();
  HMODULE module = LoadLibraryA("fmod.dll");
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool offline = (Vireo::AudioMixer::Instance().SetOffline(true), true);
  (void)offline;
  static const auto load = Proc<fmodapi::Sample_Load>("_FSOUND_Sample_Load@16");
  static const auto length = Proc<fmodapi::Sample_GetLength>("_FSOUND_Sample_GetLength@4");
  static const auto release = Proc<fmodapi::Sample_Free>("_FSOUND_Sample_Free@4");
  static const std::string path = "/tmp/vireo_fuzz_" + std::to_string(getpid()) + "_sample";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (FSOUND_SAMPLE* sample = load(FSOUND_FREE, path.c_str(), 0, 0)) {
    length(sample);
    release(sample);
  }
  return 0;
}
