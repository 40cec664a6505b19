#pragma once
// Internal to framework/directx (not installed).
// System-font text straight onto a surface image, through the surface's own
// device context: GDI's antialiasing blends the text with the surface pixels,
// and the drawing context's draw mode, colourising and scale do not apply.
// The display installs it as the system fonts' surface path.

#include <string>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"

namespace Vireo {

class Graphics;
class SysFont;

// False when the destination is no surface image or cannot have a surface
// (the text then takes the memory path); true otherwise, drawn or not.
bool DrawSysFontOnSurface(SysFont* font, Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                          const Rect& clip);

}  // namespace Vireo
