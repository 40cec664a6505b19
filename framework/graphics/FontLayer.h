#pragma once
// One layer of a bitmap font and the record of one character in it. Every
// per-character table is two-level: 256 pages by the code's high byte, each
// of 256 entries by its low byte; a page exists only once something was
// stored for one of its codes, and absent pages read as default data.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Point.h"
#include "framework/graphics/Rect.h"

namespace Vireo {

class FontData;
class Image;

class CharData {
 public:
  using KerningPage = std::array<std::int8_t, 256>;
  using KerningTable = std::array<std::unique_ptr<KerningPage>, 256>;

  Rect mImageRect;
  Point mOffset;
  // Against the following character: page by its high byte. The table of
  // 256 page pointers itself exists only once a value was stored, so that a
  // record without kerning stays small.
  std::unique_ptr<KerningTable> mKerningOffsets;
  int mWidth = 0;
  int mOrder = 0;

  CharData() = default;
  CharData(const CharData&) = delete;
  // Copies every field and duplicates the kerning pages.
  CharData& operator=(const CharData& other);
  virtual ~CharData() = default;

  int GetKerning(wchar_t next) const;
  void SetKerning(wchar_t next, std::int8_t offset);
};

class FontLayer {
 public:
  using CharPage = std::array<CharData, 256>;

  FontData* mFontData;                      // not owned
  std::vector<std::wstring> mRequiredTags;  // upper-cased
  std::vector<std::wstring> mExcludedTags;
  std::unique_ptr<CharPage> mCharData[256];
  Color mColorMult{255, 255, 255, 255};
  Color mColorAdd{0, 0, 0, 0};
  Image* mImage = nullptr;  // not owned
  int mDrawMode = -1;       // -1 keeps the drawing context's mode
  Point mOffset;
  int mSpacing = 0;
  int mMinPointSize = -1;
  int mMaxPointSize = -1;  // -1: no upper limit
  int mPointSize = 0;      // 0: not scaled by point size
  int mAscent = 0;
  int mAscentPadding = 0;
  int mDefaultHeight = 0;
  int mLineSpacingOffset = 0;
  int mBaseOrder = 0;

  explicit FontLayer(FontData* owner) : mFontData(owner) {}
  // Shares the image; duplicates every page of character and kerning data.
  FontLayer(const FontLayer& other);
  FontLayer& operator=(const FontLayer&) = delete;
  virtual ~FontLayer() = default;

  // The data of c, or shared default data when its page is absent.
  const CharData& GetCharData(wchar_t c) const;
  // The record of c, its page created when absent.
  CharData& GetCharDataForWrite(wchar_t c);
  int GetKerning(wchar_t first, wchar_t second) const { return GetCharData(first).GetKerning(second); }
};

}  // namespace Vireo
