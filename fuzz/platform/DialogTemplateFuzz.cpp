// Arbitrary bytes as a dialog template: parsed within its block or refused,
// never read past its end.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/win32/DialogBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input, so that a read past it is seen.
  const std::vector<BYTE> bytes(data, data + size);
  win32::DialogTemplate parsed;
  if (!win32::ParseDialogTemplate(bytes.data(), bytes.size(), &parsed)) return 0;
  for (const win32::DialogItemTemplate& item : parsed.items)
    if (item.classOrdinal != 0x0080 && item.classOrdinal != 0x0081 && item.classOrdinal != 0x0083) std::abort();
  return 0;
}
