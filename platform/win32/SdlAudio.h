#pragma once
// SDL's audio subsystem, started for the sound device's users. The sound
// library under SDL (ALSA) writes its own failures to standard error, a
// dozen lines on a machine with no sound card; those lines are silenced
// unless the debugger output is asked for (ALEMBRA_DEBUG_OUTPUT), and the
// program says once, in one line, that it runs without sound.

#include <string>

namespace win32 {

// SDL_InitSubSystem(SDL_INIT_AUDIO) when it is not running yet, quietly.
bool StartSdlAudio();
// Called where no sound device could be opened: the one line, once a run.
void NoteNoSoundDevice(const std::string& why);

}  // namespace win32
