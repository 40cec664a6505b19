#pragma once
// Turns the pixels of a locked 16- or 32-bit surface into 0xFFRRGGBB pixels by
// the surface's own colour masks; the 3D test reads back what it drew.

#include <cstdint>

#include "platform/ddraw/DDraw.h"

namespace Vireo {

// Highest set bit among bits 31 down to 1; 0 when none.
int HighestSetBit(std::uint32_t mask);
void ConvertSurface32ToARGB(std::uint32_t* dest, int width, int height, const DDSURFACEDESC2& surface);
void ConvertSurface16ToARGB(std::uint32_t* dest, int width, int height, const DDSURFACEDESC2& surface);

}  // namespace Vireo
