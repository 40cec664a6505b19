#pragma once
// A clipper: limits blits into a surface to the window it names, which here
// is the surface's own extent.

#include <atomic>

#include "platform/ddraw/DDraw.h"

class DDrawClipper final : public IDirectDrawClipper {
 public:
  DDrawClipper() = default;
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetHWnd(HWND* window) override;
  HRESULT SetHWnd(DWORD flags, HWND window) override;

 private:
  ~DDrawClipper() = default;
  std::atomic<ULONG> mRefs{1};
  HWND mWindow = nullptr;
};
