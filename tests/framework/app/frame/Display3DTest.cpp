// The application on the software Direct3D device: the start-up test that
// switches 3D on, every drawing call in 3D against 2D, the cached result on
// the next start, the falls back to 2D, the shutdown questions and the read
// back of purged images.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "framework/app/ImageMemory.h"
#include "framework/directx/D3DInterface.h"
#include "framework/directx/D3DTester.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TransformMatrix.h"
#include "framework/swtri/DrawTriangleList.h"
#include "platform/d3d/D3DDeviceSettings.h"
#include "platform/ddraw/DDrawFaults.h"
#include "tests/framework/app/frame/TestApp.h"

namespace Vireo::test {
namespace {

std::string Key(const char* name) { return std::string("Vireo Tests\\D3D") + name + std::to_string(getpid()); }

std::unique_ptr<TestApp> Start(const std::string& key, bool auto3D = true) {
  InitTriangleRasterTable();  // as the game's initialisation does
  auto app = std::make_unique<TestApp>(false);
  app->mProdName = "Display3D" + std::to_string(getpid());
  app->mRegKey = key;
  app->mCmdLineParsed = true;
  app->mWidth = 640;
  app->mHeight = 480;
  app->mNoSoundNeeded = true;
  app->mAuto3D = auto3D;
  app->Init();
  return app;
}

// The draw surface as 0xRRGGBB pixels.
std::vector<std::uint32_t> Screen(TestApp& app) {
  DDInterface* dd = app.mDDInterface;
  if (dd->mIs3D) dd->mD3DInterface->Flush();
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  EXPECT_EQ(dd->mDrawSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  std::vector<std::uint32_t> out(static_cast<size_t>(d.dwWidth) * d.dwHeight);
  for (DWORD y = 0; y < d.dwHeight; ++y)
    for (DWORD x = 0; x < d.dwWidth; ++x)
      out[y * d.dwWidth + x] =
          reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch)[x] & 0xFFFFFF;
  dd->mDrawSurface->Unlock(nullptr);
  return out;
}

// One of every drawing call the game makes onto the screen.
void DrawScene(TestApp& app, MemoryImage* sprite) {
  Graphics g(app.mDDInterface->GetScreenImage());
  g.SetColor(Color(0, 0, 0));
  g.FillRect(0, 0, 640, 480);
  g.SetColor(Color(255, 40, 40, 200));
  g.FillRect(10, 10, 50, 30);
  g.SetColor(Color(40, 255, 40));
  g.DrawLine(0, 460, 300, 470);
  g.DrawImage(sprite, 100, 10);
  g.SetColorizeImages(true);
  g.SetColor(Color(255, 128, 64, 160));
  g.DrawImage(sprite, 200, 10);
  g.SetColorizeImages(false);
  g.SetDrawMode(1);
  g.DrawImage(sprite, 300, 10);
  g.SetDrawMode(0);
  g.DrawImageF(sprite, 400.5f, 10.5f);
  g.DrawImage(sprite, Rect(10, 120, 128, 96), Rect(0, 0, 64, 64));
  g.DrawImageMirror(sprite, 160, 120, Rect(0, 0, 64, 64), true);
  g.DrawImageRotatedF(sprite, 300, 150, 0.5);
  TransformMatrix m;
  m.Scale(1.5f, 1.0f);
  g.DrawImageMatrix(sprite, m, Rect(0, 0, 64, 64), 480, 180);
  TriangleVertex tris[2][3] = {{{20, 300, 0, 0, 0}, {120, 300, 1, 0, 0}, {20, 380, 0, 1, 0}},
                               {{120, 300, 1, 0, 0}, {120, 380, 1, 1, 0}, {20, 380, 0, 1, 0}}};
  g.DrawTrianglesTex(sprite, tris, 2);
}

std::unique_ptr<MemoryImage> Sprite(TestApp& app) {
  auto sprite = std::make_unique<DDImage>(app.mDDInterface);
  sprite->Create(64, 64);
  std::uint32_t* bits = sprite->GetBits();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t alpha = (x < 4 || y < 4) ? 0 : (x < 32 ? 255 : 128);
      bits[y * 64 + x] =
          alpha << 24 | static_cast<std::uint32_t>(x * 4) << 16 | static_cast<std::uint32_t>(y * 4) << 8 | 0x80;
    }
  sprite->BitsChanged();
  return sprite;
}

TEST(Display3D, AutoThreeDStartsDrawsLikeTwoDAndIsCached) {
  const std::string key = Key("Auto");
  {
    auto app = Start(key);
    ASSERT_NE(app->mHWnd, nullptr);
    ASSERT_NE(app->mDDInterface->mD3DTester, nullptr);
    EXPECT_TRUE(app->mDDInterface->mD3DTester->mFreshResult);
    EXPECT_TRUE(app->Is3DAccelerated());
    EXPECT_TRUE(app->Is3DAccelerationSupported());
    EXPECT_TRUE(app->Is3DAccelerationRecommended());

    auto sprite = Sprite(*app);
    DrawScene(*app, sprite.get());
    const auto in3D = Screen(*app);
    EXPECT_FALSE(app->mDDInterface->mD3DInterface->mImageSet.empty());
    app->Set3DAcceleration(false, true);
    ASSERT_FALSE(app->Is3DAccelerated());
    DrawScene(*app, sprite.get());
    const auto in2D = Screen(*app);
    ASSERT_EQ(in3D.size(), in2D.size());
    // Tolerance: the paths round and filter differently at edges and in
    // filtered blits; 97% of the pixels agree within 24 per channel, and the
    // mean difference stays below 2.
    size_t close = 0;
    double sum = 0;
    for (size_t i = 0; i < in3D.size(); ++i) {
      int worst = 0;
      for (int s = 0; s < 24; s += 8) {
        const int d = std::abs(static_cast<int>((in3D[i] >> s) & 255) - static_cast<int>((in2D[i] >> s) & 255));
        worst = std::max(worst, d);
        sum += d;
      }
      if (worst <= 24) ++close;
    }
    EXPECT_GE(static_cast<double>(close) / in3D.size(), 0.97);
    EXPECT_LT(sum / (3.0 * in3D.size()), 2.0);
    app->Set3DAcceleration(true, true);
    EXPECT_TRUE(app->Is3DAccelerated());
  }
  // The next start takes the cached pass: no device is made for the test.
  DDrawFailNext("Direct3D::CreateDevice", DDERR_OUTOFMEMORY, 0);
  auto again = Start(key);
  EXPECT_FALSE(again->mDDInterface->mD3DTester->mFreshResult);
  EXPECT_EQ(again->mDDInterface->mD3DTester->mFailureReason, "");
  // The display's own device was the one that met the armed failure.
  EXPECT_FALSE(again->Is3DAccelerated());
  EXPECT_EQ(again->mDDInterface->mErrorString.rfind("3D init error: CreateDevice IID_IDirect3DHALDevice: ", 0), 0u)
      << again->mDDInterface->mErrorString;
  DDrawClearFaults();
}

TEST(Display3D, AFailingDeviceLeavesTwoD) {
  DDrawFailNext("Direct3D::CreateDevice", DDERR_OUTOFMEMORY);
  auto app = Start(Key("NoDevice"));
  EXPECT_EQ(app->mDDInterface->mD3DTester->mFailureReason.rfind("DXError - CreateDevice: ", 0), 0u);
  EXPECT_FALSE(app->Is3DAccelerated());
  EXPECT_FALSE(app->Is3DAccelerationSupported());
  DDrawClearFaults();
}

TEST(Display3D, AFailedDrawEndsThreeDAtThePresent) {
  auto app = Start(Key("FailedDraw"));
  ASSERT_TRUE(app->Is3DAccelerated());
  DDrawFailNext("Device::DrawPrimitive", DDERR_SURFACEBUSY);
  {
    Graphics g(app->mDDInterface->GetScreenImage());
    g.SetColor(Color(255, 0, 0));
    g.FillRect(0, 0, 10, 10);
  }
  DWORD type = 0;
  char text[256] = {};
  DWORD size = sizeof(text);
  ASSERT_TRUE(app->RegistryRead("Test3D\\RuntimeError", &type, reinterpret_cast<BYTE*>(text), &size));
  EXPECT_STREQ(text, "DrawPrimitive (Rect): DDERR_SURFACEBUSY");
  app->Redraw(nullptr);
  EXPECT_FALSE(app->Is3DAccelerated());
  EXPECT_NE(app->mDDInterface->GetScreenImage(), nullptr);
}

TEST(Display3D, PurgedImagesComeBackFromTheirTextures) {
  auto app = Start(Key("Recover"));
  ASSERT_TRUE(app->Is3DAccelerated());
  auto sprite = Sprite(*app);
  const std::vector<std::uint32_t> original(sprite->GetBits(), sprite->GetBits() + 64 * 64);
  sprite->mTextureFlags = 8;  // A8R8G8B8: exact
  {
    Graphics g(app->mDDInterface->GetScreenImage());
    g.DrawImage(sprite.get(), 0, 0);
  }
  // The video statistics count the textures by format.
  const ImageMemory memory = ImageMemoryOf(sprite.get());
  EXPECT_TRUE(memory.hasTexture);
  EXPECT_EQ(memory.texture, 64 * 64 * 4);
  EXPECT_EQ(memory.textureFormat, 1);
  sprite->PurgeBits();
  EXPECT_EQ(sprite->mBits, nullptr);
  const std::uint32_t* bits = sprite->GetBits();
  EXPECT_TRUE(std::equal(original.begin(), original.end(), bits));
}

// The two questions at shutdown, answered "no" and "yes" by the script.
TEST(Display3D, ShutdownQuestions) {
  ::setenv("ALEMBRA_MSGBOX_ANSWER", "IDNO", 1);
  const std::string failedKey = Key("RenderTarget");
  {
    auto app = Start(failedKey);
    ASSERT_TRUE(app->Is3DAccelerated());
    DDrawFailNext("Device::SetRenderTarget", DDERR_SURFACELOST);
    Graphics g(app->mDDInterface->GetScreenImage());
    g.SetColor(Color(255, 0, 0));
    g.FillRect(0, 0, 10, 10);
    EXPECT_TRUE(gD3D.renderTargetFailed);
  }
  {
    TestApp reader;
    reader.mRegKey = failedKey;
    bool is3D = true;
    ASSERT_TRUE(reader.RegistryReadBoolean("Is3D", &is3D));
    EXPECT_FALSE(is3D);  // "may not have been working correctly": no
  }
  gD3D.renderTargetFailed = false;

  ::setenv("ALEMBRA_MSGBOX_ANSWER", "IDYES", 1);
  const std::string switchedKey = Key("Switched");
  {
    D3DDeviceSettings s;
    s.flaws = kD3DFlawDither;  // a warning: 3D stays off and is not recommended
    D3DSetDeviceSettings(s);
    auto app = Start(switchedKey);
    EXPECT_FALSE(app->Is3DAccelerated());
    EXPECT_FALSE(app->Is3DAccelerationRecommended());
    EXPECT_TRUE(app->Is3DAccelerationSupported());
    app->Set3DAcceleration(true, true);
    EXPECT_TRUE(app->Is3DAccelerated());
    D3DResetDeviceSettings();
  }
  {
    TestApp reader;
    reader.mRegKey = switchedKey;
    bool is3D = false;
    ASSERT_TRUE(reader.RegistryReadBoolean("Is3D", &is3D));
    EXPECT_TRUE(is3D);  // "switched on during this session": keep it
  }
  ::unsetenv("ALEMBRA_MSGBOX_ANSWER");
}

}  // namespace
}  // namespace Vireo::test
