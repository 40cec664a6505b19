#include "framework/directx/DisplayHost.h"

#include "framework/graphics/ImageRegistry.h"
#include "platform/ddraw/DDrawModule.h"

namespace Vireo {

// The DirectDraw library is a built-in module; it must be known before the
// application loads it.
DisplayHost::DisplayHost() { DDrawRegisterModule(); }

ImageRegistry* DisplayHost::GetImageRegistry() { return ImageRegistry::GetDefault(); }

}  // namespace Vireo
