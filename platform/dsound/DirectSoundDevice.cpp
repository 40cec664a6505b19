/*
 * Implements the device object and the entry points that lead to it. DirectSoundCreate checks its
 * arguments and opens the shared audio mixer's output, which the device's destructor closes again.
 * A cooperative level must be set before CreateSoundBuffer works, and primary buffers later read
 * that level back. The buffer work itself is left to DirectSoundBuffer, while argument checks and
 * most injected faults are handled here.
 */
#include "platform/dsound/DirectSoundDevice.h"

#include <cstring>

#include "platform/audio/AudioMixer.h"
#include "platform/dsound/DirectSoundBuffer.h"
#include "platform/win32/ModuleTable.h"

// One set for the whole process, returned by reference, so a change stays in force until it is set
// back.
DirectSoundFaults& GetDirectSoundFaults() {
  static DirectSoundFaults faults;
  return faults;
}

HRESULT DirectSoundCreate(const GUID* device, LPDIRECTSOUND* directSound, IUnknown* outer) {
  if (!directSound) return DSERR_INVALIDPARAM;
  *directSound = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (device) return DSERR_NODRIVER;  // only the default device exists
  if (HRESULT fault = GetDirectSoundFaults().create; fault != 0) return fault;
  return Vireo::DirectSoundDevice::Create(directSound);
}

void* DSoundGetProcAddress(const char* name) {
  if (name && std::strcmp(name, "DirectSoundCreate") == 0) return reinterpret_cast<void*>(&DirectSoundCreate);
  return nullptr;
}

void RegisterDSoundModule() { win32::RegisterModule("dsound.dll", &DSoundGetProcAddress); }

namespace Vireo {

HRESULT DirectSoundDevice::Create(LPDIRECTSOUND* out) {
  // Opened before the object exists, so a failure leaves no device whose destructor would close
  // the output.
  if (!AudioMixer::Instance().OpenDevice()) return DSERR_NODRIVER;
  *out = new DirectSoundDevice();
  return DS_OK;
}

DirectSoundDevice::~DirectSoundDevice() { AudioMixer::Instance().CloseDevice(); }

HRESULT DirectSoundDevice::QueryInterface(REFIID iid, void** object) {
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DirectSoundDevice::AddRef() { return ++mRefs; }

// Primary buffers hold references too, so the device can outlive the caller's last release.
ULONG DirectSoundDevice::Release() {
  const ULONG left = --mRefs;
  if (left == 0) delete this;
  return left;
}

HRESULT DirectSoundDevice::CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) {
  if (!desc || !buffer) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  // Level 0 means SetCooperativeLevel has not yet succeeded.
  if (mLevel.load() == 0) return DSERR_UNINITIALIZED;
  DirectSoundBuffer* made = nullptr;
  const HRESULT hr = DirectSoundBuffer::Create(this, *desc, &made);
  if (SUCCEEDED(hr)) *buffer = made;
  return hr;
}

HRESULT DirectSoundDevice::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) {
  if (!original || !duplicate) return DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  // Refuses a buffer of any other implementation, which would have no samples to share.
  auto* source = dynamic_cast<DirectSoundBuffer*>(original);
  if (!source) return DSERR_INVALIDPARAM;
  if (HRESULT fault = GetDirectSoundFaults().duplicate; fault != 0) return fault;
  DirectSoundBuffer* made = nullptr;
  const HRESULT hr = source->Duplicate(&made);
  if (SUCCEEDED(hr)) *duplicate = made;
  return hr;
}

HRESULT DirectSoundDevice::SetCooperativeLevel(HWND window, DWORD level) {
  if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  if (level >= DSSCL_PRIORITY) {
    // A fault returns before the store, so the earlier level stays in force.
    if (HRESULT fault = GetDirectSoundFaults().priorityLevel; fault != 0) return fault;
  }
  mLevel.store(level);
  return DS_OK;
}

}  // namespace Vireo
