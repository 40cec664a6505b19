/*
 * Clips the wanted rectangle to the source image and writes each row in reverse column order into
 * a new image owned by the caller.
 */
#include "framework/directx/DDImageMirror.h"

#include "framework/graphics/Rect.h"

namespace Vireo {

std::unique_ptr<MemoryImage> MirroredCopy(Image* src, const Rect& srcRect) {
  auto* source = dynamic_cast<MemoryImage*>(src);
  if (source == nullptr) return nullptr;
  // Clipping comes before flipping, so the copy may be smaller than srcRect.
  Rect r = srcRect.Intersection(Rect(0, 0, source->GetWidth(), source->GetHeight()));
  if (r.width <= 0 || r.height <= 0) return nullptr;
  const std::uint32_t* bits = source->GetBits();
  if (bits == nullptr) return nullptr;
  auto copy = std::make_unique<MemoryImage>(nullptr);
  if (!copy->Create(r.width, r.height)) return nullptr;
  std::uint32_t* out = copy->GetBits();
  for (int y = 0; y < r.height; ++y) {
    const std::uint32_t* row = bits + static_cast<std::size_t>(r.y + y) * source->GetWidth() + r.x;
    std::uint32_t* dest = out + static_cast<std::size_t>(y) * r.width;
    // At width 4, x 0 reads row[3] and x 3 reads row[0].
    for (int x = 0; x < r.width; ++x) dest[x] = row[r.width - 1 - x];
  }
  copy->BitsChanged();
  return copy;
}

}  // namespace Vireo
