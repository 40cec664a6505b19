#include "framework/widgets/FlashSink.h"

#include <vector>

#include "framework/widgets/FlashWidget.h"
#include "platform/win32/CodePage.h"

namespace Vireo {

namespace {

// A string argument in the system code page.
std::string Narrow(BSTR text) {
  const int length = static_cast<int>(SysStringLen(text));
  if (length == 0) return std::string();
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace

HRESULT FlashSink::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDispatch) &&
      !IsEqualGUID(riid, DIID__IShockwaveFlashEvents))
    return E_NOTIMPL;
  *object = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

ULONG FlashSink::AddRef() { return ++mRefCount; }

ULONG FlashSink::Release() {
  const ULONG count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

HRESULT FlashSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  switch (id) {
    case DISPID_FSCOMMAND:
      // The command is the first call argument, last in the array.
      if (params && params->rgvarg && params->cArgs == 2 && params->rgvarg[0].vt == VT_BSTR &&
          params->rgvarg[1].vt == VT_BSTR)
        FSCommand(Narrow(params->rgvarg[1].bstrVal), Narrow(params->rgvarg[0].bstrVal));
      return S_OK;
    case DISPID_READYSTATECHANGE:
    case DISPID_ONPROGRESS: return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

bool FlashSink::Connect() {
  if (mWidget == nullptr || mWidget->mFlashInterface == nullptr) return false;
  IConnectionPointContainer* container = nullptr;
  if (FAILED(mWidget->mFlashInterface->QueryInterface(IID_IConnectionPointContainer,
                                                      reinterpret_cast<void**>(&container))) ||
      container == nullptr)
    return false;
  const HRESULT found = container->FindConnectionPoint(DIID__IShockwaveFlashEvents, &mConnectionPoint);
  container->Release();
  if (FAILED(found) || mConnectionPoint == nullptr) {
    mConnectionPoint = nullptr;
    return false;
  }
  if (FAILED(mConnectionPoint->Advise(static_cast<IDispatch*>(this), &mCookie))) mCookie = 0;
  return true;
}

void FlashSink::Disconnect() {
  if (mConnectionPoint) {
    if (mCookie != 0) mConnectionPoint->Unadvise(mCookie);
    mConnectionPoint->Release();
  }
  mConnectionPoint = nullptr;
  mCookie = 0;
}

void FlashSink::FSCommand(const std::string& command, const std::string& args) {
  if (mWidget && mWidget->mListener) mWidget->mListener->FlashCommand(mWidget->mId, command, args);
}

}  // namespace Vireo
