// A thousand game objects with pixel-exact hover (a move of the mouse, one
// update, one fractional update and the draw of each) against drawing their
// images alone with Graphics::DrawImage, in the same run. Goal: at most 1.3
// times the plain draws' time (a ratio of 0.77 or more in the table).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/objects/CBaseClass.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kImages = 8;

struct Scene {
  Vireo::MemoryImage screen;
  std::vector<std::unique_ptr<Vireo::MemoryImage>> images;
  std::vector<std::unique_ptr<CBaseClass>> objects;

  Scene() {
    screen.Create(1024, 768);
    // Round pictures of 48 to 90 pixels, opaque inside, clear outside.
    for (int n = 0; n < kImages; ++n) {
      const int size = 48 + 6 * n;
      auto image = std::make_unique<Vireo::MemoryImage>();
      image->Create(size, size);
      std::uint32_t* bits = image->GetBits();
      const int r = size / 2;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          bits[y * size + x] = (x - r) * (x - r) + (y - r) * (y - r) < r * r ? 0xFF000000u | (n * 0x1F2F3Fu) : 0u;
      image->BitsChanged();
      images.push_back(std::move(image));
    }
    std::uint32_t state = 7;
    for (int i = 0; i < kObjects; ++i) {
      state = state * 214013u + 2531011u;
      auto object = std::make_unique<CBaseClass>();
      object->SetImage(images[i % kImages].get());
      object->SetPosition(static_cast<float>((state >> 8) % 1024), static_cast<float>((state >> 20) % 768));
      objects.push_back(std::move(object));
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_Objects(benchmark::State& state) {
  Scene& s = TheScene();
  Vireo::Graphics g(&s.screen);
  int frame = 0;
  for (auto _ : state) {
    const int mx = (frame * 37) % 1024;
    const int my = (frame * 53) % 768;
    ++frame;
    for (auto& o : s.objects) {
      o->MouseEvent(mx, my, 0, CBaseClass::MOUSE_MOVE);
      o->Update();
      o->UpdateF(1.0f);
      o->Draw(&g);
    }
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Objects)->Name("objects/vireo");

void BM_DrawImagesAlone(benchmark::State& state) {
  Scene& s = TheScene();
  Vireo::Graphics g(&s.screen);
  for (auto _ : state)
    for (auto& o : s.objects) g.DrawImage(o->mImage, o->mLeft, o->mTop);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_DrawImagesAlone)->Name("objects/DrawImage");

std::string Figure(const std::string&, const Vireo::Bench::Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f M objects/s", ours.itemsPerSecond / 1e6);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Vireo::Bench::RatioReporter reporter(Figure);
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
