/*
 * Paints dialogs in software into their SDL windows. Paint fills a pixel buffer with the face
 * colour, has DrawControl render each control into a bitmap of that control's size and copy it in,
 * then converts the buffer to the window surface's format. The control drawers write rectangles
 * straight into the bitmap's memory through Pixels and text through the GDI context that has the
 * same bitmap selected, so each step covers what came before it. The dialog code reaches font
 * creation, font release and painting through the renderer table at the end.
 */
#include "platform/gdi/DialogPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win32/DialogBox.h"
#include "platform/win32/Window.h"

namespace gdi {
namespace {

using win32::DialogControlKind;
using win32::DialogControlView;
using win32::DialogView;

// Two colour orders meet here. The uint32_t constants are 0xRRGGBB and go straight into pixels,
// while the COLORREF ones keep red in the low byte and go through SetTextColor. They cannot be
// swapped: the blue 0x3399FF read as a COLORREF is an orange with red 0xFF and blue 0x33.
constexpr std::uint32_t kFace = 0xF0F0F0;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kFrame = 0x7A7A7A;
constexpr std::uint32_t kButton = 0xE1E1E1;
constexpr std::uint32_t kPressed = 0xCCE4F7;
constexpr std::uint32_t kDefaultFrame = 0x0078D7;
constexpr std::uint32_t kHighlight = 0x3399FF;
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);

// 0x00RRGGBB pixels, top-down.
struct Pixels {
  std::uint32_t* bits;
  int width, height;
  // The right and bottom edges are exclusive. The rectangle is clipped to the buffer, so callers
  // may pass edges outside it, and an inverted one fills nothing because the end of each row is
  // raised to at least its start.
  void Fill(int left, int top, int right, int bottom, std::uint32_t color) {
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, width), bottom = std::min(bottom, height);
    for (int y = top; y < bottom; ++y)
      std::fill(bits + y * width + left, bits + y * width + std::max(left, right), color);
  }
  // The four bars lie inside the rectangle and overlap at the corners. With right = 10 and
  // thickness 2, the right bar covers columns 8 and 9.
  void Frame(int left, int top, int right, int bottom, int thickness, std::uint32_t color) {
    Fill(left, top, right, top + thickness, color);
    Fill(left, bottom - thickness, right, bottom, color);
    Fill(left, top, left + thickness, bottom, color);
    Fill(right - thickness, top, right, bottom, color);
  }
};

template <typename H>
HGDIOBJ Obj(H handle) {
  return reinterpret_cast<HGDIOBJ>(handle);
}

// The count is cut to the text's length, so a caret offset beyond the end measures the whole
// string.
int TextWidth(HDC dc, const std::wstring& text, std::size_t count) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(std::min(count, text.size())), &size);
  return size.cx;
}

void Text(HDC dc, int x, int y, const std::wstring& text, COLORREF color) {
  SetTextColor(dc, color);
  TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// A multi-line field: its lines from the top (CR LF or LF between them), as
// many as fit; without a border on the face colour, as a read-only text.
void DrawMultiLineEdit(HDC dc, Pixels& px, const DialogControlView& c, int lineHeight) {
  const bool border = (c.style & WS_BORDER) != 0;
  px.Fill(0, 0, px.width, px.height, border ? kWhite : kFace);
  if (border) px.Frame(0, 0, px.width, px.height, 1, kFrame);
  // At least one pixel per line, so that y still grows towards the bottom of the field if the text
  // height is 0.
  const int step = std::max(lineHeight, 1);
  int y = 2, caretY = 2, caretX = 3;
  std::size_t start = 0;
  // The <= gives an empty text, and the empty line after a final newline, a pass of their own,
  // which is what places the caret there. For "ab\n" the first line ends at 2, start becomes 3,
  // equal to the size, and the second pass draws an empty line.
  while (start <= c.text.size() && y < px.height) {
    std::size_t end = c.text.find(L'\n', start);
    if (end == std::wstring::npos) end = c.text.size();
    std::wstring line = c.text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    Text(dc, 3, y, line, kTextColor);
    // selEnd counts in the whole text, line ends included. Since end belongs to this line and the
    // next starts at end + 1, an offset matches one line only. Between CR and LF the caret is
    // measured at the end of the visible text, because TextWidth caps the count.
    const auto caret = static_cast<std::size_t>(c.selEnd);
    if (caret >= start && caret <= end) {
      caretY = y;
      caretX = 3 + TextWidth(dc, line, caret - start);
    }
    y += step;
    start = end + 1;
  }
  if (c.focused) px.Fill(caretX, caretY, caretX + 1, caretY + lineHeight, 0);
}

void DrawEdit(HDC dc, Pixels& px, const DialogControlView& c, int lineHeight) {
  if ((c.style & ES_MULTILINE) != 0) {
    DrawMultiLineEdit(dc, px, c, lineHeight);
    return;
  }
  px.Fill(0, 0, px.width, px.height, kWhite);
  px.Frame(0, 0, px.width, px.height, 1, kFrame);
  const int x = 3, y = (px.height - lineHeight) / 2;
  Text(dc, x, y, c.text, kTextColor);
  // The selection is painted over text already drawn: the bar hides the dark glyphs, then the
  // selected part is drawn again in white from the same x. This needs selStart <= selEnd, and
  // selStart within the text, since substr throws beyond its end.
  if (c.selStart != c.selEnd) {
    const int from = x + TextWidth(dc, c.text, static_cast<std::size_t>(c.selStart));
    const int to = x + TextWidth(dc, c.text, static_cast<std::size_t>(c.selEnd));
    px.Fill(from, y, to, y + lineHeight, kHighlight);
    Text(dc, from, y,
         c.text.substr(static_cast<std::size_t>(c.selStart), static_cast<std::size_t>(c.selEnd - c.selStart)),
         kHighlightText);
  }
  if (c.focused) {
    const int caret = x + TextWidth(dc, c.text, static_cast<std::size_t>(c.selEnd));
    px.Fill(caret, y, caret + 1, y + lineHeight, 0);
  }
}

void DrawList(HDC dc, Pixels& px, const DialogControlView& c, int itemHeight) {
  px.Fill(0, 0, px.width, px.height, kWhite);
  // An item height of 0 or less draws no entries, as y would never reach the bottom.
  if (c.entries != nullptr && itemHeight > 0) {
    for (int i = std::max(c.topIndex, 0); i < static_cast<int>(c.entries->size()); ++i) {
      // With topIndex 3 and a height of 16, entry 5 lands at y = 32. The last entry may be cut by
      // the bitmap's edge.
      const int y = (i - c.topIndex) * itemHeight;
      if (y >= px.height) break;
      const bool selected = i == c.curSel;
      if (selected) px.Fill(0, y, px.width, y + itemHeight, kHighlight);
      Text(dc, 3, y, (*c.entries)[static_cast<std::size_t>(i)], selected ? kHighlightText : kTextColor);
    }
  }
  // The frame comes last because the highlight bars span the full width and would cover it.
  px.Frame(0, 0, px.width, px.height, 1, kFrame);
}

void DrawButton(HDC dc, Pixels& px, const DialogControlView& c, int lineHeight) {
  px.Fill(0, 0, px.width, px.height, c.pressed ? kPressed : kButton);
  px.Frame(0, 0, px.width, px.height, c.isDefault ? 2 : 1, c.isDefault ? kDefaultFrame : kFrame);
  // A text wider than the button gets a negative x and loses both ends alike: 50 pixels in a width
  // of 40 start at -5.
  Text(dc, (px.width - TextWidth(dc, c.text, c.text.size())) / 2, (px.height - lineHeight) / 2, c.text, kTextColor);
}

// Each control is drawn in a bitmap of its own size, which keeps its text
// inside it, then copied into the dialog's pixels.
void DrawControl(const DialogView& view, const DialogControlView& c, Pixels& dialog) {
  const int width = c.rect.right - c.rect.left, height = c.rect.bottom - c.rect.top;
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height asks for top-down rows, the layout Pixels indexes as y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  if (bitmap == nullptr || dc == nullptr || bits == nullptr) {
    if (dc != nullptr) DeleteDC(dc);
    if (bitmap != nullptr) DeleteObject(Obj(bitmap));
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(dc, Obj(bitmap));
  HGDIOBJ oldFont = view.font != nullptr ? SelectObject(dc, Obj(view.font)) : nullptr;
  // Without this, text would be drawn on a filled background box and spoil the highlight and
  // button colours.
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  Pixels px{static_cast<std::uint32_t*>(bits), width, height};
  switch (c.kind) {
    case DialogControlKind::kEdit: DrawEdit(dc, px, c, metrics.tmHeight); break;
    case DialogControlKind::kListBox: DrawList(dc, px, c, view.itemHeight); break;
    case DialogControlKind::kButton: DrawButton(dc, px, c, metrics.tmHeight); break;
  }
  // The copy is clipped pixel by pixel, since a control may lie partly outside the dialog.
  for (int y = 0; y < height; ++y) {
    const int dy = c.rect.top + y;
    if (dy < 0 || dy >= dialog.height) continue;
    for (int x = 0; x < width; ++x) {
      const int dx = c.rect.left + x;
      if (dx >= 0 && dx < dialog.width) dialog.bits[dy * dialog.width + dx] = px.bits[y * width + x] & 0xFFFFFF;
    }
  }
  // The context must let go of the bitmap before DeleteObject, which refuses an object still
  // selected. The font is the view's and outlives this call.
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  DeleteObject(Obj(bitmap));
}

void Paint(const DialogView& view) {
  SDL_Surface* surface = SDL_GetWindowSurface(view.window);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h), kFace);
  Pixels dialog{bits.data(), surface->w, surface->h};
  for (const DialogControlView& c : view.controls) DrawControl(view, c, dialog);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  // RGB888 is SDL's 32-bit layout with an unused top byte, matching 0x00RRGGBB. The buffer's rows
  // are packed, while the surface has its own pitch, which may be larger.
  SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, bits.data(), surface->w * 4,
                    surface->format->format, surface->pixels, surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(view.window);
}

// The caller owns the returned font and releases it through DestroyDialogFont. baseUnits is
// written only on success.
HFONT CreateDialogFont(const std::wstring& face, int pointSize, SIZE* baseUnits) {
  std::string narrow;
  for (wchar_t unit : face) narrow += static_cast<char>(unit < 0x80 ? unit : '?');
  // Points become pixels at 96 per inch, and the minus sign asks for an em height: 8 points give
  // 768 / 72, rounded to 11, so the height passed is -11.
  HFONT font = CreateFontA(-MulDiv(pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, narrow.c_str());
  if (font == nullptr) return nullptr;
  // Dialog base units: the average width of the letters and the font height.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Obj(font));
  static const std::wstring kLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  // The unnumbered average is rounded over 52 letters: a total of 340 gives 340 / 26 = 13, then
  // (13 + 1) / 2 = 7, where 340 / 52 is about 6.5.
  const int width = TextWidth(dc, kLetters, kLetters.size());
  *baseUnits = SIZE{(width / 26 + 1) / 2, metrics.tmHeight};
  SelectObject(dc, old);
  DeleteDC(dc);
  return font;
}

void DestroyDialogFont(HFONT font) { DeleteObject(Obj(font)); }

// Lives as long as the program, because InstallDialogRenderer hands out its address.
const win32::DialogRenderer kRenderer{CreateDialogFont, DestroyDialogFont, Paint};

}  // namespace

void InstallDialogRenderer() { win32::SetDialogRenderer(&kRenderer); }

}  // namespace gdi
