#include "platform/ddraw/DDrawPresenter.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ddraw/DDrawSurface.h"
#include "platform/win32/Window.h"

namespace {

struct Binding {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  Uint32 textureFormat = 0;
  int textureWidth = 0;
  int textureHeight = 0;
  SDL_Rect target{0, 0, 0, 0};
  // A software renderer draws into the window's own surface: the primary is
  // then copied there directly.
  bool software = false;
  // The primary and the place in the window surface the last direct copy
  // filled (the surface itself carries the binding in its user data, which
  // a surface SDL makes afresh has not).
  DDrawSurface* filledFrom = nullptr;
  SDL_Rect filledAt{0, 0, 0, 0};
  DDrawSurface* primary = nullptr;
  bool pending = false;
  bool shown = false;
  int presents = 0;
  // Full screen, and the window's place and size before it.
  bool fullScreen = false;
  SDL_Rect windowed{0, 0, 0, 0};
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

// The letterbox's bars, black, where the frame does not cover the output.
void FillBars(SDL_Surface* out, const SDL_Rect& t) {
  const Uint32 black = SDL_MapRGB(out->format, 0, 0, 0);
  const SDL_Rect bars[4] = {{0, 0, out->w, t.y},
                            {0, t.y + t.h, out->w, out->h - t.y - t.h},
                            {0, t.y, t.x, t.h},
                            {t.x + t.w, t.y, out->w - t.x - t.w, t.h}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(out, &bar, black);
}

// A 16-bit frame widened to a 32-bit window surface through a table of
// SDL's own conversion of every 16-bit value, made once per pair of formats:
// the same pixels as SDL's blit, at the cost of one lookup each.
const std::vector<Uint32>* WideningOf(Uint32 from, Uint32 to) {
  static std::map<std::pair<Uint32, Uint32>, std::vector<Uint32>> known;
  auto [it, fresh] = known.try_emplace({from, to});
  std::vector<Uint32>& table = it->second;
  if (fresh) {
    std::vector<Uint16> all(65536);
    for (Uint32 v = 0; v < 65536; ++v) all[v] = static_cast<Uint16>(v);
    table.resize(65536);
    if (SDL_ConvertPixels(65536, 1, from, all.data(), 65536 * 2, to, table.data(), 65536 * 4) != 0) table.clear();
  }
  return table.empty() ? nullptr : &table;
}

// The widening table for a frame and a window surface, or null where SDL's
// blit is used.
const Uint32* WideningFor(SDL_Surface* out, DDrawSurface* s, Uint32 format) {
  if (out->w != s->Width() || out->h != s->Height() || SDL_MUSTLOCK(out)) return nullptr;
  if (format != SDL_PIXELFORMAT_RGB565 && format != SDL_PIXELFORMAT_RGB555) return nullptr;
  if (out->format->BytesPerPixel != 4) return nullptr;
  const std::vector<Uint32>* table = WideningOf(format, out->format->format);
  return table == nullptr ? nullptr : table->data();
}

// The window no longer shows rows [top, bottom) of the other buffers of the
// primary's flip chain.
void MarkOthers(DDrawSurface* s, int top, int bottom) {
  if (bottom <= top) return;
  for (DDrawSurface* other = s->BackBuffer(); other != nullptr && other != s; other = other->BackBuffer())
    if (std::uint8_t* rows = other->UnshownRows()) std::memset(rows + top, 1, static_cast<std::size_t>(bottom - top));
}

void MarkShown(DDrawSurface* s, int top, int bottom) {
  if (bottom <= top) return;
  if (std::uint8_t* rows = s->UnshownRows()) std::memset(rows + top, 0, static_cast<std::size_t>(bottom - top));
}

// The software renderer's copy of a texture, made from the primary's pixels
// straight into the window surface: one pass over the frame instead of an
// upload and a copy, the same pixels. The primary's pixels are described
// afresh for each present (a flip moves them).
//
// A window surface that holds the last frame copied from this primary at
// the same place takes only the rows written since (a menu at rest changes
// a few of them a frame). Where the window's pixels are the frame's own
// format, or widened by the table, each such row is compared first and left
// when it shows the same pixels already, so the chain's other buffers are
// told only of the rows the window really changed: told of every row
// copied, a flip chain's buffers would pass each other's rows on for ever.
bool RenderDirect(Binding& b, DDrawSurface* s, Uint32 format) {
  SDL_Surface* out = SDL_GetWindowSurface(b.window);
  if (out == nullptr) return false;
  b.target = Letterbox(out->w, out->h, s->Width(), s->Height());
  FillBars(out, b.target);
  SDL_Rect target = b.target;
  const int width = s->Width(), height = s->Height();
  const bool sameSize = target.w == width && target.h == height;
  const std::uint8_t* unshown = s->UnshownRows();
  const bool kept = sameSize && unshown != nullptr && out->userdata == &b && b.filledFrom == s &&
                    SDL_RectEquals(&b.filledAt, &target);
  out->userdata = nullptr;
  b.filledFrom = nullptr;
  auto wanted = [&](int y) { return !kept || unshown[y] != 0; };

  const Uint32* widening = sameSize ? WideningFor(out, s, format) : nullptr;
  const bool sameFormat = sameSize && out->format->format == format && !SDL_MUSTLOCK(out);
  if (widening != nullptr || sameFormat) {
    const int outBytes = out->format->BytesPerPixel;
    const std::size_t length = static_cast<std::size_t>(width) * outBytes;
    std::vector<Uint32> wide(widening != nullptr ? static_cast<std::size_t>(width) : 0);
    for (int y = 0; y < height; ++y) {
      if (!wanted(y)) continue;
      const BYTE* in = s->Bits() + static_cast<std::size_t>(y) * s->Pitch();
      const void* row = in;
      if (widening != nullptr) {
        const auto* pixels = reinterpret_cast<const Uint16*>(in);
        for (int x = 0; x < width; ++x) wide[static_cast<std::size_t>(x)] = widening[pixels[x]];
        row = wide.data();
      }
      Uint8* to = static_cast<Uint8*>(out->pixels) + static_cast<std::size_t>(target.y + y) * out->pitch +
                  static_cast<std::size_t>(target.x) * outBytes;
      // A row a copy found changed is unlike the window's already (the
      // widening may give two frame pixels one window pixel: those compare).
      const bool differs = kept && widening == nullptr && unshown[y] == DDrawSurface::kRowDiffersFromWindow;
      if (kept && !differs && std::memcmp(to, row, length) == 0) continue;
      std::memcpy(to, row, length);
      MarkOthers(s, y, y + 1);
    }
    MarkShown(s, 0, height);
  } else {
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(s->Bits(), width, height, SDL_BITSPERPIXEL(format), s->Pitch(), format);
    if (source == nullptr) return false;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    bool ok = true;
    if (!sameSize) {
      ok = SDL_BlitScaled(source, nullptr, out, &target) == 0;
      if (ok) MarkOthers(s, 0, height);
    } else {
      for (int top = 0; top < height && ok;) {
        if (!wanted(top)) {
          ++top;
          continue;
        }
        int bottom = top + 1;
        while (bottom < height && wanted(bottom)) ++bottom;
        SDL_Rect from{0, top, width, bottom - top};
        SDL_Rect to{target.x, target.y + top, width, bottom - top};
        ok = SDL_BlitSurface(source, &from, out, &to) == 0;
        MarkOthers(s, top, bottom);
        top = bottom;
      }
    }
    SDL_FreeSurface(source);
    if (!ok) return false;
    MarkShown(s, 0, height);
  }
  if (sameSize) {
    out->userdata = &b;
    b.filledFrom = s;
    b.filledAt = target;
  }
  return true;
}

bool Render(Binding& b) {
  DDrawSurface* s = b.primary;
  if (s == nullptr || s->Bits() == nullptr) return false;
  if (b.renderer == nullptr) {
    b.renderer = SDL_CreateRenderer(b.window, -1, 0);
    if (b.renderer == nullptr) b.renderer = SDL_CreateRenderer(b.window, -1, SDL_RENDERER_SOFTWARE);
    if (b.renderer == nullptr) return false;
    SDL_RendererInfo info{};
    b.software = SDL_GetRendererInfo(b.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  Uint32 format = TextureFormatOf(s->Format());
  if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
  if (b.software) return RenderDirect(b, s, format);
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
  // A frame that covers the output needs no clearing first.
  if (b.target.w != outW || b.target.h != outH) {
    SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 255);
    SDL_RenderClear(b.renderer);
  }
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
  // Mouse messages carry the frame's pixels, also where it is scaled.
  win32::SetClientPointMapper(&DDrawMapMouse);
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

bool DDrawWindowToSurface(const DDrawPresentGeometry& g, int* x, int* y) {
  if (g.windowWidth <= 0 || g.windowHeight <= 0 || g.targetWidth <= 0 || g.targetHeight <= 0) return false;
  // Window points to output pixels (they differ on high-density screens),
  // then through the letterbox to surface pixels. Points on the bars fall
  // outside the surface; rounding is toward minus infinity, so a point just
  // left of or above the frame is -1, not 0.
  auto floorDiv = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  const long long px = floorDiv(static_cast<long long>(*x) * g.outputWidth, g.windowWidth) - g.targetX;
  const long long py = floorDiv(static_cast<long long>(*y) * g.outputHeight, g.windowHeight) - g.targetY;
  *x = static_cast<int>(floorDiv(px * g.surfaceWidth, g.targetWidth));
  *y = static_cast<int>(floorDiv(py * g.surfaceHeight, g.targetHeight));
  return true;
}

namespace {

long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The cell of a grid of `to` cells over the span of `from` cells that lies
// in the middle of cell i of the `from` grid: the cells j with
// floor(j * from / to) == i, their middle one, or where there is none (a
// coarser grid) the cell holding i's start.
long long MiddleCell(long long i, long long from, long long to) {
  const long long first = -FloorDiv(-i * to, from);
  const long long last = -FloorDiv(-(i + 1) * to, from) - 1;
  return first <= last ? first + (last - first) / 2 : FloorDiv(i * to, from);
}

}  // namespace

bool DDrawSurfaceToWindow(const DDrawPresentGeometry& g, int* x, int* y) {
  if (g.windowWidth <= 0 || g.windowHeight <= 0 || g.outputWidth <= 0 || g.outputHeight <= 0 || g.targetWidth <= 0 ||
      g.targetHeight <= 0 || g.surfaceWidth <= 0 || g.surfaceHeight <= 0)
    return false;
  // Each axis: an estimate through the middle cells, then among the points
  // around it those the window-to-frame mapping takes to the pixel, their
  // middle one (the two roundings can put the estimate beside the pixel).
  auto axis = [](long long pixel, long long window, long long output, long long target, long long targetSize,
                 long long surface) {
    const long long guess = MiddleCell(target + MiddleCell(pixel, surface, targetSize), output, window);
    auto toPixel = [&](long long w) { return FloorDiv((FloorDiv(w * output, window) - target) * surface, targetSize); };
    long long lo = 0, hi = -1;
    for (long long w = guess - 4; w <= guess + 4; ++w) {
      if (toPixel(w) != pixel) continue;
      if (hi < lo) lo = w;
      hi = w;
    }
    return static_cast<int>(hi >= lo ? lo + (hi - lo) / 2 : guess);
  };
  *x = axis(*x, g.windowWidth, g.outputWidth, g.targetX, g.targetWidth, g.surfaceWidth);
  *y = axis(*y, g.windowHeight, g.outputHeight, g.targetY, g.targetHeight, g.surfaceHeight);
  return true;
}

bool DDrawMoveScreenPoint(const DDrawPresentGeometry& g, POINT clientOrigin, POINT* screen, int dx, int dy) {
  int x = screen->x - clientOrigin.x, y = screen->y - clientOrigin.y;
  if (!DDrawWindowToSurface(g, &x, &y)) return false;
  x += dx;
  y += dy;
  if (!DDrawSurfaceToWindow(g, &x, &y)) return false;
  screen->x = clientOrigin.x + x;
  screen->y = clientOrigin.y + y;
  return true;
}

bool DDrawGetPresentGeometry(HWND window, DDrawPresentGeometry* g) {
  std::lock_guard lock(gMutex);
  auto it = gBindings.find(window);
  if (it == gBindings.end() || !it->second.shown || it->second.primary == nullptr) return false;
  const Binding& b = it->second;
  *g = DDrawPresentGeometry{};
  SDL_GetRendererOutputSize(b.renderer, &g->outputWidth, &g->outputHeight);
  SDL_GetWindowSize(b.window, &g->windowWidth, &g->windowHeight);
  g->targetX = b.target.x;
  g->targetY = b.target.y;
  g->targetWidth = b.target.w;
  g->targetHeight = b.target.h;
  g->surfaceWidth = b.primary->Width();
  g->surfaceHeight = b.primary->Height();
  return true;
}

bool DDrawMapMouse(HWND window, int* x, int* y) {
  DDrawPresentGeometry g;
  return DDrawGetPresentGeometry(window, &g) && DDrawWindowToSurface(g, x, y);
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
    b.filledFrom = nullptr;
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
  Binding& b = it->second;
  if (fullScreen == b.fullScreen) {
    SDL_SetWindowFullscreen(b.window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  if (fullScreen) {
    // The window covers its display before it is marked full screen: without
    // a window manager to honour the mark (a bare X server) the window would
    // keep its old size while the renderer takes it for the display's, and
    // the frame would land unscaled in a corner.
    SDL_GetWindowPosition(b.window, &b.windowed.x, &b.windowed.y);
    SDL_GetWindowSize(b.window, &b.windowed.w, &b.windowed.h);
    SDL_Rect bounds{0, 0, 0, 0};
    const int display = SDL_GetWindowDisplayIndex(b.window);
    if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
      SDL_SetWindowPosition(b.window, bounds.x, bounds.y);
      SDL_SetWindowSize(b.window, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(b.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(b.window, 0);
    if (b.windowed.w > 0 && b.windowed.h > 0) {
      SDL_SetWindowSize(b.window, b.windowed.w, b.windowed.h);
      SDL_SetWindowPosition(b.window, b.windowed.x, b.windowed.y);
    }
  }
  b.fullScreen = fullScreen;
}

bool DDrawPresenter::WindowSize(HWND window, int* width, int* height) {
  std::lock_guard lock(gMutex);
  auto it = gBindings.find(window);
  if (it == gBindings.end() || it->second.window == nullptr) return false;
  SDL_GetWindowSize(it->second.window, width, height);
  return *width > 0 && *height > 0;
}
