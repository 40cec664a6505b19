#pragma once
// The BASS audio library, loaded at run time from the program's folder, and
// its table of entry points. Two forms of the library exist, told apart by
// the BASS_SetConfig export; BASS_Init and BASS_MusicLoad take different
// arguments in each, so each has one pointer per form and only the matching
// one is set. One instance serves the process under a reference count.
// A missing library or a missing required entry point ends the process.

#include <atomic>

#include "platform/bass/Bass.h"
#include "platform/win32/WinTypes.h"

namespace Vireo {

class BASS_INSTANCE {
 public:
  explicit BASS_INSTANCE(const char* libraryPath);
  virtual ~BASS_INSTANCE();
  BASS_INSTANCE(const BASS_INSTANCE&) = delete;
  BASS_INSTANCE& operator=(const BASS_INSTANCE&) = delete;

  // Channel operations of the music back end.
  // Stops the channel, moves it to the first row of an order, sets its
  // flags and plays it without restart.
  BOOL PlayMusicFromOrder(DWORD channel, int order, DWORD flags, int unused);
  BOOL PlayStream(DWORD channel, BOOL restart, DWORD flags);
  BOOL RestartChannel(DWORD channel);
  BOOL ResumeChannel(DWORD channel);
  bool SetMusicAmplification(DWORD channel, DWORD value);

  // The music position of an order at row 0, as BASS_ChannelSetPosition
  // takes it: 0x80000000 with the order in the low 16 bits, widened as a
  // signed number.
  static QWORD MusicOrderPosition(int order);

  HMODULE mModule = nullptr;
  bool mVersion2 = false;  // the newer form: BASS_SetConfig is exported

  bassapi::GetVersion BASS_GetVersion = nullptr;
  bassapi::InitOlder BASS_Init = nullptr;
  bassapi::Init BASS_Init2 = nullptr;
  bassapi::Free BASS_Free = nullptr;
  bassapi::Stop BASS_Stop = nullptr;
  bassapi::Start BASS_Start = nullptr;
  bassapi::SetGlobalVolumes BASS_SetGlobalVolumes = nullptr;
  bassapi::SetVolume BASS_SetVolume = nullptr;
  bassapi::GetVolume BASS_GetVolume = nullptr;
  bassapi::GetInfo BASS_GetInfo = nullptr;
  bassapi::SetConfig BASS_SetConfig = nullptr;
  bassapi::GetConfig BASS_GetConfig = nullptr;
  bassapi::ChannelBytes2Seconds BASS_ChannelBytes2Seconds = nullptr;
  bassapi::ChannelStop BASS_ChannelStop = nullptr;
  bassapi::ChannelPlay BASS_ChannelPlay = nullptr;
  bassapi::ChannelPause BASS_ChannelPause = nullptr;
  bassapi::ChannelSetAttributes BASS_ChannelSetAttributes = nullptr;
  bassapi::ChannelGetAttributes BASS_ChannelGetAttributes = nullptr;
  bassapi::ChannelSetPosition BASS_ChannelSetPosition = nullptr;
  bassapi::ChannelGetPosition BASS_ChannelGetPosition = nullptr;
  bassapi::ChannelSetFlags BASS_ChannelSetFlags = nullptr;
  bassapi::ChannelIsActive BASS_ChannelIsActive = nullptr;
  bassapi::ChannelSlideAttributes BASS_ChannelSlideAttributes = nullptr;
  bassapi::ChannelIsSliding BASS_ChannelIsSliding = nullptr;
  bassapi::ChannelGetLevel BASS_ChannelGetLevel = nullptr;
  bassapi::ChannelSetFX BASS_ChannelSetFX = nullptr;
  bassapi::ChannelRemoveFX BASS_ChannelRemoveFX = nullptr;
  bassapi::ChannelGetLength BASS_ChannelGetLength = nullptr;
  bassapi::ChannelGetData BASS_ChannelGetData = nullptr;
  bassapi::ChannelPreBuf BASS_ChannelPreBuf = nullptr;
  bassapi::ChannelSetSync BASS_ChannelSetSync = nullptr;
  bassapi::ChannelRemoveSync BASS_ChannelRemoveSync = nullptr;
  bassapi::MusicLoadOlder BASS_MusicLoad = nullptr;
  bassapi::MusicLoad BASS_MusicLoad2 = nullptr;
  bassapi::MusicFree BASS_MusicFree = nullptr;
  bassapi::StreamCreateFile BASS_StreamCreateFile = nullptr;
  bassapi::StreamFree BASS_StreamFree = nullptr;
  bassapi::FXSetParameters BASS_FXSetParameters = nullptr;
  bassapi::FXGetParameters BASS_FXGetParameters = nullptr;
  bassapi::MusicGetAttribute BASS_MusicGetAttribute = nullptr;
  bassapi::MusicSetAttribute BASS_MusicSetAttribute = nullptr;
  bassapi::MusicGetOrders BASS_MusicGetOrders = nullptr;
  bassapi::MusicGetOrderPosition BASS_MusicGetOrderPosition = nullptr;
  bassapi::PluginLoad BASS_PluginLoad = nullptr;
  bassapi::SampleLoad BASS_SampleLoad = nullptr;
  bassapi::SampleFree BASS_SampleFree = nullptr;
  bassapi::SampleSetInfo BASS_SampleSetInfo = nullptr;
  bassapi::SampleGetInfo BASS_SampleGetInfo = nullptr;
  bassapi::SampleGetChannel BASS_SampleGetChannel = nullptr;
  bassapi::SampleStop BASS_SampleStop = nullptr;
  bassapi::ErrorGetCode BASS_ErrorGetCode = nullptr;
};

extern BASS_INSTANCE* gBassDLL;
extern std::atomic<LONG> gBassDLLRefCount;

// Takes a reference, creating the instance for ".\bass.dll" on the first.
void LoadBassDLL();
// Gives a reference back; the last one deletes the instance.
void FreeBassDLL();
// Ends the process, naming the entry point, when the address is null.
void CheckBassFunction(void* address, const char* name);

}  // namespace Vireo
