#pragma once
// The device context of a surface (GetDC), through which the GDI stand-in
// draws text into the surface's pixels. A context is valid from GetDC to
// ReleaseDC; the surface is busy for Lock and Blt meanwhile.

#include "platform/ddraw/DDraw.h"

struct DDrawDCInfo {
  BYTE* bits;
  LONG pitch;
  int width;
  int height;
  DDPIXELFORMAT format;
  // Which GetDC the context came from: each begins with no state of its own
  // (clip, colours, font), also when a new surface has a freed one's address.
  unsigned opening;
};

// False for a handle that is not a surface's open context.
bool DDrawDCSurface(HDC dc, DDrawDCInfo* info);

class DDrawSurface;
HDC DDrawMakeDC(DDrawSurface* surface);
DDrawSurface* DDrawDCOwner(HDC dc);
void DDrawForgetDC(DDrawSurface* surface);
