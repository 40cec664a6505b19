#include "framework/audio/SoundFrame.h"

#include "framework/base/SystemHelpers.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/Time.h"

namespace Vireo {

LPDIRECTSOUNDCREATE SoundFrame::FindDirectSoundCreate() {
  // The application loads the library at start and keeps it for the whole
  // run; one load here stands for that.
  RegisterDSoundModule();
  HMODULE module = LoadLibraryA("dsound.dll");
  if (!module) return nullptr;
  return reinterpret_cast<LPDIRECTSOUNDCREATE>(GetProcAddress(module, "DirectSoundCreate"));
}

DWORD SoundFrame::GetTickCount() { return ::GetTickCount(); }

std::string SoundFrame::GetAppDataFolder() { return Vireo::GetAppDataFolder(); }

SoundFrame& SoundFrame::Default() {
  static SoundFrame frame;
  return frame;
}

}  // namespace Vireo
