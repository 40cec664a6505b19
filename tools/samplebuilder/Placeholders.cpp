#include "tools/samplebuilder/Placeholders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/samplebuilder/GatePictures.h"

namespace {

constexpr bool kAlpha_PLAIN = false, kAlpha_ALPHA = true, kAlpha_BOLD = false, kAlpha_GLASS = true,
               kAlpha_LIQUID = true, kAlpha_DISC = true, kAlpha_STAR = true, kAlpha_CLOUD = true, kAlpha_PUFF = true,
               kAlpha_BUBBLE = true, kAlpha_DIALOG = true, kAlpha_BUTTON = true, kAlpha_BUTTON_OVER = true,
               kAlpha_BUTTON_DOWN = true, kAlpha_CHECKBOX = true, kAlpha_TRACK = true, kAlpha_THUMB = true,
               kAlpha_SELECTBAR = true, kAlpha_SCROLLTRACK = true, kAlpha_SHADOW = true, kAlpha_MASK = false, kAlpha_GATE = true,
               kAlpha_FRAME = true;
constexpr bool kBold_PLAIN = false, kBold_ALPHA = false, kBold_BOLD = true, kBold_GLASS = false, kBold_LIQUID = false,
               kBold_DISC = false, kBold_STAR = false, kBold_CLOUD = false, kBold_PUFF = false, kBold_BUBBLE = false,
               kBold_DIALOG = false, kBold_BUTTON = false, kBold_BUTTON_OVER = false, kBold_BUTTON_DOWN = false,
               kBold_CHECKBOX = false, kBold_TRACK = false, kBold_THUMB = false, kBold_SELECTBAR = false,
               kBold_SCROLLTRACK = false, kBold_SHADOW = false, kBold_MASK = false, kBold_GATE = false,
               kBold_FRAME = false;
constexpr int kShape_PLAIN = kShapeFlat, kShape_ALPHA = kShapeFlat, kShape_BOLD = kShapeFlat,
              kShape_GLASS = kShapeGlass, kShape_LIQUID = kShapeLiquid, kShape_DISC = kShapeDisc,
              kShape_STAR = kShapeStar, kShape_CLOUD = kShapeCloud, kShape_PUFF = kShapePuff,
              kShape_BUBBLE = kShapeBubble, kShape_DIALOG = kShapeDialogBox, kShape_BUTTON = kShapeButton,
              kShape_BUTTON_OVER = kShapeButtonOver, kShape_BUTTON_DOWN = kShapeButtonDown,
              kShape_CHECKBOX = kShapeCheckbox, kShape_TRACK = kShapeSliderTrack, kShape_THUMB = kShapeSliderThumb,
              kShape_SELECTBAR = kShapeSelectBar, kShape_SCROLLTRACK = kShapeScrollTrack, kShape_SHADOW = kShapeShadow,
              kShape_MASK = kShapeMask, kShape_GATE = kShapeGate,
              kShape_FRAME = kShapeFrame;

// A white particle picture whose alpha is its shape, so that the effects'
// colour ranges tint it: a soft disc, a four-pointed star with a glow, a
// cloud of overlapping soft lobes, a puff (a soft ring thinning outward),
// and a bubble growing and bursting down its cel rows.
double Soft(double d) { return d >= 1.0 ? 0.0 : (1.0 - d) * (1.0 - d) * (3.0 - 2.0 * (1.0 - d)) / 1.0; }

double ParticleAlpha(int shape, double u, double v, int cel, int cels) {
  const double r = std::sqrt(u * u + v * v);
  switch (shape) {
    case kShapeDisc: return Soft(r);
    case kShapeStar: {
      const double arms = std::max(Soft(std::abs(u) * 7 + std::abs(v)), Soft(std::abs(v) * 7 + std::abs(u)));
      return std::min(1.0, arms + 0.6 * Soft(r * 2.2));
    }
    case kShapeCloud: {
      const double lobes[5][3] = {
          {-0.45, 0.15, 0.5}, {0.0, -0.2, 0.6}, {0.45, 0.1, 0.5}, {-0.2, 0.35, 0.45}, {0.25, 0.35, 0.45}};
      double a = 0;
      for (const auto& l : lobes) a = std::max(a, Soft(std::hypot(u - l[0], v - l[1]) / l[2]));
      return a * 0.9;
    }
    case kShapePuff: return Soft(r) * (0.55 + 0.45 * std::min(1.0, r * 1.6));
    case kShapeBubble: {
      // Cel k of n: the bubble's radius grows, its last cel is the burst ring.
      const double radius = 0.35 + 0.6 * cel / std::max(1, cels - 1);
      const double ring = std::abs(r - radius) / 0.12;
      const double shine = Soft(std::hypot(u + radius * 0.4, v + radius * 0.4) / 0.18);
      return cel == cels - 1 ? 0.6 * Soft(ring * 0.7) : std::min(1.0, Soft(ring) + 0.25 * Soft(r / radius) + shine);
    }
    default: return 0;
  }
}

void DrawParticle(Canvas& canvas, int w, int h, int shape, int rows) {
  const int cel = h / std::max(rows, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int k = y / std::max(cel, 1);
      const double u = (x + 0.5 - w / 2.0) / (w / 2.0), v = (y - k * cel + 0.5 - cel / 2.0) / (cel / 2.0);
      const double a = std::clamp(ParticleAlpha(shape, u, v, k, rows), 0.0, 1.0);
      canvas.pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>(a * 255 + 0.5) << 24 | 0xFFFFFFu;
    }
}

// The glass's half width at a row of its cel, as a fraction of the cel's
// half width: straight sides that round off toward the foot.
double GlassHalfWidth(int y, int h) {
  const double t = (y + 0.5) / h;  // 0 at the rim, 1 at the foot
  if (t < 0.6) return 0.9;
  const double u = (t - 0.6) / 0.4;
  return 0.9 * std::sqrt(std::max(0.0, 1.0 - u * u * 0.85));
}

void DrawGlass(Canvas& canvas, int w, int h, std::uint32_t colour) {
  const int cel = h / 2;
  const double half = w / 2.0;
  for (int y = 0; y < cel; ++y) {
    const double hw = GlassHalfWidth(y, cel) * half;
    for (int x = 0; x < w; ++x) {
      const double d = std::abs(x + 0.5 - half);
      if (d > hw) continue;
      // Cel 0 (front): the outline and a highlight; cel 1 (back): a
      // translucent tint of the inside.
      const bool edge = d > hw - 4 || y > cel - 5;
      if (edge)
        canvas.pixels[static_cast<std::size_t>(y) * w + x] = 0xFFE8F0FFu;
      else if (d > hw - 14 && d < hw - 9)
        canvas.pixels[static_cast<std::size_t>(y) * w + x] = 0x60FFFFFFu;
      canvas.pixels[static_cast<std::size_t>(y + cel) * w + x] = (colour & 0x00FFFFFFu) | 0x50000000u;
    }
  }
}

void DrawLiquid(Canvas& canvas, int w, int h, std::uint32_t colour) {
  const double half = w / 2.0;
  for (int y = 0; y < h; ++y) {
    const double hw = GlassHalfWidth(y, h) * half - 4;
    for (int x = 0; x < w; ++x)
      if (std::abs(x + 0.5 - half) <= hw) canvas.pixels[static_cast<std::size_t>(y) * w + x] = colour;
  }
}

// A rectangle with rounded corners of radius r, filled, with a border of
// its own colour b pixels wide.
void RoundedBox(Canvas& canvas, int x0, int y0, int w, int h, int r, int b, std::uint32_t fill, std::uint32_t border) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distance inside the rounded outline.
      const double cx = std::clamp(x + 0.5, double(r), double(w - r)),
                   cy = std::clamp(y + 0.5, double(r), double(h - r));
      const double d = r - std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const double inside = std::min({d, x + 0.5, y + 0.5, w - x - 0.5, h - y - 0.5});
      if (inside < 0) continue;
      canvas.pixels[static_cast<std::size_t>(y0 + y) * canvas.width + x0 + x] = inside < b ? border : fill;
    }
}

// The dialogs' pictures: plain shapes without a label, so that the texts
// the dialogs write over them read as a player would see them.
bool DrawDialogPart(Canvas& canvas, int shape, int w, int h) {
  switch (shape) {
    case kShapeDialogBox:
      RoundedBox(canvas, 0, 0, w, h, 18, 6, 0xFF302038u, 0xFFC8A060u);
      RoundedBox(canvas, 12, 12, w - 24, h - 24, 10, 2, 0xFF302038u, 0xFF806040u);
      return true;
    case kShapeButton:
    case kShapeButtonOver:
    case kShapeButtonDown: {
      const std::uint32_t fill = shape == kShapeButton       ? 0xFF704828u
                                 : shape == kShapeButtonOver ? 0xFF946236u
                                                             : 0xFF4A2E18u;
      RoundedBox(canvas, 0, 0, w, h, h / 3, 3, fill, 0xFFD8B070u);
      return true;
    }
    case kShapeCheckbox: {
      // Two halves: the empty box, then the box with its tick.
      const int half = w / 2;
      for (int i = 0; i < 2; ++i) {
        RoundedBox(canvas, i * half + 3, 3, half - 6, h - 6, 4, 3, 0xFF201420u, 0xFFD8B070u);
        if (i == 0) continue;
        for (int t = 0; t < half; ++t) {
          // A tick of two strokes, 4 pixels thick.
          const double x = t;
          const double y = x < half * 0.4 ? h * 0.5 + (x - half * 0.2) : h * 0.7 - (x - half * 0.4) * 1.1;
          if (x < half * 0.2 || x > half * 0.85) continue;
          for (int k = -2; k < 2; ++k) {
            const int py = static_cast<int>(y) + k;
            if (py >= 0 && py < h) canvas.pixels[static_cast<std::size_t>(py) * w + half + t] = 0xFFFFE080u;
          }
        }
      }
      return true;
    }
    case kShapeSliderTrack: RoundedBox(canvas, 0, h / 2 - 4, w, 8, 4, 2, 0xFF201420u, 0xFFA08050u); return true;
    case kShapeSliderThumb: RoundedBox(canvas, 2, 0, w - 4, h, 5, 2, 0xFFD8B070u, 0xFF6A4420u); return true;
    case kShapeSelectBar: RoundedBox(canvas, 0, 0, w, h, h / 2, 1, 0xB0804020u, 0xFFD8B070u); return true;
    case kShapeScrollTrack: RoundedBox(canvas, w / 2 - 4, 0, 8, h, 4, 2, 0xFF201420u, 0xFFA08050u); return true;
    case kShapeFrame:
      // A mask laid over other pictures: an opaque border, open inside.
      canvas.FillRect(0, 0, w, 4, 0xFF402818u);
      canvas.FillRect(0, h - 4, w, 4, 0xFF402818u);
      canvas.FillRect(0, 0, 4, h, 0xFF402818u);
      canvas.FillRect(w - 4, 0, 4, h, 0xFF402818u);
      return true;
    default: return false;
  }
}

// A colour of the name's own: the same name always gets the same colour.
std::uint32_t ColourOf(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // Mid-range channels, so that black text reads on every one of them.
  const std::uint32_t r = 96 + (h & 0x7F), g = 96 + ((h >> 8) & 0x7F), b = 96 + ((h >> 16) & 0x7F);
  return 0xFF000000u | r << 16 | g << 8 | b;
}

std::u32string Widen(const std::string& text) { return std::u32string(text.begin(), text.end()); }

// The label split at underscores into lines that fit the width.
std::vector<std::u32string> LabelLines(GlyphRenderer& text, const std::string& label, int width) {
  std::vector<std::u32string> lines;
  std::u32string line;
  std::size_t start = 0;
  while (start <= label.size()) {
    std::size_t end = label.find('_', start);
    if (end == std::string::npos) end = label.size();
    const std::u32string part = Widen(label.substr(start, end - start));
    const std::u32string joined = line.empty() ? part : line + U"_" + part;
    if (!line.empty() && text.TextWidth(false, joined) > width) {
      lines.push_back(line);
      line = part;
    } else {
      line = joined;
    }
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A name a player reads, in bold and as large as fits, with the resource id
// in small type beneath it.
void DrawName(GlyphRenderer& text, Canvas& canvas, const std::u32string& name, const std::string& id, int w, int h) {
  int size = std::clamp(h / 4, 9, 28);
  GlyphRenderer::Metrics big = text.SetSize(true, size);
  while (size > 7 && text.TextWidth(true, name) > w - 2) big = text.SetSize(true, --size);
  const int nameWidth = text.TextWidth(true, name);
  const GlyphRenderer::Metrics small = text.SetSize(false, std::clamp(size / 2, 6, 12));
  const std::vector<std::u32string> idLines = LabelLines(text, id, w - 2);
  // A page stands high, clear of the figures that stand on it.
  int y = h >= 400 ? h / 6 : (h - big.height - static_cast<int>(idLines.size()) * small.height) / 2;
  for (const std::u32string& line : idLines) {
    text.Draw(canvas, false, line, (w - text.TextWidth(false, line)) / 2, y + big.height + small.ascent, 0xFF000000u);
    y += small.height;
  }
  y -= static_cast<int>(idLines.size()) * small.height;
  text.SetSize(true, size);
  text.Draw(canvas, true, name, (w - nameWidth) / 2, y + big.ascent, 0xFF000000u);
}

// The characters of the bitmap fonts: ASCII, Latin-1 and the Cyrillic
// letters that the profile name field accepts.
std::vector<char16_t> FontCharacters() {
  std::vector<char16_t> chars;
  for (char16_t c = 0x20; c <= 0x7E; ++c) chars.push_back(c);
  for (char16_t c = 0xA0; c <= 0xFF; ++c) chars.push_back(c);
  for (char16_t c = 0x410; c <= 0x44F; ++c) chars.push_back(c);
  return chars;
}

// A character as the descriptor language writes it in a list.
std::u16string Quoted(char16_t c) {
  if (c == u'\'') return u"\"'\"";
  if (c == u'\\') return u"'\\\\'";
  return std::u16string(u"'") + c + u"'";
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Mini-game 1's hidden-object helpers, without a label: a shadow is a soft,
// translucent dark ellipse a little right of and below the middle of the
// object's picture (both share a centre); a mask is what the scenery in
// front of an object leaves of it, white (kept) above a soft edge and black
// (cut away) below it.
bool DrawScenePart(Canvas& canvas, int shape, int w, int h) {
  if (shape == kShapeShadow) {
    const double rx = w * 0.46, ry = h * 0.42, cx = w * 0.56, cy = h * 0.58;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double d = std::hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry);
        const int a = static_cast<int>(110 * Soft(d) + 0.5);
        if (a > 0) canvas.pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>(a) << 24;
      }
    return true;
  }
  if (shape == kShapeMask) {
    const int edge = h / 4;
    for (int y = 0; y < h; ++y) {
      const int grey = y < edge ? 255 : y >= edge + 6 ? 0 : 255 - (y - edge + 1) * 255 / 7;
      const std::uint32_t c = 0xFF000000u | static_cast<std::uint32_t>(grey) * 0x010101u;
      canvas.FillRect(0, y, w, 1, c);
    }
    return true;
  }
  return false;
}

}  // namespace

const std::vector<SampleResource>& SampleResources() {
  static const std::vector<SampleResource> table = {
#define RESOURCE(name, kind, group, file, width, height, rows, cols, flags) \
  {#name, #kind, #group, file, width, height, rows, cols, kAlpha_##flags, kBold_##flags, kShape_##flags},
#include "game/services/ResourceTable.inc"
  };
  return table;
}

std::vector<std::uint8_t> MakePlaceholder(GlyphRenderer& text, const SampleResource& image,
                                          const std::u32string& name) {
  const std::uint32_t colour = ColourOf(image.name);
  const int w = std::max(image.width, 1), h = std::max(image.height, 1);
  Canvas canvas(w, h, image.alpha ? 0 : colour);
  if (DrawDialogPart(canvas, image.shape, w, h)) return canvas.EncodePNG();
  if (DrawScenePart(canvas, image.shape, w, h)) return canvas.EncodePNG();
  if (image.shape == kShapeGate && DrawGatePicture(canvas, image.name)) return canvas.EncodePNG();
  if (image.shape == kShapeGlass) {
    DrawGlass(canvas, w, h, colour);
    return canvas.EncodePNG();
  }
  if (image.shape >= kShapeDisc) {
    DrawParticle(canvas, w, h, image.shape, image.rows);
    return canvas.EncodePNG();
  }
  if (image.shape == kShapeLiquid) {
    // A deep potion colour, so that the level reads against any glass.
    DrawLiquid(canvas, w, h, 0xFF7A2FB8u);
  } else if (image.alpha) {
    // An ellipse filling the picture: opaque inside, transparent outside.
    const double rx = w / 2.0, ry = h / 2.0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
        if (dx * dx + dy * dy <= 1.0) canvas.pixels[static_cast<std::size_t>(y) * w + x] = colour;
      }
  } else {
    // A darker frame marks the picture's edges.
    const std::uint32_t frame = 0xFF000000u | ((colour >> 1) & 0x7F7F7F);
    canvas.FillRect(0, 0, w, 1, frame);
    canvas.FillRect(0, h - 1, w, 1, frame);
    canvas.FillRect(0, 0, 1, h, frame);
    canvas.FillRect(w - 1, 0, 1, h, frame);
  }
  std::string label = image.name;
  if (label.rfind("IMAGE_", 0) == 0) label = label.substr(6);
  if (!name.empty()) {
    DrawName(text, canvas, name, label, w, h);
    return canvas.EncodePNG();
  }
  const int size = std::clamp(h / 8, 8, 28);
  const GlyphRenderer::Metrics m = text.SetSize(false, size);
  const std::vector<std::u32string> lines = LabelLines(text, label, w - 4);
  int y = (h - static_cast<int>(lines.size()) * m.height) / 2 + m.ascent;
  for (const std::u32string& line : lines) {
    text.Draw(canvas, false, line, (w - text.TextWidth(false, line)) / 2, y, 0xFF000000u);
    y += m.height;
  }
  return canvas.EncodePNG();
}

BitmapFont MakeBitmapFont(GlyphRenderer& text, const SampleResource& font, const std::string& pictureName) {
  const std::vector<char16_t> chars = FontCharacters();
  const GlyphRenderer::Metrics m = text.SetSize(font.bold, font.width);
  // Cells of one advance each, packed in rows of the picture.
  constexpr int kPictureWidth = 512;
  struct Cell {
    int x, y, width;
  };
  std::vector<Cell> cells;
  std::vector<GlyphRenderer::Glyph> glyphs(chars.size());
  int x = 0, y = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    text.Render(font.bold, chars[i], &glyphs[i]);
    const int width = std::max(glyphs[i].advance, 1);
    if (x + width > kPictureWidth) {
      x = 0;
      y += m.height;
    }
    cells.push_back({x, y, width});
    x += width;
  }
  Canvas canvas(kPictureWidth, y + m.height, 0x00FFFFFFu);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const GlyphRenderer::Glyph& g = glyphs[i];
    const Cell& cell = cells[i];
    // White glyphs whose alpha is their coverage, cut to their cell.
    for (int gy = 0; gy < g.rows; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        const int px = cell.x + g.left + gx, py = cell.y + m.ascent - g.top + gy;
        if (px < cell.x || px >= cell.x + cell.width || py < cell.y || py >= cell.y + m.height) continue;
        const std::uint32_t a = g.coverage[static_cast<std::size_t>(gy) * g.width + gx];
        std::uint32_t& p = canvas.pixels[static_cast<std::size_t>(py) * kPictureWidth + px];
        p = std::max(p >> 24, a) << 24 | 0xFFFFFF;
      }
  }

  std::u16string d;
  d += u"# ";
  d += Ascii(font.name);
  d += u": glyphs rendered for the sample installation.\r\n";
  d += u"SetDefaultPointSize " + Ascii(std::to_string(font.width)) + u";\r\n";
  d += u"CreateLayer Main;\r\nLayerSetImage Main '" + Ascii(pictureName) + u"';\r\n";
  std::u16string list, rects, widths;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    list += Quoted(chars[i]) + u" ";
    rects += Ascii("(" + std::to_string(cells[i].x) + " " + std::to_string(cells[i].y) + " " +
                   std::to_string(cells[i].width) + " " + std::to_string(m.height) + ") ");
    widths += Ascii(std::to_string(glyphs[i].advance) + " ");
  }
  d += u"Define Chars (" + list + u");\r\n";
  d += u"LayerSetImageMap Main Chars (" + rects + u");\r\n";
  d += u"LayerSetCharWidths Main Chars (" + widths + u");\r\n";
  d += u"LayerSetAscent Main " + Ascii(std::to_string(m.ascent)) + u";\r\n";
  // The game takes 8 from the text fonts' line spacing once the menu shows:
  // these glyphs have no leading of their own to give.
  d += u"LayerSetLineSpacingOffset Main 8;\r\n";
  d += u"LayerSetPointSize Main " + Ascii(std::to_string(font.width)) + u";\r\n";

  BitmapFont out;
  out.descriptor = {0xFF, 0xFE};  // UTF-16LE, for the Cyrillic letters
  for (char16_t c : d) {
    out.descriptor.push_back(static_cast<std::uint8_t>(c));
    out.descriptor.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  out.picture = canvas.EncodePNG();
  return out;
}

std::vector<std::uint8_t> MakeStill(GlyphRenderer& text, const std::string& label, int width, int height) {
  const SampleResource still{label.c_str(), "IMAGE", "", "", width, height, 1, 1, false, false, kShapeFlat};
  return MakePlaceholder(text, still);
}

std::string MakeManifest() {
  std::string xml = "<?xml version=\"1.0\"?>\n<!-- Made by the sample builder from the game's resource table. -->\n";
  xml += "<ResourceManifest>\n";
  std::string group;
  for (const SampleResource& r : SampleResources()) {
    if (group != r.group) {
      if (!group.empty()) xml += "  </Resources>\n";
      group = r.group;
      xml += "  <Resources id=\"" + group + "\">\n";
    }
    const std::string kind = r.kind;
    const char* tag = kind == "FONT" ? "Font" : kind == "IMAGE" ? "Image" : "Sound";
    xml += std::string("    <") + tag + " id=\"" + r.name + "\" path=\"" + r.file + "\"";
    if (kind == "IMAGE" && r.rows > 1) xml += " rows=\"" + std::to_string(r.rows) + "\"";
    if (kind == "IMAGE" && r.cols > 1) xml += " cols=\"" + std::to_string(r.cols) + "\"";
    xml += "/>\n";
  }
  xml += "  </Resources>\n</ResourceManifest>\n";
  return xml;
}
