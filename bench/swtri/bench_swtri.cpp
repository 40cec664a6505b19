// Fill rates of the software triangle rasteriser against pixman's
// transformed composite (the quad's bounding box drawn through the inverse of
// its placement, with the same filter), pixman's triangle compositing and
// SDL2's software renderer (SDL_RenderGeometry), measured in the same run.
// Cases: a full-screen textured quad per member family and destination
// format, 1,000 rotated 64x64 sprites, and 30,000 tiny triangles (against
// SDL alone: every tiny triangle has its own texture mapping, which pixman's
// triangle path has no way to take). At the end a table gives each
// reference's time over ours (above 1: ours is faster).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/swtri/DrawTriangleList.h"
#include "framework/swtri/core/TriangleRaster.h"

using namespace Vireo;

namespace {

constexpr int kScreenW = 1024, kScreenH = 768;

// One memory layout named three ways, so that every library writes the same bytes. bytes also sets
// the screen's buffer size, its pitch and the depth given to SDL.
struct Format {
  const char* name;
  int code;  // our pixel format value
  int bytes;
  pixman_format_code_t pixman;
  Uint32 sdl;
};
// SDL2's RGB888 is a four-byte layout with an unused top byte, so it pairs with x8r8g8b8. A8R8G8B8
// must stay first: the sprites and tiny triangles take kFormats[0], carry that name in their
// cases, and the tiny triangles pass 0x8888 literally.
const Format kFormats[] = {
    {"A8R8G8B8", 0x8888, 4, PIXMAN_a8r8g8b8, SDL_PIXELFORMAT_ARGB8888},
    {"X8R8G8B8", 0x888, 4, PIXMAN_x8r8g8b8, SDL_PIXELFORMAT_RGB888},
    {"R5G6B5", 0x565, 2, PIXMAN_r5g6b5, SDL_PIXELFORMAT_RGB565},
    {"X1R5G5B5", 0x555, 2, PIXMAN_x1r5g5b5, SDL_PIXELFORMAT_RGB555},
};

// A texture: straight ARGB for us and SDL, premultiplied for pixman.
struct Texture {
  int w, h;
  bool alpha;
  // The same w * h pixels twice, rows unpadded: SDL's blend mode multiplies by alpha itself, while
  // pixman's OVER expects colours already multiplied.
  std::vector<std::uint32_t> straight, premultiplied;
  Texture(int width, int height, bool withAlpha) : w(width), h(height), alpha(withAlpha) {
    std::mt19937 rng(5);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // A round sprite: opaque inside, a soft rim, transparent corners.
        const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
        // 0 at the centre, 1 at the middle of an edge, about 1.4 in the corners.
        const double r = std::sqrt(dx * dx + dy * dy) * 2;
        std::uint32_t a = 255;
        // On the rim alpha falls linearly from 255 to 0: r = 0.9 gives 0.1 / 0.2 * 255, cut to
        // 127.
        if (withAlpha) a = r < 0.8 ? 255 : r < 1.0 ? static_cast<std::uint32_t>((1.0 - r) / 0.2 * 255) : 0;
        const std::uint32_t rgb = static_cast<std::uint32_t>(rng()) & 0xFFFFFF;
        straight.push_back((a << 24) | rgb);
        // Rounds down: c = 200 with a = 127 gives 99. The result never exceeds a, as premultiplied
        // pixels require.
        auto pm = [a](std::uint32_t c) { return c * a / 255; };
        premultiplied.push_back((a << 24) | (pm((rgb >> 16) & 0xFF) << 16) | (pm((rgb >> 8) & 0xFF) << 8) |
                                pm(rgb & 0xFF));
      }
  }
  TriangleTextureSource Source() const { return {straight.data(), w, h, alpha, alpha}; }
};

const Texture& Opaque256() {
  static const Texture t(256, 256, false);
  return t;
}
// Map nodes keep their address when others are added, so a reference given out earlier stays good.
// RegisterAll relies on this: its benchmarks hold pointers to these textures and run after it has
// returned.
const Texture& Sprite(int size) {
  static std::map<int, Texture> cache;
  auto it = cache.find(size);
  if (it == cache.end()) it = cache.emplace(size, Texture(size, size, true)).first;
  return it->second;
}

// The pixels all the libraries draw into, rows packed without padding. Nothing resets them between
// iterations, so each pass blends onto the result of the one before.
struct Screen {
  const Format& format;
  std::vector<std::uint8_t> bits;
  explicit Screen(const Format& f) : format(f), bits(static_cast<std::size_t>(kScreenW) * kScreenH * f.bytes, 0x40) {}
  int Pitch() const { return kScreenW * format.bytes; }
};

// ---- the workloads, one per implementation -------------------------------

enum class Family { Tex, TexBlend, TexBlendBilin, TexBlendCol, TexBlendVCol, VCol };
// Indexed by the value of Family, so both lists must keep the same order; the loop over families
// in RegisterAll also counts on there being six.
const char* kFamilyNames[] = {"Tex", "TexBlend", "TexBlendBilin", "TexBlendCol", "TexBlendVCol", "VCol"};

// The corner order is shared by SpriteQuad, kU and kV, PixmanScene and the SDL indices. Corners 0
// to 1 run along the texture's x axis, 0 to 2 along its y axis, and 1 to 2 is the diagonal between
// the two triangles.
struct Quad {  // corners TL, TR, BL, BR in destination pixels, texture 0..1
  float x[4], y[4];
};

Quad ScreenQuad() { return {{0, kScreenW, 0, kScreenW}, {0, 0, kScreenH, kScreenH}}; }

// With y pointing down, a positive angle turns clockwise on screen: at 90 degrees the top left
// corner (-half, -half) lands at (half, -half), the top right.
Quad SpriteQuad(float cx, float cy, float half, double angle) {
  Quad q;
  const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  const float ox[4] = {-half, half, -half, half}, oy[4] = {-half, -half, half, half};
  for (int i = 0; i < 4; ++i) {
    q.x[i] = cx + ox[i] * c - oy[i] * s;
    q.y[i] = cy + ox[i] * s + oy[i] * c;
  }
  return q;
}

const float kU[4] = {0, 1, 0, 1}, kV[4] = {0, 0, 1, 1};

void OursQuads(Screen& screen, const std::vector<Quad>& quads, const Texture* tex, Family family) {
  const TriangleTextureSource source = tex ? tex->Source() : TriangleTextureSource{};
  const bool vcol = family == Family::TexBlendVCol || family == Family::VCol;
  // White with alpha 160 leaves the colours alone and scales the texture's alpha by 160/255.
  // SdlQuads must use the same value for the two to do equal work.
  const Color colour = family == Family::TexBlendCol ? Color(255, 255, 255, 160) : Color::White;
  // 0xAARRGGBB, the same four colours as in SdlQuads: 0xC040FF80 is {64, 255, 128, 192} there.
  // Change both together.
  const std::uint32_t colours[4] = {0xFFFF8040, 0xC040FF80, 0xA08040FF, 0xFFFFFFFF};
  for (const Quad& q : quads) {
    TriangleVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {q.x[i], q.y[i], kU[i], kV[i], vcol ? colours[i] : 0u};
    DrawTriangleList(v, 4, family == Family::VCol ? nullptr : &source, colour, 0, Rect(0, 0, kScreenW, kScreenH),
                     screen.bits.data(), screen.Pitch(), screen.format.code, family == Family::TexBlendBilin, vcol);
  }
}

// Wraps the screen's and the texture's own memory without copying, so both must outlive it. It is
// built inside the timed body, so its set-up counts in every iteration.
struct PixmanScene {
  pixman_image_t* dest;
  pixman_image_t* src;
  PixmanScene(Screen& screen, const Texture& tex, bool bilinear) {
    dest = pixman_image_create_bits(screen.format.pixman, kScreenW, kScreenH,
                                    reinterpret_cast<std::uint32_t*>(screen.bits.data()), screen.Pitch());
    src = pixman_image_create_bits(PIXMAN_a8r8g8b8, tex.w, tex.h, const_cast<std::uint32_t*>(tex.premultiplied.data()),
                                   tex.w * 4);
    pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  ~PixmanScene() {
    pixman_image_unref(src);
    pixman_image_unref(dest);
  }
  // Destination to texture: the inverse of the quad's placement.
  void Place(const Quad& q, const Texture& tex) {
    // Destination pixels per texel along each texture axis. The full-screen quad with a 256 x 256
    // texture gives a = (4, 0) and b = (0, 3).
    const double ax = (q.x[1] - q.x[0]) / tex.w, ay = (q.y[1] - q.y[0]) / tex.w;  // texture x axis
    const double bx = (q.x[2] - q.x[0]) / tex.h, by = (q.y[2] - q.y[0]) / tex.h;  // texture y axis
    // A texel's area in destination pixels: 4 * 3 = 12 for that quad, 1 for the 64 x 64 sprites.
    // It divides every term below, so the quad must not be degenerate.
    const double det = ax * by - ay * bx;
    pixman_f_transform f;
    // For the full-screen quad m[0][0] is 3 / 12 = 0.25 and m[1][1] is 4 / 12, about 0.333: a step
    // of one screen pixel moves a quarter of a texel across and a third down.
    f.m[0][0] = by / det;
    f.m[0][1] = -bx / det;
    // The translation that sends corner 0 of the quad to texel (0, 0).
    f.m[0][2] = -(by * q.x[0] - bx * q.y[0]) / det;
    f.m[1][0] = -ay / det;
    f.m[1][1] = ax / det;
    f.m[1][2] = -(-ay * q.x[0] + ax * q.y[0]) / det;
    f.m[2][0] = f.m[2][1] = 0;
    f.m[2][2] = 1;
    pixman_transform t;
    // pixman samples with 16.16 fixed point, so the factors are rounded here: 0.25 becomes 16384
    // and 1/3 becomes 21845.
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(src, &t);
  }
  static void Triangles(const Quad& q, pixman_triangle_t out[2]) {
    auto p = [&](int i) {
      return pixman_point_fixed_t{pixman_double_to_fixed(q.x[i]), pixman_double_to_fixed(q.y[i])};
    };
    out[0] = {p(0), p(1), p(2)};
    out[1] = {p(1), p(3), p(2)};
  }
};

// Through pixman's masked-triangle path.
void PixmanTriangleQuads(Screen& screen, const std::vector<Quad>& quads, const Texture& tex, Family family) {
  PixmanScene scene(screen, tex, family == Family::TexBlendBilin);
  const pixman_op_t op = family == Family::Tex ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  for (const Quad& q : quads) {
    scene.Place(q, tex);
    pixman_triangle_t tris[2];
    PixmanScene::Triangles(q, tris);
    // Zero offsets make source coordinates equal destination coordinates, which is what the
    // transform from Place expects. Both triangles go in one call so that their shared diagonal is
    // composited through a single coverage mask.
    pixman_composite_triangles(op, scene.src, scene.dest, PIXMAN_a8, 0, 0, 0, 0, 2, tris);
  }
}

// Through pixman's transformed composite: the quad's bounding box, each
// destination pixel sampled through the inverse placement (outside the
// texture pixman samples transparent pixels).
void PixmanCompositeQuads(Screen& screen, const std::vector<Quad>& quads, const Texture& tex, Family family) {
  PixmanScene scene(screen, tex, family == Family::TexBlendBilin);
  // SRC also writes the transparent samples in the box's corners outside a turned quad. Tex is
  // registered only with the full-screen quad, which fills its box.
  const pixman_op_t op = family == Family::Tex ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  for (const Quad& q : quads) {
    scene.Place(q, tex);
    const float* xs = q.x;
    const float* ys = q.y;
    // The box is rounded outwards and cut to the screen. A sprite turned 30 degrees reaches 32 *
    // (cos 30 + sin 30), about 43.7 pixels from its centre, so a centre at x = 32 gives -12, cut
    // to 0, and a right edge of 76.
    const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
    const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
    const int x1 = std::min(kScreenW, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))));
    const int y1 = std::min(kScreenH, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))));
    if (x1 > x0 && y1 > y0)
      pixman_image_composite32(op, scene.src, nullptr, scene.dest, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
  }
}

// An SDL software renderer drawing straight into the screen's bytes. Like PixmanScene it is made
// anew in every iteration, so the texture upload is part of the time measured.
struct SdlScene {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  SDL_Texture* texture = nullptr;
  SdlScene(Screen& screen, const Texture* tex, Family family) {
    surface = SDL_CreateRGBSurfaceWithFormatFrom(screen.bits.data(), kScreenW, kScreenH, screen.format.bytes * 8,
                                                 screen.Pitch(), screen.format.sdl);
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (tex) {
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tex->w, tex->h);
      SDL_UpdateTexture(texture, nullptr, tex->straight.data(), tex->w * 4);
      SDL_SetTextureBlendMode(texture, family == Family::Tex ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    // Applies to geometry without a texture, the VCol family, whose vertex alphas of 192 and 160
    // would otherwise not blend; textured geometry follows the texture's own mode.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }
  ~SdlScene() {
    // The texture belongs to the renderer and the renderer draws on the surface, hence this order.
    // Freeing the surface leaves the pixels, which the Screen owns.
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

void SdlQuads(Screen& screen, const std::vector<Quad>& quads, const Texture* tex, Family family) {
  SdlScene scene(screen, tex, family);
  const bool vcol = family == Family::TexBlendVCol || family == Family::VCol;
  const SDL_Color colours[4] = {{255, 128, 64, 255}, {64, 255, 128, 192}, {128, 64, 255, 160}, {255, 255, 255, 255}};
  const SDL_Color plain = family == Family::TexBlendCol ? SDL_Color{255, 255, 255, 160} : SDL_Color{255, 255, 255, 255};
  std::vector<SDL_Vertex> v;
  std::vector<int> index;
  for (const Quad& q : quads) {
    // Indices count from the quad's first vertex in the shared list: the second quad has base 4
    // and adds 4, 5, 6, 5, 7, 6. All quads then go to SDL in one call, whereas OursQuads makes one
    // call a quad.
    const int base = static_cast<int>(v.size());
    for (int i = 0; i < 4; ++i) v.push_back({{q.x[i], q.y[i]}, vcol ? colours[i] : plain, {kU[i], kV[i]}});
    for (int k : {0, 1, 2, 1, 3, 2}) index.push_back(base + k);
  }
  SDL_RenderGeometry(scene.renderer, scene.texture, v.data(), static_cast<int>(v.size()), index.data(),
                     static_cast<int>(index.size()));
  // SDL may queue geometry; the flush has it rasterised into the screen before the scene is
  // destroyed and within the timed body.
  SDL_RenderFlush(scene.renderer);
}

// ---- benchmark registration ----------------------------------------------

template <class F>
void Register(const std::string& name, std::int64_t itemsPerIteration, F body) {
  // Captures by value, since the benchmarks run from main after RegisterAll and its locals are
  // gone.
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
    for (auto _ : state) body();
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
  })->Unit(benchmark::kMillisecond);
}

void RegisterAll() {
  InitTriangleRasterTable();
  // Held through unique_ptr so that the Screen pointers captured by the benchmarks survive the
  // vector's growth; static so that they survive the return.
  static std::vector<std::unique_ptr<Screen>> screens;
  auto screen = [](const Format& f) {
    screens.push_back(std::make_unique<Screen>(f));
    return screens.back().get();
  };
  const std::int64_t screenPixels = std::int64_t{kScreenW} * kScreenH;

  // Baseline: copying one screen.
  {
    static std::vector<std::uint32_t> a(screenPixels), b(screenPixels);
    // main looks the baseline up by this exact name.
    Register("Baseline/memcpy/A8R8G8B8/memcpy", screenPixels, [] {
      std::memcpy(a.data(), b.data(), a.size() * 4);
      // Makes the compiler treat the copied memory as observed, so that the memcpy is not dropped.
      benchmark::ClobberMemory();
    });
  }

  // Full-screen quad per member family and destination format.
  for (const Format& f : kFormats)
    for (int fam = 0; fam < 6; ++fam) {
      const Family family = static_cast<Family>(fam);
      const Texture* tex = family == Family::VCol ? nullptr : family == Family::Tex ? &Opaque256() : &Sprite(256);
      const std::vector<Quad> quads = {ScreenQuad()};
      const std::string base = std::string("Quad/") + kFamilyNames[fam] + "/" + f.name;
      Screen* s = screen(f);
      Register(base + "/vireo", screenPixels, [=] { OursQuads(*s, quads, tex, family); });
      // PixmanScene carries neither a constant colour nor vertex colours, so the modulated
      // families have no pixman case; VCol has no texture to dereference.
      if (tex && family != Family::TexBlendCol && family != Family::TexBlendVCol) {
        Register(base + "/pixman", screenPixels, [=] { PixmanCompositeQuads(*s, quads, *tex, family); });
        Register(base + "/pixmanTriangles", screenPixels, [=] { PixmanTriangleQuads(*s, quads, *tex, family); });
      }
      // SdlScene sets no filter, so SDL has no bilinear counterpart here; the sprites below leave
      // it out likewise.
      if (family != Family::TexBlendBilin)
        Register(base + "/sdl", screenPixels, [=] { SdlQuads(*s, quads, tex, family); });
    }

  // 1,000 sprites of 64 x 64 at 0, 30 and 90 degrees.
  for (int degrees : {0, 30, 90})
    for (bool bilinear : {false, true}) {
      // Seeded by the angle, so the nearest and bilinear cases of one angle draw the same sprites
      // at the same places.
      std::mt19937 rng(static_cast<unsigned>(degrees));
      std::vector<Quad> quads;
      // Sprites at whole pixels, each library in its own convention: ours has
      // pixel centres at integer coordinates, so the quad moves up and left
      // by half a pixel as the matrix blit does; pixman and SDL sample pixel
      // (X, Y) at (X + 0.5, Y + 0.5).
      std::vector<Quad> shifted;
      for (int i = 0; i < 1000; ++i) {
        // Centres run from 32 to 991 across and 32 to 735 down: an unturned sprite lies wholly on
        // the screen, one at 30 degrees may cross its edge.
        const float cx = static_cast<float>(rng() % (kScreenW - 64) + 32);
        const float cy = static_cast<float>(rng() % (kScreenH - 64) + 32);
        quads.push_back(SpriteQuad(cx, cy, 32, degrees * M_PI / 180));
        shifted.push_back(SpriteQuad(cx - 0.5f, cy - 0.5f, 32, degrees * M_PI / 180));
      }
      const Family family = bilinear ? Family::TexBlendBilin : Family::TexBlend;
      const Texture* tex = &Sprite(64);
      const std::string base = "Sprites64/" + std::to_string(degrees) + "deg" + (bilinear ? "Bilin" : "") + "/A8R8G8B8";
      Screen* s = screen(kFormats[0]);
      // A nominal count: transparent and clipped pixels are included, alike for every library, so
      // the ratios are unaffected.
      const std::int64_t pixels = 1000 * 64 * 64;
      Register(base + "/vireo", pixels, [=] { OursQuads(*s, shifted, tex, family); });
      Register(base + "/pixman", pixels, [=] { PixmanCompositeQuads(*s, quads, *tex, family); });
      Register(base + "/pixmanTriangles", pixels, [=] { PixmanTriangleQuads(*s, quads, *tex, family); });
      if (!bilinear) Register(base + "/sdl", pixels, [=] { SdlQuads(*s, quads, tex, family); });
    }

  // 30,000 tiny textured triangles (items are triangles).
  {
    std::mt19937 rng(30000);
    static std::vector<TriangleVertex> tris;
    static std::vector<SDL_Vertex> sdlTris;
    for (int i = 0; i < 30000; ++i) {
      const float x = static_cast<float>(rng() % (kScreenW - 8)), y = static_cast<float>(rng() % (kScreenH - 8));
      // The corners lie at most 4 pixels from (x, y), inside the margin of 8 left above, so no
      // triangle needs clipping. Either winding can occur, and so can an empty triangle, as when
      // both offsets are (1, 1).
      const float px[3] = {x, x + 1 + static_cast<float>(rng() % 4), x + static_cast<float>(rng() % 3)};
      const float py[3] = {y, y + static_cast<float>(rng() % 2), y + 1 + static_cast<float>(rng() % 4)};
      // These points lie within r = 0.3 of the sprite's middle, where alpha is 255: the blending
      // path runs on opaque texels.
      const float u[3] = {0.4f, 0.6f, 0.5f}, v[3] = {0.4f, 0.45f, 0.6f};
      for (int k = 0; k < 3; ++k) {
        tris.push_back({px[k], py[k], u[k], v[k], 0});
        sdlTris.push_back({{px[k], py[k]}, {255, 255, 255, 255}, {u[k], v[k]}});
      }
    }
    const Texture* tex = &Sprite(64);
    Screen* s = screen(kFormats[0]);
    Register("TinyTriangles/TexBlend/A8R8G8B8/vireo", 30000, [=] {
      const TriangleTextureSource source = tex->Source();
      for (std::size_t i = 0; i < tris.size(); i += 3)
        DrawTriangleList(&tris[i], 3, &source, Color::White, 0, Rect(0, 0, kScreenW, kScreenH), s->bits.data(),
                         s->Pitch(), 0x8888, false, false);
    });
    // Without indices SDL takes the vertices three at a time. The whole list is one call here,
    // against 30,000 calls in our case.
    Register("TinyTriangles/TexBlend/A8R8G8B8/sdl", 30000, [=] {
      SdlScene scene(*s, tex, Family::TexBlend);
      SDL_RenderGeometry(scene.renderer, scene.texture, sdlTris.data(), static_cast<int>(sdlTris.size()), nullptr, 0);
      SDL_RenderFlush(scene.renderer);
    });
  }
}

// Our fill rate in the table: nanoseconds per triangle for the tiny
// triangles, else millions of pixels per second.
std::string FillRate(const std::string& caseName, const Bench::Measure& ours) {
  char text[32];
  // True only when the name begins with the prefix. Items there are triangles: 20 million a second
  // print as 50 ns/tri. Elsewhere they are pixels: a screen of 786,432 in 0.5 ms prints as 1573
  // Mpx/s.
  if (caseName.rfind("TinyTriangles", 0) == 0)
    std::snprintf(text, sizeof text, "%.0f ns/tri", 1e9 / ours.itemsPerSecond);
  else
    std::snprintf(text, sizeof text, "%.0f Mpx/s", ours.itemsPerSecond / 1e6);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  Bench::RatioReporter reporter(FillRate);
  const int result = Bench::RunBenchmarks(argc, argv, reporter);
  // Printed only when the reporter has a measure of the baseline.
  if (const Bench::Measure* copy = reporter.Find("Baseline/memcpy/A8R8G8B8/memcpy"))
    std::printf("%-44s %9.0f Mpx/s\n", "memcpy of one screen (baseline)", copy->itemsPerSecond / 1e6);
  return result;
}
