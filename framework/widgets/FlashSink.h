#pragma once
// Receives the movie control's events: FSCommand calls with two string
// arguments reach the widget's listener as narrow text; progress and
// ready-state changes are accepted and ignored.

#include <string>

#include "platform/flash/ShockwaveFlash.h"

namespace Vireo {

class FlashWidget;

class FlashSink : public ShockwaveFlashObjects::_IShockwaveFlashEvents {
 public:
  IConnectionPoint* mConnectionPoint = nullptr;
  DWORD mCookie = 0;
  ULONG mRefCount = 0;
  FlashWidget* mWidget;  // null once the widget is gone

  explicit FlashSink(FlashWidget* widget) : mWidget(widget) {}

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;
  virtual ~FlashSink() = default;

  bool Connect();
  void Disconnect();
  void FSCommand(const std::string& command, const std::string& args);
};

}  // namespace Vireo
