#include "framework/audio/LibraryError.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vireo {

void ExitWithLibraryError(const char* text) {
  // Headless runs (no video, or SDL's dummy and offscreen drivers) only
  // write the box's caption and text.
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  const bool display = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
  std::fprintf(stderr, "Error: %s\n", text);
  if (display) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr);
  std::exit(EXIT_FAILURE);
}

}  // namespace Vireo
