#pragma once
// The bitmap font: a shared FontData plus a point size, a scale and a set of
// tags, from which it picks the layers that take part (the active layers),
// builds their glyph images at the wanted size, derives its metrics, measures
// with spacing and kerning and draws strings layer by layer in draw order.

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/CriticalSection.h"
#include "framework/graphics/Font.h"

namespace Vireo {

class FontData;
class FontHost;
class FontLayer;
class Image;

class ActiveFontLayer {
 public:
  using RectPage = std::array<Rect, 256>;

  FontLayer* mBaseFontLayer = nullptr;  // not owned
  Image* mScaledImage = nullptr;
  bool mOwnsImage = false;
  std::unique_ptr<RectPage> mScaledCharImageRects[256];  // paged like the layer's character data

  ActiveFontLayer() = default;
  // An owned image is copied through the layer's application; a borrowed one is shared.
  ActiveFontLayer(const ActiveFontLayer& other);
  ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
  virtual ~ActiveFontLayer();

  // The glyph rectangle of c in mScaledImage; empty when its page is absent.
  Rect GetRect(wchar_t c) const;
};

// One glyph waiting to be drawn.
struct RenderCommand {
  Image* mImage = nullptr;  // not owned; null draws nothing
  int mDestX = 0;
  int mDestY = 0;
  Rect mSrcRect;
  int mDrawMode = -1;  // -1 keeps the context's mode
  Color mColor = Color::Black;
  RenderCommand* mNext = nullptr;  // the next record of the same draw order
};

// The render pool and draw-order buckets shared by every image font, and the
// lock held around one whole text draw.
inline constexpr int kRenderCommandPoolSize = 4096;
extern RenderCommand gRenderCommandPool[kRenderCommandPoolSize];
extern RenderCommand* gRenderHead[256];
extern RenderCommand* gRenderTail[256];
extern CriticalSection gRenderCritSect;

class ImageFont : public Font {
 public:
  FontData* mFontData;  // one reference held
  int mPointSize = 0;
  std::vector<std::wstring> mTagVector;  // upper-cased, in the order added
  bool mActiveListValid = false;
  std::list<ActiveFontLayer> mActiveLayerList;
  double mScale = 1.0;

  ImageFont(FontHost* application, const std::string& descriptorPath);
  ImageFont(Image* glyphImage, const std::string& widthFilePath);
  // Over data loaded already (the fuzz target loads from memory); takes a reference.
  explicit ImageFont(FontData* data);
  ImageFont(const ImageFont& other);
  ~ImageFont() override;

  int StringWidth(const std::wstring& text) override;
  int CharWidth(wchar_t c) override;
  int CharWidthKern(wchar_t c, wchar_t previous) override;
  void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
  Font* Duplicate() override;

  virtual void GenerateActiveFontLayers();
  // rects, when given, receives one rectangle per glyph recorded; width the total advance.
  virtual void DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip,
                            std::list<Rect>* rects, int* width);
  virtual void SetPointSize(int pointSize);
  virtual int GetPointSize();
  virtual void SetScale(double scale);
  virtual int GetDefaultPointSize();
  virtual bool AddTag(const std::string& tag);
  virtual bool RemoveTag(const std::string& tag);
  virtual bool HasTag(const std::string& tag);
  virtual std::wstring GetDefine(const std::string& name);
  virtual void Prepare();

 private:
  void Start();
  wchar_t MapChar(wchar_t c) const;
};

}  // namespace Vireo
