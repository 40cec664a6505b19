// Presenting a 1024x768 frame (the memory primary through the SDL streaming
// texture to the window) and the DirectDraw blit paths, each against memcpy
// of the same bytes in the same run. At the end a table gives each case's
// time over memcpy's (below 1: faster than copying the frame).
// Runs headless on SDL's dummy video driver unless SDL_VIDEODRIVER says otherwise.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/DisplayHost.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/ddraw/DisplaySettings.h"
#include "platform/win32/ModuleTable.h"

using namespace Vireo;

namespace {

constexpr int kW = 1024, kH = 768;

// Nanoseconds per iteration of each case, and the bytes it moves.
struct Result {
  double ns;
  double bytes;
};
std::map<std::string, Result> gResults;

struct Table {
  ~Table() {
    auto ref = gResults.find("memcpy 32-bit frame");
    auto ref16 = gResults.find("memcpy 16-bit frame");
    if (ref == gResults.end()) return;
    std::printf("\n%-44s %12s %12s\n", "case", "us/frame", "x memcpy");
    for (const auto& [name, r] : gResults) {
      const Result& base =
          (name.find("16") != std::string::npos && ref16 != gResults.end()) ? ref16->second : ref->second;
      std::printf("%-44s %12.1f %12.2f\n", name.c_str(), r.ns / 1000.0, r.ns / base.ns * (base.bytes / r.bytes));
    }
  }
} gTable;

template <class F>
void Timed(benchmark::State& state, const char* name, double bytes, F body) {
  auto start = std::chrono::steady_clock::now();
  long long n = 0;
  for (auto _ : state) {
    body();
    ++n;
  }
  double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  if (n > 0) gResults[name] = Result{ns / static_cast<double>(n), bytes};
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * n);
}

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
  bool Start(DDrawFormat format) {
    display.reset();
    if (window == nullptr) {
      setenv("SDL_VIDEODRIVER", "dummy", 0);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
      window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
      if (window == nullptr) return false;
      DDrawBindWindow(BenchWindow(), window);
    }
    DDrawSetDesktopFormat(format);
    display = std::make_unique<DDInterface>(&host);
    return display->Init(BenchWindow(), true) == 0;
  }
};
Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_Memcpy(benchmark::State& state) {
  const int bytesPerPixel = static_cast<int>(state.range(0));
  const size_t bytes = static_cast<size_t>(kW) * kH * bytesPerPixel;
  std::vector<unsigned char> a(bytes, 1), b(bytes);
  Timed(state, bytesPerPixel == 4 ? "memcpy 32-bit frame" : "memcpy 16-bit frame", static_cast<double>(bytes), [&] {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_Memcpy)->Arg(4)->Arg(2);

// DDInterface::Redraw windowed: the draw surface into the primary, which the
// presenter uploads to the streaming texture and shows.
void BM_Present(benchmark::State& state) {
  const bool sixteen = state.range(0) == 16;
  Screen& s = TheScreen();
  if (!s.Start(sixteen ? DDrawFormat::R5G6B5 : DDrawFormat::X8R8G8B8)) {
    state.SkipWithError("no display");
    return;
  }
  const double bytes = static_cast<double>(kW) * kH * (sixteen ? 2 : 4);
  Timed(state, sixteen ? "present 16-bit frame (Redraw)" : "present 32-bit frame (Redraw)", bytes,
        [&] { s.display->Redraw(nullptr); });
}
BENCHMARK(BM_Present)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

// Surface-to-surface blits: a whole frame 1:1, a frame stretched from half
// size, and 200 colour-keyed 64x64 sprites (the same bytes as 0.78 of a frame).
void BM_Blt(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Screen& s = TheScreen();
  if (!s.Start(DDrawFormat::X8R8G8B8)) {
    state.SkipWithError("no display");
    return;
  }
  DDInterface& dd = *s.display;
  auto make = [&](int w, int h, std::uint32_t clearEvery) {
    auto image = std::make_unique<DDImage>(&dd);
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i)
      px[i] =
          (clearEvery != 0 && i % clearEvery == 0) ? 0 : 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    image->SetBits(px.data(), w, h);
    image->GenerateDDSurface();
    return image;
  };
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  if (mode == 0) {
    auto frame = make(kW, kH, 0);
    Timed(state, "blt 32-bit frame 1:1", static_cast<double>(kW) * kH * 4,
          [&] { dd.mDrawSurface->Blt(nullptr, frame->mSurface, nullptr, DDBLT_WAIT, &fx); });
  } else if (mode == 1) {
    auto half = make(kW / 2, kH / 2, 0);
    Timed(state, "blt 32-bit frame stretched 2x", static_cast<double>(kW) * kH * 4,
          [&] { dd.mDrawSurface->Blt(nullptr, half->mSurface, nullptr, DDBLT_WAIT, &fx); });
  } else {
    auto sprite = make(64, 64, 7);
    Timed(state, "blt 200 keyed 64x64 sprites", 200.0 * 64 * 64 * 4, [&] {
      for (int i = 0; i < 200; ++i) {
        RECT d{(i * 37) % (kW - 64), (i * 53) % (kH - 64), 0, 0};
        d.right = d.left + 64;
        d.bottom = d.top + 64;
        dd.mDrawSurface->Blt(&d, sprite->mSurface, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, &fx);
      }
    });
  }
}
BENCHMARK(BM_Blt)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
