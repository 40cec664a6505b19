#pragma once
// One track of the BASS music back end: a module or a stream, with its fade
// state. A stream decodes from the file's bytes, so the record owns them
// until the stream is freed.

#include <cstdint>
#include <memory>

#include "framework/audio/MusicFadeState.h"
#include "platform/bass/Bass.h"

namespace Vireo {

struct MusicTrackInfo {
  HMUSIC mHMusic = 0;    // the module, or 0 for a stream
  HSTREAM mHStream = 0;  // the stream, or 0 for a module
  MusicFadeState mFade;
  std::unique_ptr<std::uint8_t[]> mStreamData;

  DWORD Channel() const { return mHMusic ? mHMusic : mHStream; }
};

}  // namespace Vireo
