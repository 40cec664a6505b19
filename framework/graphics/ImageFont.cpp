/*
 * Measures and draws text with a font built from layers of glyph images. The loaded layers live in
 * a reference-counted FontData that copies of a font share, while each font holds its own list of
 * active layers, selected and scaled by point size, scale and tags. Changing one of those marks
 * the list stale, and Prepare rebuilds it before the next measuring or drawing. Drawing first
 * queues glyph commands into global buckets by layer order and then plays the buckets from lowest
 * to highest, all under one lock.
 */
#include "framework/graphics/ImageFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/base/StringHelpers.h"
#include "framework/graphics/FontData.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace Vireo {

// The pool and the bucket lists are shared by all fonts and hold one string at a time. They may be
// touched only while gRenderCritSect is held.
RenderCommand gRenderCommandPool[kRenderCommandPoolSize];
RenderCommand* gRenderHead[256];
RenderCommand* gRenderTail[256];
CriticalSection gRenderCritSect;

namespace {

// Font numbers come from data files: every product is worked in doubles or 64
// bits and brought back into the int range rather than overflowing.
int ClampInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

// Scaled glyph images beyond this many pixels are not built (their glyphs draw
// nothing): a font's numbers cannot make one take the machine's memory.
constexpr long long kMaxScaledImagePixels = 1LL << 24;

int Trunc(double v) {
  // The negated comparison catches NaN along with values that are too low. Converting a double
  // outside the int range is undefined, so both ends are held first; otherwise the fraction is
  // dropped towards zero, -3.7 giving -3.
  if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int>(v);
}

// The result may be null, and callers must provide for that.
FontHost* HostOf(const FontLayer* layer) { return layer->mFontData ? layer->mFontData->mApp : nullptr; }

}  // namespace

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer), mScaledImage(other.mScaledImage), mOwnsImage(other.mOwnsImage) {
  // An owned image is duplicated, because both destructors would otherwise delete the same one. An
  // image borrowed from the layer is simply pointed to by both.
  if (mOwnsImage && mScaledImage) {
    FontHost* host = HostOf(mBaseFontLayer);
    mScaledImage = host ? host->CopyImage(mScaledImage) : FontHost().CopyImage(mScaledImage);
    // Without a copy there is nothing to own, and drawing skips a null image.
    if (mScaledImage == nullptr) mOwnsImage = false;
  }
  for (int p = 0; p < 256; ++p)
    if (other.mScaledCharImageRects[p])
      mScaledCharImageRects[p] = std::make_unique<RectPage>(*other.mScaledCharImageRects[p]);
}

ActiveFontLayer::~ActiveFontLayer() {
  if (mOwnsImage) delete mScaledImage;
}

Rect ActiveFontLayer::GetRect(wchar_t c) const {
  // The high byte selects the page and the low byte the slot: 0x0141 is slot 0x41 of page 1. The
  // mask keeps the page index below 256 where wchar_t is wider than 16 bits. A code without a page
  // has an empty rectangle.
  const auto code = static_cast<unsigned>(c) & 0xFFFF;
  const RectPage* page = mScaledCharImageRects[code >> 8].get();
  return page ? (*page)[code & 0xFF] : Rect();
}

// The reference taken here is the one the destructor releases. If loading leaves the data
// uninitialised, the font has no active layers, so it measures 0 and draws nothing.
ImageFont::ImageFont(FontHost* application, const std::string& descriptorPath) : mFontData(new FontData()) {
  mFontData->AddRef();
  mFontData->Load(application, descriptorPath);
  Start();
}

ImageFont::ImageFont(Image* glyphImage, const std::string& widthFilePath) : mFontData(new FontData()) {
  mFontData->AddRef();
  mFontData->LoadLegacy(glyphImage, widthFilePath);
  Start();
}

// Shares data loaded elsewhere by adding a reference of its own.
ImageFont::ImageFont(FontData* data) : mFontData(data) {
  mFontData->AddRef();
  Start();
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mFontData(other.mFontData),
      mPointSize(other.mPointSize),
      mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid),
      mScale(other.mScale) {
  mFontData->AddRef();
  // A stale list is not worth copying; the flag is copied as false and the new font builds its own
  // list on first use. Copied entries can keep their layer pointers because both fonts hold the
  // same FontData.
  if (mActiveListValid)
    for (const ActiveFontLayer& active : other.mActiveLayerList) mActiveLayerList.emplace_back(active);
}

ImageFont::~ImageFont() {
  // The active layers point into the font data, so they go before the reference that keeps it
  // alive is dropped.
  mActiveLayerList.clear();
  mFontData->Release();
}

void ImageFont::Start() {
  // The size must be set first, as it decides which layers become active.
  mPointSize = mFontData->mDefaultPointSize;
  GenerateActiveFontLayers();
  mActiveListValid = true;
}

Font* ImageFont::Duplicate() { return new ImageFont(*this); }

wchar_t ImageFont::MapChar(wchar_t c) const {
  const auto code = static_cast<unsigned>(c);
  // The map covers codes below 256; higher ones pass through unchanged.
  return code < 256 ? static_cast<wchar_t>(mFontData->mCharMap[code]) : c;
}

// Rebuilds the active layers and the font's metrics together, since both depend on the same size,
// scale and tags. Calling it again is harmless, as list and metrics start from empty.
void ImageFont::GenerateActiveFontLayers() {
  if (!mFontData->mInitialized) return;
  mActiveLayerList.clear();
  mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
  bool first = true;
  auto hasTag = [](const std::vector<std::wstring>& tags, const std::wstring& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
  };
  for (FontLayer& layer : mFontData->mFontLayerList) {
    // Both limits are inclusive, and a maximum of -1 means no upper limit.
    if (mPointSize < layer.mMinPointSize) continue;
    if (layer.mMaxPointSize != -1 && mPointSize > layer.mMaxPointSize) continue;
    bool wanted = true;
    // A layer needs all of its required tags and none of its excluded ones. The comparison is
    // exact, which is why AddTag stores tags in upper case.
    for (const std::wstring& tag : layer.mRequiredTags) wanted = wanted && hasTag(mTagVector, tag);
    for (const std::wstring& tag : mTagVector) wanted = wanted && !hasTag(layer.mExcludedTags, tag);
    if (!wanted) continue;

    ActiveFontLayer& active = mActiveLayerList.emplace_back();
    active.mBaseFontLayer = &layer;
    double layerSize = 1.0, size = mScale;
    // Sizes are scaled as value * size / layerSize. At scale 1, a layer without a point size, or
    // with the font's own, needs no scaling and borrows the layer's image and rectangles.
    if (mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize)) {
      active.mScaledImage = layer.mImage;
      active.mOwnsImage = false;
      for (int p = 0; p < 256; ++p) {
        if (!layer.mCharData[p]) continue;
        auto page = std::make_unique<ActiveFontLayer::RectPage>();
        for (int i = 0; i < 256; ++i) (*page)[i] = (*layer.mCharData[p])[i].mImageRect;
        active.mScaledCharImageRects[p] = std::move(page);
      }
    } else {
      if (layer.mPointSize != 0) {
        // With a layer size of 12, a font size of 18 and scale 2, this gives 36 / 12, so a glyph
        // 10 wide becomes 30 wide. A layer without a size is scaled by mScale alone.
        layerSize = layer.mPointSize;
        size = mPointSize * mScale;
      }
      FontHost* host = HostOf(&layer);
      auto* image = new MemoryImage(host ? host->GetImageRegistry() : nullptr);
      active.mScaledImage = image;
      active.mOwnsImage = true;
      // Every glyph gets a slot in one row, left to right in code order.
      long long x = 0;
      int maxHeight = 0;
      for (int p = 0; p < 256; ++p) {
        if (!layer.mCharData[p]) continue;
        auto page = std::make_unique<ActiveFontLayer::RectPage>();
        for (int i = 0; i < 256; ++i) {
          const Rect& src = (*layer.mCharData[p])[i].mImageRect;
          // Negative results are held at 0, so x never moves back and slots cannot overlap.
          const int w = std::max(0, Trunc(src.width * size / layerSize));
          const int h = std::max(0, Trunc(src.height * size / layerSize));
          (*page)[i] = Rect(ClampInt(x), 0, w, h);
          maxHeight = std::max(maxHeight, h);
          x += w;
        }
        active.mScaledCharImageRects[p] = std::move(page);
      }
      // Divided, not multiplied: a huge size makes both sides near the int
      // range, and their product would not fit 64 bits.
      if (x > 0 && maxHeight > 0 && x <= kMaxScaledImagePixels / maxHeight &&
          image->Create(static_cast<int>(x), maxHeight)) {
        if (layer.mImage) {
          Graphics g(image);
          for (int p = 0; p < 256; ++p) {
            if (!layer.mCharData[p]) continue;
            for (int i = 0; i < 256; ++i) {
              const Rect& dest = (*active.mScaledCharImageRects[p])[i];
              // Glyphs that shrink to nothing keep their empty slot but are not drawn.
              if (dest.width > 0 && dest.height > 0)
                g.DrawImage(layer.mImage, dest, (*layer.mCharData[p])[i].mImageRect);
            }
          }
        }
        image->Palettize();
      }
    }

    auto scaled = [&](int v) { return Trunc(v * size / layerSize); };
    mAscent = std::max(mAscent, scaled(layer.mAscent));
    mHeight = std::max(mHeight, scaled(layer.mDefaultHeight));
    const int padding = scaled(layer.mAscentPadding);
    const int lineSpacingOffset = scaled(layer.mLineSpacingOffset);
    // The first layer sets these two directly. Starting from the zeroed members, the minimum could
    // never rise above 0 and the maximum could never fall below it.
    mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
    mLineSpacingOffset = first ? lineSpacingOffset : std::max(mLineSpacingOffset, lineSpacingOffset);
    first = false;
  }
}

void ImageFont::Prepare() {
  if (mActiveListValid) return;
  GenerateActiveFontLayers();
  mActiveListValid = true;
}

// Returns the width of c plus its spacing and kerning against the previous character, taking the
// widest active layer and at least 0. A previous of 0 means there is none, and no spacing is
// added.
int ImageFont::CharWidthKern(wchar_t c, wchar_t previous) {
  Prepare();
  c = MapChar(c);
  if (previous != 0) previous = MapChar(previous);
  long long result = 0;
  for (const ActiveFontLayer& active : mActiveLayerList) {
    const FontLayer& layer = *active.mBaseFontLayer;
    // Measuring multiplies by the size before dividing by the layer's size
    // (1 when it has none); a precomputed factor would truncate differently.
    const double size = layer.mPointSize == 0 ? mScale : mPointSize * mScale;
    const double layerSize = layer.mPointSize == 0 ? 1.0 : layer.mPointSize;
    // With width 7, size 18 and layer size 12, 126 / 12 = 10.5 is cut to 10. Spacing 1 with
    // kerning -2 gives -1.5, cut to -1, so the result is 9.
    const int w = Trunc(layer.GetCharData(c).mWidth * size / layerSize);
    const int k = previous == 0
                      ? 0
                      : Trunc((static_cast<double>(layer.mSpacing) + layer.GetKerning(previous, c)) * size / layerSize);
    result = std::max(result, static_cast<long long>(w) + k);
  }
  return ClampInt(result);
}

int ImageFont::CharWidth(wchar_t c) { return CharWidthKern(c, 0); }

// Spacing and kerning fall between characters, so the first adds none, and an empty string
// measures 0.
int ImageFont::StringWidth(const std::wstring& text) {
  long long width = 0;
  wchar_t previous = 0;
  for (wchar_t c : text) {
    width += CharWidthKern(c, previous);
    previous = c;
  }
  return ClampInt(width);
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) {
  DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

// Works in two passes: the first places the glyphs and queues a command for each active layer, the
// second draws them. Drawing at once would let a character's upper layer be covered by the next
// character's lower one.
void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip,
                             std::list<Rect>* rects, int* width) {
  AutoCriticalSection lock(gRenderCritSect);
  // Old list entries point into the pool that is about to be reused, so they must be cleared
  // first.
  std::fill(std::begin(gRenderHead), std::end(gRenderHead), nullptr);
  std::fill(std::begin(gRenderTail), std::end(gRenderTail), nullptr);
  if (rects) rects->clear();
  if (!mFontData->mInitialized) {
    if (width) *width = 0;
    return;
  }
  Prepare();
  // Saved here and put back at the end, like the context's colour and draw mode.
  const bool colorize = g->GetColorizeImages();
  g->SetColorizeImages(true);

  long long pen = x;
  int used = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = MapChar(text[i]);
    const wchar_t next = i + 1 < text.size() ? MapChar(text[i + 1]) : 0;
    // All layers of a character start at the same pen position, and the one reaching furthest
    // decides where the next character begins.
    long long end = pen;
    for (const ActiveFontLayer& active : mActiveLayerList) {
      const FontLayer& layer = *active.mBaseFontLayer;
      const CharData& data = layer.GetCharData(c);
      const double f = layer.mPointSize != 0 ? mPointSize * mScale / layer.mPointSize : mScale;
      const long long offsetX = static_cast<long long>(layer.mOffset.x) + data.mOffset.x;
      // How far the glyph's top lies above y, which is the baseline. With ascent 20 and a glyph
      // offset of 3, the rise is 17, and a baseline at 100 puts the top at 83.
      const long long rise = static_cast<long long>(layer.mAscent) - layer.mOffset.y - data.mOffset.y;
      long long destX, destY, advance, kern;
      if (f == 1.0) {
        destX = pen + offsetX;
        destY = y - rise;
        advance = data.mWidth;
        kern = next == 0 ? 0 : static_cast<long long>(layer.mSpacing) + layer.GetKerning(c, next);
      } else {
        destX = pen + Trunc(static_cast<double>(offsetX) * f);
        destY = y - static_cast<long long>(Trunc(static_cast<double>(rise) * f));
        advance = Trunc(data.mWidth * f);
        kern = next == 0 ? 0 : Trunc((static_cast<double>(layer.mSpacing) + layer.GetKerning(c, next)) * f);
      }
      auto component = [](int text, int mult, int add) {
        // A text value of 200 with multiplier 128 and addend 20 gives 25600 / 255 = 100, plus 20,
        // so 120; sums above 255 are held there.
        return ClampInt(std::min<long long>(255, static_cast<long long>(text) * mult / 255 + add));
      };
      const Color glyphColor(component(color.red, layer.mColorMult.red, layer.mColorAdd.red),
                             component(color.green, layer.mColorMult.green, layer.mColorAdd.green),
                             component(color.blue, layer.mColorMult.blue, layer.mColorAdd.blue),
                             component(color.alpha, layer.mColorMult.alpha, layer.mColorAdd.alpha));
      const long long order = static_cast<long long>(layer.mBaseOrder) + data.mOrder;
      // Orders -128 to 127 map to buckets 0 to 255, order 0 landing in 128; orders beyond that
      // share the end buckets.
      const int bucket = static_cast<int>(std::clamp<long long>(order + 128, 0, 255));
      // This leaves just the layer loop. Once the pool is full, later characters queue nothing and
      // leave the pen where it is, so the reported width stops growing too.
      if (used == kRenderCommandPoolSize) break;
      RenderCommand& command = gRenderCommandPool[used++];
      command.mImage = active.mScaledImage;
      command.mDestX = ClampInt(destX);
      command.mDestY = ClampInt(destY);
      command.mSrcRect = active.GetRect(c);
      command.mDrawMode = layer.mDrawMode;
      command.mColor = glyphColor;
      command.mNext = nullptr;
      // Appending at the tail keeps glyphs of equal order in text order.
      if (gRenderTail[bucket])
        gRenderTail[bucket]->mNext = &command;
      else
        gRenderHead[bucket] = &command;
      gRenderTail[bucket] = &command;
      if (rects)
        rects->push_back(Rect(command.mDestX, command.mDestY, command.mSrcRect.width, command.mSrcRect.height));
      end = std::max(end, pen + advance + kern);
    }
    pen = end;
  }
  if (width) *width = ClampInt(pen - x);

  const Color savedColor = g->GetColor();
  for (int bucket = 0; bucket < 256; ++bucket) {
    for (const RenderCommand* command = gRenderHead[bucket]; command; command = command->mNext) {
      // A command's mode of -1 keeps the context's own, so the mode is restored after each glyph
      // and does not leak into the next.
      const int drawMode = g->GetDrawMode();
      if (command->mDrawMode != -1) g->SetDrawMode(command->mDrawMode);
      g->SetColor(command->mColor);
      if (command->mImage) g->DrawImage(command->mImage, command->mDestX, command->mDestY, command->mSrcRect);
      g->SetDrawMode(drawMode);
    }
  }
  g->SetColor(savedColor);
  g->SetColorizeImages(colorize);
}

void ImageFont::SetPointSize(int pointSize) {
  mPointSize = pointSize;
  // Nothing is rebuilt yet, so several changes in a row cost one rebuild.
  mActiveListValid = false;
}

int ImageFont::GetPointSize() { return mPointSize; }

void ImageFont::SetScale(double scale) {
  mScale = scale;
  mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize() { return mFontData->mDefaultPointSize; }

bool ImageFont::AddTag(const std::string& tag) {
  // Tags are unique regardless of case; adding one twice returns false and leaves the active
  // layers valid.
  if (HasTag(tag)) return false;
  mTagVector.push_back(WStringToUpper(StringToWString(tag)));
  mActiveListValid = false;
  return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
  // The list holds upper-case tags, so the name is converted before the search.
  const auto it = std::find(mTagVector.begin(), mTagVector.end(), WStringToUpper(StringToWString(tag)));
  if (it == mTagVector.end()) return false;
  mTagVector.erase(it);
  mActiveListValid = false;
  return true;
}

bool ImageFont::HasTag(const std::string& tag) {
  const std::wstring upper = WStringToUpper(StringToWString(tag));
  return std::find(mTagVector.begin(), mTagVector.end(), upper) != mTagVector.end();
}

std::wstring ImageFont::GetDefine(const std::string& name) {
  const DataElement* value = mFontData->GetDefine(StringToWString(name));
  // A name without a define gives an empty string.
  return value ? DescParserW::DataElementToString(value) : std::wstring();
}

}  // namespace Vireo
