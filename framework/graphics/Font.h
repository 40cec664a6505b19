#pragma once
// The text interface: line metrics, widths and drawing of runs of UTF-16
// characters. The y given to DrawString is the baseline, so text occupies
// y - ascent to y - ascent + height; the line spacing is the height plus the
// line spacing offset.

#include <string>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"

namespace Vireo {

class Graphics;

class Font {
 public:
  int mAscent = 0;
  int mAscentPadding = 0;  // word-wrapped text puts its first baseline ascent - padding below its top
  int mHeight = 0;
  int mLineSpacingOffset = 0;

  Font() = default;
  Font(const Font& other) = default;
  Font& operator=(const Font&) = delete;
  virtual ~Font() = default;

  virtual int GetAscent() { return mAscent; }
  virtual int GetAscentPadding() { return mAscentPadding; }
  virtual int GetDescent() { return mHeight - mAscent; }
  virtual int GetHeight() { return mHeight; }
  virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
  virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
  virtual int StringWidth(const std::wstring& text) { return 0; }
  virtual int CharWidth(wchar_t c) { return StringWidth(std::wstring(1, c)); }
  // previous is 0 at the start of a run; only bitmap fonts kern.
  virtual int CharWidthKern(wchar_t c, wchar_t previous) { return CharWidth(c); }
  // (x, y) in the caller's coordinates, not yet translated; clip in destination coordinates.
  virtual void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) {}
  // A new heap copy owned by the caller.
  virtual Font* Duplicate() = 0;
};

}  // namespace Vireo
