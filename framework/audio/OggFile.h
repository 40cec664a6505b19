#pragma once
// Internal to framework/audio (not installed).
// Ogg Vorbis files decoded with Tremor, read through the archive layer.

#include <tremor/ivorbisfile.h>

#include "framework/resources/PakInterface.h"

namespace Vireo {

// ov_open_callbacks over an open archive-layer handle; on success the decoder
// owns the handle and ov_clear closes it, on failure the caller still does.
int OpenOggThroughPak(PakFileHandle* handle, OggVorbis_File* vorbisFile, const char* initial, long initialBytes);

// The seek callback: -1 for a null handle or an offset that does not fit
// the archive layer's 32-bit positions.
int OggPakSeek(void* handle, ogg_int64_t offset, int whence);

}  // namespace Vireo
