#pragma once
// Internal to platform/dsound (not installed).
// The DirectSound device object that DirectSoundCreate hands out: it holds
// the SDL audio device open for as long as it lives.

#include <atomic>

#include "platform/dsound/DSound.h"

namespace Vireo {

class DirectSoundDevice final : public IDirectSound {
 public:
  static HRESULT Create(LPDIRECTSOUND* out);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) override;
  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

  DWORD Level() const { return mLevel.load(); }

 private:
  DirectSoundDevice() = default;
  ~DirectSoundDevice();

  std::atomic<ULONG> mRefs{1};
  std::atomic<DWORD> mLevel{0};
};

}  // namespace Vireo
