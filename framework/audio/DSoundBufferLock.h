#pragma once
// Internal to framework/audio (not installed).
// What the sound manager's loaders share: a locked region of a DirectSound
// buffer that is unlocked on every path, and a buffer reference that is
// released unless the loader hands it on.

#include <cstdint>
#include <memory>

#include "platform/dsound/DSound.h"

namespace Vireo {

// Holds a locked region of a buffer and unlocks it on every path.
class BufferLock {
 public:
  explicit BufferLock(LPDIRECTSOUNDBUFFER buffer, DWORD size) : mBuffer(buffer) {
    mOk = SUCCEEDED(buffer->Lock(0, size, &mData, &mSize, nullptr, nullptr, 0)) && mSize == size;
  }
  ~BufferLock() { Unlock(); }
  bool Unlock() {
    if (!mOk) return false;
    mOk = false;
    return SUCCEEDED(mBuffer->Unlock(mData, mSize, nullptr, 0));
  }
  bool Ok() const { return mOk; }
  std::uint8_t* Data() const { return static_cast<std::uint8_t*>(mData); }
  DWORD Size() const { return mSize; }

 private:
  LPDIRECTSOUNDBUFFER mBuffer;
  LPVOID mData = nullptr;
  DWORD mSize = 0;
  bool mOk = false;
};

struct BufferReleaser {
  void operator()(IDirectSoundBuffer* b) const { b->Release(); }
};
using BufferRef = std::unique_ptr<IDirectSoundBuffer, BufferReleaser>;

}  // namespace Vireo
