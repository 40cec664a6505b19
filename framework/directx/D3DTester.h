#pragma once
// The 3D capability test: identifies the adapter and its driver, checks the
// video memory, looks the adapter up in the card lists, makes its own device
// on a small surface and runs the blend tests on it (D3DTesterBlend.cpp).
// The outcome (failure reason, warning, fresh flag) is cached under the
// "Test3D" registry key (D3DTesterCache.cpp).

#include <cstdio>
#include <exception>
#include <string>

#include "framework/directx/D3DTestImage.h"
#include "platform/d3d/D3D.h"
#include "platform/win32/Registry.h"

namespace Vireo {

class DisplayHost;

class D3DTester {
 public:
  class TestException : public std::exception {
   public:
    explicit TestException(std::string message) : mMessage(std::move(message)) {}
    const char* what() const noexcept override { return mMessage.c_str(); }
    std::string mMessage;
  };

  IDirectDraw7* mDD = nullptr;
  IDirectDrawSurface7* mPrimarySurface = nullptr;  // the 100 x 100 test surface
  IDirectDrawSurface7* mTextureSurface = nullptr;
  IDirectDrawSurface7* mTextureSurface2 = nullptr;
  IDirect3D7* mD3D = nullptr;
  IDirect3DDevice7* mD3DDevice = nullptr;
  HKEY mRegKey = nullptr;
  GUID mDisplayGUID{};
  std::string mDisplayDriver;
  std::string mDisplayDescription;
  D3DTestImage mTestImage;
  std::string mFailureReason;
  std::string mWarning;
  DWORD mMinVidMemory = 0;
  DWORD mRecommendedVidMemory = 0;
  bool mResultsChanged = false;  // results to save
  bool mFreshResult = false;
  DWORD mDriverYear = 0;
  bool mTexture8888 = true;  // the test textures' format: A8R8G8B8, else A4R4G4B4

  explicit D3DTester(DisplayHost* app);
  virtual ~D3DTester();
  D3DTester(const D3DTester&) = delete;
  D3DTester& operator=(const D3DTester&) = delete;

  void SetVidMemoryConstraints(DWORD minimum, DWORD recommended);
  void TestD3D(HWND window, IDirectDraw7* dd);
  bool DoTestD3D(HWND window, IDirectDraw7* dd);
  bool ReadCachedResults();
  void WriteCachedResults();
  bool IsSupportedCard(const char* description);
  static bool ListFileMatches(std::FILE* file, const char* description);
  bool Fail(const std::string& reason);
  bool Warn(const std::string& warning);
  void CheckDXError(HRESULT result, const char* operation);
  void Cleanup();
  bool GetD3D8AdapterInfo(GUID* guid, std::string* driver, std::string* description);

  // The blend tests (D3DTesterBlend.cpp).
  bool RunBlendTests();
  bool TestAlphaBlend();
  bool TestAdditiveBlend();
  bool TestAlphaAddBlend();
  bool TestAlphaModulate();
  bool TestClipProblem();
  void CopyPrimaryToTestImage();

 private:
  struct BlendCase;
  bool RunBlendCase(const BlendCase& test);
  void ReadDriverYear();

  DisplayHost* mApp;
};

}  // namespace Vireo
