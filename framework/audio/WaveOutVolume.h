#pragma once
// Internal to framework/audio (not installed).
// The wave-output volume control of mixer device 0, as the system mixer
// offers it: the sound manager's master volume, and the volume the BASS back
// end keeps across the library's start, which may reset it. The mixer is
// open, and the control found, for as long as the object lives.

#include "platform/dsound/WinMMMixer.h"

namespace Vireo {

class WaveOutVolume {
 public:
  WaveOutVolume();
  ~WaveOutVolume();
  WaveOutVolume(const WaveOutVolume&) = delete;
  WaveOutVolume& operator=(const WaveOutVolume&) = delete;

  // False, leaving `value` as it was, when the mixer or the control is
  // missing or refuses.
  bool Read(DWORD& value);
  bool Write(DWORD value);

 private:
  HMIXEROBJ Object() const { return reinterpret_cast<HMIXEROBJ>(mMixer); }

  HMIXER mMixer = nullptr;
  bool mFound = false;
  MIXERCONTROLDETAILS mDetails{};
  MIXERCONTROLDETAILS_UNSIGNED mValue{};
};

}  // namespace Vireo
