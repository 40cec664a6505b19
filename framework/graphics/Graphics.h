#pragma once
// The drawing context: a destination image plus a drawing state (translation,
// scale for whole-image drawing, clip, colour, font, draw mode and flags) with
// a stack of saved states. Every operation applies the state and then calls
// the destination's virtual drawing operations; pixels are never touched here.
//
// Integer positions are mapped by adding the float translation and truncating
// toward zero. The clip is in destination coordinates and lies inside the
// destination. Source rectangles are cut to the source image before any
// drawing call, so the images never read outside their pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"

struct TriangleVertex;

namespace Vireo {

class Font;
class Image;
class LazyTransform;
class Matrix3x3;

// One complete drawing state. A state built on its own has an empty clip and
// no destination; only the Graphics constructors give it a real start.
class GraphicsState {
 public:
  Image* mDestImage = nullptr;  // not owned
  float mTransX = 0.0f;
  float mTransY = 0.0f;
  float mScaleX = 1.0f;  // applied by the integer whole-image and source-rectangle draws
  float mScaleY = 1.0f;
  float mScaleOrigX = 0.0f;  // fixed point of that scale, translated
  float mScaleOrigY = 0.0f;
  Rect mClipRect;
  Color mColor;
  Font* mFont = nullptr;  // not owned
  int mDrawMode = 0;
  bool mColorizeImages = false;
  bool mFastStretch = false;
  bool mColorTags = true;  // text operations interpret colour tags
  bool mLinearBlend = false;
  bool mIs3D = false;

  void CopyStateFrom(const GraphicsState& other) { *this = other; }
};

class Graphics : public GraphicsState {
 public:
  enum DrawMode { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };

  std::vector<GraphicsState> mStateStack;

  explicit Graphics(Image* destImage = nullptr);
  Graphics(const Graphics& other);  // the current state only; the stack starts empty
  Graphics& operator=(const Graphics&) = delete;
  virtual ~Graphics();

  Graphics* Create() const { return new Graphics(*this); }

  void PushState() { mStateStack.push_back(*this); }
  void PopState();

  void SetFont(Font* font) { mFont = font; }
  Font* GetFont() const { return mFont; }
  void SetColor(const Color& color) { mColor = color; }
  const Color& GetColor() const { return mColor; }
  void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
  int GetDrawMode() const { return mDrawMode; }
  void SetColorizeImages(bool colorize) { mColorizeImages = colorize; }
  bool GetColorizeImages() const { return mColorizeImages; }
  void SetFastStretch(bool fastStretch) { mFastStretch = fastStretch; }
  void SetLinearBlend(bool linearBlend) { mLinearBlend = linearBlend; }

  void Translate(int dx, int dy);
  // The origin is given in the caller's coordinates and stored translated.
  void SetScale(float scaleX, float scaleY, float origX, float origY);
  void SetClipRect(int x, int y, int width, int height);
  void SetClipRect(const Rect& rect) { SetClipRect(rect.x, rect.y, rect.width, rect.height); }
  void ClipRect(int x, int y, int width, int height);  // the clip only shrinks
  void ClearClipRect();

  // Primitives, integer coordinates in the caller's space.
  void ClearRect(int x, int y, int width, int height);
  void ClearRect(const Rect& rect) { ClearRect(rect.x, rect.y, rect.width, rect.height); }
  void FillRect(int x, int y, int width, int height);
  void FillRect(const Rect& rect) { FillRect(rect.x, rect.y, rect.width, rect.height); }
  void DrawRect(int x, int y, int width, int height);  // outline of width + 1 by height + 1
  void DrawRect(const Rect& rect) { DrawRect(rect.x, rect.y, rect.width, rect.height); }
  void DrawLine(int x1, int y1, int x2, int y2);
  void DrawLineAA(int x1, int y1, int x2, int y2);
  // Clips a line to the clip rectangle in place (the end points may come back
  // exchanged); false when nothing is left.
  bool ClipLine(double* x1, double* y1, double* x2, double* y2) const;

  // Images. The colour handed to the destination is the context's colour when
  // colourising, else opaque white.
  void DrawImage(Image* image, int x, int y);
  void DrawImage(Image* image, int x, int y, const Rect& srcRect);
  void DrawImage(Image* image, const Rect& destRect, const Rect& srcRect);
  void DrawImageMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror);
  void DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);
  void DrawImageF(Image* image, float x, float y);
  void DrawImageF(Image* image, float x, float y, const Rect& srcRect);
  // Rotations in radians, positive counter-clockwise on screen, about the
  // centre given relative to the source rectangle's top-left.
  void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                         const Rect* srcRect = nullptr);
  void DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* srcRect = nullptr);
  void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                        const Rect* srcRect = nullptr);
  void DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect = nullptr);
  void DrawImageMatrix(Image* image, const Matrix3x3& matrix, const Rect& srcRect, float x, float y);
  void DrawTrianglesTex(Image* texture, const TriangleVertex (*triangles)[3], int count);
  // (x, y) is where the centre of the source rectangle lands.
  void DrawImageTransform(Image* image, const LazyTransform& transform, float x, float y);
  void DrawImageTransformF(Image* image, const LazyTransform& transform, float x, float y);
  void DrawImageTransform(Image* image, const LazyTransform& transform, const Rect& srcRect, float x, float y);
  void DrawImageTransformF(Image* image, const LazyTransform& transform, const Rect& srcRect, float x, float y);
  void DrawImageTransformHelper(Image* image, const LazyTransform& transform, const Rect& srcRect, float x, float y,
                                bool subPixel);
  // Nine-slice box: corners once, edges and centre tiled and cut by the box.
  void DrawImageBox(const Rect& destRect, Image* image);
  void DrawImageBox(const Rect& srcRect, const Rect& destRect, Image* image);
  void DrawImageCel(Image* image, int x, int y, int cel);
  void DrawImageCel(Image* image, int x, int y, int column, int row);

  // Text with the context's font (GraphicsText.cpp). (x, y) is the baseline
  // start. WriteString and WriteWordWrapped read colour tags when the colour
  // tags flag is on; justification 0 centres in the width, 1 aligns right,
  // any other value leaves the text at x. A line spacing of -1 is the font's.
  void DrawString(const std::wstring& text, int x, int y);
  // Writes (or, with draw false, measures) length characters from offset; a
  // negative length runs to the end. Returns the width in pixels. The colour
  // of the last tag stays in the context.
  int WriteString(const std::wstring& text, int x, int y, int width = -1, int justification = -1, bool draw = true,
                  int offset = 0, int length = -1, int oldColor = -1, Rect* outRect = nullptr);
  // Wraps the text inside the box width; returns the height used. The first
  // baseline lies ascent - ascent padding below the box's top.
  int WriteWordWrapped(const Rect& box, const std::wstring& text, int lineSpacing = -1, int justification = -1,
                       int* widest = nullptr, int charLimit = -1, int* lastLineWidth = nullptr,
                       std::vector<Rect>* lineRects = nullptr);
  // -1 and nothing written when the range starts at or beyond charLimit.
  static int WriteStringClamped(Graphics* g, const std::wstring& text, int x, int y, int width, int justification,
                                bool draw, int offset, int length, int oldColor, int charLimit, Rect* outRect);
  int DrawStringWordWrapped(const std::wstring& text, int x, int y, int wrapWidth = 10000000, int lineSpacing = -1,
                            int justification = -1, int* widest = nullptr);
  int GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing = -1, int* widest = nullptr);
  // Whether the destination is the do-nothing image of contexts made without one.
  bool HasNoImage() const;

  // Whether an image is drawn through the 3-D device. The display back end
  // installs its test; without one no image is.
  using Check3DFunc = bool (*)(Image*);
  static void SetCheck3D(Check3DFunc check);
  static bool Check3D(Image* image);

 private:
  // A position translated past the int range (a font at a huge size places
  // its glyphs near the ends) stays at the range's end instead of a cast that
  // does not fit.
  static int ToPosition(float v) {
    if (!(v < 2147483648.0f)) return v != v ? 0 : INT32_MAX;
    if (v < -2147483648.0f) return INT32_MIN;
    return static_cast<int>(v);
  }
  int MapX(int x) const { return ToPosition(mTransX + static_cast<float>(x)); }
  int MapY(int y) const { return ToPosition(mTransY + static_cast<float>(y)); }
  const Color& GetImageColor() const;
  Rect DestBounds() const;
  void ClippedBlt(Image* image, int tx, int ty, const Rect& srcRect);
  void ScaledDraw(Image* image, int tx, int ty, const Rect& srcRect);
  void SafeStretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);
};

}  // namespace Vireo
