/*
 * Loads fmod.dll at run time and fills a table of function pointers from its exports. LoadFModDLL
 * and FreeFModDLL share one global instance through a reference count, and users call FMOD through
 * that pointer. A user must therefore call LoadFModDLL before its first FMOD call and give the
 * reference back only after its last.
 */
#include "framework/audio/FMOD_INSTANCE.h"

#include <cstdio>

#include "framework/audio/LibraryError.h"
#include "platform/win32/ModuleTable.h"

namespace Vireo {

FMOD_INSTANCE* gFModDLL = nullptr;
std::atomic<LONG> gFModDLLRefCount{0};

// The message is cut to fit the 1024-byte text, so a long name cannot overrun it.
void CheckFModFunction(void* address, const char* name) {
  if (address) return;
  char text[1024];
  std::snprintf(text, sizeof text, "%s function not found in fmod.dll", name);
  ExitWithLibraryError(text);
}

// When the library does not load, the constructor returns with mModule and the pointers still
// null; LoadFModDLL tests mModule for this. Otherwise each pointer is checked as it is resolved.
FMOD_INSTANCE::FMOD_INSTANCE(const char* libraryName) {
  mModule = LoadLibraryA(libraryName);
  if (!mModule) return;
  auto resolve = [this](auto& field, const char* name) {
    // The field is taken by reference, so decltype gives a reference type; that is stripped to get
    // the pointer type to cast to.
    field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(GetProcAddress(mModule, name));
    CheckFModFunction(reinterpret_cast<void*>(field), name);
  };
  // The number after @ is the size of the arguments in bytes under 32-bit stdcall:
  // FSOUND_Sample_Lock takes seven 4-byte arguments, hence @28. Name and pointer type must agree.
  resolve(FSOUND_SetBufferSize, "_FSOUND_SetBufferSize@4");
  resolve(FSOUND_SetHWND, "_FSOUND_SetHWND@4");
  resolve(FSOUND_Init, "_FSOUND_Init@12");
  resolve(FSOUND_Close, "_FSOUND_Close@0");
  resolve(FSOUND_Sample_Load, "_FSOUND_Sample_Load@16");
  resolve(FSOUND_Sample_Alloc, "_FSOUND_Sample_Alloc@28");
  resolve(FSOUND_Sample_Free, "_FSOUND_Sample_Free@4");
  resolve(FSOUND_Sample_Lock, "_FSOUND_Sample_Lock@28");
  resolve(FSOUND_Sample_Unlock, "_FSOUND_Sample_Unlock@20");
  resolve(FSOUND_Sample_SetLoopPoints, "_FSOUND_Sample_SetLoopPoints@12");
  resolve(FSOUND_Sample_GetLength, "_FSOUND_Sample_GetLength@4");
  resolve(FSOUND_Sample_GetDefaults, "_FSOUND_Sample_GetDefaults@20");
  resolve(FSOUND_Sample_GetMode, "_FSOUND_Sample_GetMode@4");
  resolve(FSOUND_PlaySound, "_FSOUND_PlaySound@8");
  resolve(FSOUND_StopSound, "_FSOUND_StopSound@4");
  resolve(FSOUND_SetVolume, "_FSOUND_SetVolume@8");
  resolve(FSOUND_SetPaused, "_FSOUND_SetPaused@8");
  resolve(FSOUND_SetLoopMode, "_FSOUND_SetLoopMode@8");
  resolve(FSOUND_IsPlaying, "_FSOUND_IsPlaying@4");
  resolve(FSOUND_Stream_OpenFile, "_FSOUND_Stream_OpenFile@12");
  resolve(FSOUND_Stream_Close, "_FSOUND_Stream_Close@4");
  resolve(FSOUND_Stream_Play, "_FSOUND_Stream_Play@8");
  resolve(FMUSIC_LoadSong, "_FMUSIC_LoadSong@4");
  resolve(FMUSIC_PlaySong, "_FMUSIC_PlaySong@4");
  resolve(FMUSIC_StopSong, "_FMUSIC_StopSong@4");
  resolve(FMUSIC_SetLooping, "_FMUSIC_SetLooping@8");
  resolve(FMUSIC_SetOrder, "_FMUSIC_SetOrder@8");
  resolve(FMUSIC_SetPaused, "_FMUSIC_SetPaused@8");
  resolve(FMUSIC_SetMasterVolume, "_FMUSIC_SetMasterVolume@8");
  resolve(FMUSIC_IsPlaying, "_FMUSIC_IsPlaying@4");
}

FMOD_INSTANCE::~FMOD_INSTANCE() {
  if (mModule) FreeLibrary(mModule);
}

void LoadFModDLL() {
  // Counted even when the instance already exists, so every call needs its own FreeFModDLL.
  gFModDLLRefCount.fetch_add(1);
  if (gFModDLL) return;
  // The library is found by the system's search; here that is the module
  // table, where the platform layer registers it.
  RegisterFModModule();
  gFModDLL = new FMOD_INSTANCE("fmod.dll");
  if (!gFModDLL->mModule) ExitWithLibraryError("Can't find fmod.dll.");
}

void FreeFModDLL() {
  if (!gFModDLL) return;
  // fetch_sub returns the old count, hence the extra - 1: with two users the first call leaves 1
  // and keeps the library, the second reaches 0 and unloads it.
  if (gFModDLLRefCount.fetch_sub(1) - 1 <= 0) {
    delete gFModDLL;
    gFModDLL = nullptr;
  }
}

}  // namespace Vireo
