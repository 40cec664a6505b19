#pragma once
// The BASS audio library ("bass.dll"), our own: streams (WAVE, Ogg Vorbis
// and MPEG audio, decoded on the fly) and module music (through libopenmpt)
// played as channels of the audio mixer. Callers find the entry points by
// name through the module table; RegisterBassModule puts the module there.
// The module exports the newer form of the library (with BASS_SetConfig);
// tests can switch it to the older form, whose BASS_Init and BASS_MusicLoad
// take one argument less and which lacks the configuration calls.

#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

using QWORD = ULONGLONG;
using HMUSIC = DWORD;
using HSTREAM = DWORD;
using HSAMPLE = DWORD;
using HCHANNEL = DWORD;
using HSYNC = DWORD;
using HFX = DWORD;
using HPLUGIN = DWORD;

// Channel and load flags.
inline constexpr DWORD BASS_SAMPLE_LOOP = 4;
inline constexpr DWORD BASS_MUSIC_RAMP = 0x200;
inline constexpr DWORD BASS_MUSIC_POSRESET = 0x8000;

// BASS_ChannelIsActive.
inline constexpr DWORD BASS_ACTIVE_STOPPED = 0;
inline constexpr DWORD BASS_ACTIVE_PLAYING = 1;
inline constexpr DWORD BASS_ACTIVE_STALLED = 2;
inline constexpr DWORD BASS_ACTIVE_PAUSED = 3;

// BASS_SetConfig options: the output buffer in milliseconds and the global
// stream and music volumes, 0 to 100.
inline constexpr DWORD BASS_CONFIG_BUFFER = 0;
inline constexpr DWORD BASS_CONFIG_GVOL_SAMPLE = 4;
inline constexpr DWORD BASS_CONFIG_GVOL_STREAM = 5;
inline constexpr DWORD BASS_CONFIG_GVOL_MUSIC = 6;

// BASS_MusicSetAttribute: the amplification, 0 to 100 (50 plays the module
// as written).
inline constexpr DWORD BASS_MUSIC_ATTRIB_AMPLIFY = 0;

// A music position: order in the low 16 bits, row in bits 16 to 30.
inline constexpr DWORD BASS_MUSIC_POSITION_FLAG = 0x80000000u;

// BASS_ErrorGetCode.
inline constexpr int BASS_OK = 0;
inline constexpr int BASS_ERROR_MEM = 1;
inline constexpr int BASS_ERROR_FILEOPEN = 2;
inline constexpr int BASS_ERROR_DRIVER = 3;
inline constexpr int BASS_ERROR_HANDLE = 5;
inline constexpr int BASS_ERROR_FORMAT = 6;
inline constexpr int BASS_ERROR_POSITION = 7;
inline constexpr int BASS_ERROR_INIT = 8;
inline constexpr int BASS_ERROR_START = 9;
inline constexpr int BASS_ERROR_ALREADY = 14;
inline constexpr int BASS_ERROR_ILLTYPE = 19;
inline constexpr int BASS_ERROR_ILLPARAM = 20;
inline constexpr int BASS_ERROR_NOTAVAIL = 37;
inline constexpr int BASS_ERROR_FILEFORM = 41;
inline constexpr int BASS_ERROR_UNKNOWN = -1;

// The signatures of the exported functions, as the binding calls them.
namespace bassapi {
using GetVersion = DWORD (*)();
using InitOlder = BOOL (*)(int device, DWORD freq, DWORD flags, HWND window);
using Init = BOOL (*)(int device, DWORD freq, DWORD flags, HWND window, const void* clsid);
using Free = BOOL (*)();
using Stop = BOOL (*)();
using Start = BOOL (*)();
using SetGlobalVolumes = BOOL (*)(int music, int sample, int stream);
using SetVolume = BOOL (*)(DWORD volume);
using GetVolume = DWORD (*)();
using GetInfo = BOOL (*)(void* info);
using SetConfig = DWORD (*)(DWORD option, DWORD value);
using GetConfig = DWORD (*)(DWORD option);
using ChannelBytes2Seconds = float (*)(DWORD handle, QWORD position);
using ChannelStop = BOOL (*)(DWORD handle);
using ChannelPlay = BOOL (*)(DWORD handle, BOOL restart);
using ChannelPause = BOOL (*)(DWORD handle);
using ChannelSetAttributes = BOOL (*)(DWORD handle, int freq, int volume, int pan);
using ChannelGetAttributes = BOOL (*)(DWORD handle, DWORD* freq, DWORD* volume, int* pan);
using ChannelSetPosition = BOOL (*)(DWORD handle, QWORD position);
using ChannelGetPosition = QWORD (*)(DWORD handle);
using ChannelSetFlags = BOOL (*)(DWORD handle, DWORD flags);
using ChannelIsActive = DWORD (*)(DWORD handle);
using ChannelSlideAttributes = BOOL (*)(DWORD handle, int freq, int volume, int pan, DWORD time);
using ChannelIsSliding = DWORD (*)(DWORD handle);
using ChannelGetLevel = DWORD (*)(DWORD handle);
using ChannelSetFX = HFX (*)(DWORD handle, DWORD type);
using ChannelRemoveFX = BOOL (*)(DWORD handle, HFX fx);
using ChannelGetLength = QWORD (*)(DWORD handle);
using ChannelGetData = DWORD (*)(DWORD handle, void* buffer, DWORD length);
using ChannelPreBuf = BOOL (*)(DWORD handle);
using ChannelSetSync = HSYNC (*)(DWORD handle, DWORD type, QWORD param, void* proc, DWORD user);
using ChannelRemoveSync = BOOL (*)(DWORD handle, HSYNC sync);
using MusicLoadOlder = HMUSIC (*)(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
using MusicLoad = HMUSIC (*)(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags, DWORD freq);
using MusicFree = BOOL (*)(HMUSIC handle);
using StreamCreateFile = HSTREAM (*)(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
using StreamFree = BOOL (*)(HSTREAM handle);
using FXSetParameters = BOOL (*)(HFX fx, void* parameters);
using FXGetParameters = BOOL (*)(HFX fx, void* parameters);
using MusicGetAttribute = DWORD (*)(DWORD handle, DWORD attribute);
using MusicSetAttribute = DWORD (*)(DWORD handle, DWORD attribute, DWORD value);
using MusicGetOrders = DWORD (*)(HMUSIC handle);
using MusicGetOrderPosition = DWORD (*)(HMUSIC handle);
using PluginLoad = HPLUGIN (*)(const char* file);
using SampleLoad = HSAMPLE (*)(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD max, DWORD flags);
using SampleFree = BOOL (*)(HSAMPLE handle);
using SampleSetInfo = BOOL (*)(HSAMPLE handle, void* info);
using SampleGetInfo = BOOL (*)(HSAMPLE handle, void* info);
using SampleGetChannel = HCHANNEL (*)(HSAMPLE handle, BOOL onlyNew);
using SampleStop = BOOL (*)(HSAMPLE handle);
using ErrorGetCode = int (*)();
}  // namespace bassapi

void RegisterBassModule();

namespace bass {

// The form the module exports from now on (tests).
void SetOlderForm(bool older);

// Every exported call, recorded while recording is on (tests): the name and
// its arguments, channels written as "#n" (the n-th channel made since
// BASS_Init), pointers as "ptr" or "null".
void RecordCalls(bool on);
std::vector<std::string> TakeCalls();

// Library state for tests: whether BASS_Init ran, the configuration values
// and the global volumes.
bool Initialised();
DWORD ConfigValue(DWORD option);
// Gives the configuration values and volumes back the values of a fresh
// process: they outlive BASS_Free, as the library's own do, and a test
// that sets them must not leave them to the next.
void ResetSettings();
// How many channels exist, and the handle of the n-th made since BASS_Init
// (0 when it is gone).
int ChannelCount();
DWORD ChannelHandle(int serial);

}  // namespace bass
