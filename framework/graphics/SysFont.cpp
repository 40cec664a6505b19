/*
 * Measures and draws text with a GDI font, ending in an image with alpha that goes to a Graphics.
 * Creation makes the font handle and reads the height and ascent that drawing later relies on. A
 * draw is first offered to a replaceable hook; if that declines, the string is rendered over white
 * and over black, and the two results are combined into colour and coverage. Each object deletes
 * its own font handle, so a copy builds a new font instead of sharing one.
 */
#include "framework/graphics/SysFont.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "framework/base/SystemHelpers.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/gdi/Gdi.h"

namespace Vireo {

namespace {

// Null means no hook. Atomic, so it can be replaced while another thread is drawing.
std::atomic<SysFont::SurfaceDrawFunc> gSurfaceDraw{nullptr};

HWND WindowOf(FontHost* app) { return app ? app->GetMainWindow() : nullptr; }

}  // namespace

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline) {
  Init(FontHost::GetDefault(), face, pointSize, ANSI_CHARSET, bold, italic, underline, false);
}

SysFont::SysFont(FontHost* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                 bool underline) {
  Init(app, face, pointSize, charSet, bold, italic, underline, true);
}

SysFont::SysFont(const SysFont& other) : Font(other), mApp(other.mApp) {
  LOGFONTA lf;
  // GetObjectA returns the bytes it wrote, so a failed query never passes an unfilled lf on to
  // font creation.
  if (GetObjectA(reinterpret_cast<HGDIOBJ>(other.mHFont), sizeof lf, &lf) == static_cast<int>(sizeof lf))
    mHFont = CreateFontIndirectA(&lf);
  mHeight = other.mHeight;
  mAscent = other.mAscent;
}

SysFont::~SysFont() {
  if (mHFont) DeleteObject(reinterpret_cast<HGDIOBJ>(mHFont));
}

Font* SysFont::Duplicate() { return new SysFont(*this); }

void SysFont::SetSurfaceDraw(SurfaceDrawFunc draw) { gSurfaceDraw.store(draw); }

void SysFont::Init(FontHost* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                   bool underline, bool useScreenDpi) {
  mApp = app;
  const HWND window = WindowOf(app);
  HDC dc = GetDC(window);
  // At the fixed 96 dpi, 12 points become MulDiv(12, 96, 72) = 16 pixels on every display;
  // otherwise the size follows the display's setting.
  const int dpi = useScreenDpi ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  const int height = -MulDiv(pointSize, dpi, 72);  // negative: GDI matches the character height
  mHFont =
      CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, 0, static_cast<DWORD>(charSet),
                  OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(mHFont));
  TEXTMETRICA tm;
  if (mHFont && GetTextMetricsA(dc, &tm)) {
    mHeight = tm.tmHeight;
    mAscent = tm.tmAscent;
  }
  // The shared dc gets its old font back, since GDI objects must not be deleted while still
  // selected.
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  mDrawShadow = false;
  mSimulateBold = false;
}

int SysFont::StringWidth(const std::wstring& text) {
  if (mHFont == nullptr) return 0;
  const HWND window = WindowOf(mApp);
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(mHFont));
  const int count = static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
  int width = 0;
  // Windows 9x implements GetTextExtentPoint32W but has only a stub for DrawTextExW.
  if (IsWin9x()) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.data(), count, &size);
    width = size.cx;
  } else {
    // DrawTextExW takes a writable buffer, hence the copy. DT_CALCRECT measures without drawing,
    // and DT_NOPREFIX counts an ampersand as a character. The rectangle starts at 0, so its right
    // edge is the width.
    std::wstring copy = text;
    RECT r{0, 0, 0, 0};
    DrawTextExW(dc, copy.data(), count, &r, DT_CALCRECT | DT_NOPREFIX, nullptr);
    width = r.right;
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return width;
}

void SysFont::DrawPasses(HDC dc, int x, int y, const std::wstring& text, const Color& color) {
  const int count = static_cast<int>(text.size());
  // The shadow goes first so that the text covers it. Simulated bold repeats each pass one pixel
  // to the right.
  if (mDrawShadow) {
    SetTextColor(dc, 0);
    TextOutW(dc, x + 1, y + 1, text.data(), count);
    if (mSimulateBold) TextOutW(dc, x + 2, y + 1, text.data(), count);
  }
  SetTextColor(dc, RGB(static_cast<BYTE>(color.red), static_cast<BYTE>(color.green), static_cast<BYTE>(color.blue)));
  TextOutW(dc, x, y, text.data(), count);
  if (mSimulateBold) TextOutW(dc, x + 1, y, text.data(), count);
}

void SysFont::CombineRenderings(const std::uint32_t* overWhite, const std::uint32_t* overBlack, int count,
                                std::uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t w = overWhite[i], b = overBlack[i];
    // Equal results mean the background does not show through, so the pixel is opaque; the alpha
    // byte is set here because GDI does not supply it.
    if (w == b) {
      out[i] = (w & 0x00FFFFFF) | 0xFF000000;
      continue;
    }
    if ((w & 0x00FFFFFF) == 0x00FFFFFF && (b & 0x00FFFFFF) == 0) {
      out[i] = 0;
      continue;
    }
    // Over white the pixel is c + (1 - a) x 255, over black c: the
    // difference gives the coverage, the black one the colour.
    std::uint32_t alpha = 255, pixel = 0;
    // For example, 227 over white and 100 over black give a = 100 + 255 - 227 = 128 and a colour
    // of 100 * 255 / 128 = 199. The pixel has one alpha, so the smallest of the three channels' is
    // kept.
    for (int shift = 0; shift <= 16; shift += 8) {
      const std::uint32_t wc = (w >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
      const std::uint32_t a = std::min<std::uint32_t>(255, bc + 255 - wc);
      const std::uint32_t value = a == 0 ? 0 : std::min<std::uint32_t>(255, bc * 255 / a);
      alpha = std::min(alpha, a);
      pixel |= value << shift;
    }
    out[i] = (alpha << 24) | pixel;
  }
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) {
  // A hook that returns true ends the draw. It is asked before the checks below, so it also
  // receives empty text.
  if (const SurfaceDrawFunc surfaceDraw = gSurfaceDraw.load();
      surfaceDraw && surfaceDraw(this, g, x, y, text, color, clip))
    return;
  if (g->HasNoImage() || text.empty() || mHFont == nullptr) return;

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(mHFont));
  const int w = StringWidth(text);
  const int h = mHeight;
  HBITMAP bitmaps[2] = {nullptr, nullptr};
  std::uint32_t* bits[2] = {nullptr, nullptr};
  if (w > 0 && h > 0 && MemoryImage::IsValidSize(w, h)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    for (int i = 0; i < 2; ++i)
      bitmaps[i] = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits[i]), nullptr, 0);
  }
  if (bitmaps[0] && bitmaps[1]) {
    HGDIOBJ oldBitmap = nullptr;
    const RECT all{0, 0, w, h};
    const int brushes[2] = {WHITE_BRUSH, BLACK_BRUSH};
    for (int i = 0; i < 2; ++i) {
      HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmaps[i]));
      // Only the first selection returns the dc's original bitmap; the second returns bitmaps[0].
      if (i == 0) oldBitmap = previous;
      FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(brushes[i])));
      SetBkMode(dc, TRANSPARENT);
      DrawPasses(dc, 0, 0, text, color);
    }
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    MemoryImage image;
    if (image.Create(w, h)) {
      CombineRenderings(bits[0], bits[1], w * h, image.GetBits());
      image.BitsChanged();
      // y is the baseline: with y = 100 and an ascent of 13, the image's top row lands at 87.
      g->DrawImage(&image, x, y - mAscent);
    }
  } else {
    SelectObject(dc, oldFont);
  }
  for (HBITMAP bitmap : bitmaps)
    if (bitmap) DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  DeleteDC(dc);
}

}  // namespace Vireo
