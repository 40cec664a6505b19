#pragma once
// The GDI font and text calls of the system fonts: font creation by face,
// height and weight, text metrics, text extents and text drawing into device
// independent bitmap sections, memory contexts and the device contexts of
// DirectDraw surfaces. Glyphs come from FreeType; faces are found through
// fontconfig (see GdiFaceMap.h). Antialiased glyph coverage blends the text
// colour over the destination pixels.
//
// Handles are numbers looked up in a table, so a stale or made-up handle is
// refused rather than followed. Every call takes one lock: contexts and fonts
// may be used from any thread.

#include "platform/win32/WinTypes.h"

using COLORREF = DWORD;  // 0x00BBGGRR

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

inline constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct DRAWTEXTPARAMS;

// Weights.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
// Character sets, precisions, quality, pitch and family.
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FF_DONTCARE = 0x00;
// GetDeviceCaps.
inline constexpr int HORZRES = 8;  // the screen's width, height and bits per pixel
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int LOGPIXELSY = 90;
// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
// Bitmaps.
inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;
// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
// DrawTextEx.
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
// The failure value of the colour and mode setters.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// Region kinds returned by IntersectClipRect.
inline constexpr int ERROR_REGION = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);
HFONT CreateFontIndirectA(const LOGFONTA* lplf);
// For a font: copies up to cbBuffer bytes of its LOGFONTA; returns the bytes copied,
// or the size needed when lpvObject is null; 0 for anything else.
int GetObjectA(HGDIOBJ h, int cbBuffer, LPVOID lpvObject);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
// Refused (FALSE) for stock objects and for objects selected into a context.
BOOL DeleteObject(HGDIOBJ ho);
HGDIOBJ GetStockObject(int i);

// The context of a window (here the screen): measures, draws nowhere.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);

// 32 bits per pixel, BI_RGB only; the pixels start zeroed.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD offset);

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int SetBkMode(HDC hdc, int mode);
COLORREF SetTextColor(HDC hdc, COLORREF color);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* lptm);
BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* lpString, int c, SIZE* psizl);
// Only DT_CALCRECT is drawn here: the rectangle grows to the text's lines.
int DrawTextExW(HDC hdc, WCHAR* lpchText, int cchText, RECT* lprc, UINT format, DRAWTEXTPARAMS* lpdtp);
// (x, y) is the top-left of the text's cell; the baseline lies tmAscent below.
BOOL TextOutW(HDC hdc, int x, int y, const WCHAR* lpString, int c);

// kernel32's (number x numerator) / denominator, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit.
int MulDiv(int nNumber, int nNumerator, int nDenominator);
