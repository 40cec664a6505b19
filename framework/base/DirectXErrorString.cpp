#include "framework/base/DirectXErrorString.h"

#include <cstdio>

#include "platform/ddraw/DDrawErrors.h"

namespace Vireo {

std::string GetDirectXErrorString(HRESULT code) {
  // One case per named code: a code named twice in the table fails to compile.
  switch (code) {
#define VIREO_DX_RESULT(name, value) \
  case name:                         \
    return #name;
#define VIREO_DX_ALIAS(name, value)
#define VIREO_DX_NAMED(name) \
  case name:                 \
    return #name;
#include "platform/ddraw/DDrawErrors.inc"
#undef VIREO_DX_RESULT
#undef VIREO_DX_ALIAS
#undef VIREO_DX_NAMED
    default: break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(code));
  return text;
}

}  // namespace Vireo
