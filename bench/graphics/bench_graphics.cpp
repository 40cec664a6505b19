// Software drawing onto a 1024 x 768 screen: normal and additive blits of
// sprites from 16 to 512 pixels square, and colourised blits, fills,
// stretched and rotated drawing of 64 x 64 and 256 x 256 sprites, each beside
// the same work done by pixman (on premultiplied copies) and by SDL's
// software blitter. After the runs a table gives, per case, how
// many times faster than each reference we are (reference time / our time).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"

using namespace Vireo;

namespace {

constexpr int kScreenW = 1024, kScreenH = 768;

// A sprite of one of the two kinds: opaque core, soft edge and transparent
// border (a disc), or translucent everywhere.
std::vector<std::uint32_t> MakeSprite(int size, bool translucent) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(size) * size);
  // Alpha falls linearly from 255 at core to 0 at edge. At size 64 the centre is 31.5, core 19.2
  // and edge 28.16, so a distance of 23.68 gives 127.
  const double c = (size - 1) / 2.0, core = 0.30 * size, edge = 0.44 * size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c);
      std::uint32_t a;
      if (translucent) {
        // Stays within 96 to 191, so every pixel of this kind needs real blending.
        a = 96 + (x * 7 + y * 3) % 96;
      } else {
        a = d <= core ? 255 : d >= edge ? 0 : static_cast<std::uint32_t>(255 * (edge - d) / (edge - core));
      }
      const std::uint32_t r = x * 255 / size, g = y * 255 / size, b = 160;
      p[y * size + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return p;
}

// Scales each channel by alpha, rounding to the nearest: 160 under alpha 191 gives (30560 + 127) /
// 255 = 120, where plain division would give 119. Pixman's operators expect colours multiplied
// this way.
std::uint32_t Premultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  auto ch = [&](int s) { return ((((p >> s) & 0xFF) * a + 127) / 255) << s; };
  return (a << 24) | ch(16) | ch(8) | ch(0);
}

// One sprite in the three forms the three libraries draw from.
struct Sprite {
  int size;
  MemoryImage image{nullptr};
  std::vector<std::uint32_t> premultiplied;
  pixman_image_t* pix = nullptr;
  std::vector<std::uint32_t> straight;
  SDL_Surface* sdl = nullptr;

  Sprite(int s, bool translucent) : size(s) {
    straight = MakeSprite(s, translucent);
    image.SetBits(straight.data(), s, s);
    for (std::uint32_t v : straight) premultiplied.push_back(Premultiply(v));
    // Neither wrapper copies its pixels, so the vectors must be complete before data() is taken
    // and must not change size afterwards.
    pix = pixman_image_create_bits(PIXMAN_a8r8g8b8, s, s, premultiplied.data(), s * 4);
    sdl = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), s, s, 32, s * 4, SDL_PIXELFORMAT_ARGB8888);
  }
  // The body runs before the members are destroyed, so the wrappers go while the vectors they
  // point into still exist.
  ~Sprite() {
    pixman_image_unref(pix);
    SDL_FreeSurface(sdl);
  }
};

// The screen, shared by the three libraries (same pixels, same layout).
struct Screen {
  MemoryImage image{nullptr};
  pixman_image_t* pix = nullptr;
  SDL_Surface* sdl = nullptr;

  Screen() {
    image.Create(kScreenW, kScreenH);
    Reset();
    std::uint32_t* bits = image.GetBits();
    // Both wrappers draw straight into the image's own pixel memory, so the image must keep this
    // buffer for as long as they live.
    pix = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, bits, kScreenW * 4);
    sdl = SDL_CreateRGBSurfaceWithFormatFrom(bits, kScreenW, kScreenH, 32, kScreenW * 4, SDL_PIXELFORMAT_ARGB8888);
  }
  ~Screen() {
    pixman_image_unref(pix);
    SDL_FreeSurface(sdl);
  }
  // Opaque again before every case (the references' blending can leave
  // alphas of 254 behind), with the alpha flags committed: the run path applies.
  void Reset() {
    std::uint32_t* bits = image.GetBits();
    // The product wraps in 32 bits and the mask keeps each colour channel within 0 to 63. For i =
    // 1 it is 0x9E3779B1, which gives the pixel 0xFF1E3739.
    for (int i = 0; i < kScreenW * kScreenH; ++i) bits[i] = 0xFF000000u | ((i * 2654435761u) >> 8 & 0x3F3F3F);
    image.BitsChanged();
    image.CommitBits();
  }
};

// Built on the first call, which Run makes ahead of its timed loop, and then reused by later
// cases.
Screen& GetScreen() {
  static Screen screen;
  return screen;
}

// Keeps one sprite per size and kind until the program ends. Filter, transform, blend mode and
// colour modulation set on it carry over to the next case, so Run sets them all again before
// timing.
Sprite& GetSprite(int size, bool translucent) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Sprite>> sprites;
  auto& s = sprites[{size, translucent}];
  if (!s) s = std::make_unique<Sprite>(size, translucent);
  return *s;
}

// Positions spread over the screen, so that successive draws land elsewhere.
struct Positions {
  int i = 0;
  // Cycles through 61 places and keeps the whole w x h box on the screen. It needs w < 1024 and h
  // < 768, or the remainder has no valid divisor. For 64 x 64 the first three are (397, 211),
  // (794, 422) and (231, 633).
  SDL_Point Next(int w, int h) {
    i = (i + 1) % 61;
    return {(i * 397) % (kScreenW - w), (i * 211) % (kScreenH - h)};
  }
};

enum Lib { kVireo, kPixman, kSDL };
enum Op { kNormal, kAdditive, kColorised, kFill, kFillOpaque, kStretch, kStretchFast, kRotate, kFractional };

const Color kTint(255, 200, 100);
constexpr double kScale = 1.5;
constexpr double kAngle = 0.5;

// Multiplying by 257 widens 8 bits to 16 exactly: 255 becomes 65535. Pixman takes solid colours
// premultiplied and nothing is multiplied by alpha here, so this suits opaque colours only. The
// caller releases the image.
pixman_image_t* Solid(const Color& c) {
  const pixman_color_t pc = {static_cast<std::uint16_t>(c.red * 257), static_cast<std::uint16_t>(c.green * 257),
                             static_cast<std::uint16_t>(c.blue * 257), static_cast<std::uint16_t>(c.alpha * 257)};
  return pixman_image_create_solid_fill(&pc);
}

void SetTransform(pixman_image_t* img, double scale, double angle, double cx, double cy, double dx, double dy) {
  // Destination to source: undo the placement, the rotation and the scale.
  pixman_f_transform_t f;
  // Each call is applied after the ones before it, so their order matters. For a 64 sprite turned
  // in its box of 92, the box centre 46 moves to 0, is rotated and scaled there, and lands on the
  // sprite centre 32.
  pixman_f_transform_init_identity(&f);
  pixman_f_transform_translate(&f, nullptr, -dx, -dy);
  pixman_f_transform_rotate(&f, nullptr, std::cos(angle), std::sin(angle));
  pixman_f_transform_scale(&f, nullptr, 1.0 / scale, 1.0 / scale);
  pixman_f_transform_translate(&f, nullptr, cx, cy);
  pixman_transform_t t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  pixman_image_set_transform(img, &t);
}

void Run(benchmark::State& state, Lib lib, Op op, int size, bool translucent) {
  Screen& screen = GetScreen();
  screen.Reset();
  Sprite& sprite = GetSprite(size, translucent);
  Positions pos;
  const Rect whole(0, 0, size, size);
  const Rect clip(0, 0, kScreenW, kScreenH);
  const int big = static_cast<int>(size * kScale);
  // Just over the square root of 2 times the size, so the turned sprite fits at any angle: 64
  // gives 90 + 2 = 92 against a diagonal of about 90.5.
  const int rotBox = static_cast<int>(size * 1.42) + 2;
  const Color fillColor(200, 120, 40, 128);

  pixman_image_t* tint = Solid(kTint);
  // Makes each channel of the mask scale the same channel of the sprite. Without it only the
  // mask's alpha would count and the tint would have no effect.
  pixman_image_set_component_alpha(tint, true);
  // The same colour as fillColor, premultiplied by hand: 200 * 128 / 255 = 100, then 100 * 257 =
  // 25700.
  const pixman_color_t fillPix = {static_cast<std::uint16_t>(200 * 128 / 255 * 257),
                                  static_cast<std::uint16_t>(120 * 128 / 255 * 257),
                                  static_cast<std::uint16_t>(40 * 128 / 255 * 257), 128 * 257};
  const pixman_color_t opaquePix = {200 * 257, 120 * 257, 40 * 257, 0xFFFF};
  pixman_image_set_filter(sprite.pix, op == kStretchFast ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_transform(sprite.pix, nullptr);
  SDL_SetSurfaceBlendMode(sprite.sdl, op == kAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  // Clears the tint an earlier colourised case may have left on this shared surface.
  SDL_SetSurfaceColorMod(sprite.sdl, 255, 255, 255);
  if (op == kColorised) SDL_SetSurfaceColorMod(sprite.sdl, kTint.red, kTint.green, kTint.blue);

  std::int64_t pixels = 0;
  for (auto _ : state) {
    switch (op) {
      case kNormal:
      case kAdditive:
      case kColorised: {
        const SDL_Point p = pos.Next(size, size);
        if (lib == kVireo) {
          screen.image.Blt(&sprite.image, p.x, p.y, whole, op == kColorised ? kTint : Color::White,
                           op == kAdditive ? 1 : 0);
        } else if (lib == kPixman) {
          pixman_image_composite32(op == kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, sprite.pix,
                                   op == kColorised ? tint : nullptr, screen.pix, 0, 0, 0, 0, p.x, p.y, size, size);
        } else {
          // Made anew for each draw, because SDL_BlitSurface writes the clipped rectangle back
          // into it.
          SDL_Rect d{p.x, p.y, size, size};
          SDL_BlitSurface(sprite.sdl, nullptr, screen.sdl, &d);
        }
        pixels += size * size;
        break;
      }
      case kFill:
      case kFillOpaque: {
        const SDL_Point p = pos.Next(size, size);
        if (lib == kVireo) {
          screen.image.FillRect(Rect(p.x, p.y, size, size), op == kFill ? fillColor : Color(200, 120, 40), 0);
        } else if (lib == kPixman) {
          const pixman_rectangle16_t r{static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y),
                                       static_cast<std::uint16_t>(size), static_cast<std::uint16_t>(size)};
          pixman_image_fill_rectangles(op == kFill ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, screen.pix,
                                       op == kFill ? &fillPix : &opaquePix, 1, &r);
        } else {
          SDL_Rect d{p.x, p.y, size, size};
          // The bytes are alpha 255, red 200, green 120 and blue 40, the colour the other two fill
          // with. SDL_FillRect overwrites without blending, so kOps lists no SDL case for the
          // translucent fill.
          SDL_FillRect(screen.sdl, &d, 0xFFC87828);
        }
        pixels += size * size;
        break;
      }
      case kStretch:
      case kStretchFast: {
        const SDL_Point p = pos.Next(big, big);
        if (lib == kVireo) {
          screen.image.StretchBlt(&sprite.image, Rect(p.x, p.y, big, big), whole, clip, Color::White, 0,
                                  op == kStretchFast);
        } else if (lib == kPixman) {
          SetTransform(sprite.pix, kScale, 0, 0, 0, 0, 0);
          pixman_image_composite32(PIXMAN_OP_OVER, sprite.pix, nullptr, screen.pix, 0, 0, 0, 0, p.x, p.y, big, big);
        } else {
          SDL_Rect d{p.x, p.y, big, big};
          // SDL's scaled blit takes the nearest pixel, so it is compared with the fast stretch
          // only.
          SDL_BlitScaled(sprite.sdl, nullptr, screen.sdl, &d);
        }
        pixels += big * big;
        break;
      }
      case kFractional: {
        // Half a pixel off the grid: bilinear sampling of every pixel.
        const SDL_Point p = pos.Next(size + 1, size + 1);
        if (lib == kVireo) {
          screen.image.BltF(&sprite.image, p.x + 0.5f, p.y + 0.5f, whole, clip, Color::White, 0);
        } else {
          // This branch serves any library but ours, as in kRotate, so kOps must keep sdl false
          // for both. The box is one larger because a 64 sprite placed at 10.5 touches pixels 10
          // to 74, which is 65 of them.
          SetTransform(sprite.pix, 1.0, 0, 0, 0, 0.5, 0.5);
          pixman_image_composite32(PIXMAN_OP_OVER, sprite.pix, nullptr, screen.pix, 0, 0, 0, 0, p.x, p.y, size + 1,
                                   size + 1);
        }
        pixels += size * size;
        break;
      }
      case kRotate: {
        const SDL_Point p = pos.Next(rotBox, rotBox);
        const float half = size / 2.0f;
        if (lib == kVireo) {
          // Centres the sprite in the box, as the transform below does: at size 64 its corner lies
          // 46 - 32 = 14 inside the box.
          screen.image.BltRotated(&sprite.image, p.x + rotBox / 2.0f - half, p.y + rotBox / 2.0f - half, whole, clip,
                                  Color::White, 0, kAngle, half, half);
        } else {
          SetTransform(sprite.pix, 1.0, kAngle, half, half, rotBox / 2.0, rotBox / 2.0);
          pixman_image_composite32(PIXMAN_OP_OVER, sprite.pix, nullptr, screen.pix, 0, 0, 0, 0, p.x, p.y, rotBox,
                                   rotBox);
        }
        // Counts the sprite's pixels, not the box's: 4096 rather than 8464 at size 64.
        pixels += size * size;
        break;
      }
    }
    // Makes the compiler treat the drawn pixels as read, so no draw can be dropped as unused.
    benchmark::ClobberMemory();
  }
  pixman_image_set_transform(sprite.pix, nullptr);
  pixman_image_unref(tint);
  state.SetItemsProcessed(pixels);
}

struct OpInfo {
  Op op;
  const char* name;
  // Whether a reference has a matching operation; RegisterAll leaves out the case where it is
  // false.
  bool pixman, sdl;
  bool allSizes = false;  // every sprite size, not only 64 and 256
};
const OpInfo kOps[] = {
    {kNormal, "Normal", true, true, true},        {kAdditive, "Additive", true, true, true},
    {kColorised, "Colourised", true, true},       {kFill, "FillRectTranslucent", true, false},
    {kFillOpaque, "FillRectOpaque", true, true},  {kStretch, "Stretch1.5", true, false},
    {kStretchFast, "StretchFast1.5", true, true}, {kRotate, "Rotate0.5", true, false},
    {kFractional, "Fractional", true, false},
};

// Gives the last part of a case name, after the base that the libraries share. The defaults cover
// normal, colourised and, for pixman, translucent fills.
const char* LibName(Lib lib, Op op) {
  if (lib == kVireo) return Bench::RatioReporter::kOurs;
  if (lib == kPixman) {
    switch (op) {
      case kAdditive: return "PixmanAdd";
      case kFillOpaque: return "PixmanSrc";
      case kStretch:
      case kRotate:
      case kFractional: return "PixmanOverBilinear";
      case kStretchFast: return "PixmanOverNearest";
      default: return "PixmanOver";
    }
  }
  switch (op) {
    case kAdditive: return "SDLAdd";
    case kFillOpaque: return "SDLFillRect";
    case kStretchFast: return "SDLBlitScaled";
    default: return "SDLBlend";
  }
}

void RegisterAll() {
  for (const OpInfo& o : kOps) {
    for (int size : {16, 32, 64, 128, 256, 512}) {
      if (!o.allSizes && size != 64 && size != 256) continue;
      for (bool translucent : {false, true}) {
        if ((o.op == kFill || o.op == kFillOpaque) && translucent) continue;  // fills have no sprite
        const std::string base =
            std::string(o.name) + "/" + (translucent ? "Translucent" : "Typical") + std::to_string(size) + "/";
        for (Lib lib : {kVireo, kPixman, kSDL}) {
          if ((lib == kPixman && !o.pixman) || (lib == kSDL && !o.sdl)) continue;
          // Captures by value, which copies the OpInfo behind the reference too, as the case runs
          // long after these loops have ended. A full name reads "Normal/Typical64/PixmanOver".
          benchmark::RegisterBenchmark((base + LibName(lib, o.op)).c_str(),
                                       [=](benchmark::State& st) { Run(st, lib, o.op, size, translucent); });
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Only stores the cases; the screen and sprites are built once the cases run.
  RegisterAll();
  Bench::RatioReporter reporter;
  return Bench::RunBenchmarks(argc, argv, reporter);
}
