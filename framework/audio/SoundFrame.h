#pragma once
// What the sound manager needs of the application frame. The frame hands the
// manager an object of this kind; the defaults serve a program without one
// (and tests override single calls).

#include <string>

#include "platform/dsound/DSound.h"

namespace Vireo {

class SoundFrame {
 public:
  virtual ~SoundFrame() = default;
  // "DirectSoundCreate" of the DirectSound library the application loaded at
  // start, or null when the library or the entry point is missing.
  virtual LPDIRECTSOUNDCREATE FindDirectSoundCreate();
  // Milliseconds, wrapping at 2^32.
  virtual DWORD GetTickCount();
  // The per-user application-data folder, ending with a backslash; "" while
  // the application has not set it.
  virtual std::string GetAppDataFolder();

  static SoundFrame& Default();
};

}  // namespace Vireo
