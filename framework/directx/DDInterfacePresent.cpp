// Presenting the frame and the software cursor of DDInterface.
//
// The cursor is kept on the surfaces themselves: two save areas of the cursor
// box hold what lies under it, so that it can be moved between frames without
// presenting the frame again. The cursor thread draws onto the primary surface
// under the display lock; the primary is a memory surface, and its new pixels
// reach the window when the main thread next presents (DDrawPresentPending).

#include <algorithm>

#include "framework/directx/D3DInterface.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/DisplayHost.h"
#include "framework/graphics/Graphics.h"
#include "platform/ddraw/DDrawPresenter.h"

namespace Vireo {

namespace {

RECT ToRECT(const Rect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// The window's client origin on the primary surface. A window's primary here
// is the window's own client area, so the origin is always (0, 0).
Rect ToScreen(const Rect& r, bool screenCoords) {
  (void)screenCoords;
  return r;
}

HRESULT BltRect(IDirectDrawSurface* dest, const Rect& destRect, IDirectDrawSurface* src, const Rect& srcRect) {
  RECT d = ToRECT(destRect);
  RECT s = ToRECT(srcRect);
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  return dest->Blt(&d, src, &s, DDBLT_WAIT, &fx);
}

bool PrimarySize(IDirectDrawSurface* primary, int* width, int* height) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
  if (FAILED(primary->GetSurfaceDesc(&desc))) return false;
  *width = static_cast<int>(desc.dwWidth);
  *height = static_cast<int>(desc.dwHeight);
  return true;
}

void DrawImageAt(Image* target, Image* image, int x, int y) {
  Graphics g(target);
  g.DrawImage(image, x, y);
}

}  // namespace

bool DDInterface::SetCursorImage(Image* image) {
  AutoCriticalSection lock(mCritSect);
  if (mCursorImage == image) return false;
  mCursorImage = image;
  return true;
}

// A save blit that does not fit the surface is retried with both rectangles
// cut to the primary surface's size.
bool DDInterface::SaveCursorBackground(IDirectDrawSurface* area, const Rect& areaRect, IDirectDrawSurface* surface,
                                       const Rect& surfaceRect) {
  if (SUCCEEDED(BltRect(area, areaRect, surface, surfaceRect))) return true;
  int pw = 0, ph = 0;
  if (!PrimarySize(mPrimarySurface, &pw, &ph)) return false;
  Rect c = surfaceRect.Intersection(Rect(0, 0, pw, ph));
  Rect a(areaRect.x + (c.x - surfaceRect.x), areaRect.y + (c.y - surfaceRect.y), c.width, c.height);
  return SUCCEEDED(BltRect(area, a, surface, c));
}

void DDInterface::DrawCursor(IDirectDrawSurface* surface, bool screenCoords) {
  if (mCursorImage == nullptr || mPrimarySurface == nullptr) {
    mHasOldCursorArea = false;
    return;
  }
  Rect box(mCursorDrawnX - mCursorWidth / 2, mCursorDrawnY - mCursorHeight / 2, mCursorWidth, mCursorHeight);
  Rect clip = box.Intersection(mPresentationRect);
  Rect save(clip.x - box.x, clip.y - box.y, clip.width, clip.height);
  clip = ToScreen(clip, screenCoords);

  mHasOldCursorArea = SaveCursorBackground(mOldCursorArea, save, surface, clip);

  int imageX = (mCursorWidth - mCursorImage->GetWidth()) / 2;
  int imageY = (mCursorHeight - mCursorImage->GetHeight()) / 2;
  if (surface == mDrawSurface && !mIs3D) {
    DrawImageAt(mScreenImage, mCursorImage, box.x + imageX, box.y + imageY);
    return;
  }
  BltRect(mNewCursorArea, save, mOldCursorArea, save);
  mNewCursorAreaImage->DeleteNonSurfaceData();
  DrawImageAt(mNewCursorAreaImage, mCursorImage, imageX, imageY);
  BltRect(surface, clip, mNewCursorArea, save);
}

void DDInterface::RestoreCursorArea(IDirectDrawSurface* surface, bool screenCoords) {
  if (!mHasOldCursorArea || mPrimarySurface == nullptr) return;
  Rect box(mCursorDrawnX - mCursorWidth / 2, mCursorDrawnY - mCursorHeight / 2, mCursorWidth, mCursorHeight);
  Rect clip = box.Intersection(Rect(0, 0, mWidth, mHeight));
  Rect save(clip.x - box.x, clip.y - box.y, clip.width, clip.height);
  BltRect(surface, ToScreen(clip, screenCoords), mOldCursorArea, save);
  mHasOldCursorArea = false;
}

void DDInterface::MoveCursor(IDirectDrawSurface* surface, bool screenCoords, int x, int y) {
  if (mCursorImage == nullptr || mPrimarySurface == nullptr) {
    mHasOldCursorArea = false;
    return;
  }
  const int bw = mCursorWidth, bh = mCursorHeight;
  Rect oldBox(mCursorDrawnX - bw / 2, mCursorDrawnY - bh / 2, bw, bh);
  Rect oldClip = oldBox.Intersection(mPresentationRect);
  Rect oldSave(oldClip.x - oldBox.x, oldClip.y - oldBox.y, oldClip.width, oldClip.height);
  oldClip = ToScreen(oldClip, screenCoords);
  Rect newBox(x - bw / 2, y - bh / 2, bw, bh);
  Rect newClip = newBox.Intersection(mPresentationRect);
  Rect newSave(newClip.x - newBox.x, newClip.y - newBox.y, newClip.width, newClip.height);
  newClip = ToScreen(newClip, screenCoords);

  SaveCursorBackground(mNewCursorArea, newSave, surface, newClip);

  const int imageX = (bw - mCursorImage->GetWidth()) / 2;
  const int imageY = (bh - mCursorImage->GetHeight()) / 2;
  const int dx = x - mCursorDrawnX, dy = y - mCursorDrawnY;
  Rect overlap = Rect(0, 0, bw, bh).Intersection(Rect(dx, dy, bw, bh));
  if (overlap.width > 0 && overlap.height > 0) {
    // Where the boxes overlap the surface shows the old cursor: the true
    // background there is in the old save, and the old save gets the cursor
    // at its new place, so restoring the old box draws it already.
    BltRect(mNewCursorArea, Rect(overlap.x - dx, overlap.y - dy, overlap.width, overlap.height), mOldCursorArea,
            overlap);
    mOldCursorAreaImage->DeleteNonSurfaceData();
    DrawImageAt(mOldCursorAreaImage, mCursorImage, dx + imageX, dy + imageY);
  }
  BltRect(surface, oldClip, mOldCursorArea, oldSave);
  BltRect(mOldCursorArea, Rect(0, 0, bw, bh), mNewCursorArea, Rect(0, 0, bw, bh));
  mOldCursorAreaImage->DeleteNonSurfaceData();
  mNewCursorAreaImage->DeleteNonSurfaceData();
  DrawImageAt(mNewCursorAreaImage, mCursorImage, imageX, imageY);
  BltRect(surface, newClip, mNewCursorArea, newSave);
  mCursorDrawnX = x;
  mCursorDrawnY = y;
}

void DDInterface::SetCursorPos(int x, int y) {
  StoreCursorPos(x, y);
  if (mInRedraw.load()) return;  // the present under way draws the latest position
  AutoCriticalSection lock(mCritSect);
  if (!mInitialized) return;
  if (!mHasOldCursorArea) {
    mCursorDrawnX = x;
    mCursorDrawnY = y;
    DrawCursor(mPrimarySurface, true);
  } else {
    MoveCursor(mPrimarySurface, true, x, y);
  }
}

bool DDInterface::Redraw(const Rect* rect) {
  AutoCriticalSection lock(mCritSect);
  if (!mInitialized) return false;
  mInRedraw = true;

  if (mIs3D) {
    // A Direct3D call that failed during the frame ends 3D here; the
    // application initialises the display again without it.
    if (!gD3D.lastError.empty()) {
      mInRedraw = false;
      mIs3D = false;
      return false;
    }
    mD3DInterface->Flush();
  }

  Rect dest = (rect == nullptr || mIsWidescreen) ? mPresentationRect : *rect;
  Rect src = (rect == nullptr || mIsWidescreen) ? Rect(0, 0, mWidth, mHeight) : *rect;
  dest = ToScreen(dest, true);

  // Waits for anything still drawing into the draw surface.
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  if (SUCCEEDED(mDrawSurface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
    mDrawSurface->Unlock(nullptr);

  int cx = 0, cy = 0;
  LoadCursorPos(&cx, &cy);
  bool ok;
  if (!mIsWindowed) {
    if (mApp->mAllowPageFlipping && !mApp->mShowingPopup) {
      if (!mVideoOnlyDraw) BltRect(mSecondarySurface, dest, mDrawSurface, src);
      mCursorDrawnX = cx;
      mCursorDrawnY = cy;
      DrawCursor(mSecondarySurface, true);
      ok = !CheckDDResult(mPrimarySurface->Flip(nullptr, DDFLIP_WAIT), "Redraw FullScreen Flip");
    } else {
      ok = !CheckDDResult(BltRect(mPrimarySurface, dest, mDrawSurface, src), "Redraw FullScreen Blt");
    }
  } else if (!mVideoOnlyDraw) {
    mCursorDrawnX = cx;
    mCursorDrawnY = cy;
    DrawCursor(mDrawSurface, false);
    ok = !CheckDDResult(BltRect(mPrimarySurface, dest, mDrawSurface, src), "Redraw Windowed");
    if (mHasOldCursorArea) {
      RestoreCursorArea(mDrawSurface, false);
      mScreenImage->DeleteNonSurfaceData();
      mHasOldCursorArea = true;
    }
  } else {
    // The screen image lives in the video-memory copy: the cursor goes on the
    // screen after the copy is shown, so the copy keeps the game's pixels.
    ok = !CheckDDResult(BltRect(mPrimarySurface, dest, mSecondarySurface, src), "Redraw Windowed");
    mCursorDrawnX = cx;
    mCursorDrawnY = cy;
    DrawCursor(mPrimarySurface, true);
  }
  // Every step above only marked the window: the frame, cursor included, is
  // shown once, here.
  DDrawPresentPending();
  mInRedraw = false;
  return ok;
}

}  // namespace Vireo
