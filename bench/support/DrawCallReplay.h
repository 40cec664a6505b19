#pragma once
// "Our frame" against "the same draw calls replayed by SDL2's software
// renderer", for benchmarks of whole game frames.
//
// DrawCallRecorder is a destination image that keeps every drawing
// operation the drawing context hands it (and passes each on to a real
// destination, when given): images drawn plain, scaled, rotated, mirrored or
// through a matrix or textured triangles, with their colour and alpha
// modulation, normal or additive blending and clip; filled rectangles,
// spans and polygons; lines; and text, whether drawn as font images or as
// coverage fills. It is the level at which the context has done its work and
// the device's starts, so nothing on the drawing path changes when no
// capture is made. DrawCallReplay draws such a list with SDL_Renderer on a
// 1024 x 768 ARGB surface (SDL_CreateSoftwareRenderer), each source image
// made a texture once, the same colours and blend modes, linear filtering
// where ours filters.
//
// Use (see GameFrameScene::Capture in bench/game/support/GameFrameScene.cpp):
//
//   DrawCallRecorder recorder(screen);     // screen: the frame's destination
//   Vireo::Graphics g(&recorder);
//   g.mIs3D = true;                        // the recorder is no 3D target itself: say so
//   frame.Draw(&g);                        // one frame, captured
//   DrawCallReplay replay(recorder.Calls());
//   ... BM "<case>/vireo": frame.Draw on the screen;  BM "<case>/sdl_replay": replay.Draw();
//
// The recorder keeps a copy of each source picture as it was drawn (sources
// may be temporaries, or change later in the frame); the replay makes its
// textures from those copies, so the recorder must outlive it.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/Rect.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Vireo {
class MemoryImage;
}

namespace Vireo::Bench {

struct DrawCall {
  enum class Kind {
    Picture,   // image: source rect into the destination rect, turned, mirrored
    Geometry,  // image (or none: a fill) as triangles, points x, y, u, v each
    Rects,     // filled rectangles
    Outline,   // one rectangle's outline
    Lines,     // points x1, y1, x2, y2 each
    Clear,     // rectangles set to transparent black
  };
  Kind kind = Kind::Picture;
  Image* image = nullptr;
  Rect src;
  float x = 0, y = 0, w = 0, h = 0;  // destination
  double degrees = 0;                // clockwise on screen, about (cx, cy) of the destination
  float cx = 0, cy = 0;
  bool mirror = false;
  bool linear = false;
  Color color;
  int drawMode = 0;
  Rect clip;  // empty width: the whole destination
  std::vector<float> points;
  std::vector<std::uint32_t> vertexColors;  // Geometry: per vertex, 0xAARRGGBB
  std::vector<Rect> rects;
};

class DrawCallRecorder : public Image {
 public:
  // A destination of target's size that passes every call on to it (none:
  // a 1024 x 768 destination that draws nothing).
  explicit DrawCallRecorder(Image* target = nullptr);
  ~DrawCallRecorder() override;

  const std::vector<DrawCall>& Calls() const { return mCalls; }
  void Clear() { mCalls.clear(); }

  bool PolyFill(const Point* vertices, int count, const Rect* clip, const Color& color, int drawMode, int tx, int ty,
                bool convex) override;
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void DrawRect(const Rect& rect, const Color& color, int drawMode) override;
  void ClearRect(const Rect& rect) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void FillScanLines(const Span* spans, int count, const Color& color, int drawMode) override;
  void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                 const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                 int coverHeight) override;
  void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
            int drawMode) override;
  void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                  int drawMode, double angle, float centerX, float centerY) override;
  void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect, const Color& color,
                  int drawMode, bool fastStretch) override;
  void BltMatrix(Image* src, float x, float y, const Matrix3x3& matrix, const Rect& clipRect, const Color& color,
                 int drawMode, const Rect& srcRect, bool blend) override;
  void BltTrianglesTex(Image* texture, const TriangleVertex (*triangles)[3], int count, const Rect& clipRect,
                       const Color& color, int drawMode, float tx, float ty, bool blend) override;
  void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect, const Color& color,
                        int drawMode, bool fastStretch) override;

 private:
  DrawCall& Add(DrawCall::Kind kind, const Color& color, int drawMode, const Rect& clip = Rect());
  int TriangleDrawMode(int drawMode) const;
  void Picture(Image* src, const Rect& srcRect, float x, float y, float w, float h, const Rect& clip,
               const Color& color, int drawMode, bool mirror, bool linear);

  // A copy of the source's pixels as they are now: sources may be
  // temporaries, or change later in the frame. Null for a source without
  // pixels in memory.
  Image* Keep(Image* src);

  struct Kept {
    Image* source;  // null: a picture made of a coverage fill
    std::uint64_t hash;
    std::unique_ptr<MemoryImage> copy;
  };
  Image* mTarget;
  std::vector<DrawCall> mCalls;
  std::vector<Kept> mKept;
};

class DrawCallReplay {
 public:
  static constexpr int kWidth = 1024, kHeight = 768;

  // The renderer, its target and a texture of every source image; the calls
  // are kept (with the recorder's pictures, which must outlive this).
  explicit DrawCallReplay(const std::vector<DrawCall>& calls);  // the recorder's
  ~DrawCallReplay();
  DrawCallReplay(const DrawCallReplay&) = delete;
  DrawCallReplay& operator=(const DrawCallReplay&) = delete;

  bool Ready() const { return mRenderer != nullptr; }
  // Draws every call and flushes the renderer.
  void Draw();
  // The target's pixels, 0xAARRGGBB, kWidth a row.
  const std::uint32_t* Pixels() const;
  int Count() const { return static_cast<int>(mCalls.size()); }

 private:
  struct Prepared;
  SDL_Texture* Texture(Image* image);
  Prepared Prepare(const DrawCall& call);

  std::vector<DrawCall> mCalls;
  std::vector<Prepared> mPrepared;
  SDL_Surface* mTarget = nullptr;
  SDL_Renderer* mRenderer = nullptr;
  std::vector<std::pair<Image*, SDL_Texture*>> mTextures;
};

}  // namespace Vireo::Bench
