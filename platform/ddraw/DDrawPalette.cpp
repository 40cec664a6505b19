#include "platform/ddraw/DDrawPalette.h"

#include <cstring>

#include "platform/ddraw/DDrawFaults.h"

DDrawPalette::DDrawPalette(DWORD caps, const PALETTEENTRY* entries) : mCaps(caps) {
  std::memcpy(mEntries, entries, sizeof(mEntries));
}

HRESULT DDrawPalette::QueryInterface(REFIID, void** object) {
  if (object != nullptr) *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT DDrawPalette::GetEntries(DWORD, DWORD base, DWORD count, PALETTEENTRY* entries) {
  if (entries == nullptr || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, mEntries + base, count * sizeof(PALETTEENTRY));
  return DD_OK;
}

HRESULT DDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  if (HRESULT fault = DDrawFault("Palette::SetEntries")) return fault;
  if (entries == nullptr || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(mEntries + start, entries, count * sizeof(PALETTEENTRY));
  return DD_OK;
}
