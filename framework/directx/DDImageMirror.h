#pragma once
// Internal to framework/directx (not installed).
// A software image holding a source rectangle flipped left to right, so that
// the mirrored blits can be drawn by the plain ones.

#include <memory>

#include "framework/graphics/MemoryImage.h"

namespace Vireo {

// Null when the source is not a software image or has no pixels.
std::unique_ptr<MemoryImage> MirroredCopy(Image* src, const Rect& srcRect);

}  // namespace Vireo
