// The episode map's effects as the recipes build them from the sample data
// (sparkles, twinkle and the star trail, types 42, 38 and 43) with sixteen
// rockets (type 41) and their trails: our layers drawn on the software
// Direct3D device as the game draws them in 3D, against SDL2's software renderer drawing the same sprites
// alone (SDL_RenderCopyExF with linear scaling, colour and alpha modulation
// and additive blending), interleaved in one run. The scene is advanced to
// a fixed moment first; the table at the end gives SDL's time over ours.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "bench/game/support/GameFrameScene.h"
#include "framework/graphics/Graphics.h"
#include "game/effects/CEffect.h"
#include "game/effects/CLayerFireworks1.h"
#include "game/effects/CLayerStandart.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/objects/CBaseClass.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {

constexpr int kScreenW = Vireo::Bench::GameFrameScene::kWidth, kScreenH = Vireo::Bench::GameFrameScene::kHeight;
// Both benchmarks walk this list in the same order, so a sprite of an earlier layer lies under
// those of a later one on either side.
constexpr int kDrawLayers[] = {12, 13, 14};

struct Scene : Vireo::Bench::GameFrameScene {
  // The star trail is given this object's address, so it has to stay in place while that effect
  // lives; the scene is a function static and is not moved.
  CBaseClass carrier;
  // Stays false when the constructor returns early; both benchmarks test it and skip with an error
  // instead of timing an empty scene.
  bool ready = false;

  Scene() {
    if (!Started() || !LoadSampleParams()) return;
    // rfind from position 0 compares the start of the name only: IMAGE_EFFECT_FACE is taken,
    // IMAGE_MG2_STAR is not.
    LoadSamplePictures([](const std::string& name) { return name.rfind("IMAGE_EFFECT_", 0) == 0; }, false);
    // The random states are set before the effects are added and advanced, so that each run starts
    // from the same ones.
    GameRandomState() = 1;
    crt::srand(1);
    SeedEffectDrawRandom(1);
    EffectManager& m = GetEffectManager();
    m.RemoveAll();
    carrier.SetPosition(300, 300);
    m.AddEffect(EFFECT_MAP_SPARKLES, 512, 384);
    m.AddEffect(EFFECT_MAP_TWINKLE, 512, 384);
    m.AddEffect(EFFECT_MAP_STAR_TRAIL, 512, 384, &carrier);
    for (int i = 0; i < 16; ++i) m.AddEffect(EFFECT_FIREWORKS_1, 80 + 56 * i, 700, i);
    // The carrier moves before each update and ends at (612, 378) when t is 39. Neither benchmark
    // updates the effects afterwards, so both draw the same particles in each iteration.
    for (int t = 0; t < 40; ++t) {
      carrier.SetPosition(300 + 8.0f * t, 300 + 2.0f * t);
      m.UpdateF(1.0f);
    }
    ready = true;
  }
};

// Built at the first call and shared by both benchmarks, whichever of them runs first.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Counts the live particles of each layer and, for rocket layers, the whole trail list, including
// entries that the SDL loop passes over. Both benchmarks report with this count, so their items
// per second can be compared.
int Sprites() {
  int n = 0;
  const EffectManager& m = GetEffectManager();
  for (int e = 0; e < m.GetCount(); ++e) {
    const CEffect* effect = m.GetEffect(e);
    for (int l = 0; l < effect->mLayerCount; ++l) {
      const CLayerStandart& layer = *effect->mLayers[l];
      n += layer.LiveCount();
      if (const auto* rocket = dynamic_cast<const CLayerFireworks1*>(&layer))
        n += static_cast<int>(rocket->mTrails.size());
    }
  }
  return n;
}

void Ours(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.ready) {
    state.SkipWithError("the sample data is not there");
    return;
  }
  for (auto _ : state)
    scene.Draw3D(scene.screen, [](Vireo::Graphics* g) {
      for (int layer : kDrawLayers) GetEffectManager().DrawLayer(g, layer, -1);
    });
  state.SetItemsProcessed(state.iterations() * Sprites());
}

// Textures are made before the timed loop and released after it, so an iteration holds only the
// walk over the effects, the sprite draws and the flush.
void SDLRenderer(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.ready) {
    state.SkipWithError("the sample data is not there");
    return;
  }
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  // SDL reads this hint when a texture is created, so it is set before the loop below.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  std::map<const Vireo::Image*, SDL_Texture*> textures;
  std::vector<SDL_Surface*> surfaces;
  for (const auto& image : scene.Pictures()) {
    // The surface wraps the image's own pixels without copying them. The pitch is in bytes, four
    // to a pixel: 256 for a picture 64 wide.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image->GetBits(), image->GetWidth(), image->GetHeight(), 32,
                                                        image->GetWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures[image.get()] = t;
    surfaces.push_back(s);
  }
  const auto draw = [&](SDL_Texture* texture, const Vireo::Image* image, const Particle& p, double dx, double dy) {
    if (p.mColor.alpha <= 0) return;  // nothing to see: ours skips it too
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(p.mColor.red), static_cast<Uint8>(p.mColor.green),
                           static_cast<Uint8>(p.mColor.blue));
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(p.mColor.alpha));
    // The particle's position is the sprite's centre: a picture 64 wide at scale 0.5 with its
    // centre at x 100 gives a width of 32 and a left edge at 84.
    const float w = static_cast<float>(image->GetWidth() * p.mScaleX),
                h = static_cast<float>(image->GetHeight() * p.mScaleY);
    const SDL_FRect dest{static_cast<float>(p.mX + dx) - w / 2, static_cast<float>(p.mY + dy) - h / 2, w, h};
    // SDL takes degrees, clockwise, while mRotation is in radians with the opposite sense: 0.5
    // becomes about -28.6. The null centre turns the sprite about the middle of dest.
    SDL_RenderCopyExF(renderer, texture, nullptr, &dest, -p.mRotation * 57.29578, nullptr, SDL_FLIP_NONE);
  };
  const EffectManager& m = GetEffectManager();
  for (auto _ : state) {
    for (int drawLayer : kDrawLayers) {
      for (int e = m.GetCount() - 1; e >= 0; --e) {
        const CEffect* effect = m.GetEffect(e);
        for (int l = 0; l < effect->mLayerCount; ++l) {
          const CLayerStandart& layer = *effect->mLayers[l];
          const EmitterDesc& d = *layer.mDesc;
          // The count test also keeps the lookup below from inserting a null texture for a picture
          // that was not loaded.
          if (d.mDrawLayer != drawLayer || !textures.count(d.mImage)) continue;
          SDL_Texture* texture = textures[d.mImage];
          // The blend mode belongs to the texture, and layers may share a picture, so it is set
          // again for each layer.
          SDL_SetTextureBlendMode(texture, d.mAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
          // Trails are drawn before the layer's own particles, which puts the rockets on top of
          // them.
          if (const auto* rocket = dynamic_cast<const CLayerFireworks1*>(&layer)) {
            for (const Particle& t : rocket->mTrails) {
              if (t.mParent >= 0 && t.mState != PARTICLE_DEAD)
                draw(texture, d.mImage, t, d.mDrawOffsetX, d.mDrawOffsetY);
            }
          }
          for (int i = layer.LiveCount() - 1; i >= 0; --i) {
            const Particle& p = layer.mParticles[i];
            if (p.mState != PARTICLE_DEAD) draw(texture, d.mImage, p, d.mDrawOffsetX, d.mDrawOffsetY);
          }
        }
      }
    }
    // SDL may queue copies; the flush carries out any still waiting, so their cost falls inside
    // the iteration that issued them.
    SDL_RenderFlush(renderer);
    benchmark::DoNotOptimize(static_cast<std::uint32_t*>(target->pixels)[0]);
  }
  state.SetItemsProcessed(state.iterations() * Sprites());
  // Textures go before the renderer, because destroying it frees its textures too, and the target
  // goes last because the renderer draws into it.
  for (auto& [image, t] : textures) SDL_DestroyTexture(t);
  for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark((std::string("MapEffectsAndRockets/") + Vireo::Bench::RatioReporter::kOurs).c_str(),
                               Ours)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MapEffectsAndRockets/SDLRenderCopyEx", SDLRenderer)->Unit(benchmark::kMillisecond);
  Vireo::Bench::RatioReporter reporter;
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter, {3, 0.5});
}
