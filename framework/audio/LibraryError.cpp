/*
 * Blocks on an error box until it is dismissed, then exits, running static destructors.
 */
#include "framework/audio/LibraryError.h"

#include <cstdlib>

#include "platform/win32/MessageBox.h"

namespace Vireo {

void ExitWithLibraryError(const char* text) {
  MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONERROR);
  std::exit(EXIT_FAILURE);
}

}  // namespace Vireo
