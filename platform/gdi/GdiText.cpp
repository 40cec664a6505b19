// Text metrics, extents and drawing of the GDI stand-in, and the brush fill
// the system fonts clear their bitmaps with.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/gdi/GdiState.h"

namespace gdi {

namespace {

// One colour channel of a target's pixel word. For a 5-6-5 red mask of 0xF800 the shift is 11 and
// max is 31.
struct Channel {
  std::uint32_t mask;
  int shift;
  std::uint32_t max;  // the largest value of the channel, mask >> shift
};

// Worked out once per drawing call, so that the pixel loops need not search the masks again.
struct PixelLayout {
  Channel c[3];  // red, green, blue
  explicit PixelLayout(const Target& t) {
    for (int i = 0; i < 3; ++i) {
      const std::uint32_t m = t.masks[i];
      // An absent channel gets shift 0, because countr_zero(0) is 32 and shifting a 32-bit word by
      // 32 is undefined. Its max is then 0, which Blend takes as the sign to skip it.
      const int shift = m == 0 ? 0 : std::countr_zero(m);
      c[i] = Channel{m, shift, m >> shift};
    }
  }
};

// Bytes are copied with memcpy because the pixel pointer carries no promise of alignment. A 16-bit
// pixel comes back zero-extended, so the same mask arithmetic serves both sizes.
std::uint32_t Read(const Target& t, const std::uint8_t* p) {
  if (t.bytesPerPixel == 4) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Write(const Target& t, std::uint8_t* p, std::uint32_t v) {
  if (t.bytesPerPixel == 4) {
    std::memcpy(p, &v, 4);
  } else {
    const auto w = static_cast<std::uint16_t>(v);
    std::memcpy(p, &w, 2);
  }
}

// Coverage a (0..255) of the colour rgb over the pixel, each channel mixed at
// 8 bits and packed back into the target's layout; other bits are kept.
void Blend(const Target& t, const PixelLayout& layout, std::uint8_t* p, const int rgb[3], int a) {
  const std::uint32_t old = Read(t, p);
  std::uint32_t out = old;
  for (int i = 0; i < 3; ++i) {
    const Channel& ch = layout.c[i];
    // Skipping the empty channel also avoids the division by max below.
    if (ch.max == 0) continue;
    const std::uint32_t v = (old & ch.mask) >> ch.shift;
    // Widens the channel to 0..255 with rounding: a 5-bit 16 becomes (16 * 255 + 15) / 31 = 132.
    // Packing 132 again gives (132 * 31 + 127) / 255 = 16, so an unchanged value survives the
    // round trip.
    const int d = static_cast<int>(ch.max == 255 ? v : (v * 255 + ch.max / 2) / ch.max);
    // Adding 127 rounds to nearest. Coverage 255 gives exactly rgb[i] and coverage 0 exactly d.
    const int mixed = (d * (255 - a) + rgb[i] * a + 127) / 255;
    const std::uint32_t packed =
        ch.max == 255 ? static_cast<std::uint32_t>(mixed) : (static_cast<std::uint32_t>(mixed) * ch.max + 127) / 255;
    out = (out & ~ch.mask) | ((packed << ch.shift) & ch.mask);
  }
  Write(t, p, out);
}

// Tells TextOutW whether BlendPlain32 may be used, which has these three masks and the 4-byte size
// built in.
bool IsPlain32(const Target& t) {
  return t.bytesPerPixel == 4 && t.masks[0] == 0x00FF0000 && t.masks[1] == 0x0000FF00 && t.masks[2] == 0x000000FF;
}

// The same rounding mix as in Blend: d = 200, c = 100, a = 64 gives (38200 + 6400 + 127) / 255 =
// 175. Inputs must lie in 0..255, or the result would spill into the neighbouring channel.
std::uint32_t Mix8(std::uint32_t d, std::uint32_t c, std::uint32_t a) { return (d * (255 - a) + c * a + 127) / 255; }

// The common destination (DIB sections and 32-bit surfaces): 8-bit channels
// at fixed places, the top byte kept.
void BlendPlain32(std::uint8_t* p, const int rgb[3], std::uint32_t a) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  v = (v & 0xFF000000) | (Mix8((v >> 16) & 0xFF, static_cast<std::uint32_t>(rgb[0]), a) << 16) |
      (Mix8((v >> 8) & 0xFF, static_cast<std::uint32_t>(rgb[1]), a) << 8) |
      Mix8(v & 0xFF, static_cast<std::uint32_t>(rgb[2]), a);
  std::memcpy(p, &v, 4);
}

// Fills the part of r that lies inside clip. Right and bottom are exclusive, and a rectangle that
// is empty, reversed or wholly outside ends at the return below without touching a pixel.
void FillClipped(const Target& t, const RECT& clip, RECT r, COLORREF color) {
  r.left = std::max(r.left, clip.left);
  r.top = std::max(r.top, clip.top);
  r.right = std::min(r.right, clip.right);
  r.bottom = std::min(r.bottom, clip.bottom);
  if (r.left >= r.right || r.top >= r.bottom) return;
  // One pixel packed once, then copied over the rest keeping the bits
  // outside the channel masks.
  const PixelLayout layout(t);
  const int rgb[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
  // Blending at full coverage over a zero pixel leaves only channel bits set, so the packed value
  // can be OR-ed in later. A 16-bit target uses just the first two bytes.
  std::uint8_t sample[4] = {0, 0, 0, 0};
  Blend(t, layout, sample, rgb, 255);
  const std::uint32_t packed = Read(t, sample);
  // For the plain 32-bit masks this is 0xFF000000, so the top byte of each destination pixel stays
  // as it was.
  const std::uint32_t keep = ~(t.masks[0] | t.masks[1] | t.masks[2]);
  for (LONG y = r.top; y < r.bottom; ++y) {
    // The product is signed: with a negative pitch, rows further down lie at lower addresses, and
    // bits must point at row 0.
    std::uint8_t* row = t.bits + static_cast<long>(y) * t.pitch;
    for (LONG x = r.left; x < r.right; ++x) {
      std::uint8_t* p = row + static_cast<long>(x) * t.bytesPerPixel;
      Write(t, p, (Read(t, p) & keep) | packed);
    }
  }
}

// Sums the same whole-pixel advances by which TextOutW moves its pen, so measured and drawn widths
// agree. There is no kerning, and line breaks are not treated specially here.
long TextWidth(FontObject* font, const WCHAR* text, int count) {
  long width = 0;
  for (int i = 0; i < count; ++i) width += font->GetGlyph(text[i]).advance;
  return width;
}

// A null pointer is accepted only with a count of 0. A negative count is refused, so DrawTextExW
// replaces it with the real length before asking.
bool ValidText(const WCHAR* text, int count) { return count >= 0 && (count == 0 || text != nullptr); }

}  // namespace

// Returns the cached glyph or renders it on first use. The reference stays valid while later
// glyphs are added, since unordered_map does not move its elements on a rehash. Callers hold
// GdiLock(), as the cache and the FreeType faces are shared.
const Glyph& FontObject::GetGlyph(WCHAR c) {
  const auto code = static_cast<std::uint32_t>(c) & 0xFFFF;
  auto it = glyphs.find(code);
  if (it != glyphs.end()) return it->second;
  Glyph g;
  std::size_t fi = 0;
  FT_UInt index = 0;
  // The first face that has the character wins. If none has it, index stays 0 and fi stays 0, so
  // the first face's missing-character glyph is used.
  for (std::size_t i = 0; i < faces.size(); ++i) {
    index = FT_Get_Char_Index(faces[i], code);
    if (index != 0) {
      fi = i;
      break;
    }
  }
  FT_Face face = faces[fi];
  // A face may carry several sizes, so this font's own must be made active before loading, or the
  // glyph would come out at whichever size was used last.
  FT_Activate_Size(sizes[fi]);
  // Embedded bitmaps are refused because the slant and bold steps below work on the outline. If
  // loading fails, an empty glyph with advance 0 is cached and the load is not tried again.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP) == 0) {
    FT_GlyphSlot slot = face->glyph;
    if (slant[fi]) FT_GlyphSlot_Oblique(slot);
    if (embolden[fi]) FT_GlyphSlot_Embolden(slot);
    // Read after emboldening, which can widen the advance. It is in 1/64 pixel and rounded to
    // nearest: 600 (9.375 pixels) gives 632 >> 6 = 9, and 620 gives 10.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const FT_Bitmap& b = slot->bitmap;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(b.width);
      g.rows = static_cast<int>(b.rows);
      g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
      // Rows are copied one at a time, as FreeType's pitch may differ from the width while
      // coverage is packed tightly.
      for (int y = 0; y < g.rows; ++y)
        std::memcpy(&g.coverage[static_cast<std::size_t>(y) * g.width], b.buffer + static_cast<long>(y) * b.pitch,
                    static_cast<std::size_t>(g.width));
    }
  }
  return glyphs.emplace(code, std::move(g)).first->second;
}

}  // namespace gdi

using namespace gdi;

// A valid context that has nowhere to draw still counts as success; 0 means a bad context, brush
// or rectangle pointer.
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  std::lock_guard lock(GdiLock());
  DcObject* dc = FindDc(hDC);
  BrushObject* brush = FindBrush(reinterpret_cast<HGDIOBJ>(hbr));
  if (dc == nullptr || brush == nullptr || lprc == nullptr) return 0;
  Target t;
  RECT clip;
  if (GetTarget(hDC, dc, &t, &clip)) FillClipped(t, clip, *lprc, brush->color);
  return 1;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* lptm) {
  std::lock_guard lock(GdiLock());
  DcObject* dc = FindDc(hdc);
  FontObject* font = dc ? FindFont(dc->font) : nullptr;
  if (font == nullptr || lptm == nullptr) return FALSE;
  *lptm = TEXTMETRICA{};
  lptm->tmAscent = font->ascent;
  lptm->tmDescent = font->descent;
  lptm->tmHeight = font->ascent + font->descent;
  // The part of the line height beyond the em size: ascent 15, descent 4 and em 16 give 3. It is
  // held at 0 when the em is the larger.
  lptm->tmInternalLeading = std::max(0, lptm->tmHeight - font->emPixels);
  // The advance of "x" stands in for an average, and asking for it may render that glyph into the
  // cache.
  lptm->tmAveCharWidth = font->GetGlyph(L'x').advance;
  lptm->tmMaxCharWidth = font->maxAdvance;
  lptm->tmWeight = font->logFont.lfWeight;
  lptm->tmDigitizedAspectX = 96;
  lptm->tmDigitizedAspectY = 96;
  lptm->tmFirstChar = 0x20;
  lptm->tmLastChar = 0xFF;
  lptm->tmDefaultChar = 0x1F;
  lptm->tmBreakChar = 0x20;
  lptm->tmItalic = font->logFont.lfItalic;
  lptm->tmUnderlined = font->logFont.lfUnderline;
  lptm->tmStruckOut = font->logFont.lfStrikeOut;
  lptm->tmCharSet = font->logFont.lfCharSet;
  return TRUE;
}

// The height is that of one line whatever the text holds, even for an empty string.
BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* lpString, int c, SIZE* psizl) {
  std::lock_guard lock(GdiLock());
  DcObject* dc = FindDc(hdc);
  FontObject* font = dc ? FindFont(dc->font) : nullptr;
  if (font == nullptr || psizl == nullptr || !ValidText(lpString, c)) return FALSE;
  psizl->cx = static_cast<LONG>(TextWidth(font, lpString, c));
  psizl->cy = font->ascent + font->descent;
  return TRUE;
}

// Only measures: without DT_CALCRECT it returns 0 and leaves the rectangle alone. Otherwise left
// and top stay, right and bottom are set from the text, and the height is returned.
int DrawTextExW(HDC hdc, WCHAR* lpchText, int cchText, RECT* lprc, UINT format, DRAWTEXTPARAMS*) {
  std::lock_guard lock(GdiLock());
  DcObject* dc = FindDc(hdc);
  FontObject* font = dc ? FindFont(dc->font) : nullptr;
  if (font == nullptr || lprc == nullptr || (format & DT_CALCRECT) == 0) return 0;
  if (cchText < 0) cchText = lpchText ? static_cast<int>(std::wcslen(lpchText)) : 0;
  if (!ValidText(lpchText, cchText)) return 0;
  // Lines end at a line feed, a carriage return or the pair of both.
  long widest = 0;
  int lines = 1;
  int start = 0;
  // Runs one step past the last character so that the end of the text closes the final line. For
  // "ab\r\ncd", i = 2 measures "ab" and skips the line feed, start becomes 4, and i = 6 measures
  // "cd": two lines. Empty text counts as one line, and a trailing break adds an empty one.
  for (int i = 0; i <= cchText; ++i) {
    if (i < cchText && lpchText[i] != L'\n' && lpchText[i] != L'\r') continue;
    widest = std::max(widest, TextWidth(font, lpchText + start, i - start));
    if (i < cchText) {
      if (lpchText[i] == L'\r' && i + 1 < cchText && lpchText[i + 1] == L'\n') ++i;
      ++lines;
    }
    start = i + 1;
  }
  const int lineHeight = font->ascent + font->descent;
  lprc->right = lprc->left + static_cast<LONG>(widest);
  lprc->bottom = lprc->top + lines * lineHeight;
  return lines * lineHeight;
}

BOOL TextOutW(HDC hdc, int x, int y, const WCHAR* lpString, int c) {
  std::lock_guard lock(GdiLock());
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr || !ValidText(lpString, c)) return FALSE;
  FontObject* font = FindFont(dc->font);
  Target t;
  RECT clip;
  // Having no font or no pixels to draw into is not an error here, only a call without visible
  // effect.
  if (font == nullptr || !GetTarget(hdc, dc, &t, &clip)) return TRUE;
  const long width = TextWidth(font, lpString, c);
  const int height = font->ascent + font->descent;
  // The background goes first, since filling it later would wipe out the glyphs.
  if (dc->bkMode == OPAQUE)
    FillClipped(t, clip, RECT{x, y, static_cast<LONG>(x + width), y + height}, RGB(255, 255, 255));

  const PixelLayout layout(t);
  const bool plain = IsPlain32(t);
  const COLORREF color = dc->textColor;
  const int rgb[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
  const long baseline = static_cast<long>(y) + font->ascent;
  long pen = x;
  for (int i = 0; i < c; ++i) {
    const Glyph& g = font->GetGlyph(lpString[i]);
    const long gx = pen + g.left;
    const long gy = baseline - g.top;
    // The glyph box is cut to the clip once, so the loops need no test per pixel. The cover
    // offsets stay relative to gx and gy, so a glyph cut on the left or top starts at the right
    // coverage value.
    const long x0 = std::max<long>(gx, clip.left), x1 = std::min<long>(gx + g.width, clip.right);
    const long y0 = std::max<long>(gy, clip.top), y1 = std::min<long>(gy + g.rows, clip.bottom);
    for (long py = y0; py < y1; ++py) {
      const std::uint8_t* cover = &g.coverage[static_cast<std::size_t>(py - gy) * g.width];
      std::uint8_t* row = t.bits + py * t.pitch;
      for (long px = x0; px < x1; ++px) {
        const int a = cover[px - gx];
        if (a == 0) continue;
        if (plain)
          BlendPlain32(row + px * 4, rgb, static_cast<std::uint32_t>(a));
        else
          Blend(t, layout, row + px * t.bytesPerPixel, rgb, a);
      }
    }
    pen += g.advance;
  }
  // The pen has now moved by the full text width, so the underline spans the same columns as the
  // background.
  if (font->logFont.lfUnderline != 0) {
    const LONG top = static_cast<LONG>(baseline + font->underlinePosition);
    FillClipped(t, clip, RECT{x, top, static_cast<LONG>(pen), top + font->underlineThickness}, color);
  }
  return TRUE;
}
