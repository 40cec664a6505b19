#pragma once
// Every sound effect of the program: up to 256 loaded sounds addressed by
// id, each played through instances (see SoundInstance).

#include <cstdint>
#include <string>

#include "platform/win32/WinTypes.h"

namespace Vireo {

class SoundInstance;

// Sound ids are unsigned here, so -1 from a failed load is a very large id
// that every operation taking an id rejects.
using SoundId = unsigned int;

class SoundManager {
 public:
  virtual ~SoundManager() = default;
  virtual bool Initialized() = 0;
  virtual int LoadSound(const std::string& name) = 0;
  virtual bool LoadSoundInto(unsigned int id, const std::string& name) = 0;
  virtual void ReleaseSound(unsigned int id) = 0;
  virtual void SetVolume(double volume) = 0;
  virtual bool SetBaseVolume(unsigned int id, double volume) = 0;
  virtual bool SetBasePan(unsigned int id, int pan) = 0;
  virtual SoundInstance* GetSoundInstance(unsigned int id) = 0;
  virtual void ReleaseSounds() = 0;
  virtual void ReleaseInstances() = 0;
  virtual double GetMasterVolume() = 0;
  virtual void SetMasterVolume(double volume) = 0;
  virtual void Flush() = 0;
  virtual void SetCooperativeWindow(HWND window, bool isWindowed) = 0;
  virtual void StopAllSounds() = 0;
  virtual int GetFreeSoundId() = 0;
  virtual int GetNumSounds() = 0;
  virtual std::uint32_t GetSoundByteSize(unsigned int id) = 0;
};

}  // namespace Vireo
