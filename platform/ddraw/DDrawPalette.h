#pragma once
// An 8-bit palette of 256 entries, with alpha in peFlags when made with
// DDPCAPS_ALPHA.

#include <atomic>

#include "platform/ddraw/DDraw.h"

class DDrawPalette final : public IDirectDrawPalette {
 public:
  DDrawPalette(DWORD caps, const PALETTEENTRY* entries);
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries) override;
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) override;
  const PALETTEENTRY* Entries() const { return mEntries; }
  DWORD Caps() const { return mCaps; }

 private:
  ~DDrawPalette() = default;
  std::atomic<ULONG> mRefs{1};
  DWORD mCaps;
  PALETTEENTRY mEntries[256];
};
