// About 20,000 live particles of draw mode 4 (colourised, turned, scaled,
// half of the layers additive) at 32 x 32 and 64 x 64: our layers updated
// and drawn the 3D way into a software image (the transformed draws go
// through the triangle rasteriser), against SDL2's software renderer drawing
// the same sprites alone (SDL_RenderCopyExF with linear scaling, colour and
// alpha modulation and additive blending), interleaved in one run. The table
// at the end gives SDL's time over ours.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swtri/DrawTriangleList.h"
#include "game/effects/CEffect.h"
#include "game/effects/CLayerStandart.h"
#include "game/effects/EmitterDesc.h"
#include "game/services/GameHelpers.h"

namespace {

constexpr int kScreenW = 1024, kScreenH = 768;
constexpr int kLayers = 7, kPerLayer = 2858;  // 20,006 particles

const Vireo::Color kRange[2] = {Vireo::Color(40, 40, 40), Vireo::Color(255, 255, 255)};

// A soft dot, premultiplication left to the drawing.
std::vector<std::uint32_t> DotPixels(int size) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = x - size / 2.0 + 0.5, dy = y - size / 2.0 + 0.5;
      const double d = std::sqrt(dx * dx + dy * dy) / (size / 2.0);
      // The corners lie beyond the radius, so they are cut to 0. At size 32 a corner has d of
      // about 1.37, where the formula gives -223, which would wrap round in the top byte to a
      // visible alpha of 33.
      const int a = d >= 1 ? 0 : static_cast<int>(255 * (1 - d * d));
      // Transparent pixels keep the dot's colour too, so linear filtering across the rim blends
      // alpha alone and brings in no dark fringe.
      px[static_cast<std::size_t>(y) * size + x] = (static_cast<std::uint32_t>(a) << 24) | 0xFFE0C0;
    }
  return px;
}

// The layers' descriptions point at sprite, so sprite is declared before effect: members are
// destroyed in reverse order, and the effect goes first.
struct Scene {
  Vireo::MemoryImage screen;
  Vireo::MemoryImage sprite;
  std::unique_ptr<CEffect> effect;

  explicit Scene(int size) {
    Vireo::InitTriangleRasterTable();
    screen.Create(kScreenW, kScreenH);
    sprite.Create(size, size);
    const std::vector<std::uint32_t> px = DotPixels(size);
    std::copy(px.begin(), px.end(), sprite.GetBits());
    sprite.BitsChanged();
    GameRandomState() = 1;
    effect = std::make_unique<CEffect>(0);
    for (int l = 0; l < kLayers; ++l) {
      EmitterDesc d;
      d.mImage = &sprite;
      d.mPositionX = kScreenW / 2.0, d.mPositionY = kScreenH / 2.0;
      d.mSpreadX = kScreenW / 2.0, d.mSpreadY = kScreenH / 2.0;
      d.mMaxParticles = kPerLayer;
      d.mEmitRate = 1e6f;
      d.mAngleMin = 0, d.mAngleMax = 360;
      d.mSpeedMin = 0.0001, d.mSpeedMax = 0.001;
      d.mSpinMin = -0.02, d.mSpinMax = 0.02;
      d.mColorRange = kRange;
      // A life this long keeps particles from dying during a run, which holds the count at the
      // 20,006 that both item counts assume.
      d.mLifeMin = d.mLifeMax = 1e9;
      d.mScaleMin = 0.6, d.mScaleMax = 1.4;
      d.mDrawMode = 4;
      d.mAdditive = l % 2 == 1;
      effect->AddLayer(d);
    }
    effect->UpdateF(1.0f);  // every particle born
  }
};

void Ours(benchmark::State& state, int size) {
  Scene scene(size);
  for (auto _ : state) {
    // The update is part of our timed work, while SDL's case has none. Neither case clears its
    // target: a frame is drawn over the one before.
    for (int l = 0; l < kLayers; ++l) scene.effect->mLayers[l]->UpdateF(1.0f);
    Vireo::Graphics g(&scene.screen);
    g.mIs3D = true;
    scene.effect->Draw(&g, 0);
    benchmark::DoNotOptimize(scene.screen.GetBits()[0]);
  }
  state.SetItemsProcessed(state.iterations() * kLayers * kPerLayer);
}

void SDLRenderer(benchmark::State& state, int size) {
  Scene scene(size);  // the same particles, drawn by SDL alone
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  // SDL reads this hint when a texture is created, so it has to be set before the texture below is
  // made.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  std::vector<std::uint32_t> px = DotPixels(size);
  SDL_Surface* spriteSurface =
      SDL_CreateRGBSurfaceWithFormatFrom(px.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, spriteSurface);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  for (auto _ : state) {
    for (int l = 0; l < kLayers; ++l) {
      const CLayerStandart& layer = *scene.effect->mLayers[l];
      SDL_SetTextureBlendMode(texture, layer.mDesc->mAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
      for (int i = layer.LiveCount() - 1; i >= 0; --i) {
        const Particle& p = layer.mParticles[i];
        SDL_SetTextureColorMod(texture, static_cast<Uint8>(p.mColor.red), static_cast<Uint8>(p.mColor.green),
                               static_cast<Uint8>(p.mColor.blue));
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(p.mColor.alpha));
        const float w = static_cast<float>(size * p.mScaleX), h = static_cast<float>(size * p.mScaleY);
        // The particle's position is its centre, but SDL's rectangle starts at the top left: at
        // size 32 and scale 1.4 the side is 44.8, and the corner lies 22.4 left of and above the
        // position.
        const SDL_FRect dest{static_cast<float>(p.mX) - w / 2, static_cast<float>(p.mY) - h / 2, w, h};
        // SDL turns clockwise in degrees, the particle the other way in radians: 0.5 becomes about
        // -28.6. The null centre turns the sprite about the middle of dest.
        SDL_RenderCopyExF(renderer, texture, nullptr, &dest, -p.mRotation * 57.29578, nullptr, SDL_FLIP_NONE);
      }
    }
    // SDL may queue its render commands; without the flush the loop could time the queueing and
    // leave the drawing for later.
    SDL_RenderFlush(renderer);
    benchmark::DoNotOptimize(static_cast<std::uint32_t*>(target->pixels)[0]);
  }
  state.SetItemsProcessed(state.iterations() * kLayers * kPerLayer);
  // The texture goes before the renderer that made it, and the target surface last, since the
  // renderer draws into it.
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(spriteSurface);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace

int main(int argc, char** argv) {
  for (int size : {32, 64}) {
    const std::string base = "Mode4Sprites" + std::to_string(size) + "/";
    // size is captured by value because the case runs inside RunBenchmarks, after this loop
    // variable is gone.
    benchmark::RegisterBenchmark((base + Vireo::Bench::RatioReporter::kOurs).c_str(), [size](benchmark::State& s) {
      Ours(s, size);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "SDLRenderCopyEx").c_str(), [size](benchmark::State& s) {
      SDLRenderer(s, size);
    })->Unit(benchmark::kMillisecond);
  }
  Vireo::Bench::RatioReporter reporter;
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter, {3, 0.5});
}
