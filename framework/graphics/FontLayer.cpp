/*
 * Stores character data sparsely in two levels: the high byte of a 16-bit code picks a page and
 * the low byte an entry in it. Kerning uses the same scheme inside each character, keyed by the
 * character that follows. Reads allocate nothing and fall back to empty data or 0, while writes
 * create what is missing. Copies duplicate the pages but share the image.
 */
#include "framework/graphics/FontLayer.h"

namespace Vireo {

CharData& CharData::operator=(const CharData& other) {
  // Without this, self-assignment would destroy the kerning table it is about to copy.
  if (this == &other) return *this;
  mImageRect = other.mImageRect;
  mOffset = other.mOffset;
  mWidth = other.mWidth;
  mOrder = other.mOrder;
  mKerningOffsets.reset();
  if (other.mKerningOffsets) {
    mKerningOffsets = std::make_unique<KerningTable>();
    for (int i = 0; i < 256; ++i)
      if ((*other.mKerningOffsets)[i])
        (*mKerningOffsets)[i] = std::make_unique<KerningPage>(*(*other.mKerningOffsets)[i]);
  }
  return *this;
}

int CharData::GetKerning(wchar_t next) const {
  const auto code = static_cast<unsigned>(next) & 0xFFFF;
  const KerningPage* page = mKerningOffsets ? (*mKerningOffsets)[code >> 8].get() : nullptr;
  // For the next character 0x0141 this reads page 1, entry 0x41.
  return page ? (*page)[code & 0xFF] : 0;
}

void CharData::SetKerning(wchar_t next, std::int8_t offset) {
  const auto code = static_cast<unsigned>(next) & 0xFFFF;
  if (!mKerningOffsets) mKerningOffsets = std::make_unique<KerningTable>();
  auto& page = (*mKerningOffsets)[code >> 8];
  // The new page starts zeroed, so pairs not set yet kern by 0.
  if (!page) page = std::make_unique<KerningPage>(KerningPage{});
  (*page)[code & 0xFF] = offset;
}

// Fields are listed by hand because the pages cannot be copied implicitly; a new field must be
// added here too.
FontLayer::FontLayer(const FontLayer& other)
    : mFontData(other.mFontData),
      mRequiredTags(other.mRequiredTags),
      mExcludedTags(other.mExcludedTags),
      mColorMult(other.mColorMult),
      mColorAdd(other.mColorAdd),
      mImage(other.mImage),
      mDrawMode(other.mDrawMode),
      mOffset(other.mOffset),
      mSpacing(other.mSpacing),
      mMinPointSize(other.mMinPointSize),
      mMaxPointSize(other.mMaxPointSize),
      mPointSize(other.mPointSize),
      mAscent(other.mAscent),
      mAscentPadding(other.mAscentPadding),
      mDefaultHeight(other.mDefaultHeight),
      mLineSpacingOffset(other.mLineSpacingOffset),
      mBaseOrder(other.mBaseOrder) {
  for (int p = 0; p < 256; ++p) {
    if (!other.mCharData[p]) continue;
    mCharData[p] = std::make_unique<CharPage>();
    for (int i = 0; i < 256; ++i) (*mCharData[p])[i] = (*other.mCharData[p])[i];
  }
}

const CharData& FontLayer::GetCharData(wchar_t c) const {
  // Shared by all characters without a page, hence const.
  static const CharData kEmpty;
  const auto code = static_cast<unsigned>(c) & 0xFFFF;
  const CharPage* page = mCharData[code >> 8].get();
  return page ? (*page)[code & 0xFF] : kEmpty;
}

CharData& FontLayer::GetCharDataForWrite(wchar_t c) {
  const auto code = static_cast<unsigned>(c) & 0xFFFF;
  auto& page = mCharData[code >> 8];
  if (!page) page = std::make_unique<CharPage>();
  return (*page)[code & 0xFF];
}

}  // namespace Vireo
