/*
 * Fills the 512 clamping entries at compile time and hands out a pointer to them, so start-up
 * order and locking do not matter.
 */
#include "framework/graphics/SaturationTable.h"

#include <array>

namespace Vireo {

namespace {
constexpr std::array<std::uint8_t, 512> MakeTable() {
  std::array<std::uint8_t, 512> t{};
  for (int i = 0; i < 512; ++i) t[i] = static_cast<std::uint8_t>(i < 256 ? i : 255);
  return t;
}
constexpr std::array<std::uint8_t, 512> kSaturation = MakeTable();
}  // namespace

const std::uint8_t* GetSaturationTable() { return kSaturation.data(); }

}  // namespace Vireo
