#pragma once
// The Direct3D 7 object of one DirectDraw object: the factory of devices.

#include "platform/d3d/D3D.h"
#include "platform/ddraw/DDrawUnknown.h"

class DDrawObject;

class D3DObject final : public DDrawUnknown<IDirect3D7> {
 public:
  explicit D3DObject(DDrawObject* owner);
  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT CreateDevice(REFIID deviceGuid, IDirectDrawSurface7* target, IDirect3DDevice7** device) override;
  HRESULT EvictManagedTextures() override { return DD_OK; }

 private:
  ~D3DObject();
  DDrawObject* mOwner;  // referenced
};
