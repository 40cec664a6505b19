#pragma once
// The title screen's layout and pictures, shared by the benchmarks of its
// frame on the device and in memory.

#include <memory>

#include "framework/graphics/Font.h"
#include "framework/graphics/MemoryImage.h"

class GameApp;

namespace Vireo::Bench {

struct TitlePictures {
  // The title's layout in the parameters, and the sample's own pictures
  // (palettised as the game loads them) and a font in their variables;
  // false when a picture does not load.
  bool SetUp(GameApp* app);

  std::unique_ptr<MemoryImage> bg, glass, substance, surface;
  std::unique_ptr<Font> font;
};

}  // namespace Vireo::Bench
