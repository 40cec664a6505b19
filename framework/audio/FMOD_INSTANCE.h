#pragma once
// The FMOD audio library, loaded at run time, and its thirty entry points
// found under their decorated export names. One instance serves the process
// (the sound manager and the FMOD music back end) under a reference count.
// A missing library or entry point ends the process.

#include <atomic>

#include "platform/fmod/FMod.h"
#include "platform/win32/WinTypes.h"

namespace Vireo {

class FMOD_INSTANCE {
 public:
  explicit FMOD_INSTANCE(const char* libraryName);
  virtual ~FMOD_INSTANCE();
  FMOD_INSTANCE(const FMOD_INSTANCE&) = delete;
  FMOD_INSTANCE& operator=(const FMOD_INSTANCE&) = delete;

  HMODULE mModule = nullptr;

  fmodapi::SetBufferSize FSOUND_SetBufferSize = nullptr;
  fmodapi::SetHWND FSOUND_SetHWND = nullptr;
  fmodapi::Init FSOUND_Init = nullptr;
  fmodapi::Close FSOUND_Close = nullptr;
  fmodapi::Sample_Load FSOUND_Sample_Load = nullptr;
  fmodapi::Sample_Alloc FSOUND_Sample_Alloc = nullptr;
  fmodapi::Sample_Free FSOUND_Sample_Free = nullptr;
  fmodapi::Sample_Lock FSOUND_Sample_Lock = nullptr;
  fmodapi::Sample_Unlock FSOUND_Sample_Unlock = nullptr;
  fmodapi::Sample_SetLoopPoints FSOUND_Sample_SetLoopPoints = nullptr;
  fmodapi::Sample_GetLength FSOUND_Sample_GetLength = nullptr;
  fmodapi::Sample_GetDefaults FSOUND_Sample_GetDefaults = nullptr;
  fmodapi::Sample_GetMode FSOUND_Sample_GetMode = nullptr;
  fmodapi::PlaySound FSOUND_PlaySound = nullptr;
  fmodapi::StopSound FSOUND_StopSound = nullptr;
  fmodapi::SetVolume FSOUND_SetVolume = nullptr;
  fmodapi::SetPaused FSOUND_SetPaused = nullptr;
  fmodapi::SetLoopMode FSOUND_SetLoopMode = nullptr;
  fmodapi::IsPlaying FSOUND_IsPlaying = nullptr;
  fmodapi::Stream_OpenFile FSOUND_Stream_OpenFile = nullptr;
  fmodapi::Stream_Close FSOUND_Stream_Close = nullptr;
  fmodapi::Stream_Play FSOUND_Stream_Play = nullptr;
  fmodapi::LoadSong FMUSIC_LoadSong = nullptr;
  fmodapi::PlaySong FMUSIC_PlaySong = nullptr;
  fmodapi::StopSong FMUSIC_StopSong = nullptr;
  fmodapi::SetLooping FMUSIC_SetLooping = nullptr;
  fmodapi::SetOrder FMUSIC_SetOrder = nullptr;
  fmodapi::SetModulePaused FMUSIC_SetPaused = nullptr;
  fmodapi::SetMasterVolume FMUSIC_SetMasterVolume = nullptr;
  fmodapi::ModuleIsPlaying FMUSIC_IsPlaying = nullptr;
};

extern FMOD_INSTANCE* gFModDLL;
extern std::atomic<LONG> gFModDLLRefCount;

// Takes a reference, creating the instance for "fmod.dll" on the first.
void LoadFModDLL();
// Gives a reference back; the last one deletes the instance.
void FreeFModDLL();
// Ends the process, naming the export, when the address is null.
void CheckFModFunction(void* address, const char* name);

}  // namespace Vireo
