#pragma once
// Internal to platform/ddraw (not installed).
// An 8-bit palette of 256 entries, with alpha in peFlags when made with
// DDPCAPS_ALPHA.

#include <cstdint>

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawUnknown.h"

class DDrawPalette final : public DDrawUnknown<IDirectDrawPalette> {
 public:
  DDrawPalette(DWORD caps, const PALETTEENTRY* entries);
  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries) override;
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) override;
  const PALETTEENTRY* Entries() const { return mEntries; }
  DWORD Caps() const { return mCaps; }
  // Changes with every write of the entries and differs between palettes,
  // so a reader may keep what it made from them until it changes.
  std::uint64_t Version() const { return mVersion; }

 private:
  ~DDrawPalette() = default;
  DWORD mCaps;
  std::uint64_t mVersion;
  PALETTEENTRY mEntries[256];
};
