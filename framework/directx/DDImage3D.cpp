// The drawing of DDImage onto the display's 3D draw surface that is more than
// one call of the Direct3D back end.

#include <algorithm>
#include <climits>
#include <vector>

#include "framework/directx/D3DInterface.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/Span.h"

namespace Vireo {

D3DInterface* DDImage::D3D() const { return mDDInterface->mD3DInterface; }

void DDImage::D3DBltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                      int drawMode) {
  const FRect dest(x, y, srcRect.width, srcRect.height);
  const FRect clip(clipRect.x, clipRect.y, clipRect.width, clipRect.height);
  const FRect visible = dest.Intersection(clip);
  if (visible.width == srcRect.width && visible.height == srcRect.height)
    D3D()->Blt(src, x, y, srcRect, color, drawMode, true);
  else if (visible.width != 0 && visible.height != 0)
    D3D()->BltF(src, x, y, srcRect, clipRect, color, drawMode);
}

void DDImage::D3DFillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                           const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                           int coverHeight) {
  int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
  for (int i = 0; i < count; ++i) {
    top = std::min(top, spans[i].mY);
    bottom = std::max(bottom, spans[i].mY);
    left = std::min(left, spans[i].mX);
    right = std::max(right, spans[i].mX + spans[i].mWidth - 1);
  }
  if (right < left) return;
  // The spans are moved to the box's corner in a copy: the caller's array
  // may be read-only.
  std::vector<Span> moved(spans, spans + count);
  for (Span& span : moved) {
    span.mY -= top;
    span.mX -= left;
  }
  MemoryImage box(mApp);
  if (!box.Create(right - left + 1, bottom - top + 1)) return;
  box.MemoryImage::FillScanLinesWithCoverage(moved.data(), count, color, drawMode, coverage, coverX - left,
                                             coverY - top, coverWidth, coverHeight);
  Blt(&box, left, top, Rect(0, 0, box.GetWidth(), box.GetHeight()), Color(255, 255, 255, 255), drawMode);
}

}  // namespace Vireo
