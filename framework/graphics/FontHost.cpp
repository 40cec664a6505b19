/*
 * Supplies default behaviour for the host: only a MemoryImage can be copied, other images give
 * null, and the registry is the default one.
 */
#include "framework/graphics/FontHost.h"

#include "framework/graphics/ImageRegistry.h"
#include "framework/graphics/MemoryImage.h"

namespace Vireo {

Image* FontHost::CopyImage(Image* image) {
  auto* memoryImage = dynamic_cast<MemoryImage*>(image);
  return memoryImage ? new MemoryImage(*memoryImage) : nullptr;
}

ImageRegistry* FontHost::GetImageRegistry() { return ImageRegistry::GetDefault(); }

}  // namespace Vireo
