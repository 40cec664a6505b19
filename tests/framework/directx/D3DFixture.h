/*
 * Lets a test draw through the real Direct3D back end and then inspect what was sent. Display3D
 * attaches the display to the registry, initialises it and swaps the back end's device for the
 * wrapper; from then on calls pass through the wrapper, which hands them on and returns the inner
 * result unchanged. Images made by the fixture belong to the same registry, which passes texture
 * removal and bit recovery on to the attached display. Settings and error state are global, so
 * set-up and tear-down reset them between tests.
 */
#pragma once
// A display initialised in 3D on the software device, an image registry that
// reaches its Direct3D back end, and a device wrapper that records what the
// back end sends.

#include <vector>

#include "framework/directx/D3DInterface.h"
#include "framework/graphics/ImageRegistry.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/d3d/D3DDeviceSettings.h"
#include "tests/framework/directx/DisplayFixture.h"

namespace Vireo::test {

struct TestRegistry : ImageRegistry {
  // Null until Display3D attaches one; the overrides check it, so images can also come and go with
  // no display.
  DDInterface* display = nullptr;
  void AddMemoryImage(MemoryImage*) override {}
  void RemoveMemoryImage(MemoryImage* image) override { RemoveImageTextureData(image); }
  void RemoveImageTextureData(MemoryImage* image) override {
    if (display != nullptr) display->RemoveImageTextureData(image);
  }
  bool Is3DAccelerated() override { return display != nullptr && display->mIs3D; }
  NativeDisplay* GetNativeDisplay() override { return display; }
  bool RecoverBits(MemoryImage* image) override {
    return display != nullptr && display->mD3DInterface->RecoverBits(image);
  }
};

// Forwards every call to the real device and keeps the drawing calls.
struct RecordingDevice final : IDirect3DDevice7 {
  struct Draw {
    D3DPRIMITIVETYPE type;
    std::vector<D3DTLVERTEX> vertices;
    IDirectDrawSurface7* texture;
  };
  // Takes over the caller's reference to the device instead of adding one; the last Release here
  // gives it back.
  explicit RecordingDevice(IDirect3DDevice7* device) : inner(device) {}
  IDirect3DDevice7* inner;
  std::vector<Draw> draws;
  IDirectDrawSurface7* texture = nullptr;
  int beginScenes = 0;
  int stageStates = 0;
  ULONG refs = 1;

  // An interface obtained here comes from the inner device, so calls made through it are not
  // recorded.
  HRESULT QueryInterface(REFIID iid, void** object) override { return inner->QueryInterface(iid, object); }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    // The inner device is released before the wrapper deletes itself, and the constant 0 is
    // returned because refs no longer exists by then.
    if (--refs == 0) {
      inner->Release();
      delete this;
      return 0;
    }
    return refs;
  }
  HRESULT GetCaps(D3DDEVICEDESC7* d) override { return inner->GetCaps(d); }
  HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK c, LPVOID x) override {
    return inner->EnumTextureFormats(c, x);
  }
  HRESULT BeginScene() override {
    ++beginScenes;
    return inner->BeginScene();
  }
  HRESULT EndScene() override { return inner->EndScene(); }
  HRESULT SetRenderTarget(IDirectDrawSurface7* s, DWORD f) override { return inner->SetRenderTarget(s, f); }
  HRESULT GetRenderTarget(IDirectDrawSurface7** s) override { return inner->GetRenderTarget(s); }
  HRESULT Clear(DWORD n, D3DRECT* r, DWORD f, D3DCOLOR c, D3DVALUE z, DWORD s) override {
    return inner->Clear(n, r, f, c, z, s);
  }
  HRESULT SetViewport(D3DVIEWPORT7* v) override { return inner->SetViewport(v); }
  HRESULT GetViewport(D3DVIEWPORT7* v) override { return inner->GetViewport(v); }
  HRESULT SetRenderState(D3DRENDERSTATETYPE s, DWORD v) override { return inner->SetRenderState(s, v); }
  HRESULT GetRenderState(D3DRENDERSTATETYPE s, DWORD* v) override { return inner->GetRenderState(s, v); }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID v, DWORD count, DWORD flags) override {
    // The vertices are read as D3DTLVERTEX whatever fvf says, so callers must draw in that layout.
    // They are copied because the caller's array need not outlive the call, and recorded even when
    // the inner draw fails.
    const auto* p = static_cast<const D3DTLVERTEX*>(v);
    draws.push_back({type, std::vector<D3DTLVERTEX>(p, p + count), texture});
    return inner->DrawPrimitive(type, fvf, v, count, flags);
  }
  HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** t) override { return inner->GetTexture(stage, t); }
  HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* t) override {
    // Remembers the latest texture set on any stage, without taking a reference; use it to compare
    // identities, not to call into the surface.
    texture = t;
    return inner->SetTexture(stage, t);
  }
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE s, DWORD* v) override {
    return inner->GetTextureStageState(stage, s, v);
  }
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE s, DWORD v) override {
    ++stageStates;
    return inner->SetTextureStageState(stage, s, v);
  }
};

class D3DFixture : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    D3DResetDeviceSettings();
    ImageRegistry::SetDefault(&registry);
  }
  void TearDown() override {
    ImageRegistry::SetDefault(nullptr);
    DisplayFixture::TearDown();
    D3DResetDeviceSettings();
    gD3D.lastError.clear();
    gD3D.renderTargetFailed = false;
  }
  // The display in 3D, windowed, with the recording wrapper around its device.
  DDInterface& Display3D(bool record = true) {
    DDInterface& dd = Display();
    registry.display = &dd;
    // Must be set before Init, which then brings up the Direct3D back end that the next lines
    // reach into.
    dd.mIs3D = true;
    EXPECT_EQ(dd.Init(TestWindow(), true), 0) << dd.mErrorString;
    if (record && dd.mD3DInterface->mD3DDevice != nullptr) {
      // The back end's one reference moves to the wrapper, which starts at one itself, so a single
      // Release by the back end frees both. Calls made during Init came earlier and are not in the
      // record.
      recorder = new RecordingDevice(dd.mD3DInterface->mD3DDevice);
      dd.mD3DInterface->mD3DDevice = recorder;
    }
    return dd;
  }
  // A memory image of the given size and pixels, in the registry.
  std::unique_ptr<MemoryImage> Image(int w, int h, std::uint32_t pixel) {
    auto image = std::make_unique<MemoryImage>(&registry);
    image->Create(w, h);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < w * h; ++i) bits[i] = pixel;
    // The pixels were written straight through the pointer, so the image has to be told that they
    // changed.
    image->BitsChanged();
    return image;
  }

  TestRegistry registry;
  RecordingDevice* recorder = nullptr;  // owned by the Direct3D back end
};

}  // namespace Vireo::test
