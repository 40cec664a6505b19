#pragma once
// Internal to framework/graphics (not installed).
// The saturation table of additive drawing: entry i is min(i, 255) for
// i = 0 .. 511, so the sum of two 8-bit channels is clamped by one lookup.

#include <cstdint>

namespace Vireo {

const std::uint8_t* GetSaturationTable();

}  // namespace Vireo
