/*
 * Draws and measures text through the GDI calls and compares the results with known pixels, with
 * FreeType's own numbers and with each other. Small helpers make fonts and measure them on the
 * screen's context, while a canvas gives a memory context whose pixels can be read directly. The
 * last test takes its context from a DirectDraw surface instead and reads the result back by
 * locking that surface. Throughout, a context has to let go of a font or bitmap before that object
 * can be deleted.
 */
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <cstring>
#include <string>
#include <vector>

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawObject.h"
#include "platform/ddraw/DisplaySettings.h"
#include "platform/gdi/Gdi.h"
#include "tests/platform/gdi/MatchFile.h"

namespace {

// Only face, height and weight vary, so a difference between two of these fonts comes from one of
// the three. The caller deletes the handle.
HFONT Font(const char* face, int height, int weight = FW_NORMAL) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                     ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

TEXTMETRICA Metrics(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  TEXTMETRICA tm{};
  EXPECT_TRUE(GetTextMetricsA(dc, &tm));
  // Putting the old font back lets the caller delete its font afterwards; a font that is still
  // selected is refused by DeleteObject.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm;
}

int Extent(HFONT font, const std::wstring& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  SIZE size{};
  // The length is passed on its own, so the text needs no terminator. Only the width is returned.
  EXPECT_TRUE(GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// A 32-bit top-down DIB section selected into a new memory context.
struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = nullptr;
  // Points into the bitmap's own memory, filled in by CreateDIBSection, and is valid only until
  // the bitmap is deleted.
  std::uint32_t* bits = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  int width, height;
  Canvas(int w, int h, bool topDown = true) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height stores the top row first, so pixel (x, y) is bits[y * width + x]. With a
    // positive height the bottom row comes first.
    info.bmiHeader.biHeight = topDown ? -h : h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    oldBitmap = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
  }
  ~Canvas() {
    // The bitmap leaves the context before it is deleted, and the context goes last.
    SelectObject(dc, oldBitmap);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    DeleteDC(dc);
  }
};

TEST(GdiFontTest, HeightsFollowTheWindowsRule) {
  HFONT character = Font("Arial", -16);
  HFONT cell = Font("Arial", 20);
  ASSERT_NE(character, nullptr);
  ASSERT_NE(cell, nullptr);
  const TEXTMETRICA a = Metrics(character);
  EXPECT_EQ(a.tmHeight - a.tmInternalLeading, 16);  // negative: the em height
  EXPECT_EQ(a.tmHeight, a.tmAscent + a.tmDescent);
  const TEXTMETRICA b = Metrics(cell);
  EXPECT_NEAR(b.tmHeight, 20, 1);  // positive: the cell height
  LOGFONTA lf{};
  // The return value is the number of bytes written, here the whole structure, and the height
  // comes back with its sign.
  EXPECT_EQ(GetObjectA(reinterpret_cast<HGDIOBJ>(character), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(character)));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(character)));  // stale handle
  DeleteObject(reinterpret_cast<HGDIOBJ>(cell));
}

TEST(GdiFontTest, FacesMapThroughOneTable) {
  // Arial and Liberation Sans are the same file; Courier New is monospaced.
  HFONT arial = Font("Arial", -16), liberation = Font("Liberation Sans", -16), courier = Font("Courier New", -16);
  EXPECT_EQ(Extent(arial, L"Hello, world"), Extent(liberation, L"Hello, world"));
  // Four narrow letters are as wide as four broad ones only when all advances are equal, which
  // tells the monospaced face from a fallback to Arial's.
  EXPECT_EQ(Extent(courier, L"iiii"), Extent(courier, L"WWWW"));
  // A character Liberation Sans lacks comes from DejaVu Sans.
  EXPECT_GT(Extent(arial, L"\u2603"), 0);
  HFONT bold = Font("Arial", -16, FW_BOLD);
  EXPECT_GT(Extent(bold, L"Hello, world"), Extent(arial, L"Hello, world"));
  for (HFONT f : {arial, liberation, courier, bold}) DeleteObject(reinterpret_cast<HGDIOBJ>(f));
}

TEST(GdiFontTest, MetricsAndAdvancesAreFreeTypes) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, Vireo::test::MatchFile("Liberation Sans").c_str(), 0, &face), 0);
  // A width of 0 means the same as the height, so this is the size that a font height of -16 asks
  // for.
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);
  const std::wstring text = L"Quick brown fox";
  long advance = 0;
  for (wchar_t c : text) {
    ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT), 0);
    // Advances are in 64ths of a pixel, and adding 32 before the shift rounds to the nearest
    // pixel: 570 gives 602 >> 6 = 9. Each glyph is rounded before it is added, as rounding only
    // the sum could give another width.
    advance += (face->glyph->advance.x + 32) >> 6;
  }
  HFONT font = Font("Arial", -16);
  const TEXTMETRICA tm = Metrics(font);
  // Adding 63 rounds up to a whole pixel. FreeType's descender is negative below the baseline, so
  // it is negated first: -217 becomes (217 + 63) >> 6 = 4.
  EXPECT_EQ(tm.tmAscent, (face->size->metrics.ascender + 63) >> 6);
  EXPECT_EQ(tm.tmDescent, (-face->size->metrics.descender + 63) >> 6);
  EXPECT_EQ(Extent(font, text), advance);
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST(GdiTextTest, CoverageBlendsTheTextColourOverTheBitmap) {
  HFONT font = Font("Arial", -20);
  Canvas canvas(60, 30);
  RECT all{0, 0, 60, 30};
  FillRect(canvas.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(canvas.dc, reinterpret_cast<HGDIOBJ>(font));
  SetBkMode(canvas.dc, TRANSPARENT);
  // A COLORREF keeps red in its lowest byte, while the bitmap keeps it in bits 16 to 23. The loop
  // below therefore also shows that the channels are swapped on the way.
  SetTextColor(canvas.dc, RGB(255, 0, 0));
  ASSERT_TRUE(TextOutW(canvas.dc, 2, 2, L"Hg", 2));
  int full = 0, partial = 0;
  for (int i = 0; i < 60 * 30; ++i) {
    const std::uint32_t p = canvas.bits[i];
    EXPECT_EQ(p & 0x0000FFFF, 0u) << i;  // only red over black
    const std::uint32_t red = (p >> 16) & 0xFF;
    // Full coverage gives the text colour itself, and partial coverage a darker red mixed with the
    // black below.
    full += red == 255;
    partial += red > 0 && red < 255;
  }
  EXPECT_GT(full, 20);
  EXPECT_GT(partial, 10);  // antialiased edges

  // The clip cuts the text; a second text in white lands on the same pixels.
  FillRect(canvas.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The right edge is exclusive: columns 0 to 9 may be drawn, and column 10 has to stay black.
  EXPECT_EQ(IntersectClipRect(canvas.dc, 0, 0, 10, 30), SIMPLEREGION);
  TextOutW(canvas.dc, 2, 2, L"Hg", 2);
  for (int y = 0; y < 30; ++y)
    for (int x = 10; x < 60; ++x) EXPECT_EQ(canvas.bits[y * 60 + x], 0u);
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));  // not a context object: refused
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

TEST(GdiTextTest, BottomUpBitmapsAndTextExtentsAgree) {
  HFONT font = Font("Tahoma", -14);
  Canvas top(40, 20), bottom(40, 20, false);
  for (Canvas* c : {&top, &bottom}) {
    SelectObject(c->dc, reinterpret_cast<HGDIOBJ>(font));
    SetBkMode(c->dc, TRANSPARENT);
    SetTextColor(c->dc, RGB(255, 255, 255));
    TextOutW(c->dc, 0, 0, L"Ab", 2);
  }
  // Row y counted from the top lies at row 19 - y in the bottom-up memory, so the top row is
  // compared with row 19.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(top.bits[y * 40 + x], bottom.bits[(19 - y) * 40 + x]);
  HDC dc = GetDC(nullptr);
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  std::wstring two = L"ab\ncdef";
  RECT r{0, 0, 0, 0};
  const TEXTMETRICA tm = Metrics(font);
  // The call only measures, growing the empty rectangle. -1 reads up to the terminator, and the
  // line break makes two lines, so the height is twice that of the font and the width is that of
  // the longer line.
  EXPECT_EQ(DrawTextExW(dc, two.data(), -1, &r, DT_CALCRECT | DT_NOPREFIX, nullptr), 2 * tm.tmHeight);
  EXPECT_EQ(r.right, Extent(font, L"cdef"));
  EXPECT_EQ(DeleteObject(reinterpret_cast<HGDIOBJ>(font)), FALSE);  // still selected
  ReleaseDC(nullptr, dc);
  for (Canvas* c : {&top, &bottom}) SelectObject(c->dc, nullptr);
}

TEST(GdiTextTest, MulDivRoundsAndRefusesZero) {
  // 12 * 96 / 72 is exactly 16. Halves round away from zero, so -2.5 gives -3 and 2.5 gives 3, and
  // a zero divisor gives -1.
  EXPECT_EQ(MulDiv(12, 96, 72), 16);
  EXPECT_EQ(MulDiv(12, 120, 72), 20);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(GdiSurfaceTest, TextDrawsThroughASurfacesDeviceContext) {
  // The surface below names no pixel format and so takes the desktop's. It has to be 32 bits wide,
  // as the checks read the pixels as DWORDs.
  DDrawSetDesktopFormat(DDrawFormat::X8R8G8B8);
  void* object = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
  auto* dd = static_cast<IDirectDraw7*>(object);
  // The window handle is only a number; no window is made for it.
  ASSERT_EQ(dd->SetCooperativeLevel(reinterpret_cast<HWND>(std::uintptr_t{0x1000}), DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = 40;
  d.dwHeight = 24;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  IDirectDrawSurface7* surface = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &surface, nullptr), DD_OK);
  HFONT font = Font("Arial", -16);

  // The font is put back before the release but the clip is left in place, so that the next call
  // can show whether it lingers.
  auto draw = [&](int clipRight) {
    HDC dc = nullptr;
    EXPECT_EQ(surface->GetDC(&dc), DD_OK);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    EXPECT_NE(old, nullptr);
    SetBkMode(dc, TRANSPARENT);
    IntersectClipRect(dc, 0, 0, clipRight, 24);
    SetTextColor(dc, RGB(0, 255, 0));
    EXPECT_TRUE(TextOutW(dc, 0, 0, L"MM", 2));
    SelectObject(dc, old);
    surface->ReleaseDC(dc);
  };
  // Gives one more than the last column holding any green, or 0 for none, and checks on the way
  // that no red or blue appeared.
  auto greenColumns = [&] {
    DDSURFACEDESC2 l{};
    l.dwSize = sizeof(l);
    EXPECT_EQ(surface->Lock(nullptr, &l, DDLOCK_WAIT, nullptr), DD_OK);
    int right = 0;
    for (DWORD y = 0; y < l.dwHeight; ++y)
      for (DWORD x = 0; x < l.dwWidth; ++x) {
        // The pitch counts bytes, so the row is found through a byte pointer before x steps in
        // whole pixels.
        const DWORD p = reinterpret_cast<DWORD*>(static_cast<BYTE*>(l.lpSurface) + y * l.lPitch)[x];
        EXPECT_EQ(p & 0xFF00FF, 0u);
        if ((p & 0xFF00) != 0) right = std::max(right, static_cast<int>(x) + 1);
      }
    surface->Unlock(nullptr);
    return right;
  };
  draw(5);
  // Exactly 5 means that the text reached the clip's edge, column 4, and went no further.
  EXPECT_EQ(greenColumns(), 5);
  // The next use of the context starts without the earlier clip.
  draw(40);
  EXPECT_GT(greenColumns(), 20);
  // So does that of a user who never selects a font, as a control painting
  // with a brush does.
  auto fill = [&](int clipRight, int brush) {
    HDC dc = nullptr;
    EXPECT_EQ(surface->GetDC(&dc), DD_OK);
    IntersectClipRect(dc, 0, 0, clipRight, 24);
    const RECT all{0, 0, 40, 24};
    EXPECT_TRUE(FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(brush))));
    surface->ReleaseDC(dc);
  };
  // All black, then white in the first five columns, then white everywhere. Had the clip of 5
  // lasted into the third call, the pixel read below, the last of the top row, would still be
  // black.
  fill(40, BLACK_BRUSH);
  fill(5, WHITE_BRUSH);
  fill(40, WHITE_BRUSH);
  DDSURFACEDESC2 l{};
  l.dwSize = sizeof(l);
  ASSERT_EQ(surface->Lock(nullptr, &l, DDLOCK_WAIT, nullptr), DD_OK);
  // The mask drops the top byte, which carries no colour in this format.
  EXPECT_EQ(static_cast<DWORD*>(l.lpSurface)[39] & 0xFFFFFF, 0xFFFFFFu);
  surface->Unlock(nullptr);
  // A released context is refused.
  HDC stale = nullptr;
  surface->GetDC(&stale);
  surface->ReleaseDC(stale);
  EXPECT_FALSE(TextOutW(stale, 0, 0, L"M", 1));

  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  // The surface goes before the object that made it.
  surface->Release();
  dd->Release();
}

}  // namespace
