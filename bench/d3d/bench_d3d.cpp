// The software Direct3D device against SDL2's software renderer
// (SDL_RenderGeometry) and the memory path (the software images' own blits),
// the same scene in the same run: 200 64x64 sprites with alpha drawn normal,
// colourised, additive, rotated by 30 degrees and filtered at whole pixels
// (where the filter gives the texels themselves), a full-screen background,
// and a translucent full-screen shade in one colour, into 32-bit and 16-bit
// 1024x768 targets. The memory path draws
// only 32-bit pixels. At the end a table gives each reference's time over
// ours (above 1: ours is faster).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"
#include "platform/d3d/D3D.h"

using namespace Vireo;

namespace {

constexpr int kW = 1024, kH = 768, kSprites = 200, kSide = 64;

// Particles and sparks are the effects' sprites: turned, coloured and point
// sampled, drawn normally or added.
enum class Kind { Normal, Colourised, Additive, Rotated, Filtered, Particles, Sparks, Background, Shade };

// Turned kinds go through the 30 degree turn of Corners in the device and SDL scenes, and through
// BltRotated in the memory scene.
bool Turned(Kind kind) { return kind == Kind::Rotated || kind == Kind::Particles || kind == Kind::Sparks; }
bool Added(Kind kind) { return kind == Kind::Additive || kind == Kind::Sparks; }
bool Coloured(Kind kind) { return kind == Kind::Colourised || kind == Kind::Particles || kind == Kind::Sparks; }

struct Placement {
  float x, y;
};

// The positions are made on the first call and shared by all three scenes, and the fixed seed
// gives the same ones in every run. x falls in 32..927 and y in 32..671, so a turned sprite,
// reaching about 43.7 pixels from its centre, stays inside the target (at most 959 + 43.7 across)
// and no scene has to clip.
const std::vector<Placement>& Places() {
  static const std::vector<Placement> places = [] {
    std::mt19937 rng(64);
    std::vector<Placement> p;
    for (int i = 0; i < kSprites; ++i)
      p.push_back({static_cast<float>(rng() % (kW - 2 * kSide) + kSide / 2),
                   static_cast<float>(rng() % (kH - 2 * kSide) + kSide / 2)});
    return p;
  }();
  return places;
}

// Straight 0xAARRGGBB sprite: a disc with a soft edge; and an opaque background.
std::vector<std::uint32_t> SpritePixels() {
  std::vector<std::uint32_t> p(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // The centre is 31.5 because pixels 0..63 have their middle there. Alpha is full within 24
      // pixels and falls to 0 at 32: a distance of 28 gives 255 * 4 / 8 = 127.
      const double d = std::hypot(x - 31.5, y - 31.5);
      const int a = d < 24 ? 255 : (d < 32 ? static_cast<int>(255 * (32 - d) / 8) : 0);
      // x * 4 and y * 4 reach at most 252, so each channel stays within its byte.
      p[y * kSide + x] = static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(x * 4) << 16 |
                         static_cast<std::uint32_t>(y * 4) << 8 | 0x60;
    }
  return p;
}

std::vector<std::uint32_t> BackgroundPixels() {
  std::vector<std::uint32_t> p(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      p[y * kW + x] = 0xFF000000u | static_cast<std::uint32_t>((x ^ y) & 255) << 8 | (x & 255);
  return p;
}

// The corners of sprite i: a 64x64 quad, or turned by 30 degrees about its centre.
void Corners(Kind kind, const Placement& p, float out[4][2]) {
  const float half = kSide / 2.0f;
  const float c = Turned(kind) ? std::cos(0.5235988f) : 1.0f, s = Turned(kind) ? std::sin(0.5235988f) : 0.0f;
  // The order is top left, bottom left, top right, bottom right. The triangle strip, the uv tables
  // and SDL's index list all depend on it.
  const float local[4][2] = {{-half, -half}, {-half, half}, {half, -half}, {half, half}};
  for (int k = 0; k < 4; ++k) {
    // y grows downwards, so the signs turn the sprite counter-clockwise on the screen. With 30
    // degrees the top left corner (-32, -32) lands at about p.x - 11.7, p.y + 20.3.
    out[k][0] = p.x + half + local[k][0] * c + local[k][1] * s;
    out[k][1] = p.y + half - local[k][0] * s + local[k][1] * c;
  }
}

constexpr DWORD kShade = 0x80102040u;  // the map's caption shade is such a fill

// 0xC0FF8040 is alpha 192 over 255, 128, 64. The SDL and memory scenes spell out the same four
// numbers, so a change here must be made there too, or the scenes no longer draw the same picture.
DWORD ColourOf(Kind kind) { return Coloured(kind) ? 0xC0FF8040u : 0xFFFFFFFFu; }

// The device with its target and the two textures, in one DirectDraw object.
struct DeviceScene {
  IDirectDraw7* dd = nullptr;
  IDirect3D7* d3d = nullptr;
  IDirectDrawSurface7* target = nullptr;
  IDirectDrawSurface7* sprite = nullptr;
  IDirectDrawSurface7* background = nullptr;
  IDirect3DDevice7* device = nullptr;

  // The masks arrive as a, r, g, b, but DDPIXELFORMAT stores alpha last, so the initialiser below
  // reorders them. The caller owns the returned surface and releases it.
  IDirectDrawSurface7* Surface(int w, int h, DWORD caps, DWORD flags, DWORD bits, DWORD a, DWORD r, DWORD g, DWORD b) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    desc.ddsCaps.dwCaps = caps;
    desc.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), flags, 0, bits, r, g, b, a};
    IDirectDrawSurface7* s = nullptr;
    dd->CreateSurface(&desc, &s, nullptr);
    return s;
  }
  static void Upload(IDirectDrawSurface7* s, const std::vector<std::uint32_t>& pixels, int w, int h) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr);
    // Rows are copied one at a time because the surface's pitch may be larger than w * 4, while
    // the source rows are packed tightly. This fits 32-bit surfaces only.
    for (int y = 0; y < h; ++y) std::memcpy(static_cast<char*>(d.lpSurface) + y * d.lPitch, &pixels[y * w], w * 4);
    s->Unlock(nullptr);
  }
  explicit DeviceScene(bool sixteen) {
    D3DRegister();
    void* object = nullptr;
    DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr);
    dd = static_cast<IDirectDraw7*>(object);
    dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d));
    // The 16-bit target is 5-6-5. Neither target has an alpha mask; alpha matters only as a blend
    // factor from the texture and the vertices.
    target = sixteen
                 ? Surface(kW, kH, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x1F)
                 : Surface(kW, kH, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, DDPF_RGB, 32, 0, 0xFF0000, 0xFF00, 0xFF);
    const DWORD alphaRgb = DDPF_RGB | DDPF_ALPHAPIXELS;
    sprite = Surface(kSide, kSide, DDSCAPS_TEXTURE, alphaRgb, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF);
    background = Surface(kW, kH, DDSCAPS_TEXTURE, alphaRgb, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF);
    Upload(sprite, SpritePixels(), kSide, kSide);
    Upload(background, BackgroundPixels(), kW, kH);
    d3d->CreateDevice(IID_IDirect3DHALDevice, target, &device);
    // Direct3D culls counter-clockwise triangles by default, and the strip's first one (top left,
    // bottom left, top right) runs that way, so culling has to be off.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    // By default the first stage takes alpha from the texture alone. Modulating brings in the
    // vertex alpha: an opaque texel under a colourised vertex (192) blends with 192.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  }
  ~DeviceScene() {
    device->Release();
    background->Release();
    sprite->Release();
    target->Release();
    d3d->Release();
    dd->Release();
  }
  // One scene serves all kinds, so whatever differs between them (blend factors, filters, texture)
  // is set on every call; the case run before may have left other values.
  void Draw(Kind kind) {
    device->BeginScene();
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    // Both modes scale the source by its alpha. Normal drawing then keeps the rest of the target,
    // while additive drawing keeps the target whole.
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, Added(kind) ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    // Particles and sparks are turned too but stay point sampled, so Turned cannot be used here.
    const bool linear = kind == Kind::Rotated || kind == Kind::Filtered;
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
    if (kind == Kind::Background) {
      device->SetTexture(0, background);
      // Direct3D 7 has pixel centres at whole coordinates, so the quad is moved by half a pixel.
      // Pixel 0 then samples u = 0.5 / 1024, the middle of texel 0. The sprites below get the same
      // shift, without which the Filtered case would blend neighbouring texels.
      D3DTLVERTEX q[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                          {-0.5f, kH - 0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 1},
                          {kW - 0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 1, 0},
                          {kW - 0.5f, kH - 0.5f, 0, 1, 0xFFFFFFFF, 0, 1, 1}};
      device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, q, 4, D3DDP_WAIT);
    } else if (kind == Kind::Shade) {
      device->SetTexture(0, nullptr);
      D3DTLVERTEX q[4] = {{-0.5f, -0.5f, 0, 1, kShade, 0, 0, 0},
                          {-0.5f, kH - 0.5f, 0, 1, kShade, 0, 0, 0},
                          {kW - 0.5f, -0.5f, 0, 1, kShade, 0, 0, 0},
                          {kW - 0.5f, kH - 0.5f, 0, 1, kShade, 0, 0, 0}};
      device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, q, 4, D3DDP_WAIT);
    } else {
      device->SetTexture(0, sprite);
      const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
      for (const Placement& p : Places()) {
        float c[4][2];
        Corners(kind, p, c);
        D3DTLVERTEX q[4];
        for (int k = 0; k < 4; ++k)
          q[k] = {c[k][0] - 0.5f, c[k][1] - 0.5f, 0, 1, ColourOf(kind), 0, uv[k][0], uv[k][1]};
        // Each sprite is its own call, 200 per frame, whereas the SDL scene passes all of them in
        // a single one.
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, q, 4, D3DDP_WAIT);
      }
    }
    device->EndScene();
  }
};

struct SdlScene {
  // The surface draws straight into this memory without copying it, so the vector must not be
  // resized while the surface lives. Its storage outlasts the destructor's body, which frees the
  // surface.
  std::vector<std::uint8_t> pixels;
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  SDL_Texture* sprite;
  SDL_Texture* background;
  explicit SdlScene(bool sixteen) : pixels(static_cast<size_t>(kW) * kH * (sixteen ? 2 : 4)) {
    // SDL's RGB888 takes 32 bits per pixel with the top byte unused, which matches the device's
    // 32-bit target.
    surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kW, kH, sixteen ? 16 : 32, kW * (sixteen ? 2 : 4),
                                                 sixteen ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    sprite = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    background = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
    const auto s = SpritePixels();
    const auto b = BackgroundPixels();
    SDL_UpdateTexture(sprite, nullptr, s.data(), kSide * 4);
    SDL_UpdateTexture(background, nullptr, b.data(), kW * 4);
  }
  ~SdlScene() {
    SDL_DestroyTexture(background);
    SDL_DestroyTexture(sprite);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void Draw(Kind kind) {
    // Two triangles that cover the same quad as the device's four-vertex strip.
    static const int index[6] = {0, 1, 2, 2, 1, 3};
    if (kind == Kind::Background) {
      // The background is opaque, so a plain copy gives the same picture as the device's alpha
      // blending at 255.
      SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
      const SDL_Vertex v[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                               {{0, kH}, {255, 255, 255, 255}, {0, 1}},
                               {{kW, 0}, {255, 255, 255, 255}, {1, 0}},
                               {{kW, kH}, {255, 255, 255, 255}, {1, 1}}};
      SDL_RenderGeometry(renderer, background, v, 4, index, 6);
    } else if (kind == Kind::Shade) {
      const SDL_Color c{(kShade >> 16) & 255, (kShade >> 8) & 255, kShade & 255, kShade >> 24};
      const SDL_Vertex v[4] = {{{0, 0}, c, {0, 0}}, {{0, kH}, c, {0, 0}}, {{kW, 0}, c, {0, 0}}, {{kW, kH}, c, {0, 0}}};
      // Geometry without a texture takes its blend mode from the renderer's draw state, not from a
      // texture.
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(renderer, nullptr, v, 4, index, 6);
    } else {
      SDL_SetTextureBlendMode(sprite, Added(kind) ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(
          sprite, kind == Kind::Rotated || kind == Kind::Filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      const SDL_Color colour = Coloured(kind) ? SDL_Color{255, 128, 64, 192} : SDL_Color{255, 255, 255, 255};
      const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
      // The lists are rebuilt on every call, 800 vertices and 1200 indices, so building them is
      // part of the measured time.
      std::vector<SDL_Vertex> v;
      std::vector<int> idx;
      for (const Placement& p : Places()) {
        float c[4][2];
        Corners(kind, p, c);
        // The indices of each sprite start at its first vertex: sprite 3 has base 12 and uses 12,
        // 13, 14, 14, 13, 15.
        const int base = static_cast<int>(v.size());
        for (int k = 0; k < 4; ++k) v.push_back({{c[k][0], c[k][1]}, colour, {uv[k][0], uv[k][1]}});
        for (int i : index) idx.push_back(base + i);
      }
      SDL_RenderGeometry(renderer, sprite, v.data(), static_cast<int>(v.size()), idx.data(),
                         static_cast<int>(idx.size()));
    }
    // SDL may queue draw commands, and nothing is presented here. The flush makes the drawing
    // happen within the timed iteration.
    SDL_RenderFlush(renderer);
  }
};

struct MemoryScene {
  MemoryImage screen, sprite, background;
  MemoryScene() {
    screen.Create(kW, kH);
    const auto s = SpritePixels();
    const auto b = BackgroundPixels();
    sprite.SetBits(s.data(), kSide, kSide);
    background.SetBits(b.data(), kW, kH);
  }
  void Draw(Kind kind) {
    const Rect whole(0, 0, kSide, kSide), clip(0, 0, kW, kH);
    if (kind == Kind::Background) {
      screen.Blt(&background, 0, 0, Rect(0, 0, kW, kH), Color::White, 0);
      return;
    }
    if (kind == Kind::Shade) {
      screen.FillRect(Rect(0, 0, kW, kH), Color((kShade >> 16) & 255, (kShade >> 8) & 255, kShade & 255, kShade >> 24),
                      0);
      return;
    }
    const Color colour = Coloured(kind) ? Color(255, 128, 64, 192) : Color::White;
    // Filtered has no branch of its own: at whole positions it gives the same picture as a plain
    // Blt. The positions are whole numbers, so the casts to int lose nothing.
    for (const Placement& p : Places()) {
      if (Turned(kind))
        screen.BltRotated(&sprite, p.x, p.y, whole, clip, colour, Added(kind) ? 1 : 0, 0.5235988, kSide / 2.0f,
                          kSide / 2.0f);
      else
        screen.Blt(&sprite, static_cast<int>(p.x), static_cast<int>(p.y), whole, colour, Added(kind) ? 1 : 0);
    }
  }
};

// The lambda holds its own reference to the scene, which keeps it alive after RegisterAll returns
// and until the cases run. Building the scene is therefore never timed.
template <class Scene>
void Register(const std::string& name, std::int64_t pixels, std::shared_ptr<Scene> scene, Kind kind) {
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
    for (auto _ : state) scene->Draw(kind);
    // The reporter picks this up as items per second, which FillRate prints.
    state.SetItemsProcessed(state.iterations() * pixels);
  })->Unit(benchmark::kMillisecond);
}

void RegisterAll() {
  const struct {
    const char* name;
    Kind kind;
  } kinds[] = {{"Sprites/normal", Kind::Normal},
               {"Sprites/colourised", Kind::Colourised},
               {"Sprites/additive", Kind::Additive},
               {"Sprites/rotated30", Kind::Rotated},
               {"Sprites/filtered", Kind::Filtered},
               {"Sprites/particles", Kind::Particles},
               {"Sprites/sparks", Kind::Sparks},
               {"Background", Kind::Background},
               {"Shade", Kind::Shade}};
  auto memory = std::make_shared<MemoryScene>();
  for (bool sixteen : {false, true}) {
    auto device = std::make_shared<DeviceScene>(sixteen);
    auto sdl = std::make_shared<SdlScene>(sixteen);
    for (const auto& k : kinds) {
      // Sprites count with their full 64x64 area, transparent corners included: 200 * 64 * 64 =
      // 819,200 pixels against 786,432 for a full screen.
      const std::int64_t pixels = k.kind == Kind::Background || k.kind == Kind::Shade
                                      ? std::int64_t{kW} * kH
                                      : std::int64_t{kSprites} * kSide * kSide;
      // The reporter splits names at the last slash, so the pixel depth belongs to the case and
      // the implementation must come last: "Shade/16/sdl" is compared with "Shade/16/vireo".
      const std::string base = std::string(k.name) + (sixteen ? "/16" : "/32");
      Register(base + "/vireo", pixels, device, k.kind);
      Register(base + "/sdl", pixels, sdl, k.kind);
      if (!sixteen) Register(base + "/memory", pixels, memory, k.kind);
    }
  }
}

std::string FillRate(const std::string&, const Bench::Measure& ours) {
  char text[32];
  // At 819,200 pixels per iteration, 1000 iterations a second show as "819 Mpx/s". The ratio
  // column comes from the times and does not use this figure.
  std::snprintf(text, sizeof text, "%.0f Mpx/s", ours.itemsPerSecond / 1e6);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  // This program does not go through RunBenchmarks, so its five interleaved repetitions do not
  // apply; the library's defaults hold unless flags say otherwise.
  benchmark::Initialize(&argc, argv);
  Bench::RatioReporter reporter(FillRate);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
