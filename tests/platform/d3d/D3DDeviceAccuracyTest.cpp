// The device against a double-precision model of its pixel stage, and its
// coverage: shared edges drawn once, nothing written outside the target.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>

#include "platform/d3d/D3DFilteredRow.h"
#include "platform/d3d/D3DRaster.h"
#include "tests/platform/d3d/D3DDeviceFixture.h"

namespace d3dtest {
namespace {

using AccuracyTest = DeviceFixture;

struct Rgb {
  double r, g, b;
};

// Reads and writes the target pixels as 8-bit channels, as the device does.
struct TargetFormat {
  const char* name;
  DDPIXELFORMAT format;
  int bytes;
  int rBits, gBits, bBits, rShift, gShift, bShift;
};

const TargetFormat kTargets[] = {
    {"32", Target32(), 4, 8, 8, 8, 16, 8, 0},
    {"565", Target565(), 2, 5, 6, 5, 11, 5, 0},
    {"555", Target555(), 2, 5, 5, 5, 10, 5, 0},
};

int Expand(int v, int bits) { return bits == 8 ? v : (bits == 6 ? (v << 2 | v >> 4) : (v << 3 | v >> 2)); }

std::uint32_t ReadPixel(const std::vector<std::uint8_t>& bytes, const TargetFormat& t, int w, int x, int y) {
  std::uint32_t p = 0;
  std::memcpy(&p, bytes.data() + (static_cast<size_t>(y) * w + x) * t.bytes, static_cast<size_t>(t.bytes));
  return p;
}

int Channel(std::uint32_t p, int bits, int shift) { return static_cast<int>((p >> shift) & ((1u << bits) - 1)); }

struct TexFormat {
  const char* name;
  DDPIXELFORMAT format;
  int bytes;
};

const TexFormat kTextures[] = {
    {"none", {}, 0}, {"8888", Tex8888(), 4}, {"4444", Tex4444(), 2}, {"565", Tex565(), 2}, {"pal8", TexPal8(), 1}};

// The texel as 0xAARRGGBB from the texture's raw value.
std::uint32_t Decode(const TexFormat& f, std::uint32_t raw, const PALETTEENTRY* palette) {
  if (f.bytes == 4) return raw;
  if (f.bytes == 1) {
    const PALETTEENTRY& e = palette[raw];
    return std::uint32_t{e.peFlags} << 24 | std::uint32_t{e.peRed} << 16 | std::uint32_t{e.peGreen} << 8 | e.peBlue;
  }
  if (f.format.dwRGBAlphaBitMask == 0xF000)
    return ((raw >> 12) * 17) << 24 | (((raw >> 8) & 15) * 17) << 16 | (((raw >> 4) & 15) * 17) << 8 | (raw & 15) * 17;
  const std::uint32_t r = raw >> 11, g = (raw >> 5) & 63, b = raw & 31;
  return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

struct BlendPair {
  bool enabled;
  DWORD src, dest;
};
const BlendPair kBlends[] = {{false, D3DBLEND_ONE, D3DBLEND_ZERO},
                             {true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                             {true, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                             {true, D3DBLEND_ONE, D3DBLEND_ONE}};

// The stage's state for a blend pair, filter and combine modes.
D3DRasterState StateOf(const BlendPair& blend, bool linear, D3DRasterCombine colour = kD3DCombineModulate,
                       D3DRasterCombine alpha = kD3DCombineModulate) {
  D3DRasterState state;
  state.blend = blend.enabled;
  state.srcBlend = blend.src;
  state.destBlend = blend.dest;
  state.linear = linear;
  state.colour = colour;
  state.alpha = alpha;
  return state;
}

double Factor(DWORD kind, double alpha) {
  switch (kind) {
    case D3DBLEND_ONE: return 1.0;
    case D3DBLEND_SRCALPHA: return alpha / 255.0;
    case D3DBLEND_INVSRCALPHA: return 1.0 - alpha / 255.0;
    default: return 0.0;
  }
}

TEST_F(AccuracyTest, PixelsAreWithinOneOfADoubleModel) {
  constexpr int W = 48, H = 40, TW = 16, TH = 8;
  std::mt19937 random(1234);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  auto byte = [&] { return static_cast<std::uint32_t>(random() & 0xFF); };
  int compared = 0;
  for (const TargetFormat& tf : kTargets) {
    for (const TexFormat& xf : kTextures) {
      for (bool linear : {false, true}) {
        if (xf.bytes == 0 && linear) continue;
        SCOPED_TRACE(std::string(tf.name) + " texture " + xf.name + (linear ? " linear" : " point"));
        IDirectDrawSurface7* target = Target(W, H, tf.format);
        IDirect3DDevice7* device = Device(target);
        IDirectDrawSurface7* texture = nullptr;
        std::vector<std::uint8_t> texels;
        PALETTEENTRY palette[256];
        if (xf.bytes > 0) {
          texture = Texture(TW, TH, xf.format);
          texels.resize(static_cast<size_t>(TW) * TH * xf.bytes);
          for (auto& t : texels) t = static_cast<std::uint8_t>(byte());
          SetBytes(texture, texels);
          if (xf.bytes == 1) {
            for (auto& e : palette)
              e = {static_cast<BYTE>(byte()), static_cast<BYTE>(byte()), static_cast<BYTE>(byte()),
                   static_cast<BYTE>(byte())};
            IDirectDrawPalette* pal = nullptr;
            ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, palette, &pal, nullptr),
                      DD_OK);
            texture->SetPalette(pal);
            pal->Release();
          }
        }
        auto texel = [&](int x, int y) {
          x = std::clamp(x, 0, TW - 1);
          y = std::clamp(y, 0, TH - 1);
          std::uint32_t raw = 0;
          std::memcpy(&raw, texels.data() + (static_cast<size_t>(y) * TW + x) * xf.bytes,
                      static_cast<size_t>(xf.bytes));
          return Decode(xf, raw, palette);
        };
        ASSERT_EQ(device->BeginScene(), DD_OK);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
        device->SetTexture(0, texture);
        for (const BlendPair& blend : kBlends) {
          device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend.enabled);
          device->SetRenderState(D3DRENDERSTATE_SRCBLEND, blend.src);
          device->SetRenderState(D3DRENDERSTATE_DESTBLEND, blend.dest);
          for (int n = 0; n < 12; ++n) {
            std::vector<std::uint8_t> background(static_cast<size_t>(W) * H * tf.bytes);
            for (auto& b : background) b = static_cast<std::uint8_t>(byte());
            SetBytes(target, background);
            D3DTLVERTEX tri[3];
            // Every other triangle in one colour: white and constant colours take paths of their own.
            const DWORD shared = n % 3 == 0 ? 0xFFFFFFFFu : (byte() << 24 | byte() << 16 | byte() << 8 | byte());
            for (auto& v : tri)
              v = V(static_cast<float>(uniform(-4, W + 4)), static_cast<float>(uniform(-4, H + 4)),
                    n % 2 == 0 ? shared : (byte() << 24 | byte() << 16 | byte() << 8 | byte()),
                    static_cast<float>(uniform(-0.2, 1.2)), static_cast<float>(uniform(-0.2, 1.2)));
            ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, tri, 3, 0), DD_OK);
            const auto drawn = Bytes(target);
            const double area = (double{tri[1].sx} - tri[0].sx) * (double{tri[2].sy} - tri[0].sy) -
                                (double{tri[1].sy} - tri[0].sy) * (double{tri[2].sx} - tri[0].sx);
            // Slivers (an altitude below 3 pixels) are left out: their 16.16
            // gradients are steep, which the walk's fixed point cannot carry exactly.
            double longest = 0;
            for (int k = 0; k < 3; ++k)
              longest = std::max(longest, std::hypot(double{tri[(k + 1) % 3].sx} - tri[k].sx,
                                                     double{tri[(k + 1) % 3].sy} - tri[k].sy));
            if (std::fabs(area) < 3 * longest) continue;
            for (int y = 0; y < H; ++y) {
              for (int x = 0; x < W; ++x) {
                // Barycentric weights of the pixel centre; only pixels well
                // inside are compared (the edge rule is the walk's).
                auto edge = [&](const D3DTLVERTEX& p, const D3DTLVERTEX& q) {
                  return ((double{q.sx} - p.sx) * (y - double{p.sy}) - (double{q.sy} - p.sy) * (x - double{p.sx})) /
                         area;
                };
                const double w0 = edge(tri[1], tri[2]), w1 = edge(tri[2], tri[0]), w2 = edge(tri[0], tri[1]);
                const std::uint32_t before = ReadPixel(background, tf, W, x, y);
                const std::uint32_t after = ReadPixel(drawn, tf, W, x, y);
                if (w0 < -1e-3 || w1 < -1e-3 || w2 < -1e-3) {
                  if (w0 < -0.05 || w1 < -0.05 || w2 < -0.05) {
                    ASSERT_EQ(before, after) << x << "," << y;
                  }
                  continue;
                }
                if (w0 < 0.02 || w1 < 0.02 || w2 < 0.02) continue;
                auto lerp = [&](auto field) { return w0 * field(tri[0]) + w1 * field(tri[1]) + w2 * field(tri[2]); };
                auto channelOf = [&](int shift) {
                  return lerp([shift](const D3DTLVERTEX& v) { return static_cast<double>((v.color >> shift) & 255); });
                };
                double a = channelOf(24), r = channelOf(16), g = channelOf(8), b = channelOf(0);
                if (xf.bytes > 0) {
                  const double u = lerp([](const D3DTLVERTEX& v) { return double{v.tu}; }) * TW;
                  const double v = lerp([](const D3DTLVERTEX& v) { return double{v.tv}; }) * TH;
                  double t[4] = {0, 0, 0, 0};
                  if (!linear) {
                    const double fu = u - std::floor(u), fv = v - std::floor(v);
                    if (fu < 0.01 || fu > 0.99 || fv < 0.01 || fv > 0.99) continue;
                    const std::uint32_t c = texel(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
                    for (int k = 0; k < 4; ++k) t[k] = (c >> (24 - 8 * k)) & 255;
                  } else {
                    const double su = u - 0.5, sv = v - 0.5;
                    const int x0 = static_cast<int>(std::floor(su)), y0 = static_cast<int>(std::floor(sv));
                    const double fu = su - x0, fv = sv - y0;
                    const std::uint32_t c[4] = {texel(x0, y0), texel(x0 + 1, y0), texel(x0, y0 + 1),
                                                texel(x0 + 1, y0 + 1)};
                    const double wt[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
                    for (int k = 0; k < 4; ++k)
                      for (int q = 0; q < 4; ++q) t[k] += wt[q] * ((c[q] >> (24 - 8 * k)) & 255);
                  }
                  a = a * t[0] / 255;
                  r = r * t[1] / 255;
                  g = g * t[2] / 255;
                  b = b * t[3] / 255;
                }
                const Rgb dest{static_cast<double>(Expand(Channel(before, tf.rBits, tf.rShift), tf.rBits)),
                               static_cast<double>(Expand(Channel(before, tf.gBits, tf.gShift), tf.gBits)),
                               static_cast<double>(Expand(Channel(before, tf.bBits, tf.bShift), tf.bBits))};
                auto out = [&](double s, double d) {
                  const double v = blend.enabled ? s * Factor(blend.src, a) + d * Factor(blend.dest, a) : s;
                  return std::min(v, 255.0);
                };
                const double model[3] = {out(r, dest.r), out(g, dest.g), out(b, dest.b)};
                const int bits[3] = {tf.rBits, tf.gBits, tf.bBits}, shifts[3] = {tf.rShift, tf.gShift, tf.bShift};
                for (int k = 0; k < 3; ++k) {
                  const double expected = model[k] * ((1 << bits[k]) - 1) / 255.0;
                  const int got = Channel(after, bits[k], shifts[k]);
                  ASSERT_LE(std::fabs(got - expected), 1.0 + 1e-9)
                      << "pixel " << x << "," << y << " channel " << k << " model " << expected;
                }
                ++compared;
              }
            }
          }
        }
        device->EndScene();
      }
    }
  }
  EXPECT_GT(compared, 10000);
}

// A mesh of strips and of fans over a target: with additive blending of 1,
// every pixel in the covered area is drawn exactly once.
TEST_F(AccuracyTest, FansAndStripsDrawEveryPixelOnce) {
  constexpr int W = 64, H = 48;
  std::mt19937 random(99);
  auto jitter = [&] { return static_cast<float>(std::uniform_real_distribution<double>(-0.45, 0.45)(random) * 8); };
  for (bool clipped : {false, true}) {
    IDirectDrawSurface7* target = Target(W, H, Target32());
    IDirect3DDevice7* device = Device(target);
    ASSERT_EQ(device->BeginScene(), DD_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    // Grid points 8 apart, jittered inside; the outer ring sits on (or, clipped,
    // well past) the target's border.
    const float margin = clipped ? 20.0f : 0.0f;
    constexpr int kCols = W / 8 + 1, kRows = H / 8 + 1;
    float gx[kRows][kCols], gy[kRows][kCols];
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const bool border = r == 0 || c == 0 || r == kRows - 1 || c == kCols - 1;
        gx[r][c] = c * 8.0f - 0.5f + (border ? 0.0f : jitter());
        gy[r][c] = r * 8.0f - 0.5f + (border ? 0.0f : jitter());
        if (c == 0) gx[r][c] -= margin;
        if (r == 0) gy[r][c] -= margin;
        if (c == kCols - 1) gx[r][c] += margin;
        if (r == kRows - 1) gy[r][c] += margin;
      }
    // Top half as strips, bottom half as fans around each cell's centre.
    for (int r = 0; r + 1 < kRows; ++r) {
      if (r < kRows / 2) {
        std::vector<D3DTLVERTEX> strip;
        for (int c = 0; c < kCols; ++c) {
          strip.push_back(V(gx[r][c], gy[r][c], 0xFF010101));
          strip.push_back(V(gx[r + 1][c], gy[r + 1][c], 0xFF010101));
        }
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, strip.data(),
                                        static_cast<DWORD>(strip.size()), 0),
                  DD_OK);
        continue;
      }
      for (int c = 0; c + 1 < kCols; ++c) {
        const float cx = (gx[r][c] + gx[r][c + 1] + gx[r + 1][c] + gx[r + 1][c + 1]) / 4;
        const float cy = (gy[r][c] + gy[r][c + 1] + gy[r + 1][c] + gy[r + 1][c + 1]) / 4;
        D3DTLVERTEX fan[6] = {V(cx, cy, 0xFF010101),
                              V(gx[r][c], gy[r][c], 0xFF010101),
                              V(gx[r][c + 1], gy[r][c + 1], 0xFF010101),
                              V(gx[r + 1][c + 1], gy[r + 1][c + 1], 0xFF010101),
                              V(gx[r + 1][c], gy[r + 1][c], 0xFF010101),
                              V(gx[r][c], gy[r][c], 0xFF010101)};
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, fan, 6, 0), DD_OK);
      }
    }
    device->EndScene();
    const auto bytes = Bytes(target);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        std::uint32_t p;
        std::memcpy(&p, bytes.data() + (static_cast<size_t>(y) * W + x) * 4, 4);
        ASSERT_EQ(p, 0xFF010101u) << (clipped ? "clipped " : "") << x << "," << y;
      }
  }
}

// Positions that are not numbers, infinite or huge draw nothing outside the
// viewport (and nothing past the buffer: the sanitizers watch).
TEST_F(AccuracyTest, WildCoordinatesStayInsideTheViewport) {
  constexpr int W = 32, H = 24;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float values[] = {nan, inf, -inf, 1e30f, -1e30f, 3e9f, -3e9f, 16.0f, 5.0f};
  for (const TargetFormat& tf : kTargets) {
    SCOPED_TRACE(tf.name);
    IDirectDrawSurface7* target = Target(W, H, tf.format);
    IDirect3DDevice7* device = Device(target);
    D3DVIEWPORT7 viewport{4, 3, 20, 15, 0, 1};
    device->SetViewport(&viewport);
    ASSERT_EQ(device->BeginScene(), DD_OK);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    const auto before = Bytes(target);
    IDirectDrawSurface7* texture = Texture(8, 8, Tex8888());
    for (int i = 0; i < 9 * 9 * 9; ++i) {
      const float a = values[i % 9], b = values[(i / 9) % 9], c = values[(i / 81) % 9];
      D3DTLVERTEX tri[4] = {V(a, b, 0xFFFFFFFF, a, c), V(c, 10, 0xFFFFFFFF, 1e30f, 0), V(10, a, 0xFFFFFFFF, 0, b),
                            V(b, c, 0xFFFFFFFF, c, a)};
      device->SetTexture(0, (i & 1) ? texture : nullptr);
      for (D3DPRIMITIVETYPE type : {D3DPT_TRIANGLESTRIP, D3DPT_LINESTRIP, D3DPT_POINTLIST})
        ASSERT_EQ(device->DrawPrimitive(type, D3DFVF_TLVERTEX, tri, 4, 0), DD_OK);
    }
    device->EndScene();
    const auto after = Bytes(target);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (x < 4 || x >= 24 || y < 3 || y >= 18) {
          ASSERT_EQ(ReadPixel(before, tf, W, x, y), ReadPixel(after, tf, W, x, y)) << x << "," << y;
        }
  }
}

}  // namespace
}  // namespace d3dtest

namespace d3dtest {
namespace {

// An unturned, unscaled sprite quad takes a row copy; its pixels are the
// walk's (the same quad as a triangle list), for every target, texture
// format, blend pair and colour, also when it is clipped.
TEST_F(AccuracyTest, OneToOneQuadsMatchTheWalk) {
  constexpr int W = 40, H = 30;
  std::mt19937 random(7);
  for (const TargetFormat& tf : kTargets)
    for (const TexFormat& xf : kTextures) {
      if (xf.bytes == 0 || xf.bytes == 1) continue;
      IDirectDrawSurface7* texture = Texture(16, 16, xf.format);
      std::vector<std::uint8_t> texels(16 * 16 * xf.bytes);
      for (auto& t : texels) t = static_cast<std::uint8_t>(random());
      for (int i = 0; i < 16 * 16 * xf.bytes; i += 4 * xf.bytes) texels[i + xf.bytes - 1] = 0xFF;  // some opaque
      // Every fourth row opaque and the one after it transparent: runs of
      // either, as the pictures have.
      for (int y = 0; y < 16; y += 4)
        for (int x = 0; x < 16; ++x) {
          std::uint8_t& opaque = texels[static_cast<size_t>((y * 16 + x) * xf.bytes + xf.bytes - 1)];
          std::uint8_t& clear = texels[static_cast<size_t>(((y + 1) * 16 + x) * xf.bytes + xf.bytes - 1)];
          opaque = xf.bytes == 4 ? 0xFF : (opaque | 0xF0);
          clear = xf.bytes == 4 ? 0x00 : (clear & 0x0F);
        }
      SetBytes(texture, texels);
      for (const BlendPair& blend : kBlends)
        for (DWORD colour : {0xFFFFFFFFu, 0x80FF8040u})
          for (float x0 : {3.5f, -4.5f, 30.5f}) {
            SCOPED_TRACE(std::string(tf.name) + " " + xf.name);
            std::vector<std::uint8_t> background(static_cast<size_t>(W) * H * tf.bytes);
            for (auto& b : background) b = static_cast<std::uint8_t>(random());
            std::vector<std::uint8_t> results[2];
            for (int pass = 0; pass < 2; ++pass) {
              IDirectDrawSurface7* target = Target(W, H, tf.format);
              SetBytes(target, background);
              IDirect3DDevice7* device = Device(target);
              device->BeginScene();
              device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
              device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
              device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend.enabled);
              device->SetRenderState(D3DRENDERSTATE_SRCBLEND, blend.src);
              device->SetRenderState(D3DRENDERSTATE_DESTBLEND, blend.dest);
              device->SetTexture(0, texture);
              const float y0 = 2.5f, w = 12, h = 10, u0 = 2.0f / 16, v0 = 3.0f / 16;
              const D3DTLVERTEX a = V(x0, y0, colour, u0, v0), b = V(x0, y0 + h, colour, u0, v0 + h / 16);
              const D3DTLVERTEX c = V(x0 + w, y0, colour, u0 + w / 16, v0),
                                d = V(x0 + w, y0 + h, colour, u0 + w / 16, v0 + h / 16);
              if (pass == 0) {
                D3DTLVERTEX strip[4] = {a, b, c, d};
                device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, strip, 4, 0);
              } else {
                D3DTLVERTEX list[6] = {a, b, c, c, b, d};
                device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, list, 6, 0);
              }
              device->EndScene();
              results[pass] = Bytes(target);
            }
            ASSERT_EQ(results[0], results[1]) << "x0 " << x0 << " colour " << std::hex << colour;
            ASSERT_NE(results[0], background);
          }
    }
}

// The quad a b c / c b d drawn onto copies of the background (W pixels a
// row, clipped a little inside it): first as the device draws it (with
// 128-bit lanes only, if narrow), then with every pixel through the general
// pixel stage.
std::array<std::vector<BYTE>, 2> DrawBothWays(const std::vector<BYTE>& background, D3DRasterTargetFormat format, int W,
                                              const D3DRasterTexture& texture, D3DRasterState state,
                                              const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c,
                                              const D3DTLVERTEX& d, bool narrow = false) {
  const int bytes = format == kD3DTarget32 ? 4 : 2;
  const int H = static_cast<int>(background.size()) / (W * bytes);
  std::array<std::vector<BYTE>, 2> results = {background, background};
  for (int pass = 0; pass < 2; ++pass) {
    D3DRasterTarget target;
    target.bits = results[pass].data();
    target.pitch = W * bytes;
    target.format = format;
    target.clip = {2, 1, W - 3, H - 2};
    state.pixelByPixel = pass == 1;
    state.narrowLanes = narrow;
    D3DRasterTriangle(target, &texture, state, a, b, c);
    D3DRasterTriangle(target, &texture, state, c, b, d);
  }
  return results;
}

// Which texels of a row TexelRuns leaves random, and which it makes clear or opaque.
enum TexelRun { kMixedRun, kClearRun, kOpaqueRun };

// Random texels of a TW x TH texture in runs along each row, runOf(x, y)
// giving each texel's run: the alpha of 8888 and 4444 texels set to none or
// whole, with paletteRuns a clear paletted texel taken as entry 0.
template <class RunOf>
std::vector<BYTE> TexelRuns(D3DRasterTextureFormat format, int TW, int TH, std::mt19937& random, RunOf runOf,
                            bool paletteRuns = false) {
  const int texelBytes = format == kD3DTex8888 ? 4 : (format == kD3DTexPal8 ? 1 : 2);
  std::vector<BYTE> texels(static_cast<size_t>(TW) * TH * texelBytes);
  for (auto& t : texels) t = static_cast<BYTE>(random());
  for (int y = 0; y < TH; ++y)
    for (int x = 0; x < TW; ++x) {
      const TexelRun run = runOf(x, y);
      if (run == kMixedRun) continue;
      BYTE* t = &texels[(static_cast<size_t>(y) * TW + x) * texelBytes];
      if (format == kD3DTex8888) t[3] = run == kOpaqueRun ? 0xFF : 0;
      if (format == kD3DTex4444) t[1] = static_cast<BYTE>((t[1] & 0x0F) | (run == kOpaqueRun ? 0xF0 : 0));
      if (paletteRuns && format == kD3DTexPal8 && run == kClearRun) t[0] = 0;
    }
  return texels;
}

// Where the CPU has wider lanes, the 128-bit paths are held to the stage as well.
std::vector<bool> LaneWidths() {
  if (D3DHasWideLanes()) return {false, true};
  return {false};
}

// A texture over texels (TW a row) with a random palette for the paletted
// format, one of whose entries are opaque at random.
D3DRasterTexture TextureOver(const std::vector<BYTE>& texels, D3DRasterTextureFormat format, int TW, int TH,
                             std::mt19937& random) {
  const int texelBytes = format == kD3DTex8888 ? 4 : (format == kD3DTexPal8 ? 1 : 2);
  D3DRasterTexture texture;
  texture.bits = texels.data();
  texture.pitch = TW * texelBytes;
  texture.width = TW;
  texture.height = TH;
  texture.format = format;
  for (auto& entry : texture.palette) entry = static_cast<std::uint32_t>(random()) | ((random() & 1) ? 0xFF000000u : 0);
  return texture;
}

// A filtered quad in one colour that is moved by any fraction of a pixel,
// scaled or not, is drawn span by span with each texel column weighted once.
// Every pixel must be the general pixel stage's: for each target and texture
// format, blend pair and colour, clipped by the viewport's edges, sampled
// past the texture's edges.
TEST_F(AccuracyTest, FilteredUnturnedQuadsMatchThePixelStage) {
  constexpr int W = 48, H = 36, TW = 16, TH = 12;
  std::mt19937 random(11);
  struct Place {
    float x, y, slant;  // slant: texels of v added at the right edge
  };
  const Place places[] = {{4.25f, 3.75f, 0},       {4.5f, 3.5f, 0},       {4.0f, 3.0f, 0},
                          {5.37f, 4.1f, 0},        {6.9f, 2.63f, 0},      {-6.3f, -5.55f, 0},
                          {38.2f, 27.7f, 0},       {13.5f, 4.999f, 0},    {4.25f, 3.75f, 0.003f},
                          {5.37f, 4.1f, -0.0045f}, {6.9f, 2.63f, 0.011f}, {-6.3f, -5.55f, -0.002f}};
  const float scales[] = {1.0f, 1.5f, 0.75f};
  const D3DRasterTargetFormat targets[] = {kD3DTarget32, kD3DTarget565, kD3DTarget555};
  const D3DRasterTextureFormat textures[] = {kD3DTex8888, kD3DTex4444, kD3DTex565, kD3DTexPal8};
  const BlendPair blends[] = {
      kBlends[0], kBlends[1], kBlends[2], kBlends[3], {true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA}};
  struct Combine {
    D3DRasterCombine colour, alpha;
  };
  const Combine combines[] = {{kD3DCombineModulate, kD3DCombineModulate},
                              {kD3DCombineTexture, kD3DCombineModulate},
                              {kD3DCombineModulate, kD3DCombineDiffuse},
                              {kD3DCombineTexture, kD3DCombineTexture}};
  // Where the texels are opaque and where wholly transparent: at random, nowhere,
  // or in tiles, rows and columns side by side, the quad's edges among them.
  enum Pattern { kRandomAlpha, kClear, kTiles, kStripes };
  for (D3DRasterTextureFormat format : textures)
    for (Pattern pattern : {kRandomAlpha, kClear, kTiles, kStripes}) {
      if (format == kD3DTex565 && pattern != kRandomAlpha) continue;  // no alpha
      const int texelBytes = format == kD3DTex8888 ? 4 : (format == kD3DTexPal8 ? 1 : 2);
      std::vector<BYTE> texels(static_cast<size_t>(TW) * TH * texelBytes);
      for (auto& t : texels) t = static_cast<BYTE>(random());
      D3DRasterTexture texture = TextureOver(texels, format, TW, TH, random);
      if (pattern == kRandomAlpha) {
        for (size_t i = 0; i < texels.size(); i += 3 * static_cast<size_t>(texelBytes))
          texels[i + static_cast<size_t>(texelBytes) - 1] |= 0xF0;  // some opaque
      } else {
        for (int i = 0; i < 256; ++i)
          texture.palette[i] = (texture.palette[i] & 0xFFFFFFu) | ((i & 1) ? 0xFF000000u : 0);
        for (int y = 0; y < TH; ++y)
          for (int x = 0; x < TW; ++x) {
            const bool opaque = pattern == kTiles ? ((x / 4 + y / 3) & 1) == 0
                                : pattern == kStripes
                                    ? !(y == 3 || y == 4 || y == TH - 1 || (x >= 5 && x < 8) || x == 0)
                                    : false;
            BYTE* t = &texels[(static_cast<size_t>(y) * TW + x) * texelBytes];
            if (format == kD3DTex8888) t[3] = opaque ? 0xFF : 0;
            if (format == kD3DTex4444) t[1] = static_cast<BYTE>((t[1] & 0x0F) | (opaque ? 0xF0 : 0));
            if (format == kD3DTexPal8) t[0] = static_cast<BYTE>((t[0] & 0xFE) | (opaque ? 1 : 0));
          }
      }
      for (D3DRasterTargetFormat targetFormat : targets) {
        const int bytes = targetFormat == kD3DTarget32 ? 4 : 2;
        std::vector<BYTE> background(static_cast<size_t>(W) * H * bytes);
        for (auto& b : background) b = static_cast<BYTE>(random());
        for (const BlendPair& blend : blends)
          for (DWORD colour : {0xFFFFFFFFu, 0x80FF8040u, 0xFF20C0FFu, 0x00FFFFFFu, 0x80FFFFFFu, 0xC001FE7Fu})
            for (const Combine& combine : combines)
              for (const Place& place : places)
                for (float scale : scales)
                  for (bool narrow : LaneWidths()) {
                    const D3DRasterState state = StateOf(blend, true, combine.colour, combine.alpha);
                    // The quad reaches a texel and a half past each of the texture's edges.
                    const float w = (TW + 3) * scale, h = (TH + 3) * scale;
                    const float u0 = -1.5f / TW, v0 = -1.5f / TH, u1 = (TW + 1.5f) / TW, v1 = (TH + 1.5f) / TH;
                    const D3DTLVERTEX a = V(place.x, place.y, colour, u0, v0),
                                      b = V(place.x, place.y + h, colour, u0, v1);
                    // A slant of a few thousandths of a texel in v across the quad
                    // makes v step along each row, a little or too much for runs.
                    const float slant = place.slant / TH;
                    const D3DTLVERTEX c = V(place.x + w, place.y, colour, u1, v0 + slant),
                                      d = V(place.x + w, place.y + h, colour, u1, v1 + slant);
                    const auto results = DrawBothWays(background, targetFormat, W, texture, state, a, b, c, d, narrow);
                    std::ostringstream where;
                    where << (narrow ? "narrow " : "") << "target " << targetFormat << " texture " << format
                          << " pattern " << pattern << " blend " << blend.src << "/" << blend.dest << " colour "
                          << std::hex << colour << std::dec << " combine " << combine.colour << "/" << combine.alpha
                          << " at " << place.x << "," << place.y << " slant " << place.slant << " scale " << scale;
                    ASSERT_EQ(results[0], results[1]) << where.str();
                    if (((colour >> 24) != 0 || !blend.enabled) && pattern != kClear) {
                      ASSERT_NE(results[0], background) << where.str();
                    }
                  }
      }
    }
}

// Where a long filtered row is placed: texels of u and of v added at the right edge.
struct LongRowPlace {
  float x, y, stretch, slant;
};

// Long filtered rows of a TW x 8 texture, one texel per pixel, at each
// place, for every texture format, blend pair, colour and alpha combination,
// drawn both ways onto a 32-bit target 200 pixels wide: each pixel must be the general stage's.
template <std::size_t N>
void CheckLongFilteredRows(int TW, const LongRowPlace (&places)[N], std::uint32_t seed) {
  constexpr int W = 200, H = 14, TH = 8;
  std::mt19937 random(seed);
  const D3DRasterTextureFormat textures[] = {kD3DTex8888, kD3DTex4444, kD3DTex565, kD3DTexPal8};
  const BlendPair blends[] = {kBlends[0], kBlends[1], kBlends[2]};
  struct Combine {
    D3DRasterCombine colour, alpha;
  };
  const Combine combines[] = {{kD3DCombineModulate, kD3DCombineModulate},
                              {kD3DCombineModulate, kD3DCombineTexture},
                              {kD3DCombineModulate, kD3DCombineDiffuse}};
  std::vector<BYTE> background(static_cast<size_t>(W) * H * 4);
  for (auto& b : background) b = static_cast<BYTE>(random());
  for (D3DRasterTextureFormat format : textures) {
    // Runs of opaque, clear and mixed texels across each row.
    const std::vector<BYTE> texels = TexelRuns(format, TW, TH, random, [](int x, int y) {
      const int run = (x / 7 + y / 3) % 3;
      return run == 0 ? kOpaqueRun : (run == 1 ? kClearRun : kMixedRun);
    });
    D3DRasterTexture texture = TextureOver(texels, format, TW, TH, random);
    for (const BlendPair& blend : blends)
      for (DWORD colour : {0xFFFFFFFFu, 0x80FFFFFFu, 0xC0FF8040u, 0x00FFFFFFu})
        for (const Combine& combine : combines)
          for (const LongRowPlace& place : places)
            for (bool narrow : LaneWidths()) {
              const D3DRasterState state = StateOf(blend, true, combine.colour, combine.alpha);
              const float u1 = 1 + place.stretch / TW, slant = place.slant / TH;
              const D3DTLVERTEX a = V(place.x, place.y, colour, 0, 0), b = V(place.x, place.y + TH, colour, 0, 1);
              const D3DTLVERTEX c = V(place.x + TW, place.y, colour, u1, slant),
                                d = V(place.x + TW, place.y + TH, colour, u1, 1 + slant);
              const auto results = DrawBothWays(background, kD3DTarget32, W, texture, state, a, b, c, d, narrow);
              ASSERT_EQ(results[0], results[1])
                  << (narrow ? "narrow " : "") << "width " << TW << " texture " << format << " blend " << blend.src
                  << "/" << blend.dest << " colour " << std::hex << colour << std::dec << " combine " << combine.colour
                  << "/" << combine.alpha << " at " << place.x << "," << place.y << " stretch " << place.stretch
                  << " slant " << place.slant;
              if ((colour >> 24) != 0 || !blend.enabled) {
                ASSERT_NE(results[0], background);
              }
            }
  }
}

// Sprites moved by fractions of a pixel at about one texel per pixel (the
// comics' layers), in rows long enough that the device reads texture rows
// in place and widens 5-6-5 texels many at a time: each pixel must be the
// general stage's, with v still or drifting, u's step a little off one texel
// or not, and rows ending inside the texture, at its edges and past them.
TEST_F(AccuracyTest, LongFilteredRowsMatchThePixelStage) {
  const LongRowPlace places[] = {
      {3.3f, 2.7f, 0, 0},           {3.3f, 2.7f, 0.0007f, 0},       {12.61f, 1.2f, -0.0009f, 0.0031f},
      {-20.45f, 3.9f, 0, -0.0012f}, {40.1f, 2.55f, 0.0004f, 0.02f}, {5.0f, 2.0f, 0, 0}};
  CheckLongFilteredRows(150, places, 17);
}

// The same at whole pixels across and moved down by a fraction (the
// comics' backgrounds and layers), on a texture whose width makes u's step
// one texel exactly or nearly: the rows where u stays within a sixteenth of
// the texel centres weigh the texture rows only, and those where it leaves
// them partway or starts off them weigh both columns.
TEST_F(AccuracyTest, LongFilteredRowsAtWholePixelsAcrossMatchThePixelStage) {
  // Pixel centres lie on whole coordinates: a sprite at whole pixels across has x at a half.
  const LongRowPlace places[] = {
      {6.5f, 2.35f, 0, 0},     {-9.5f, 3.8f, 0, 0.004f}, {6.5f, 1.6f, 0.0001f, 0},       {6.5f, 1.6f, -0.0001f, 0.002f},
      {29.5f, 2.9f, 0.05f, 0}, {6.5f, 2.0f, 0, 0.003f},  {10.5f, 2.5f, -0.02f, -0.001f}, {7.0f, 2.35f, 0, 0}};
  CheckLongFilteredRows(128, places, 23);
}

// Point-sampled coloured sprites (the effects' particles), scaled and
// slightly turned, across long rows: four pixels are drawn at a time, four
// clear texels skipped at once, the rest pixel by pixel; texels are read
// unclamped where the whole span is inside the texture (a texture without
// alpha gives its shares from tables kept for the colour). Every pixel must
// be the stage's, over runs of clear, opaque and mixed texels, at every
// position of a run within the four, the sprite inside the texture's edges
// or over them.
TEST_F(AccuracyTest, LongPointSpansMatchThePixelStage) {
  constexpr int W = 200, H = 14, TW = 61, TH = 8;
  std::mt19937 random(19);
  struct Place {
    float x, y, scale, slant;  // texels of v added at the right edge
  };
  const Place places[] = {{3.3f, 2.7f, 3.1f, 0},
                          {12.61f, 1.2f, 2.05f, 0},
                          {-20.45f, 3.9f, 1.0f, 0},
                          {5.0f, 2.0f, 0.9f, 0.03f},
                          {40.1f, 2.55f, 2.7f, -0.4f}};
  const D3DRasterTextureFormat textures[] = {kD3DTex8888, kD3DTex4444, kD3DTexPal8, kD3DTex565};
  std::vector<BYTE> background(static_cast<size_t>(W) * H * 4);
  for (auto& b : background) b = static_cast<BYTE>(random());
  for (D3DRasterTextureFormat format : textures) {
    // Runs of clear (of lengths that fall across the fours), opaque and mixed
    // texels; a clear paletted texel is entry 0, made clear below.
    const std::vector<BYTE> texels = TexelRuns(
        format, TW, TH, random,
        [](int x, int y) {
          const int run = (x / (5 + y % 3)) % 3;
          return run == 0 ? kClearRun : (run == 1 ? kOpaqueRun : kMixedRun);
        },
        true);
    D3DRasterTexture texture = TextureOver(texels, format, TW, TH, random);
    texture.palette[0] = 0;
    for (const BlendPair& blend : {kBlends[1], kBlends[2]})
      for (DWORD colour : {0xFFFFFFFFu, 0x80FF8040u, 0xFE20C0FFu, 0x03FFFFFFu})
        for (const Place& place : places)
          for (bool narrow : LaneWidths()) {
            const D3DRasterState state = StateOf(blend, false);
            const float w = TW * place.scale * 0.8f, slant = place.slant / TH;
            const D3DTLVERTEX a = V(place.x, place.y, colour, 0, 0), b = V(place.x, place.y + TH, colour, 0, 1);
            const D3DTLVERTEX c = V(place.x + w, place.y, colour, 1, slant),
                              d = V(place.x + w, place.y + TH, colour, 1, 1 + slant);
            const auto results = DrawBothWays(background, kD3DTarget32, W, texture, state, a, b, c, d, narrow);
            ASSERT_EQ(results[0], results[1])
                << (narrow ? "narrow " : "") << "texture " << format << " blend " << blend.src << "/" << blend.dest
                << " colour " << std::hex << colour << std::dec << " at " << place.x << "," << place.y << " scale "
                << place.scale << " slant " << place.slant;
            ASSERT_NE(results[0], background);
          }
  }
}

// A translucent shade over every destination value of each channel, for
// alphas across the range: the blended fill's lanes (four pixels at a time,
// or eight where the CPU has wider lanes) round as the stage does where the
// sums fall just below or on a multiple of 255.
TEST_F(AccuracyTest, BlendedFillsMatchThePixelStageForEveryDestination) {
  constexpr int W = 262, H = 8;
  std::mt19937 random(23);
  const D3DRasterTexture none;
  for (D3DRasterTargetFormat format : {kD3DTarget32, kD3DTarget565, kD3DTarget555}) {
    const int bytes = format == kD3DTarget32 ? 4 : 2;
    std::vector<BYTE> background(static_cast<size_t>(W) * H * bytes);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // Each row steps through every value of each byte, shifted per row.
        BYTE* p = &background[(static_cast<size_t>(y) * W + x) * bytes];
        for (int i = 0; i < bytes; ++i) p[i] = static_cast<BYTE>(x * (2 * i + 1) + y * 37);
      }
    for (const BlendPair& blend : {kBlends[1], kBlends[2], kBlends[3]})
      for (int step = 0; step < 24; ++step) {
        const std::uint32_t alpha = step < 18 ? static_cast<std::uint32_t>(step * 15) : random() & 255u;
        const DWORD colour = alpha << 24 | (static_cast<std::uint32_t>(random()) & 0xFFFFFFu);
        const D3DTLVERTEX a = V(-1, -1, colour), b = V(-1, H + 1, colour);
        const D3DTLVERTEX c = V(W + 1, -1, colour), d = V(W + 1, H + 1, colour);
        for (bool narrow : LaneWidths()) {
          const auto results = DrawBothWays(background, format, W, none, StateOf(blend, false), a, b, c, d, narrow);
          ASSERT_EQ(results[0], results[1]) << (narrow ? "narrow " : "") << "target " << format << " blend "
                                            << blend.src << "/" << blend.dest << " colour " << std::hex << colour;
        }
      }
  }
}

// Untextured quads in one colour (the letterbox bars, fades), turned or
// not, over the clip's edges: those that cover what is under them are filled
// span by span, the rest go through the stage; both must be the stage's.
TEST_F(AccuracyTest, FilledQuadsMatchThePixelStage) {
  constexpr int W = 48, H = 36;
  std::mt19937 random(19);
  const D3DRasterTexture none;
  const BlendPair blends[] = {kBlends[0],
                              kBlends[1],
                              kBlends[2],
                              kBlends[3],
                              {true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
                              {true, D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR}};
  for (D3DRasterTargetFormat format : {kD3DTarget32, kD3DTarget565, kD3DTarget555}) {
    std::vector<BYTE> background(static_cast<size_t>(W) * H * (format == kD3DTarget32 ? 4 : 2));
    for (auto& b : background) b = static_cast<BYTE>(random());
    for (const BlendPair& blend : blends)
      for (DWORD colour : {0xFF20C0FFu, 0xFF000000u, 0x80FF8040u, 0x00FFFFFFu, 0x01FFFFFFu, 0xFE0080FFu, 0x60000000u})
        for (float angle : {0.0f, 0.4f, 2.2f})
          for (const auto& [x, y] : {std::pair{23.4f, 17.6f}, std::pair{2.2f, 1.1f}, std::pair{44.6f, 30.45f}}) {
            const float cs = std::cos(angle) * 14, sn = std::sin(angle) * 9;
            const D3DTLVERTEX a = V(x - cs + sn, y - sn - cs, colour), b = V(x - cs - sn, y - sn + cs, colour);
            const D3DTLVERTEX c = V(x + cs + sn, y + sn - cs, colour), d = V(x + cs - sn, y + sn + cs, colour);
            const auto results = DrawBothWays(background, format, W, none, StateOf(blend, false), a, b, c, d);
            ASSERT_EQ(results[0], results[1])
                << "target " << format << " blend " << blend.src << "/" << blend.dest << " colour " << std::hex
                << colour << std::dec << " angle " << angle << " at " << x << "," << y;
          }
  }
}

// A sprite drawn one texel to one pixel (unscaled, unturned, at whole
// pixels) takes rows of its own, filtered or not; each must come out byte
// for byte as the general pixel stage draws the quad's two triangles, for
// every target and texture format (a palette among them), blend pair,
// colour and filter, clipped by the viewport's edges. The texture has opaque and transparent runs as the
// pictures have, and partly transparent texels between.
TEST_F(AccuracyTest, OneToOneQuadsMatchThePixelStage) {
  constexpr int W = 48, H = 36, TW = 32, TH = 16;  // texel edges exact in float
  std::mt19937 random(23);
  const D3DRasterTargetFormat targets[] = {kD3DTarget32, kD3DTarget565, kD3DTarget555};
  const D3DRasterTextureFormat textures[] = {kD3DTex8888, kD3DTex4444, kD3DTex565, kD3DTexPal8};
  const BlendPair blends[] = {
      kBlends[0], kBlends[1], kBlends[2], kBlends[3], {true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA}};
  const DWORD colours[] = {0xFFFFFFFFu, 0x80FF8040u, 0xFF20C0FFu, 0x00FFFFFFu};
  // Top-left corners: inside, over each edge of the clip (2, 1, W - 3, H - 2).
  const std::pair<int, int> places[] = {{5, 4}, {-6, 10}, {38, 3}, {12, -7}, {20, 28}};
  int changed = 0, cases = 0;
  for (D3DRasterTextureFormat format : textures) {
    const int texelBytes = format == kD3DTex8888 ? 4 : (format == kD3DTexPal8 ? 1 : 2);
    std::vector<BYTE> texels(static_cast<size_t>(TW) * TH * texelBytes);
    for (int y = 0; y < TH; ++y)
      for (int x = 0; x < TW; ++x) {
        BYTE* t = &texels[(static_cast<size_t>(y) * TW + x) * texelBytes];
        for (int i = 0; i < texelBytes; ++i) t[i] = static_cast<BYTE>(random());
        // Rows of four: opaque, transparent, random, random.
        const int kind = y % 4;
        if (format == kD3DTexPal8) {
          if (kind < 2) t[0] = static_cast<BYTE>((t[0] & 0xFC) | kind);
        } else if (kind < 2 && format != kD3DTex565) {
          BYTE& alpha = t[texelBytes - 1];
          alpha = kind == 0 ? (texelBytes == 4 ? 0xFF : (alpha | 0xF0)) : (texelBytes == 4 ? 0x00 : (alpha & 0x0F));
        }
      }
    D3DRasterTexture texture = TextureOver(texels, format, TW, TH, random);
    // Palette entries by their low bits: 0 opaque, 1 transparent, else any alpha.
    for (int i = 0; i < 256; ++i) {
      std::uint32_t& e = texture.palette[i];
      e = (i & 3) == 0 ? (e | 0xFF000000u) : (i & 3) == 1 ? (e & 0x00FFFFFFu) : (e & 0x00FFFFFFu) | (random() << 24);
    }
    for (D3DRasterTargetFormat targetFormat : targets) {
      const int bytes = targetFormat == kD3DTarget32 ? 4 : 2;
      std::vector<BYTE> background(static_cast<size_t>(W) * H * bytes);
      for (auto& b : background) b = static_cast<BYTE>(random());
      for (const BlendPair& blend : blends)
        for (DWORD colour : colours)
          for (bool linear : {false, true})
            // Moved by a little (the filter's weights drop the first, not the second).
            for (float shift : {0.0f, -1.0f / 8192, 1.0f / 8192, -1.0f / 64})
              for (const auto& [x, y] : places)
                // Narrow and wide rows, long enough for whole eights and a rest.
                for (bool narrow : LaneWidths())
                  for (int w : {15, 27}) {
                    // A part of the texture (from texel 3, 2 on), pixel edges on texel edges.
                    const int h = 12, u = 3, v = 2;
                    const float x0 = x - 0.5f + shift, y0 = y - 0.5f + shift;
                    const float u0 = static_cast<float>(u) / TW, v0 = static_cast<float>(v) / TH;
                    const float u1 = static_cast<float>(u + w) / TW, v1 = static_cast<float>(v + h) / TH;
                    const D3DTLVERTEX a = V(x0, y0, colour, u0, v0), b = V(x0, y0 + h, colour, u0, v1);
                    const D3DTLVERTEX c = V(x0 + w, y0, colour, u1, v0), d = V(x0 + w, y0 + h, colour, u1, v1);
                    std::array<std::vector<BYTE>, 2> results = {background, background};
                    for (int pass = 0; pass < 2; ++pass) {
                      D3DRasterTarget target;
                      target.bits = results[pass].data();
                      target.pitch = W * bytes;
                      target.format = targetFormat;
                      target.clip = {2, 1, W - 3, H - 2};
                      D3DRasterState state = StateOf(blend, linear);
                      state.pixelByPixel = pass == 1;
                      state.narrowLanes = narrow;
                      const D3DTLVERTEX strip[4] = {a, b, c, d};
                      if (pass == 1 || linear || !D3DRasterQuad(target, &texture, state, strip)) {
                        ASSERT_TRUE(pass == 1 || linear || shift != 0) << "the quad was not taken as one to one";
                        D3DRasterTriangle(target, &texture, state, a, b, c);
                        D3DRasterTriangle(target, &texture, state, c, b, d);
                      }
                    }
                    ASSERT_EQ(results[0], results[1])
                        << "target " << targetFormat << " texture " << format << " blend " << blend.src << "/"
                        << blend.dest << " colour " << std::hex << colour << std::dec << (linear ? " linear" : " point")
                        << " moved by " << shift << " at " << x << "," << y << " width " << w
                        << (narrow ? " narrow" : "");
                    ++cases;
                    changed += results[0] != background;
                  }
    }
  }
  // Most cases draw something: the comparison is not between two untouched targets.
  EXPECT_GT(changed, cases * 2 / 3);
}

// A turned quad (the effects' stars: turned, scaled, at fractions of a
// pixel, often over the viewport's edge), or a scaled unturned one, must
// come out byte for byte as the general pixel stage draws it, for every
// target and texture format, blend pair, colour and filter. The texture has
// transparent, black and coloured patches next to each other, as star
// pictures do.
TEST_F(AccuracyTest, TurnedQuadsMatchThePixelStage) {
  constexpr int W = 48, H = 36, TW = 16, TH = 12;
  std::mt19937 random(13);
  struct Place {
    float x, y;
  };
  // The centre: inside, over each edge of the clip, and a corner.
  const Place places[] = {{23.37f, 17.6f}, {2.2f, 15.1f}, {44.6f, 20.45f}, {20.5f, 0.3f}, {30.1f, 33.9f}, {1.5f, 1.5f}};
  const float angles[] = {0.0f, 0.3f, 0.785398f, 1.0f, 1.570796f, 2.5f, -0.7f, 3.9f};  // 0: scaled, unturned
  const float scales[] = {0.6f, 1.0f, 1.7f};
  const D3DRasterTargetFormat targets[] = {kD3DTarget32, kD3DTarget565, kD3DTarget555};
  const D3DRasterTextureFormat textures[] = {kD3DTex8888, kD3DTex4444, kD3DTex565, kD3DTexPal8};
  const BlendPair blends[] = {
      kBlends[0], kBlends[1], kBlends[2], kBlends[3], {true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA}};
  const DWORD colours[] = {0xFFFFFFFFu, 0x80FF8040u, 0xFF20C0FFu, 0x00FFFFFFu, 0x03FFFFFFu};
  int changed = 0, cases = 0;
  for (D3DRasterTextureFormat format : textures) {
    const int texelBytes = format == kD3DTex8888 ? 4 : (format == kD3DTexPal8 ? 1 : 2);
    std::vector<BYTE> texels(static_cast<size_t>(TW) * TH * texelBytes);
    for (int y = 0; y < TH; ++y)
      for (int x = 0; x < TW; ++x) {
        // Quarters: random, transparent, black, random with some opaque.
        const int patch = (x / 8) + 2 * (y / 6);
        BYTE* t = &texels[(static_cast<size_t>(y) * TW + x) * texelBytes];
        for (int i = 0; i < texelBytes; ++i) t[i] = patch == 1 || patch == 2 ? 0 : static_cast<BYTE>(random());
        if (patch == 2 && texelBytes > 1) t[texelBytes - 1] = 0xF0;  // black, mostly opaque
        if (patch == 3 && (x + y) % 3 == 0) t[texelBytes - 1] |= 0xF0;
      }
    D3DRasterTexture texture = TextureOver(texels, format, TW, TH, random);
    texture.palette[0] = 0;
    for (D3DRasterTargetFormat targetFormat : targets) {
      const int bytes = targetFormat == kD3DTarget32 ? 4 : 2;
      std::vector<BYTE> background(static_cast<size_t>(W) * H * bytes);
      for (auto& b : background) b = static_cast<BYTE>(random());
      for (const BlendPair& blend : blends)
        for (DWORD colour : colours)
          for (bool linear : {false, true})
            for (const Place& place : places)
              for (float angle : angles)
                for (float scale : scales) {
                  const D3DRasterState state = StateOf(blend, linear);
                  // Corners around the centre, the texture reaching half a texel past its edges.
                  const float hw = TW * scale, hh = TH * scale * 0.8f;
                  const float cs = std::cos(angle), sn = std::sin(angle);
                  auto corner = [&](float sx, float sy, float u, float v) {
                    return V(place.x + sx * hw * cs - sy * hh * sn, place.y + sx * hw * sn + sy * hh * cs, colour, u,
                             v);
                  };
                  const float u0 = -0.5f / TW, v0 = -0.5f / TH, u1 = 1 + 0.5f / TW, v1 = 1 + 0.5f / TH;
                  const D3DTLVERTEX a = corner(-1, -1, u0, v0), b = corner(-1, 1, u0, v1);
                  const D3DTLVERTEX c = corner(1, -1, u1, v0), d = corner(1, 1, u1, v1);
                  const auto results = DrawBothWays(background, targetFormat, W, texture, state, a, b, c, d);
                  ASSERT_EQ(results[0], results[1])
                      << "target " << targetFormat << " texture " << format << " blend " << blend.src << "/"
                      << blend.dest << " colour " << std::hex << colour << std::dec << (linear ? " linear" : " point")
                      << " at " << place.x << "," << place.y << " angle " << angle << " scale " << scale;
                  ++cases;
                  changed += results[0] != background;
                }
    }
  }
  // Most cases draw something: the comparison is not between two untouched targets.
  EXPECT_GT(changed, cases / 2);
}

}  // namespace
}  // namespace d3dtest
