#pragma once
// One sound's settings from "Sounds\Vol.cfg" and the instance that plays it
// now. Configured entries stay for the whole run; a copy is appended while
// the configured entry is still playing, so one sound can sound several
// times at once, and is removed once it has finished.

#include <string>

namespace Vireo {
class SoundInstance;
}

struct SoundEntry {
  int soundId = 0;
  std::string name;
  std::string tag = "None";  // the line's second word; kept, read by nothing
  float volume = 1.0f;       // 0 to 1
  float pan = 0.0f;          // -1 (left) to 1 (right)
  float musicCapVolume = 1.0f;
  float musicCapSeconds = 0.0f;              // no cap unless greater than 0.001
  Vireo::SoundInstance* instance = nullptr;  // held from the play until released
  bool isCopy = false;
};
