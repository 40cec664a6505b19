#pragma once
// Fixtures of the font tests: an application fake that serves glyph images by
// file name and collects popups, and glyph strips rendered with FreeType from
// the face the system fonts map Arial to.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/base/PathHelpers.h"
#include "framework/graphics/FontData.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/platform/gdi/MatchFile.h"

namespace Vireo::test {

class TestFontHost : public FontHost {
 public:
  std::vector<std::string> popups;
  std::map<std::string, std::function<MemoryImage*()>> images;  // by file name
  std::vector<std::string> loaded;                              // resolved paths asked for

  MemoryImage* GetImage(const std::string& path, bool) override {
    loaded.push_back(path);
    auto it = images.find(GetFileName(path));
    return it == images.end() ? nullptr : it->second();
  }
  void Popup(const std::string& text) override { popups.push_back(text); }

  // A solid image of the given size under a file name.
  void AddSolid(const std::string& name, int width, int height) {
    images[name] = [width, height] {
      auto* image = new MemoryImage();
      image->Create(width, height);
      std::uint32_t* bits = image->GetBits();
      for (int i = 0; i < width * height; ++i) bits[i] = 0xFFFFFFFF;
      image->BitsChanged();
      return image;
    };
  }
};

inline bool LoadText(FontData* data, FontHost* host, const std::string& text,
                     const std::string& path = "fonts/test.txt") {
  data->LoadFromBytes(host, path, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return data->mInitialized;
}

// Glyphs of Liberation Sans side by side, one cell of advance x (ascent +
// descent) each, coverage cut to fully opaque white or transparent so that
// drawn pixels are exact.
struct GlyphStrip {
  std::wstring chars;
  std::vector<int> x, widths;
  int ascent = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  int stripWidth = 0;

  GlyphStrip(const std::wstring& text, int pixelSize) : chars(text) {
    FT_Library lib;
    FT_Face face;
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, MatchFile("Liberation Sans").c_str(), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    height = ascent + static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    struct G {
      std::vector<unsigned char> cover;
      int w, h, left, top, advance;
    };
    std::vector<G> glyphs;
    for (wchar_t c : text) {
      FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER);
      const FT_Bitmap& b = face->glyph->bitmap;
      G g{{},
          static_cast<int>(b.width),
          static_cast<int>(b.rows),
          face->glyph->bitmap_left,
          face->glyph->bitmap_top,
          static_cast<int>((face->glyph->advance.x + 32) >> 6)};
      for (int y = 0; y < g.h; ++y)
        for (int xx = 0; xx < g.w; ++xx) g.cover.push_back(b.buffer[y * b.pitch + xx]);
      x.push_back(stripWidth);
      widths.push_back(g.advance);
      stripWidth += g.advance;
      glyphs.push_back(std::move(g));
    }
    pixels.assign(static_cast<std::size_t>(stripWidth) * height, 0);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      const G& g = glyphs[i];
      for (int y = 0; y < g.h; ++y)
        for (int xx = 0; xx < g.w; ++xx) {
          const int px = x[i] + g.left + xx, py = ascent - g.top + y;
          if (px < x[i] || px >= x[i] + widths[i] || py < 0 || py >= height) continue;
          if (g.cover[y * g.w + xx] >= 128) pixels[py * stripWidth + px] = 0xFFFFFFFF;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }

  bool Covered(int i, int px, int py) const {
    if (px < 0 || py < 0 || px >= widths[i] || py >= height) return false;
    return pixels[py * stripWidth + x[i] + px] != 0;
  }

  MemoryImage* MakeImage() const {
    auto* image = new MemoryImage();
    image->SetBits(pixels.data(), stripWidth, height);
    return image;
  }
};

}  // namespace Vireo::test
