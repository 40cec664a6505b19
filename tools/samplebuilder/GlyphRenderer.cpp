/*
 * Looks up a regular and a bold face through fontconfig, opens them with FreeType and turns text
 * into coverage bitmaps blended onto a canvas. The faces are opened once, on construction, and
 * must both be there before text is sized or drawn. SetSize comes first, since the pixel size
 * lives in the FreeType face; each face keeps its own until it is set again.
 */
#include "tools/samplebuilder/GlyphRenderer.h"

#include <fontconfig/fontconfig.h>

namespace {

std::string MatchFile(FcConfig* config, const char* pattern) {
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* match = FcFontMatch(config, p, &result);
  FcChar8* file = nullptr;
  if (match) FcPatternGetString(match, FC_FILE, 0, &file);
  // The path is owned by the matched pattern, so it is copied before that pattern is destroyed.
  std::string out = file ? reinterpret_cast<const char*>(file) : "";
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(p);
  return out;
}

}  // namespace

GlyphRenderer::GlyphRenderer() {
  if (FT_Init_FreeType(&mLibrary) != 0) {
    mError = "FreeType does not start";
    return;
  }
  FcConfig* config = FcInitLoadConfigAndFonts();
  for (bool bold : {false, true}) {
    FT_Face& face = bold ? mBold : mRegular;
    for (const char* family : {"Liberation Sans", "DejaVu Sans"}) {
      const std::string file = MatchFile(config, (std::string(family) + (bold ? ":bold" : "")).c_str());
      if (!file.empty() && FT_New_Face(mLibrary, file.c_str(), 0, &face) == 0) break;
      face = nullptr;
    }
    if (!face) mError = "no Liberation Sans or DejaVu Sans face found";
  }
  FcConfigDestroy(config);
}

GlyphRenderer::~GlyphRenderer() {
  // Faces go before the library, because FT_Done_FreeType also frees open faces and would leave
  // these handles dangling.
  if (mRegular) FT_Done_Face(mRegular);
  if (mBold) FT_Done_Face(mBold);
  if (mLibrary) FT_Done_FreeType(mLibrary);
}

GlyphRenderer::Metrics GlyphRenderer::SetSize(bool bold, int pixelSize) {
  FT_Face face = Face(bold);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  Metrics m;
  // Metrics are in 64ths of a pixel; adding 63 rounds up, so 976 units (15.25 pixels) give 16. The
  // descender is negative below the base line, hence the minus.
  m.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  m.height = m.ascent + static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  return m;
}

bool GlyphRenderer::Render(bool bold, char32_t c, Glyph* glyph) {
  FT_Face face = Face(bold);
  if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  glyph->width = static_cast<int>(slot->bitmap.width);
  glyph->rows = static_cast<int>(slot->bitmap.rows);
  glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * glyph->rows);
  // Source rows lie pitch bytes apart, which may exceed the width; coverage is packed tight.
  for (int y = 0; y < glyph->rows; ++y)
    for (int x = 0; x < glyph->width; ++x)
      glyph->coverage[static_cast<std::size_t>(y) * glyph->width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
  return true;
}

int GlyphRenderer::TextWidth(bool bold, const std::u32string& text) {
  int width = 0;
  Glyph g;
  for (char32_t c : text)
    if (Render(bold, c, &g)) width += g.advance;
  return width;
}

void GlyphRenderer::Draw(Canvas& canvas, bool bold, const std::u32string& text, int x, int y, std::uint32_t colour) {
  Glyph g;
  for (char32_t c : text) {
    // A character that fails to load leaves the pen where it is, matching what TextWidth measures.
    if (!Render(bold, c, &g)) continue;
    for (int gy = 0; gy < g.rows; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        canvas.Blend(x + g.left + gx, y - g.top + gy, colour, g.coverage[static_cast<std::size_t>(gy) * g.width + gx]);
    x += g.advance;
  }
}
