/*
 * Answers the movie control's questions about its place and gathers its invalidations into the
 * widget's mDirtyRect and mFlashDirty. Calls that need the widget check mWidget first, as the site
 * can outlive it.
 */
#include "framework/widgets/ControlSite.h"

#include "framework/widgets/FlashWidget.h"
#include "platform/flash/ShockwaveFlash.h"

namespace Vireo {

namespace {

// RECT holds edges, not sizes: x = 10 with width 30 gives right = 40.
RECT ToRECT(const Rect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

HRESULT ControlSite::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IOleWindow) || IsEqualGUID(riid, IID_IOleInPlaceSite) ||
      IsEqualGUID(riid, IID_IOleInPlaceSiteEx) || IsEqualGUID(riid, IID_IOleInPlaceSiteWindowless) ||
      IsEqualGUID(riid, DIID__IShockwaveFlashEvents))
    *object = static_cast<IOleInPlaceSiteWindowless*>(this);
  else if (IsEqualGUID(riid, IID_IOleClientSite))
    *object = static_cast<IOleClientSite*>(this);
  else
    return E_NOTIMPL;
  // The caller receives a counted reference and must release it.
  AddRef();
  return S_OK;
}

ULONG ControlSite::AddRef() { return ++mRefCount; }

// The count starts at 0, so a holder must call AddRef before any Release; the Release that returns
// it to 0 deletes the site.
ULONG ControlSite::Release() {
  const ULONG count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

HRESULT ControlSite::GetWindow(HWND* window) {
  if (window) *window = nullptr;
  return E_FAIL;
}

HRESULT ControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, RECT* position, RECT* clip,
                                      OLEINPLACEFRAMEINFO* frameInfo) {
  // QueryInterface does not serve this interface, so *frame comes back null.
  if (frame) QueryInterface(IID_IOleInPlaceFrame, reinterpret_cast<void**>(frame));
  if (doc) *doc = nullptr;
  const RECT r = mWidget ? ToRECT(mWidget->GetRect()) : RECT{};
  if (position) *position = r;
  if (clip) *clip = r;
  if (frameInfo) {
    // cb is the size the caller filled in, so it is kept while the rest is cleared.
    const UINT cb = frameInfo->cb;
    *frameInfo = OLEINPLACEFRAMEINFO{};
    frameInfo->cb = cb;
  }
  return S_OK;
}

HRESULT ControlSite::InvalidateRect(const RECT* rect, BOOL) {
  if (mWidget == nullptr) return S_OK;
  if (rect) {
    const Rect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // The old rectangle counts only while mFlashDirty is set; otherwise it is left from an earlier
    // draw and is replaced.
    mWidget->mDirtyRect = mWidget->mFlashDirty ? mWidget->mDirtyRect.Union(r) : r;
  } else {
    mWidget->mDirtyRect = mWidget->GetRect();
  }
  mWidget->mFlashDirty = true;
  return S_OK;
}

HRESULT ControlSite::InvalidateRgn(HRGN, BOOL) {
  if (mWidget == nullptr) return S_OK;
  // The region is not examined; the whole widget is marked.
  mWidget->mDirtyRect = mWidget->GetRect();
  mWidget->mFlashDirty = true;
  return S_OK;
}

HRESULT ControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT ControlSite::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}

}  // namespace Vireo
