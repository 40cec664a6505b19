/*
 * Keeps each BSTR in one malloc block: a 4-byte length, the text, then a terminating 0. Callers
 * hold the address of the text, and SysStringLen and SysFreeString step back from it to reach the
 * length. They therefore accept only null or a pointer made by the two allocators here.
 */
#include "platform/flash/Ole.h"

#include <cstdlib>
#include <cstring>

namespace {

// A string is stored after its byte length, as the system's allocator does,
// with a terminating 0 after the text.
struct BstrHeader {
  std::uint32_t bytes;
};

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(BstrHeader) + (length + 1) * sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  // Counted in bytes without the terminator: 3 units store 6, and SysStringLen halves that to 3.
  reinterpret_cast<BstrHeader*>(block)->bytes = static_cast<std::uint32_t>(length * 2);
  BSTR s = reinterpret_cast<BSTR>(block + sizeof(BstrHeader));
  if (text)
    std::memcpy(s, text, length * sizeof(OLECHAR));
  else
    std::memset(s, 0, length * sizeof(OLECHAR));
  s[length] = 0;
  return s;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  UINT length = 0;
  while (text[length] != 0) ++length;
  return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(BstrHeader));
}

UINT SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  return reinterpret_cast<BstrHeader*>(reinterpret_cast<unsigned char*>(text) - sizeof(BstrHeader))->bytes / 2;
}

void VariantInit(VARIANT* v) {
  if (v == nullptr) return;
  std::memset(v, 0, sizeof(*v));
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  // Must run before VariantInit wipes the pointer; the other types own no memory.
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  VariantInit(v);
  return S_OK;
}
