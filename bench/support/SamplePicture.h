#pragma once
// A picture of the sample installation loaded as the game's resources load
// it: the file read with its alpha companion, then held in palette form
// where it has at most 256 colours (pictures are palettised unless their
// manifest entry says otherwise), so that its texture takes the format the
// running game's does. Header only: it needs the graphics and resources
// libraries, which the benchmark links.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/graphics/ImageRegistry.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"

namespace Vireo::Bench {

// file is a path under the installation without its extension
// ("images/loading_bg"); null when it does not load. Left in 32 bits when
// not palettise.
inline std::unique_ptr<MemoryImage> LoadSamplePicture(ImageRegistry* app, const std::filesystem::path& installation,
                                                      const std::string& file, int rows = 1, int cols = 1,
                                                      bool palettise = true) {
  std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile((installation / (file + ".png")).string()));
  if (!loaded) return nullptr;
  auto image = std::make_unique<MemoryImage>(app);
  image->Create(loaded->width, loaded->height);
  std::copy(loaded->bits, loaded->bits + loaded->width * loaded->height, image->GetBits());
  image->BitsChanged();
  if (palettise) {
    image->CommitBits();
    image->Palettize();
  }
  image->SetCelGrid(rows, cols);
  return image;
}

}  // namespace Vireo::Bench
