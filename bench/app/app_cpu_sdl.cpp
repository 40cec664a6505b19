// The reference of bench/app/app-cpu.sh: a plain SDL program that presents a
// 1024x768 picture through a streaming texture at a given rate for a given
// time, each frame's pixels changed, and prints
//   sdl <cpu seconds> <wall seconds> <frames shown>
//
//   app_cpu_sdl <frames per second> <seconds>

#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Now(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: app_cpu_sdl <frames per second> <seconds>\n");
    return 2;
  }
  const double rate = std::atof(argv[1]), seconds = std::atof(argv[2]);
  constexpr int kWidth = 1024, kHeight = 768;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("plain", 0, 0, kWidth, kHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                      kWidth, kHeight)
                                  : nullptr;
  if (!texture) return 1;
  std::vector<Uint32> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xFF204060);
  const double cpu0 = Now(CLOCK_PROCESS_CPUTIME_ID), wall0 = Now(CLOCK_MONOTONIC);
  int frames = 0;
  double next = wall0;
  while (Now(CLOCK_MONOTONIC) - wall0 < seconds) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    pixels[static_cast<std::size_t>(frames) % pixels.size()] ^= 0x00FFFFFF;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    ++frames;
    next += rate > 0 ? 1.0 / rate : 0.0;
    const double wait = next - Now(CLOCK_MONOTONIC);
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
  }
  std::printf("sdl %.3f %.3f %d\n", Now(CLOCK_PROCESS_CPUTIME_ID) - cpu0, Now(CLOCK_MONOTONIC) - wall0, frames);
  SDL_Quit();
  return 0;
}
