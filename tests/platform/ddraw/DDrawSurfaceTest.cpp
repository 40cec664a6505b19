/*
 * Exercises a DirectDraw 7 layer through its interfaces: creating surfaces, locking, blitting,
 * clipping, flipping, palettes, device contexts and injected failures. The fixture installs a test
 * desktop and creates one object at the normal cooperative level before each of its tests. A
 * typical test writes pixels through a lock, runs one operation and reads the pixels back through
 * another lock. The desktop, its pixel format and the pending faults are shared by the whole
 * process, so they are set before the object is created. The last test does without the fixture
 * and installs its own desktop to check metrics and display modes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawDC.h"
#include "platform/ddraw/DDrawFaults.h"
#include "platform/ddraw/DDrawObject.h"
#include "platform/ddraw/DisplaySettings.h"

namespace {

// A non-null handle that belongs to no real window; the tests only pass it on to
// SetCooperativeLevel and SetHWnd.
HWND FakeWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0x1000}); }

class DDrawTest : public ::testing::Test {
 protected:
  // Faults and the desktop format outlive a single test, so both are reset before the object is
  // made. The format test, for one, ends with R8G8B8 selected, and the 32-bit helpers below would
  // misread surfaces in that format.
  void SetUp() override {
    DDrawClearFaults();
    DDrawSetDesktopFormat(DDrawFormat::X8R8G8B8);
    DDrawDesktop desktop;
    desktop.modes = {{1024, 768, 32}, {1024, 768, 16}};
    DDrawSetTestDesktop(&desktop);
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    dd = static_cast<IDirectDraw7*>(object);
    ASSERT_EQ(dd->SetCooperativeLevel(FakeWindow(), DDSCL_NORMAL), DD_OK);
  }
  // The object is released while its test desktop is still installed; only then are the desktop
  // and any unspent faults removed.
  void TearDown() override {
    dd->Release();
    DDrawSetTestDesktop(nullptr);
    DDrawClearFaults();
  }

  // Passes no DDSD_PIXELFORMAT, so the surface takes the desktop format of the moment. The default
  // caps put it in system memory, which a mode change does not lose. A failed creation is recorded
  // without stopping the test. The caller owns the returned reference.
  IDirectDrawSurface7* Offscreen(int w, int h, DWORD caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    d.ddsCaps.dwCaps = caps;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }

  // Pixel access through a lock; 32-bit surfaces.
  static void Fill(IDirectDrawSurface7* s, const std::vector<DWORD>& pixels) {
    // Expects width x height values in row order. Rows are copied one by one because lPitch may
    // exceed width x 4: on a 4 x 2 surface, row 1 comes from pixels[4] but goes to byte lPitch. A
    // failed ASSERT_EQ leaves only this helper, and the calling test runs on.
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    for (DWORD y = 0; y < d.dwHeight; ++y)
      std::memcpy(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch, &pixels[y * d.dwWidth], d.dwWidth * 4);
    s->Unlock(nullptr);
  }
  // Drops the pitch padding, so pixel (x, y) ends up at out[y * width + x]. The lock is checked
  // with EXPECT_EQ because a fatal assertion cannot be used in a function that returns a value.
  static std::vector<DWORD> Read(IDirectDrawSurface7* s) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::vector<DWORD> out(d.dwWidth * d.dwHeight);
    for (DWORD y = 0; y < d.dwHeight; ++y)
      std::memcpy(&out[y * d.dwWidth], static_cast<BYTE*>(d.lpSurface) + y * d.lPitch, d.dwWidth * 4);
    s->Unlock(nullptr);
    return out;
  }

  IDirectDraw7* dd = nullptr;
};

TEST_F(DDrawTest, ObjectAnswersBothInterfacesAndTheEntryPointsByName) {
  IDirectDraw* old = nullptr;
  // QueryInterface hands out a counted reference, so releasing old balances it and leaves dd
  // usable.
  ASSERT_EQ(dd->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&old)), DD_OK);
  old->Release();
  EXPECT_NE(DDrawGetProcAddress("DirectDrawCreate"), nullptr);
  EXPECT_NE(DDrawGetProcAddress("DirectDrawCreateEx"), nullptr);
  EXPECT_EQ(DDrawGetProcAddress("DirectDrawEnumerateA"), nullptr);
  GUID other{1, 2, 3, {}};
  LPDIRECTDRAW made = nullptr;
  // A GUID that matches no device is refused, and the output pointer stays null.
  EXPECT_EQ(DirectDrawCreate(&other, &made, nullptr), DDERR_INVALIDDIRECTDRAWGUID);
  EXPECT_EQ(made, nullptr);
}

TEST_F(DDrawTest, SurfacesTakeTheDesktopFormatAndDescribeThemselves) {
  struct Case {
    DDrawFormat format;
    DWORD bits, red, green, blue;
  } cases[] = {{DDrawFormat::X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF},
               {DDrawFormat::R5G6B5, 16, 0xF800, 0x07E0, 0x1F},
               {DDrawFormat::X1R5G5B5, 16, 0x7C00, 0x03E0, 0x1F},
               {DDrawFormat::R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF}};
  for (const Case& c : cases) {
    // The format is looked up when a surface is created, so the same DirectDraw object yields a
    // different layout on each pass.
    DDrawSetDesktopFormat(c.format);
    IDirectDrawSurface7* s = Offscreen(10, 3);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(s->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, c.bits);
    EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, c.red);
    EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, c.green);
    EXPECT_EQ(d.ddpfPixelFormat.dwBBitMask, c.blue);
    EXPECT_EQ(d.dwWidth, 10u);
    // Rows may be padded, so only a lower bound holds: ten pixels need at least 40 bytes at 32
    // bits, 30 at 24 bits and 20 at 16 bits.
    EXPECT_GE(d.lPitch, static_cast<LONG>(10 * c.bits / 8));
    s->Release();
  }
}

TEST_F(DDrawTest, LocksDoNotNestAndDescriptionsMustHaveTheirSize) {
  IDirectDrawSurface7* s = Offscreen(4, 4);
  DDSURFACEDESC2 d{};
  // Four bytes short is enough to be refused. The refusal takes no lock, or the correct call after
  // it would report a busy surface.
  d.dwSize = sizeof(d) - 4;
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
  d.dwSize = sizeof(d);
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_NE(d.lpSurface, nullptr);
  DDSURFACEDESC2 again{};
  again.dwSize = sizeof(again);
  EXPECT_EQ(s->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  IDirectDrawSurface7* other = Offscreen(4, 4);
  // A lock also blocks use of the surface as a blit source, and DDBLT_WAIT does not turn that into
  // waiting for the Unlock.
  EXPECT_EQ(other->Blt(nullptr, s, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->Unlock(nullptr), DD_OK);
  // The refused second Lock added nothing to undo, so one Unlock frees the surface and the next
  // finds no lock.
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  // Right and bottom edges are exclusive: bottom 4 is still legal on a 4 x 4 surface, but right 5
  // is one column too far.
  RECT outside{2, 2, 5, 4};
  EXPECT_EQ(s->Lock(&outside, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
  other->Release();
  s->Release();
}

TEST_F(DDrawTest, BltCopiesKeysAndStretchesByNearestPixel) {
  IDirectDrawSurface7* src = Offscreen(4, 2);
  Fill(src, {1, 2, 3, 4, 5, 6, 7, 8});
  IDirectDrawSurface7* dst = Offscreen(8, 4);
  // 0xEE does not occur in the source, so pixels that a blit leaves alone can be told from copied
  // ones.
  Fill(dst, std::vector<DWORD>(32, 0xEE));

  // Stretch 4 x 2 to 8 x 4: every source pixel doubles.
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  std::vector<DWORD> want = {1, 1, 2, 2, 3, 3, 4, 4, 1, 1, 2, 2, 3, 3, 4, 4,
                             5, 5, 6, 6, 7, 7, 8, 8, 5, 5, 6, 6, 7, 7, 8, 8};
  EXPECT_EQ(Read(dst), want);

  // A keyed 1:1 copy leaves the keyed pixels; the top byte is no part of the key.
  Fill(src, {0xFF000002, 9, 2, 9, 9, 2, 9, 9});
  // The low and high bounds are equal, so a single colour is keyed, not a range.
  DDCOLORKEY key{2, 2};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  Fill(dst, std::vector<DWORD>(32, 0xEE));
  // The rectangle is 4 x 2 like the source, so nothing is stretched. In rows of eight pixels its
  // first row starts at index 1 x 8 + 1 = 9 and its second at 2 x 8 + 1 = 17, which are the slices
  // compared below.
  RECT d{1, 1, 5, 3};
  ASSERT_EQ(dst->Blt(&d, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
  std::vector<DWORD> got = Read(dst);
  EXPECT_EQ(std::vector<DWORD>(got.begin() + 9, got.begin() + 13), (std::vector<DWORD>{0xEE, 9, 0xEE, 9}));
  EXPECT_EQ(std::vector<DWORD>(got.begin() + 17, got.begin() + 21), (std::vector<DWORD>{9, 0xEE, 9, 9}));

  // Shrinking 4 to 2 columns takes the pixel under each centre: columns 1 and 3.
  Fill(src, {1, 2, 3, 4, 5, 6, 7, 8});
  // Output column x samples at (x + 0.5) x 4 / 2, which is 1 for column 0 and 3 for column 1.
  // Counted from zero, those source pixels hold 2 and 4.
  RECT small{0, 0, 2, 1};
  RECT firstRow{0, 0, 4, 1};
  ASSERT_EQ(dst->Blt(&small, src, &firstRow, DDBLT_WAIT, nullptr), DD_OK);
  got = Read(dst);
  EXPECT_EQ(got[0], 2u);
  EXPECT_EQ(got[1], 4u);
  src->Release();
  dst->Release();
}

TEST_F(DDrawTest, RectanglesOutsideSurfacesFailUnlessAClipperCutsThem) {
  IDirectDrawSurface7* src = Offscreen(4, 4);
  IDirectDrawSurface7* dst = Offscreen(4, 4);
  Fill(src, std::vector<DWORD>(16, 7));
  // A 4 x 4 rectangle shifted two pixels up and left, so only its lower right quarter lies on the
  // surface.
  RECT off{-2, -2, 2, 2};
  RECT srcOff{2, 2, 6, 6};
  RECT inverted{3, 0, 1, 2};
  EXPECT_EQ(dst->Blt(&off, src, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->Blt(nullptr, src, &srcOff, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->Blt(&inverted, src, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  // Asking for source keying fails outright when the source has no key; it does not fall back to a
  // plain copy.
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DDERR_NOCOLORKEY);

  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(dst->SetClipper(clipper), DD_OK);
  // An attached clipper without a window or clip list cannot say what is visible, so the blit
  // fails until SetHWnd is called.
  EXPECT_EQ(dst->Blt(&off, src, nullptr, DDBLT_WAIT, nullptr), DDERR_NOCLIPLIST);
  ASSERT_EQ(clipper->SetHWnd(0, FakeWindow()), DD_OK);
  // The surface holds its own reference to the clipper, so the clipped blit below still works
  // after this release.
  clipper->Release();
  Fill(dst, std::vector<DWORD>(16, 0));
  RECT src2{0, 0, 4, 4};
  Fill(src, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  // Cutting two rows and columns off the destination must move the source start by the same
  // amount. Copying starts at source (2, 2), index 2 x 4 + 2 = 10, which holds 11. Index 2 of the
  // result lies beyond the right edge 2 and keeps its zero.
  ASSERT_EQ(dst->Blt(&off, src, &src2, DDBLT_WAIT, nullptr), DD_OK);
  std::vector<DWORD> got = Read(dst);
  EXPECT_EQ(got[0], 11u);  // source (2, 2) lands at (0, 0)
  EXPECT_EQ(got[1], 12u);
  EXPECT_EQ(got[4], 15u);
  EXPECT_EQ(got[2], 0u);
  src->Release();
  dst->Release();
}

TEST_F(DDrawTest, OverlappingBltWithinOneSurfaceReadsTheOldPixels) {
  IDirectDrawSurface7* s = Offscreen(4, 1);
  Fill(s, {1, 2, 3, 4});
  // The pixels move one column to the right over themselves. A left-to-right copy that read its
  // own output would spread the first pixel and give 1, 1, 1, 1.
  RECT from{0, 0, 3, 1};
  RECT to{1, 0, 4, 1};
  ASSERT_EQ(s->Blt(&to, s, &from, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Read(s), (std::vector<DWORD>{1, 1, 2, 3}));
  s->Release();
}

TEST_F(DDrawTest, FullScreenFlipChainSwapsBuffersAndModeChangesLoseScreens) {
  // The fixture set the normal level, and changing the display mode needs the exclusive one.
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(dd->SetCooperativeLevel(FakeWindow(), DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
  ASSERT_EQ(dd->SetCooperativeLevel(FakeWindow(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  // Exclusive mode belongs to one object at a time, so a second object is refused even with the
  // same window.
  void* second = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &second, IID_IDirectDraw7, nullptr), DD_OK);
  EXPECT_EQ(static_cast<IDirectDraw7*>(second)->SetCooperativeLevel(FakeWindow(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
            DDERR_EXCLUSIVEMODEALREADYSET);
  static_cast<IDirectDraw7*>(second)->Release();
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);

  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  // No size or format is given: the flip chain takes both from the current display mode, as the
  // back buffer shows with 640 pixels and 16 bits.
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 1;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
  IDirectDrawSurface7* again = nullptr;
  EXPECT_EQ(dd->CreateSurface(&d, &again, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
  IDirectDrawSurface7* back = nullptr;
  // The back buffer comes with a reference of its own, which is why it is released separately from
  // the primary at the end.
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  DDSURFACEDESC2 bd{};
  bd.dwSize = sizeof(bd);
  ASSERT_EQ(back->Lock(nullptr, &bd, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(bd.dwWidth, 640u);
  EXPECT_EQ(bd.ddpfPixelFormat.dwRGBBitCount, 16u);
  EXPECT_EQ(bd.ddpfPixelFormat.dwGBitMask, 0x07E0u);
  // A marker in the first pixel of the back buffer; after the flip it must be readable through the
  // primary.
  static_cast<WORD*>(bd.lpSurface)[0] = 0xBEEF;
  back->Unlock(nullptr);
  // Only the front surface of the chain can start a flip.
  EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  DDSURFACEDESC2 pd{};
  pd.dwSize = sizeof(pd);
  ASSERT_EQ(primary->Lock(nullptr, &pd, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
  EXPECT_EQ(static_cast<WORD*>(pd.lpSurface)[0], 0xBEEF);
  primary->Unlock(nullptr);

  IDirectDrawSurface7* video = Offscreen(8, 8, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
  IDirectDrawSurface7* system = Offscreen(8, 8);
  DWORD total = 0, free = 0;
  ASSERT_EQ(dd->GetAvailableVidMem(nullptr, &total, &free), DD_OK);
  EXPECT_LT(free, total);
  // The new mode loses the surfaces kept in video memory but not the system memory one. The
  // primary was made for 640 x 480 at 16 bits and cannot be restored in another mode, while the
  // offscreen surface can.
  ASSERT_EQ(dd->SetDisplayMode(800, 600, 32, 0, 0), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(video->Restore(), DD_OK);
  EXPECT_EQ(system->IsLost(), DD_OK);
  video->Release();
  system->Release();
  back->Release();
  primary->Release();
  // Gives up exclusive mode before the fixture releases the object.
  ASSERT_EQ(dd->SetCooperativeLevel(FakeWindow(), DDSCL_NORMAL), DD_OK);
}

TEST_F(DDrawTest, InjectedFailuresComeBackOnceAfterTheirSkip) {
  // The skip count of 1 lets the creation inside Offscreen succeed. The second creation gets the
  // error, and the third succeeds because the fault is then used up.
  DDrawFailNext("DirectDraw::CreateSurface", DDERR_OUTOFVIDEOMEMORY, 1);
  IDirectDrawSurface7* first = Offscreen(2, 2);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = d.dwHeight = 2;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  IDirectDrawSurface7* s = nullptr;
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
  // Without a skip count the very next Blt fails, and only that one.
  DDrawFailNext("Surface::Blt", DDERR_SURFACELOST);
  EXPECT_EQ(s->Blt(nullptr, first, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(s->Blt(nullptr, first, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  s->Release();
  first->Release();
}

TEST_F(DDrawTest, DeviceContextExposesThePixelsAndKeepsTheSurfaceBusy) {
  IDirectDrawSurface7* s = Offscreen(3, 2);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  DDrawDCInfo info{};
  ASSERT_TRUE(DDrawDCSurface(dc, &info));
  EXPECT_EQ(info.width, 3);
  EXPECT_EQ(info.format.dwRGBBitCount, 32u);
  // The bits are the surface's own memory, so this write to the second pixel of the first row
  // appears in the Read after ReleaseDC.
  reinterpret_cast<DWORD*>(info.bits)[1] = 0x123456;
  HDC second = nullptr;
  EXPECT_EQ(s->GetDC(&second), DDERR_DCALREADYCREATED);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  // A foreign handle is refused without ending the open context, so the real one can still be
  // released afterwards.
  EXPECT_EQ(s->ReleaseDC(reinterpret_cast<HDC>(std::uintptr_t{8})), DDERR_INVALIDPARAMS);
  ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_FALSE(DDrawDCSurface(dc, &info));
  EXPECT_EQ(Read(s)[1], 0x123456u);
  s->Release();
}

TEST_F(DDrawTest, PalettesVideoMemoryAndTheDeviceIdentifier) {
  PALETTEENTRY entries[256] = {};
  entries[7] = {1, 2, 3, 200};
  IDirectDrawPalette* palette = nullptr;
  // DDPCAPS_ALLOW256 alone does not give an index size; the call succeeds once DDPCAPS_8BIT is
  // added.
  EXPECT_EQ(dd->CreatePalette(DDPCAPS_ALLOW256, entries, &palette, nullptr), DDERR_UNSUPPORTED);
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries, &palette, nullptr), DD_OK);
  PALETTEENTRY back[2] = {};
  // Reads entries 6 and 7, so back[1] is the entry set above. With DDPCAPS_ALPHA its peFlags value
  // of 200 must survive as it is.
  ASSERT_EQ(palette->GetEntries(0, 6, 2, back), DD_OK);
  EXPECT_EQ(back[1].peFlags, 200);
  // Two entries from 255 would reach index 256, one past the end of the table.
  EXPECT_EQ(palette->SetEntries(0, 255, 2, entries), DDERR_INVALIDPARAMS);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  d.dwWidth = 16;
  d.dwHeight = 16;
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  d.ddpfPixelFormat.dwFlags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
  d.ddpfPixelFormat.dwRGBBitCount = 8;
  IDirectDrawSurface7* texture = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &texture, nullptr), DD_OK);
  ASSERT_EQ(texture->SetPalette(palette), DD_OK);
  // The texture keeps the palette alive after this release, so GetPalette can still hand it out.
  palette->Release();
  IDirectDrawPalette* attached = nullptr;
  ASSERT_EQ(texture->GetPalette(&attached), DD_OK);
  attached->Release();
  texture->Release();

  DWORD total = 0, free = 0;
  ASSERT_EQ(dd->GetAvailableVidMem(nullptr, &total, &free), DD_OK);
  EXPECT_EQ(free, total);
  // More video memory than there is fails, and gives nothing back later.
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  // At four bytes per pixel this asks for 8192 x 8192 x 4 bytes, or 256 MiB. Free memory must be
  // unchanged after the refusal, so nothing stays reserved.
  d.dwWidth = d.dwHeight = 8192;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  IDirectDrawSurface7* huge = nullptr;
  EXPECT_EQ(dd->CreateSurface(&d, &huge, nullptr), DDERR_OUTOFVIDEOMEMORY);
  ASSERT_EQ(dd->GetAvailableVidMem(nullptr, &total, &free), DD_OK);
  EXPECT_EQ(free, total);
  // Too wide is a separate error from too little memory.
  d.dwWidth = 20000;
  EXPECT_EQ(dd->CreateSurface(&d, &huge, nullptr), DDERR_TOOBIGSIZE);

  DDDEVICEIDENTIFIER2 id{};
  ASSERT_EQ(dd->GetDeviceIdentifier(&id, 0), DD_OK);
  EXPECT_STRNE(id.szDescription, "");
}

TEST(DisplaySettingsTest, ModesAndMetricsComeFromTheDesktop) {
  DDrawDesktop desktop;
  desktop.width = 1920;
  desktop.height = 1080;
  desktop.refreshRate = 75;
  // Neither mode has the desktop's size, so the checks show that metrics come from width and
  // height and enumeration from this list.
  desktop.modes = {{1024, 768, 32}, {1280, 768, 16}};
  DDrawSetTestDesktop(&desktop);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  // Mode indexes count from zero: 1 is the second entry, and 2 is past the end and returns false.
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 1, &mode));
  EXPECT_EQ(mode.dmPelsWidth, 1280u);
  EXPECT_EQ(mode.dmBitsPerPel, 16u);
  EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 2, &mode));
  void* object = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
  DWORD hz = 0;
  EXPECT_EQ(static_cast<IDirectDraw7*>(object)->GetMonitorFrequency(&hz), DD_OK);
  EXPECT_EQ(hz, 75u);
  static_cast<IDirectDraw7*>(object)->Release();
  DDrawSetTestDesktop(nullptr);
}

}  // namespace
