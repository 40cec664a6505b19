#pragma once
// One track of the FMOD music back end: a module, or a sample that plays on
// the FMOD channel numbered by its track id, with its fade state.

#include "framework/audio/MusicFadeState.h"
#include "platform/fmod/FMod.h"

namespace Vireo {

struct FModMusicTrackInfo {
  FSOUND_SAMPLE* mHSample = nullptr;  // null for a module
  FMUSIC_MODULE* mHMusic = nullptr;   // null for a sample
  MusicFadeState mFade;
  bool mLoop = false;  // a sample loops when set, else plays once
};

}  // namespace Vireo
