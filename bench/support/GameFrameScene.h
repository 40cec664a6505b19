#pragma once
// What the benchmarks of a game frame on the software Direct3D device share:
// the application at the game's size with its display on the device, the
// sample's parameters loaded from their text source, and one frame drawn in
// 3D and finished as the present finishes it. Header only: it needs the
// game's application and the parameter writer, which the benchmark links.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/Software3DScreen.h"
#include "framework/graphics/Graphics.h"
#include "game/app/GameApp.h"
#include "game/services/GameParams.h"
#include "tools/metawriter/MetaSource.h"

namespace Vireo::Bench {

// The application at 1024 x 768, another copy allowed, its display on the
// device. False when the display does not come up (the device says why).
inline bool StartGameScreen(GameApp& app, Software3DScreen& device) {
  app.mOnlyAllowOneCopyToRun = false;
  app.mWidth = 1024;
  app.mHeight = 768;
  return device.Start(&app);
}

// The sample's parameters (sources/meta.txt, written as the game reads it)
// loaded into the game's parameters; false, with the reason in error, when
// the text cannot be read or parsed or the result does not load.
inline bool LoadSampleParams(const std::filesystem::path& sources, std::string* error) {
  std::ifstream in(sources / "meta.txt", std::ios::binary);
  if (!in) {
    *error = "cannot read " + (sources / "meta.txt").string();
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  MetaSource::Table table;
  if (!MetaSource::Parse(text, &table, error)) return false;
  const std::vector<std::uint8_t> bytes = MetaSource::Write(table);
  return GetParams().LoadFromBytes(bytes.data(), bytes.size(), error);
}

// One frame: draw(g) with a 3D graphics on the image, then the device made to
// finish it, as the present does.
template <class DrawFn>
void DrawFrame3D(Image* image, const Software3DScreen& device, DrawFn&& draw) {
  {
    Graphics g(image);
    g.mIs3D = true;
    draw(&g);
  }
  device.Flush();
}

}  // namespace Vireo::Bench
