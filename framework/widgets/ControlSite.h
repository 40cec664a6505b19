#pragma once
// The site the movie control talks to: it places the control at the
// widget's rectangle, refuses windows and device contexts of its own (the
// control is windowless and paints when the widget asks), and collects the
// rectangles the control invalidates into one for the next draw.

#include "platform/flash/Ole.h"

namespace Vireo {

class FlashWidget;

class ControlSite : public IOleInPlaceSiteWindowless, public IOleClientSite {
 public:
  ULONG mRefCount = 0;
  FlashWidget* mWidget;  // null once the widget is gone

  explicit ControlSite(FlashWidget* widget) : mWidget(widget) {}

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
  HRESULT CanInPlaceActivate() override { return S_OK; }
  HRESULT OnInPlaceActivate() override { return S_OK; }
  HRESULT OnUIActivate() override { return S_OK; }
  HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, RECT* position, RECT* clip,
                           OLEINPLACEFRAMEINFO* frameInfo) override;
  HRESULT Scroll(SIZE) override { return S_OK; }
  HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT OnInPlaceDeactivate() override { return S_OK; }
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(const RECT*) override { return S_OK; }
  HRESULT OnInPlaceActivateEx(BOOL*, DWORD) override { return S_OK; }
  HRESULT OnInPlaceDeactivateEx(BOOL) override { return S_OK; }
  HRESULT RequestUIActivate() override { return S_FALSE; }
  HRESULT CanWindowlessActivate() override { return S_OK; }
  HRESULT GetCapture() override { return S_FALSE; }
  HRESULT SetCapture(BOOL) override { return S_FALSE; }
  HRESULT GetFocus() override { return S_OK; }
  HRESULT SetFocus(BOOL) override { return S_OK; }
  HRESULT GetDC(const RECT*, DWORD, HDC*) override { return E_INVALIDARG; }
  HRESULT ReleaseDC(HDC) override { return E_INVALIDARG; }
  HRESULT InvalidateRect(const RECT* rect, BOOL erase) override;
  HRESULT InvalidateRgn(HRGN region, BOOL erase) override;
  HRESULT ScrollRect(int, int, const RECT*, const RECT*) override { return S_OK; }
  HRESULT AdjustRect(RECT* rect) override { return rect ? S_OK : E_INVALIDARG; }
  HRESULT OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return S_FALSE; }
  virtual ~ControlSite() = default;

  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  HRESULT GetContainer(IOleContainer** container) override;
  HRESULT ShowObject() override { return E_NOTIMPL; }
  HRESULT OnShowWindow(BOOL) override { return E_NOTIMPL; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
};

}  // namespace Vireo
