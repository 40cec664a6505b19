/*
 * Keeps 256 colours that callers read and write by range, and takes a new version after each write
 * so that a reader can tell when what it derived from them is out of date.
 */
#include "platform/ddraw/DDrawPalette.h"

#include <atomic>
#include <cstring>

#include "platform/ddraw/DDrawFaults.h"

namespace {

// Versions are drawn from one counter (never 0), so that a palette made
// where a freed one lay does not repeat its version.
std::uint64_t NextVersion() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

DDrawPalette::DDrawPalette(DWORD caps, const PALETTEENTRY* entries) : mCaps(caps), mVersion(NextVersion()) {
  std::memcpy(mEntries, entries, sizeof(mEntries));
}

HRESULT DDrawPalette::QueryInterface(REFIID, void** object) {
  if (object != nullptr) *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT DDrawPalette::GetEntries(DWORD, DWORD base, DWORD count, PALETTEENTRY* entries) {
  // Testing base first keeps 256 - base from wrapping, as DWORD is unsigned. A base of 250 allows
  // a count of up to 6, and a base of 256 only a count of 0.
  if (entries == nullptr || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, mEntries + base, count * sizeof(PALETTEENTRY));
  return DD_OK;
}

HRESULT DDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  if (HRESULT fault = DDrawFault("Palette::SetEntries")) return fault;
  if (entries == nullptr || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(mEntries + start, entries, count * sizeof(PALETTEENTRY));
  mVersion = NextVersion();
  return DD_OK;
}
