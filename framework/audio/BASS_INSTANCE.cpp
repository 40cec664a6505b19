/*
 * Loads bass.dll at run time and exposes its exports as function pointers in one shared,
 * reference-counted object, gBassDLL. LoadBassDLL creates the object, whose constructor resolves
 * the exports and settles which of two argument-list generations applies. FreeBassDLL deletes it
 * when the last user is done, which unloads the library. The small playback methods wrap the
 * resolved pointers, so they need a successful load first.
 */
#include "framework/audio/BASS_INSTANCE.h"

#include <cstdio>

#include "framework/audio/LibraryError.h"
#include "platform/win32/ModuleTable.h"

namespace Vireo {

BASS_INSTANCE* gBassDLL = nullptr;
std::atomic<LONG> gBassDLLRefCount{0};

namespace {

// With check set, a missing export ends in CheckBassFunction; without it the field is just left
// null, and users must test it.
template <typename Fn>
void Resolve(HMODULE module, Fn& field, const char* name, bool check) {
  field = reinterpret_cast<Fn>(GetProcAddress(module, name));
  if (check) CheckBassFunction(reinterpret_cast<void*>(field), name);
}

}  // namespace

void CheckBassFunction(void* address, const char* name) {
  if (address) return;
  char text[1024];
  std::snprintf(text, sizeof text, "%s function not found in bass.dll", name);
  ExitWithLibraryError(text);
}

BASS_INSTANCE::BASS_INSTANCE(const char* libraryPath) {
  mModule = LoadLibraryA(libraryPath);
  // The pointers are not resolved when the library fails to load; LoadBassDLL tests mModule and
  // reports that.
  if (!mModule) return;
  HMODULE m = mModule;
  Resolve(m, BASS_Init, "BASS_Init", true);
  Resolve(m, BASS_Free, "BASS_Free", true);
  Resolve(m, BASS_Stop, "BASS_Stop", true);
  Resolve(m, BASS_Start, "BASS_Start", true);

  Resolve(m, BASS_SetGlobalVolumes, "BASS_SetGlobalVolumes", false);
  Resolve(m, BASS_SetVolume, "BASS_SetVolume", false);
  // Either volume function is enough, so neither is required alone, but having neither is an
  // error.
  if (!BASS_SetGlobalVolumes && !BASS_SetVolume)
    ExitWithLibraryError("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");

  Resolve(m, BASS_SetConfig, "BASS_SetConfig", false);
  Resolve(m, BASS_GetConfig, "BASS_GetConfig", false);

  Resolve(m, BASS_GetVolume, "BASS_GetVolume", true);
  Resolve(m, BASS_GetInfo, "BASS_GetInfo", true);
  Resolve(m, BASS_GetVersion, "BASS_GetVersion", true);
  Resolve(m, BASS_ChannelBytes2Seconds, "BASS_ChannelBytes2Seconds", true);
  Resolve(m, BASS_ChannelStop, "BASS_ChannelStop", true);
  Resolve(m, BASS_ChannelPlay, "BASS_ChannelPlay", true);
  Resolve(m, BASS_ChannelPause, "BASS_ChannelPause", true);
  Resolve(m, BASS_ChannelSetAttributes, "BASS_ChannelSetAttributes", true);
  Resolve(m, BASS_ChannelGetAttributes, "BASS_ChannelGetAttributes", true);
  Resolve(m, BASS_ChannelSetPosition, "BASS_ChannelSetPosition", true);
  Resolve(m, BASS_ChannelGetPosition, "BASS_ChannelGetPosition", true);
  Resolve(m, BASS_ChannelIsActive, "BASS_ChannelIsActive", true);
  Resolve(m, BASS_ChannelSetFlags, "BASS_ChannelSetFlags", true);
  Resolve(m, BASS_ChannelSlideAttributes, "BASS_ChannelSlideAttributes", true);
  Resolve(m, BASS_ChannelIsSliding, "BASS_ChannelIsSliding", true);
  Resolve(m, BASS_ChannelGetLevel, "BASS_ChannelGetLevel", true);
  Resolve(m, BASS_ChannelSetSync, "BASS_ChannelSetSync", true);
  Resolve(m, BASS_ChannelRemoveSync, "BASS_ChannelRemoveSync", true);
  Resolve(m, BASS_ChannelGetData, "BASS_ChannelGetData", true);
  Resolve(m, BASS_FXSetParameters, "BASS_FXSetParameters", true);
  Resolve(m, BASS_FXGetParameters, "BASS_FXGetParameters", true);
  Resolve(m, BASS_ChannelSetFX, "BASS_ChannelSetFX", true);
  Resolve(m, BASS_ChannelRemoveFX, "BASS_ChannelRemoveFX", true);
  Resolve(m, BASS_MusicLoad, "BASS_MusicLoad", true);
  Resolve(m, BASS_MusicFree, "BASS_MusicFree", true);
  Resolve(m, BASS_MusicGetAttribute, "BASS_MusicGetAttribute", true);
  Resolve(m, BASS_MusicSetAttribute, "BASS_MusicSetAttribute", true);
  Resolve(m, BASS_StreamCreateFile, "BASS_StreamCreateFile", true);
  Resolve(m, BASS_StreamFree, "BASS_StreamFree", true);
  Resolve(m, BASS_MusicGetOrders, "BASS_MusicGetOrders", true);
  Resolve(m, BASS_MusicGetOrderPosition, "BASS_MusicGetOrderPosition", true);
  Resolve(m, BASS_SampleLoad, "BASS_SampleLoad", true);
  Resolve(m, BASS_SampleFree, "BASS_SampleFree", true);
  Resolve(m, BASS_SampleSetInfo, "BASS_SampleSetInfo", true);
  Resolve(m, BASS_SampleGetInfo, "BASS_SampleGetInfo", true);
  Resolve(m, BASS_SampleGetChannel, "BASS_SampleGetChannel", true);
  Resolve(m, BASS_SampleStop, "BASS_SampleStop", true);
  Resolve(m, BASS_ErrorGetCode, "BASS_ErrorGetCode", true);

  // The presence of BASS_SetConfig is what marks the newer interface.
  mVersion2 = BASS_SetConfig != nullptr;
  if (mVersion2) {
    // The same exports with the newer argument lists.
    BASS_Init2 = reinterpret_cast<bassapi::Init>(reinterpret_cast<void*>(BASS_Init));
    // The same address must be called with the argument list of its generation. Emptying the old
    // pointer leaves just one usable: BASS_Init2 when mVersion2 is set, BASS_Init otherwise.
    // BASS_MusicLoad follows the same rule.
    BASS_Init = nullptr;
    BASS_MusicLoad2 = reinterpret_cast<bassapi::MusicLoad>(reinterpret_cast<void*>(BASS_MusicLoad));
    BASS_MusicLoad = nullptr;
    // These three are looked up only for the newer interface and may be null even then.
    Resolve(m, BASS_PluginLoad, "BASS_PluginLoad", false);
    Resolve(m, BASS_ChannelGetLength, "BASS_ChannelGetLength", false);
    Resolve(m, BASS_ChannelPreBuf, "BASS_ChannelPreBuf", false);
  }
}

BASS_INSTANCE::~BASS_INSTANCE() {
  // Every resolved pointer is dead after this.
  if (mModule) FreeLibrary(mModule);
}

QWORD BASS_INSTANCE::MusicOrderPosition(int order) {
  // The top bit marks the low 16 bits as an order number, and the signed step extends it through
  // the upper half: order 5 becomes 0x80000005 and then 0xFFFFFFFF80000005.
  const std::int32_t position = static_cast<std::int32_t>(0x80000000u | (static_cast<DWORD>(order) & 0xFFFF));
  return static_cast<QWORD>(static_cast<std::int64_t>(position));
}

// The position is set after the stop and before the play, and the play passes FALSE because a
// restart would go back to the beginning and lose the chosen order. The last argument is ignored.
BOOL BASS_INSTANCE::PlayMusicFromOrder(DWORD channel, int order, DWORD flags, int) {
  BASS_ChannelStop(channel);
  BASS_ChannelSetPosition(channel, MusicOrderPosition(order));
  BASS_ChannelSetFlags(channel, flags);
  return BASS_ChannelPlay(channel, FALSE);
}

BOOL BASS_INSTANCE::PlayStream(DWORD channel, BOOL restart, DWORD flags) {
  BASS_ChannelSetFlags(channel, flags);
  return BASS_ChannelPlay(channel, restart);
}

BOOL BASS_INSTANCE::RestartChannel(DWORD channel) { return BASS_ChannelPlay(channel, TRUE); }

BOOL BASS_INSTANCE::ResumeChannel(DWORD channel) { return BASS_ChannelPlay(channel, FALSE); }

bool BASS_INSTANCE::SetMusicAmplification(DWORD channel, DWORD value) {
  BASS_MusicSetAttribute(channel, BASS_MUSIC_ATTRIB_AMPLIFY, value);
  return true;
}

void LoadBassDLL() {
  // Counts every call, also when the library is already loaded, so each needs its own FreeBassDLL.
  gBassDLLRefCount.fetch_add(1);
  if (gBassDLL) return;
  // The library stands in the program's folder; here that is the module
  // table, where the platform layer registers it.
  RegisterBassModule();
  gBassDLL = new BASS_INSTANCE(".\\bass.dll");
  if (!gBassDLL->mModule) ExitWithLibraryError("Can't find bass.dll.");
}

void FreeBassDLL() {
  if (!gBassDLL) return;
  // fetch_sub returns the count before the subtraction, hence the extra - 1. After two loads the
  // first call gets 2 and leaves the library in place; the second gets 1, reaches 0 and deletes
  // it.
  if (gBassDLLRefCount.fetch_sub(1) - 1 <= 0) {
    delete gBassDLL;
    // Cleared so that a later LoadBassDLL loads afresh and a surplus FreeBassDLL returns without
    // touching the count.
    gBassDLL = nullptr;
  }
}

}  // namespace Vireo
