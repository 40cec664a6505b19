#pragma once
// The FMOD audio library ("fmod.dll"), our own: samples decoded whole from
// WAVE, Ogg Vorbis and MPEG audio files on disk, played on numbered
// channels, and module music through libopenmpt, all through the audio
// mixer. Callers find the entry points through the module table under their
// decorated names ("_FSOUND_Init@12" and the like); RegisterFModModule puts
// the module there. Volumes are 0 to 100 and loop points are a start frame
// and a length in frames, as the framework's callers send them.

#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

struct FSOUND_SAMPLE;
struct FMUSIC_MODULE;
struct FSOUND_STREAM;

// Sample modes.
inline constexpr unsigned FSOUND_LOOP_OFF = 0x01;
inline constexpr unsigned FSOUND_LOOP_NORMAL = 0x02;
inline constexpr unsigned FSOUND_8BITS = 0x08;
inline constexpr unsigned FSOUND_16BITS = 0x10;
inline constexpr unsigned FSOUND_MONO = 0x20;
inline constexpr unsigned FSOUND_STEREO = 0x40;

// A channel number that asks for any free channel.
inline constexpr int FSOUND_FREE = -1;

// FMUSIC_SetLooping: play the module once, or repeat it.
inline constexpr unsigned char FMUSIC_LOOPING_ONCE = 1;
inline constexpr unsigned char FMUSIC_LOOPING_REPEAT = 2;

// The signatures of the exported functions, as the binding calls them.
namespace fmodapi {
using SetBufferSize = signed char (*)(int milliseconds);
using SetHWND = signed char (*)(void* window);
using Init = signed char (*)(int mixRate, int maxChannels, unsigned flags);
using Close = void (*)();
using Sample_Load = FSOUND_SAMPLE* (*)(int index, const char* name, unsigned mode, int length);
using Sample_Alloc = FSOUND_SAMPLE* (*)(int index, int length, unsigned mode, int frequency, int volume, int pan,
                                        int priority);
using Sample_Free = void (*)(FSOUND_SAMPLE* sample);
using Sample_Lock = signed char (*)(FSOUND_SAMPLE* sample, int offset, int length, void** ptr1, void** ptr2,
                                    unsigned* len1, unsigned* len2);
using Sample_Unlock = signed char (*)(FSOUND_SAMPLE* sample, void* ptr1, void* ptr2, unsigned len1, unsigned len2);
using Sample_SetLoopPoints = signed char (*)(FSOUND_SAMPLE* sample, int loopStart, int loopLength);
using Sample_GetLength = unsigned (*)(FSOUND_SAMPLE* sample);
using Sample_GetDefaults = signed char (*)(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan, int* priority);
using Sample_GetMode = unsigned (*)(FSOUND_SAMPLE* sample);
using PlaySound = int (*)(int channel, FSOUND_SAMPLE* sample);
using StopSound = signed char (*)(int channel);
using SetVolume = signed char (*)(int channel, int volume);
using SetPaused = signed char (*)(int channel, signed char paused);
using SetLoopMode = signed char (*)(int channel, unsigned loopMode);
using IsPlaying = signed char (*)(int channel);
using Stream_OpenFile = FSOUND_STREAM* (*)(const char* name, unsigned mode, int length);
using Stream_Close = signed char (*)(FSOUND_STREAM* stream);
using Stream_Play = int (*)(int channel, FSOUND_STREAM* stream);
using LoadSong = FMUSIC_MODULE* (*)(const char* name);
using PlaySong = signed char (*)(FMUSIC_MODULE* module);
using StopSong = signed char (*)(FMUSIC_MODULE* module);
using SetLooping = signed char (*)(FMUSIC_MODULE* module, unsigned char looping);
using SetOrder = signed char (*)(FMUSIC_MODULE* module, int order);
using SetModulePaused = signed char (*)(FMUSIC_MODULE* module, signed char paused);
using SetMasterVolume = signed char (*)(FMUSIC_MODULE* module, int volume);
using ModuleIsPlaying = signed char (*)(FMUSIC_MODULE* module);
}  // namespace fmodapi

void RegisterFModModule();

namespace fmodlib {

// Every exported call, recorded while recording is on (tests): the name and
// its arguments, samples and modules written as "s<n>" and "m<n>" (the n-th
// made since FSOUND_Close last freed them all), other pointers as "ptr" or
// "null".
void RecordCalls(bool on);
std::vector<std::string> TakeCalls();

// Whether FSOUND_Init ran; how many samples and modules exist.
bool OutputStarted();
int SampleCount();
int ModuleCount();

}  // namespace fmodlib
