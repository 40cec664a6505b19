/*
 * Keeps the size, cel grid and animation of an image and supplies drawing operations that leave no
 * pixels by themselves. DrawRect and FillScanLines are expressed through the virtual FillRect, so
 * a derived image that overrides FillRect gets outlines and spans from it as well. Animations are
 * copied deeply, so two images never share one through the copying done here.
 */
#include "framework/graphics/Image.h"

#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Point.h"
#include "framework/graphics/Rect.h"

namespace Vireo {

namespace {
// An image without an animation yields null, and the copy then has none either.
std::unique_ptr<ImageAnimation> CopyAnimation(const Image& from) {
  return from.mAnimation ? std::make_unique<ImageAnimation>(*from.mAnimation) : nullptr;
}
}  // namespace

// A copy starts undrawn and without a file path.
Image::Image(const Image& other)
    : mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mAnimation(CopyAnimation(other)) {}

Image::~Image() = default;

bool Image::SetCelGrid(int rows, int columns) {
  if (rows < 1 || columns < 1) return false;
  mNumRows = rows;
  mNumCols = columns;
  return true;
}

// The grid needs no check, since the other image already keeps its own at 1 x 1 or more. The
// previous animation is destroyed here, so pointers to it must not be kept across the call.
void Image::CopyAttributes(const Image& from) {
  mNumRows = from.mNumRows;
  mNumCols = from.mNumCols;
  mAnimation = CopyAnimation(from);
}

Graphics* Image::GetGraphics() { return new Graphics(this); }

// The base drawing operations draw nothing, except the two that fall back on
// FillRect.

bool Image::PolyFill(const Point*, int, const Rect*, const Color&, int, int, int, bool) { return false; }

void Image::FillRect(const Rect&, const Color&, int) {}

// An outline of width + 1 by height + 1; the corners belong to the top and
// bottom edges, so no pixel is filled twice.
void Image::DrawRect(const Rect& rect, const Color& color, int drawMode) {
  // For a rectangle at (10, 20) of 5 by 3, the top and bottom edges are 6 wide at y 20 and 23, and
  // the sides fill y 21 and 22 at x 10 and 15.
  FillRect(Rect(rect.x, rect.y, rect.width + 1, 1), color, drawMode);
  FillRect(Rect(rect.x, rect.y + rect.height, rect.width + 1, 1), color, drawMode);
  FillRect(Rect(rect.x, rect.y + 1, 1, rect.height - 1), color, drawMode);
  FillRect(Rect(rect.x + rect.width, rect.y + 1, 1, rect.height - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, int) {}

void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

void Image::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
  // Each span is a rectangle one pixel high; a count of 0 draws nothing.
  for (int i = 0; i < count; ++i) FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const unsigned char*, int, int, int, int) {}

void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}

void Image::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}

void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}

void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

void Image::BltMatrix(Image*, float, float, const Matrix3x3&, const Rect&, const Color&, int, const Rect&, bool) {}

void Image::BltTrianglesTex(Image*, const TriangleVertex (*)[3], int, const Rect&, const Color&, int, float, float,
                            bool) {}

void Image::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}

void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

}  // namespace Vireo
