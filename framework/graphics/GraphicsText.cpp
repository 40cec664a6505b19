// The text operations of the drawing context: colour tags, justification and
// word wrapping over the context's font.

#include <algorithm>
#include <cstdint>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace Vireo {

namespace {

// A character that is not a hexadecimal digit counts as 0, so a malformed tag still gives a
// colour: FF00zz reads as 0xFF0000.
int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return 0;
}

// The colour of the tag whose ^ is at index i (seven characters follow it):
// six hexadecimal digits, "oldclr", or black for another word beginning with o.
int TagColor(const std::wstring& text, std::size_t i, int oldColor) {
  // The whole word is compared before the single letter below, since oldclr begins with o too. The
  // mask drops the alpha byte; WriteString takes alpha from the current colour.
  if (text.compare(i + 1, 6, L"oldclr") == 0) return oldColor & 0xFFFFFF;
  if (text[i + 1] == L'o') return 0;
  int rgb = 0;
  for (std::size_t k = 1; k <= 6; ++k) rgb = rgb * 16 + HexDigit(text[i + k]);
  return rgb;
}

}  // namespace

void Graphics::DrawString(const std::wstring& text, int x, int y) {
  if (mFont) mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

// Cuts the range into runs at the colour tags, draws and measures run by run, and returns the
// summed width. Justification 0 centres, 1 aligns right, and other values start at x. When
// drawing, the last tag's colour stays set on return; WriteWordWrapped relies on that to carry a
// colour over to the next line and restores its own at the end.
int Graphics::WriteString(const std::wstring& text, int x, int y, int width, int justification, bool draw, int offset,
                          int length, int oldColor, Rect* outRect) {
  if (mFont == nullptr) return 0;
  // Resolved before any tag changes mColor, so that oldclr means the colour current on entry.
  if (oldColor == -1) oldColor = mColor.ToInt();
  if (draw && (justification == 0 || justification == 1)) {
    // The measuring call passes justification -1 and draw false, so it neither recurses again nor
    // changes the colour. With width 100 and a measured 60, x moves by 20 when centred and by 40
    // when right-aligned.
    const int measured = WriteString(text, x, y, width, -1, false, offset, length, oldColor, nullptr);
    x += justification == 0 ? (width - measured) / 2 : width - measured;
  }
  const std::size_t start = static_cast<std::size_t>(std::max(offset, 0));
  std::size_t end = text.size();
  // A negative length, or one reaching past the end of the text, means the rest of the text.
  if (length >= 0 && start + static_cast<std::size_t>(length) <= text.size()) end = start + length;

  std::wstring segment;
  int pen = 0;
  for (std::size_t i = start; i < end; ++i) {
    const wchar_t c = text[i];
    if (c != L'^' || !mColorTags) {
      segment.push_back(c);
      continue;
    }
    if (i + 1 < end && text[i + 1] == L'^') {
      segment.push_back(L'^');
      ++i;
      continue;
    }
    // A tag takes eight characters, the opening ^ and seven more. The run gathered so far is still
    // drawn and measured after the loop.
    if (end - i - 1 < 7) break;  // a tag that does not fit ends the writing
    const int rgb = TagColor(text, i, oldColor);
    if (draw) {
      // The finished run must be drawn before SetColor, because it belongs to the colour in force
      // before this tag.
      DrawString(segment, x + pen, y);
      SetColor(Color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, mColor.alpha));
    }
    pen += mFont->StringWidth(segment);
    segment.clear();
    // Together with the loop's own increment this passes all eight characters of the tag.
    i += 7;
  }
  if (draw) DrawString(segment, x + pen, y);
  const int lastWidth = mFont->StringWidth(segment);
  if (outRect) {
    if (draw) {
      outRect->x = x + pen;
      outRect->y = y - mFont->GetAscent() / 2;
    }
    outRect->width = lastWidth;
  }
  return pen + lastWidth;
}

int Graphics::WriteStringClamped(Graphics* g, const std::wstring& text, int x, int y, int width, int justification,
                                 bool draw, int offset, int length, int oldColor, int charLimit, Rect* outRect) {
  // Summed in 64 bits so that a large offset and length cannot overflow. With offset 10, length 8
  // and limit 15 the length becomes 5; with limit 10 nothing is left and -1 tells the caller so.
  // Without that return, a negative length would make WriteString write the rest of the text.
  if (static_cast<long long>(offset) + length > charLimit) {
    length = charLimit - offset;
    if (length < 1) return -1;
  }
  return g->WriteString(text, x, y, width, justification, draw, offset, length, oldColor, outRect);
}

// Measures character by character and writes a line once the running width exceeds the box. With
// glyphs 10 wide, no kerning and a box of 50, "abc def" overflows at e (60); the break is the
// space at 3, so "abc" is written, scanning resumes at d, and "def" is written after the loop.
int Graphics::WriteWordWrapped(const Rect& box, const std::wstring& text, int lineSpacing, int justification,
                               int* widest, int charLimit, int* lastLineWidth, std::vector<Rect>* lineRects) {
  if (mFont == nullptr) return 0;
  const Color savedColor = mColor;
  // Opaque colours are handed on without their alpha byte: a packed -1
  // (opaque white) would stand for "the colour current at each line".
  int oldColor = savedColor.ToInt();
  // Nothing is lost by this, as TagColor keeps just the low 24 bits.
  if ((static_cast<unsigned>(oldColor) >> 24) == 0xFF) oldColor &= 0x00FFFFFF;

  const int length = static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
  if (charLimit < 0) charLimit = length;
  if (lineSpacing == -1) lineSpacing = mFont->GetLineSpacing();
  // Wide, as the running width: a font's metrics may lie near the int range's
  // ends, and each line adds its spacing.
  long long baseline = static_cast<long long>(mFont->GetAscent()) - mFont->GetAscentPadding();
  const auto lineY = [&] { return static_cast<int>(std::clamp<long long>(box.y + baseline, INT32_MIN, INT32_MAX)); };
  // The first line continues after text already written, whose width the caller passes in; later
  // lines start at the box's left edge.
  int indent = lastLineWidth ? *lastLineWidth : 0;
  long long running = indent;  // wide: widths and box sizes come from callers and fonts
  int lineStart = 0;
  int breakPos = -1;
  wchar_t previous = 0;
  wchar_t lastExamined = 0;
  int widestWidth = 0;
  Rect lineRect;

  int i = 0;
  while (i < length) {
    wchar_t c = text[i];
    lastExamined = c;
    if (c == L'^' && mColorTags && i + 1 < length) {
      if (text[i + 1] != L'^') {
        i += 8;  // a tag takes no width and is no break position
        continue;
      }
      ++i;
    } else if (c == L' ') {
      breakPos = i;
    } else if (c == L'\n') {
      // One more than the box width forces the overflow path below, which ends the line at this
      // character.
      running = static_cast<long long>(box.width) + 1;
      breakPos = i;
      ++i;
    }
    running += mFont->CharWidthKern(c, previous);
    previous = c;
    if (running <= box.width) {
      ++i;
      continue;
    }

    int lineWidth;
    if (breakPos == -1) {
      if (i == lineStart) ++i;  // every line holds at least one character
      lineWidth = WriteStringClamped(this, text, box.x + indent, lineY(), box.width, justification, true, lineStart,
                                     i - lineStart, oldColor, charLimit, &lineRect);
      if (lineWidth < 0) break;
      if (lastLineWidth) *lastLineWidth = lineWidth;
    } else {
      // Lines whose baseline lies outside the clip's vertical range are not written. The extra
      // line spacing below admits a line whose baseline is under the clip but whose glyphs reach
      // up into it.
      const int screenY = ToPosition(static_cast<float>(lineY()) + mTransY);
      if (screenY >= mClipRect.y &&
          static_cast<long long>(screenY) < static_cast<long long>(mClipRect.y) + mClipRect.height + lineSpacing)
        WriteStringClamped(this, text, box.x + indent, lineY(), box.width, justification, true, lineStart,
                           breakPos - lineStart, oldColor, charLimit, &lineRect);
      lineWidth = static_cast<int>(std::clamp<long long>(running + indent, INT32_MIN, INT32_MAX));
      i = breakPos + 1;
      // Spaces after a wrapped line are swallowed so the next line starts with a word; after a
      // newline they are kept as indentation.
      if (c != L'\n')
        while (i < length && text[i] == L' ') ++i;
    }
    widestWidth = std::max(widestWidth, lineWidth);
    // Scanning may have gone back to just after the break, so the moved characters are measured
    // again from zero, without kerning against the previous line.
    lineStart = i;
    breakPos = -1;
    running = 0;
    previous = 0;
    indent = 0;
    baseline += lineSpacing;
    if (lineRects) lineRects->push_back(lineRect);
  }

  if (lineStart < length) {
    const int lineWidth = WriteStringClamped(this, text, box.x + indent, lineY(), box.width, justification, true,
                                             lineStart, length - lineStart, oldColor, charLimit, &lineRect);
    // A negative width means the character limit was already reached; such a line adds no height
    // and no rectangle.
    if (lineWidth >= 0) {
      widestWidth = std::max(widestWidth, lineWidth);
      if (lastLineWidth) *lastLineWidth = lineWidth;
      baseline += lineSpacing;
      if (lineRects) lineRects->push_back(lineRect);
    }
  } else if (lastExamined == L'\n') {
    // Text ending in a newline leaves an empty last line, which still counts towards the height,
    // and following text starts at the left edge.
    baseline += lineSpacing;
    if (lastLineWidth) *lastLineWidth = 0;
  }

  SetColor(savedColor);
  if (widest) *widest = widestWidth;
  // The baseline already stands one spacing past the last line, hence the subtraction. With ascent
  // 20, padding 2, descent 5 and spacing 25, two lines give 18 + 50 + 5 - 25 = 48.
  return static_cast<int>(std::clamp<long long>(mFont->GetDescent() + baseline - lineSpacing, INT32_MIN, INT32_MAX));
}

int Graphics::DrawStringWordWrapped(const std::wstring& text, int x, int y, int wrapWidth, int lineSpacing,
                                    int justification, int* widest) {
  // Here y is the first baseline, while WriteWordWrapped expects the top of a box. With y 100,
  // ascent 20 and padding 2, the top is 82 and the first baseline comes out at 82 + 18 = 100
  // again.
  const int top = y - (mFont ? mFont->GetAscent() - mFont->GetAscentPadding() : 0);
  return WriteWordWrapped(Rect(x, top, wrapWidth, 0), text, lineSpacing, justification, widest, -1, nullptr, nullptr);
}

int Graphics::GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing, int* widest) {
  // Runs the real wrapping on a context without a destination image, so measured and drawn line
  // breaks come from the same code.
  Graphics measure(nullptr);
  measure.SetFont(mFont);
  return measure.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1, widest, -1, nullptr, nullptr);
}

}  // namespace Vireo
