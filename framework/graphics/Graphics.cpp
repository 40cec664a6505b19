/*
 * Turns caller coordinates into destination pixels and hands the trimmed result to the destination
 * image. The simpler draw calls funnel into a few workers: whole images and cels become
 * source-rectangle draws, which end in a clipped copy at scale 1 and in a stretch otherwise.
 * Transform draws choose the cheapest call that can express the transform, falling back to a full
 * matrix. All of them read the state left by earlier calls, so translation, scale, clip and colour
 * must be set before drawing. Sources are trimmed in 64-bit arithmetic, and the destination
 * position moves along with each trim.
 */
#include "framework/graphics/Graphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "framework/graphics/Image.h"
#include "framework/graphics/LazyTransform.h"

namespace Vireo {

namespace {

// The destination of contexts made without an image: draws nothing, measures
// nothing, but lets text be measured through a context.
Image& EmptyImage() {
  // Built on first use and shared by every context without an image; HasNoImage recognises such a
  // context by this object's address.
  static Image empty;
  return empty;
}

// Atomic because one thread may install the test while another draws. While it is null, Check3D
// answers false for every image.
std::atomic<Graphics::Check3DFunc> gCheck3D{nullptr};

// The part of srcRect that lies inside the image; false when nothing does.
// Worked in 64 bits so that extreme rectangles cannot overflow.
bool CutToImage(const Image* image, const Rect& srcRect, Rect* cut) {
  // Writes cut only on success, and expects a non-null image. For a 6 by 5 image, the rectangle
  // (-2, 0, 10, 5) gives left 0 and right min(8, 6) = 6, so the cut is (0, 0, 6, 5).
  const int64_t left = std::max<int64_t>(srcRect.x, 0);
  const int64_t top = std::max<int64_t>(srcRect.y, 0);
  const int64_t right = std::min<int64_t>(int64_t{srcRect.x} + srcRect.width, image->GetWidth());
  const int64_t bottom = std::min<int64_t>(int64_t{srcRect.y} + srcRect.height, image->GetHeight());
  if (right <= left || bottom <= top) return false;
  *cut = Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
              static_cast<int>(bottom - top));
  return true;
}

// Unlike CutToImage this accepts a rectangle of zero width or height, as long as it lies within
// the bounds.
bool InsideImage(const Image* image, const Rect& srcRect) {
  return srcRect.x >= 0 && srcRect.y >= 0 && srcRect.width >= 0 && srcRect.height >= 0 &&
         int64_t{srcRect.x} + srcRect.width <= image->GetWidth() &&
         int64_t{srcRect.y} + srcRect.height <= image->GetHeight();
}

// C++ division truncates toward zero, so one is subtracted when there is a remainder and the signs
// differ: -7 / 2 gives -3, corrected to -4. CeilDiv negates twice to round up, so 7 over 2 gives
// 4. The divisor must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Cuts a line to lo <= a < hi along one axis (a), the other (b) following;
// the end points come back ordered along a. False when nothing is left.
bool ClipLineAxis(double& a1, double& b1, double& a2, double& b2, double lo, double hi) {
  // With lo 0 and hi 10, the line (-5, 0) to (15, 20) first becomes (0, 5) to (15, 20), then (0,
  // 5) to (9, 14). An empty range, lo equal to hi, always ends in false.
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  if (a1 < lo) {
    if (a2 < lo) return false;
    // The division cannot be by zero, because a1 < lo <= a2 here. b1 has to be computed before a1
    // is overwritten, since the slope needs the old end point.
    b1 = (lo - a1) * ((b2 - b1) / (a2 - a1)) + b1;
    a1 = lo;
  }
  if (a2 >= hi) {
    if (a1 >= hi) return false;
    // hi itself is outside the range, so the end moves to hi - 1, the last whole pixel position.
    b2 = (hi - 1 - a2) * ((b2 - b1) / (a2 - a1)) + b2;
    a2 = hi - 1;
  }
  return true;
}

}  // namespace

void Graphics::SetCheck3D(Check3DFunc check) { gCheck3D.store(check); }

bool Graphics::Check3D(Image* image) {
  // Loaded once, so the pointer tested for null is the same one that is called.
  const Check3DFunc check = gCheck3D.load();
  return image && check && check(image);
}

Graphics::Graphics(Image* destImage) {
  mDestImage = destImage ? destImage : &EmptyImage();
  // DestBounds reads mDestImage, so the destination has to be set first. The clip starts as the
  // whole destination.
  mClipRect = DestBounds();
  mIs3D = destImage ? Check3D(destImage) : false;
}

// Copies only the GraphicsState part, so the copy shares the destination and font pointers but can
// change its clip freely. PopState does nothing on it until it has pushed a state of its own.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

bool Graphics::HasNoImage() const { return mDestImage == &EmptyImage(); }

Graphics::~Graphics() = default;

void Graphics::PopState() {
  // An unmatched pop leaves the state as it is.
  if (mStateStack.empty()) return;
  // The whole state comes back, destination and font included. It is copied before pop_back, which
  // destroys the saved entry.
  CopyStateFrom(mStateStack.back());
  mStateStack.pop_back();
}

Rect Graphics::DestBounds() const { return Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight()); }

const Color& Graphics::GetImageColor() const { return mColorizeImages ? mColor : Color::White; }

void Graphics::Translate(int dx, int dy) {
  // Offsets accumulate. The clip and the scale origin are stored already translated, so this does
  // not move them; only positions given afterwards are affected.
  mTransX += static_cast<float>(dx);
  mTransY += static_cast<float>(dy);
}

void Graphics::SetScale(float scaleX, float scaleY, float origX, float origY) {
  mScaleX = scaleX;
  mScaleY = scaleY;
  mScaleOrigX = origX + mTransX;
  mScaleOrigY = origY + mTransY;
}

void Graphics::SetClipRect(int x, int y, int width, int height) {
  // Replaces the old clip instead of narrowing it, so it can also grow. The intersection with the
  // destination keeps the rule that the clip never reaches outside it.
  mClipRect = Rect(MapX(x), MapY(y), width, height).Intersection(DestBounds());
}

void Graphics::ClipRect(int x, int y, int width, int height) {
  // Intersecting with the current clip, itself inside the destination, needs no further check
  // against the bounds.
  mClipRect = mClipRect.Intersection(Rect(MapX(x), MapY(y), width, height));
}

void Graphics::ClearClipRect() { mClipRect = DestBounds(); }

void Graphics::ClearRect(int x, int y, int width, int height) {
  mDestImage->ClearRect(Rect(MapX(x), MapY(y), width, height).Intersection(mClipRect));
}

void Graphics::FillRect(int x, int y, int width, int height) {
  if (mColor.alpha == 0) return;
  mDestImage->FillRect(Rect(MapX(x), MapY(y), width, height).Intersection(mClipRect), mColor, mDrawMode);
}

void Graphics::DrawRect(int x, int y, int width, int height) {
  if (mColor.alpha == 0) return;
  const int tx = MapX(x);
  const int ty = MapY(y);
  // Width and height are distances between the edge lines, so a 4 by 3 rectangle covers 5 by 4
  // pixels. The single outline call is used only if all of these lie inside the clip.
  const Rect outline(tx, ty, width + 1, height + 1);
  // An empty outline goes to the clipped fills: whole, the image's outline
  // would put its bottom or right edge at row or column -1 of it.
  if (outline.width > 0 && outline.height > 0 && outline.Intersection(mClipRect) == outline) {
    mDestImage->DrawRect(Rect(tx, ty, width, height), mColor, mDrawMode);
    return;
  }
  // Top and bottom rows are drawn in full and the sides leave both out, so corners are not blended
  // twice with a translucent colour. For a 4 by 3 rectangle that is 5 + 5 + 2 + 2 = 14 pixels, the
  // exact border.
  FillRect(x, y, width + 1, 1);
  FillRect(x, y + height, width + 1, 1);
  FillRect(x, y + 1, 1, height - 1);
  FillRect(x + width, y + 1, 1, height - 1);
}

bool Graphics::ClipLine(double* x1, double* y1, double* x2, double* y2) const {
  const double left = mClipRect.x;
  const double top = mClipRect.y;
  // Works on copies, so the caller's end points stay unchanged when nothing is left of the line.
  double ax = *x1, ay = *y1, bx = *x2, by = *y2;
  if (!ClipLineAxis(ax, ay, bx, by, left, left + mClipRect.width)) return false;
  // The same routine cuts the vertical axis when x and y trade places in the call. It starts from
  // the end points already cut horizontally.
  if (!ClipLineAxis(ay, ax, by, bx, top, top + mClipRect.height)) return false;
  *x1 = ax;
  *y1 = ay;
  *x2 = bx;
  *y2 = by;
  return true;
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
  // Line ends keep the fraction of the translation, unlike rectangles, whose corners go through
  // MapX and MapY. The clip then works on these exact positions.
  double ax = x1 + double{mTransX}, ay = y1 + double{mTransY};
  double bx = x2 + double{mTransX}, by = y2 + double{mTransY};
  if (!ClipLine(&ax, &ay, &bx, &by)) return;
  if (mColor.alpha == 0) return;
  mDestImage->DrawLine(ax, ay, bx, by, mColor, mDrawMode);
}

void Graphics::DrawLineAA(int x1, int y1, int x2, int y2) {
  double ax = x1 + double{mTransX}, ay = y1 + double{mTransY};
  double bx = x2 + double{mTransX}, by = y2 + double{mTransY};
  if (!ClipLine(&ax, &ay, &bx, &by)) return;
  mDestImage->DrawLineAA(ax, ay, bx, by, mColor, mDrawMode);
}

// ---------------------------------------------------------------------------
// Images

void Graphics::ClippedBlt(Image* image, int tx, int ty, const Rect& srcRect) {
  Rect src;
  if (!CutToImage(image, srcRect, &src)) return;
  // Whatever was trimmed from the source's left or top moves the destination by the same amount,
  // so the remaining pixels stay where they would have been.
  tx += src.x - srcRect.x;
  ty += src.y - srcRect.y;
  const Rect visible = Rect(tx, ty, src.width, src.height).Intersection(mClipRect);
  if (visible.width < 1 || visible.height < 1) return;
  // The source start advances by what the clip hid. Source (-3, 0, 10, 10) drawn at column 5 is
  // cut to columns 0 to 6 at tx 8; with a clip starting at column 10, image column 2 lands there
  // and 5 columns are copied.
  mDestImage->Blt(image, visible.x, visible.y,
                  Rect(src.x + visible.x - tx, src.y + visible.y - ty, visible.width, visible.height), GetImageColor(),
                  mDrawMode);
}

// Positions scale about the scale origin; the start rounds down, the size up.
void Graphics::ScaledDraw(Image* image, int tx, int ty, const Rect& srcRect) {
  // Rounding the size up and the start down lets neighbouring tiles overlap rather than leave a
  // gap: at scale 1.25 and origin 0, a tile 10 wide covers 0 to 12, and the next one, placed at
  // 10, starts at 12.
  const int width = static_cast<int>(std::ceil(mScaleX * static_cast<float>(srcRect.width)));
  const int height = static_cast<int>(std::ceil(mScaleY * static_cast<float>(srcRect.height)));
  // The distance from the origin is what gets scaled and floored. With origin 100 and scale 1.5,
  // position 107 becomes 100 + floor(10.5) = 110.
  const int x = static_cast<int>(std::floor(mScaleX * (static_cast<float>(tx) - mScaleOrigX)) + mScaleOrigX);
  const int y = static_cast<int>(std::floor(mScaleY * (static_cast<float>(ty) - mScaleOrigY)) + mScaleOrigY);
  SafeStretchBlt(image, Rect(x, y, width, height), srcRect, false);
}

// A source rectangle reaching outside the image keeps its mapping onto the
// destination, but the clip is narrowed to the destination pixels that show
// image pixels, so the stretch never samples outside them.
void Graphics::SafeStretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror) {
  Rect clip = mClipRect;
  if (!InsideImage(image, srcRect)) {
    Rect cut;
    // Empty sizes have to be refused here, because the source size is a divisor below.
    if (destRect.width < 1 || destRect.height < 1 || srcRect.width < 1 || srcRect.height < 1 ||
        !CutToImage(image, srcRect, &cut))
      return;
    // a to b and c to d are the usable source spans, relative to srcRect. The products of two
    // sizes need 64 bits.
    const int64_t dw = destRect.width, dh = destRect.height;
    const int64_t sw = srcRect.width, sh = srcRect.height;
    const int64_t a = int64_t{cut.x} - srcRect.x, b = a + cut.width;
    const int64_t c = int64_t{cut.y} - srcRect.y, d = c + cut.height;
    // Rounded inward, so a destination pixel only partly covered by image pixels is left out.
    // Source x -10, width 50, stretched to 100 gives a = 10 and b = 50, so left is 20 and right is
    // 100.
    int64_t left = CeilDiv(a * dw, sw), right = FloorDiv(b * dw, sw);
    if (mirror) {
      // Mirroring swaps the margins: the span 20 to 100 of 100 becomes 0 to 80. left is taken from
      // the old right before that is replaced.
      left = dw - right;
      right = dw - CeilDiv(a * dw, sw);
    }
    const int64_t top = CeilDiv(c * dh, sh), bottom = FloorDiv(d * dh, sh);
    if (right <= left || bottom <= top) return;
    clip = clip.Intersection(Rect(static_cast<int>(destRect.x + left), static_cast<int>(destRect.y + top),
                                  static_cast<int>(right - left), static_cast<int>(bottom - top)));
    if (clip.width < 1 || clip.height < 1) return;
  }
  if (mirror)
    mDestImage->StretchBltMirror(image, destRect, srcRect, clip, GetImageColor(), mDrawMode, mFastStretch);
  else
    mDestImage->StretchBlt(image, destRect, srcRect, clip, GetImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImage(Image* image, int x, int y) {
  if (!image) return;
  const Rect whole(0, 0, image->GetWidth(), image->GetHeight());
  if (mScaleX == 1.0f && mScaleY == 1.0f)
    ClippedBlt(image, MapX(x), MapY(y), whole);
  else
    DrawImage(image, x, y, whole);
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& srcRect) {
  if (!image) return;
  // A source running past the right or bottom edge draws nothing at all, while one starting left
  // of or above the image passes and is trimmed further on.
  if (int64_t{srcRect.x} + srcRect.width > image->GetWidth() ||
      int64_t{srcRect.y} + srcRect.height > image->GetHeight())
    return;
  if (mScaleX == 1.0f && mScaleY == 1.0f)
    ClippedBlt(image, MapX(x), MapY(y), srcRect);
  else
    ScaledDraw(image, MapX(x), MapY(y), srcRect);
}

void Graphics::DrawImage(Image* image, const Rect& destRect, const Rect& srcRect) {
  if (!image) return;
  // The destination size is explicit here, so the context's scale is not applied; only the
  // translation is.
  SafeStretchBlt(image, Rect(MapX(destRect.x), MapY(destRect.y), destRect.width, destRect.height), srcRect, false);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror) {
  if (!mirror) {
    DrawImage(image, x, y, srcRect);
    return;
  }
  if (!image) return;
  if (int64_t{srcRect.x} + srcRect.width > image->GetWidth() ||
      int64_t{srcRect.y} + srcRect.height > image->GetHeight())
    return;
  Rect src;
  if (!CutToImage(image, srcRect, &src)) return;
  // Source columns cut on the right would have shown on the destination's left.
  const int tx = MapX(x) + (srcRect.x + srcRect.width) - (src.x + src.width);
  const int ty = MapY(y) + (src.y - srcRect.y);
  const Rect visible = Rect(tx, ty, src.width, src.height).Intersection(mClipRect);
  if (visible.width < 1 || visible.height < 1) return;
  // Columns hidden at the destination's left come off the source's right end, and the other way
  // round. For a source 10 wide at tx 0 with a clip starting at column 3, visible is 7 wide and
  // the source starts at 0 + 3 - 3 = 0, so columns 0 to 6 are shown.
  const Rect mirrored(src.x + (src.width - visible.width) - (visible.x - tx), src.y + visible.y - ty, visible.width,
                      visible.height);
  mDestImage->BltMirror(image, visible.x, visible.y, mirrored, GetImageColor(), mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror) {
  if (!mirror) {
    DrawImage(image, destRect, srcRect);
    return;
  }
  if (!image) return;
  SafeStretchBlt(image, Rect(MapX(destRect.x), MapY(destRect.y), destRect.width, destRect.height), srcRect, true);
}

void Graphics::DrawImageF(Image* image, float x, float y) {
  if (!image) return;
  DrawImageF(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& srcRect) {
  if (!image) return;
  Rect src;
  if (!CutToImage(image, srcRect, &src)) return;
  // The position keeps its fraction, so the visible part is not worked out here; the clip goes
  // along to the destination instead.
  mDestImage->BltF(image, x + mTransX + static_cast<float>(src.x - srcRect.x),
                   y + mTransY + static_cast<float>(src.y - srcRect.y), src, mClipRect, GetImageColor(), mDrawMode);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const Rect* srcRect) {
  if (!image) return;
  const Rect whole(0, 0, image->GetWidth(), image->GetHeight());
  // The centre is relative to the rectangle asked for, not to the part left after trimming, hence
  // the correction below.
  const Rect& asked = srcRect ? *srcRect : whole;
  Rect src;
  if (!CutToImage(image, asked, &src)) return;
  // Moving the top-left with the cut and the centre against it keeps the
  // rotation about the same destination point.
  const float offX = static_cast<float>(src.x - asked.x);
  const float offY = static_cast<float>(src.y - asked.y);
  mDestImage->BltRotated(image, x + mTransX + offX, y + mTransY + offY, src, mClipRect, GetImageColor(), mDrawMode,
                         angle, centerX - offX, centerY - offY);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* srcRect) {
  if (!image) return;
  // Uses the requested size even if part of it lies outside the image, which keeps the pivot at
  // the middle of the untrimmed rectangle.
  const float width = static_cast<float>(srcRect ? srcRect->width : image->GetWidth());
  const float height = static_cast<float>(srcRect ? srcRect->height : image->GetHeight());
  DrawImageRotatedF(image, x, y, angle, width / 2.0f, height / 2.0f, srcRect);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                                const Rect* srcRect) {
  DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                    static_cast<float>(centerY), srcRect);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect) {
  if (!image) return;
  const int width = srcRect ? srcRect->width : image->GetWidth();
  const int height = srcRect ? srcRect->height : image->GetHeight();
  // Integer halves: a source 5 wide turns about column 2 here, but about 2.5 in the float version.
  DrawImageRotated(image, x, y, angle, width / 2, height / 2, srcRect);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3x3& matrix, const Rect& srcRect, float x, float y) {
  if (!image) return;
  Rect src;
  if (!CutToImage(image, srcRect, &src)) return;
  x += mTransX;
  y += mTransY;
  // Example for a source (-4, 0, 10, 10) cut to (0, 0, 6, 10): dx is 4 + (6 - 10) / 2 = 2,
  // matching the centre's move from 1 to 3. Only the matrix's 2 by 2 part is applied, as this is a
  // shift and not a position.
  if (src != srcRect) {
    // The quad is measured from the source rectangle's centre: move the
    // landing point by the centre's shift through the matrix.
    const float dx = static_cast<float>(src.x - srcRect.x) +
                     (static_cast<float>(src.width) - static_cast<float>(srcRect.width)) / 2.0f;
    const float dy = static_cast<float>(src.y - srcRect.y) +
                     (static_cast<float>(src.height) - static_cast<float>(srcRect.height)) / 2.0f;
    x += matrix.m00 * dx + matrix.m01 * dy;
    y += matrix.m10 * dx + matrix.m11 * dy;
  }
  mDestImage->BltMatrix(image, x, y, matrix, mClipRect, GetImageColor(), mDrawMode, src, mLinearBlend);
}

void Graphics::DrawTrianglesTex(Image* texture, const TriangleVertex (*triangles)[3], int count) {
  // The vertices are passed on untouched, with the translation beside them as separate arguments.
  mDestImage->BltTrianglesTex(texture, triangles, count, mClipRect, GetImageColor(), mDrawMode, mTransX, mTransY,
                              mLinearBlend);
}

void Graphics::DrawImageTransform(Image* image, const LazyTransform& transform, float x, float y) {
  if (!image) return;
  DrawImageTransformHelper(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const LazyTransform& transform, float x, float y) {
  if (!image) return;
  DrawImageTransformHelper(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y, true);
}

void Graphics::DrawImageTransform(Image* image, const LazyTransform& transform, const Rect& srcRect, float x, float y) {
  DrawImageTransformHelper(image, transform, srcRect, x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const LazyTransform& transform, const Rect& srcRect, float x,
                                   float y) {
  DrawImageTransformHelper(image, transform, srcRect, x, y, true);
}

void Graphics::DrawImageTransformHelper(Image* image, const LazyTransform& transform, const Rect& srcRect, float x,
                                        float y, bool subPixel) {
  if (!image) return;
  // The branches below handle one simple case each, so complex transforms go through the matrix,
  // as do sub-pixel draws to a 3-D destination. The order matters: rotation is tested before
  // scale, and plain translation comes last.
  if (transform.mComplex || (subPixel && Check3D(mDestImage))) {
    DrawImageMatrix(image, transform.GetMatrix(), srcRect, x, y);
    return;
  }
  const float hw = static_cast<float>(srcRect.width) / 2.0f;
  const float hh = static_cast<float>(srcRect.height) / 2.0f;
  const float fx = transform.mTranslateX, fy = transform.mTranslateY;
  const float gx = transform.mPostTranslateX, gy = transform.mPostTranslateY;

  if (transform.mHasRotation) {
    // (cx, cy) is the pivot measured from the source's top-left. With a source 20 wide, fx 5, gx 0
    // and x 100, cx is 5 and px is 95.5; the integer draw starts at 95, which puts the pivot at
    // 100.
    const float cx = hw - fx, cy = hh - fy;
    const float px = x + gx - cx + 0.5f, py = y + gy - cy + 0.5f;
    if (subPixel)
      DrawImageRotatedF(image, px, py, transform.mRotation, cx, cy, &srcRect);
    else
      DrawImageRotated(image, static_cast<int>(px), static_cast<int>(py), transform.mRotation, static_cast<int>(cx),
                       static_cast<int>(cy), &srcRect);
    return;
  }
  if (transform.mHasScale) {
    const float sx = transform.mScaleX, sy = transform.mScaleY;
    // A pure horizontal flip keeps the size, so it is drawn by a mirrored copy with no stretching.
    if (sx == -1.0f && sy == 1.0f) {
      DrawImageMirror(image, static_cast<int>(x + fx + gx - hw + 0.5f), static_cast<int>(y + fy + gy - hh + 0.5f),
                      srcRect, true);
      return;
    }
    // Half the scaled size, measured out from the centre: a source 20 wide at scale 1.5 centred on
    // 100 gives 15, hence a destination from 85 with width 30.
    const float sw = hw * sx, sh = hh * sy;
    DrawImageMirror(image,
                    Rect(static_cast<int>(x + gx - sw), static_cast<int>(y + gy - sh), static_cast<int>(sw + sw),
                         static_cast<int>(sh + sh)),
                    srcRect, sx == -1.0f);
    return;
  }
  // Goes from the centre to the top-left corner. The half makes the integer cast round positive
  // positions to the nearest pixel: a source 15 wide centred on 100 starts at 93.
  const float px = x + fx + gx - hw + 0.5f, py = y + fy + gy - hh + 0.5f;
  if (subPixel)
    DrawImageF(image, px, py, srcRect);
  else
    DrawImage(image, static_cast<int>(px), static_cast<int>(py), srcRect);
}

void Graphics::DrawImageBox(const Rect& destRect, Image* image) {
  if (!image) return;
  DrawImageBox(Rect(0, 0, image->GetWidth(), image->GetHeight()), destRect, image);
}

void Graphics::DrawImageBox(const Rect& srcRect, const Rect& destRect, Image* image) {
  if (!image) return;
  const int sx0 = srcRect.x, sy0 = srcRect.y, sw = srcRect.width, sh = srcRect.height;
  const int dx = destRect.x, dy = destRect.y, dw = destRect.width, dh = destRect.height;
  if (sw < 1 || sh < 1) return;
  // Corners take a third, rounded down, and the middle gets the remainder: 10 splits into 3, 4 and
  // 3. With sw and sh at least 1 the middle is never empty, so the divisions by mw and mh below
  // are valid.
  const int cw = sw / 3, ch = sh / 3;
  const int mw = sw - 2 * cw, mh = sh - 2 * ch;
  const int right = sx0 + cw + mw, bottom = sy0 + ch + mh;

  DrawImage(image, dx, dy, Rect(sx0, sy0, cw, ch));
  DrawImage(image, dx + dw - cw, dy, Rect(right, sy0, cw, ch));
  DrawImage(image, dx, dy + dh - ch, Rect(sx0, bottom, cw, ch));
  DrawImage(image, dx + dw - cw, dy + dh - ch, Rect(right, bottom, cw, ch));

  // Rounded up so the tiles reach the far corner. With corners of 3, a middle of 4 and a box 32
  // wide, 26 pixels need 7 tiles, and the clip cuts 2 pixels off the last. A box narrower than its
  // two corners gets no tiles.
  const int columns = (dw - 2 * cw + mw - 1) / mw;
  const int rows = (dh - 2 * ch + mh - 1) / mh;

  // A clip set by ClipRect can only shrink, so each region narrows its own copy of the context,
  // and this context's clip stays as the caller set it.
  Graphics edges(*this);
  edges.ClipRect(dx + cw, dy, dw - 2 * cw, dh);
  for (int i = 0; i < columns; ++i) {
    edges.DrawImage(image, dx + cw + i * mw, dy, Rect(sx0 + cw, sy0, mw, ch));
    edges.DrawImage(image, dx + cw + i * mw, dy + dh - ch, Rect(sx0 + cw, bottom, mw, ch));
  }
  Graphics sides(*this);
  sides.ClipRect(dx, dy + ch, dw, dh - 2 * ch);
  for (int j = 0; j < rows; ++j) {
    sides.DrawImage(image, dx, dy + ch + j * mh, Rect(sx0, sy0 + ch, cw, mh));
    sides.DrawImage(image, dx + dw - cw, dy + ch + j * mh, Rect(right, sy0 + ch, cw, mh));
  }
  Graphics centre(*this);
  centre.ClipRect(dx + cw, dy + ch, dw - 2 * cw, dh - 2 * ch);
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j)
      centre.DrawImage(image, dx + cw + i * mw, dy + ch + j * mh, Rect(sx0 + cw, sy0 + ch, mw, mh));
}

void Graphics::DrawImageCel(Image* image, int x, int y, int cel) {
  if (!image) return;
  const int columns = image->GetNumCols();
  // Cels are numbered row by row: with 4 columns, cel 7 is column 3 of row 1. A negative cel
  // yields a negative column or row, which the other overload refuses.
  DrawImageCel(image, x, y, cel % columns, cel / columns);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int column, int row) {
  if (!image) return;
  if (row < 0 || row >= image->GetNumRows() || column < 0 || column >= image->GetNumCols()) return;
  const int celWidth = image->GetCelWidth(), celHeight = image->GetCelHeight();
  DrawImage(image, x, y, Rect(celWidth * column, celHeight * row, celWidth, celHeight));
}

}  // namespace Vireo
