#pragma once
// What the software device reports and how it draws, for tests: its limits,
// its texture formats, and flaws that a real device may have (dropped source
// or vertex alpha, no adding, dithering, wrong clipping), so that the 3D test
// meets every outcome. Failing calls go through DDrawFailNext with the names
// "Direct3D::CreateDevice", "Device::GetCaps", "Device::EnumTextureFormats",
// "Device::BeginScene", "Device::Clear", "Device::SetRenderTarget",
// "Device::SetRenderState", "Device::SetTextureStageState",
// "Device::SetTexture" and "Device::DrawPrimitive".

#include "platform/win32/WinTypes.h"

enum D3DDeviceFlaw : unsigned {
  kD3DFlawNone = 0,
  kD3DFlawDropSourceAlpha = 1,  // texel alpha reads as opaque
  kD3DFlawDropVertexAlpha = 2,  // diffuse alpha reads as opaque
  kD3DFlawNoAdd = 4,            // a destination factor of one reads as zero
  kD3DFlawDither = 8,           // a pattern of +-8 is added to every channel
  kD3DFlawMisclip = 16,         // a left cut moves the texture by one texel
};

// Texture-format bits of the enumeration.
enum D3DDeviceTextureFormat : unsigned {
  kD3DTexA8R8G8B8 = 1,
  kD3DTexA4R4G4B4 = 2,
  kD3DTexR5G6B5 = 4,
  kD3DTexPalette8 = 8,
  kD3DTexAll = 15,
};

struct D3DDeviceSettings {
  DWORD minTextureWidth = 1;
  DWORD minTextureHeight = 1;
  DWORD maxTextureWidth = 2048;
  DWORD maxTextureHeight = 2048;
  DWORD maxAspect = 0;                          // no limit
  DWORD textureCaps = 0x00000004 | 0x00000080;  // alpha, alpha palette
  unsigned formats = kD3DTexAll;
  unsigned flaws = kD3DFlawNone;
};

// Read by every device when it is created and by GetCaps and the drawing.
D3DDeviceSettings D3DGetDeviceSettings();
void D3DSetDeviceSettings(const D3DDeviceSettings& settings);
void D3DResetDeviceSettings();
