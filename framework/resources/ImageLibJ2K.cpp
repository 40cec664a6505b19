// JPEG 2000 through the codec library, loaded by name from the module table
// and resolved on first use. A library that lacks an entry point or is too
// old is freed, and every later JPEG 2000 load gives null.
#include <atomic>
#include <memory>
#include <mutex>

#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"
#include "platform/j2k/J2KCodec.h"
#include "platform/win32/ModuleTable.h"

namespace ImageLib {

namespace {

struct J2KEntryPoints {
  int (*getVersion)();
  void* (*openCustom)(const J2K_Callbacks*, void*);
  void* (*openFile)(const char*);
  void (*close)(void*);
  int (*getInfo)(void*, int*, int*, int*);
  int (*getResolutionDimensions)(void*, int, int*, int*);
  int (*decode)(void*, unsigned char**, int*, const char*, int*);
  int (*getLastError)();
  const char* (*getErrorStr)(int);
};

std::mutex gJ2KLock;  // the loading thread and the main thread both read images
HMODULE gJ2KModule = nullptr;
// True once the slots of gJ2K are filled and the version is accepted. Loading and freeing clear
// it, because the addresses belong to one loaded module.
bool gJ2KResolved = false;
J2KEntryPoints gJ2K;

template <typename T>
bool Resolve(T& slot, const char* name) {
  // The cast takes its type from the slot, so the compiler cannot check it against the export: a
  // changed field in J2KEntryPoints must still match the library.
  slot = reinterpret_cast<T>(GetProcAddress(gJ2KModule, name));
  return slot != nullptr;
}

// The entry points, or null when the library is absent or unusable.
const J2KEntryPoints* GetJ2K() {
  std::lock_guard<std::mutex> guard(gJ2KLock);
  if (!gJ2KModule) return nullptr;
  if (gJ2KResolved) return &gJ2K;
  // The chain stops at the first missing name, so getVersion is called below after all nine
  // lookups have succeeded.
  bool ok = Resolve(gJ2K.getVersion, "_J2K_getVersion@0") && Resolve(gJ2K.openCustom, "_J2K_OpenCustom@8") &&
            Resolve(gJ2K.openFile, "_J2K_OpenFile@4") && Resolve(gJ2K.close, "_J2K_Close@4") &&
            Resolve(gJ2K.getInfo, "_J2K_GetInfo@16") &&
            Resolve(gJ2K.getResolutionDimensions, "_J2K_GetResolutionDimensions@16") &&
            Resolve(gJ2K.decode, "_J2K_Decode@20") && Resolve(gJ2K.getLastError, "_J2K_getLastError@0") &&
            Resolve(gJ2K.getErrorStr, "_J2K_getErrorStr@4");
  if (!ok || gJ2K.getVersion() < 0x120000) {
    FreeLibrary(gJ2KModule);
    // Clearing the handle makes the refusal last: later calls leave at the null test above until
    // LoadJ2KCodec loads the library again.
    gJ2KModule = nullptr;
    return nullptr;
  }
  gJ2KResolved = true;
  return &gJ2K;
}

int SeekCallback(void* user, int offset) { return PakFSeek(static_cast<PakFileHandle*>(user), offset, SEEK_SET); }

int ReadCallback(void* buffer, int count, void* user) {
  // A negative count would become a huge size_t in the cast below.
  if (count <= 0) return 0;
  return static_cast<int>(PakFRead(buffer, 1, static_cast<std::size_t>(count), static_cast<PakFileHandle*>(user)));
}

void UnusedCallback(void*, int) {}

Image* DecodeJ2K(const J2KEntryPoints* j2k, PakFileHandle* f) {
  // A local is enough here, since the codec image that uses it is closed before this function
  // returns.
  const J2K_Callbacks callbacks{&SeekCallback, &ReadCallback, &UnusedCallback};
  void* codecImage = j2k->openCustom(&callbacks, f);
  if (!codecImage) return nullptr;
  std::unique_ptr<Image> image;
  int info[3];
  int width = 0, height = 0;
  // Zero means success in these calls. The three info values are not used further; the size comes
  // from resolution level 0.
  if (j2k->getInfo(codecImage, &info[0], &info[1], &info[2]) == 0 &&
      j2k->getResolutionDimensions(codecImage, 0, &width, &height) == 0) {
    image = std::make_unique<Image>();
    if (image->Allocate(width, height)) {
      unsigned char* buffer = reinterpret_cast<unsigned char*>(image->bits);
      // Allocate has capped the area at 2^24 pixels, so the product is at most 67108864 and fits
      // an int.
      int size = width * height * 4;
      int pitch = width * 4;
      // The codec writes straight into the image's words. When it fails, the whole image is
      // discarded, so no partly decoded picture gets out.
      if (j2k->decode(codecImage, &buffer, &size, "bpp=4,rl=0", &pitch) != 0) image.reset();
    } else {
      image.reset();
    }
  }
  j2k->close(codecImage);
  if (image) {
    // JPEG 2000 images are always opaque here.
    std::size_t count = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    for (std::size_t i = 0; i < count; ++i) image->bits[i] |= 0xFF000000u;
  }
  return image.release();
}

}  // namespace

void LoadJ2KCodec() {
  RegisterJ2KCodecModule();
  std::lock_guard<std::mutex> guard(gJ2KLock);
  // The module is registered first because this call finds it by name. A repeated call keeps the
  // handle already held, so the single FreeLibrary in FreeJ2KCodec balances it.
  if (!gJ2KModule) gJ2KModule = LoadLibraryA("j2k-codec.dll");
  gJ2KResolved = false;
}

void FreeJ2KCodec() {
  std::lock_guard<std::mutex> guard(gJ2KLock);
  if (gJ2KModule) FreeLibrary(gJ2KModule);
  gJ2KModule = nullptr;
  gJ2KResolved = false;
}

Image* ReadJ2KImage(const std::string& fileName) {
  // Without a loaded codec library nothing is opened.
  {
    // The guard must end with this block: GetJ2K takes the same lock, and a std::mutex locked
    // twice by one thread would deadlock.
    std::lock_guard<std::mutex> guard(gJ2KLock);
    if (!gJ2KModule) return nullptr;
  }
  PakFileHandle* f = PakFOpen(fileName.c_str(), "rb");
  if (!f) return nullptr;
  const J2KEntryPoints* j2k = GetJ2K();
  Image* image = j2k ? DecodeJ2K(j2k, f) : nullptr;
  PakFClose(f);
  return image;
}

}  // namespace ImageLib
