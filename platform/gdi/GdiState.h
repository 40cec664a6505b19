#pragma once
// Internal to platform/gdi (not installed).
// The GDI stand-in's own objects behind the handles: fonts over FreeType
// sizes with a glyph cache, DIB sections, brushes and device contexts. Only
// the GDI calls use this; every access happens under GdiLock().

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace gdi {

struct Glyph {
  int advance = 0;  // whole pixels
  int left = 0;     // bitmap offset from the pen, x to the right
  int top = 0;      // bitmap offset above the baseline
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;  // width x rows, 0..255
};

struct FontObject {
  LOGFONTA logFont{};
  std::vector<FT_Face> faces;  // not owned: faces live as long as the process
  std::vector<FT_Size> sizes;  // one per face, owned
  std::vector<bool> embolden;  // per face: bold asked, the file is not bold
  std::vector<bool> slant;     // per face: italic asked, the file is upright
  int ascent = 0;
  int descent = 0;
  int emPixels = 0;
  int underlinePosition = 0;  // pixels below the baseline
  int underlineThickness = 1;
  int maxAdvance = 0;
  std::unordered_map<std::uint32_t, Glyph> glyphs;
  ~FontObject();
  const Glyph& GetGlyph(WCHAR c);
};

struct BitmapObject {
  int width = 0;
  int height = 0;
  bool topDown = true;
  std::unique_ptr<std::uint32_t[]> bits;  // 0x00RRGGBB words
};

struct BrushObject {
  COLORREF color = 0;
};

// The pixels a context draws into: 32 or 16 bits per pixel with channel masks.
struct Target {
  std::uint8_t* bits = nullptr;
  long pitch = 0;  // bytes from one row to the next (negative for bottom-up)
  int width = 0;
  int height = 0;
  int bytesPerPixel = 4;
  std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};  // red, green, blue
};

// The objects a context starts with; they are never deleted.
HGDIOBJ StockFont();
HGDIOBJ StockBitmap();

struct DcObject {
  enum class Kind { Screen, Memory, Surface } kind = Kind::Screen;
  HGDIOBJ font = StockFont();      // draws nothing
  HGDIOBJ bitmap = StockBitmap();  // memory contexts start with it; nothing to draw into
  COLORREF textColor = 0;
  int bkMode = OPAQUE;
  bool clipped = false;
  RECT clip{};
  unsigned opening = 0;  // a surface's context: the GetDC it belongs to
};

std::recursive_mutex& GdiLock();
FT_Library Library();
FontObject* FindFont(HGDIOBJ h);
BitmapObject* FindBitmap(HGDIOBJ h);
BrushObject* FindBrush(HGDIOBJ h);
// Memory and window contexts, and the open contexts of DirectDraw surfaces.
DcObject* FindDc(HDC hdc);
// The pixels of a context, clipped to its clip rectangle; false when it draws nowhere.
bool GetTarget(HDC hdc, DcObject* dc, Target* target, RECT* clip);

}  // namespace gdi
