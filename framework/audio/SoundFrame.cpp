#include "framework/audio/SoundFrame.h"

#include <chrono>

namespace Vireo {

LPDIRECTSOUNDCREATE SoundFrame::FindDirectSoundCreate() { return &::DirectSoundCreate; }

DWORD SoundFrame::GetTickCount() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<DWORD>(ms);
}

std::string SoundFrame::GetAppDataFolder() { return ""; }

SoundFrame& SoundFrame::Default() {
  static SoundFrame frame;
  return frame;
}

}  // namespace Vireo
