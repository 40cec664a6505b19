#pragma once
// The one type through which pixels are drawn. The drawing context translates
// and clips, then calls one of the virtual drawing operations below on the
// destination image; the base versions draw nothing, so a plain Image is a
// valid do-nothing destination.
//
// Coordinates are destination pixels, already translated. Operations without a
// clip argument receive rectangles the caller has clipped. Draw mode 0 is normal
// alpha blending, 1 additive; other values draw nothing. The colour modulates the
// source; opaque white leaves it unchanged.

#include <memory>
#include <string>

#include "framework/graphics/ImageAnimation.h"
#include "framework/graphics/Span.h"
#include "framework/graphics/TriangleVertex.h"

namespace Vireo {

class Color;
template <typename T>
struct TRect;
using Rect = TRect<int>;
template <typename T>
struct TPoint;
using Point = TPoint<int>;
class Matrix3x3;
class Graphics;

class Image {
 public:
  bool mDrawn = false;  // set on the source by every blit of the implementations
  std::string mFilePath;
  int mWidth = 0;
  int mHeight = 0;
  // The cel grid is kept at 1 x 1 or more (SetCelGrid), so cel sizes never divide by 0.
 private:
  int mNumRows = 1;
  int mNumCols = 1;

 public:
  std::unique_ptr<ImageAnimation> mAnimation;

  Image() = default;
  Image(const Image& other);
  Image& operator=(const Image&) = delete;
  virtual ~Image();

  virtual bool PolyFill(const Point* vertices, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                        int ty, bool convex);
  virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
  virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
  virtual void ClearRect(const Rect& rect);
  virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
  virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
  virtual void FillScanLines(const Span* spans, int count, const Color& color, int drawMode);
  // coverage is a coverWidth x coverHeight byte map whose first byte lies at
  // destination (coverX, coverY); it scales the colour's alpha per pixel.
  virtual void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                         const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                         int coverHeight);
  virtual void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
  virtual void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                    int drawMode);
  // Rotates srcRect, placed with its top-left at (x, y), by angle radians about
  // (x + centerX, y + centerY); positive angles turn counter-clockwise on screen.
  virtual void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                          int drawMode, double angle, float centerX, float centerY);
  virtual void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int drawMode, bool fastStretch);
  // srcRect, measured from its centre, goes through the matrix and lands
  // offset by (x, y); blend asks for bilinear sampling.
  virtual void BltMatrix(Image* src, float x, float y, const Matrix3x3& matrix, const Rect& clipRect,
                         const Color& color, int drawMode, const Rect& srcRect, bool blend);
  virtual void BltTrianglesTex(Image* texture, const TriangleVertex (*triangles)[3], int count, const Rect& clipRect,
                               const Color& color, int drawMode, float tx, float ty, bool blend);
  virtual void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
  virtual void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                const Color& color, int drawMode, bool fastStretch);

  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  int GetNumRows() const { return mNumRows; }
  int GetNumCols() const { return mNumCols; }
  int GetCelWidth() const { return mWidth / mNumCols; }
  int GetCelHeight() const { return mHeight / mNumRows; }
  // Refuses (returns false, changes nothing) a grid with fewer than 1 row or column.
  bool SetCelGrid(int rows, int columns);
  // Rows, columns and animation of another image; size, path and pixels stay.
  void CopyAttributes(const Image& from);
  // A new drawing context on this image; the caller deletes it.
  Graphics* GetGraphics();
};

}  // namespace Vireo
