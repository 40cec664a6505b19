// Presenting a 1024x768 frame (the draw surface copied into the memory
// primary, which goes through the SDL streaming texture to the window)
// against a plain SDL present of the same frame (update the texture, copy it,
// present) and against memcpy of the same bytes; whole-frame DirectDraw
// blits against memcpy; and colour-keyed sprites from 16 to 512 pixels square
// against SDL's colour-keyed blit and against our own alpha blending of a
// sprite of the same size (above 1 there: keyed is cheaper per pixel). At the
// end a table gives each reference's time over ours (above 1: ours is
// faster). Runs headless on SDL's dummy video driver unless SDL_VIDEODRIVER
// says otherwise.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/DisplayHost.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/ddraw/DisplaySettings.h"
#include "platform/win32/ModuleTable.h"

using namespace Vireo;

namespace {

constexpr int kW = 1024, kH = 768;

HWND BenchWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0x4000}); }

struct Host : DisplayHost {
  Host() {
    mWidth = kW;
    mHeight = kH;
    mDDrawModule = LoadLibraryA("ddraw.dll");
  }
};

// One display on one window, for the whole run.
struct Screen {
  Host host;
  SDL_Window* window = nullptr;
  std::unique_ptr<DDInterface> display;
  DDrawFormat started = DDrawFormat::X8R8G8B8;
  bool ok = false;
  // The display in the given desktop format, made again only when it changes.
  bool Start(DDrawFormat format) {
    if (display && started == format) return ok;
    display.reset();
    started = format;
    if (window == nullptr) {
      window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
      if (window == nullptr) return false;
      DDrawBindWindow(BenchWindow(), window);
    }
    DDrawSetDesktopFormat(format);
    display = std::make_unique<DDInterface>(&host);
    ok = display->Init(BenchWindow(), true) == 0;
    return ok;
  }
};
Screen& TheScreen() {
  static Screen screen;
  return screen;
}

bool InitVideo() {
  static const bool ok = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }();
  return ok;
}

void Memcpy(benchmark::State& state, int bytesPerPixel) {
  const size_t bytes = static_cast<size_t>(kW) * kH * bytesPerPixel;
  std::vector<unsigned char> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// DDInterface::Redraw windowed: the draw surface into the primary, which the
// presenter uploads to the streaming texture and shows.
void Present(benchmark::State& state, bool sixteen) {
  Screen& s = TheScreen();
  if (!InitVideo() || !s.Start(sixteen ? DDrawFormat::R5G6B5 : DDrawFormat::X8R8G8B8)) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) s.display->Redraw(nullptr);
}

// The same frame shown by SDL alone, on a window of its own.
void SdlPresent(benchmark::State& state, bool sixteen) {
  if (!InitVideo()) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("reference", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer
                             ? SDL_CreateTexture(renderer, sixteen ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888,
                                                 SDL_TEXTUREACCESS_STREAMING, kW, kH)
                             : nullptr;
  if (texture == nullptr) {
    state.SkipWithError("no renderer");
  } else {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const int bytes = sixteen ? 2 : 4;
    std::vector<unsigned char> frame(static_cast<size_t>(kW) * kH * bytes, 0x5A);
    for (auto _ : state) {
      SDL_UpdateTexture(texture, nullptr, frame.data(), kW * bytes);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
}

// A sprite as a DirectDraw surface: an opaque disc in a transparent square,
// or every 7th pixel transparent over a whole frame.
std::vector<std::uint32_t> KeyedPixels(int w, int h, bool disc) {
  std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
  const double c = (w - 1) / 2.0, r = 0.44 * w;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const bool clear = disc ? std::hypot(x - c, y - c) > r : i % 7 == 0;
      px[i] = clear ? 0 : 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
  return px;
}

std::unique_ptr<DDImage> MakeSurface(DDInterface& dd, const std::vector<std::uint32_t>& px, int w, int h) {
  auto image = std::make_unique<DDImage>(&dd);
  image->SetBits(px.data(), w, h);
  image->GenerateDDSurface();
  return image;
}

// Where the i-th sprite of a run lands.
RECT SpriteRect(int i, int size) {
  RECT d{(i * 397) % (kW - size + 1), (i * 211) % (kH - size + 1), 0, 0};
  d.right = d.left + size;
  d.bottom = d.top + size;
  return d;
}

// Surface-to-surface blits: a whole frame 1:1, a frame stretched from half
// size, and colour-keyed sprites.
void Blt(benchmark::State& state, int mode, int size) {
  Screen& s = TheScreen();
  if (!InitVideo() || !s.Start(DDrawFormat::X8R8G8B8)) {
    state.SkipWithError("no display");
    return;
  }
  DDInterface& dd = *s.display;
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  if (mode == 0) {
    auto frame = MakeSurface(dd, KeyedPixels(kW, kH, false), kW, kH);
    for (auto _ : state) dd.mDrawSurface->Blt(nullptr, frame->mSurface, nullptr, DDBLT_WAIT, &fx);
  } else if (mode == 1) {
    auto half = MakeSurface(dd, KeyedPixels(kW / 2, kH / 2, false), kW / 2, kH / 2);
    for (auto _ : state) dd.mDrawSurface->Blt(nullptr, half->mSurface, nullptr, DDBLT_WAIT, &fx);
  } else {
    auto sprite = MakeSurface(dd, KeyedPixels(size, size, true), size, size);
    int i = 0;
    for (auto _ : state) {
      RECT d = SpriteRect(++i % 61, size);
      dd.mDrawSurface->Blt(&d, sprite->mSurface, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, &fx);
    }
  }
}

// SDL's colour-keyed blit of the same sprite onto a frame.
void SdlKeyed(benchmark::State& state, int size) {
  std::vector<std::uint32_t> px = KeyedPixels(size, size, true), screen(static_cast<size_t>(kW) * kH, 0xFF204060);
  for (auto& p : px) p |= 0xFF000000;  // the key is the colour (black), alpha plays no part
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(screen.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_RGB888);
  SDL_SetColorKey(src, SDL_TRUE, 0);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  int i = 0;
  for (auto _ : state) {
    const RECT r = SpriteRect(++i % 61, size);
    SDL_Rect d{static_cast<int>(r.left), static_cast<int>(r.top), size, size};
    SDL_BlitSurface(src, nullptr, dst, &d);
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

// Our alpha blending of a sprite of the same size with a soft edge.
void AlphaBlend(benchmark::State& state, int size) {
  std::vector<std::uint32_t> px = KeyedPixels(size, size, true);
  const double c = (size - 1) / 2.0, core = 0.30 * size, edge = 0.44 * size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c);
      const std::uint32_t a = d <= core   ? 255
                              : d >= edge ? 0
                                          : static_cast<std::uint32_t>(255 * (edge - d) / (edge - core));
      auto& p = px[static_cast<size_t>(y) * size + x];
      p = (a << 24) | (p & 0xFFFFFF);
    }
  MemoryImage sprite(nullptr), screen(nullptr);
  sprite.SetBits(px.data(), size, size);
  screen.Create(kW, kH);
  std::uint32_t* bits = screen.GetBits();
  std::fill(bits, bits + kW * kH, 0xFF204060u);
  screen.BitsChanged();
  screen.CommitBits();
  int i = 0;
  for (auto _ : state) {
    const RECT r = SpriteRect(++i % 61, size);
    screen.Blt(&sprite, static_cast<int>(r.left), static_cast<int>(r.top), Rect(0, 0, size, size), Color::White, 0);
  }
}

void RegisterAll() {
  for (bool sixteen : {false, true}) {
    const std::string base = sixteen ? "Present16/" : "Present32/";
    benchmark::RegisterBenchmark((base + Bench::RatioReporter::kOurs).c_str(), [=](benchmark::State& st) {
      Present(st, sixteen);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "sdl").c_str(), [=](benchmark::State& st) {
      SdlPresent(st, sixteen);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "memcpy").c_str(), [=](benchmark::State& st) {
      Memcpy(st, sixteen ? 2 : 4);
    })->Unit(benchmark::kMicrosecond);
  }
  for (int mode : {0, 1}) {
    const std::string base = mode == 0 ? "BltFrame32/" : "BltFrame32Stretched2x/";
    benchmark::RegisterBenchmark((base + Bench::RatioReporter::kOurs).c_str(), [=](benchmark::State& st) {
      Blt(st, mode, 0);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "memcpy").c_str(), [](benchmark::State& st) {
      Memcpy(st, 4);
    })->Unit(benchmark::kMicrosecond);
  }
  for (int size : {16, 32, 64, 128, 256, 512}) {
    const std::string base = "Keyed" + std::to_string(size) + "/";
    benchmark::RegisterBenchmark((base + Bench::RatioReporter::kOurs).c_str(),
                                 [=](benchmark::State& st) { Blt(st, 2, size); });
    benchmark::RegisterBenchmark((base + "sdlKeyed").c_str(), [=](benchmark::State& st) { SdlKeyed(st, size); });
    benchmark::RegisterBenchmark((base + "ourAlphaBlend").c_str(), [=](benchmark::State& st) { AlphaBlend(st, size); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  Bench::RatioReporter reporter;
  return Bench::RunBenchmarks(argc, argv, reporter);
}
