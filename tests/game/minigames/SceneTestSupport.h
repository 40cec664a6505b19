#pragma once
// What the mini-game scene tests share: pictures read from the sample
// installation, the fonts' glyph pictures from its font folder, and a
// checksum of a frame's pixels.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"

namespace mg1_scenes {

inline std::unique_ptr<Vireo::MemoryImage> LoadPicture(const std::filesystem::path& path) {
  std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile(path.string()));
  if (!loaded) return nullptr;
  auto image = std::make_unique<Vireo::MemoryImage>();
  image->Create(loaded->width, loaded->height);
  std::copy(loaded->bits, loaded->bits + loaded->width * loaded->height, image->GetBits());
  image->BitsChanged();
  return image;
}

// The fonts' glyph pictures from the sample's font folder.
class SampleFontHost : public Vireo::FontHost {
 public:
  Vireo::MemoryImage* GetImage(const std::string& path, bool) override {
    for (const std::string& p : {path, path + ".png"})
      if (std::filesystem::exists(p)) return LoadPicture(p).release();
    return nullptr;
  }
};

inline std::uint64_t Checksum(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

}  // namespace mg1_scenes
