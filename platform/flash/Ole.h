/*
 * Declares the contract by which a container hosts a control that has no window of its own. The
 * container gives the control its site with SetClientSite and activates it with DoVerb; the
 * control then asks the site for the place, capture, focus and drawing surface it needs. Window
 * messages reach the control through OnWindowMessage, painting through IViewObject::Draw, and its
 * events come back as Invoke calls on a sink passed to Advise. Virtual tables follow the order
 * declared here, and interfaces such as IOleObject omit published operations, so both sides must
 * be built against these declarations.
 */
#pragma once
// The OLE automation and embedding interfaces that a windowless control and
// its container use with each other: BSTR, VARIANT and DISPPARAMS, IDispatch,
// the object, in-place and view interfaces of the control, the site
// interfaces of the container, and connection points for events. Only the
// operations callers here make or answer are declared; the interface ids are
// the published ones.

#include <cstdint>

#include "platform/win32/Com.h"
#include "platform/win32/WinTypes.h"

struct MSG;

using BSTR = WCHAR*;  // length-prefixed, from SysAllocString
using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using DISPID = LONG;
using LCID = DWORD;
using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
// Left undefined on purpose of type checking: an HACCEL is then a distinct pointer type that does
// not convert to other handles.
struct HACCEL__;
using HACCEL = HACCEL__*;
using ULONG_PTR = std::uintptr_t;

// True is -1, all 16 bits set, so a comparison with 1 or TRUE fails; compare with VARIANT_FALSE
// instead.
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE { VT_EMPTY = 0, VT_I4 = 3, VT_R8 = 5, VT_BSTR = 8, VT_BOOL = 11 };

inline constexpr WORD DISPATCH_METHOD = 0x1;
// The value exceeds a signed 32-bit maximum, hence the cast; it comes out negative, which is how
// an HRESULT marks failure.
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);

inline constexpr DISPID DISPID_READYSTATECHANGE = -609;

// Negative verbs are the ones OLE itself defines; an object's own verbs count up from 0.
inline constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
inline constexpr DWORD OLECLOSE_NOSAVE = 1;
inline constexpr DWORD DVASPECT_CONTENT = 1;

// vt says which union member is valid, so set both together. The four 16-bit words before the
// union put it at offset 8, which suits the double. Plain assignment copies only the bstrVal
// pointer, so just one of the copies may be passed to VariantClear.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
  };
};
using VARIANTARG = VARIANT;

// Arguments in reverse order: the last call argument comes first.
struct DISPPARAMS {
  // Call argument i is at rgvarg[cArgs - 1 - i]: for f(a, b), b is rgvarg[0] and a is rgvarg[1].
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

// These types are named only so that pointers to them can appear in the signatures below.
struct EXCEPINFO;
struct ITypeInfo;
struct IMoniker;
struct IOleContainer;
struct IOleInPlaceUIWindow;
struct DVTARGETDEVICE;

// A type separate from RECT, so a RECT has to be copied field by field before it goes to
// IViewObject::Draw.
struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct OLEINPLACEFRAMEINFO {
  UINT cb;
  BOOL fMDIApp;
  HWND hwndFrame;
  HACCEL haccel;
  UINT cAccelEntries;
};

// Null for a null string; the length counts 16-bit units before the terminator.
BSTR SysAllocString(const OLECHAR* text);
// Copies exactly length units, zeros among them, where SysAllocString stops at the first zero.
// Null text gives a zero-filled string of that length to write into.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
void VariantInit(VARIANT* v);
// The VARIANT must have been initialised: a stray vt equal to VT_BSTR would make this free a stray
// pointer. Afterwards it is VT_EMPTY and can be cleared again.
HRESULT VariantClear(VARIANT* v);

// {00020400-0000-0000-C000-000000000046}
inline constexpr GUID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000112-0000-0000-C000-000000000046}
inline constexpr GUID IID_IOleObject = {0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000113-0000-0000-C000-000000000046}
inline constexpr GUID IID_IOleInPlaceObject = {0x00000113, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000114-0000-0000-C000-000000000046}
inline constexpr GUID IID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000116-0000-0000-C000-000000000046}
inline constexpr GUID IID_IOleInPlaceFrame = {0x00000116, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000118-0000-0000-C000-000000000046}
inline constexpr GUID IID_IOleClientSite = {0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000119-0000-0000-C000-000000000046}
inline constexpr GUID IID_IOleInPlaceSite = {0x00000119, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {0000010D-0000-0000-C000-000000000046}
inline constexpr GUID IID_IViewObject = {0x0000010D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {9C2CAD80-3424-11CF-B670-00AA004CD6D8}
inline constexpr GUID IID_IOleInPlaceSiteEx = {
    0x9C2CAD80, 0x3424, 0x11CF, {0xB6, 0x70, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0xD8}};
// {922EADA0-3424-11CF-B670-00AA004CD6D8}
inline constexpr GUID IID_IOleInPlaceSiteWindowless = {
    0x922EADA0, 0x3424, 0x11CF, {0xB6, 0x70, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0xD8}};
// {1C2056CC-5EF4-101B-8BC8-00AA003E3B29}
inline constexpr GUID IID_IOleInPlaceObjectWindowless = {
    0x1C2056CC, 0x5EF4, 0x101B, {0x8B, 0xC8, 0x00, 0xAA, 0x00, 0x3E, 0x3B, 0x29}};
// {B196B284-BAB4-101A-B69C-00AA00341D07}
inline constexpr GUID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B286-BAB4-101A-B69C-00AA00341D07}
inline constexpr GUID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
  // A call names its member by DISPID alone; a caller that has only a name gets the id from
  // GetIDsOfNames first.
  virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argError) = 0;

 protected:
  // Protected and not virtual, here and in the interfaces below: delete through an interface
  // pointer does not compile, so a holder has to give up its reference with Release.
  ~IDispatch() = default;
};

struct IOleWindow : IUnknown {
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;

 protected:
  ~IOleWindow() = default;
};

struct IOleInPlaceFrame;

struct IOleInPlaceSite : IOleWindow {
  virtual HRESULT CanInPlaceActivate() = 0;
  virtual HRESULT OnInPlaceActivate() = 0;
  virtual HRESULT OnUIActivate() = 0;
  virtual HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, RECT* position, RECT* clip,
                                   OLEINPLACEFRAMEINFO* frameInfo) = 0;
  virtual HRESULT Scroll(SIZE extent) = 0;
  virtual HRESULT OnUIDeactivate(BOOL undoable) = 0;
  virtual HRESULT OnInPlaceDeactivate() = 0;
  virtual HRESULT DiscardUndoState() = 0;
  virtual HRESULT DeactivateAndUndo() = 0;
  virtual HRESULT OnPosRectChange(const RECT* position) = 0;

 protected:
  ~IOleInPlaceSite() = default;
};

// Each site interface extends the one before it, so a control can ask for the richest with
// QueryInterface and fall back to a simpler one.
struct IOleInPlaceSiteEx : IOleInPlaceSite {
  virtual HRESULT OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) = 0;
  virtual HRESULT OnInPlaceDeactivateEx(BOOL noRedraw) = 0;
  virtual HRESULT RequestUIActivate() = 0;

 protected:
  ~IOleInPlaceSiteEx() = default;
};

struct IOleInPlaceSiteWindowless : IOleInPlaceSiteEx {
  virtual HRESULT CanWindowlessActivate() = 0;
  // Answers S_OK or S_FALSE for yes or no. Both are success codes, so compare with S_OK rather
  // than testing SUCCEEDED; GetFocus works alike.
  virtual HRESULT GetCapture() = 0;
  virtual HRESULT SetCapture(BOOL capture) = 0;
  virtual HRESULT GetFocus() = 0;
  virtual HRESULT SetFocus(BOOL focus) = 0;
  // A DC obtained here goes back through ReleaseDC of the same site.
  virtual HRESULT GetDC(const RECT* rect, DWORD flags, HDC* dc) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT InvalidateRect(const RECT* rect, BOOL erase) = 0;
  virtual HRESULT InvalidateRgn(HRGN region, BOOL erase) = 0;
  virtual HRESULT ScrollRect(int dx, int dy, const RECT* scroll, const RECT* clip) = 0;
  virtual HRESULT AdjustRect(RECT* rect) = 0;
  // Takes the messages the control leaves unhandled, in place of the DefWindowProc call that needs
  // a window.
  virtual HRESULT OnDefWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;

 protected:
  ~IOleInPlaceSiteWindowless() = default;
};

struct IOleClientSite : IUnknown {
  virtual HRESULT SaveObject() = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** moniker) = 0;
  virtual HRESULT GetContainer(IOleContainer** container) = 0;
  virtual HRESULT ShowObject() = 0;
  virtual HRESULT OnShowWindow(BOOL show) = 0;
  virtual HRESULT RequestNewObjectLayout() = 0;

 protected:
  ~IOleClientSite() = default;
};

struct IOleObject : IUnknown {
  // The control keeps a reference to the site, so passing null at teardown is what breaks the tie
  // between the two.
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT DoVerb(LONG verb, MSG* msg, IOleClientSite* site, LONG index, HWND parent, const RECT* position) = 0;
  virtual HRESULT Close(DWORD saveOption) = 0;

 protected:
  ~IOleObject() = default;
};

struct IOleInPlaceObject : IOleWindow {
  virtual HRESULT InPlaceDeactivate() = 0;
  virtual HRESULT UIDeactivate() = 0;
  virtual HRESULT SetObjectRects(const RECT* position, const RECT* clip) = 0;
  virtual HRESULT ReactivateAndUndo() = 0;

 protected:
  ~IOleInPlaceObject() = default;
};

struct IOleInPlaceObjectWindowless : IOleInPlaceObject {
  // S_FALSE means the control did not handle the message, and result then holds no answer.
  virtual HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;

 protected:
  ~IOleInPlaceObjectWindowless() = default;
};

using ContinueCallback = BOOL (*)(ULONG_PTR);

struct IViewObject : IUnknown {
  virtual HRESULT Draw(DWORD aspect, LONG index, void* aspectData, DVTARGETDEVICE* targetDevice, HDC targetDC,
                       HDC drawDC, const RECTL* bounds, const RECTL* metafileBounds, ContinueCallback keepOn,
                       ULONG_PTR keepOnArg) = 0;

 protected:
  ~IViewObject() = default;
};

struct IConnectionPoint : IUnknown {
  // The cookie is the only key to Unadvise, so keep it; the connection holds the sink until then.
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
  // By COM's rule the returned point carries a reference that the caller releases.
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};
