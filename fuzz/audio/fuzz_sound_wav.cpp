/*
 * Feeds each input to LoadWAVSound as in.wav, through one Target kept for the whole run.
 */
#include "fuzz/audio/SoundFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static soundfuzz::Target target;
  target.Run(data, size, "in.wav", &Vireo::DSoundManager::LoadWAVSound);
  return 0;
}
