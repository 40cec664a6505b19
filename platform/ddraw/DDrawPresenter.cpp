#include "platform/ddraw/DDrawPresenter.h"

#include <SDL.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "platform/ddraw/DDrawSurface.h"

namespace {

struct Binding {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  Uint32 textureFormat = 0;
  int textureWidth = 0;
  int textureHeight = 0;
  SDL_Rect target{0, 0, 0, 0};
  DDrawSurface* primary = nullptr;
  bool pending = false;
  bool shown = false;
  int presents = 0;
};

std::recursive_mutex gMutex;
std::map<HWND, Binding> gBindings;
std::thread::id gMainThread;

Uint32 TextureFormatOf(const DDPIXELFORMAT& pf) {
  switch (pf.dwRGBBitCount) {
    case 32: return SDL_PIXELFORMAT_RGB888;
    case 24: return SDL_PIXELFORMAT_BGR24;
    case 16: return pf.dwGBitMask == 0x07E0 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    default: return SDL_PIXELFORMAT_UNKNOWN;
  }
}

void DestroyRenderer(Binding& b) {
  if (b.texture != nullptr) SDL_DestroyTexture(b.texture);
  if (b.renderer != nullptr) SDL_DestroyRenderer(b.renderer);
  b.texture = nullptr;
  b.renderer = nullptr;
  b.shown = false;
}

// Fits the surface into the window keeping its shape; the rest stays black.
SDL_Rect Letterbox(int outW, int outH, int w, int h) {
  if (static_cast<long long>(outW) * h <= static_cast<long long>(outH) * w) {
    int height = static_cast<int>(static_cast<long long>(h) * outW / w);
    return SDL_Rect{0, (outH - height) / 2, outW, height};
  }
  int width = static_cast<int>(static_cast<long long>(w) * outH / h);
  return SDL_Rect{(outW - width) / 2, 0, width, outH};
}

bool Render(Binding& b) {
  DDrawSurface* s = b.primary;
  if (s == nullptr || s->Bits() == nullptr) return false;
  if (b.renderer == nullptr) {
    b.renderer = SDL_CreateRenderer(b.window, -1, 0);
    if (b.renderer == nullptr) b.renderer = SDL_CreateRenderer(b.window, -1, SDL_RENDERER_SOFTWARE);
    if (b.renderer == nullptr) return false;
  }
  Uint32 format = TextureFormatOf(s->Format());
  if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
  if (b.texture == nullptr || b.textureFormat != format || b.textureWidth != s->Width() ||
      b.textureHeight != s->Height()) {
    if (b.texture != nullptr) SDL_DestroyTexture(b.texture);
    b.texture = SDL_CreateTexture(b.renderer, format, SDL_TEXTUREACCESS_STREAMING, s->Width(), s->Height());
    if (b.texture == nullptr) return false;
    SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
    b.textureFormat = format;
    b.textureWidth = s->Width();
    b.textureHeight = s->Height();
  }
  if (SDL_UpdateTexture(b.texture, nullptr, s->Bits(), s->Pitch()) != 0) return false;
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(b.renderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return false;
  b.target = Letterbox(outW, outH, s->Width(), s->Height());
  SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 255);
  SDL_RenderClear(b.renderer);
  SDL_RenderCopy(b.renderer, b.texture, nullptr, &b.target);
  return true;
}

void Present(Binding& b) {
  b.pending = false;
  if (Render(b)) {
    SDL_RenderPresent(b.renderer);
    b.shown = true;
    ++b.presents;
  }
}

}  // namespace

void DDrawBindWindow(HWND window, SDL_Window* sdlWindow) {
  std::lock_guard lock(gMutex);
  gMainThread = std::this_thread::get_id();
  Binding& b = gBindings[window];
  if (b.window != sdlWindow) DestroyRenderer(b);
  b.window = sdlWindow;
}

void DDrawUnbindWindow(HWND window) {
  std::lock_guard lock(gMutex);
  auto it = gBindings.find(window);
  if (it == gBindings.end()) return;
  DestroyRenderer(it->second);
  gBindings.erase(it);
}

void DDrawPresentPending() {
  std::lock_guard lock(gMutex);
  if (std::this_thread::get_id() != gMainThread) return;
  for (auto& [handle, b] : gBindings)
    if (b.pending && b.window != nullptr) Present(b);
}

bool DDrawMapMouse(HWND window, int* x, int* y) {
  std::lock_guard lock(gMutex);
  auto it = gBindings.find(window);
  if (it == gBindings.end() || !it->second.shown || it->second.primary == nullptr) return false;
  const Binding& b = it->second;
  int outW = 0, outH = 0, winW = 0, winH = 0;
  SDL_GetRendererOutputSize(b.renderer, &outW, &outH);
  SDL_GetWindowSize(b.window, &winW, &winH);
  if (winW <= 0 || winH <= 0 || b.target.w <= 0 || b.target.h <= 0) return false;
  // Window points to output pixels (they differ on high-density screens),
  // then through the letterbox to surface pixels.
  long long px = static_cast<long long>(*x) * outW / winW - b.target.x;
  long long py = static_cast<long long>(*y) * outH / winH - b.target.y;
  *x = static_cast<int>(px * b.primary->Width() / b.target.w);
  *y = static_cast<int>(py * b.primary->Height() / b.target.h);
  return true;
}

bool DDrawCaptureWindow(HWND window, std::vector<std::uint32_t>* pixels, int* width, int* height) {
  std::lock_guard lock(gMutex);
  auto it = gBindings.find(window);
  if (it == gBindings.end() || !it->second.shown) return false;
  Binding& b = it->second;
  if (!Render(b)) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(b.renderer, &w, &h);
  pixels->assign(static_cast<size_t>(w) * h, 0);
  if (SDL_RenderReadPixels(b.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4) != 0) return false;
  *width = w;
  *height = h;
  return true;
}

int DDrawPresentCount(HWND window) {
  std::lock_guard lock(gMutex);
  auto it = gBindings.find(window);
  return it == gBindings.end() ? 0 : it->second.presents;
}

bool DDrawPresentRect(HWND window, int* x, int* y, int* width, int* height) {
  std::lock_guard lock(gMutex);
  auto it = gBindings.find(window);
  if (it == gBindings.end() || !it->second.shown) return false;
  const SDL_Rect& r = it->second.target;
  *x = r.x;
  *y = r.y;
  *width = r.w;
  *height = r.h;
  return true;
}

void DDrawPresenter::Attach(HWND window, DDrawSurface* primary) {
  std::lock_guard lock(gMutex);
  auto it = gBindings.find(window);
  if (it != gBindings.end()) it->second.primary = primary;
}

void DDrawPresenter::Detach(DDrawSurface* primary) {
  std::lock_guard lock(gMutex);
  for (auto& [handle, b] : gBindings) {
    if (b.primary != primary) continue;
    b.primary = nullptr;
    b.pending = false;
  }
}

void DDrawPresenter::Show(DDrawSurface* primary) {
  std::lock_guard lock(gMutex);
  for (auto& [handle, b] : gBindings)
    if (b.primary == primary && b.window != nullptr) b.pending = true;
}

void DDrawPresenter::SetFullScreen(HWND window, bool fullScreen) {
  std::lock_guard lock(gMutex);
  auto it = gBindings.find(window);
  if (it == gBindings.end() || it->second.window == nullptr) return;
  if (std::this_thread::get_id() != gMainThread) return;
  SDL_SetWindowFullscreen(it->second.window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool DDrawPresenter::WindowSize(HWND window, int* width, int* height) {
  std::lock_guard lock(gMutex);
  auto it = gBindings.find(window);
  if (it == gBindings.end() || it->second.window == nullptr) return false;
  SDL_GetWindowSize(it->second.window, width, height);
  return *width > 0 && *height > 0;
}
