/*
 * Remembers one window handle and hands it back; no clipping is done here.
 */
#include "platform/ddraw/DDrawClipper.h"

#include "platform/ddraw/DDrawFaults.h"

HRESULT DDrawClipper::QueryInterface(REFIID, void** object) {
  if (object != nullptr) *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT DDrawClipper::GetHWnd(HWND* window) {
  if (window == nullptr) return DDERR_INVALIDPARAMS;
  *window = mWindow;
  return DD_OK;
}

HRESULT DDrawClipper::SetHWnd(DWORD, HWND window) {
  // Checked before the argument, so an armed failure is reported even for a null window.
  if (HRESULT fault = DDrawFault("Clipper::SetHWnd")) return fault;
  if (window == nullptr) return DDERR_INVALIDPARAMS;
  mWindow = window;
  return DD_OK;
}
