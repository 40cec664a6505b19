/*
 * Lets tests drive a movie widget without a real player, by recording what the widget asks and
 * handing back scripted answers. A factory and the controls it makes write to one log owned by the
 * test, so the order of calls can be compared as a single list. The widget sets a site and advises
 * a sink; the test then reaches back through these to invalidate areas or fire events. Lifetimes
 * follow COM reference counts, and the factory's pointer to its last control is not counted.
 */
#pragma once
// A scripted stand-in for the movie control, for the movie widget's tests:
// one object with the control's interfaces that logs every call made to it,
// plays and stops as told, paints its bounds with a stock brush through the
// device context it is given, sets the platform cursor while it handles a
// mouse message, and keeps the event sink it was advised of. A factory
// makes it, reachable as "flash.ocx" through the module table or as the
// registered class.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/flash/ShockwaveFlash.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/Cursor.h"

namespace Vireo::test {

// The interface bases bring their own IUnknown, and the single overrides of QueryInterface, AddRef
// and Release below serve them all with one count.
class FakeFlashControl : public IOleObject,
                         public IShockwaveFlash,
                         public IOleInPlaceObjectWindowless,
                         public IViewObject,
                         public IConnectionPointContainer,
                         public IConnectionPoint {
 public:
  // Not owned; it must outlive the control, whose calls are logged up to its last release. With a
  // null log, Note does nothing.
  std::vector<std::string>* mLog;
  // The first reference belongs to whoever creates the object.
  ULONG mRefs = 1;
  bool mOffersFlash = true;  // answers IShockwaveFlash
  bool mPlaying = false;
  bool mAtEnd = false;  // Play no longer starts it
  HRESULT mPlayResult = S_OK;
  // The major number sits in the upper 16 bits and the minor below: 9 * 65536 + 45 = 589869.
  long mVersion = (9 << 16) | 45;
  int mBrush = WHITE_BRUSH;
  HCURSOR mCursorWhileHandling = nullptr;
  IOleClientSite* mSite = nullptr;
  IDispatch* mSink = nullptr;

  explicit FakeFlashControl(std::vector<std::string>* log) : mLog(log) {}
  virtual ~FakeFlashControl() {
    if (mSite) mSite->Release();
    if (mSink) mSink->Release();
  }

  void Note(const std::string& s) {
    if (mLog) mLog->push_back(s);
  }
  // The site's windowless interface, to invalidate through.
  IOleInPlaceSiteWindowless* Site() {
    IOleInPlaceSiteWindowless* w = nullptr;
    if (mSite) mSite->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&w));
    if (w) w->Release();  // the site stays held through mSite
    return w;
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    // The casts pick the right base subobject, since the bases have different addresses. IUnknown
    // is answered with the same pointer every time, as COM identity requires.
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IOleObject))
      *object = static_cast<IOleObject*>(this);
    else if (IsEqualGUID(riid, IID_IShockwaveFlash) && mOffersFlash)
      *object = static_cast<IShockwaveFlash*>(this);
    else if (IsEqualGUID(riid, IID_IOleInPlaceObject) || IsEqualGUID(riid, IID_IOleInPlaceObjectWindowless))
      *object = static_cast<IOleInPlaceObjectWindowless*>(this);
    else if (IsEqualGUID(riid, IID_IViewObject))
      *object = static_cast<IViewObject*>(this);
    else if (IsEqualGUID(riid, IID_IConnectionPointContainer))
      *object = static_cast<IConnectionPointContainer*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override {
    // The count is copied first because the member is gone once the object has deleted itself.
    const ULONG n = --mRefs;
    if (n == 0) delete this;
    return n;
  }

  // IOleObject
  HRESULT SetClientSite(IOleClientSite* site) override {
    Note(site ? "SetClientSite" : "SetClientSite null");
    // The new site is held before the old one is let go, so setting the same site again cannot
    // free it in between.
    if (site) site->AddRef();
    if (mSite) mSite->Release();
    mSite = site;
    return S_OK;
  }
  HRESULT DoVerb(LONG verb, MSG*, IOleClientSite* site, LONG, HWND, const RECT*) override {
    // The suffix tells whether the verb came with the site set earlier, which shows that
    // SetClientSite ran first.
    Note("DoVerb " + std::to_string(verb) + (site == mSite ? " site" : " other"));
    return S_OK;
  }
  HRESULT Close(DWORD option) override {
    Note("Close " + std::to_string(option));
    return S_OK;
  }

  // IShockwaveFlash
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT put_WMode(BSTR mode) override {
    Note("put_WMode " + std::string(mode, mode + SysStringLen(mode)));
    return S_OK;
  }
  HRESULT put_Movie(BSTR path) override {
    const std::string p(path, path + SysStringLen(path));
    // Logs the name after the last slash, so the expected text does not depend on the directory:
    // "/a/intro.swf" gives "intro.swf absolute". Without a slash, rfind gives npos, and npos + 1
    // wraps to 0, which keeps the whole path.
    Note("put_Movie " + p.substr(p.rfind('/') + 1) + (p.size() && p[0] == '/' ? " absolute" : " relative"));
    return S_OK;
  }
  HRESULT Play() override {
    Note("Play");
    // A failed Play leaves the playing state alone. At the end of the movie Play succeeds but
    // nothing runs, which is how a test stages a finished movie.
    if (SUCCEEDED(mPlayResult)) mPlaying = !mAtEnd;
    return mPlayResult;
  }
  HRESULT StopPlay() override {
    Note("StopPlay");
    mPlaying = false;
    return S_OK;
  }
  HRESULT GotoFrame(long frame) override {
    Note("GotoFrame " + std::to_string(frame));
    return S_OK;
  }
  HRESULT IsPlaying(VARIANT_BOOL* playing) override {
    *playing = mPlaying ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT FlashVersion(long* version) override {
    *version = mVersion;
    return S_OK;
  }

  // IOleInPlaceObjectWindowless
  HRESULT GetWindow(HWND*) override { return E_FAIL; }
  HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
  HRESULT InPlaceDeactivate() override { return S_OK; }
  HRESULT UIDeactivate() override { return S_OK; }
  HRESULT SetObjectRects(const RECT* position, const RECT* clip) override {
    char text[96];
    std::snprintf(text, sizeof text, "SetObjectRects %d,%d,%d,%d %s", position->left, position->top, position->right,
                  position->bottom,
                  clip->left == position->left && clip->bottom == position->bottom ? "same" : "other");
    Note(text);
    return S_OK;
  }
  HRESULT ReactivateAndUndo() override { return S_OK; }
  HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) override {
    char text[64];
    // The casts to SHORT bring back the sign: a coordinate of -1 is packed as 65535 and would be
    // logged as that without them.
    std::snprintf(text, sizeof text, "msg %03x %d %d,%d", message, static_cast<int>(wParam),
                  static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
    Note(text);
    if (mCursorWhileHandling) ::SetCursor(mCursorWhileHandling);
    return S_OK;
  }

  // IViewObject: paints the whole bounds; the context's clip keeps it in place.
  HRESULT Draw(DWORD aspect, LONG index, void*, DVTARGETDEVICE*, HDC, HDC dc, const RECTL* bounds, const RECTL*,
               ContinueCallback, ULONG_PTR) override {
    Note("Draw " + std::to_string(aspect) + " " + std::to_string(index));
    const RECT r{bounds->left, bounds->top, bounds->right, bounds->bottom};
    // A stock brush belongs to the system, so it is not deleted here.
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(mBrush)));
    return S_OK;
  }

  // IConnectionPointContainer and IConnectionPoint
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    *point = nullptr;
    if (!IsEqualGUID(riid, DIID__IShockwaveFlashEvents)) return E_NOINTERFACE;
    *point = this;
    AddRef();
    return S_OK;
  }
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    Note("Advise");
    // The query takes a reference on the sink, given back by Unadvise or, failing that, by the
    // destructor.
    sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&mSink));
    *cookie = 77;
    return S_OK;
  }
  HRESULT Unadvise(DWORD cookie) override {
    // The cookie is logged but not compared, so it is up to the test to check that it is the 77
    // from Advise.
    Note("Unadvise " + std::to_string(cookie));
    if (mSink) mSink->Release();
    mSink = nullptr;
    return S_OK;
  }
};

// Makes the fake control; the test keeps a pointer to the last one made.
class FakeFlashFactory : public IClassFactory {
 public:
  std::vector<std::string>* mLog;
  HRESULT mCreateResult = S_OK;
  // Not counted: it can be used as long as somebody else holds that control.
  FakeFlashControl* mLast = nullptr;
  ULONG mRefs = 1;

  explicit FakeFlashFactory(std::vector<std::string>* log) : mLog(log) {}
  virtual ~FakeFlashFactory() = default;

  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IClassFactory)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override {
    const ULONG n = --mRefs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    *object = nullptr;
    if (FAILED(mCreateResult)) return mCreateResult;
    auto* control = new FakeFlashControl(mLog);
    // On success the count goes from 1 to 2 and the release below leaves the caller's single
    // reference. If the interface is refused, that release frees the control, which is why mLast
    // is set only after a success.
    const HRESULT hr = control->QueryInterface(riid, object);
    control->Release();
    if (SUCCEEDED(hr)) mLast = control;
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace Vireo::test
