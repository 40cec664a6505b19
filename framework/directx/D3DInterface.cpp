#include "framework/directx/D3DInterface.h"

#include <algorithm>

#include "framework/base/CriticalSection.h"
#include "framework/base/DirectXErrorString.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/DisplayHost.h"
#include "framework/directx/TextureData.h"
#include "framework/directx/TextureFormat.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/win32/Window.h"

namespace Vireo {

D3DSharedState gD3D;

namespace {

HRESULT CollectFormat(DDPIXELFORMAT* format, LPVOID context) {
  *static_cast<int*>(context) |= ClassifyTextureFormat(*format);
  return D3DENUMRET_OK;
}

template <class T>
void ReleaseInto(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

}  // namespace

DWORD D3DVertexColor(const Color& c) {
  return (static_cast<DWORD>(c.alpha & 0xFF) << 24) | (static_cast<DWORD>(c.red & 0xFF) << 16) |
         (static_cast<DWORD>(c.green & 0xFF) << 8) | static_cast<DWORD>(c.blue & 0xFF);
}

D3DInterface::D3DInterface() {
  D3DRegister();
  gD3D.minTextureWidth = gD3D.minTextureHeight = 64;
  gD3D.maxTextureWidth = gD3D.maxTextureHeight = 64;
  gD3D.maxAspectRatio = 1;
}

D3DInterface::~D3DInterface() { Cleanup(); }

bool D3DInterface::CheckD3DResult(HRESULT result, const char* operation) {
  if (result >= 0) return false;
  gD3D.lastError = std::string(operation) + ": " + GetDirectXErrorString(result);
  if (mDDInterface != nullptr && mDDInterface->mApp != nullptr)
    mDDInterface->mApp->RegistryWriteString("Test3D\\RuntimeError", gD3D.lastError);
  return true;
}

bool D3DInterface::Init(DDInterface* display) {
  gD3D.lastError.clear();
  mDDInterface = display;
  mDD = display->mDD7;
  mHWnd = display->mHWnd;
  if (mDD == nullptr || display->mDrawSurface == nullptr) {
    gD3D.lastError = "Query DrawSurface: no DirectDraw 7 surface";
    return false;
  }
  HRESULT hr = display->mDrawSurface->QueryInterface(IID_IDirectDrawSurface7, reinterpret_cast<void**>(&mDrawSurface));
  if (CheckD3DResult(hr, "Query DrawSurface")) return false;
  return InitDevice();
}

void D3DInterface::ReadLimits(const D3DDEVICEDESC7& desc) {
  gD3D.minTextureWidth = static_cast<int>(std::min<DWORD>(desc.dwMinTextureWidth, 1024));
  gD3D.minTextureHeight = static_cast<int>(std::min<DWORD>(desc.dwMinTextureHeight, 1024));
  gD3D.maxTextureWidth = static_cast<int>(std::min<DWORD>(desc.dwMaxTextureWidth, 1024));
  gD3D.maxTextureHeight = static_cast<int>(std::min<DWORD>(desc.dwMaxTextureHeight, 1024));
  gD3D.maxAspectRatio = static_cast<int>(std::min<DWORD>(desc.dwMaxTextureAspectRatio, 65536));
  if (desc.dwMaxTextureWidth == 0) {
    gD3D.minTextureWidth = gD3D.minTextureHeight = gD3D.maxTextureWidth = gD3D.maxTextureHeight = 64;
    gD3D.maxAspectRatio = 1;
  }
  if (gD3D.maxTextureHeight == 0) gD3D.maxTextureHeight = 64;  // a height of 0 alone would make empty pieces
  if (gD3D.minTextureWidth < 1) gD3D.minTextureWidth = 1;
  if (gD3D.minTextureHeight < 1) gD3D.minTextureHeight = 1;
  // A minimum above the maximum would make every piece larger than allowed.
  gD3D.minTextureWidth = std::min(gD3D.minTextureWidth, gD3D.maxTextureWidth);
  gD3D.minTextureHeight = std::min(gD3D.minTextureHeight, gD3D.maxTextureHeight);
  if (gD3D.maxAspectRatio == 0) gD3D.maxAspectRatio = 65536;
}

bool D3DInterface::InitDevice() {
  HRESULT hr = mDD->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&mD3D));
  if (CheckD3DResult(hr, "QueryInterface IID_IDirect3D7")) return false;
  hr = mD3D->CreateDevice(IID_IDirect3DHALDevice, mDrawSurface, &mD3DDevice);
  if (CheckD3DResult(hr, "CreateDevice IID_IDirect3DHALDevice")) return false;
  D3DDEVICEDESC7 desc{};
  if (CheckD3DResult(mD3DDevice->GetCaps(&desc), "")) return false;
  ReadLimits(desc);

  gD3D.supportedFormats = 0;
  mD3DDevice->EnumTextureFormats(&CollectFormat, &gD3D.supportedFormats);
  if (!(desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE)) gD3D.supportedFormats &= ~TextureFormat_Palette8;

  // The viewport spans the window's client area. A window with none at this
  // moment (minimised, or not one the window layer keeps) would leave an
  // empty viewport for the life of the device, and every frame black: the
  // draw buffer's width stands in then.
  RECT client{};
  LONG width = 0;
  if (GetClientRect(mHWnd, &client)) width = client.right - client.left;
  if (width <= 0) width = mDDInterface->mWidth;
  const int appHeight = mDDInterface->mApp != nullptr ? mDDInterface->mApp->mHeight : 0;
  mD3DViewport = {0,    0,   static_cast<DWORD>(std::max<LONG>(0, width)), static_cast<DWORD>(std::max(0, appHeight)),
                  0.0f, 1.0f};
  mD3DDevice->SetViewport(&mD3DViewport);
  mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  gD3D.linearFilter = false;
  return true;
}

bool D3DInterface::OpenScene() {
  if (mD3DDevice == nullptr) return false;
  if (mDDInterface != nullptr && mDDInterface->mApp != nullptr && mDDInterface->mApp->mMinimized) return false;
  if (mSceneBegun) return true;
  if (FAILED(mD3DDevice->SetRenderTarget(mDrawSurface, 0))) {
    gD3D.renderTargetFailed = true;
    return false;
  }
  gD3D.renderTargetFailed = false;
  IDirect3DDevice7* d = mD3DDevice;
  d->BeginScene();
  d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  d->SetRenderState(D3DRENDERSTATE_DITHERENABLE, FALSE);
  d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
  d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  d->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
  d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  mSceneBegun = true;
  gD3D.linearFilter = false;
  return true;
}

void D3DInterface::Flush() {
  if (!mSceneBegun) return;
  mD3DDevice->EndScene();
  mSceneBegun = false;
  gD3D.lastError.clear();
}

void D3DInterface::EndSceneKeepingError() {
  if (!mSceneBegun) return;
  mD3DDevice->EndScene();
  mSceneBegun = false;
}

void D3DInterface::SetDrawMode(int drawMode, const Color&, Image*) {
  mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, drawMode == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
}

void D3DInterface::SetTextureFilter(IDirect3DDevice7* device, bool linear) {
  if (linear == gD3D.linearFilter) return;
  const DWORD value = linear ? 2 : 1;
  const char* text = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
  CheckD3DResult(device->SetTextureStageState(0, D3DTSS_MINFILTER, value), text);
  CheckD3DResult(device->SetTextureStageState(0, D3DTSS_MAGFILTER, value), text);
  CheckD3DResult(device->SetTextureStageState(0, D3DTSS_MIPFILTER, value), text);
  gD3D.linearFilter = linear;
}

bool D3DInterface::PrepareImageTextures(MemoryImage* image) {
  // Only an image that belongs to an application tells it when it goes, so
  // only such an image may hold textures that the set lists.
  if (image->mApp == nullptr) return false;
  if (image->mTextureData == nullptr) {
    auto* data = new TextureData();
    data->mPurgePending = image->mPurgeRequested;
    image->mTextureData = data;
    AutoCriticalSection lock(&mDDInterface->mCritSect);
    mImageSet.insert(image);
  }
  TextureData* data = image->mTextureData;
  data->UpdateTextures(this, image);
  if (data->mPixelFormat == 0) return false;
  // Only textures that hold the pixels let the image drop its own copy.
  if (data->mPurgePending) {
    data->mPurgePending = false;
    image->PurgeBits();
  }
  return true;
}

void D3DInterface::RemoveImageTextureData(MemoryImage* image) {
  AutoCriticalSection lock(&mDDInterface->mCritSect);
  TextureData* data = image->mTextureData;
  image->mTextureData = nullptr;
  delete data;
  mImageSet.erase(image);
}

bool D3DInterface::RecoverBits(MemoryImage* image) {
  if (image->mTextureData == nullptr || mD3DDevice == nullptr) return false;
  return image->mTextureData->RecoverBits(this, image);
}

void D3DInterface::Cleanup() {
  if (mD3DDevice != nullptr) Flush();
  mSceneBegun = false;
  if (mDDInterface != nullptr) {
    AutoCriticalSection lock(&mDDInterface->mCritSect);
    for (MemoryImage* image : mImageSet) {
      delete image->mTextureData;
      image->mTextureData = nullptr;
    }
    mImageSet.clear();
  }
  ReleaseInto(mD3DDevice);
  ReleaseInto(mD3D);
  ReleaseInto(mDrawSurface);
}

}  // namespace Vireo
