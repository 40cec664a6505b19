#pragma once
// Text for the sample data, rendered with FreeType from the fonts that
// fontconfig finds for a family (Liberation Sans, else DejaVu Sans): the
// labels of the placeholder pictures and the glyphs of the bitmap fonts.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "tools/samplebuilder/Canvas.h"

class GlyphRenderer {
 public:
  GlyphRenderer();
  ~GlyphRenderer();
  GlyphRenderer(const GlyphRenderer&) = delete;
  GlyphRenderer& operator=(const GlyphRenderer&) = delete;

  // False (with the reason in Error) when no usable face was found.
  bool Ok() const { return mRegular && mBold; }
  const std::string& Error() const { return mError; }

  struct Metrics {
    int ascent = 0;  // pixels above the base line
    int height = 0;  // ascent plus descent
  };
  struct Glyph {
    int advance = 0;  // pixels to the next pen position
    int left = 0;     // bitmap position against the pen and the base line
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<unsigned char> coverage;
  };
  Metrics SetSize(bool bold, int pixelSize);
  bool Render(bool bold, char32_t c, Glyph* glyph);
  // The width of text at the current size.
  int TextWidth(bool bold, const std::u32string& text);
  // Draws text with its base line at y, coverage laid over in colour.
  void Draw(Canvas& canvas, bool bold, const std::u32string& text, int x, int y, std::uint32_t colour);

 private:
  FT_Face Face(bool bold) const { return bold ? mBold : mRegular; }

  FT_Library mLibrary = nullptr;
  FT_Face mRegular = nullptr;
  FT_Face mBold = nullptr;
  std::string mError;
};
