#include "framework/directx/SysFontSurface.h"

#include "framework/directx/D3DInterface.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/SysFont.h"
#include "platform/gdi/Gdi.h"

namespace Vireo {

bool DrawSysFontOnSurface(SysFont* font, Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                          const Rect& clip) {
  auto* image = dynamic_cast<DDImage*>(g->mDestImage);
  if (image == nullptr) return false;
  // An image that keeps its pixels in memory (a translucent one gets no
  // surface here) takes the memory path rather than losing the text.
  IDirectDrawSurface* surface = image->GetSurface();
  if (surface == nullptr) return false;
  if (font->mHFont == nullptr) return true;
  // The surface's context cannot be taken while the image holds it locked.
  const bool wasLocked = image->mLockCount > 0;
  if (wasLocked) surface->Unlock(nullptr);
  // GDI may write the 3D draw surface only outside the Direct3D scene.
  if (image->IsD3DTarget()) image->mDDInterface->mD3DInterface->EndSceneKeepingError();
  HDC dc = nullptr;
  if (surface->GetDC(&dc) == DD_OK && dc != nullptr) {
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font->mHFont));
    SetBkMode(dc, TRANSPARENT);
    IntersectClipRect(dc, clip.x, clip.y, clip.x + clip.width, clip.y + clip.height);
    // One pixel lower than the memory path: the surface keeps GDI's own placement.
    const float baseX = static_cast<float>(x) + g->mTransX;
    const float baseY = static_cast<float>(y - font->GetAscent() + 1) + g->mTransY;
    const int count = static_cast<int>(text.size());
    auto out = [&](int dx, int dy) {
      TextOutW(dc, static_cast<int>(baseX + static_cast<float>(dx)), static_cast<int>(baseY + static_cast<float>(dy)),
               text.data(), count);
    };
    if (font->mDrawShadow) {
      SetTextColor(dc, 0);
      out(1, 1);
      if (font->mSimulateBold) out(2, 1);
    }
    SetTextColor(dc, RGB(static_cast<BYTE>(color.red), static_cast<BYTE>(color.green), static_cast<BYTE>(color.blue)));
    out(0, 0);
    if (font->mSimulateBold) out(1, 0);
    SelectObject(dc, oldFont);
    surface->ReleaseDC(dc);
    // The surface is now the only copy of the pixels.
    image->DeleteNonSurfaceData();
  }
  if (wasLocked) surface->Lock(nullptr, &image->mLockedSurfaceDesc, DDLOCK_WAIT, nullptr);
  return true;
}

}  // namespace Vireo
