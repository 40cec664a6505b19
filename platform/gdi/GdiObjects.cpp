// Handles, fonts, bitmaps, brushes and device contexts of the GDI stand-in.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/ddraw/DDrawDC.h"
#include "platform/ddraw/DisplaySettings.h"
#include "platform/gdi/GdiFaceMap.h"
#include "platform/gdi/GdiState.h"

namespace gdi {

namespace {

// Stock objects carry fixed handle values below the first allocated one.
constexpr std::uintptr_t kStockWhiteBrush = 1;
constexpr std::uintptr_t kStockBlackBrush = 2;
constexpr std::uintptr_t kStockFont = 4;
constexpr std::uintptr_t kStockBitmap = 5;
// Handles count up from here and are not reused, so a stale one finds nothing.
constexpr std::uintptr_t kFirstHandle = 16;

// One counter numbers fonts, bitmaps and contexts alike, so an allocated number names at most one
// object. Contexts of surfaces are kept apart because their handles come from outside this
// counter.
struct Table {
  std::uintptr_t next = kFirstHandle;
  std::map<std::uintptr_t, std::unique_ptr<FontObject>> fonts;
  std::map<std::uintptr_t, std::unique_ptr<BitmapObject>> bitmaps;
  std::map<std::uintptr_t, DcObject> dcs;
  std::map<HDC, DcObject> surfaceDcs;  // by the surface context's own handle
  // Opened faces are shared by the fonts that use them and stay open when a font is deleted. A
  // null entry records a file that could not be used.
  std::map<std::string, FT_Face> faceFiles;
  BrushObject white{RGB(255, 255, 255)};
  BrushObject black{RGB(0, 0, 0)};
};

Table& Objects() {
  static Table table;
  return table;
}

std::uintptr_t Key(const void* h) { return reinterpret_cast<std::uintptr_t>(h); }
template <typename H>
H MakeHandle(std::uintptr_t v) {
  return reinterpret_cast<H>(v);
}

// Opens each file and index once. Failures are cached too, so a bad file is not tried again, and
// faces without scalable outlines count as failures.
FT_Face OpenFace(const GdiFaceFile& file) {
  Table& t = Objects();
  const std::string key = file.path + "#" + std::to_string(file.index);
  auto it = t.faceFiles.find(key);
  if (it != t.faceFiles.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0) face = nullptr;
  if (face != nullptr && !FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    face = nullptr;
  }
  t.faceFiles[key] = face;
  return face;
}

// The Windows rule for heights: a negative height is the character (em)
// height, a positive one the cell height (ascent + descent), 0 a default.
FT_F26Dot6 EmSize26(FT_Face face, LONG height) {
  // The result is in 26.6 fixed point, 64 units to the pixel, so the default of -12 gives 768.
  if (height == 0) height = -12;
  if (height < 0) return static_cast<FT_F26Dot6>(-static_cast<long long>(height)) * 64;
  // FreeType's descender is negative below the baseline, hence the sign change. The Windows ascent
  // and descent of the OS/2 table take precedence when the font has one; version 0xFFFF marks a
  // missing table.
  long long asc = face->ascender, desc = -face->descender;
  if (const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    asc = os2->usWinAscent;
    desc = os2->usWinDescent;
  }
  const long long cell = std::max<long long>(1, asc + desc);
  // Scales the em so that ascent plus descent fill the height. For height 20, an em of 1000 units
  // and a cell of 900 + 300, this is 20 * 64 * 1000 / 1200 = 1066, about 16.7 pixels.
  return static_cast<FT_F26Dot6>(static_cast<long long>(height) * 64 * face->units_per_EM / cell);
}

}  // namespace

HGDIOBJ StockFont() { return MakeHandle<HGDIOBJ>(kStockFont); }
HGDIOBJ StockBitmap() { return MakeHandle<HGDIOBJ>(kStockBitmap); }

// Recursive, so a thread holding it can enter another GDI call without blocking itself.
std::recursive_mutex& GdiLock() {
  static std::recursive_mutex lock;
  return lock;
}

// A failed start is remembered as null and not retried; CreateFontIndirectA then creates no fonts.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// The font owns its sizes only. The faces belong to the shared cache and must not be closed here.
FontObject::~FontObject() {
  for (FT_Size size : sizes) FT_Done_Size(size);
}

// The lookups take no lock themselves. Callers hold GdiLock for as long as they use the pointer,
// since a delete on another thread would free the object.
FontObject* FindFont(HGDIOBJ h) {
  auto& fonts = Objects().fonts;
  auto it = fonts.find(Key(h));
  return it == fonts.end() ? nullptr : it->second.get();
}

BitmapObject* FindBitmap(HGDIOBJ h) {
  auto& bitmaps = Objects().bitmaps;
  auto it = bitmaps.find(Key(h));
  return it == bitmaps.end() ? nullptr : it->second.get();
}

// Only the two stock brushes exist.
BrushObject* FindBrush(HGDIOBJ h) {
  if (Key(h) == kStockWhiteBrush) return &Objects().white;
  if (Key(h) == kStockBlackBrush) return &Objects().black;
  return nullptr;
}

DcObject* FindDc(HDC hdc) {
  Table& t = Objects();
  auto it = t.dcs.find(Key(hdc));
  if (it != t.dcs.end()) return &it->second;
  // A surface's context: valid between the surface's GetDC and ReleaseDC.
  DDrawDCInfo info;
  // A surface context that is no longer open loses its stored state here and is then treated as an
  // unknown handle.
  if (hdc == nullptr || !DDrawDCSurface(hdc, &info)) {
    t.surfaceDcs.erase(hdc);
    return nullptr;
  }
  DcObject& dc = t.surfaceDcs[hdc];
  // Each GetDC gives a context as new: no clip or colours of an earlier one.
  if (dc.kind != DcObject::Kind::Surface || dc.opening != info.opening) {
    dc = DcObject{DcObject::Kind::Surface};
    dc.opening = info.opening;
  }
  return &dc;
}

// Resolves a context to pixel memory and the area that may be drawn. False means there is nothing
// to draw on: a screen context, no bitmap of our own selected, an unsupported depth or an empty
// clip.
bool GetTarget(HDC hdc, DcObject* dc, Target* target, RECT* clip) {
  if (dc->kind == DcObject::Kind::Screen) return false;
  if (dc->kind == DcObject::Kind::Memory) {
    BitmapObject* bitmap = FindBitmap(dc->bitmap);
    if (bitmap == nullptr || bitmap->bits == nullptr) return false;
    auto* first = reinterpret_cast<std::uint8_t*>(bitmap->bits.get());
    const long rowBytes = static_cast<long>(bitmap->width) * 4;
    *target = Target{};
    target->width = bitmap->width;
    target->height = bitmap->height;
    // For bottom-up bitmaps, row 0 is the last one in memory and the pitch is negative. At 10 by 4
    // pixels, bits starts at byte 120 and each row steps by -40.
    target->bits = bitmap->topDown ? first : first + rowBytes * (bitmap->height - 1);
    target->pitch = bitmap->topDown ? rowBytes : -rowBytes;
  } else {
    DDrawDCInfo info;
    if (!DDrawDCSurface(hdc, &info) || info.bits == nullptr) return false;
    const DDPIXELFORMAT& f = info.format;
    const int bpp = static_cast<int>(f.dwRGBBitCount) / 8;
    if (bpp != 2 && bpp != 4) return false;
    *target = Target{info.bits, info.pitch, info.width, info.height, bpp, {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask}};
  }
  // Starting from the whole target keeps the result inside the pixels, whatever rectangle the
  // caller clipped to.
  RECT r{0, 0, target->width, target->height};
  if (dc->clipped) {
    r.left = std::max(r.left, dc->clip.left);
    r.top = std::max(r.top, dc->clip.top);
    r.right = std::min(r.right, dc->clip.right);
    r.bottom = std::min(r.bottom, dc->clip.bottom);
  }
  *clip = r;
  return r.left < r.right && r.top < r.bottom;
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirectA(const LOGFONTA* lplf) {
  if (lplf == nullptr) return nullptr;
  std::lock_guard lock(GdiLock());
  if (Library() == nullptr) return nullptr;
  LOGFONTA lf = *lplf;
  // The caller's name may fill all 32 bytes without a terminator.
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  const bool bold = lf.lfWeight >= 600;
  const bool italic = lf.lfItalic != 0;
  auto font = std::make_unique<FontObject>();
  font->logFont = lf;
  for (const GdiFaceFile& file : GdiFindFaceFiles(lf.lfFaceName, bold, italic)) {
    FT_Face face = OpenFace(file);
    if (face == nullptr) continue;
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) continue;
    // A cached face can serve several fonts, each with a size of its own. FT_Set_Char_Size changes
    // the face's active size, so without this call it would resize another font.
    FT_Activate_Size(size);
    // Every face of the font is sized from the first one's em, so fallback
    // glyphs match the main face.
    const FT_F26Dot6 em = EmSize26(font->faces.empty() ? face : font->faces[0], lf.lfHeight);
    // At 72 dpi a point is a pixel, and the minimum of 64 keeps the em at one pixel or more.
    if (FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(em, 64), 72, 72) != 0) {
      // Not yet in font->sizes, so the destructor would not release it.
      FT_Done_Size(size);
      continue;
    }
    // The four lists run in parallel, one entry per usable file. Bold and slant are simulated only
    // where the file lacks the style asked for.
    font->faces.push_back(face);
    font->sizes.push_back(size);
    font->embolden.push_back(bold && !file.bold);
    font->slant.push_back(italic && !file.italic);
  }
  if (font->faces.empty()) return nullptr;
  FT_Face face = font->faces[0];
  // face->size refers to the active size, so this font's own must be active before its metrics are
  // read.
  FT_Activate_Size(font->sizes[0]);
  const FT_Size_Metrics& m = face->size->metrics;
  // Adding 63 before the shift rounds 26.6 values up to whole pixels: 1066 becomes 1129 >> 6 = 17.
  // The descender is negative and is turned positive first.
  font->ascent = static_cast<int>((m.ascender + 63) >> 6);
  font->descent = static_cast<int>((-m.descender + 63) >> 6);
  font->emPixels = static_cast<int>((m.y_ppem));
  font->maxAdvance = static_cast<int>((m.max_advance + 63) >> 6);
  // y_scale is 16.16 and yields 26.6 values, so both factors are divided out to get pixels per
  // font unit. At 20 pixels to an em of 1000 units, an underline position of -100 becomes 2 pixels
  // below the baseline.
  const double scale = static_cast<double>(m.y_scale) / 65536.0 / 64.0;
  font->underlinePosition = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
  font->underlineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));

  Table& t = Objects();
  const std::uintptr_t h = t.next++;
  t.fonts[h] = std::move(font);
  return MakeHandle<HFONT>(h);
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  // Zeroed first, so the copied name of at most 31 characters stays terminated and a null name
  // becomes an empty one.
  LOGFONTA lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  // Compared with 0 before narrowing, as a flag of 256 cast straight to a BYTE would turn into 0.
  lf.lfItalic = static_cast<BYTE>(bItalic != 0);
  lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  if (pszFaceName != nullptr) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

int GetObjectA(HGDIOBJ h, int cbBuffer, LPVOID lpvObject) {
  std::lock_guard lock(GdiLock());
  FontObject* font = FindFont(h);
  if (font == nullptr) return 0;
  if (lpvObject == nullptr) return static_cast<int>(sizeof(LOGFONTA));
  // A negative size copies nothing, and a large one stops at the end of the LOGFONTA.
  const int n = std::clamp(cbBuffer, 0, static_cast<int>(sizeof(LOGFONTA)));
  std::memcpy(lpvObject, &font->logFont, static_cast<std::size_t>(n));
  return n;
}

HGDIOBJ GetStockObject(int i) {
  if (i == WHITE_BRUSH) return MakeHandle<HGDIOBJ>(kStockWhiteBrush);
  if (i == BLACK_BRUSH) return MakeHandle<HGDIOBJ>(kStockBlackBrush);
  return nullptr;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  std::lock_guard lock(GdiLock());
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return nullptr;
  // Fonts go into any kind of context, bitmaps only into memory ones. The previous handle is
  // returned for the caller to put back; null means refusal.
  if (h == StockFont() || FindFont(h) != nullptr) {
    HGDIOBJ old = dc->font;
    dc->font = h;
    // A surface's context has no life of its own here: it begins afresh once
    // its user has put the stock font back, as every user does before ReleaseDC.
    if (h == StockFont() && dc->kind == DcObject::Kind::Surface) *dc = DcObject{DcObject::Kind::Surface};
    return old;
  }
  if ((h == StockBitmap() || FindBitmap(h) != nullptr) && dc->kind == DcObject::Kind::Memory) {
    HGDIOBJ old = dc->bitmap;
    dc->bitmap = h;
    return old;
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ ho) {
  std::lock_guard lock(GdiLock());
  Table& t = Objects();
  for (const auto& [key, dc] : t.dcs)
    if (dc.font == ho || dc.bitmap == ho) return FALSE;
  // Contexts of surfaces released since their last use hold nothing any more.
  DDrawDCInfo info;
  // Done before the check below, or a font left selected in a released surface context could not
  // be deleted.
  std::erase_if(t.surfaceDcs, [&info](const auto& entry) { return !DDrawDCSurface(entry.first, &info); });
  for (const auto& [key, dc] : t.surfaceDcs)
    if (dc.font == ho) return FALSE;
  // Stock handles lie below the first allocated number, so neither table holds them and they fall
  // through to FALSE.
  if (t.fonts.erase(Key(ho)) != 0) return TRUE;
  if (t.bitmaps.erase(Key(ho)) != 0) return TRUE;
  return FALSE;
}

// Each GetDC hands out a context of its own, so that users on different
// threads (or nested ones) never see each other's selections.
HDC GetDC(HWND) {
  std::lock_guard lock(GdiLock());
  Table& t = Objects();
  const std::uintptr_t h = t.next++;
  t.dcs[h] = DcObject{DcObject::Kind::Screen};
  return MakeHandle<HDC>(h);
}

int ReleaseDC(HWND, HDC hDC) {
  std::lock_guard lock(GdiLock());
  auto& dcs = Objects().dcs;
  auto it = dcs.find(Key(hDC));
  // Only contexts from GetDC end here; memory contexts need DeleteDC, which in turn refuses screen
  // ones.
  if (it == dcs.end() || it->second.kind != DcObject::Kind::Screen) return 0;
  dcs.erase(it);
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  std::lock_guard lock(GdiLock());
  Table& t = Objects();
  const std::uintptr_t h = t.next++;
  t.dcs[h] = DcObject{DcObject::Kind::Memory};
  return MakeHandle<HDC>(h);
}

BOOL DeleteDC(HDC hdc) {
  std::lock_guard lock(GdiLock());
  auto& dcs = Objects().dcs;
  auto it = dcs.find(Key(hdc));
  if (it == dcs.end() || it->second.kind != DcObject::Kind::Memory) return FALSE;
  // The selected font and bitmap are not freed with the context, but from now on it no longer
  // blocks their deletion.
  dcs.erase(it);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  std::lock_guard lock(GdiLock());
  // The context only has to exist: the values describe the desktop, whatever kind of context is
  // asked.
  if (FindDc(hdc) == nullptr) return 0;
  switch (index) {
    case LOGPIXELSY: return 96;
    case HORZRES: return DDrawGetDesktop().width;
    case VERTRES: return DDrawGetDesktop().height;
    case BITSPIXEL: return DDrawFormatBits(DDrawGetDesktopFormat());
    default: return 0;
  }
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE, DWORD) {
  // Cleared first, so the caller sees null on each failure path.
  if (ppvBits != nullptr) *ppvBits = nullptr;
  if (pbmi == nullptr || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0) return nullptr;
  const long long width = h.biWidth;
  // Widened before negating, because the lowest LONG has no positive counterpart.
  const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  // The limit is 2^28 pixels, or 1 GiB at 4 bytes each; 16384 by 16384 just passes.
  if (width * height > (1LL << 28)) return nullptr;
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->width = static_cast<int>(width);
  bitmap->height = static_cast<int>(height);
  bitmap->topDown = h.biHeight < 0;
  bitmap->bits.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width * height)]());
  if (bitmap->bits == nullptr) return nullptr;
  // The memory belongs to the bitmap, so this pointer is valid only until DeleteObject.
  if (ppvBits != nullptr) *ppvBits = bitmap->bits.get();
  std::lock_guard lock(GdiLock());
  Table& t = Objects();
  const std::uintptr_t handle = t.next++;
  t.bitmaps[handle] = std::move(bitmap);
  return MakeHandle<HBITMAP>(handle);
}

int SetBkMode(HDC hdc, int mode) {
  std::lock_guard lock(GdiLock());
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  std::lock_guard lock(GdiLock());
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return CLR_INVALID;
  const COLORREF old = dc->textColor;
  // Dropping the top byte keeps a stored colour from ever equalling CLR_INVALID, the failure
  // value.
  dc->textColor = color & 0x00FFFFFF;
  return old;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  std::lock_guard lock(GdiLock());
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return ERROR_REGION;
  // The first rectangle is taken as it is, and later ones can only shrink it: 0 to 100 followed by
  // 50 to 200 leaves 50 to 100.
  if (!dc->clipped) {
    dc->clipped = true;
    dc->clip = RECT{left, top, right, bottom};
  } else {
    dc->clip.left = std::max<LONG>(dc->clip.left, left);
    dc->clip.top = std::max<LONG>(dc->clip.top, top);
    dc->clip.right = std::min<LONG>(dc->clip.right, right);
    dc->clip.bottom = std::min<LONG>(dc->clip.bottom, bottom);
  }
  return dc->clip.left < dc->clip.right && dc->clip.top < dc->clip.bottom ? SIMPLEREGION : NULLREGION;
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  const long long product = static_cast<long long>(nNumber) * nNumerator;
  long long d = nDenominator;
  long long p = product;
  // Moving the sign to the product leaves a positive divisor, so the rounding below only has to
  // look at p.
  if (d < 0) {
    d = -d;
    p = -p;
  }
  // Half the divisor is added to the magnitude: 8 * 96 / 72 gives (768 + 36) / 72 = 11, and -8
  // gives -11.
  const long long q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  if (q > 0x7FFFFFFFLL || q < -0x7FFFFFFFLL - 1) return -1;
  return static_cast<int>(q);
}
