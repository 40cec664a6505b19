// The surface rasterisers on a 1024 x 768 surface image at 32 and 16 bits
// (5-6-5): fills, lines, normal, copied, colourised, additive and mirrored
// blits, nearest and filtered stretches, rotated and fractional blits of a
// 128 x 128 sprite, each beside the same work done by pixman on a buffer of
// the same format and, at 32 bits, by the software image's memory path. The
// table after the runs gives reference time / our time per case.
// Runs headless on SDL's dummy video driver.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <map>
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

// The clip rectangle, the sprite positions and the three destination buffers are derived from
// these sizes, so a change here carries through Scene and Run.
constexpr int kW = 1024, kH = 768, kSprite = 128;
// kAngle is in radians, since it goes straight to std::cos and std::sin. Both values are also
// spelled out in the case names in kOps, which have to be edited by hand to match.
constexpr double kScale = 1.5, kAngle = 0.5;

// A made-up handle value: Scene::Start binds it to the SDL window and then passes the same value
// to Init, so both calls must use this function.
HWND BenchWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0x4100}); }

struct Host : DisplayHost {
  Host() {
    mWidth = kW;
    mHeight = kH;
    mDDrawModule = LoadLibraryA("ddraw.dll");
  }
};

// The disc sprite: opaque core, soft edge, transparent corners; or the same
// with only alpha 0 and 255 (a keyed sprite).
std::vector<std::uint32_t> MakeSprite(bool keyed) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(kSprite) * kSprite);
  // For 128 pixels the centre is 63.5, the opaque core ends at radius 38.4 and the sprite is fully
  // transparent from 56.32 outwards.
  const double c = (kSprite - 1) / 2.0, core = 0.30 * kSprite, edge = 0.44 * kSprite;
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      const double d = std::hypot(x - c, y - c);
      // Alpha falls linearly between the two radii and is truncated: at d = 47.36, halfway, 127.5
      // becomes 127. The keyed variant cuts at 128, so that same pixel ends up as 0.
      std::uint32_t a = d <= core ? 255 : d >= edge ? 0 : static_cast<std::uint32_t>(255 * (edge - d) / (edge - core));
      if (keyed) a = a >= 128 ? 255 : 0;
      const std::uint32_t r = x * 255 / kSprite, g = y * 255 / kSprite, b = 160;
      p[static_cast<std::size_t>(y) * kSprite + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  return p;
}

// Pixman composites premultiplied colours, while the Vireo images are given straight alpha. Adding
// 127 before the division rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 =
// 100.
std::uint32_t Premultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  auto ch = [&](int s) { return ((((p >> s) & 0xFF) * a + 127) / 255) << s; };
  return (a << 24) | ch(16) | ch(8) | ch(0);
}

// Holds one sprite in two forms, straight alpha for the Vireo images and premultiplied for pixman,
// so that both sides draw the same picture.
struct Sprite {
  MemoryImage image{nullptr};
  std::vector<std::uint32_t> premultiplied;
  pixman_image_t* pix = nullptr;
  explicit Sprite(bool keyed) {
    std::vector<std::uint32_t> straight = MakeSprite(keyed);
    image.SetBits(straight.data(), kSprite, kSprite);
    for (std::uint32_t v : straight) premultiplied.push_back(Premultiply(v));
    // Pixman uses this buffer in place and does not copy it, so the vector must be complete before
    // this call and must not grow afterwards.
    pix = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, premultiplied.data(), kSprite * 4);
  }
  // The destructor body runs before the members are destroyed, so the pixman image is released
  // while its pixel buffer still exists.
  ~Sprite() { pixman_image_unref(pix); }
};

// One display, its surface image, the pixman buffer and the memory image.
struct Scene {
  // Declared ahead of the display, which keeps a pointer to it; members are destroyed in reverse
  // order, so the host outlives the display.
  Host host;
  SDL_Window* window = nullptr;
  std::unique_ptr<DDInterface> display;
  std::unique_ptr<DDImage> surface;
  // One 32-bit word per pixel at either depth. At 16 bits pixman gets a stride of 2048 bytes and
  // uses the first half of the buffer.
  std::vector<std::uint32_t> pixBits;
  pixman_image_t* pix = nullptr;
  MemoryImage memory{nullptr};
  bool sixteen = false;
  std::unique_ptr<Sprite> soft, keyed;

  // Rebuilds everything that depends on the bit depth. The desktop format is set before the
  // display is created, and the surface is generated from that display, so the order of the steps
  // matters.
  bool Start(bool sixteenBits) {
    Stop();
    sixteen = sixteenBits;
    // The window is created once and survives later restarts, because Stop leaves it alone. The
    // zero passed to setenv keeps a driver the user has already chosen.
    if (window == nullptr) {
      setenv("SDL_VIDEODRIVER", "dummy", 0);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
      window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
      if (window == nullptr) return false;
      DDrawBindWindow(BenchWindow(), window);
    }
    DDrawSetDesktopFormat(sixteen ? DDrawFormat::R5G6B5 : DDrawFormat::X8R8G8B8);
    display = std::make_unique<DDInterface>(&host);
    if (display->Init(BenchWindow(), true) != 0) return false;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kW) * kH);
    // A scrambled but repeatable background. The mask limits every channel to 0..63: index 0 gives
    // 0xFF000000 and index 1 gives 0xFF1E3739. The surface and the memory image both start from
    // it, while the pixman buffer starts at zero.
    for (std::size_t i = 0; i < px.size(); ++i)
      px[i] = 0xFF000000u | ((static_cast<std::uint32_t>(i) * 2654435761u) >> 8 & 0x3F3F3F);
    surface = std::make_unique<DDImage>(display.get());
    surface->SetBits(px.data(), kW, kH);
    if (!surface->GenerateDDSurface()) return false;
    surface->DeleteNonSurfaceData();
    memory.SetBits(px.data(), kW, kH);
    pixBits.assign(px.size(), 0);
    pix = pixman_image_create_bits(sixteen ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, kW, kH, pixBits.data(),
                                   kW * (sixteen ? 2 : 4));
    soft = std::make_unique<Sprite>(false);
    keyed = std::make_unique<Sprite>(true);
    return true;
  }
  // The pixman image and the surface go before what they rely on: the surface was built with a
  // pointer to the display, so the display is released last. Pointers are left null, so a second
  // call finds nothing to release.
  void Stop() {
    if (pix != nullptr) pixman_image_unref(pix);
    pix = nullptr;
    soft.reset();
    keyed.reset();
    surface.reset();
    display.reset();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Selects the destination in Run: the DirectDraw surface image, the pixman buffer or the software
// image.
enum Impl { kVireo, kPixman, kMemory };
enum Op {
  kFillOpaque,
  kFillTranslucent,
  kFillAdditive,
  kLine,
  kLineAA,
  kBlit,
  kBlitKeyed,
  kColourised,
  kAdditive,
  kMirror,
  kStretchFast,
  kStretchFiltered,
  kRotate,
  kFractional,
};

struct OpInfo {
  Op op;
  const char* name;
  // Also the last part of the benchmark's name, so it labels the reference in the results.
  const char* pixman;  // null: no pixman counterpart
};
const OpInfo kOps[] = {
    {kFillOpaque, "FillOpaque", "PixmanSrc"},
    {kFillTranslucent, "FillTranslucent", "PixmanOver"},
    {kFillAdditive, "FillAdditive", "PixmanAdd"},
    {kLine, "Line", nullptr},
    {kLineAA, "LineAA", nullptr},
    {kBlit, "Blit", "PixmanOver"},
    {kBlitKeyed, "BlitKeyed", "PixmanOver"},
    {kColourised, "Colourised", "PixmanOverMask"},
    {kAdditive, "Additive", "PixmanAdd"},
    {kMirror, "Mirror", "PixmanOverNearest"},
    {kStretchFast, "StretchFast1.5", "PixmanOverNearest"},
    {kStretchFiltered, "Stretch1.5", "PixmanOverBilinear"},
    {kRotate, "Rotate0.5", "PixmanOverBilinear"},
    {kFractional, "Fractional", "PixmanOverBilinear"},
};

const Color kTint(255, 200, 100);

// Pixman wants 16-bit premultiplied channels, and multiplying by 257 maps 255 to 65535 exactly.
// Red 200 at alpha 128 becomes 100, then 25700. The caller owns the returned image and must unref
// it.
pixman_image_t* Solid(const Color& c) {
  const pixman_color_t pc = {static_cast<std::uint16_t>(c.red * c.alpha / 255 * 257),
                             static_cast<std::uint16_t>(c.green * c.alpha / 255 * 257),
                             static_cast<std::uint16_t>(c.blue * c.alpha / 255 * 257),
                             static_cast<std::uint16_t>(c.alpha * 257)};
  return pixman_image_create_solid_fill(&pc);
}

// Pixman transforms map destination points back to source points, so the steps are the inverse of
// the drawing: move (dx, dy) to the origin, rotate, divide by the scale, then move to (cx, cy).
// With a scale of 1.5, destination x = 192 reads source x = 128.
void SetTransform(pixman_image_t* img, double scaleX, double scaleY, double angle, double cx, double cy, double dx,
                  double dy) {
  pixman_f_transform_t f;
  pixman_f_transform_init_identity(&f);
  pixman_f_transform_translate(&f, nullptr, -dx, -dy);
  pixman_f_transform_rotate(&f, nullptr, std::cos(angle), std::sin(angle));
  pixman_f_transform_scale(&f, nullptr, 1.0 / scaleX, 1.0 / scaleY);
  pixman_f_transform_translate(&f, nullptr, cx, cy);
  pixman_transform_t t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  pixman_image_set_transform(img, &t);
}

// Body of every case. Scene and sprites are shared between runs, so it sets the sprite's filter
// and transform itself rather than relying on what the previous run left.
void Run(benchmark::State& state, Impl impl, Op op, bool sixteen) {
  Scene& s = TheScene();
  // The scene starts out marked as 32-bit, so the depth test alone would not trigger the first
  // Start; the null display does.
  if (s.sixteen != sixteen || !s.display) {
    if (!s.Start(sixteen)) {
      state.SkipWithError("no display");
      return;
    }
  }
  // For pixman runs this points at the memory image, but the pixman branches draw to s.pix
  // instead.
  Image* dest = impl == kVireo ? static_cast<Image*>(s.surface.get()) : static_cast<Image*>(&s.memory);
  Sprite& sprite = op == kBlitKeyed ? *s.keyed : *s.soft;
  const Rect whole(0, 0, kSprite, kSprite);
  // Needed for the stretch: at i = 36, px is 836 and 836 + 192 = 1028 runs past the 1024-pixel
  // width.
  const Rect clip(0, 0, kW, kH);
  const int big = static_cast<int>(kSprite * kScale);
  // Side of a square that holds the sprite at any angle: 181 + 2 = 183, against a diagonal of
  // about 181.02.
  const int box = static_cast<int>(kSprite * 1.42) + 2;
  const Color translucent(200, 120, 40, 128);
  pixman_image_t* tint = Solid(kTint);
  // Makes the mask scale each colour channel by its own value; otherwise its alpha alone would be
  // applied and the tint would have no effect on hue.
  pixman_image_set_component_alpha(tint, true);
  pixman_image_t* fillSolid = Solid(op == kFillOpaque ? Color(200, 120, 40) : translucent);
  pixman_image_set_filter(
      sprite.pix, op == kStretchFast || op == kMirror ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_transform(sprite.pix, nullptr);
  int i = 0;
  std::int64_t pixels = 0;
  for (auto _ : state) {
    // Cycles through 61 positions, starting at 1, so every implementation visits the same places
    // in the same order. The first is px = 397, py = 211.
    i = (i + 1) % 61;
    const int px = (i * 397) % (kW - box), py = (i * 211) % (kH - box);
    switch (op) {
      case kFillOpaque:
      case kFillTranslucent:
      case kFillAdditive: {
        const Color c = op == kFillOpaque ? Color(200, 120, 40) : translucent;
        if (impl == kPixman)
          pixman_image_composite32(op == kFillOpaque     ? PIXMAN_OP_SRC
                                   : op == kFillAdditive ? PIXMAN_OP_ADD
                                                         : PIXMAN_OP_OVER,
                                   fillSolid, nullptr, s.pix, 0, 0, 0, 0, px, py, kSprite, kSprite);
        else
          dest->FillRect(Rect(px, py, kSprite, kSprite), c, op == kFillAdditive ? 1 : 0);
        pixels += kSprite * kSprite;
        break;
      }
      case kLine:
      // There is no pixman branch because the line entries have a null pixman name and are never
      // registered for it. The y offsets run from 1 to 127, below the 128 in x, so x is always the
      // major axis.
      case kLineAA:
        // 64 lines fanned from one point, 128 pixels along their major axis.
        for (int k = 0; k < 64; ++k) {
          const double x2 = px + kSprite, y2 = py + k * 2 + 1;
          if (op == kLine)
            dest->DrawLine(px, py, x2, y2, translucent, 0);
          else
            dest->DrawLineAA(px, py, x2, y2, translucent, 0);
        }
        pixels += 64 * kSprite;
        break;
      case kBlit:
      case kBlitKeyed:
      case kColourised:
      case kAdditive:
        if (impl == kPixman)
          pixman_image_composite32(op == kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, sprite.pix,
                                   op == kColourised ? tint : nullptr, s.pix, 0, 0, 0, 0, px, py, kSprite, kSprite);
        else
          dest->Blt(&sprite.image, px, py, whole, op == kColourised ? kTint : Color::White, op == kAdditive ? 1 : 0);
        pixels += kSprite * kSprite;
        break;
      case kMirror:
        if (impl == kPixman) {
          pixman_transform_t t;
          // The result maps x to 128 - x, so the first destination pixel, centred at 0.5, reads
          // 127.5 in the last source column. Without the shift the coordinates would be negative
          // and miss the sprite.
          pixman_transform_init_scale(&t, pixman_int_to_fixed(-1), pixman_int_to_fixed(1));
          pixman_transform_translate(nullptr, &t, pixman_int_to_fixed(kSprite), 0);
          pixman_image_set_transform(sprite.pix, &t);
          pixman_image_composite32(PIXMAN_OP_OVER, sprite.pix, nullptr, s.pix, 0, 0, 0, 0, px, py, kSprite, kSprite);
        } else {
          dest->BltMirror(&sprite.image, px, py, whole, Color::White, 0);
        }
        pixels += kSprite * kSprite;
        break;
      case kStretchFast:
      case kStretchFiltered:
        if (impl == kPixman) {
          // With both centres at zero the scaling is anchored at the top left corner, as is the
          // destination rectangle.
          SetTransform(sprite.pix, kScale, kScale, 0, 0, 0, 0, 0);
          pixman_image_composite32(PIXMAN_OP_OVER, sprite.pix, nullptr, s.pix, 0, 0, 0, 0, px, py, big, big);
        } else {
          dest->StretchBlt(&sprite.image, Rect(px, py, big, big), whole, clip, Color::White, 0, op == kStretchFast);
        }
        pixels += big * big;
        break;
      case kRotate:
        if (impl == kPixman) {
          // Turns about the middle of the box: destination (91.5, 91.5) reads source (64, 64). The
          // other branch subtracts half the sprite from the same point so that both centres
          // coincide.
          SetTransform(sprite.pix, 1, 1, kAngle, kSprite / 2.0, kSprite / 2.0, box / 2.0, box / 2.0);
          pixman_image_composite32(PIXMAN_OP_OVER, sprite.pix, nullptr, s.pix, 0, 0, 0, 0, px, py, box, box);
        } else {
          const float half = kSprite / 2.0f;
          dest->BltRotated(&sprite.image, px + box / 2.0f - half, py + box / 2.0f - half, whole, clip, Color::White, 0,
                           kAngle, half, half);
        }
        // Counts the sprite's own 16384 pixels, not the 33489 of the box that pixman walks, so
        // both sides are rated on the same amount of work.
        pixels += kSprite * kSprite;
        break;
      case kFractional:
        if (impl == kPixman) {
          // A half-pixel shift spreads 128 source pixels over 129 destination pixels, hence the
          // extra row and column in the composite; the count stays at 128 x 128.
          SetTransform(sprite.pix, 1, 1, 0, 0, 0, 0.5, 0.5);
          pixman_image_composite32(PIXMAN_OP_OVER, sprite.pix, nullptr, s.pix, 0, 0, 0, 0, px, py, kSprite + 1,
                                   kSprite + 1);
        } else {
          dest->BltF(&sprite.image, px + 0.5f, py + 0.5f, whole, clip, Color::White, 0);
        }
        pixels += kSprite * kSprite;
        break;
    }
    // Makes the compiler treat the drawn pixels as observed, so the writes cannot be dropped.
    benchmark::ClobberMemory();
  }
  pixman_image_set_transform(sprite.pix, nullptr);
  pixman_image_unref(tint);
  pixman_image_unref(fillSolid);
  // Expects the total over all iterations; with pixels as items, the reported rate is pixels per
  // second.
  state.SetItemsProcessed(pixels);
}

void RegisterAll() {
  // Depth is the outer loop, so in registration order the display is rebuilt once between the two
  // halves instead of at every case.
  for (bool sixteen : {false, true}) {
    for (const OpInfo& o : kOps) {
      // Implementations of one case share this prefix and differ in the last part, for example
      // "Blit/32bit/PixmanOver".
      const std::string base = std::string(o.name) + (sixteen ? "/16bit/" : "/32bit/");
      benchmark::RegisterBenchmark((base + Bench::RatioReporter::kOurs).c_str(),
                                   [=](benchmark::State& st) { Run(st, kVireo, o.op, sixteen); });
      if (o.pixman != nullptr)
        benchmark::RegisterBenchmark((base + o.pixman).c_str(),
                                     [=](benchmark::State& st) { Run(st, kPixman, o.op, sixteen); });
      // The software image has no mirrored blit of its own.
      if (!sixteen && o.op != kMirror)
        benchmark::RegisterBenchmark((base + "MemoryPath").c_str(),
                                     [=](benchmark::State& st) { Run(st, kMemory, o.op, sixteen); });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  // The display is made again, outside the timing, when the bit count changes.
  Bench::RatioReporter reporter([](const std::string&, const Bench::Measure& m) {
    char text[32];
    // Items are pixels here, so 2.5e9 per second prints as "2500 Mpx/s".
    std::snprintf(text, sizeof text, "%.0f Mpx/s", m.itemsPerSecond / 1e6);
    return std::string(text);
  });
  const int result = Bench::RunBenchmarks(argc, argv, reporter);
  // Releases the display and its images while main is still running, rather than leaving them to
  // static destruction. If no case ran, the scene is empty and nothing happens.
  TheScene().Stop();
  return result;
}
