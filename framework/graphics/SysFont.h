#pragma once
// Text in a font of the operating system, measured and drawn through GDI.
// Onto a display surface the text goes through the surface's device context
// (when the display back end has installed that path); onto any other image
// it is rendered twice into memory bitmaps, over white and over black, and the
// pair becomes an image whose alpha is the glyph coverage, which the drawing
// context then draws like any other image.

#include <string>

#include "framework/graphics/Font.h"
#include "platform/win32/WinTypes.h"

namespace Vireo {

class FontHost;
class MemoryImage;

class SysFont : public Font {
 public:
  HFONT mHFont = nullptr;      // owned
  FontHost* mApp = nullptr;    // not owned
  bool mDrawShadow = false;    // a black copy one pixel right and down, under the text
  bool mSimulateBold = false;  // every pass drawn twice, the second one pixel to the right

  // The default application, the ANSI character set and 96 dots per inch.
  SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false, bool underline = false);
  // The vertical dots per inch of the application's window.
  SysFont(FontHost* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic, bool underline);
  // The same font and metrics; shadow and simulated bold are off in the copy.
  SysFont(const SysFont& other);
  ~SysFont() override;

  int StringWidth(const std::wstring& text) override;
  void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
  Font* Duplicate() override;

  // The surface path: true when the destination was a display surface (drawn
  // or not); false sends the text to the memory path.
  using SurfaceDrawFunc = bool (*)(SysFont* font, Graphics* g, int x, int y, const std::wstring& text,
                                   const Color& color, const Rect& clip);
  static void SetSurfaceDraw(SurfaceDrawFunc draw);

  // The white- and black-background renderings of one text, w x h words of
  // 0x00RRGGBB each, into one image: colour, with the coverage as alpha.
  static void CombineRenderings(const std::uint32_t* overWhite, const std::uint32_t* overBlack, int count,
                                std::uint32_t* out);

 private:
  void Init(FontHost* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic, bool underline,
            bool useScreenDpi);
  // The text passes of one rendering: shadow, then text, each twice when bold is simulated.
  void DrawPasses(HDC dc, int x, int y, const std::wstring& text, const Color& color);
};

}  // namespace Vireo
