/*
 * Builds the names and the contents of the decoded-sound cache files. A sound name is first
 * checked and turned into a path under the cache folder, then the folders are made, and finally a
 * header and the samples are written there. The sound manager and the FMOD music code share the
 * writer and differ in the scramble byte they pass. The functions keep no state between calls.
 */
#include "framework/audio/DecodedSoundCache.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "framework/base/FileHelpers.h"
#include "framework/base/PathHelpers.h"
#include "platform/win32/FileReplacement.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/ReadOnlyFile.h"

namespace Vireo {

namespace {

// Looks at whole components between separators, so "a/../b" is caught while "a..b" passes. A
// trailing separator yields one last empty component, after which start passes the size and the
// loop ends.
bool HasDotDotComponent(const std::string& name) {
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, whatever the machine's byte order: 0x12345678 is stored as 78 56 34 12.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

// A colon as the second character counts as a drive, so "C:x" is refused as well as "C:\x".
bool IsPlainRelativeName(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':')) return false;
  return !HasDotDotComponent(name);
}

std::string GetCachePath(const std::string& appDataFolder, const std::string& name) {
  // ".." would lead out of the cache folder, and folders are made on the way.
  if (name.size() <= 2 || !IsPlainRelativeName(name)) return "";
  // The folder is joined as it is and must already end with a separator; subfolders in the name
  // are kept, so "fx\hit" ends in "cached\fx\hit.wav".
  return appDataFolder + "cached\\" + name + ".wav";
}

void MakeCacheFolders(const std::string& cachePath) { MakeDirectories(GetFileDir(cachePath, false)); }

bool GetSourceFileTime(const std::string& path, FILETIME& time) {
  // Cleared first because callers ignore the result and record the time anyway; a source that is
  // not on disk is then recorded with time 0.
  time = FILETIME{0, 0};
  win32::FileStamp stamp;
  // Straight to the disk, not through the archive: an archive entry has no
  // time of its own here and counts as 0 at both ends.
  if (!win32::GetRegularFileStamp(win32::NativePath(path), &stamp)) return false;
  time = UnixTimeToFileTime(stamp.modified);
  return true;
}

bool WriteDecodedSoundCacheFile(const std::string& cachePath, const WAVEFORMATEX& format, const std::string& sourcePath,
                                const FILETIME& sourceTime, std::uint8_t scramble, const std::uint8_t* samples,
                                std::uint32_t size) {
  // The "dep " length is a 16-bit field: a longer path cannot be recorded.
  if (cachePath.empty() || sourcePath.size() > 0xFFFF || size > 0xFFFFFFFFu - 36) return false;
  const std::uint32_t pathLength = static_cast<std::uint32_t>(sourcePath.size());
  // Bytes per frame: 16-bit stereo gives 16 * 2 / 8 = 4, and at 44100 Hz the byte rate below is
  // 176400.
  const std::uint32_t blockAlign = format.wBitsPerSample * format.nChannels / 8;

  std::vector<std::uint8_t> head;
  // The exact header size: 36 bytes up to the end of the format, 18 plus the path for "dep ", 9
  // for "xor " and 8 for the data chunk's head.
  head.reserve(71 + pathLength);
  PutTag(head, "RIFF");
  PutU32(head, size + 36);
  PutTag(head, "WAVE");
  PutTag(head, "fmt ");
  PutU32(head, 16);
  PutU16(head, WAVE_FORMAT_PCM);
  PutU16(head, format.nChannels);
  PutU32(head, format.nSamplesPerSec);
  PutU32(head, blockAlign * format.nSamplesPerSec);
  PutU16(head, blockAlign);
  PutU16(head, format.wBitsPerSample);
  PutTag(head, "dep ");
  // The chunk holds the 2-byte path length, the path and 8 bytes of time, hence the 10.
  PutU32(head, pathLength + 10);
  PutU16(head, pathLength);
  head.insert(head.end(), sourcePath.begin(), sourcePath.end());
  PutU32(head, sourceTime.dwLowDateTime);
  PutU32(head, sourceTime.dwHighDateTime);
  PutTag(head, "xor ");
  PutU32(head, 1);
  head.push_back(scramble);
  PutTag(head, "data");
  PutU32(head, size);

  win32::FileReplacement file(win32::NativePath(cachePath));
  bool ok = file.Write(head.data(), head.size());
  // Scramble through a small block: the samples themselves may be playing.
  std::uint8_t block[16384];
  // A size of 40000 goes out as 16384, 16384 and 7232 bytes. A scramble byte of 0 leaves the
  // samples unchanged, and a failed write ends the loop.
  for (std::uint32_t done = 0; ok && done < size;) {
    const std::uint32_t n = std::min<std::uint32_t>(sizeof block, size - done);
    for (std::uint32_t i = 0; i < n; ++i) block[i] = samples[done + i] ^ scramble;
    ok = file.Write(block, n);
    done += n;
  }
  // The new file takes its place only on Commit, which is skipped after any failed write.
  return ok && file.Commit();
}

}  // namespace Vireo
