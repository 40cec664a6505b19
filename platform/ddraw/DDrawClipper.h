#pragma once
// Internal to platform/ddraw (not installed).
// A clipper: limits blits into a surface to the window it names, which here
// is the surface's own extent.

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawUnknown.h"

class DDrawClipper final : public DDrawUnknown<IDirectDrawClipper> {
 public:
  DDrawClipper() = default;
  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT GetHWnd(HWND* window) override;
  HRESULT SetHWnd(DWORD flags, HWND window) override;

 private:
  ~DDrawClipper() = default;
  HWND mWindow = nullptr;
};
