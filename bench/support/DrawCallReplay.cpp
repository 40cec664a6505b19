/*
 * Records the draw calls made on an image as a list, then plays that list through SDL's software
 * renderer. Each drawing method of the recorder appends a call and then passes its own arguments
 * on to the target, when there is one. Pictures are copied at that moment and owned by the
 * recorder, while the calls hold plain pointers to the copies, so the recorder must live until the
 * replay has been constructed. The replay's constructor turns each call into SDL textures,
 * vertices and rectangles, and its draw step walks calls and prepared data side by side by index.
 * Colours and pixels are 32-bit, alpha in the top byte, then red, green and blue.
 */
#include "bench/support/DrawCallReplay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Point.h"
#include "framework/graphics/Span.h"
#include "framework/graphics/TriangleVertex.h"

namespace Vireo::Bench {

namespace {

// BltRotated takes radians and SDL takes degrees: a quarter turn of 1.5708 becomes about 90,
// before the sign is changed.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Clamping keeps an out-of-range channel from spilling into its neighbour's byte: alpha 255, red
// 300, green 128, blue 0 gives 0xFFFF8000.
std::uint32_t Packed(const Color& c) {
  auto ch = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return ch(c.GetAlpha()) << 24 | ch(c.GetRed()) << 16 | ch(c.GetGreen()) << 8 | ch(c.GetBlue());
}

// Each channel of a times b, as the device's modulation works.
std::uint32_t Modulated(std::uint32_t a, std::uint32_t b) {
  // The division truncates and 255 leaves the other factor as it is: 128 by 255 gives 128, 128 by
  // 128 gives 64. A result never exceeds 255, so the shifted bytes cannot overlap.
  std::uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) out |= (((a >> s) & 255) * ((b >> s) & 255) / 255) << s;
  return out;
}

}  // namespace

// A plain memory image draws matrix and triangle pictures with the software
// triangle rasteriser, which does not use the draw mode: it composites by
// alpha, additive or not. Other destinations (a 3D device's surface) honour
// the mode.
int DrawCallRecorder::TriangleDrawMode(int drawMode) const {
  // typeid compares the exact type, so a class derived from MemoryImage counts as another
  // destination. With no target the software behaviour is assumed. Just mode 1 is changed, to 0;
  // other values pass through, and Draw skips those that are neither 0 nor 1.
  const bool software = !mTarget || typeid(*mTarget) == typeid(MemoryImage);
  return software && drawMode == 1 ? 0 : drawMode;
}

// Without a target the recorder reports the size of the surface the replay draws on.
DrawCallRecorder::DrawCallRecorder(Image* target) : mTarget(target) {
  mWidth = target ? target->GetWidth() : DrawCallReplay::kWidth;
  mHeight = target ? target->GetHeight() : DrawCallReplay::kHeight;
}

// The kept copies go with the recorder, and the image pointers in its calls are dangling from then
// on.
DrawCallRecorder::~DrawCallRecorder() = default;

// Returns a copy of the picture as it looks now, since the caller may repaint or free the source
// before the replay is built. Null comes back for a null source, one that is not a MemoryImage, an
// empty one or one without pixels.
Image* DrawCallRecorder::Keep(Image* src) {
  auto* memory = dynamic_cast<MemoryImage*>(src);
  if (!memory || memory->GetWidth() <= 0 || memory->GetHeight() <= 0) return nullptr;
  const std::uint32_t* bits = memory->GetBits();
  if (!bits) return nullptr;
  const std::size_t n = static_cast<std::size_t>(memory->GetWidth()) * memory->GetHeight();
  // Every pixel is folded in, in order, so a source repainted between two calls gets a different
  // hash and with it a new copy. The multiplication wraps around in 64 bits, which is well defined
  // for unsigned values.
  std::uint64_t hash = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) hash = (hash ^ bits[i]) * 1099511628211ull;
  // An unchanged source gets its earlier copy back. Besides saving memory this lets the replay
  // share one texture between those calls, because Texture looks pictures up by pointer.
  for (const Kept& k : mKept)
    if (k.source == src && k.hash == hash && k.copy->GetWidth() == memory->GetWidth() &&
        k.copy->GetHeight() == memory->GetHeight())
      return k.copy.get();
  auto copy = std::make_unique<MemoryImage>(nullptr);
  copy->SetBits(bits, memory->GetWidth(), memory->GetHeight());
  // Taken before the move empties the pointer; the copy itself stays at the same address when the
  // list of kept pictures grows.
  Image* kept = copy.get();
  mKept.push_back({src, hash, std::move(copy)});
  return kept;
}

// Starts a call with the fields common to all kinds; the caller fills in the rest. Finish with the
// returned reference before adding another call, as growing the list may move its elements. A clip
// without positive width and height is taken by Prepare as no clipping.
DrawCall& DrawCallRecorder::Add(DrawCall::Kind kind, const Color& color, int drawMode, const Rect& clip) {
  DrawCall& call = mCalls.emplace_back();
  call.kind = kind;
  call.color = color;
  call.drawMode = drawMode;
  call.clip = clip;
  return call;
}

// Common recording step of the blits. It does not draw: each caller forwards to the target itself,
// and sets extras such as the rotation on the last call afterwards. The destination size is
// separate from the source rectangle so that stretches fit the same call.
void DrawCallRecorder::Picture(Image* src, const Rect& srcRect, float x, float y, float w, float h, const Rect& clip,
                               const Color& color, int drawMode, bool mirror, bool linear) {
  DrawCall& call = Add(DrawCall::Kind::Picture, color, drawMode, clip);
  call.image = Keep(src);
  call.src = srcRect;
  call.x = x;
  call.y = y;
  call.w = w;
  call.h = h;
  call.mirror = mirror;
  call.linear = linear;
}

// Geometry points are four floats each: x, y and the two texture coordinates, here zero because
// the fill has no picture. Fewer than three vertices record a call without triangles. The result
// is the target's, or true when there is none.
bool DrawCallRecorder::PolyFill(const Point* vertices, int count, const Rect* clip, const Color& color, int drawMode,
                                int tx, int ty, bool convex) {
  DrawCall& call = Add(DrawCall::Kind::Geometry, color, drawMode, clip ? *clip : Rect());
  // A fan: exact for the convex polygons the game fills.
  for (int i = 1; i + 1 < count; ++i)
    for (int k : {0, i, i + 1}) {
      // Four vertices give the triangles 0, 1, 2 and 0, 2, 3, so 6 points, 24 floats and 6
      // colours. Prepare relies on exactly one colour for every four floats.
      call.points.insert(call.points.end(),
                         {static_cast<float>(vertices[k].x + tx), static_cast<float>(vertices[k].y + ty), 0.0f, 0.0f});
      call.vertexColors.push_back(Packed(color));
    }
  return mTarget ? mTarget->PolyFill(vertices, count, clip, color, drawMode, tx, ty, convex) : true;
}

void DrawCallRecorder::FillRect(const Rect& rect, const Color& color, int drawMode) {
  Add(DrawCall::Kind::Rects, color, drawMode).rects.push_back(rect);
  if (mTarget) mTarget->FillRect(rect, color, drawMode);
}

// The rectangle is stored as given; Prepare adds the extra pixel of width and height.
void DrawCallRecorder::DrawRect(const Rect& rect, const Color& color, int drawMode) {
  Add(DrawCall::Kind::Outline, color, drawMode).rects.push_back(rect);
  if (mTarget) mTarget->DrawRect(rect, color, drawMode);
}

// Recorded with mode 0 so that Draw does not skip it; Prepare switches blending off for this kind,
// so the transparent colour overwrites the pixels instead of leaving them as they are.
void DrawCallRecorder::ClearRect(const Rect& rect) {
  Add(DrawCall::Kind::Clear, Color(0, 0, 0, 0), 0).rects.push_back(rect);
  if (mTarget) mTarget->ClearRect(rect);
}

// Line points are bare x, y pairs, unlike the four floats per point of Geometry calls.
void DrawCallRecorder::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  Add(DrawCall::Kind::Lines, color, drawMode).points = {static_cast<float>(x1), static_cast<float>(y1),
                                                        static_cast<float>(x2), static_cast<float>(y2)};
  if (mTarget) mTarget->DrawLine(x1, y1, x2, y2, color, drawMode);
}

// Recorded exactly like DrawLine, so the replay draws both the same way; the difference reaches
// the target alone.
void DrawCallRecorder::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  Add(DrawCall::Kind::Lines, color, drawMode).points = {static_cast<float>(x1), static_cast<float>(y1),
                                                        static_cast<float>(x2), static_cast<float>(y2)};
  if (mTarget) mTarget->DrawLineAA(x1, y1, x2, y2, color, drawMode);
}

// Each span becomes a rectangle one pixel high, and all of them stay in one call so that SDL gets
// them as one batch. A span at 10, 5 with width 20 becomes 10, 5, 20, 1.
void DrawCallRecorder::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
  DrawCall& call = Add(DrawCall::Kind::Rects, color, drawMode);
  for (int i = 0; i < count; ++i) call.rects.emplace_back(spans[i].mX, spans[i].mY, spans[i].mWidth, 1);
  if (mTarget) mTarget->FillScanLines(spans, count, color, drawMode);
}

void DrawCallRecorder::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                                 const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                                 int coverHeight) {
  // The covered pixels as a picture of the colour, alpha scaled by coverage.
  if (coverWidth > 0 && coverHeight > 0) {
    // Starts fully transparent, so pixels of the box that no span reaches add nothing when the
    // picture is drawn.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(coverWidth) * coverHeight, 0);
    const std::uint32_t rgb = Packed(color) & 0xFFFFFFu;
    for (int i = 0; i < count; ++i) {
      // Spans are in destination coordinates, the coverage box has its own origin. Rows outside
      // the box are skipped and columns are cut to it, which keeps the index valid for both the
      // coverage and the new pixels.
      const int y = spans[i].mY - coverY;
      if (y < 0 || y >= coverHeight) continue;
      const int from = std::max(spans[i].mX - coverX, 0),
                to = std::min(spans[i].mX + spans[i].mWidth - coverX, coverWidth);
      for (int x = from; x < to; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * coverWidth + x;
        // Coverage 128 with alpha 200 gives 128 * 200 / 255 = 100.
        const std::uint32_t a = coverage[at] * static_cast<std::uint32_t>(std::clamp(color.GetAlpha(), 0, 255)) / 255;
        pixels[at] = a << 24 | rgb;
      }
    }
    auto made = std::make_unique<MemoryImage>(nullptr);
    made->SetBits(pixels.data(), coverWidth, coverHeight);
    // The colour is already in the pixels, so the call itself uses opaque white, which modulates
    // nothing. Passing a null source makes Keep return null, and the new picture is put in its
    // place just below.
    Picture(nullptr, Rect(0, 0, coverWidth, coverHeight), static_cast<float>(coverX), static_cast<float>(coverY),
            static_cast<float>(coverWidth), static_cast<float>(coverHeight), Rect(), Color(255, 255, 255, 255),
            drawMode, false, false);
    mCalls.back().image = made.get();
    // Stored with a null source so that Keep, which gets to its search only with a real picture,
    // cannot match it. The recorder now owns the picture the call points to.
    mKept.push_back({nullptr, 0, std::move(made)});
  }
  if (mTarget)
    mTarget->FillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                       coverHeight);
}

void DrawCallRecorder::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  Picture(src, srcRect, static_cast<float>(x), static_cast<float>(y), static_cast<float>(srcRect.width),
          static_cast<float>(srcRect.height), Rect(), color, drawMode, false, false);
  if (mTarget) mTarget->Blt(src, x, y, srcRect, color, drawMode);
}

void DrawCallRecorder::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                            int drawMode) {
  // Recorded with linear filtering because the position may fall between pixels; Blt, with whole
  // positions, records nearest.
  Picture(src, srcRect, x, y, static_cast<float>(srcRect.width), static_cast<float>(srcRect.height), clipRect, color,
          drawMode, false, true);
  if (mTarget) mTarget->BltF(src, x, y, srcRect, clipRect, color, drawMode);
}

void DrawCallRecorder::BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect,
                                  const Color& color, int drawMode, double angle, float centerX, float centerY) {
  Picture(src, srcRect, x, y, static_cast<float>(srcRect.width), static_cast<float>(srcRect.height), clipRect, color,
          drawMode, false, true);
  // Ours turns counter-clockwise for positive angles, SDL clockwise.
  mCalls.back().degrees = -angle * kDegreesPerRadian;
  // Handed to SDL unchanged, which measures the turning centre from the destination's top left
  // corner.
  mCalls.back().cx = centerX;
  mCalls.back().cy = centerY;
  if (mTarget) mTarget->BltRotated(src, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY);
}

void DrawCallRecorder::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                  const Color& color, int drawMode, bool fastStretch) {
  // The fast flag is inverted: a fast stretch replays with nearest sampling, any other with
  // linear.
  Picture(src, srcRect, static_cast<float>(destRect.x), static_cast<float>(destRect.y),
          static_cast<float>(destRect.width), static_cast<float>(destRect.height), clipRect, color, drawMode, false,
          !fastStretch);
  if (mTarget) mTarget->StretchBlt(src, destRect, srcRect, clipRect, color, drawMode, fastStretch);
}

// Records the transformed rectangle as two triangles. The recorded mode is the adjusted one, while
// the target receives the mode as passed.
void DrawCallRecorder::BltMatrix(Image* src, float x, float y, const Matrix3x3& m, const Rect& clipRect,
                                 const Color& color, int drawMode, const Rect& srcRect, bool blend) {
  DrawCall& call = Add(DrawCall::Kind::Geometry, color, TriangleDrawMode(drawMode), clipRect);
  call.image = Keep(src);
  call.linear = blend;
  const float w = static_cast<float>(srcRect.width), h = static_cast<float>(srcRect.height);
  // SDL wants texture coordinates as fractions of the whole picture. A missing or empty source
  // gives a factor of 0 instead of a division by zero.
  const float iw = src && src->GetWidth() > 0 ? 1.0f / static_cast<float>(src->GetWidth()) : 0.0f;
  const float ih = src && src->GetHeight() > 0 ? 1.0f / static_cast<float>(src->GetHeight()) : 0.0f;
  // The source rectangle's corners, measured from its centre, through the matrix.
  auto corner = [&](float px, float py) {
    // The divisor of a projective matrix, 1 for a plain affine one; zero is replaced by 1 to keep
    // the positions finite. x and y are added after the division. With the identity matrix, a 64
    // by 32 source at 100, 50 has its first corner at 68, 34.
    const float q = m.m20 * px + m.m21 * py + m.m22;
    const float d = q != 0.0f ? q : 1.0f;
    call.points.insert(
        call.points.end(),
        {(m.m00 * px + m.m01 * py + m.m02) / d + x, (m.m10 * px + m.m11 * py + m.m12) / d + y,
         (static_cast<float>(srcRect.x) + px + w / 2) * iw, (static_cast<float>(srcRect.y) + py + h / 2) * ih});
    call.vertexColors.push_back(Packed(color));
  };
  // Both triangles share the diagonal from the first corner to the opposite one. A source
  // rectangle at x 64 and 64 wide in a picture 256 wide runs from 0.25 to 0.5 across.
  for (const auto& [px, py] : {std::pair{-w / 2, -h / 2}, std::pair{w / 2, -h / 2}, std::pair{w / 2, h / 2},
                               std::pair{-w / 2, -h / 2}, std::pair{w / 2, h / 2}, std::pair{-w / 2, h / 2}})
    corner(px, py);
  if (mTarget) mTarget->BltMatrix(src, x, y, m, clipRect, color, drawMode, srcRect, blend);
}

void DrawCallRecorder::BltTrianglesTex(Image* texture, const TriangleVertex (*triangles)[3], int count,
                                       const Rect& clipRect, const Color& color, int drawMode, float tx, float ty,
                                       bool blend) {
  DrawCall& call = Add(DrawCall::Kind::Geometry, color, TriangleDrawMode(drawMode), clipRect);
  call.image = Keep(texture);
  call.linear = blend;
  const std::uint32_t base = Packed(color);
  for (int t = 0; t < count; ++t)
    for (const TriangleVertex& v : triangles[t]) {
      call.points.insert(call.points.end(), {v.x + tx, v.y + ty, v.u, v.v});
      // A vertex colour of 0 means none was given, and the call's colour is used alone. Otherwise
      // the two are multiplied: 0xFF808080 with 0xFFFF0000 gives 0xFF800000.
      call.vertexColors.push_back(v.color != 0 ? Modulated(v.color, base) : base);
    }
  if (mTarget) mTarget->BltTrianglesTex(texture, triangles, count, clipRect, color, drawMode, tx, ty, blend);
}

void DrawCallRecorder::BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  Picture(src, srcRect, static_cast<float>(x), static_cast<float>(y), static_cast<float>(srcRect.width),
          static_cast<float>(srcRect.height), Rect(), color, drawMode, true, false);
  if (mTarget) mTarget->BltMirror(src, x, y, srcRect, color, drawMode);
}

// Same filtering rule as StretchBlt; the mirror flag becomes a horizontal flip in Draw.
void DrawCallRecorder::StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                        const Color& color, int drawMode, bool fastStretch) {
  Picture(src, srcRect, static_cast<float>(destRect.x), static_cast<float>(destRect.y),
          static_cast<float>(destRect.width), static_cast<float>(destRect.height), clipRect, color, drawMode, true,
          !fastStretch);
  if (mTarget) mTarget->StretchBltMirror(src, destRect, srcRect, clipRect, color, drawMode, fastStretch);
}

// What SDL is handed for one call, made once so that the replay times SDL's
// drawing alone.
struct DrawCallReplay::Prepared {
  // Not owned here: calls with the same picture share it, and the replay's destructor frees it.
  SDL_Texture* texture = nullptr;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  // When false, Draw passes SDL a null clip, which turns clipping off.
  bool clipped = false;
  SDL_Rect clip{};
  SDL_Rect src{};
  SDL_FRect dest{};
  SDL_FPoint center{};
  std::vector<SDL_Vertex> vertices;
  // Serves the Rects, Clear and Outline kinds.
  std::vector<SDL_Rect> rects;
  std::vector<SDL_FPoint> line;
};

// The surface has the same pixel layout as the recorded colours and pictures. If the surface or
// the renderer cannot be made, nothing is prepared and Draw does nothing.
DrawCallReplay::DrawCallReplay(const std::vector<DrawCall>& calls) : mCalls(calls) {
  mTarget = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!mTarget) return;
  mRenderer = SDL_CreateSoftwareRenderer(mTarget);
  if (!mRenderer) return;
  // One entry for each call, even when its picture gives no texture, because Draw pairs the two
  // lists by index.
  for (const DrawCall& call : mCalls) mPrepared.push_back(Prepare(call));
}

// The order matters: destroying a renderer also frees its textures, so they go first, and the
// surface goes last because the renderer draws into it.
DrawCallReplay::~DrawCallReplay() {
  for (auto& [image, texture] : mTextures) SDL_DestroyTexture(texture);
  if (mRenderer) SDL_DestroyRenderer(mRenderer);
  if (mTarget) SDL_FreeSurface(mTarget);
}

// Makes one texture for each distinct picture pointer and returns the same one on later requests.
SDL_Texture* DrawCallReplay::Texture(Image* image) {
  for (auto& [known, texture] : mTextures)
    if (known == image) return texture;
  SDL_Texture* texture = nullptr;
  if (auto* memory = dynamic_cast<MemoryImage*>(image); memory && memory->GetWidth() > 0 && memory->GetHeight() > 0) {
    if (std::uint32_t* bits = memory->GetBits()) {
      // The surface only borrows the pixels, with a row length of 4 bytes per pixel; freeing it
      // leaves them to the picture.
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bits, memory->GetWidth(), memory->GetHeight(), 32,
                                                          memory->GetWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
      if (s) {
        texture = SDL_CreateTextureFromSurface(mRenderer, s);  // a copy of the pixels
        SDL_FreeSurface(s);
      }
    }
  }
  // A failure is remembered too, as null, so a picture that gave no texture is not tried again for
  // every call.
  mTextures.emplace_back(image, texture);
  return texture;
}

DrawCallReplay::Prepared DrawCallReplay::Prepare(const DrawCall& call) {
  Prepared p;
  // Everything but mode 1 maps to blending here; modes other than 0 and 1 never reach SDL, since
  // Draw skips them.
  p.blend = call.drawMode == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  p.scale = call.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  p.clipped = call.clip.width > 0 && call.clip.height > 0;
  p.clip = {call.clip.x, call.clip.y, call.clip.width, call.clip.height};
  if (call.image) p.texture = Texture(call.image);
  switch (call.kind) {
    case DrawCall::Kind::Picture:
      p.src = {call.src.x, call.src.y, call.src.width, call.src.height};
      p.dest = {call.x, call.y, call.w, call.h};
      p.center = {call.cx, call.cy};
      break;
    case DrawCall::Kind::Geometry:
      // Four floats make a vertex, and the bound stops before an incomplete group.
      for (std::size_t i = 0; i * 4 + 3 < call.points.size(); ++i) {
        const std::uint32_t c = call.vertexColors[i];
        SDL_Vertex v{};
        v.position = {call.points[i * 4], call.points[i * 4 + 1]};
        // The casts keep the low byte: for 0xFF8040C0 the shift by 16 leaves 0xFF80, and red
        // becomes 0x80.
        v.color = {static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                   static_cast<Uint8>(c >> 24)};
        v.tex_coord = {call.points[i * 4 + 2], call.points[i * 4 + 3]};
        p.vertices.push_back(v);
      }
      break;
    case DrawCall::Kind::Outline:
      // Ours outlines width + 1 by height + 1 pixels.
      for (const Rect& r : call.rects) p.rects.push_back({r.x, r.y, r.width + 1, r.height + 1});
      break;
    case DrawCall::Kind::Rects:
    case DrawCall::Kind::Clear:
      for (const Rect& r : call.rects) p.rects.push_back({r.x, r.y, r.width, r.height});
      // Replaces the blend mode chosen above, so the zero colour is written rather than blended.
      if (call.kind == DrawCall::Kind::Clear) p.blend = SDL_BLENDMODE_NONE;
      break;
    case DrawCall::Kind::Lines:
      for (std::size_t i = 0; i + 1 < call.points.size(); i += 2)
        p.line.push_back({call.points[i], call.points[i + 1]});
      break;
  }
  return p;
}

// Draws the whole list in recorded order and can be called repeatedly. The surface is not cleared
// first, so a second run draws over the result of the one before.
void DrawCallReplay::Draw() {
  if (!mRenderer) return;
  for (std::size_t i = 0; i < mCalls.size(); ++i) {
    const DrawCall& call = mCalls[i];
    const Prepared& p = mPrepared[i];
    if (call.drawMode != 0 && call.drawMode != 1) continue;  // ours draws nothing for other modes
    // The clip is renderer state that lasts until changed, so it is set or removed for every call.
    SDL_RenderSetClipRect(mRenderer, p.clipped ? &p.clip : nullptr);
    const Color& c = call.color;
    switch (call.kind) {
      case DrawCall::Kind::Picture: {
        if (!p.texture) break;
        // Blend, scale and colour settings belong to the texture, which several calls may share,
        // so each call sets them all again.
        SDL_SetTextureBlendMode(p.texture, p.blend);
        SDL_SetTextureScaleMode(p.texture, p.scale);
        SDL_SetTextureColorMod(p.texture, static_cast<Uint8>(c.GetRed()), static_cast<Uint8>(c.GetGreen()),
                               static_cast<Uint8>(c.GetBlue()));
        SDL_SetTextureAlphaMod(p.texture, static_cast<Uint8>(c.GetAlpha()));
        // The plain copy is used when there is neither turn nor flip; the other branch handles
        // both at once.
        if (call.degrees == 0 && !call.mirror)
          SDL_RenderCopyF(mRenderer, p.texture, &p.src, &p.dest);
        else
          SDL_RenderCopyExF(mRenderer, p.texture, &p.src, &p.dest, call.degrees, &p.center,
                            call.mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        break;
      }
      case DrawCall::Kind::Geometry:
        if (p.texture) {
          SDL_SetTextureBlendMode(p.texture, p.blend);
          SDL_SetTextureScaleMode(p.texture, p.scale);
          // The call's colour is already multiplied into the vertices, so the texture's own
          // modulation is put back to neutral after what a Picture call may have set.
          SDL_SetTextureColorMod(p.texture, 255, 255, 255);
          SDL_SetTextureAlphaMod(p.texture, 255);
        } else if (call.image) {
          break;  // a picture SDL could not be given
        } else {
          // Without a texture SDL takes the blend mode from the renderer.
          SDL_SetRenderDrawBlendMode(mRenderer, p.blend);
        }
        // No index list is given, so each three vertices in a row form a triangle.
        SDL_RenderGeometry(mRenderer, p.texture, p.vertices.data(), static_cast<int>(p.vertices.size()), nullptr, 0);
        break;
      case DrawCall::Kind::Rects:
      case DrawCall::Kind::Clear:
      case DrawCall::Kind::Outline:
        SDL_SetRenderDrawBlendMode(mRenderer, p.blend);
        SDL_SetRenderDrawColor(mRenderer, static_cast<Uint8>(c.GetRed()), static_cast<Uint8>(c.GetGreen()),
                               static_cast<Uint8>(c.GetBlue()), static_cast<Uint8>(c.GetAlpha()));
        if (call.kind == DrawCall::Kind::Outline)
          SDL_RenderDrawRects(mRenderer, p.rects.data(), static_cast<int>(p.rects.size()));
        else
          SDL_RenderFillRects(mRenderer, p.rects.data(), static_cast<int>(p.rects.size()));
        break;
      case DrawCall::Kind::Lines:
        SDL_SetRenderDrawBlendMode(mRenderer, p.blend);
        SDL_SetRenderDrawColor(mRenderer, static_cast<Uint8>(c.GetRed()), static_cast<Uint8>(c.GetGreen()),
                               static_cast<Uint8>(c.GetBlue()), static_cast<Uint8>(c.GetAlpha()));
        SDL_RenderDrawLinesF(mRenderer, p.line.data(), static_cast<int>(p.line.size()));
        break;
    }
  }
  // SDL may queue drawing commands; flushing makes the work happen inside Draw and puts the result
  // in the surface before Pixels is read.
  SDL_RenderFlush(mRenderer);
}

// Null when the surface could not be made. The memory belongs to the replay and is valid only
// while it lives.
const std::uint32_t* DrawCallReplay::Pixels() const {
  return mTarget ? static_cast<const std::uint32_t*>(mTarget->pixels) : nullptr;
}

}  // namespace Vireo::Bench
