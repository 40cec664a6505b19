/*
 * Passes debug text to standard error when an environment variable asks for it, flushing after
 * each call so the text appears at once.
 */
#include "platform/win32/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace win32 {

bool DebugOutputWanted() {
  const char* wanted = std::getenv("ALEMBRA_DEBUG_OUTPUT");
  return wanted != nullptr && wanted[0] != 0 && std::strcmp(wanted, "0") != 0;
}

}  // namespace win32

void OutputDebugStringA(LPCSTR text) {
  if (text == nullptr || !win32::DebugOutputWanted()) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}
