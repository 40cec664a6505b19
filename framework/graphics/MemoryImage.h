#pragma once
// Software image: width x height 32-bit 0xAARRGGBB pixels (not premultiplied,
// row-major) drawn into by the processor. Besides the pixel array an image can
// be held in palette form (256 colours, one index byte per pixel) and caches
// three derived buffers that the blitters build on demand: the premultiplied
// native copy in the display's layout and two run tables.

#include <cstdint>
#include <memory>

#include "framework/graphics/Image.h"

namespace Vireo {

class ImageRegistry;
class TextureData;
using FRect = TRect<double>;
struct NativeDisplay;

class MemoryImage : public Image {
 public:
  // Written after the last pixel whenever the pixel array is allocated or filled.
  static constexpr std::uint32_t kEndMarker = 0x4BEEFADE;
  // Destination format codes of the triangle rasteriser.
  static constexpr int kFormatARGB = 0x8888;   // alpha counts, composited over
  static constexpr int kFormatOpaque = 0x888;  // opaque 32-bit destination

  std::unique_ptr<std::uint32_t[]> mBits;           // width x height + 1 words, or null
  int mChangeCount = 0;                             // raised by every BitsChanged
  TextureData* mTextureData = nullptr;              // owned by the display back end
  std::uint32_t mTextureFlags = 0;                  // hints for texture creation; not interpreted here
  std::unique_ptr<std::uint32_t[]> mPalette;        // 256 colours of the palette form
  std::unique_ptr<std::uint8_t[]> mPaletteIndices;  // width x height indices
  bool mForced = false;                             // alpha flags set by SetImageMode, not recomputed
  bool mHasTrans = false;                           // some pixel has alpha 0
  bool mHasAlpha = false;                           // some pixel has alpha strictly between 0 and 255
  bool mVolatile = false;                           // the display back end draws this source straight from its pixels
  bool mPurgeRequested = false;
  bool mKeepPalettized = false;
  std::unique_ptr<std::uint32_t[]> mNativeAlphaData;  // width x height, or 256 when palettised
  std::unique_ptr<std::uint8_t[]> mRLAlphaData;       // runs of alpha 0 / 255 / other
  std::unique_ptr<std::uint8_t[]> mRLAdditiveData;    // runs of black / non-black native values
  bool mBitsDirty = false;                            // pixels changed since the alpha flags were computed
  ImageRegistry* mApp = nullptr;

  MemoryImage();
  explicit MemoryImage(ImageRegistry* app);
  MemoryImage(const MemoryImage& other);
  MemoryImage& operator=(const MemoryImage&) = delete;
  ~MemoryImage() override;

  // Sizes whose pixel array (width x height + 1 words, rows of width x 4 bytes)
  // does not fit the image's int arithmetic are refused.
  static bool IsValidSize(int width, int height);

  // Drawing into this image (MemoryImageDraw.cpp, MemoryImageLines.cpp,
  // MemoryImageRotate.cpp, MemoryImageStretch.cpp).
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void ClearRect(const Rect& rect) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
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

  virtual std::uint32_t* GetNativeAlphaData(NativeDisplay* display);
  virtual std::uint8_t* GetRLAlphaData();
  virtual std::uint8_t* GetRLAdditiveData(NativeDisplay* display);
  virtual void PurgeBits();
  virtual void DeleteSWBuffers();
  virtual void Delete3DBuffers();
  virtual void DeleteExtraBuffers();
  virtual void ReInit();
  virtual void BitsChanged();
  virtual void CommitBits();
  virtual void DeleteNativeData();
  virtual void Clear();
  // False (and nothing changed) for a refused size.
  virtual bool SetBits(const std::uint32_t* bits, int width, int height, bool commitBits = true);
  virtual bool Create(int width, int height);
  virtual std::uint32_t* GetBits();
  virtual void SetImageMode(bool hasTrans, bool hasAlpha);
  virtual void SetNativeBltFlag(bool isVolatile);
  virtual bool Palettize();

  // The clipped bounding box of srcRect rotated as BltRotated draws it.
  static bool GetRotatedBltBounds(float* x, float* y, const Rect& srcRect, const Rect& clipRect, double angle,
                                  FRect* out, float centerX, float centerY);
  // The visible part of destRect and the fractional source rectangle it shows.
  static bool GetStretchBltRects(const Rect& srcRect, const Rect& clipRect, const Rect& destRect, FRect* srcOut,
                                 Rect* destOut);
  // The same for a destination that shows the source flipped left to right.
  static bool GetStretchBltMirrorRects(const Rect& srcRect, const Rect& clipRect, const Rect& destRect, FRect* srcOut,
                                       Rect* destOut);

  // Quad and triangle set-up for any 32- or 16-bit pixel buffer; the display
  // back end calls these for its locked surfaces.
  void BltMatrixHelper(Image* src, float x, float y, const Matrix3x3& matrix, const Rect& clipRect, const Color& color,
                       int drawMode, const Rect& srcRect, void* destBits, int pitch, int format, bool blend);
  void BltTrianglesTexHelper(Image* texture, const TriangleVertex (*triangles)[3], int count, const Rect& clipRect,
                             const Color& color, int drawMode, void* destBits, int pitch, int format, float tx,
                             float ty, bool blend);

  // The one connection to the triangle rasteriser. Tests replace it to see the
  // vertices the matrix and triangle paths build.
  using TriangleListFunc = void (*)(const TriangleVertex* vertices, int count, MemoryImage* texture, const Color& color,
                                    int drawMode, const Rect& clip, void* destBits, int pitch, int format,
                                    bool bilinear, bool vertexColors);
  static TriangleListFunc& TriangleList();

 protected:
  void Init();
  int GetDestFormat() const;
  // Frees the pixel array and the palette form.
  void FreeBits();
  // The pixel count width x height (0 for an empty image).
  std::size_t PixelCount() const;

 private:
  void NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
  void AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
  void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
  void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
  void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
  void FastStretchBlt(Image* src, const Rect& dest, const FRect& srcF, const Color& color, int drawMode);
  void SlowStretchBlt(Image* src, const Rect& dest, const FRect& srcF, const Color& color, int drawMode);
  void BuildRunTable(std::uint8_t* out, bool additive);
  // Each pixel's colour channels scaled by its alpha, (c * a) >> 8, alpha 0:
  // what an additive blit adds from this image. Built on first use from the
  // pixel array and dropped with the other derived buffers.
  const std::uint32_t* GetAdditiveScaled();
  std::unique_ptr<std::uint32_t[]> mAdditiveScaled;
};

// Exact palette of at most 256 colours in order of first appearance; false
// when there are more.
bool BuildExactPalette(const std::uint32_t* pixels, int width, int height, std::uint8_t* indices,
                       std::uint32_t* palette);

}  // namespace Vireo
