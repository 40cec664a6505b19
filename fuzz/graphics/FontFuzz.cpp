// Feeds arbitrary font descriptor files (first byte even) and width files
// (first byte odd) to the font data, then measures and draws with an image
// font made from it at a few point sizes, scales and tags.

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/graphics/FontData.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"

namespace {

// Every image path gives a small patterned image; popups are dropped.
class FuzzHost : public Vireo::FontHost {
 public:
  Vireo::MemoryImage* GetImage(const std::string& path, bool) override {
    if (path.find("missing") != std::string::npos) return nullptr;
    auto* image = new Vireo::MemoryImage();
    image->Create(64, 32);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < 64 * 32; ++i) bits[i] = (i % 3 == 0) ? 0xFFFFFFFF : 0x80FF0000u + static_cast<std::uint32_t>(i);
    image->BitsChanged();
    return image;
  }
};

void Exercise(Vireo::ImageFont& font, Vireo::Graphics& g) {
  const std::wstring texts[] = {L"Hello, world", L"AV\u00e9\u4e00", std::wstring(3, L'\0') + L"x"};
  for (const std::wstring& text : texts) {
    font.StringWidth(text);
    font.CharWidthKern(text[0], text.back());
    std::list<Vireo::Rect> rects;
    int width = 0;
    font.DrawStringEx(&g, 3, 20, text, Vireo::Color::White, g.mClipRect, &rects, &width);
  }
  g.SetFont(&font);
  g.WriteWordWrapped(Vireo::Rect(0, 0, 40, 0), L"^ff0000^one two^oldclr^ three\nfour", -1, 0);
  font.GetDefine("A");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static FuzzHost host;
  Vireo::FontHost::SetDefault(&host);
  Vireo::MemoryImage dest;
  dest.Create(48, 32);
  Vireo::Graphics g(&dest);
  Vireo::MemoryImage glyphs;
  glyphs.Create(96, 12);

  auto* fontData = new Vireo::FontData();
  if (data[0] % 2 == 0)
    fontData->LoadFromBytes(&host, "fonts/fuzz.txt", data + 1, size - 1);
  else
    fontData->LoadLegacyFromBytes(&glyphs, "fonts/fuzz-widths.txt", data + 1, size - 1);
  Vireo::ImageFont font(fontData);
  Exercise(font, g);
  font.AddTag("bold");
  font.SetPointSize(font.GetDefaultPointSize() + 2);
  Exercise(font, g);
  font.SetScale(0.5);
  Exercise(font, g);
  Vireo::ImageFont copy(font);
  Exercise(copy, g);
  return 0;
}
