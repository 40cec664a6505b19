/*
 * Runs the 3D capability test from opening DirectDraw to a stored verdict. TestD3D drives it:
 * DoTestD3D identifies the adapter, consults the cache and builds the device, surfaces and
 * textures, and the blend tests run only when it returns true. A failing call travels as a
 * TestException thrown by CheckDXError, other failures as the false from Fail, and either way the
 * text ends up in mFailureReason. What the test acquires sits in members that Cleanup releases, so
 * the cache has to be written before it runs.
 */
#include "framework/directx/D3DTester.h"

#include "framework/base/DirectXErrorString.h"
#include "framework/base/FormatString.h"
#include "framework/base/PathHelpers.h"
#include "framework/directx/DisplayHost.h"
#include "framework/directx/TextureFormat.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/ModuleTable.h"

namespace Vireo {

namespace {

// Takes the pointer by reference and nulls it, so Cleanup can run repeatedly and on members that
// were never set.
template <class T>
void ReleaseInto(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Collects one bit per known format in the int behind context. Returning D3DENUMRET_OK keeps the
// enumeration going, so DoTestD3D can choose among all the formats afterwards.
HRESULT CollectFormat(DDPIXELFORMAT* format, LPVOID context) {
  *static_cast<int*>(context) |= ClassifyTextureFormat(*format);
  return D3DENUMRET_OK;
}

}  // namespace

D3DTester::D3DTester(DisplayHost* app) : mApp(app) { D3DRegister(); }

D3DTester::~D3DTester() { Cleanup(); }

void D3DTester::SetVidMemoryConstraints(DWORD minimum, DWORD recommended) {
  mMinVidMemory = minimum;
  mRecommendedVidMemory = recommended;
}

// Returns false so that a caller can record the reason and leave in one statement.
bool D3DTester::Fail(const std::string& reason) {
  mFailureReason = reason;
  return false;
}

// Holds a single text: a later warning replaces the earlier one. Returning true marks that the
// test goes on.
bool D3DTester::Warn(const std::string& warning) {
  mWarning = warning;
  return true;
}

// Throws on failure, so it may only be called under a try block such as those in DoTestD3D and
// RunBlendCase.
void D3DTester::CheckDXError(HRESULT result, const char* operation) {
  if (FAILED(result)) throw TestException(std::string("DXError - ") + operation + ": " + GetDirectXErrorString(result));
}

// Runs before a test, after it and from the destructor. The result strings and flags are left
// alone because TestD3D still hands them on afterwards.
void D3DTester::Cleanup() {
  ReleaseInto(mDD);
  ReleaseInto(mD3D);
  ReleaseInto(mD3DDevice);
  ReleaseInto(mPrimarySurface);
  ReleaseInto(mTextureSurface);
  ReleaseInto(mTextureSurface2);
  if (mRegKey != nullptr) RegCloseKey(mRegKey);
  mRegKey = nullptr;
}

// There is no Direct3D 8 library here; when one loads, its entry point is
// looked up, and without the interface to call the identity comes from
// DirectDraw.
bool D3DTester::GetD3D8AdapterInfo(GUID*, std::string*, std::string*) {
  HMODULE module = LoadLibraryA("d3d8.dll");
  if (module == nullptr) return false;
  GetProcAddress(module, "Direct3DCreate8");
  FreeLibrary(module);
  return false;
}

void D3DTester::TestD3D(HWND window, IDirectDraw7* dd) {
  if (!mApp->mPlayingDemo) {
    mResultsChanged = false;
    if (DoTestD3D(window, dd)) {
      RunBlendTests();
    } else if (!mResultsChanged) {
      // Reached on a cached pass and on a failure before the cache was read. Only the presence of
      // the stored reason is asked for, hence the null data pointer: the result is fresh if
      // nothing was stored yet.
      DWORD type = 0, size = 0;
      mFreshResult = mRegKey == nullptr ||
                     RegQueryValueExA(mRegKey, "FailureReason", nullptr, &type, nullptr, &size) != ERROR_SUCCESS;
      mResultsChanged = true;
    }
    // Has to come before Cleanup, which closes mRegKey.
    if (mResultsChanged) WriteCachedResults();
    Cleanup();
  }
  mApp->DemoSyncString(&mFailureReason);
  mApp->DemoSyncString(&mWarning);
  mApp->DemoSyncBool(&mFreshResult);
}

// Takes the year of the driver file's last write. A driver name without a folder is looked up in
// the system directory; if the file can't be opened or dated, mDriverYear keeps the 0 set by
// DoTestD3D.
void D3DTester::ReadDriverYear() {
  std::string path = mDisplayDriver;
  char system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(system, MAX_PATH);
  // GetSystemDirectoryA returns the needed size when the buffer is too small, so a length of
  // MAX_PATH or more means there is no usable path in it.
  if (path.find_first_of("/\\") == std::string::npos && length > 0 && length < MAX_PATH) {
    std::string folder = system;
    if (folder.back() != '\\') folder += '\\';
    path = folder + path;
  }
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FILETIME written{};
  SYSTEMTIME date{};
  if (GetFileTime(file, nullptr, nullptr, &written) && FileTimeToSystemTime(&written, &date)) mDriverYear = date.wYear;
  CloseHandle(file);
}

// Returns true only when the device and textures stand ready for the blend tests. False means a
// failure or a cached pass; an empty mFailureReason tells the second from the first.
bool D3DTester::DoTestD3D(HWND window, IDirectDraw7* dd) {
  Cleanup();
  mDriverYear = 0;
  if (!mApp->mRegKey.empty()) {
    const std::string key = "SOFTWARE\\" + RemoveTrailingSlash(mApp->mRegKey) + "\\Test3D";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &mRegKey, nullptr) != ERROR_SUCCESS)
      mRegKey = nullptr;
  }
  try {
    if (dd == nullptr) {
      auto create =
          mApp->mDDrawModule != nullptr
              ? reinterpret_cast<LPDIRECTDRAWCREATEEX>(GetProcAddress(mApp->mDDrawModule, "DirectDrawCreateEx"))
              : nullptr;
      if (create == nullptr) return Fail("No DirectDrawCreateEx");
      void* object = nullptr;
      CheckDXError(create(nullptr, &object, IID_IDirectDraw7, nullptr), "DirectDrawCreateEx");
      mDD = static_cast<IDirectDraw7*>(object);
    } else {
      // Cleanup releases mDD whether it was created here or passed in, so a borrowed interface
      // needs its own reference.
      dd->AddRef();
      mDD = dd;
    }

    if (!GetD3D8AdapterInfo(&mDisplayGUID, &mDisplayDriver, &mDisplayDescription)) {
      DDDEVICEIDENTIFIER2 id{};
      CheckDXError(mDD->GetDeviceIdentifier(&id, 0), "GetDeviceIdentifier");
      // The fixed arrays are read as C strings below, so their last byte is forced to be a
      // terminator.
      id.szDriver[sizeof(id.szDriver) - 1] = 0;
      id.szDescription[sizeof(id.szDescription) - 1] = 0;
      mDisplayGUID = id.guidDeviceIdentifier;
      mDisplayDriver = id.szDriver;
      mDisplayDescription = id.szDescription;
    }

    HDC screen = GetDC(nullptr);
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    DDSCAPS2 caps{DDSCAPS_VIDEOMEMORY, 0, 0, 0};
    DWORD total = 0, free = 0;
    HRESULT hr = mDD->GetAvailableVidMem(&caps, &total, &free);
    if (FAILED(hr)) {
      Warn(FormatString("GetAvailableVidMem failed: %s", GetDirectXErrorString(hr).c_str()));
    } else {
      // The memory of the current screen mode is added to the reported total. A 1024 x 768 screen
      // at 32 bits takes 3,145,728 bytes, exactly 3 MB, so a total of 29 MB counts as 32. The
      // 64-bit arithmetic keeps the sum from wrapping.
      const unsigned long long screenBytes = static_cast<unsigned long long>(bits / 8) *
                                             static_cast<unsigned long long>(width) *
                                             static_cast<unsigned long long>(height);
      const auto megabytes = static_cast<DWORD>((screenBytes + total) >> 20);
      if (megabytes < mMinVidMemory) return Fail("Not enough video memory.");
      if (megabytes < mRecommendedVidMemory) Warn("Low video memory.");
    }
    // The video-memory warning outlives the cache read below: the cache is
    // keyed on the recommended amount, so the warning belongs to the result.
    const std::string memoryWarning = mWarning;

    // Only a stored pass ends the test here. A stored failure makes ReadCachedResults return
    // false, so the card is tested again.
    if (ReadCachedResults()) return false;
    // Set before the first real check so that failures from here on are saved as well. The texts
    // are reset because the cache read may have loaded those of an earlier failure.
    mResultsChanged = true;
    mFailureReason.clear();
    mWarning = memoryWarning;

    // Must precede IsSupportedCard, which can fall back on mDriverYear.
    ReadDriverYear();
    if (!IsSupportedCard(mDisplayDescription.c_str()))
      Warn(FormatString("Unsupported video card: %s", mDisplayDescription.c_str()));

    CheckDXError(mDD->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&mD3D)), "QueryInterface IID_IDirect3D7");
    CheckDXError(mDD->SetCooperativeLevel(window, DDSCL_NORMAL), "SetCooperativeLevel");

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 100;
    desc.dwHeight = 100;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    CheckDXError(mDD->CreateSurface(&desc, &mPrimarySurface, nullptr), "CreateSurface (Primary)");
    // Same size as the surface above, since the read-back fills the whole of mTestImage from it.
    mTestImage.Create(100, 100);

    CheckDXError(mD3D->CreateDevice(IID_IDirect3DHALDevice, mPrimarySurface, &mD3DDevice), "CreateDevice");

    int formats = 0;
    CheckDXError(mD3DDevice->EnumTextureFormats(&CollectFormat, &formats), "EnumTextureFormats");
    // A8R8G8B8 is preferred, A4R4G4B4 accepted with a warning; with neither the test fails. The
    // choice also sets the pixel format of both textures below.
    mTexture8888 = (formats & TextureFormat_A8R8G8B8) != 0;
    if (!mTexture8888) {
      Warn("A8R8G8B8 texture format not supported.");
      if (!(formats & TextureFormat_A4R4G4B4)) return Fail("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
    }

    DDSURFACEDESC2 tex{};
    tex.dwSize = sizeof(tex);
    tex.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    tex.dwWidth = tex.dwHeight = 64;
    tex.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    tex.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    tex.ddpfPixelFormat = MakeTexturePixelFormat(mTexture8888 ? TextureFormat_A8R8G8B8 : TextureFormat_A4R4G4B4);
    CheckDXError(mDD->CreateSurface(&tex, &mTextureSurface, nullptr), "CreateSurface (TextureSurface1)");
    CheckDXError(mDD->CreateSurface(&tex, &mTextureSurface2, nullptr), "CreateSurface (TextureSurfacd2)");
    return true;
  } catch (const TestException& e) {
    mFailureReason = e.mMessage;
    return false;
  }
}

}  // namespace Vireo
