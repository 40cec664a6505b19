// The 3D capability test, scripted on the software device: the cache, the
// card lists, the video memory, and every failure and warning it can give.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "framework/directx/D3DTester.h"
#include "platform/ddraw/DDrawObject.h"
#include "tests/framework/directx/D3DFixture.h"
#include "tests/platform/win32/HostileFiles.h"

namespace Vireo::test {
namespace {

// Runs the capability test against a DirectDraw object of its own, on a fixed desktop and with an
// emptied cache. Tests arm a fault or change the device, call Run, and read the outcome from the
// returned tester or, through Cached, from the registry.
class D3DTesterTest : public D3DFixture {
 protected:
  void SetUp() override {
    D3DFixture::SetUp();
    // Must come before the first Run, or a pass stored by an earlier process would answer in place
    // of the test.
    NewKey("");
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    dd = static_cast<IDirectDraw7*>(object);
    SetDesktop(1024, 768, {{1024, 768, 32}}, 60);
  }
  void TearDown() override {
    dd->Release();
    // The adapter and the video memory set by a test are global to the software device, so they
    // are put back here for the tests that follow.
    DDrawSetTestAdapter(nullptr);
    DDrawSetTestVideoMemory(0);
    D3DFixture::TearDown();
  }
  // A cache key of this test's own, emptied: the registry outlives the process.
  void NewKey(const std::string& suffix) {
    // The running test's name is part of the key, so tests do not meet each other's results; the
    // suffix separates cases within one test.
    host.mRegKey =
        std::string("Vireo\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix + "\\";
    HKEY key = nullptr;
    const std::string path = "SOFTWARE\\" + host.mRegKey + "Test3D";
    // No key means nothing is cached, so there is nothing to empty.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    // The values are deleted by name and the key itself stays. A value missing from this list
    // would survive into the next run.
    for (const char* name : {"Version", "MinVidMemory", "RecVidMemory", "DisplayGUID", "FailureReason", "Warning"})
      RegDeleteValueA(key, name);
    RegCloseKey(key);
  }
  // One run, as the display makes it.
  std::unique_ptr<D3DTester> Run(DWORD min = 6, DWORD recommended = 14, IDirectDraw7* object = nullptr) {
    auto tester = std::make_unique<D3DTester>(&host);
    // The thresholds go in before the test because a cached result only holds for the same pair.
    tester->SetVidMemoryConstraints(min, recommended);
    // A null object is replaced by the fixture's, so a test that wants the tester to make its own
    // has to call TestD3D directly.
    tester->TestD3D(TestWindow(), object != nullptr ? object : dd);
    return tester;
  }
  std::string Cached(const char* name) {
    HKEY key = nullptr;
    const std::string path = "SOFTWARE\\" + host.mRegKey + "Test3D";
    // The marker keeps a missing value apart from an empty one, since an empty failure reason is
    // how a pass is stored.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return "<none>";
    char buffer[4200] = {};
    // One byte less than the buffer is offered, so the zero at its end remains even when the
    // stored text has no terminator.
    DWORD type = 0, size = sizeof(buffer) - 1;
    const bool ok =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok ? std::string(buffer) : "<none>";
  }
  IDirectDraw7* dd = nullptr;
};

TEST_F(D3DTesterTest, AFreshPassIsCachedAndTheNextStartMakesNoDevice) {
  auto first = Run();
  EXPECT_EQ(first->mFailureReason, "");
  EXPECT_EQ(first->mWarning, "");
  EXPECT_TRUE(first->mFreshResult);
  EXPECT_EQ(Cached("FailureReason"), "");
  // A device made now would fail: the cached pass makes none.
  DDrawFailNext("Direct3D::CreateDevice", DDERR_OUTOFMEMORY);
  auto second = Run();
  EXPECT_EQ(second->mFailureReason, "");
  EXPECT_FALSE(second->mFreshResult);
  // The fault would have been used up by any device creation, so finding it still pending proves
  // that the second run made none.
  EXPECT_NE(DDrawFault("Direct3D::CreateDevice"), S_OK);  // still armed
}

TEST_F(D3DTesterTest, ANewAdapterOrThresholdTestsAgain) {
  Run();
  DDDEVICEIDENTIFIER2 other{};
  std::snprintf(other.szDriver, sizeof(other.szDriver), "other.dll");
  std::snprintf(other.szDescription, sizeof(other.szDescription), "Other NVIDIA card");
  other.guidDeviceIdentifier = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  struct Case {
    const char* name;
    const DDDEVICEIDENTIFIER2* adapter;
    DWORD min, recommended;
  } cases[] = {{"new adapter", &other, 6, 14}, {"new minimum", nullptr, 7, 14}, {"new recommendation", nullptr, 7, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDrawSetTestAdapter(c.adapter);
    // Makes a retest visible: an answer from the cache would give an empty reason, while a real
    // test runs into the fault.
    DDrawFailNext("Direct3D::CreateDevice", DDERR_OUTOFMEMORY);
    auto tester = Run(c.min, c.recommended);
    // DDERR_OUTOFMEMORY has the same value as E_OUTOFMEMORY, and the message uses the general
    // name.
    EXPECT_EQ(tester->mFailureReason, "DXError - CreateDevice: E_OUTOFMEMORY");
    // Rerun so that the next case meets a cached pass of its own key.
    Run(c.min, c.recommended);
  }
}

TEST_F(D3DTesterTest, ACachedFailureIsTestedAgainAndRewritten) {
  DDrawFailNext("Direct3D::CreateDevice", DDERR_OUTOFMEMORY);
  auto failed = Run();
  EXPECT_TRUE(failed->mFreshResult);
  EXPECT_EQ(Cached("FailureReason"), "DXError - CreateDevice: E_OUTOFMEMORY");
  auto passed = Run();
  EXPECT_EQ(passed->mFailureReason, "");
  // The device was tested again, yet the flag stays false: in these runs it is true only when no
  // matching result was stored, be it a pass or a failure.
  EXPECT_FALSE(passed->mFreshResult);
  EXPECT_EQ(Cached("FailureReason"), "");
}

TEST_F(D3DTesterTest, AnOverlongCachedTextIsCutNotOverread) {
  Run();
  HKEY key = nullptr;
  const std::string path = "SOFTWARE\\" + host.mRegKey + "Test3D";
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  const std::string full(4096, 'w');
  // The 4096 bytes are all text, with no terminator. One place of the tester's copy goes to the
  // terminator, so 4095 characters come back.
  RegSetValueExA(key, "Warning", 0, REG_SZ, reinterpret_cast<const BYTE*>(full.data()), 4096);
  RegCloseKey(key);
  auto tester = Run();
  // Compared inside EXPECT_TRUE so that a mismatch prints the length and not thousands of
  // characters.
  EXPECT_TRUE(tester->mWarning == std::string(4095, 'w')) << tester->mWarning.size();
  EXPECT_FALSE(tester->mFreshResult);
}

TEST_F(D3DTesterTest, VideoMemoryCountsTheScreen) {
  // The screen takes 1024 * 768 * 4 bytes, which is 3 MB, so 12 MB available counts as 15. That
  // meets a recommendation of 14, falls short of 16 with a warning, and fails a minimum of 16. The
  // last row is also under its recommendation of 20, but a failure leaves no warning.
  DDrawSetTestVideoMemory(12u << 20);
  struct Case {
    DWORD min, recommended;
    const char* failure;
    const char* warning;
  } cases[] = {{6, 14, "", ""}, {6, 16, "", "Low video memory."}, {16, 20, "Not enough video memory.", ""}};
  for (const Case& c : cases) {
    auto tester = Run(c.min, c.recommended);
    EXPECT_EQ(tester->mFailureReason, c.failure);
    EXPECT_EQ(tester->mWarning, c.warning);
  }
}

TEST_F(D3DTesterTest, CardLists) {
  const auto previous = std::filesystem::current_path();
  const auto folder = std::filesystem::temp_directory_path() / ("vireo-cards-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The tester opens its lists by bare name, so they are looked up in the current folder. The
  // process id in the folder's name keeps parallel runs apart.
  std::filesystem::current_path(folder);
  auto write = [&](const char* name, const char* text) { std::ofstream(folder / name) << text; };
  D3DTester tester(&host);
  // With drivers of 2001 the built-in refusals apply; the same S3 Savage is accepted further down
  // once the year is 2002.
  tester.mDriverYear = 2001;
  struct Case {
    const char* accepted;  // vhw.dat, or null for none
    const char* refused;   // vhwb.dat
    const char* description;
    bool supported;
  } cases[] = {
      {nullptr, nullptr, "Radeon 9600", true},
      {"GeForce\n", nullptr, "Radeon 9600", false},
      {"GeForce\nradeon\n", "radeon\n", "Radeon 9600", false},
      {"   \nGeForce\n", nullptr, "Some Card", false},
      {nullptr, nullptr, "S3 Savage", false},
      {nullptr, nullptr, "ATI Rage", true},
      {nullptr, nullptr, "Creative 3D Blaster", false},
      {"  savage  \n", nullptr, "S3 Savage", true},
  };
  // The rows fix the order of the rules. A match in vhwb.dat refuses even a card that vhw.dat
  // accepts; if vhw.dat exists, a card must match it, and a match overrides the built-in refusals.
  // Entries are trimmed and match any part of the description in any case. A blank line is
  // skipped, since an empty entry would match every card.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Both lists go before each row, so that a null in the table really means no file.
    std::filesystem::remove(folder / "vhw.dat");
    std::filesystem::remove(folder / "vhwb.dat");
    if (c.accepted != nullptr) write("vhw.dat", c.accepted);
    if (c.refused != nullptr) write("vhwb.dat", c.refused);
    EXPECT_EQ(tester.IsSupportedCard(c.description), c.supported);
  }
  // A FIFO in a list's place is no list, at once.
  std::filesystem::remove(folder / "vhw.dat");
  // Opening a FIFO to read normally waits for a writer, which would hang the start. The last row's
  // vhw.dat had to go first, as it accepts only savage and would refuse the Radeon.
  for (const char* name : {"vhwb.dat", "vhw.dat"}) {
    EXPECT_TRUE(hostile_files::ReturnsOnAFifo((folder / name).string(),
                                              [&] { EXPECT_TRUE(tester.IsSupportedCard("Radeon 9600")); }))
        << name;
  }
  tester.mDriverYear = 2002;
  std::filesystem::remove(folder / "vhw.dat");
  std::filesystem::remove(folder / "vhwb.dat");
  EXPECT_TRUE(tester.IsSupportedCard("S3 Savage"));
  // The whole description goes into the warning.
  write("vhw.dat", "GeForce\n");
  DDDEVICEIDENTIFIER2 radeon{};
  std::snprintf(radeon.szDescription, sizeof(radeon.szDescription), "Radeon 9600 Pro");
  DDrawSetTestAdapter(&radeon);
  // The year set above belongs to the other tester; this run works out its own and reads the new
  // vhw.dat from the current folder.
  auto run = Run();
  EXPECT_EQ(run->mWarning, "Unsupported video card: Radeon 9600 Pro");
  // The process leaves the folder before it is deleted and takes back its old one, which later
  // tests may depend on.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

TEST_F(D3DTesterTest, TheProgramFileIsTheDriverAndGivesTheYear) {
  D3DTester tester(&host);
  tester.SetVidMemoryConstraints(6, 14);
  // DoTestD3D is called without the TestD3D wrapper, so the driver fields can be read while the
  // device is up; Cleanup then has to be called by hand.
  ASSERT_TRUE(tester.DoTestD3D(TestWindow(), dd));
  EXPECT_GE(tester.mDriverYear, 2025u);
  EXPECT_NE(tester.mDisplayDriver.find('/'), std::string::npos);
  EXPECT_EQ(tester.mDisplayDescription.find("ati "), std::string::npos);
  tester.Cleanup();
}

TEST_F(D3DTesterTest, EveryFailureOfACall) {
  struct Case {
    const char* call;
    int skip;
    const char* failure;
  } cases[] = {
      {"DirectDraw::GetDeviceIdentifier", 0, "DXError - GetDeviceIdentifier: E_OUTOFMEMORY"},
      {"DirectDraw::QueryInterface", 0, "DXError - QueryInterface IID_IDirect3D7: E_OUTOFMEMORY"},
      {"DirectDraw::SetCooperativeLevel", 0, "DXError - SetCooperativeLevel: E_OUTOFMEMORY"},
      {"DirectDraw::CreateSurface", 0, "DXError - CreateSurface (Primary): E_OUTOFMEMORY"},
      {"Direct3D::CreateDevice", 0, "DXError - CreateDevice: E_OUTOFMEMORY"},
      {"Device::EnumTextureFormats", 0, "DXError - EnumTextureFormats: E_OUTOFMEMORY"},
      {"DirectDraw::CreateSurface", 1, "DXError - CreateSurface (TextureSurface1): E_OUTOFMEMORY"},
      {"DirectDraw::CreateSurface", 2, "DXError - CreateSurface (TextureSurfacd2): E_OUTOFMEMORY"},
      {"Device::BeginScene", 0, "DXError - : E_OUTOFMEMORY"},
      {"Device::Clear", 0, "DXError - Clear: E_OUTOFMEMORY"},
      {"Device::SetRenderState", 0, "DXError - D3DRENDERSTATE_ALPHABLENDENABLE, TRUE: E_OUTOFMEMORY"},
      {"Device::SetRenderState", 1, "DXError - D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA: E_OUTOFMEMORY"},
      {"Device::SetRenderState", 2, "DXError - D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA: E_OUTOFMEMORY"},
      {"Device::SetRenderState", 3, "DXError - D3DRENDERSTATE_CULLMODE, D3DCULL_NONE: E_OUTOFMEMORY"},
      {"Device::SetRenderState", 5, "DXError - D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE: E_OUTOFMEMORY"},
      {"Device::SetRenderState", 6, "DXError - D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE: E_OUTOFMEMORY"},
      {"Device::SetTextureStageState", 0, "DXError - D3DTSS_ALPHAOP, D3DTOP_MODULATE: E_OUTOFMEMORY"},
      {"Device::SetTexture", 0, "DXError - SetTexture theTexture: E_OUTOFMEMORY"},
      {"Device::SetTexture", 1, "DXError - SetTexture NULL: E_OUTOFMEMORY"},
      {"Device::DrawPrimitive", 0, "DXError - DrawPrimitive: E_OUTOFMEMORY"},
      {"Surface::Lock", 0, "DXError - Lock Texture: E_OUTOFMEMORY"},
      {"Surface::Unlock", 0, "DXError - Texture Unlock: E_OUTOFMEMORY"},
      {"Surface::Lock", 2, "DXError - CopyPrimary Lock: E_OUTOFMEMORY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    // The skip is the number of calls let through before the failing one: CreateSurface makes the
    // primary surface first and then the two textures, so 0, 1 and 2 hit them in turn. For Lock, 2
    // passes over the texture locks and fails the reading back of the primary.
    DDrawFailNext(c.call, DDERR_OUTOFMEMORY, c.skip);
    // All rows share one cache key. That works because each row ends in a failure, and a cached
    // failure is tested again; a row that passed would hide the fault of the next.
    auto tester = Run();
    EXPECT_EQ(tester->mFailureReason, c.failure);
    // Drops a fault that the run did not reach, which would otherwise strike in the next row.
    DDrawClearFaults();
  }
  // Without an object of its own the test makes one through the library.
  DDrawFailNext("DirectDrawCreateEx", DDERR_OUTOFMEMORY);
  // Run would put the fixture's object in place of null, so the tester is called directly.
  auto tester = std::make_unique<D3DTester>(&host);
  tester->TestD3D(TestWindow(), nullptr);
  EXPECT_EQ(tester->mFailureReason, "DXError - DirectDrawCreateEx: E_OUTOFMEMORY");
  // Now the library is found but the function in it is not, a case told apart from a failing call.
  // The export is shown again at the end, for the tests that follow.
  win32::HideExport("ddraw.dll", "DirectDrawCreateEx", true);
  tester->TestD3D(TestWindow(), nullptr);
  EXPECT_EQ(tester->mFailureReason, "No DirectDrawCreateEx");
  win32::ShowAllModules();
}

TEST_F(D3DTesterTest, WarningsAndFailuresOfTheDevice) {
  DDrawFailNext("DirectDraw::GetAvailableVidMem", DDERR_OUTOFMEMORY);
  // Not knowing the memory is only a warning, so the run still passes and is cached under the
  // test's plain key.
  EXPECT_EQ(Run()->mWarning, "GetAvailableVidMem failed: E_OUTOFMEMORY");

  struct Case {
    const char* name;
    unsigned formats, flaws;
    const char* failure;
    const char* warning;
  } cases[] = {
      {"A4R4G4B4 only passes", kD3DTexA4R4G4B4, 0, "", "A8R8G8B8 texture format not supported."},
      {"no alpha formats", kD3DTexR5G6B5, 0, "A4R4G4B4 and A8R8G8B8 texture formats not supported.",
       "A8R8G8B8 texture format not supported."},
      {"drops texel alpha", kD3DTexAll, kD3DFlawDropSourceAlpha, "Alpha blend Not Supported", ""},
      {"does not add", kD3DTexAll, kD3DFlawNoAdd, "Additive blend not supported.", ""},
      {"drops vertex alpha", kD3DTexAll, kD3DFlawDropVertexAlpha, "AlphaModulated blend not supported.", ""},
      {"dithers", kD3DTexAll, kD3DFlawDither, "", "AlphaModulated blend test not uniform."},
      {"misclips", kD3DTexAll, kD3DFlawMisclip, "", "Clip problem detected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    D3DDeviceSettings s;
    s.formats = c.formats;
    s.flaws = c.flaws;
    D3DSetDeviceSettings(s);
    // A row that only warns leaves a cached pass, from which the next row would be answered
    // without touching its changed device.
    NewKey(c.name);  // no cached pass
    auto tester = Run();
    EXPECT_EQ(tester->mFailureReason, c.failure);
    EXPECT_EQ(tester->mWarning, c.warning);
  }

  // The tests after the first one, each on a device that fails only it.
  struct Single {
    unsigned flaws;
    bool (D3DTester::*test)();
    const char* failure;
    const char* warning;
  } singles[] = {
      {kD3DFlawNoAdd, &D3DTester::TestAlphaAddBlend, "AlphaAdd blend not supported.", ""},
      {kD3DFlawDither, &D3DTester::TestAlphaBlend, "", "Alpha blend test not uniform."},
      {kD3DFlawDither, &D3DTester::TestAdditiveBlend, "", "Additive blend test not uniform."},
      {kD3DFlawDither, &D3DTester::TestAlphaAddBlend, "", "AlphaAdd blend test not uniform."},
  };
  // A whole run cannot show these texts: a device that does not add already fails the plain
  // additive test, and one that dithers has its warning from the modulated test. Calling the
  // member function directly reaches each test alone.
  for (const Single& c : singles) {
    SCOPED_TRACE(c.failure[0] != 0 ? c.failure : c.warning);
    D3DDeviceSettings s;
    s.flaws = c.flaws;
    D3DSetDeviceSettings(s);
    D3DTester tester(&host);
    tester.SetVidMemoryConstraints(6, 14);
    NewKey(c.warning);
    // Builds the device, textures and surfaces that the single test draws with, so it must come
    // first, and Cleanup must follow.
    ASSERT_TRUE(tester.DoTestD3D(TestWindow(), dd));
    // The test returns false only with a failure text; a warning still counts as a pass.
    EXPECT_EQ((tester.*c.test)(), c.failure[0] == 0);
    EXPECT_EQ(tester.mFailureReason, c.failure);
    EXPECT_EQ(tester.mWarning, c.warning);
    tester.Cleanup();
  }
}

TEST_F(D3DTesterTest, TheBlendTestsPassAtEveryDepth) {
  // Colours read back from 16-bit screens are not exact. A 5-bit channel can lose up to 7 levels
  // when stored, at most 3 * 49 = 147 in squared distance, which stays well within the 768 that
  // the colour check accepts.
  for (DDrawFormat format : {DDrawFormat::X8R8G8B8, DDrawFormat::R5G6B5, DDrawFormat::X1R5G5B5}) {
    DDrawSetDesktopFormat(format);
    // Each depth needs its own key, or the pass at the first would answer for the others.
    NewKey(std::to_string(static_cast<int>(format)));
    auto tester = Run();
    EXPECT_EQ(tester->mFailureReason, "");
    EXPECT_EQ(tester->mWarning, "");
  }
  // A 24-bit surface cannot be read back.
  DDrawSetDesktopFormat(DDrawFormat::R8G8B8);
  D3DTester tester(&host);
  // The description names no pixel format, so the surface takes the desktop's, here 24-bit. An
  // off-screen surface takes the place of the primary, which allows the copy to be tried without a
  // full run.
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = desc.dwHeight = 100;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  ASSERT_EQ(dd->CreateSurface(&desc, &tester.mPrimarySurface, nullptr), DD_OK);
  tester.mTestImage.Create(100, 100);
  try {
    tester.CopyPrimaryToTestImage();
    // Reached only when the copy returns normally, which would mean that the unsupported depth
    // went unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const D3DTester::TestException& e) {
    EXPECT_STREQ(e.what(), "Can't test 24-bit mode.");
  }
}

TEST(D3DTestImageTest, ColourChecks) {
  D3DTestImage image;
  image.Create(10, 10);
  image.FillRect(0, 0, 10, 10, 0xFF7F007F);
  int bad = 0;
  bool uniform = false;
  // Closeness and uniformity are separate answers. Every pixel is one level off the expected
  // colour yet equal to the rest, so the check passes and is uniform; the single changed pixel
  // below ends the uniformity but not the pass.
  EXPECT_TRUE(image.CheckUniformColor(0x80007F, &bad, 10, 10, &uniform));
  EXPECT_TRUE(uniform);
  image.FillRect(3, 3, 1, 1, 0xFF80007F);
  EXPECT_TRUE(image.CheckUniformColor(0x7F007F, &bad, 10, 10, &uniform));
  EXPECT_FALSE(uniform);
  // 16 levels in each channel give 3 * 256 = 768, and 17 give 3 * 289 = 867. The fills below use
  // the same distances: 0x10 against 0x20 is still accepted, 0x0F is not, and then all 10 * 10
  // pixels count as bad.
  EXPECT_EQ(ColorDistanceSquared(0x101010, 0x202020), 768);
  EXPECT_EQ(ColorDistanceSquared(0x101010, 0x212121), 867);
  image.FillRect(0, 0, 10, 10, 0xFF101010);
  EXPECT_TRUE(image.CheckUniformColor(0x202020, &bad, 10, 10, &uniform));
  image.FillRect(0, 0, 10, 10, 0xFF0F0F0F);
  EXPECT_FALSE(image.CheckUniformColor(0x202020, &bad, 10, 10, &uniform));
  EXPECT_EQ(bad, 100);
  image.DrawStripes();
  // The stripes are compared with the pattern DrawStripes has just drawn at offset 0, 0, so the
  // two functions must agree on it.
  EXPECT_EQ(image.CountStripeErrors(10, 10, 0, 0), 0);
}

}  // namespace
}  // namespace Vireo::test
