#pragma once
// The texture formats of the 3D path, each a code and a bit of the device's
// supported set, and their surface pixel formats.

#include "platform/d3d/D3D.h"

namespace Vireo {

enum TextureFormat : int {
  TextureFormat_None = 0,
  TextureFormat_A8R8G8B8 = 1,
  TextureFormat_A4R4G4B4 = 2,
  TextureFormat_R5G6B5 = 4,
  TextureFormat_Palette8 = 8,
};

// The surface pixel format of a texture format; any other value gives a
// zeroed format of the right size.
DDPIXELFORMAT MakeTexturePixelFormat(int format);
// The format whose flags, bit count and four masks all match, else 0.
int ClassifyTextureFormat(const DDPIXELFORMAT& format);

}  // namespace Vireo
