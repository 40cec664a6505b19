#include "platform/win32/SdlAudio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>

#include "platform/win32/DebugOutput.h"

namespace win32 {
namespace {

// The sound library's error handler: its own signature, declared here so
// that nothing of it is needed at build time.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  if (DebugOutputWanted()) return;
  // Kept open for the whole run: SDL opens the same library later and finds
  // the handler in place.
  static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) return;
  if (auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
}

}  // namespace

bool StartSdlAudio() {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
  SilenceAlsa();
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void NoteNoSoundDevice(const std::string& why) {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::fprintf(stderr, "No sound device (%s): the game runs without sound.\n", why.empty() ? "none found" : why.c_str());
  std::fflush(stderr);
}

}  // namespace win32
