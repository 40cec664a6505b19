#pragma once
// The layout of "Save\Profiles.dat": the profile count, the current index,
// then one 4044-byte record per profile, all integers 32-bit little-endian,
// booleans one byte each, the name as 256 UTF-16 units (the name's units, a
// zero unit, zero units to the end). No signature and no version: the file
// is guarded by its CRC-32 in the registry (see ProfileManager).
//
// The file is outside input: the count is held to the whole records the
// bytes hold, and names are cut at 255 units both ways, so that a name
// always leaves room for its zero unit and every later field stays in place.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/services/PlayerProfile.h"

namespace Vireo {
class Buffer;
}

class ProfilesFile {
 public:
  static constexpr int kHeaderSize = 8;
  static constexpr int kRecordSize = 4044;
  static constexpr int kLevelRecordSize = 92;
  static constexpr int kNameUnits = 256;
  static constexpr int kMaxNameLength = kNameUnits - 1;

  struct Contents {
    int storedCount = 0;  // as the file says
    int currentIndex = 0;
    std::vector<PlayerProfile> profiles;  // the records really there
  };

  // Appends the whole file to the buffer.
  static void Write(Vireo::Buffer& out, const std::vector<PlayerProfile>& profiles, int currentIndex);
  // Reads the file's bytes; past the end every byte reads as 0.
  static void Read(const std::uint8_t* data, std::size_t size, Contents* out);
};
