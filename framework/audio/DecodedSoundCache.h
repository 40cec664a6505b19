#pragma once
// Internal to framework/audio (not installed).
// The per-user cache of decoded sounds: RIFF WAVE files of PCM samples with
// two extra chunks, "dep " (the source file and its last-write time, so a
// changed source makes the copy stale) and "xor " (the scramble byte every
// sample byte is combined with). The scramble is not protection: cache files
// are read as untrusted input like any other sound file.

#include <cstdint>
#include <string>

#include "platform/dsound/DSound.h"

namespace Vireo {

// The byte every cache file this program writes is scrambled with.
inline constexpr std::uint8_t kCacheScrambleByte = 0x5C;

// A relative name that stays inside its folder: not empty, no leading "\" or
// "/", no drive, no ".." component.
bool IsPlainRelativeName(const std::string& name);

// The cache file of a sound name: appData + "cached\" + name + ".wav", or ""
// when the name has no cache file (not a plain relative name: two characters
// or fewer, a leading "\" or "/", a drive, or a ".." component).
std::string GetCachePath(const std::string& appDataFolder, const std::string& name);

// Creates the cache file's folder and every folder above it.
void MakeCacheFolders(const std::string& cachePath);

// The file's last-write time on disk (not in the archive); false, with the
// time 0, when the file cannot be opened.
bool GetSourceFileTime(const std::string& path, FILETIME& time);

// Writes one cache file. The samples are not changed. False when the file
// cannot be written completely; the file it replaces is then left as it was.
bool WriteDecodedSoundCacheFile(const std::string& cachePath, const WAVEFORMATEX& format, const std::string& sourcePath,
                                const FILETIME& sourceTime, std::uint8_t scramble, const std::uint8_t* samples,
                                std::uint32_t size);

}  // namespace Vireo
