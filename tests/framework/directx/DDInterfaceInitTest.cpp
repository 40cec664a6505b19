/*
 * Brings the display up with Init under prepared desktops, pixel formats, refresh rates and
 * failing calls, then compares the result code, the error text, the surfaces and the derived
 * fields with fixed values. The desktop is set or the failure armed before Init, which is where
 * they take effect. In the table-driven tests display.reset() ends each row, so the next Display()
 * starts without state from the row before. Settings kept in host outlast that reset and are put
 * back by hand.
 */
#include <string>

#include "tests/framework/directx/DisplayFixture.h"

namespace Vireo::test {
namespace {

using InitTest = DisplayFixture;

// In full screen the draw rectangle is centred across the mode: (1280 - 1024) / 2 = 128, (1366 -
// 1024) / 2 = 171 and, for the 800 x 600 picture, (1024 - 800) / 2 = 112. The 1366 x 768 row
// expects the desktop's own size although the row's mode list lacks it.
TEST_F(InitTest, DesktopAndModesGiveTheDisplayModeAndDrawRectangle) {
  struct Case {
    const char* name;
    bool windowed, is3D;
    int desktopW, desktopH;
    std::vector<DDrawMode> modes;
    int result;
    // Compared in full screen only. The 16:9 row expects 32 bits although its sole 32-bit entry is
    // 640 x 480; the row with nothing but 16-bit modes expects 16.
    int modeW, modeH, bits;
    Rect draw;
  } cases[] = {
      {"windowed", true, false, 1920, 1080, {{1024, 768, 32}}, 0, 1024, 768, 32, {0, 0, 1024, 768}},
      {"3D off keeps 1024x768",
       false,
       false,
       1920,
       1080,
       {{1024, 768, 32}, {1280, 768, 32}},
       0,
       1024,
       768,
       32,
       {0, 0, 1024, 768}},
      {"3D on 16:9 takes 1280x768",
       false,
       true,
       1920,
       1080,
       {{1024, 768, 16}, {1280, 768, 16}, {1360, 768, 16}, {640, 480, 32}},
       0,
       1280,
       768,
       32,
       {128, 0, 1024, 768}},
      {"3D on 5:4 is not corrected",
       false,
       true,
       1280,
       1024,
       {{1024, 768, 32}, {1280, 768, 32}},
       0,
       1024,
       768,
       32,
       {0, 0, 1024, 768}},
      {"3D on 1366x768 desktop",
       false,
       true,
       1366,
       768,
       {{1024, 768, 16}, {1280, 768, 16}},
       0,
       1366,
       768,
       16,
       {171, 0, 1024, 768}},
      {"only 1024x600",
       false,
       false,
       1024,
       600,
       {{800, 600, 32}, {1024, 600, 32}},
       0,
       1024,
       600,
       32,
       {112, 0, 800, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDesktop(c.desktopW, c.desktopH, c.modes, 60);
    DDInterface& dd = Display();
    // Must come before Init, whose choice of mode depends on it: a 1920 x 1080 desktop offering
    // 1280 x 768 stays at 1024 x 768 with 3D off.
    dd.mIs3D = c.is3D;
    EXPECT_EQ(dd.Init(TestWindow(), c.windowed), c.result) << dd.mErrorString;
    ASSERT_NE(dd.mPrimarySurface, nullptr);
    int w = 0, h = 0;
    SurfaceSize(dd.mPrimarySurface, &w, &h);
    if (!c.windowed) {
      EXPECT_EQ(w, c.modeW);
      EXPECT_EQ(h, c.modeH);
      EXPECT_EQ(dd.mFullscreenBits, c.bits);
    }
    EXPECT_EQ(dd.mPresentationRect, c.draw);
    EXPECT_EQ(host.mReducedDisplay, c.modeH == 600);
    // The application's width stays 1024 in every row, even where the picture is shown at 800 x
    // 600.
    EXPECT_EQ(dd.mWidth, 1024);
    display.reset();
    // The flag lives in host and not in the display, so a value set by one row would otherwise
    // still be there for the next.
    host.mReducedDisplay = false;
  }
}

TEST_F(InitTest, WindowedLogsTheSizesAndReadsThePixelFormat) {
  struct Case {
    DDrawFormat format;
    int bits;
    int widths[3];
    int shifts[3];
  } cases[] = {{DDrawFormat::X8R8G8B8, 32, {8, 8, 8}, {16, 8, 0}},
               {DDrawFormat::R5G6B5, 16, {5, 6, 5}, {11, 5, 0}},
               {DDrawFormat::X1R5G5B5, 16, {5, 5, 5}, {10, 5, 0}}};
  for (const Case& c : cases) {
    DDrawSetDesktopFormat(c.format);
    // Capturing has to start before Init, which writes the size lines to stderr while it runs.
    testing::internal::CaptureStderr();
    ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Application requests 1024 x  768 [ 4: 3]\n"), std::string::npos) << log;
    size_t hack = log.find("Hack aspect is                   [ 4: 3]\n");
    size_t window = log.find("Window is            1024 x  768 [ 4: 3]\n");
    ASSERT_NE(hack, std::string::npos) << log;
    EXPECT_GT(window, hack);
    EXPECT_NE(log.find("Draw buffer is       1024 x  768 [ 4: 3]\n"), std::string::npos);
    DDInterface& dd = Display();
    EXPECT_EQ(dd.mBitCount, c.bits);
    EXPECT_EQ(dd.mRedBits, c.widths[0]);
    EXPECT_EQ(dd.mGreenBits, c.widths[1]);
    EXPECT_EQ(dd.mBlueBits, c.widths[2]);
    EXPECT_EQ(dd.mRedShift, c.shifts[0]);
    EXPECT_EQ(dd.mGreenShift, c.shifts[1]);
    EXPECT_EQ(dd.mBlueShift, c.shifts[2]);
    // Saturation tables: 2 x max + 1 entries, i clamped to max.
    int maxGreen = (1 << c.widths[1]) - 1;
    // The largest index is the sum of two full channels: with 6 green bits 63 + 63 = 126, hence
    // 127 entries, the last holding 63. With 5 bits it is 63 entries ending in 31.
    ASSERT_EQ(dd.mGreenAddTable.size(), static_cast<size_t>(2 * maxGreen + 1));
    EXPECT_EQ(dd.mGreenAddTable[static_cast<size_t>(maxGreen - 1)], maxGreen - 1);
    EXPECT_EQ(dd.mGreenAddTable[static_cast<size_t>(maxGreen)], maxGreen);
    EXPECT_EQ(dd.mGreenAddTable.back(), maxGreen);
    EXPECT_EQ(gStandardColorOrder, true);
    ASSERT_NE(dd.GetScreenImage(), nullptr);
    EXPECT_EQ(dd.GetScreenImage()->mSurface, dd.mDrawSurface);
    EXPECT_TRUE(dd.mInitialized);
    display.reset();
  }
}

// The application may switch the screen to video memory before the display
// has surfaces: there is then no screen image, and Init makes it later.
TEST_F(InitTest, DrawingInVideoMemoryBeforeInitMakesNoScreenImage) {
  DDInterface& dd = Display();
  dd.SetDrawInVideoMemory(true);
  EXPECT_EQ(dd.GetScreenImage(), nullptr);
  // Without surfaces the request does not take hold, so the flag stays clear.
  EXPECT_FALSE(dd.mVideoOnlyDraw);
  dd.SetDrawInVideoMemory(false);
  EXPECT_EQ(dd.GetScreenImage(), nullptr);
  ASSERT_EQ(dd.Init(TestWindow(), true), 0);
  ASSERT_NE(dd.GetScreenImage(), nullptr);
  EXPECT_EQ(dd.GetScreenImage()->mSurface, dd.mDrawSurface);
}

TEST_F(InitTest, TwentyFourBitDesktopGivesCodeSixWithoutErrorText) {
  DDrawSetDesktopFormat(DDrawFormat::R8G8B8);
  DDInterface& dd = Display();
  // Text put there beforehand shows that this result leaves mErrorString untouched, unlike the
  // failed calls tested further down, which replace it.
  dd.mErrorString = "earlier";
  EXPECT_EQ(dd.Init(TestWindow(), true), DDInterface::RESULT_INVALID_COLORDEPTH);
  EXPECT_EQ(dd.mErrorString, "earlier");
  EXPECT_EQ(dd.mPrimarySurface, nullptr);
  EXPECT_FALSE(dd.Redraw(nullptr));
}

// Rates of 0 and 50 become 60, and 120 becomes 100; a replaced rate also sets mNoRefreshPacing.
// The period is 1000 / rate in whole milliseconds: 1000 / 60 gives 16, 1000 / 75 gives 13.
TEST_F(InitTest, RefreshRatesOutsideSixtyToAHundredAreReplaced) {
  struct Case {
    int hz, rate, period;
    bool noPacing;
  } cases[] = {{0, 60, 16, true}, {50, 60, 16, true}, {120, 100, 10, true}, {75, 75, 13, false}};
  for (const Case& c : cases) {
    SetDesktop(1920, 1080, {{1024, 768, 32}}, c.hz);
    host.mNoRefreshPacing = false;
    ASSERT_EQ(Display().Init(TestWindow(), true), 0);
    EXPECT_EQ(Display().mRefreshRate, c.rate);
    EXPECT_EQ(Display().mMillisecondsPerFrame, c.period);
    EXPECT_EQ(host.mNoRefreshPacing, c.noPacing);
    display.reset();
  }
}

TEST_F(InitTest, FailedCallsGiveTheirCodeAndText) {
  struct Case {
    const char* call;
    HRESULT hr;
    // How many calls of that name succeed before one fails. For CreateSurface in a window, 0 to 3
    // hit the primary, the draw surface, the old and the new cursor area, so the table also fixes
    // the order in which Init creates them.
    int skip;
    bool windowed;
    int result;
    // Compared whole, so the spelling matters. DDERR_OUTOFMEMORY appears as E_OUTOFMEMORY because
    // both names stand for the same HRESULT.
    const char* text;
  } cases[] = {
      {"DirectDrawCreateEx", DDERR_NODIRECTDRAWHW, 0, true, 2, "DirectDrawCreateEx: DDERR_NODIRECTDRAWHW"},
      {"DirectDraw::QueryInterface", E_NOINTERFACE, 0, true, 2, "QueryrInterface IID_IDirectDraw: DSERR_NOINTERFACE"},
      {"DirectDraw::SetCooperativeLevel", DDERR_EXCLUSIVEMODEALREADYSET, 0, false, 4,
       "SetCooperativeLevel FullScreen: DDERR_EXCLUSIVEMODEALREADYSET"},
      {"DirectDraw::SetDisplayMode", DDERR_UNSUPPORTEDMODE, 0, false, 5,
       "SetDisplayMode FullScreen: DDERR_UNSUPPORTEDMODE"},
      {"DirectDraw::CreateSurface", DDERR_OUTOFVIDEOMEMORY, 0, false, 3,
       "CreateSurface FullScreen Primary: DDERR_OUTOFVIDEOMEMORY"},
      {"Surface::GetAttachedSurface", DDERR_NOTFOUND, 0, false, 3, "GetAttachedSurface: DDERR_NOTFOUND"},
      {"DirectDraw::CreateSurface", DDERR_OUTOFMEMORY, 1, false, 3,
       "CreateSurface FullScreen DrawSurface: E_OUTOFMEMORY"},
      {"DirectDraw::CreateClipper", DDERR_OUTOFMEMORY, 0, false, 1, "CreateClipper FullScreen: E_OUTOFMEMORY"},
      {"DirectDraw::CreateSurface", DDERR_OUTOFMEMORY, 0, true, 3, "CreateSurface Windowed Primary: E_OUTOFMEMORY"},
      {"DirectDraw::CreateSurface", DDERR_OUTOFMEMORY, 1, true, 3, "CreateSurface Windowed DrawSurface: E_OUTOFMEMORY"},
      {"DirectDraw::CreateClipper", DDERR_OUTOFMEMORY, 0, true, 1, "CreateClipper Windowed: E_OUTOFMEMORY"},
      {"DirectDraw::CreateSurface", DDERR_OUTOFMEMORY, 2, true, 3, "CreateSurface OldCursorArea: E_OUTOFMEMORY"},
      {"DirectDraw::CreateSurface", DDERR_OUTOFMEMORY, 3, true, 3, "CreateSurface NewCursorArea: E_OUTOFMEMORY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Drops a failure still armed from an earlier row, which could otherwise strike in this one.
    DDrawClearFaults();
    DDrawFailNext(c.call, c.hr, c.skip);
    EXPECT_EQ(Display().Init(TestWindow(), c.windowed), c.result);
    EXPECT_EQ(Display().mErrorString, c.text);
    EXPECT_FALSE(Display().mInitialized);
    display.reset();
  }
}

TEST_F(InitTest, OlderEntryPointServesWhenTheNewOneIsMissing) {
  win32::HideExport("ddraw.dll", "DirectDrawCreateEx", true);
  ASSERT_EQ(Display().Init(TestWindow(), true), 0);
  EXPECT_EQ(Display().mDD7, nullptr);
  EXPECT_NE(Display().mDD, nullptr);
  display.reset();
  // DirectDrawCreateEx is still hidden here, so the new display finds neither entry point and the
  // error names the older one.
  win32::HideExport("ddraw.dll", "DirectDrawCreate", true);
  EXPECT_EQ(Display().Init(TestWindow(), true), DDInterface::RESULT_DD_CREATE_FAIL);
  EXPECT_EQ(Display().mErrorString, "DirectDrawCreate: DDERR_NOTINITIALIZED");
}

TEST_F(InitTest, InitAgainStartsFromNothingAndResultNamesAreFixed) {
  DDInterface& dd = Display();
  ASSERT_EQ(dd.Init(TestWindow(), true), 0);
  IDirectDrawSurface* first = dd.mPrimarySurface;
  // The test's own reference keeps the surface alive through the second Init. Release returns the
  // count that is left, so 0 below proves that the display gave up its references to it.
  first->AddRef();
  ASSERT_EQ(dd.Init(TestWindow(), false), 0) << dd.mErrorString;
  EXPECT_NE(dd.mSecondarySurface, nullptr);
  EXPECT_EQ(first->Release(), 0u);  // the display held nothing more of the first set
  const char* names[] = {"RESULT_OK",
                         "RESULT_FAIL",
                         "RESULT_DD_CREATE_FAIL",
                         "RESULT_SURFACE_FAIL",
                         "RESULT_EXCLUSIVE_FAIL",
                         "RESULT_DISPCHANGE_FAIL",
                         "RESULT_INVALID_COLORDEPTH",
                         "RESULT_UNKNOWN",
                         "RESULT_UNKNOWN"};
  // Values 0 to 6 have names of their own; 7, 8 and the negative value below share RESULT_UNKNOWN.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(DDInterface::ResultToString(i), names[i]);
  EXPECT_EQ(DDInterface::ResultToString(-1), "RESULT_UNKNOWN");
}

}  // namespace
}  // namespace Vireo::test
