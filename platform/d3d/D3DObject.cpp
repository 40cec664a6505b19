/*
 * Hands out the Direct3D 7 object of a DirectDraw object through the hook that D3DRegister
 * installs, and creates devices from it. Each object holds a reference on its owner from
 * construction to destruction, so the owner outlives it.
 */
#include "platform/d3d/D3DObject.h"

#include "platform/d3d/D3DDevice.h"
#include "platform/ddraw/DDrawFaults.h"
#include "platform/ddraw/DDrawObject.h"

namespace {

HRESULT QueryDirect3D(DDrawObject* owner, REFIID iid, void** object) {
  if (!IsEqualGUID(iid, IID_IDirect3D7)) return E_NOINTERFACE;
  *object = static_cast<IDirect3D7*>(new D3DObject(owner));
  return DD_OK;
}

}  // namespace

void D3DRegister() { DDrawSetInterfaceHook(&QueryDirect3D); }

D3DObject::D3DObject(DDrawObject* owner) : mOwner(owner) { mOwner->AddRef(); }

D3DObject::~D3DObject() { mOwner->Release(); }

HRESULT D3DObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (!IsEqualGUID(iid, IID_IDirect3D7)) return E_NOINTERFACE;
  AddRef();
  *object = static_cast<IDirect3D7*>(this);
  return DD_OK;
}

HRESULT D3DObject::CreateDevice(REFIID deviceGuid, IDirectDrawSurface7* target, IDirect3DDevice7** device) {
  if (device == nullptr) return DDERR_INVALIDPARAMS;
  *device = nullptr;
  // The caller's pointer is cleared before this, so both early returns below leave it null rather
  // than stale.
  if (HRESULT fault = DDrawFault("Direct3D::CreateDevice")) return fault;
  if (!IsEqualGUID(deviceGuid, IID_IDirect3DHALDevice)) return D3DERR_INVALID_DEVICE;
  return D3DDevice::Create(target, device);
}
